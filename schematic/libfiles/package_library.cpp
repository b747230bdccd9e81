#include "schematic/libfiles/package_library.h"

#include <strings.h>

#include "common/containers.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"

namespace {

bool HasChainedTypes(const CPackageDef& package) {
  for (const auto& type : package.pkgTypes)
    if (type->flags & CPkgType::kFromChained) return true;
  return false;
}

// Takes the chained library's types of the package's name into it (once):
// 0, or the chained library's failure (a missing package there is none).
int MergeChained(CPackageLibrary* library, const char* name, CPackageDef* package) {
  if (!library || !library->chained || HasChainedTypes(*package)) return 0;
  CPackageDef* other = nullptr;
  const int code = library->chained->GetPackage(name, &other, nullptr);
  if (code == 0 && other) package->MergeTypes(*other);
  return code == pkgcode::kPartNotFound ? 0 : code;
}

}  // namespace

CPackageLibrary::CPackageLibrary() : CLibraryFile(new CPackageIndex) {}

CPackageLibrary::~CPackageLibrary() { delete chained; }

int CPackageEntry::LoadPackage(const char* packageName, CPackageLibrary* library, CPackageDef** out,
                               int* loadedNow) {
  if (loadedNow) *loadedNow = 0;
  if (loadedObject) {
    *out = static_cast<CPackageDef*>(loadedObject);
    return 0;
  }
  auto* package = new CPackageDef(packageName, library, this);
  int result = package->LoadText(library);
  if (result == 0 || result == pkgcode::kAkoReadError || result == pkgcode::kAkoNotFound) {
    // A failure of the chained library's package counts over a missing
    // or unreadable base.
    if (const int merged = MergeChained(library, packageName, package)) result = merged;
  }
  if (result == 0 || result == pkgcode::kAkoReadError || result == pkgcode::kAkoNotFound) {
    char message[100] = "";
    if (const int mapped = package->MapPins(message, sizeof message)) {
      ReportLibraryError(mapped, message, library ? library->GetPath() : CString(""));
      result = mapped;
    }
  }
  if (result && result != pkgcode::kAkoReadError && result != pkgcode::kAkoNotFound) {
    delete package;  // leaves the entry without a loaded object
    *out = nullptr;
    return result;
  }
  loadedObject = package;
  if (loadedNow) *loadedNow = 1;
  *out = package;
  return result;
}

int CPackageLibrary::GetPackage(const char* name, CPackageDef** out, int* loadedNow) {
  *out = nullptr;
  auto* entry = static_cast<CPackageEntry*>(index->FindEntry(name));
  if (!entry) return pkgcode::kPartNotFound;
  int result = entry->LoadPackage(name, this, out, loadedNow);
  if (!*out || !loadedNow) return result;
  if (chained)
    if (const int merged = MergeChained(this, name, *out); merged && !result) result = merged;
  // A package asked for with the flag is linked again: it may have been
  // edited since it was loaded.
  if (result == 0) {
    char message[100] = "";
    if (const int mapped = (*out)->MapPins(message, sizeof message)) {
      ReportLibraryError(mapped, message, GetPath());
      result = mapped;
    }
  }
  return result;
}

int CPackageLibrary::RefreshDerived(const char* name, CPackageDef* newBase) {
  if (!name || !*name) return 1;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos)) {
    if (!e->loadedObject || !e->akoName || strcasecmp(e->akoName, name) != 0) continue;
    auto* package = static_cast<CPackageDef*>(e->loadedObject);
    if (newBase) {
      package->ResolveAko(nullptr, this, newBase);
    } else {
      package->ClearAko(false);
    }
  }
  return 0;
}
