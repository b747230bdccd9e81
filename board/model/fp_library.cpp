/*
 * Finds footprints by name, in one library or across a list of them, and leaves the reading to the
 * index entry that matches. Both searches end in FPLibEntry::LoadFootprint, so a footprint is read
 * once and shared by later lookups.
 */
#include "board/model/fp_library.h"

#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "common/msgbox.h"
#include "common/containers.h"
#include "common/pathname.h"
#include "schematic/libfiles/package_codes.h"

FPLibrary::FPLibrary() : CFootprintLibrary(new FPLibIndex) {}

// The cast holds because the constructor gives the base an FPLibIndex.
FPLibIndex* FPLibrary::GetFootprintIndex() const { return static_cast<FPLibIndex*>(index); }

int FPLibrary::FindFootprint(PCBDesign* design, const char* name, PCBFootprint** out, int* error) {
  if (out != nullptr) *out = nullptr;
  int code = pkgcode::kPartNotFound;
  auto* entry = name != nullptr ? dynamic_cast<FPLibEntry*>(index->FindEntry(name)) : nullptr;
  if (entry != nullptr) code = entry->LoadFootprint(design, name, this, out);
  if (error != nullptr) *error = code;
  return code;
}

int FPLibraryList::OpenLibrary(const char* path, CLibraryFile** out) {
  *out = nullptr;
  auto* library = new FPLibrary;
  if (int rc = library->Read(CPathName(path))) {
    delete library;
    return rc;
  }
  *out = library;
  return 0;
}

PCBFootprint* FPLibraryList::FindFootprint(PCBDesign* design, const char* name, int* error) {
  if (error != nullptr) *error = 0;
  if (design == nullptr || name == nullptr) return nullptr;
  // The list's own search: the first library whose quick name set holds
  // the name and whose index has an entry of it.
  CFootprintLibrary* library = nullptr;
  // The base is named explicitly because this class's own FindFootprint hides it.
  auto* entry = dynamic_cast<FPLibEntry*>(CFootprintLibraryList::FindFootprint(name, &library));
  if (entry == nullptr) return nullptr;
  PCBFootprint* footprint = nullptr;
  int code = entry->LoadFootprint(design, name, library, &footprint);
  // Validity is tested only after a clean load, so a load error is reported as itself and not as a
  // bad definition.
  if (code == 0 && footprint != nullptr && !footprint->IsValid()) code = BOARD_MSG_FP_BAD_DEFINITION;
  if (code != 0) {
    if (error != nullptr)
      *error = code;
    else
      MsgBoxWarningIdNamed(static_cast<UINT>(code), name);
  }
  return footprint;
}
