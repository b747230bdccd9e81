// The board editor's selection reaching the schematic editor: the
// program's application object started headless on a flat design of 50
// pages of 400 resistors each (20,000 parts, every one a package of its
// own), then one selection message naming 2,000 package references, every
// tenth part of every page, handled as the messaging client receives it
// (each reference selected, then every page's window shows its selection).
// "selection" times the message with the page windows open already (one
// message naming one part of each page ran before); "first selection"
// the same message in a fresh
// program, whose 49 other page windows it opens. Each run checks that
// every page's window holds its 40 parts. Target: under 1 s.
// bench-libs: kstv_bench_support kstv_drevna_program kstv_drevna_window kstv_drevna_test_support kstv_display
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/flat_design.h"
#include "bench/support/work_folder.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_shutdown.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/design/schematic.h"
#include "schematic/links/launch_tools.h"
#include "schematic/view/page_edit_context.h"

namespace {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr int kPages = 50;
constexpr int kPartsPerPage = 400;
constexpr int kEvery = 10;  // every tenth part is named: 2,000 references

// The program started on the design; null when it did not start or the
// design did not open. *path: the design's path as the program holds it.
CDrevnaApp* Start(const fs::path& design, std::string* path) {
  auto* app = new CDrevnaApp;
  app->SetCommandLine({"drevna", design.filename().string()});
  bool ok = app->InitInstance() != FALSE;
  td::RunUntilIdle();
  CDrevnaDoc* doc = nullptr;
  if (ok) {
    POSITION p = app->schematicTemplate->GetFirstDocPosition();
    doc = p ? dynamic_cast<CDrevnaDoc*>(app->schematicTemplate->GetNextDoc(p)) : nullptr;
  }
  if (doc && doc->design && doc->design->GetPageCount() == kPages && app->GetLaunchTools()) {
    *path = static_cast<const char*>(doc->design->GetPathName().GetFullPath());
    return app;
  }
  std::fprintf(stderr, "the design did not open\n");
  return app;
}

// The board editor's message: the design, "component", the references
// (every step-th part of every page).
std::string SelectionText(const std::string& path, int step = kEvery) {
  std::string text = "\"" + path + "\" component";
  for (int page = 1; page <= kPages; ++page)
    for (int k = 0; k < kPartsPerPage; k += step) text += " R" + std::to_string(page) + "_" + std::to_string(k);
  return text;
}

// Whether the window of every page selected its named parts, and only those.
bool EveryPageSelected(CDrevnaApp* app, const std::string& path) {
  for (int page = 1; page <= kPages; ++page) {
    CEditWindow* window = app->FindEditWindowForFile(path.c_str(), page);
    CPageEditContext* context = window ? window->GetPageContext() : nullptr;
    if (!context || context->pageNumber != page ||
        context->selection.objects.GetCount() != kPartsPerPage / kEvery)
      return false;
  }
  return true;
}

bool Handle(benchmark::State& state, CDrevnaApp* app, const std::string& text) {
  if (app->GetLaunchTools()->HandleSelection(text.c_str()) != 0) {
    state.SkipWithError("the selection was refused");
    return false;
  }
  return true;
}

void BM_Selection(benchmark::State& state, const fs::path& design) {
  std::string path;
  CDrevnaApp* app = Start(design, &path);
  const std::string text = SelectionText(path);
  // One part of each page first: every page gets its window.
  if (path.empty() || !Handle(state, app, SelectionText(path, kPartsPerPage))) {
    state.SkipWithError("the first selection was refused");
    StopDrevnaApp(app);
    return;
  }
  for (auto _ : state)
    if (!Handle(state, app, text)) break;
  if (!EveryPageSelected(app, path)) state.SkipWithError("a page's window did not select its parts");
  StopDrevnaApp(app);
}

void BM_FirstSelection(benchmark::State& state, const fs::path& design) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path;
    CDrevnaApp* app = Start(design, &path);
    const std::string text = SelectionText(path);
    state.ResumeTiming();
    const bool ok = !path.empty() && Handle(state, app, text);
    state.PauseTiming();
    if (ok && !EveryPageSelected(app, path)) state.SkipWithError("a page's window did not select its parts");
    StopDrevnaApp(app);
    state.ResumeTiming();
    if (!ok) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-crossprobe");
  if (work.empty()) return 1;
  DesktopReset();
  std::ofstream(work / "kstv.ini") << "[Tornvik]\n";
  const fs::path design = WriteFlatResistorDesign(work, kPages, kPartsPerPage, true);
  benchmark::RegisterBenchmark("selection", [&](benchmark::State& s) { BM_Selection(s, design); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("first selection", [&](benchmark::State& s) { BM_FirstSelection(s, design); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchWorkFolder(work);
  return 0;
}
