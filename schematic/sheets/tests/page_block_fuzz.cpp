// The fuzz entry of the page block reader.
#include "schematic/sheets/tests/page_block_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {

// The design holds plain pointers to symbols owned by the two unique_ptr members. It is declared
// last and so destroyed first, while those symbols still exist.
struct FuzzDesign {
  FuzzDesign() {
    part.reset(MakeTestSymbol("RES", 'p', {}));
    AddTestPin(part.get(), "1", 0, 0);
    AddTestPin(part.get(), "2", 40, 0);
    unknown.reset(MakeTestSymbol("UNKNOWN", 'p', {}));
    design.symbols = {part.get(), unknown.get()};
  }
  std::unique_ptr<CSymbol> part;
  std::unique_ptr<CSymbol> unknown;
  TestSchematic design;
};

int ReadInto(const kstv::testing::TestDir& t, CSchPage* page, const std::string& text) {
  t.write("work/fuzz.blk", text);
  CManagedFile in(CPathName(t.win("work/fuzz.blk").c_str()), "rb");
  return page->ReadBlockFrom(&in);
}

std::string Written(const kstv::testing::TestDir& t, CSchPage* page, int* code) {
  {
    // The inner scope destroys the file object before the text is read back.
    CManagedFile out(CPathName(t.win("work/fuzz.out").c_str()), "wb");
    *code = page->WriteBlock(&out, nullptr);
  }
  return t.exists("work/fuzz.out") ? t.read("work/fuzz.out") : std::string();
}

}  // namespace

// Returns 1 for a finding and 0 otherwise. Input the reader rejects is no finding. The first
// output is compared with a second one, not with the input, because accepted input need not be in
// the writer's own form.
int PageBlockFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  FuzzDesign d;
  auto first = std::make_unique<CSchPage>(&d.design, nullptr);
  const int code = ReadInto(t, first.get(), std::string(reinterpret_cast<const char*>(data), size));
  // Runs before the code is looked at, so a page left half filled by a failed read is checked as
  // well.
  first->Verify(0);
  if (code) return 0;
  int written = 0;
  const std::string text = Written(t, first.get(), &written);
  if (written) return 0;  // a part without its symbol cannot be written
  auto second = std::make_unique<CSchPage>(&d.design, nullptr);
  // Whatever the writer produced must be readable again.
  if (ReadInto(t, second.get(), text)) return 1;
  const std::string again = Written(t, second.get(), &written);
  return written || again != text ? 1 : 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports a finding when the process dies, not through the return value.
  if (PageBlockFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
