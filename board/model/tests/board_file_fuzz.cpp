// The fuzz entry of the board file reader.
#include "board/model/tests/board_file_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace board_file_fuzz {

// Puts arbitrary bytes through three rounds of reading and writing, each on a fresh Board so that
// nothing carries over but the file's text. The canvas and the context point into their own Board,
// so a copied Board would still refer to the first one's design.
struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// The file at from read into a new board and written to to: the writing,
// or false when the write failed.
bool Rewrite(const kstv::testing::TestDir& dir, const std::string& from, const std::string& to, std::string* text) {
  Board board;
  {
    CManagedFile in(CPathName(dir.win(from).c_str()), "rb");
    // The read's result is dropped on purpose: malformed input may report faults, and whatever was
    // read is still written.
    board.design.ReadBoardFile(&board.ctx, &in);
  }
  {
    CManagedFile out(CPathName(dir.win(to).c_str()), "wb");
    if (board.design.WriteBoardFile(&board.ctx, &out) != 0) return false;
    // Buffered bytes may fail only on closing, so this result counts as well.
    if (out.Close() != 0) return false;
  }
  *text = dir.read(to);
  return true;
}

}  // namespace board_file_fuzz

int BoardFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  KeptBoardReports reports;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  std::string one, two, three;
  if (!board_file_fuzz::Rewrite(t, "work/in.tza", "work/one.tza", &one)) return 1;
  if (!board_file_fuzz::Rewrite(t, "work/one.tza", "work/two.tza", &two)) return 1;
  if (!board_file_fuzz::Rewrite(t, "work/two.tza", "work/three.tza", &three)) return 1;
  // The first writing is not compared, as it comes from arbitrary input; the other two come from
  // the writer's own output.
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding on a crash, not on a returned 1.
  if (BoardFileFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
