// bench-libs: kstv_board_model
// The rule check of a board of 1,000 nets of 10 segments each (10,000
// segments, 10 mil wide, 6 mil clearance) on the top layer: 40 columns by
// 25 rows of nets 0.1 x 0.1 in apart, each a zigzag within its cell, with
// every 50th net pushed 8 mil towards its right neighbour so that the
// check finds something. The whole board (target: under 1 s), then the
// on-line check of one net after an edit (target: under 10 ms). The
// counters give the errors found.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/segment.h"

namespace {

struct Board {
  PCBLayerTable layers{0, 1};
  PCBDesign design;
  PCBCanvas canvas;
  std::vector<PCBNet*> nets;

  Board() {
    design.SetLayerTable(&layers);
    canvas.design = &design;
    PCBLayer* top = layers.FindByName("Component", 1);
    for (int column = 0; column < 40; ++column)
      for (int row = 0; row < 25; ++row) {
        auto* net = new PCBNet;
        const int n = column * 25 + row;
        // The zigzag's right ends (x0 + 0.08) and the next cell's left
        // ends (x0 + 0.1) are 8 mil apart in y: their copper is 6.1 mil
        // apart, 4.4 mil for a pushed net (an error).
        const double x0 = 0.1 * column + (n % 50 == 0 ? 0.008 : 0.0), y0 = 0.1 * row;
        for (int k = 0; k < 10; ++k) {
          const double y1 = y0 + 0.008 * k, y2 = y0 + 0.008 * (k + 1);
          const double xa = k % 2 == 0 ? x0 : x0 + 0.08, xb = k % 2 == 0 ? x0 + 0.08 : x0;
          net->AddSegment(new PCBSegment(xa, y1, xb, y2, 0.01, 0.006, top));
        }
        design.AddToHistory(net);
        nets.push_back(net);
      }
  }
};

void BM_WholeBoard(benchmark::State& state) {
  Board board;
  PCBRuleCheck& check = board.design.GetRuleCheck();
  check.abortPoll = [] { return 0; };
  int errors = 0;
  for (auto _ : state) {
    check.Invalidate();
    errors = check.CheckBoard(&board.design, &board.canvas, &board.design.GetErrors());
  }
  state.counters["errors"] = errors;
}
BENCHMARK(BM_WholeBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnLineOneNet(benchmark::State& state) {
  Board board;
  board.design.SetEnvironmentOptions(PCB_OPT_ONLINE_DRC);
  PCBRuleCheck& check = board.design.GetRuleCheck();
  check.abortPoll = [] { return 0; };
  PCBNet* edited = board.nets[500];
  int errors = 0;
  for (auto _ : state) {
    CPtrDList found;
    errors = check.CheckEditedItem(edited, &board.design, &board.canvas, &found);
    DRCErrorIter(&found).DeleteAll();
  }
  state.counters["errors"] = errors;
}
BENCHMARK(BM_OnLineOneNet)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
