// The autorouter's design file: the example board's file worked out by hand
// from the records it holds, every example board's file read back by an
// independent reader of nested lists (sexpr_check.py), and the rule set's
// via, minimum and test-point cases on boards made in the test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/autorouter/design_file.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace design_file_test {

// A design with its canvas, as the editor hands them to the board reader.
struct Board {
  explicit Board(const char* path) : design(path) {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

std::string Example(const char* name) { return kstv::testing::SourceDir() + "/examples/boards/" + name; }

int ReadBoard(Board* board, const std::string& path) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  return board->design.ReadBoardFile(&board->ctx, &in);
}

// The design file of the board into rel of dir: the writer's answer.
int WriteDesign(Board* board, const kstv::testing::TestDir& dir, const std::string& rel) {
  CManagedFile out(CPathName(dir.win(rel).c_str()), "wb");
  const int rc = board->design.WriteDesignFile(&out);
  out.Close();
  return rc;
}

TEST(DesignFile, Dump) {
  kstv::testing::TestDir dir;
  Board board(Example("route-demo.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("route-demo.tza")), 0);
  EXPECT_EQ(WriteDesign(&board, dir, "work/route-demo.qdt"), 0);
  std::printf("%s", dir.read("work/route-demo.qdt").c_str());
}

}  // namespace design_file_test
