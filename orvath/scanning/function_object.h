// InternalFunctionObject: what a scan or a reference fix-up of a design file
// tells about every reference it meets, and asks of the operation that runs
// it. The copy family (orvath/operations/) rewrites references (the text
// left in the path is what a fix-up writes back); IFOscanDependencies files
// each one as a dependency of the scanned item. The virtual operations keep
// their order: new ones go after the last.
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
  // Stops the operation; the base has nothing to stop.
  virtual void cancel() {}
  // One reference. fromLibrary: a library found through a symbol lookup;
  // skipModels: the reference is not to be matched against model libraries
  // (the scanners pass it for the entries of a simulation's model-usage
  // listing). The object may rewrite the path; the scanner goes on with
  // what it leaves there. Answers 1.
  virtual int resolveReference(pathstring& reference, int fromLibrary, int skipModels) = 0;
  // 1 when the name (letter case ignored; null is "") was noted before,
  // else notes it and answers 0.
  virtual int noteName(const char* name) {
    const pathstring noted{std::string(name ? name : "")};  // kept as given
    for (const pathstring& n : handledNames)
      if (n.compareEqualQuickly(noted)) return 1;
    handledNames.push_back(noted);
    return 0;
  }
  virtual const char* getAuxiliaryPath() { return nullptr; }
  // Lines to add at the end of a schematic's library section in a fix-up,
  // or null.
  virtual std::unique_ptr<std::vector<std::string>> getLibraryLines() { return nullptr; }
  // Model libraries to name in ".LIB" lines in place of a default library
  // line, or at the end of a schematic's analysis section, or null.
  virtual std::unique_ptr<std::vector<std::string>> getModelLibraries() { return nullptr; }
  virtual int isCancelled() { return 0; }
  virtual void setAuxiliaryPath(const char* path) { (void)path; }
  // Every engine object accepts whatever it is offered.
  virtual int acceptItem(void* item) {
    (void)item;
    return 1;
  }
  // A notice for the caller (the text is the notice's free text).
  virtual void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) {
    (void)action, (void)text, (void)other;
  }
  // Non-zero when a scan is all that is wanted: symbols and packages are
  // then looked up in libraries (a copy leaves them as written).
  virtual int wantsHeaderOnly() { return 0; }
  // A problem met while reading a library (or writing a copy); non-zero
  // when the caller answered Cancel, and the reader stops.
  virtual int reportLibraryProblem(int action, const char* text, fileItem* library) {
    (void)action, (void)text, (void)library;
    return 0;
  }

 protected:
  // The names noteName was given, in order.
  std::vector<pathstring> handledNames;
};

// Files every reference of a scan as a dependency of the scanned item: made
// absolute against the item's directory, the workspace's item of that path
// (made when new) goes to the dependencies, or to the system dependencies
// when it was found through a library lookup.
// Its reports name the file they are about as %1 and %2 (and, for a
// notice, as %5 and %6 too); a missing symbol is reported once per scan.
class IFOscanDependencies : public InternalFunctionObject {
 public:
  IFOscanDependencies(callBack* cb, DesignFileItem* scanned) : cb(cb), scanned(scanned) {}
  int resolveReference(pathstring& reference, int fromLibrary, int skipModels) override;
  void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) override;
  int wantsHeaderOnly() override { return 1; }
  int reportLibraryProblem(int action, const char* text, fileItem* library) override;

 private:
  // Fills the texts of the file and sends the record.
  void send(const DME_callBackAction& action, const char* text, fileItem* file, bool alsoAsOther);

  callBack* cb;
  DesignFileItem* scanned;
  DME_callBackStatus lastAnswer{DME_callBackStatus::Okay};
};
