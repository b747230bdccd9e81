// Reading and writing a design through the board file in a test folder.
#include "board/model/tests/support/board_text.h"

#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace {

// The canvas and context a board file is read and written with.
struct FileContext {
  explicit FileContext(PCBDesign* design) {
    canvas.design = design;
    ctx.design = design;
    ctx.layers = design->GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBCanvas canvas;
  PCBItemContext ctx;
};

}  // namespace

int ReadBoardText(PCBDesign* design, const std::string& text) {
  kstv::testing::TestDir t;
  t.write("work/in.tza", text);
  FileContext files(design);
  CManagedFile in(CPathName(t.win("work/in.tza").c_str()), "rb");
  return design->ReadBoardFile(&files.ctx, &in);
}

std::string WriteBoardText(PCBDesign* design) {
  kstv::testing::TestDir t;
  FileContext files(design);
  {
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "w");
    if (design->WriteBoardFile(&files.ctx, &out) != 0) return "";
    if (out.Close() != 0) return "";
  }
  return t.read("work/out.tza");
}
