// bench-libs: kstv_board_commands kstv_board_render kstv_board_model
// The board editor's edits over a large selection or board.
// Find All with two criteria (REFDES "U1*", TYPE_NAME "p2") over 20,000
// items: 10,000 placed parts of one package, read from a board file, and
// 10,000 nets of one segment each, which hand the criteria they lack to
// their segments (target: under 50 ms). The counter gives the matches.
// Reannotate of 5,000 parts, every family renumbered, half of them on the
// bottom side, from the lower left by rows (target: under 0.5 s); each
// run is undone untimed, so the next renames the same parts again. The
// counter gives the parts renamed.
// A drag step of 500 selected parts with rubber-banding: one grid step of
// the selection, the connection lines to 500 parts left in place attached
// and following, made one undo step as a drop is (target: under 10 ms);
// each step is undone untimed. The counter gives the lines dragged.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "board/commands/find_commands.h"
#include "board/commands/move_commands.h"
#include "board/commands/reannotate_command.h"
#include "board/model/attribute_keys.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/package_def.h"

namespace {

// A window that shows nothing: the commands run against the canvas alone.
class QuietHost : public PCBToolHost {
 public:
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  void SetStatusText(const char* text) override { status = text != nullptr ? text : ""; }
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  std::string status;
};

// parts on the top layer, or, with half, every second one on the bottom.
// With chained, the net N<k> joins pin 2 of the part U<2k+1> to pin 1 of
// U<2k+2> by a connection line.
std::string PartsText(int parts, bool half = false, bool chained = false) {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
      "*Layers\n"
      "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
      "@layer [Top] Component SD-- 255 0 0\n"
      "@layer [Bottom] Solder SD-- 0 0 255\n"
      "@currentLayer Component\n"
      "*padStacks\n"
      "@padStack RND 0 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 45 0.01\n"
      "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
      "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n";
  char line[160];
  for (int n = 0; n < parts; ++n) {
    std::snprintf(line, sizeof line, "*component P2 TWO U%d %.6f %.6f 0 %s NONE\n", n + 1, 0.2 * (n % 100),
                  0.2 * (n / 100), half && n % 2 == 1 ? "Solder" : "Component");
    text += line;
  }
  for (int k = 0; chained && 2 * k + 1 < parts; ++k) {
    std::snprintf(line, sizeof line, "*net N%d\n+ U%d.2 U%d.1\n", k, 2 * k + 1, 2 * k + 2);
    text += line;
  }
  return text;
}

struct Board {
  PCBDesign design;
  QuietHost host;
  PCBWindowCanvas canvas{&design, &host};
  PCBItemContext ctx;

  // parts parts (half on the bottom with half) and, with nets, 10,000
  // nets of one segment each.
  explicit Board(int parts = 10000, bool half = false, bool nets = true, bool chained = false) {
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
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kstv-bench-board-edit.tza";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << PartsText(parts, half, chained);
    }
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      design.ReadBoardFile(&ctx, &in);
    }
    std::filesystem::remove(path);
    PCBLayer* top = design.GetLayerTable()->FindByName("Component", 1);
    for (int n = 0; nets && n < 10000; ++n) {
      auto* net = new PCBNet;
      char name[32];
      std::snprintf(name, sizeof name, "N%d", n);
      net->SetName(name);
      const double x = 0.2 * (n % 100), y = 30.0 + 0.2 * (n / 100);
      net->AddSegment(new PCBSegment(x, y, x + 0.1, y, 0.01, 0.006, top));
      design.AddToHistory(net);
    }
  }
};

void BM_FindAllTwoCriteria(benchmark::State& state) {
  Board board;
  PCBAttributeList criteria;
  auto* refdes = new PCBAttribute(PCBKey::REFDES);
  refdes->SetValue("U1*");
  criteria.Append(refdes);
  auto* type = new PCBAttribute(PCBKey::TYPE_NAME);
  type->SetValue("p2");
  criteria.Append(type);
  SetFindCriteria(&criteria);
  FindClearSelection = 1;
  int found = 0;
  for (auto _ : state) {
    PCBFindCommand command(&board.canvas);
    command.FindAll();
    found = board.canvas.selection->GetCount();
  }
  state.counters["selected"] = found;
}
BENCHMARK(BM_FindAllTwoCriteria)->Unit(benchmark::kMillisecond);

void BM_Reannotate5000(benchmark::State& state) {
  Board board(5000, true, false);
  int renamed = 0;
  for (auto _ : state) {
    PCBReannotateCommand command(&board.canvas);
    renamed = command.Renumber();
    state.PauseTiming();
    board.canvas.Undo();
    state.ResumeTiming();
  }
  state.counters["renamed"] = renamed;
}
BENCHMARK(BM_Reannotate5000)->Unit(benchmark::kMillisecond);

void BM_DragStep500(benchmark::State& state) {
  Board board(1000, false, false, true);
  board.design.GetEnvironment().GetOptions().flags |= PCB_OPT_RUBBERBANDING;
  int dragged = 0;
  char name[16];
  for (auto _ : state) {
    state.PauseTiming();
    // Every second part, each with one line to a part left in place.
    for (int n = 1; n <= 1000; n += 2) {
      std::snprintf(name, sizeof name, "U%d", n);
      PCBItem* part = board.design.FindComponentByRefdes(name);
      part->SetSelected(1);
      board.canvas.selection->AddTail(part);
    }
    const PCBPoint origin{0.0, 0.0};
    dragged = board.design.SelectionConnectionLines(board.canvas.selection, &origin, nullptr);
    state.ResumeTiming();
    PCBMoveDeltaCommand step(&board.canvas, 38);
    step.Execute();
    state.PauseTiming();
    board.canvas.Undo();
    state.ResumeTiming();
  }
  state.counters["lines"] = dragged;
}
BENCHMARK(BM_DragStep500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
