// bench-libs: kstv_board_tools kstv_board_commands kstv_board_render kstv_board_model kstv_display
// The trace tool's commit over a large net. A net of 20,000 segments, one
// chain of 0.01 inch steps on Component, and a trace from the chain's
// point at step 100 out to (1.0, 0.5), (2.0, 0.5) and back onto the chain
// at step 200: the trace closes a loop, and with loop removal on its
// commit takes the 100 old segments between the two junctions out, in one
// undo step. Timed: the click that ends the trace on the chain (the last
// corner, the merge, the connectivity, the loop removal and the on-line
// check) (target: under 50 ms). Each run is undone untimed. The counter
// gives the segments the net holds afterwards (20,000 - 100 + 3).
#include <benchmark/benchmark.h>

#include <string>

#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/render/window_canvas.h"
#include "board/tools/trace_tool.h"

namespace {

constexpr int kSegments = 20000;
constexpr double kStep = 0.01;

// A window that shows nothing: the tool works against the canvas alone.
class QuietHost : public PCBToolHost {
 public:
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
};

struct Board {
  PCBDesign design;
  QuietHost host;
  PCBWindowCanvas canvas{&design, &host};
  PCBNet* chain = nullptr;

  Board() {
    canvas.layerTable = design.GetLayerTable();
    PCBLayerTable* table = design.GetLayerTable();
    table->SetCurrent(table->GetTop());
    PCBEnvironment& env = design.GetEnvironment();
    env.GetOptions().flags |= PCB_OPT_AUTO_LOOP_REMOVE;
    env.SetSecondOption(PCB_ANGLE_ANY);
    chain = new PCBNet;
    chain->SetName("CHAIN");
    for (int i = 0; i < kSegments; ++i)
      chain->AddSegment(new PCBSegment(kStep * i, 0.0, kStep * (i + 1), 0.0, 0.008, 0.008, table->GetTop()));
    design.AddToHistory(chain);
    canvas.RebuildItems();
  }

  // A click at (x, y): the canvas's cursor there, the pick before it, the
  // tool run.
  void Click(PCBTraceTool* tool, double x, double y) {
    canvas.cursor = PCBPoint{x, y};
    canvas.snappedCursor = PCBPoint{x, y};
    canvas.eventCode = PCB_TOOL_EVENT_LEFT;
    canvas.prePicked = nullptr;
    tool->PreparePick();
    tool->RunState();
  }

  // The live net's segment count.
  int LiveSegments() {
    PCBLiveWalk walk(design);
    int most = 0;
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && !net->IsFlagged())
        most = std::max(most, net->Segments()->Count());
    return most;
  }
};

void BM_TraceClosingALoop(benchmark::State& state) {
  Board board;
  int kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* tool = new PCBTraceTool(&board.canvas);
    board.Click(tool, 100 * kStep, 0.0);
    board.Click(tool, 1.0, 0.5);
    board.Click(tool, 2.0, 0.5);
    state.ResumeTiming();
    board.Click(tool, 200 * kStep, 0.0);
    state.PauseTiming();
    kept = board.LiveSegments();
    delete tool;
    board.canvas.Undo();
    state.ResumeTiming();
  }
  state.counters["segments"] = kept;
}
BENCHMARK(BM_TraceClosingALoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
