// A package library: the index of its package entries, the packages loaded
// from them, and the chained library whose package types are taken over
// into the packages of the same name.
//
// Reading and writing the library file (header, index, spooled bodies) is
// done by the library file classes, which this class joins when they
// arrive; here a library is filled by whoever builds its index.
#pragma once

#include <string>

#include "schematic/library/lib_index.h"

class CNameSet;
class CPackageDef;

class CPackageLibrary {
 public:
  CPackageLibrary();
  // Deletes every package still loaded, the index, the name set and the
  // chained library.
  ~CPackageLibrary();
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

  // The full path of the library file ("" when it has none).
  const char* GetPath() const { return path.c_str(); }

  CPackageIndex index;
  CNameSet* names = nullptr;           // owned
  CPackageLibrary* chained = nullptr;  // owned, may be null
  std::string path;
};
