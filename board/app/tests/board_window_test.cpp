// Board windows of the program started in the test's process, headless:
// the click that activates a window is eaten, so its tools see nothing.
#include <gtest/gtest.h>

#include <string>

#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "platform/window/window.h"
#include "platform/window/testdriver.h"

using namespace trazelon_program;

namespace {

class BoardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/first.tza", ExampleBoardText("two-layer.tza"));
      }
  void TearDown() override { ReleaseDesktop(app_); }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

TEST_F(BoardWindows, TheClickThatActivatesAWindowIsEaten) {
  bool started = false;
  app_ = StartProgram({dir_.host("work/first.tza")}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  HWND top = app_->MainFrame()->m_hWnd;
  const LPARAM press = static_cast<LPARAM>((static_cast<DWORD>(WM_LBUTTONDOWN) << 16) | HTCLIENT);
  auto mouseActivate = [&] { return ::SendMessage(view->m_hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), press); };
  // Activated (as a click into it activates it): the click is eaten, the
  // next one is not.
  view->OnActivateView(TRUE, view, nullptr);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATEANDEAT);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  // A move over the window after the activation lets the click through.
  view->OnActivateView(TRUE, view, nullptr);
  ::SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, (60 << 16) | 60);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
  // Deactivated, nothing is eaten.
  view->OnActivateView(FALSE, nullptr, view);
  EXPECT_EQ(mouseActivate(), MA_ACTIVATE);
}

}  // namespace
