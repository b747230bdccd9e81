// bench-libs: kstv_board_model
// The pour of a 6 x 4 in fill on the top layer through 2,000 pads of
// another net (50 columns by 40 rows, 0.12 x 0.1 in apart, each a round pad
// 0.05 in across, an octagon once grown by its clearance). Target: under
// 0.5 s. The counters give the islands and runs made (one island: the pads
// stand apart) and the pour's answer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/segment.h"

namespace {

void BM_PourThroughPads(benchmark::State& state) {
  PCBLayerTable layers(0, 1);
  PCBDesign design;
  design.SetLayerTable(&layers);
  design.SetDefaultClearance(0.01);
  PCBLayer* top = layers.FindByName("Component", 1);
  const std::vector<PCBPoint> outline = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
  auto* fill = new PCBAreaFill(&outline, 0.01, 0, top);
  fill->displayMode.Set(PCB_FILL_SOLID);
  auto* net = new PCBNet;
  net->AddFill(fill);
  design.AddToHistory(net);
  auto* pads = new PCBNet;
  for (int column = 0; column < 50; ++column)
    for (int row = 0; row < 40; ++row) {
      const double x = 0.05 + 0.12 * column, y = 0.05 + 0.1 * row;
      pads->AddSegment(new PCBSegment(x, y, x, y, 0.05, 0.0, top));
    }
  design.AddToHistory(pads);
  PCBItemList pins;
  int result = 0;
  for (auto _ : state) {
    fill->Invalidate();
    result = fill->Generate(&design, &pins);
  }
  int runs = 0;
  if (fill->Copper() != nullptr)
    for (int k = 0; k < fill->Copper()->Count(); ++k) runs += fill->Copper()->At(k)->CountSegments();
  state.counters["result"] = result;
  state.counters["islands"] = fill->Copper() != nullptr ? fill->Copper()->Count() : 0;
  state.counters["runs"] = runs;
}
BENCHMARK(BM_PourThroughPads)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
