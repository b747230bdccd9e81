// The fuzz entry of the hole record reader.
#include "board/model/tests/hole_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace hole_fuzz {

// Both line buffers are allocated with this size and the same number goes to the readers as their
// limit, so the two must change together.
constexpr int kLineSize = 512;

// The inner block ends the output file's life before the text is read back. Close is checked too,
// so a failed close answers false and leaves text alone.
bool Write(PCBHole* hole, PCBItemContext* ctx, const kstv::testing::TestDir& dir, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    if (hole->WriteRecord(ctx, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read("work/out.tza");
  return true;
}

}  // namespace hole_fuzz

int HoleFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Larger inputs count as passed, which bounds the work of one run.
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBLayerTable layers(0, 1);
  PCBItemContext ctx;
  ctx.layers = &layers;
  CManagedFile file(CPathName(t.win("work/in.tza").c_str()), "rb");
  std::string buffer(hole_fuzz::kLineSize, '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, hole_fuzz::kLineSize, &code);
  // Every path through the loop must move at forward. ReadRecord already returns the line after
  // the record, so reading another one here would skip a line.
  while (at != nullptr) {
    if (strncasecmp(at, "*hole", 5) != 0 && strncasecmp(at, "hole", 4) != 0) {
      at = file.ReadLine(line, hole_fuzz::kLineSize, &code);
      continue;
    }
    PCBHole hole;
    int status = 0;
    at = hole.ReadRecord(&ctx, &file, at, hole_fuzz::kLineSize, &status);
    // A refused record is a valid outcome for arbitrary bytes, not a failure.
    if (status != 0) continue;
    std::string first, second;
    if (!hole_fuzz::Write(&hole, &ctx, t, &first)) return 1;
    t.write("work/back.tza", first);
    CManagedFile back(CPathName(t.win("work/back.tza").c_str()), "rb");
    std::string again(hole_fuzz::kLineSize, '\0');
    int backCode = 0;
    char* header = back.ReadLine(again.data(), hole_fuzz::kLineSize, &backCode);
    if (header == nullptr) return 1;
    PCBHole reread;
    int backStatus = 0;
    // The written file holds one record, so a line after it is a failure too.
    if (reread.ReadRecord(&ctx, &back, header, hole_fuzz::kLineSize, &backStatus) != nullptr || backStatus != 0)
      return 1;
    if (reread.inFootprint != hole.inFootprint) return 1;
    // The writings are compared with each other, not with the input, whose layer name case may
    // differ.
    if (!hole_fuzz::Write(&reread, &ctx, t, &second) || second != first) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a failure by the crash, so a nonzero answer becomes an abort.
  if (HoleFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
