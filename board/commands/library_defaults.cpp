#include "board/commands/library_defaults.h"

#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_library.h"

namespace {
constexpr int kErrCannotOpenFile = 805;  // "Cannot open file: "
}

CPackageLibrary* CLibraryDefaults::OpenPackageLibrary(const char* path, int* code) {
  *code = 0;
  CLibraryFile* listed = path && *path ? GetPackageLibraryRegistry()->FindByPath(path) : nullptr;
  if (listed) listed->CloseFile();
  if (!path || !*path || !PathIsFile(path)) {
    if (!listed) {
      *code = kErrCannotOpenFile;
      return nullptr;
    }
    return new CPackageLibrary;
  }
  auto* library = new CPackageLibrary;
  *code = library->Read(CPathName(path));
  return library;
}

void CLibraryDefaults::ClosePackageLibrary(CPackageLibrary* library) {
  if (!library) return;
  const CString path = library->GetPath();
  CPackageLibraryRegistry* registry = GetPackageLibraryRegistry();
  CLibraryFile* listed = path.IsEmpty() ? nullptr : registry->FindByPath(path);
  // The edited object goes first, so that the configured one reads the
  // file the edit left and not a handle the edit still holds.
  const bool other = listed != nullptr && listed != library;
  delete library;
  if (other) registry->ReloadInPlace(listed);
}
