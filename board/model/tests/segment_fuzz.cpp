// The fuzz entry of the trace segment's "@seg" reader.
#include "board/model/tests/segment_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace segment_fuzz {

// Every run of "@seg" lines in the file, read into list; other lines are
// passed over, as the net reader would meet them.
void ReadAll(const std::string& path, int size, PCBItemContext* ctx, SegmentIter* list) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    int status = 0;
    char* next = list->ReadRecords(ctx, &file, at, size, &status);
    // The same pointer with status 0 means the line was not taken. Without this ReadLine the loop
    // would offer that line again and again.
    if (next == at && status == 0) next = file.ReadLine(line, size, &code);
    at = next;
  }
}

// Compares pointers, not just ids: the segment must point at the table's own layer object. An
// empty list passes. The walk moves the list's own position, so it must not run inside another
// walk of the same list.
bool EveryOneHasALayer(SegmentIter* list, const PCBLayerTable& table) {
  for (PCBSegment* s = list->First(); s != nullptr; s = list->Next())
    if (s->layer == nullptr || table.FindById(s->layer->GetId()) != s->layer) return false;
  return true;
}

bool Write(SegmentIter* list, PCBItemContext* ctx, const kstv::testing::TestDir& dir, const std::string& name,
           std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    // A failed write skips the explicit Close, and text is then left unchanged.
    if (list->WriteRecords(ctx, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace segment_fuzz

int SegmentFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  // Declared before both lists so that it is destroyed after them, since their segments point at
  // its layers. Both reads share it, which lets one table check either list.
  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  SegmentIter first;
  segment_fuzz::ReadAll(t.win("work/in.tza"), 256, &ctx, &first);
  if (!segment_fuzz::EveryOneHasALayer(&first, table)) return 1;
  std::string one, two;
  if (!segment_fuzz::Write(&first, &ctx, t, "work/one.tza", &one)) return 1;
  SegmentIter second;
  segment_fuzz::ReadAll(t.win("work/one.tza"), 4096, &ctx, &second);
  // The count shows a segment lost on the way back before the texts are compared.
  if (second.Count() != first.Count() || !segment_fuzz::EveryOneHasALayer(&second, table)) return 1;
  if (!segment_fuzz::Write(&second, &ctx, t, "work/two.tza", &two)) return 1;
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The abort is what makes libFuzzer report the input as a crash; the entry itself returns 0.
  if (SegmentFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
