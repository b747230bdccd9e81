// A board window for the core's tests, headless: the program's main frame
// with the board status bar (made once: the bar's panes are set up once
// per program), a child window that the core and the canvas work in, a
// design, and tools that record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "platform/framework/frame.h"
#include "platform/framework/wnd.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace board_window {

// Every run of these tests has a desktop of its own (unless one is given):
// the clipboard belongs to the desktop, and the copy and paste tests that
// run side by side would otherwise copy into one another's clipboard. The
// folder goes when the program ends.
inline const bool kOwnDesktop = [] {
  if (std::getenv("KSTV_DESKTOP") != nullptr) return false;
  static std::string folder;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kstv-view-tests-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  folder = pattern;
  setenv("KSTV_DESKTOP", folder.c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return true;
}();

// The main frame with the board status bar; lives as long as the test
// program.
inline CFrameWnd* SharedMainFrame() {
  static CFrameWnd* frame = [] {
    auto* made = new CFrameWnd;
    if (!made->LoadFrame(0)) return static_cast<CFrameWnd*>(nullptr);
    auto* bar = new PCBStatusBarCtrl;
    if (!bar->CreatePanes(made)) return static_cast<CFrameWnd*>(nullptr);
    made->MoveWindow(0, 0, 900, 700, TRUE);
    return made;
  }();
  return frame;
}

inline PCBStatusBarCtrl* SharedStatusBar() {
  CFrameWnd* frame = SharedMainFrame();
  return frame != nullptr ? dynamic_cast<PCBStatusBarCtrl*>(frame->GetDlgItem(AFX_IDW_STATUS_BAR)) : nullptr;
}

// A tool of the given kinds and mask that counts what reaches it: every
// run, the event code each run saw, the set-ups of each state. It ends
// when a run finds endOnRun set.
class ProbeTool : public PCBTool {
 public:
  enum Kind { Plain = 0, Edit = 1, View = 2, Select = 4, Drag = 8, Settings = 16, Spare = 32 };
  ProbeTool(PCBWindowCanvas* canvas, int kind, std::uint32_t mask, std::vector<int>* seen = nullptr)
      : PCBTool(canvas), kind(kind), seen(seen) {
    eventMask.flags = mask;
    EnterState(1);
  }
  void HandleState1() override { Ran(1); }
  void HandleState3() override { Ran(3); }
  void PromptState1() override { ++prompts; }
  void PromptState3() override { ++prompts; }
  int IsEditTool() override { return (kind & Edit) != 0; }
  int IsViewTool() override { return (kind & View) != 0; }
  int IsSelectTool() override { return (kind & Select) != 0; }
  int IsDragTool() override { return (kind & Drag) != 0; }
  int IsSettingsCommand() override { return (kind & Settings) != 0; }
  int IsSpareKindA() override { return (kind & Spare) != 0; }

  int kind;
  std::vector<int>* seen;
  int runs = 0;
  int prompts = 0;
  std::vector<int> statesRun;
  bool endOnRun = false;

 private:
  void Ran(int state) {
    ++runs;
    statesRun.push_back(state);
    if (seen != nullptr) seen->push_back(GetCanvas()->eventCode);
    if (endOnRun) EnterState(-1);
  }
};

// The window: 400 x 300 client pixels inside the main frame.
class BoardWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFrameWnd* main = SharedMainFrame();
    ASSERT_NE(main, nullptr);
    window = new CWnd;
    ASSERT_TRUE(window->CreateEx(0, nullptr, "board", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, main->m_hWnd, nullptr));
    core = std::make_unique<PCBViewCore>(window->m_hWnd, main);
    canvas = std::make_unique<PCBWindowCanvas>(&design, core.get());
    core->SetCanvas(canvas.get());
    canvas->OnResize();
  }
  void TearDown() override {
    core->EndTool();
    core.reset();
    canvas.reset();
    if (window != nullptr) {
      window->DestroyWindow();
      delete window;
    }
  }
  // Pushes a probe tool and answers it.
  ProbeTool* Push(int kind, std::uint32_t mask, std::vector<int>* seen = nullptr) {
    auto* tool = new ProbeTool(canvas.get(), kind, mask, seen);
    core->PushTool(tool);
    return tool;
  }

  PCBDesign design;
  CWnd* window = nullptr;
  std::unique_ptr<PCBViewCore> core;
  std::unique_ptr<PCBWindowCanvas> canvas;
};

}  // namespace board_window
