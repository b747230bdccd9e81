// InternalFunctionObject: what a scan or a reference fix-up of a design file
// tells about every reference it meets, and asks of the operation that runs
// it. The copy family rewrites references (the text left in the path is
// what a fix-up writes back); IFOscanDependencies files each one as a
// dependency of the scanned item.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvath/enums/callback_enums.h"
#include "orvath/paths/pathstring.h"

class fileItem;
class DesignFileItem;
class callBack;

class InternalFunctionObject {
 public:
  virtual ~InternalFunctionObject() = default;
  // One reference. fromLibrary: a library found through a symbol lookup;
  // fromListing: a library named by a simulation's model-usage listing.
  // The object may rewrite the path. Answers 1.
  virtual int resolveReference(pathstring& reference, int fromLibrary, int fromListing) = 0;
  // Lines to add at the end of a schematic's library section in a fix-up,
  // or null.
  virtual std::unique_ptr<std::vector<std::string>> getLibraryLines() { return nullptr; }
  // Model libraries to name in ".LIB" lines in place of a default library
  // line, or at the end of a schematic's analysis section, or null.
  virtual std::unique_ptr<std::vector<std::string>> getModelLibraries() { return nullptr; }
  // A notice for the caller (the text is the notice's free text).
  virtual void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) {
    (void)action, (void)text, (void)other;
  }
  // Non-zero when symbols and packages are to be looked up in libraries.
  virtual int followsLibraries() { return 0; }
};

// Files every reference of a scan as a dependency of the scanned item: made
// absolute against the item's directory, the workspace's item of that path
// (made when new) goes to the dependencies, or to the system dependencies
// when it was found through a library lookup.
class IFOscanDependencies : public InternalFunctionObject {
 public:
  IFOscanDependencies(callBack* cb, DesignFileItem* scanned) : cb(cb), scanned(scanned) {}
  int resolveReference(pathstring& reference, int fromLibrary, int fromListing) override;
  void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) override;
  int followsLibraries() override { return 1; }

 private:
  callBack* cb;
  DesignFileItem* scanned;
};
