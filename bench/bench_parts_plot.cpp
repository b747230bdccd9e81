// bench-libs: kstv_bench_support kstv_parts_library
// The model editor's work that grows with what it keeps.
//
//   BM_SymbolStepIntoALargeSymbolLibrary: a part saved into a model
//   library whose symbol library beside it holds 5,000 generated symbols,
//   one of them the part's own: each save asks to replace it (answered
//   Yes), takes it out, adds the new one, opens the file exclusively,
//   writes the whole library anew beside it, renames it over the old one
//   and registers it in PART LIBS. Reported: step_to_cp, the mean step
//   over the mean time of `cp` copying the same symbol library in the same
//   run (the step reads the index, writes every text again and reads the
//   new index; cp hands the copy to the kernel, and its time includes its
//   own start). Budget: under 6. Measured here: 1.9 to 3.2 (a library of
//   3.3 MB: about 15 ms a step, 5 to 8 ms a cp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/child_run.h"
#include "bench/support/work_folder.h"
#include "common/pathname.h"
#include "parts/library/device_mgr.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/modelfiles/symbol_templates.h"

namespace {

constexpr int kSymbols = 5000;

// Nobody at the screen: every question answered Yes, the rest dropped.
class AnsweringWindows : public partsWindows {
 public:
  int askYesNoCancel(const char*, const char*) override { return kAnswerYes; }
  void showMessage(const char* text) override { lastMessage = text; }
  void retitlePartWindow(const char*) override {}
  void setStatus(const char* text) override { lastStatus = text; }
  void setCaption(const char*) override {}
  int openPartWindow(const char*) override { return 0; }
  void closePartWindow() override {}
  void closePlotWindows() override {}
  int showPlotWindow(const char*) override { return 0; }
  void hubCommand(int, const char*) override {}
  void tellSchematic(const char*) override {}
  std::string lastMessage, lastStatus;
};

// A symbol library of count symbols generated from the templates of the
// device codes 1 to 10 in turn: 0 when written.
int WriteSymbolLibrary(const char* path, int count) {
  ptSymLib symbols{CPathName(path)};
  if (symbols.GetState() == -1) return -1;
  for (int i = 0; i < count; ++i) {
    const std::string name = "S" + std::to_string(i);
    std::unique_ptr<char, decltype(&std::free)> text(TemplateSymbolText(1 + i % 10, name.c_str(), name.c_str()),
                                                      &std::free);
    if (!text || symbols.Add(name.c_str(), nullptr, text.get()) != 0) return -1;
  }
  return symbols.Save();
}

void BM_SymbolStepIntoALargeSymbolLibrary(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-parts-symbol-step");
  // The part is one of the library's symbols already, so every save is
  // the same replace.
  if (WriteSymbolLibrary("d.slb", kSymbols - 1) != 0) state.SkipWithError("writing the symbol library failed");
  {
    std::FILE* lib = std::fopen("d.lib", "wb");
    if (!lib || std::fclose(lib) != 0) state.SkipWithError("writing the model library failed");
  }
  AnsweringWindows windows;
  deviceMgr mgr(windows, (folder / "parts.ini").string());
  mgr.setLibrary(std::make_unique<modLib>(CPathName("d.lib")));
  mgr.library()->addPart("D1", ".MODEL D1 D(IS=1E-14)\n*$\n", 1, 1);
  mgr.m_sleep = [](int) {};
  if (mgr.updateSymbolLibrary("D1") != 1) state.SkipWithError(("first step failed: " + windows.lastMessage).c_str());
  const std::uintmax_t bytes = std::filesystem::file_size("d.slb");
  double cpSeconds = 0;
  constexpr int kCpRuns = 5;
  for (int i = 0; i < kCpRuns; ++i) {
    const ChildSample s = RunChild({{"cp", "d.slb", "copy.slb"}, {}});
    if (!s.ok) state.SkipWithError("cp did not run");
    cpSeconds += s.seconds / kCpRuns;
  }
  double stepSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (mgr.updateSymbolLibrary("D1") != 1) state.SkipWithError(("step failed: " + windows.lastMessage).c_str());
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  {
    ptSymLib check{CPathName("d.slb")};
    int names = 0;
    for (const char* n = check.FirstName(); n; n = check.NextName()) ++names;
    if (names != kSymbols || !check.GetText("D1")) state.SkipWithError("the library lost symbols");
  }
  if (state.iterations() > 0 && cpSeconds > 0) {
    state.counters["cp_ms"] = cpSeconds * 1e3;
    state.counters["step_ms"] = stepSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["step_to_cp"] = stepSeconds / static_cast<double>(state.iterations()) / cpSeconds;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_SymbolStepIntoALargeSymbolLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
