// bench-libs: kstv_board_commands kstv_board_model kstv_bench_support
// The footprint editor's "Reports..." over a library of 1,000 footprints
// (each a two-row part of 8 through pins with its two template displays,
// a boundary rectangle and a centroid), "Entire Library": every entry read
// from its record, its statistics collected and the whole written into
// the library's ".fpr" (the file dialog of a report that exists answered
// with the same name). Target (budget): under 1 s a run.
//
// The benchmark prints its mean time per run ("ms") beside the budget
// ("budget_ms") and how many footprints were reported ("reported") and
// could not be read ("unreadable"), so that a run that reported less than
// all is seen at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/footprint_records.h"
#include "bench/support/work_folder.h"
#include "board/commands/footprint_reports_command.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

constexpr int kFootprints = 1000;

bool WriteLibrary(const char* path) {
  const std::string text = BenchFootprintLibrary(kFootprints);
  CManagedFile out{CPathName(path), "wb"};
  return out.Write(text.data(), 1, text.size()) == 0 && out.Close() == 0;
}

// The window the command runs in: "Entire Library", nothing shown or
// printed; an existing report is written again under its own name.
class ReportWindow : public PCBToolHost, public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (auto* choices = dynamic_cast<FootprintReportChoices*>(record)) {
      choices->currentFootprint = 0;
      choices->viewResults = 0;
      choices->printResults = 0;
      return 1;
    }
    if (dynamic_cast<CFileChoiceRecord*>(record) != nullptr) return 1;
    std::fprintf(stderr, "unexpected dialog %s\n", templateName != nullptr ? templateName : "");
    return 2;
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
};

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void BM_EntireLibraryStatistics(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-fpreport");
  if (!WriteLibrary("lib.flb")) state.SkipWithError("writing failed");
  FPLibrary library;
  if (library.Read(CPathName("lib.flb")) != 0) state.SkipWithError("reading failed");
  PCBDesign design;
  design.SetOpenFootprintLibrary(&library);
  ReportWindow window;
  PCBWindowCanvas canvas(&design, &window);
  double total = 0;
  int runs = 0;
  int reported = 0;
  int unreadable = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PCBFootprintReportsCommand command(&canvas);
    command.Execute();
    total += Milliseconds(start);
    ++runs;
    reported = 0;
    unreadable = 0;
    for (const std::string& line : command.ResultLines()) {
      if (line.rfind("\nFootprint: ", 0) == 0) ++reported;
      if (line.rfind("Error reading ", 0) == 0) ++unreadable;
    }
  }
  design.SetOpenFootprintLibrary(nullptr);
  state.counters["ms"] = runs > 0 ? total / runs : 0;
  state.counters["budget_ms"] = 1000;
  state.counters["reported"] = reported;
  state.counters["unreadable"] = unreadable;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_EntireLibraryStatistics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
