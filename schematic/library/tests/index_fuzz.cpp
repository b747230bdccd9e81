// The fuzz entry of the library index reader.
#include "schematic/library/tests/index_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/containers.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"

namespace {

// Two null texts match, but null and "" differ: "R:" reads with an empty base name, "R" with none.
bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// Position is not compared, because WriteLine replaces it with the running offset. The alias
// counts must match before the loop, which indexes both entries by a's count.
bool SameEntry(const CLibEntry* a, const CLibEntry* b) {
  if (!SameText(a->name, b->name) || !SameText(a->extraText, b->extraText) || !SameText(a->akoName, b->akoName))
    return false;
  if (a->length != b->length || a->entryFlags != b->entryFlags || a->GetAliasCount() != b->GetAliasCount())
    return false;
  for (int i = 0; i < a->GetAliasCount(); ++i)
    if (!SameText(a->GetAlias(i), b->GetAlias(i))) return false;
  return true;
}

// Reads the library at rel into index; 0 when it read cleanly.
int ReadLibrary(const kstv::testing::TestDir& t, const std::string& rel, CManagedFile** file, CLibIndex* index,
                CNameSet** names, CLibHeader* header) {
  *file = new CManagedFile(CPathName(t.win(rel).c_str()), "rb");
  // Only the code is passed on; the error details are dropped. *file is set even when the read
  // fails, so the caller has to delete it either way.
  CLibIndexError error;
  return ReadLibraryHeaderAndIndex(*file, index, names, header, &error);
}

}  // namespace

int IndexFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/lib.slb", std::string(reinterpret_cast<const char*>(data), size));
  CManagedFile* file = nullptr;
  CSymbolIndex index;
  CNameSet* names = nullptr;
  CLibHeader header;
  int broken = 0;
  if (ReadLibrary(t, "work/lib.slb", &file, &index, &names, &header) == 0) {
    // Index positions count from the first body. Until Rebase adds bodyStart and hands over the
    // stream, CopyBody has nothing to read from.
    index.Rebase(header.bodyStart, file);
    // Every body is copied or refused; a copy answered as done has its length.
    CLibIndexPos pos;
    for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos)) {
      // Mode "w+b" empties the file for each entry, so Tell gives the length of this body alone.
      CManagedFile out(CPathName(t.win("work/body.txt").c_str()), "w+b");
      long after = 0;
      if (e->CopyBody(&out) == 0 && e->length > 0 && (out.Tell(&after) != 0 || after != e->length)) broken = 1;
    }
    // The index lines read back to the same entries.
    bool written = true;
    {
      CManagedFile out(CPathName(t.win("work/again.slb").c_str()), "wb");
      out.Printf("*version 8.0 0\n@index\n");
      long running = 0;
      for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos)) {
        long before = 0, after = 0;
        out.Tell(&before);
        // WriteLine returns the offset for the next entry: bodies of 14 and 9 bytes are written at
        // 0 and 14, leaving 23.
        running = e->WriteLine(&out, running);
        out.Tell(&after);
        // A line too long for any reader is refused: nothing to compare.
        if (after == before) written = false;
      }
    }
    if (written) {
      CManagedFile* again = nullptr;
      CSymbolIndex back;
      CNameSet* backNames = nullptr;
      CLibHeader backHeader;
      // No bodies follow the rewritten index, so only its entries are checked. Equal totals come
      // first, since the paired walk stops at the shorter side.
      if (ReadLibrary(t, "work/again.slb", &again, &back, &backNames, &backHeader) != 0 ||
          back.GetTotal() != index.GetTotal()) {
        broken = 1;
      } else {
        CLibIndexPos a, b;
        CLibEntry* x = index.GetFirst(&a);
        CLibEntry* y = back.GetFirst(&b);
        for (; x != nullptr && y != nullptr; x = index.GetNext(&a), y = back.GetNext(&b))
          if (!SameEntry(x, y)) broken = 1;
      }
      back.Clear();
      delete backNames;
      delete again;
    }
  }
  // Reached after a failed read too. Entries are cleared before the set their names are interned
  // in, and the file goes last.
  index.Clear();
  delete names;
  delete file;
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding on a crash, not on a return value of 1, hence the abort.
  if (IndexFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
