// The schematic editor opening a large design: the program's application
// object started headless on a design of 100 pages (each page ten wires,
// written by the tests' design-file writer), run until its window is up
// and painted, then its main window closed and the program ended. The case
// "start" runs the same without a design file. Target: the open run under
// 1 s.
// bench-libs: kstv_bench_support kstv_drevna_program kstv_drevna_window kstv_drevna_test_support kstv_display
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_shutdown.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr int kPages = 100;
constexpr int kWiresPerPage = 10;

// One run: start, open (when a file is named), paint, end. False when the
// program did not start or the design did not open.
bool RunOnce(const char* design) {
  auto* app = new CDrevnaApp;
  std::vector<std::string> line{"drevna"};
  if (design) line.push_back(design);
  app->SetCommandLine(line);
  bool ok = app->InitInstance() != FALSE;
  td::RunUntilIdle();
  if (ok && design) {
    POSITION p = app->schematicTemplate->GetFirstDocPosition();
    auto* doc = p ? dynamic_cast<CDrevnaDoc*>(app->schematicTemplate->GetNextDoc(p)) : nullptr;
    ok = doc && doc->design && doc->design->GetPageCount() == kPages;
  }
  StopDrevnaApp(app);
  return ok;
}

void TimeCase(benchmark::State& state, const char* design) {
  for (auto _ : state)
    if (!RunOnce(design)) state.SkipWithError("the design did not open");
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-drevna");
  if (work.empty()) return 1;
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_WINDIR", work.c_str(), 1);
  setenv("KSTV_DESKTOP", (work / "desktop").c_str(), 1);
  DesktopReset();
  std::ofstream(work / "kstv.ini") << "[Tornvik]\n";
  std::vector<std::string> blocks;
  unsigned long id = 1;
  for (int page = 1; page <= kPages; ++page) {
    std::vector<std::pair<unsigned long, unsigned long>> wires;
    for (int w = 0; w < kWiresPerPage; ++w, id += 2) wires.push_back({id, id + 1});
    blocks.push_back(WirePageBlock(page, wires));
  }
  std::ofstream(work / "large.sch", std::ios::binary) << DesignFileText(blocks, id);
  if (!RunOnce("large.sch")) {
    std::fprintf(stderr, "the 100-page design did not open\n");
    RemoveBenchWorkFolder(work);
    return 1;
  }
  benchmark::RegisterBenchmark("start", [](benchmark::State& s) { TimeCase(s, nullptr); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("open", [](benchmark::State& s) { TimeCase(s, "large.sch"); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchWorkFolder(work);
  return 0;
}
