// bench-libs: kstv_board_commands kstv_board_output kstv_board_render kstv_board_model kstv_bench_support
// The board window's output commands on the large generated board of the
// output benchmarks (bench/support/large_board.h: 10,000 pads, 30,000
// segments, 5,000 vias), read once with its connections brought up to
// date, each command run whole as from the menu, its job dialog answered
// with the board's job, each timed on its own:
// - Plot of the photoplot job "Films" (aperture check, log, one film page;
//   budget 1 s);
// - NC Drill Output of the job "Drill" (tool check, regeneration, drill
//   report, one drill page; budget 1 s).
// Each case prints its mean time per run ("ms") beside its budget
// ("budget_ms"), the bytes of the page it wrote ("bytes") and the runs
// that did not write every page ("failed").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/large_board.h"
#include "board/boardtool/boardtool_board.h"
#include "board/commands/output_commands.h"
#include "board/commands/pcb_tool.h"
#include "board/commands/photoplot_commands.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"

namespace {

namespace fs = std::filesystem;

// The window the commands run in: no drawing, and the job dialogs answered
// with the job of the name the case sets.
class BenchWindow : public PCBToolHost, public CCommandDialogs {
 public:
  int RunDialog(const char*, CDialogRecord* record) override {
    auto* jobs = dynamic_cast<PCBJobDialogRecord*>(record);
    if (jobs == nullptr || jobs->design == nullptr) return 2;
    jobs->chosen = jobs->design->GetJobList().FindByName(job.c_str());
    return jobs->chosen != nullptr ? 1 : 2;
  }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }

  std::string job;
};

// The generated board, read once, in a scratch folder that takes the
// outputs (they are written beside the board).
struct CommandBoard {
  BoardToolBoard board;
  std::unique_ptr<EnvironmentInForce> inForce;
  BenchWindow window;
  std::unique_ptr<PCBWindowCanvas> canvas;
  fs::path folder;
  int readStatus = -1;

  CommandBoard() {
    folder = fs::temp_directory_path() / "kstv-bench-board-commands";
    fs::create_directories(folder);
    const fs::path path = folder / "large.tza";
    readStatus = ReadLargeBoard(&board.design, &board.ctx, path);
    inForce = std::make_unique<EnvironmentInForce>(&board.design.GetEnvironment());
    if (readStatus != 0) return;
    board.design.SetName(path.c_str());
    // As the board window keeps it: pads bound to their padstacks, the
    // nets' connections up to date.
    board.design.BindPadstacks(&board.ctx);
    board.design.RefreshConnections(&board.canvas);
    canvas = std::make_unique<PCBWindowCanvas>(&board.design, &window);
    canvas->layerTable = board.design.GetLayerTable();
  }
  ~CommandBoard() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

CommandBoard& Board() {
  static CommandBoard board;
  return board;
}

std::uintmax_t SizeOf(const fs::path& path) {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(path, ignored);
  return ignored ? 0 : size;
}

// Times run once per iteration and prints the mean beside the budget.
void TimeRuns(benchmark::State& state, double budgetMs, const fs::path& page, const std::function<bool()>& run) {
  double total = 0;
  int runs = 0, failed = 0;
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove(page, ignored);
    const auto start = std::chrono::steady_clock::now();
    failed += run() ? 0 : 1;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["ms"] = runs > 0 ? 1000.0 * total / runs : 0;
  state.counters["budget_ms"] = budgetMs;
  state.counters["bytes"] = static_cast<double>(SizeOf(page));
  state.counters["failed"] = failed;
}

bool Ready(benchmark::State& state, CommandBoard& large) {
  if (large.readStatus == 0 && large.canvas != nullptr) return true;
  state.SkipWithError("the generated board did not read");
  return false;
}

void BM_PlotFilms(benchmark::State& state) {
  CommandBoard& large = Board();
  if (!Ready(state, large)) return;
  large.window.job = "Films";
  TimeRuns(state, 1000, large.folder / "large.g01", [&] {
    PlotTool plot(large.canvas.get());
    plot.Execute();
    return plot.WrittenPaths().size() == 1;
  });
}
BENCHMARK(BM_PlotFilms)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrillOutput(benchmark::State& state) {
  CommandBoard& large = Board();
  if (!Ready(state, large)) return;
  large.window.job = "Drill";
  TimeRuns(state, 1000, large.folder / "large.d01", [&] {
    PCBDrillOutputCommand drill(large.canvas.get());
    drill.Execute();
    // The report and the one page.
    return drill.WrittenPaths().size() == 2 && drill.ErrorCount() == 0;
  });
}
BENCHMARK(BM_DrillOutput)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
