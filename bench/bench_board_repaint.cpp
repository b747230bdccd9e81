// bench-libs: kstv_board_render kstv_board_model
// The board window's repaint: a board of 2,000 nets, each a zigzag of 10
// trace segments (20,000 segments, 10 mil wide, alternately on the top and
// bottom layers) with 2 vias of a round 40 mil pad (4,000 pads), in 50
// columns by 40 rows of 0.1 x 0.1 in cells, read from a board file and
// painted in one pass into a 1920 x 1080 surface fitted to the board
// (target: under 100 ms a repaint). The counters give what the board holds.
// And the undo of a move of 1,000 board lines (target: under 50 ms): 1,000
// lines 0.1 in apart on the top layer, all selected and moved by one step;
// each iteration undoes the move (timed) and redoes it (not timed). Its
// counter gives the lines brought back per undo.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/environment.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/snap_grids.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string BoardText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
      "*Layers\n"
      "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
      "@layer [Top] Component SD-- 255 0 0\n"
      "@layer [Bottom] Solder SD-- 0 0 255\n"
      "@layer [Ratsnest] Ratsnest -D-- 0 255 255\n"
      "@layer [DRC] DRC -D-- 255 255 0\n"
      "@currentLayer Component\n"
      "*padStacks\n"
      "@padStack VIA40 0.005 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.02 0 0.01\n"
      "onLayer: Component [Top] round 0.04 0.04 0.02 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.04 0.04 0.02 0 0.01\n";
  char line[160];
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) {
      std::snprintf(line, sizeof line, "*net N%d\n", column * kRows + row);
      text += line;
      const double x0 = 0.1 * column;
      const double y0 = 0.1 * row;
      for (int k = 0; k < 10; ++k) {
        const double y1 = y0 + 0.008 * k;
        const double y2 = y0 + 0.008 * (k + 1);
        const double xa = k % 2 == 0 ? x0 : x0 + 0.08;
        const double xb = k % 2 == 0 ? x0 + 0.08 : x0;
        std::snprintf(line, sizeof line, "@seg %s %.6f %.6f %.6f %.6f 0.01 0 -\n", k % 2 == 0 ? "Component" : "Solder",
                      xa, y1, xb, y2);
        text += line;
      }
      for (double y : {y0, y0 + 0.08}) {
        std::snprintf(line, sizeof line, "@via Component Solder %.6f %.6f VIA40 0 TBP\n", x0, y);
        text += line;
      }
    }
  return text;
}

struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBWindowCanvas* canvas = nullptr;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);

  Board() {
    design.SetLayerTable(&table);
    PCBWindowCanvas scratch;
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = &table;
    ctx.canvas = &scratch;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kstv-bench-board-repaint.tza";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << BoardText();
    }
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      design.ReadBoardFile(&ctx, &in);
    }
    std::filesystem::remove(path);
    design.GetEnvironment().GetSnapGrids().flags = 0;
    canvas = new PCBWindowCanvas(&design, nullptr);
    canvas->repaintStyle.passes = PCB_PASSES_ONE_PASS;
    canvas->SetClientArea(0, 0, kWidth - 1, kHeight - 1);
    canvas->ZoomToFit();
  }
  ~Board() {
    delete canvas;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }
};

void BM_OnePassRepaint(benchmark::State& state) {
  Board board;
  PCBCanvas* previous = SetBoardCanvas(board.canvas);
  PAINTSTRUCT paint{};
  paint.hdc = board.dc;
  for (auto _ : state) board.canvas->Repaint(&paint);
  SetBoardCanvas(previous);
  state.counters["items"] = board.design.GetItems().GetCount();
  // A pixel of the board's copper, to show that it was drawn.
  state.counters["copper"] = (GetPixel(board.dc, board.canvas->ToPixelX(0.04), board.canvas->ToPixelY(0.0)) &
                              0xFFFFFF) != 0;
}
BENCHMARK(BM_OnePassRepaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UndoOfAThousandItemMove(benchmark::State& state) {
  PCBDesign design;
  PCBWindowCanvas canvas(&design, nullptr);
  for (int i = 0; i < 1000; ++i) {
    auto* line = new PCBGraphicLine(0.1 * (i % 40), 0.1 * (i / 40), 0.1 * (i % 40) + 0.05, 0.1 * (i / 40), 0.01,
                                    design.GetLayerTable()->GetTop());
    design.StampItem(line);
    design.AddToHistory(line);
    line->SetSelected(1);
    canvas.selection->AddTail(line);
  }
  PCBPlacement move;
  move.dx = -0.5;
  if (canvas.TransformSelection(&move) != 0) state.SkipWithError("the move failed");
  canvas.selection->RemoveAll();
  int revived = 0;
  for (auto _ : state) {
    canvas.Undo();
    state.PauseTiming();
    revived = 0;
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
      if (!static_cast<PCBItem*>(n->data)->IsFlagged() && static_cast<PCBItem*>(n->data)->GetEditLevel() == 0)
        ++revived;
    canvas.Redo();
    state.ResumeTiming();
  }
  state.counters["revived"] = revived;
}
BENCHMARK(BM_UndoOfAThousandItemMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
