// A package library: a library file whose entries are package definitions,
// the packages loaded from them, and the chained library whose package types
// are taken over into the packages of the same name.
#pragma once

#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

class CPackageDef;

class CPackageLibrary : public CLibraryFile {
 public:
  CPackageLibrary();
  // Deletes every package still loaded, the index, the name set and the
  // chained library.
  ~CPackageLibrary() override;
  CPackageLibrary(const CPackageLibrary&) = delete;
  CPackageLibrary& operator=(const CPackageLibrary&) = delete;

  // The package of a name or alias, loaded on demand into *out (owned by its
  // entry). With loadedNow the chained library's types are merged (once)
  // and the pins mapped. 0, 1043 without such an entry, or the loader's
  // code (1006 and 1041 leave a usable package).
  int GetPackage(const char* name, CPackageDef** out, int* loadedNow);
  // Every loaded package derived from name takes newBase as its base (or,
  // without one, forgets its base). 1 without a name, else 0.
  int RefreshDerived(const char* name, CPackageDef* newBase);

  CPackageLibrary* chained = nullptr;  // owned, may be null
};
