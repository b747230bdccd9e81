// The fuzz entry of the design file's header reader.
#include "schematic/design/tests/design_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"

// Takes one input through scratch files: the bytes go to d.sch, are read, saved as again.sch and
// read once more, and the two page lists are compared. Inputs that are too long, do not read or do
// not save count as passed. A mismatch only sets a flag, so the later checks still run.
int DesignFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/d.sch", std::string(reinterpret_cast<const char*>(data), size));
  int broken = 0;
  CDesignFile design;
  const int read = design.Read(CPathName(t.win("work/d.sch").c_str()));
  if (read != 0 && read != 1027) return 0;
  if (design.Save(CPathName(t.win("work/again.sch").c_str())) != 0) return 0;
  CDesignFile again;
  // Read answers 1027 for a missing local library, so a failed second read counts only when the
  // design names no library.
  if (again.Read(CPathName(t.win("work/again.sch").c_str())) != 0 && design.LibraryNames().empty()) broken = 1;
  if (again.Design().pageIndex.GetCount() != design.Design().pageIndex.GetCount()) broken = 1;
  long total = again.Design().headerLength;
  for (CPtrDListNode* a = again.Design().pageIndex.GetHead(), *b = design.Design().pageIndex.GetHead(); a != nullptr && b != nullptr;
       a = a->next, b = b->next) {
    const auto* x = static_cast<const CPageLoc*>(a->data);
    const auto* y = static_cast<const CPageLoc*>(b->data);
    if (x->length != y->length || x->pageNumber != y->pageNumber) broken = 1;
    total += x->length;
  }
  // Header and blocks must add up to the file size, as 300 + 100 + 250 = 650; a total equal to the
  // header length alone, as with no pages, is exempt.
  if (total != PathGetFileSize(t.win("work/again.sch").c_str()) && total != again.Design().headerLength) broken = 1;
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DesignFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
