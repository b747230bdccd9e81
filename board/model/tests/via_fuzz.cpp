// The fuzz entry of the via's "@via" reader.
#include "board/model/tests/via_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace via_fuzz {

// Every run of "@via" lines in the file, read into list; other lines are
// passed over, as the net reader would meet them.
void ReadAll(const std::string& path, int size, PCBItemContext* ctx, ViaIter* list) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    int status = 0;
    char* next = list->ReadRecords(ctx, &file, at, size, &status);
    // The same pointer with status 0 means the line at it was not taken, so the loop steps past it
    // itself or it would never move on. After an error the line is offered again, with status back
    // at 0.
    if (next == at && status == 0) next = file.ReadLine(line, size, &code);
    at = next;
  }
}

// The entry found by the id must be this very object, not just one with an equal id; null fails.
bool InTheTable(const PCBLayer* layer, const PCBLayerTable& table) {
  return layer != nullptr && table.FindById(layer->GetId()) == layer;
}

// Walks by the list's own cursor, so the list is not const. An empty list passes.
bool EveryOneIsWhole(ViaIter* list, const PCBLayerTable& table, PCBDesign* design) {
  for (PCBVia* via = list->First(); via != nullptr; via = list->Next()) {
    if (!InTheTable(via->GetStartLayer(), table) || !InTheTable(via->GetEndLayer(), table)) return false;
    if (design->GetPadstackTable().NameOfId(via->GetPadstack()).empty()) return false;
  }
  return true;
}

bool Write(ViaIter* list, PCBItemContext* ctx, const kstv::testing::TestDir& dir, const std::string& name,
           std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    // Close comes before the text is read back, and its failure counts like a failed write.
    if (list->WriteRecords(ctx, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace via_fuzz

int ViaFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBLayerTable table(0, 1);
  PCBDesign design;
  // Both readings share this table and design, so the layer pointers and padstack ids of either
  // list are checked against the same objects.
  design.SetLayerTable(&table);
  PCBItemContext ctx;
  ctx.layers = &table;
  ctx.design = &design;
  ViaIter first;
  via_fuzz::ReadAll(t.win("work/in.tza"), 256, &ctx, &first);
  if (!via_fuzz::EveryOneIsWhole(&first, table, &design)) return 1;
  std::string one, two;
  if (!via_fuzz::Write(&first, &ctx, t, "work/one.tza", &one)) return 1;
  ViaIter second;
  // A written line can be longer than the one read: an omitted angle and flag word come back as "0
  // ---". The larger buffer leaves room for that.
  via_fuzz::ReadAll(t.win("work/one.tza"), 4096, &ctx, &second);
  if (second.Count() != first.Count() || !via_fuzz::EveryOneIsWhole(&second, table, &design)) return 1;
  if (!via_fuzz::Write(&second, &ctx, t, "work/two.tza", &two)) return 1;
  // Texts are compared, not coordinates, as writing rounds: 1.23456789012 goes out as 1.2345679,
  // which reads back as another number but writes the same again.
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer counts a crash as a finding, not a return value of 1.
  if (ViaFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
