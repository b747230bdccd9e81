// LibraryFileItem: a symbol, package, model or footprint library that a
// design uses. Besides being a design file item it knows the index at the
// head of its file (one "symloc" line per definition: names, base name,
// where the definition lies after the index, its size, block flag), read on
// the first lookup, and the kind a design attached it as.
// LibraryReference: one definition resolved for a design item.
#pragma once

#include <string>
#include <vector>

#include "orvath/items/design_file_item.h"

class InternalFunctionObject;
class LibraryFileItem;

struct LibraryIndexEntry {
  LibraryFileItem* owner = nullptr;
  // A comma, the names (name and aliases, comma-separated) and a comma, in
  // lower case: ",r,res,".
  std::string key;
  // The name of the base definition; empty with hasBase 0 when none.
  std::string baseName;
  int hasBase = 0;
  int offset = 0;  // bytes from the end of the index
  int size = 0;
  int blockFlag = 0;
};

class LibraryFileItem : public DesignFileItem {
 public:
  enum Kind { NoKind = 0, SymbolLibrary = 1, ModelLibrary = 2, PackageLibrary = 3, FootprintLibrary = 4 };

  LibraryFileItem(const WIN32_FIND_DATA& entry, const char* directory, const FileItemContext* ws)
      : DesignFileItem(entry, directory, ws) {}
  ~LibraryFileItem() override;

  // A library in a system library directory, whatever its kind.
  int isSystemLibrary() override;

  // Reads the "symloc" lines at the head of the file into the index.
  void generateIndexList();
  // The first entry that holds the name (letter case ignored, aliases
  // count), reading the index first when it is empty (and then telling the
  // reporter, when one is given, that the library is being searched).
  LibraryIndexEntry* findEntry(const char* name, InternalFunctionObject* reporter);
  void clearIndex();
  // Takes an entry made elsewhere (a model listing's record) into the index.
  void appendEntry(LibraryIndexEntry* entry);
  const std::vector<LibraryIndexEntry*>& getIndex() const { return index; }
  // Where the definitions begin: the offset of the first line after the
  // index lines.
  int getIndexEnd() const { return indexEnd; }

  int libraryKind = NoKind;
  int used = 0;

 private:
  std::vector<LibraryIndexEntry*> index;  // owned
  int indexEnd = 0;
};

struct LibraryReference {
  LibraryFileItem* library = nullptr;
  LibraryIndexEntry* record = nullptr;
  std::string name;
  // The same definition: the same library and the name ignoring case.
  bool sameAs(const LibraryReference& other) const;
};
