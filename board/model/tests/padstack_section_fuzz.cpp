// The fuzz entry of the "*padStacks" section reader.
#include "board/model/tests/padstack_section_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace padstack_section_fuzz {

// Feeds arbitrary bytes to the section reader and checks that the resulting table writes the same
// text before and after being read back. ReadAll skips lines until one starts a section, hands it
// to the table and goes on from the line that ended it, so several sections gather in one table.
constexpr int kLineSize = 512;

bool Write(const PCBPadstackTable& table, const kstv::testing::TestDir& dir, std::string* text) {
  PCBItemContext ctx;
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    if (table.WriteSection(&ctx, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read("work/out.tza");
  return true;
}

// Every section of the file at name read into table; false when a read
// did not end.
bool ReadAll(const kstv::testing::TestDir& dir, const char* name, PCBPadstackTable* table, int* worst) {
  CManagedFile file(CPathName(dir.win(name).c_str()), "rb");
  std::string buffer(kLineSize, '\0');
  char* line = buffer.data();
  int code = 0;
  PCBItemContext ctx;
  char* at = file.ReadLine(line, kLineSize, &code);
  for (int guard = 0; at != nullptr; ++guard) {
    // An input of at most 65536 bytes has no more lines than that, so passing 100000 turns means
    // the reading no longer advances.
    if (guard > 100000) return false;
    if (strncasecmp(at, "*padStacks", 10) != 0) {
      at = file.ReadLine(line, kLineSize, &code);
      continue;
    }
    int status = 0;
    at = table->ReadSection(&ctx, &file, at, kLineSize, &status);
    // Keeps the last nonzero status; a later section that reads well does not clear it.
    if (status != 0) *worst = status;
  }
  return true;
}

}  // namespace padstack_section_fuzz

int PadstackSectionFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBPadstackTable table;
  int status = 0;
  // Faults in the input are allowed, so its status is not tested; only the read of the written
  // text must give 0.
  if (!padstack_section_fuzz::ReadAll(t, "work/in.tza", &table, &status)) return 1;
  std::string first, second;
  if (!padstack_section_fuzz::Write(table, t, &first)) return 1;
  t.write("work/back.tza", first);
  PCBPadstackTable back;
  int again = 0;
  if (!padstack_section_fuzz::ReadAll(t, "work/back.tza", &back, &again) || again != 0) return 1;
  if (!padstack_section_fuzz::Write(back, t, &second) || second != first) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PadstackSectionFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
