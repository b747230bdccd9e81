// bench-libs: kstv_board_tools kstv_board_commands kstv_board_render kstv_board_model kstv_bench_support kstv_testing kstv_display
// A forward change-order pass on a large board: 2,000 parts of the example
// board's package (examples/boards/two-layer.tza's definitions, parts on a
// grid, no nets) and 5,000 records in the order the pass applies them: a
// group header, 1,250 deletions, 750 parts renamed twice (1,500 renames),
// the 1,250 deleted parts added again (each keeping its place) and 333 new
// nets with their two pin records each (999). Timed once: the pass of
// ApplyChangeFile without a report (target: under 2 s). The counters give
// the records applied and those that failed (0 expected).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/work_folder.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/commands/pcb_tool.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/eco_board_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

constexpr int kParts = 2000;
constexpr int kDeleted = 1250;
constexpr int kNets = 333;

// A window that shows nothing.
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

// The example's records before its first part and from its net rules on,
// with kParts parts of its package between.
std::string BoardText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string example = whole.str();
  std::string text = example.substr(0, example.find("*component "));
  char line[160];
  for (int i = 0; i < kParts; ++i) {
    std::snprintf(line, sizeof line, "*component RES R0805 R%d %.2f %.2f 0 Component NONE\n@attribute REFDES=R%d\n",
                  i, 0.2 * (i % 50), 0.2 * (i / 50), i);
    text += line;
  }
  return text + example.substr(example.find("*netrules"));
}

template <class Kind>
CEcoItem* Add(CEcoFile* file) {
  auto* item = new Kind();
  item->stamp = 7;
  file->mainList.AddTail(item);
  return item;
}

void FillChanges(CEcoFile* file) {
  Add<CEcoGroupHeader>(file);
  const auto ref = [](const char* prefix, int i) { return std::string(prefix) + std::to_string(i); };
  for (int i = 0; i < kDeleted; ++i) Add<CEcoDelComp>(file)->SetRef(ref("R", i).c_str(), 7);
  for (int i = kDeleted; i < kParts; ++i) {
    CEcoItem* first = Add<CEcoRefRename>(file);
    first->SetRef(ref("R", i).c_str(), 7);
    first->SetNewRef(ref("Q", i).c_str());
    CEcoItem* second = Add<CEcoRefRename>(file);
    second->SetRef(ref("Q", i).c_str(), 7);
    second->SetNewRef(ref("P", i).c_str());
  }
  for (int i = 0; i < kDeleted; ++i) {
    CEcoItem* item = Add<CEcoAddComp>(file);
    item->SetPartType("RES");
    item->SetFootprint("R0805");
    item->SetRef(ref("R", i).c_str(), 7);
  }
  for (int k = 0; k < kNets; ++k) {
    Add<CEcoAddNet>(file)->SetNet(ref("N", k).c_str());
    for (const char* pin : {"1", "2"}) {
      CEcoItem* p = Add<CEcoAddPinToNet>(file);
      p->SetNet(ref("N", k).c_str());
      p->SetRef(ref("R", k).c_str(), 7);
      p->SetPin(pin);
    }
  }
}

void BM_ForwardEco(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-forward-eco");
  const std::string path = (folder / "board.tza").string();
  std::ofstream(path, std::ios::binary) << BoardText();
  int applied = 0;
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PCBDesign design;
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      if (design.ReadBoardFile(&ctx, &in) != 0) {
        state.SkipWithError("the board does not read");
        break;
      }
    }
    QuietHost host;
    PCBWindowCanvas canvas(&design, &host);
    canvas.layerTable = design.GetLayerTable();
    canvas.RebuildItems();
    PCBEcoBoardContext context(&canvas);
    PCBEnvironment* previous = PCBEnvironment::SetCurrent(&design.GetEnvironment());
    CEcoFileReader changes;
    FillChanges(&changes);
    state.ResumeTiming();
    design.GetEnvironment().GetEcoLink().ApplyChangeFile(&context, &changes, nullptr, 0, 0);
    state.PauseTiming();
    applied = changes.automaticList.GetCount();
    failed = changes.invalidList.GetCount();
    PCBEnvironment::SetCurrent(previous);
    state.ResumeTiming();
  }
  state.counters["applied"] = applied;
  state.counters["failed"] = failed;
  RemoveBenchWorkFolder(folder);
}

BENCHMARK(BM_ForwardEco)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
