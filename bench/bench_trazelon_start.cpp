// The board editor's start on a large board: the program's application
// object started headless with a board of 5,000 four-pin parts named on its
// command line, run until its board window is up and painted once, then its
// main window closed and the program ended. The case "start" runs the same
// without a board. Target: the run with the board under 1 s.
// bench-libs: kstv_bench_support kstv_trazelon_program kstv_display
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "board/app/main_frame.h"
#include "board/app/pcb_app.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr int kParts = 5000;

// Parts on a grid 0.5 in apart, each one four-pin footprint.
std::string BoardText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n*maxNameId 0\n*netlistName \n"
      "*footprint Q4 4 SMT\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@pins\npin 1 -0.1 0 0 SMD smtTop\npin 2 -0.05 0 0 SMD smtTop\npin 3 0.05 0 0 SMD smtTop\n"
      "pin 4 0.1 0 0 SMD smtTop\n"
      "*package QUAD\n@types 1\ng QUAD A\n@pinout\nt Q4\ng QUAD\np P1 1\np P2 2\np P3 3\np P4 4\n"
      "*padStacks\n@padStack SMD 0.005 0 0 0.005 1 0 0 1\ndescription: \n"
      "template: square 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Component [Top] square 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] square 0.03 0.03 0.01 0 0.01\n";
  char line[256];
  for (int i = 0; i < kParts; ++i) {
    std::snprintf(line, sizeof line, "*component QUAD Q4 U%d %g %g 0 Component NONE\n", i + 1, 0.5 * (i % 100),
                  0.5 * (i / 100));
    text += line;
  }
  return text;
}

// One run: start, open (when a board is named), first paint, end. False
// when the program did not start or the board did not open whole.
bool RunOnce(const char* board) {
  auto* app = new PCBApp;
  std::vector<std::string> line{"trazelon"};
  if (board) line.push_back(board);
  app->SetCommandLine(line);
  bool ok = app->InitInstance() != FALSE;
  td::RunUntilIdle();
  if (ok) {
    PCBView* view = GetActiveBoardView();
    PCBDoc* doc = GetActiveBoardDoc();
    ok = view && doc && doc->GetDesign();
    if (ok && board) ok = doc->GetDesign()->FindComponentByRefdes("U5000") != nullptr;
    // The board painted before the program ends.
    if (ok) UpdateWindow(view->m_hWnd);
  }
  if (PCBMain* frame = app->MainFrame(); frame && frame->m_hWnd) frame->DestroyWindow();
  td::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  return ok;
}

void TimeCase(benchmark::State& state, const char* board) {
  for (auto _ : state)
    if (!RunOnce(board)) state.SkipWithError("the board did not open");
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-trazelon");
  if (work.empty()) return 1;
  DesktopReset();
  std::ofstream(work / "kstv.ini") << "";
  std::ofstream(work / "large.tza", std::ios::binary) << BoardText();
  const std::string board = (work / "large.tza").string();
  if (!RunOnce(board.c_str())) {
    std::fprintf(stderr, "the board of %d parts did not open\n", kParts);
    RemoveBenchWorkFolder(work);
    return 1;
  }
  benchmark::RegisterBenchmark("start", [](benchmark::State& s) { TimeCase(s, nullptr); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("open", [board](benchmark::State& s) { TimeCase(s, board.c_str()); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchWorkFolder(work);
  return 0;
}
