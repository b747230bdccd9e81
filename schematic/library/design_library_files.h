// The library files behind a design's local libraries: each library is
// opened through the application's registry of its kind (a library used by
// several designs is read once) and listed in the design's own library lists
// (CSchematic::symbolLibraries and packageLibraries), which this code makes
// and frees.
#pragma once

#include "schematic/design/local_libraries.h"

class CSchematic;

class CDesignLibraryFiles : public ILocalLibraryFiles {
 public:
  explicit CDesignLibraryFiles(CSchematic* design) : m_design(design) {}

  // Opens the library at path and appends it to the design's list of its
  // kind (once): 0, 1027 when there is no such file, or the reader's code.
  int Open(int kind, const CPathName& path) override;
  // The library entry (CLibEntry*) of a symbol name, or the package
  // definition (CPackageDef*) of a package name, in the design's library
  // at path; null when none.
  void* FindEntry(int kind, const CPathName& path, const char* name) override;
  // The same in the editor's configured libraries.
  void* FindConfigured(int kind, const char* name) override;
  // Empties the design's two lists; the registries keep the libraries (the
  // symbols of placed instances stay valid until they are linked again).
  void EmptyLists() override;
  // Takes the library at path off the design's list of its kind (every
  // listing); the registry keeps it.
  void RemoveFromList(int kind, const CPathName& path) override;

 private:
  CSchematic* m_design;
};
