// The index of a footprint library: the "symloc" lines that give, beside
// each footprint's name, aliases and record place, its pin count and its
// mounting type, so that footprint lists show these without reading the
// records. The entries hand out their footprints, read on first use.
#pragma once

#include <cstdint>

#include "schematic/libfiles/lib_index.h"

class CFootprintLibrary;
class CFootprintLibraryList;
class CLibraryFile;
class CManagedFile;
class PCBDesign;
class PCBFootprint;

class FPLibEntry : public CFootprintEntry {
 public:
  // An empty entry, as the index makes them before its lines are read:
  // pin count 0, "THRU".
  FPLibEntry() = default;
  // An entry for a footprint of no library yet or of library: the name text
  // may carry aliases, a ';' text and an AKO name as an index line writes
  // them ("N,A,B;T:K"); they are kept in the library's name set.
  FPLibEntry(CLibraryFile* library, const char* nameText, long position, long length);
  ~FPLibEntry() override = default;

  // The entry's footprint in *out, made for name, library and this entry
  // and read on the first call (*madeNow, when given, says so). The code of
  // that read (10254, 10152, a damaged section's) is kept with the
  // footprint and answered by every later call as well: a footprint not
  // read whole is never taken for a good one.
  int LoadFootprint(PCBDesign* design, const char* name, CLibraryFile* library, PCBFootprint** out,
                    int* madeNow = nullptr);
  // Stores pins and type when both are given (pins nonzero; "SMT" in any
  // case, anything else "THRU"); else takes them from the loaded footprint
  // when it was read whole; else changes nothing.
  void SetMountSummary(std::int32_t pins, const char* type);
  // Writes "symloc name[,aliases][;text][:ako] offset length pins type" after
  // refreshing the summary, and stores offset as the record's place:
  // offset + length, or 0 when the line was not written (a name text or a
  // line too long for the readers' buffer, a write failure). Aliases are
  // written only when the first one has a text; the block mark never is.
  long WriteIndexRecord(CManagedFile* file, long offset);
  long WriteLine(CManagedFile* file, long runningOffset) override { return WriteIndexRecord(file, runningOffset); }

  // The loaded footprint, or null.
  PCBFootprint* GetFootprint() const;
};

class FPLibIndex : public CFootprintIndex {
 public:
  ~FPLibIndex() override { Clear(); }
  // At most kBlockCap (1083) entries in the block, the rest of count in the
  // overflow part; every one an FPLibEntry.
  void AllocateEntries(int count) override { MakeEntries<FPLibEntry>(count, kBlockCap); }
};

// The entry libraries' own search finds for name (none in a missing list),
// with the library it is in in *library.
FPLibEntry* FindLibraryEntry(CFootprintLibraryList* libraries, const char* name, CFootprintLibrary** library);
