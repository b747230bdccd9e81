// The fuzz entry of the padstack library reader.
#include "board/model/tests/padstack_library_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace padstack_library_fuzz {

// Reads arbitrary bytes as a padstack library and checks that what was read survives a round trip:
// write, read back, write again, with both writings equal. Write goes through a file in the test
// directory and returns its text; the entry calls it once for each table, over one shared view and
// design.
bool Write(PCBItemContext* view, const PCBPadstackTable& table, const kstv::testing::TestDir& dir, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win("work/out.psl").c_str()), "wt");
    if (WritePadstackLibrary(view, &out, table) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read("work/out.psl");
  return true;
}

}  // namespace padstack_library_fuzz

int PadstackLibraryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.psl", std::string(reinterpret_cast<const char*>(data), size));
  PCBDesign design;
  PCBItemContext view;
  view.design = &design;
  view.layers = design.GetLayerTable();
  PCBPadstackTable table;
  PadstackLibraryFile library;
  if (library.OpenForReading(t.win("work/in.psl").c_str()) != 0) return 1;
  // The answer is ignored, since arbitrary bytes may be faulty or no library.
  library.ReadInto(&view, &table);
  std::string first, second;
  if (!padstack_library_fuzz::Write(&view, table, t, &first)) return 1;
  t.write("work/back.psl", first);
  PCBPadstackTable back;
  PadstackLibraryFile again;
  int status = 0;
  if (again.OpenForReading(t.win("work/back.psl").c_str()) != 0) return 1;
  // This input is the writer's own text, so the count must match and status be 0.
  if (again.ReadInto(&view, &back, nullptr, &status) != table.Count() || status != 0) return 1;
  if (!padstack_library_fuzz::Write(&view, back, t, &second) || second != first) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices an abort, so a failed check becomes one.
  if (PadstackLibraryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
