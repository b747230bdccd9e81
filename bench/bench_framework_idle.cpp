// The framework's idle update: one pass of OnIdle(0) over a main frame with
// a menu bar, 5 toolbars of 30 buttons each and a status bar of 4 panes,
// every button and indicator asking its command's update handler along the
// frame's command route. Target: under 0.2 ms per pass.
// bench-libs: kstv_framework
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/framework/framework.h"
#include "platform/kernel/handles.h"
#include "platform/window/window.h"

namespace {

constexpr int kToolbars = 5;
constexpr int kButtons = 30;
constexpr UINT kFirstCommand = 1000;  // toolbar t, button b: 1000 + 30 t + b
constexpr UINT kLastCommand = kFirstCommand + kToolbars * kButtons - 1;
constexpr UINT kFirstIndicator = 2000;  // the three panes beside the message pane
constexpr UINT kLastIndicator = 2002;

// A main frame as a program has: every command with an update handler that
// enables, checks or greys its button, and indicators whose text changes.
class IdleFrame : public CMDIFrameWnd {
 public:
  CToolBar bars[kToolbars];
  CStatusBar status;
  int updates = 0;
  void OnTool(UINT) {}
  void OnUpdateTool(CCmdUI* ui) {
    ++updates;
    ui->Enable(ui->m_nID % 5 != 0);
    ui->SetCheck(ui->m_nID % 3 == 0 ? 1 : 0);
  }
  void OnUpdateIndicator(CCmdUI* ui) {
    ++updates;
    ui->SetText(ui->m_nID == kFirstIndicator ? "CAP" : "NUM");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleFrame, CMDIFrameWnd)
  ON_COMMAND_RANGE(kFirstCommand, kLastCommand, OnTool)
  ON_UPDATE_COMMAND_UI_RANGE(kFirstCommand, kLastCommand, OnUpdateTool)
  ON_UPDATE_COMMAND_UI_RANGE(kFirstIndicator, kLastIndicator, OnUpdateIndicator)
END_MESSAGE_MAP()

// The menu bar: one popup per toolbar holding its commands.
HMENU MakeMenuBar() {
  HMENU bar = ::CreateMenu();
  for (int t = 0; t < kToolbars; ++t) {
    HMENU popup = ::CreatePopupMenu();
    for (int b = 0; b < kButtons; ++b) {
      std::string text = "Command &" + std::to_string(b);
      ::AppendMenu(popup, MF_STRING, kFirstCommand + static_cast<UINT>(kButtons * t + b), text.c_str());
    }
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), ("Bar &" + std::to_string(t)).c_str());
  }
  return bar;
}

bool Fail(const char* what) {
  std::fprintf(stderr, "%s cannot be made (error %lu)\n", what, static_cast<unsigned long>(GetLastError()));
  return false;
}

struct Program {
  CWinApp app{"BenchIdle"};
  IdleFrame* frame = nullptr;
  bool Start() {
    frame = new IdleFrame;
    if (!frame->LoadFrame(0x7F03)) return Fail("the frame");
    app.m_pMainWnd = frame;
    ::SetMenu(frame->m_hWnd, MakeMenuBar());
    for (int t = 0; t < kToolbars; ++t) {
      UINT ids[kButtons];
      for (int b = 0; b < kButtons; ++b) ids[b] = kFirstCommand + static_cast<UINT>(kButtons * t + b);
      if (!frame->bars[t].Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810 + static_cast<UINT>(t)) ||
          !frame->bars[t].SetButtons(ids, kButtons))
        return Fail("a toolbar");
    }
    const UINT panes[] = {ID_SEPARATOR, kFirstIndicator, kFirstIndicator + 1, kLastIndicator};
    if (!frame->status.Create(frame) || !frame->status.SetIndicators(panes, 4)) return Fail("the status bar");
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    return true;
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_IdleUpdate(benchmark::State& state) {
  Program& p = TheProgram();
  for (auto _ : state) p.app.OnIdle(0);
  state.counters["updates_per_pass"] = static_cast<double>(p.frame->updates) / static_cast<double>(state.iterations());
  p.frame->updates = 0;
}
BENCHMARK(BM_IdleUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // A private desktop and no screen: the numbers are the framework's alone.
  std::string dir = (std::filesystem::temp_directory_path() / ("kstv-bench-idle-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  // The desktop makes its own folder, private to the user.
  setenv("KSTV_DESKTOP", (dir + "/desktop").c_str(), 1);
  setenv("KSTV_WINDIR", dir.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  // Every button and indicator must really ask its handler, or the numbers mean nothing.
  Program& p = TheProgram();
  if (!p.Start()) return 1;
  p.app.OnIdle(0);
  if (p.frame->updates != kToolbars * kButtons + 3) {
    std::fprintf(stderr, "one idle pass ran %d update handlers, not %d\n", p.frame->updates, kToolbars * kButtons + 3);
    return 1;
  }
  p.frame->updates = 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  p.frame->DestroyWindow();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
