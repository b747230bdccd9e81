// The library files behind a design's local libraries.
#include "schematic/library/design_library_files.h"

#include "common/fsquery.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"

namespace {

// ListOf hands this to CSchematic as its list hook. The pointers are nulled so that a later ListOf
// makes a new list instead of using a deleted one.
void FreeDesignLists(CSchematic* design) {
  delete design->symbolLibraries;
  design->symbolLibraries = nullptr;
  delete design->packageLibraries;
  design->packageLibraries = nullptr;
}

// The design's list of kind, made when missing.
CLibraryList* ListOf(CSchematic* design, int kind) {
  // Set on each call, ahead of the first allocation, so no list is made here before its hook is in
  // place.
  CSchematic::SetLibraryListHooks(FreeDesignLists);
  if (kind == LOCAL_PACKAGE_LIBRARY) {
    if (design->packageLibraries == nullptr) design->packageLibraries = new CPackageLibraryList;
    return design->packageLibraries;
  }
  if (design->symbolLibraries == nullptr) design->symbolLibraries = new CSymbolLibraryList;
  return design->symbolLibraries;
}

}  // namespace

int CDesignLibraryFiles::Open(int kind, const CPathName& path) {
  if (!PathIsFile(path)) return kLibraryNotFound;
  CLibraryList* list = ListOf(m_design, kind);
  const char* full = path.GetFullPath();
  CLibraryFile* library = list->FindOpen(full);
  if (library == nullptr) {
    if (int rc = list->OpenLibrary(full, &library)) return rc;
  }
  // Tested for libraries found open as well as newly opened ones: being open does not prove being
  // listed, and a listed path gets no second entry.
  if (!list->ContainsPath(full)) list->libraries.AddTail(library);
  return 0;
}

// The result's type depends on kind: what FindPackage returns for a package, the index entry
// itself otherwise. Null covers an unlisted library, a null index and an unknown name alike.
void* CDesignLibraryFiles::FindEntry(int kind, const CPathName& path, const char* name) {
  const char* full = path.GetFullPath();
  if (kind == LOCAL_PACKAGE_LIBRARY) {
    auto* list = static_cast<CPackageLibraryList*>(ListOf(m_design, kind));
    // Only this library: the list's own lookup would go on to the others.
    CLibraryFile* library = list->FindByPath(full);
    if (library == nullptr || library->index == nullptr || library->index->FindEntry(name) == nullptr)
      return nullptr;
    int error = 0;
    return list->FindPackage(name, &error, 0, full);
  }
  CLibraryFile* library = ListOf(m_design, kind)->FindByPath(full);
  return library != nullptr && library->index != nullptr ? library->index->FindEntry(name) : nullptr;
}

void* CDesignLibraryFiles::FindConfigured(int kind, const char* name) {
  if (kind == LOCAL_PACKAGE_LIBRARY) {
    // An empty list searched with its registry: the configured libraries.
    CPackageLibraryList none;
    int error = 0;
    return none.FindPackage(name, &error, 1, nullptr);
  }
  return FindLibraryEntry(GetSymbolLibraryRegistry(), name, 0, nullptr, nullptr);
}

void CDesignLibraryFiles::RemoveFromList(int kind, const CPathName& path) {
  // Read from the design directly, since ListOf would create a list just to remove from it.
  CLibraryList* list = kind == LOCAL_PACKAGE_LIBRARY ? static_cast<CLibraryList*>(m_design->packageLibraries)
                                                     : static_cast<CLibraryList*>(m_design->symbolLibraries);
  if (list == nullptr) return;
  // Repeats because one path may be listed more than once. A zero from Remove ends the loop, or
  // the same library could be found forever.
  while (CLibraryFile* library = list->FindByPath(path.GetFullPath())) {
    if (list->Remove(library) == 0) break;
  }
}

// The list objects themselves stay with the design, so pointers to them remain valid.
void CDesignLibraryFiles::EmptyLists() {
  if (m_design->symbolLibraries != nullptr) m_design->symbolLibraries->libraries.RemoveAll();
  if (m_design->packageLibraries != nullptr) m_design->packageLibraries->libraries.RemoveAll();
}
