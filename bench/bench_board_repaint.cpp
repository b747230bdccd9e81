// bench-libs: kstv_board_render
// The board window's canvas. Undo of a move of 1,000 board lines (target:
// under 50 ms): 1,000 lines 0.1 in apart on the top layer, all selected
// and moved by one step; each iteration undoes the move (timed) and redoes
// it (not timed). The counter gives the lines brought back per undo.
#include <benchmark/benchmark.h>

#include "board/geometry/placement.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"

namespace {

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
