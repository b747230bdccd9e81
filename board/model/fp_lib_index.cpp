/*
 * Keeps a library's footprints behind their index entries and writes those entries back as text
 * lines. An entry reads its footprint on first demand and holds it in loadedObject, which later
 * loads and the mount summary both use. Writing a line first refreshes the summary from that
 * footprint, so the index follows what was loaded, while an entry never loaded keeps the values it
 * already had.
 */
#include "board/model/fp_lib_index.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "board/model/footprint.h"
#include "common/managedfile.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_file.h"

FPLibEntry::FPLibEntry(CLibraryFile* library, const char* nameText, long position, long length) {
  SetFromText(library != nullptr ? &library->names : nullptr, nameText, position, length);
}

PCBFootprint* FPLibEntry::GetFootprint() const {
  return loadedObject != nullptr ? static_cast<PCBFootprint*>(loadedObject) : nullptr;
}

int FPLibEntry::LoadFootprint(PCBDesign* design, const char* name, CLibraryFile* library, PCBFootprint** out,
                              int* madeNow) {
  if (madeNow != nullptr) *madeNow = 0;
  PCBFootprint* footprint = GetFootprint();
  int code = 0;
  if (footprint == nullptr) {
    if (madeNow != nullptr) *madeNow = 1;
    footprint = new PCBFootprint(name, this);
    footprint->library = library;
    // The footprint is stored before it is read, so one whose read fails stays with the entry, and
    // the next call answers its kept error instead of reading again.
    loadedObject = footprint;
    code = footprint->Load(design);
  } else {
    code = footprint->GetLoadError();
  }
  if (out != nullptr) *out = footprint;
  return code;
}

// Zero pins or a null type sends the call to the loaded footprint, which is how WriteIndexRecord
// asks for a refresh.
void FPLibEntry::SetMountSummary(std::int32_t pins, const char* type) {
  if (pins != 0 && type != nullptr) {
    pinCount = pins;
    mountType = strcasecmp(type, "SMT") == 0 ? "SMT" : "THRU";
    return;
  }
  const PCBFootprint* footprint = GetFootprint();
  // A footprint whose read failed or met damage holds less than its record:
  // the summary read from the index stays.
  if (footprint == nullptr || !footprint->IsReadWhole()) return;
  std::int32_t count = 0;
  const char* kind = nullptr;
  footprint->GetMountSummary(&count, &kind);
  pinCount = count;
  mountType = kind != nullptr && strcasecmp(kind, "SMT") == 0 ? "SMT" : "THRU";
}

// With name SO8, aliases A and B, text T, AKO name K, offset 512, length 300 and 8 SMT pins, the
// line is "symloc SO8,A,B;T:K 512 300 8 SMT" and the result 812, the offset for the next record.
long FPLibEntry::WriteIndexRecord(CManagedFile* file, long offset) {
  SetMountSummary(0, nullptr);
  position = static_cast<int32_t>(offset);
  std::string text = "symloc ";
  text += name != nullptr ? name : "";
  if (GetAliasCount() > 0 && GetAlias(0) != nullptr && GetAlias(0)[0] != '\0') {
    for (int i = 0; i < GetAliasCount(); ++i) {
      text += ',';
      text += GetAlias(i) != nullptr ? GetAlias(i) : "";
    }
  }
  if (extraText != nullptr) {
    text += ';';
    text += extraText;
  }
  if (akoName != nullptr) {
    text += ':';
    text += akoName;
  }
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, " %ld %ld %d %s", static_cast<long>(position), static_cast<long>(length),
                static_cast<int>(pinCount), mountType != nullptr ? mountType : "THRU");
  text += numbers;
  // A longer line would be refused (1003) by every reader of the file.
  if (text.size() > static_cast<size_t>(kIndexLineMax)) return 0;
  text += '\n';
  if (file == nullptr || file->Write(text.data(), 1, text.size()) != 0) return 0;
  return offset + length;
}

FPLibEntry* FindLibraryEntry(CFootprintLibraryList* libraries, const char* name, CFootprintLibrary** library) {
  if (libraries == nullptr) return nullptr;
  return dynamic_cast<FPLibEntry*>(libraries->FindFootprint(name, library));
}
