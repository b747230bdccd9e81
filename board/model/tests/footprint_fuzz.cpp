// The fuzz entry of the footprint record reader.
#include "board/model/tests/footprint_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "board/model/footprint.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/library/lib_index.h"

namespace footprint_fuzz {

// Gives the record through a file in dir; text is assigned only once both the write and the close
// have succeeded.
bool Write(PCBFootprint* fp, PCBItemContext* ctx, const kstv::testing::TestDir& dir, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win("work/out.flb").c_str()), "wb");
    if (fp->WriteRecord(ctx, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read("work/out.flb");
  return true;
}

}  // namespace footprint_fuzz

int FootprintFuzzOne(const std::uint8_t* data, std::size_t size) {
  // An input over 64 KiB counts as passed unread, which also keeps the cast of size to int32_t in
  // range.
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  const std::string text(reinterpret_cast<const char*>(data), size);
  t.write("work/lib.flb", text);
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  CManagedFile file(CPathName(t.win("work/lib.flb").c_str()), "rb");
  CFootprintEntry entry;
  entry.SetName("F");
  entry.stream = &file;
  entry.length = static_cast<int32_t>(size);
  std::string first, second;
  {
    PCBFootprint fp("", &entry);
    const int code = fp.Load(&design);
    // A repeated load must give the first one's code, whether that was success or failure.
    if (fp.Load(&design) != code) return 1;
    // Input that yields no footprint is a pass, since there is nothing to write.
    if (!fp.IsLoaded()) {
      entry.stream = nullptr;
      return 0;
    }
    if (!footprint_fuzz::Write(&fp, &ctx, t, &first)) return 1;
  }
  t.write("work/back.flb", first);
  CManagedFile back(CPathName(t.win("work/back.flb").c_str()), "rb");
  entry.stream = &back;
  entry.length = static_cast<int32_t>(first.size());
  {
    PCBFootprint again("", &entry);
    // Here a failed load is an error: the writer's own output has to be readable.
    if (again.Load(&design) != 0) return 1;
    // Compared with first, not the input, because writing normalises: a line record ending in 7 is
    // written ending in 0.
    if (!footprint_fuzz::Write(&again, &ctx, t, &second) || second != first) return 1;
  }
  // back is destroyed before entry, so entry lets go of it first.
  entry.stream = nullptr;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a crash, not a result code.
  if (FootprintFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
