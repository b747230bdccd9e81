// bench-libs: kstv_board_model
// The rule check of a board of 1,000 nets of 10 segments each (10,000
// segments, 10 mil wide, 6 mil clearance) on the top layer: 40 columns by
// 25 rows of nets 0.1 x 0.1 in apart, each a zigzag within its cell, with
// every 50th net pushed 8 mil towards its right neighbour so that the
// check finds something; and 500 placed parts of two round 50 mil surface
// pins 80 mil apart, 25 columns by 20 rows above the nets, every 50th part
// pushed 95 mil to the right onto its neighbour's first pin. The whole
// board (target: under 1 s), then the on-line check of one net after an
// edit (target: under 10 ms). The counters give the errors found.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/drc_error.h"
#include "board/model/footprint.h"
#include "board/model/drc_rules.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "common/managedfile.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The layers, the pins' padstack and the placed parts, as a board file
// gives them.
std::string PartsText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
      "*Layers\n"
      "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
      "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
      "@layer [Top] Component SD-- 255 0 0\n"
      "@layer [Bottom] Solder SD-- 0 0 255\n"
      "@layer [DRC] DRC -D-- 255 255 0\n"
      "@currentLayer Component\n"
      "*padStacks\n"
      "@padStack RND 0 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
      "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
      "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n";
  char line[160];
  for (int column = 0; column < 25; ++column)
    for (int row = 0; row < 20; ++row) {
      const int n = column * 20 + row;
      const double x = 0.05 + 0.16 * column + (n % 50 == 0 ? 0.095 : 0.0), y = 2.6 + 0.1 * row;
      std::snprintf(line, sizeof line, "*component P2 TWO U%d %.6f %.6f 0 Component NONE\n", n + 1, x, y);
      text += line;
    }
  return text;
}

struct Board {
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
  std::vector<PCBNet*> nets;

  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    auto footprint = std::make_unique<PCBFootprint>("TWO");
    const std::int32_t round = design.PadstackIdByName("RND");
    footprint->Pins()->AddTail(new PCBPin(-0.04, 0.0, "1", round, PCB_PIN_SMT_TOP, 0.0));
    footprint->Pins()->AddTail(new PCBPin(0.04, 0.0, "2", round, PCB_PIN_SMT_TOP, 0.0));
    design.AdoptFootprint(std::move(footprint));
    auto package = std::make_unique<CPackageDef>("P2", nullptr, nullptr);
    package->AddPkgType("TWO");
    design.AdoptPackage(std::move(package));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kstv-bench-board-drc.tza";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << PartsText();
    }
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      design.ReadBoardFile(&ctx, &in);
    }
    std::filesystem::remove(path);
    design.ResyncPadstacks();
    design.BindPadstacks(&ctx);
    PCBLayer* top = design.GetLayerTable()->FindByName("Component", 1);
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
  int parts = 0;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<PCBComponent*>(item) != nullptr) ++parts;
  state.counters["parts"] = parts;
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
