// The test driver's mouse input: presses, moves and releases of either
// button arrive with their client points and key flags (the held buttons
// added), and while a window holds the capture they go to it, turned into
// its client coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace mouse_input_test {

namespace td = kstv::testdriver;

std::vector<std::string> g_log;
HWND g_captureOnPress = nullptr;

std::string Name(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_RBUTTONUP: return "rup";
    case WM_MOUSEMOVE: return "move";
    default: return "";
  }
}

LRESULT LogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const std::string name = Name(m);
  if (!name.empty()) {
    char line[96];
    GetWindowText(h, line, 16);
    std::string who = line;
    std::snprintf(line, sizeof line, " %s %d,%d keys %u", name.c_str(), static_cast<short>(l & 0xFFFF),
                  static_cast<short>((l >> 16) & 0xFFFF), static_cast<unsigned>(w));
    g_log.push_back(who + line);
    if (m == WM_LBUTTONDOWN && h == g_captureOnPress) SetCapture(h);
    if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class MouseInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    g_captureOnPress = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "MouseWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    top_ = CreateWindow("MouseWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                        nullptr);
    child_ = CreateWindow("MouseWnd", "child", WS_CHILD | WS_VISIBLE, 50, 40, 20, 10, top_, nullptr, nullptr,
                          nullptr);
    td::RunUntilIdle();
  }
  kstv::testing::TestDir dir_;
  HWND top_ = nullptr, child_ = nullptr;
};

TEST_F(MouseInput, PressMoveReleaseWithKeysAndHeldButtons) {
  td::MouseDown(top_, td::MouseButton::Left, 10, 20, MK_SHIFT);
  td::MouseMove(top_, 30, 25);
  td::MouseUp(top_, td::MouseButton::Left, 31, 26, MK_CONTROL);
  td::MouseDown(top_, td::MouseButton::Right, 5, 6);
  td::MouseUp(top_, td::MouseButton::Right, 5, 6);
  td::RunUntilIdle();
  const std::vector<std::string> expected = {
      "top ldown 10,20 keys 5",  // MK_SHIFT | MK_LBUTTON
      "top move 30,25 keys 1",   "top lup 31,26 keys 8", "top rdown 5,6 keys 2", "top rup 5,6 keys 0",
  };
  EXPECT_EQ(g_log, expected);
}

TEST_F(MouseInput, TheCaptureTakesTheInputInItsOwnCoordinates) {
  g_captureOnPress = child_;
  td::MouseDown(child_, td::MouseButton::Left, 2, 3);
  td::RunUntilIdle();
  ASSERT_EQ(GetCapture(), child_);
  // A move and the release over the parent go to the child that holds the
  // capture: parent point (100, 60) is child point (50, 20).
  td::MouseMove(top_, 100, 60);
  td::MouseUp(top_, td::MouseButton::Left, 100, 60);
  td::RunUntilIdle();
  const std::vector<std::string> expected = {"child ldown 2,3 keys 1", "child move 50,20 keys 1",
                                             "child lup 50,20 keys 0"};
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A press in a framed window that is not active asks it (WM_MOUSEACTIVATE)
// and does as it answers, as Windows does: MA_ACTIVATE activates it and
// passes the press on, MA_ACTIVATEANDEAT activates it and drops the press,
// MA_NOACTIVATE leaves the active window as it is. A window activated by
// the press hears WM_ACTIVATE with WA_CLICKACTIVE (2) in the low word of
// wParam, the one it leaves WA_INACTIVE (0); SetActiveWindow gives
// WA_ACTIVE (1).
LRESULT g_mouseActivateAnswer = 0;  // 0: DefWindowProc's
LRESULT ActivationProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto title = [h] {
    char text[16] = "";
    GetWindowText(h, text, sizeof text);
    return std::string(text);
  };
  if (m == WM_ACTIVATE) g_log.push_back(title() + " activate " + std::to_string(w & 0xFFFF));
  if (m == WM_LBUTTONDOWN) g_log.push_back(title() + " ldown");
  if (m == WM_MOUSEACTIVATE && g_mouseActivateAnswer) return g_mouseActivateAnswer;
  return DefWindowProc(h, m, w, l);
}

TEST_F(MouseInput, APressActivatesAFramedWindowAsItsAnswerSays) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ActivationProc;
  wc.lpszClassName = "ActivationWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND a = CreateWindow("ActivationWnd", "a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                        nullptr, nullptr);
  HWND b = CreateWindow("ActivationWnd", "b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150, nullptr, nullptr,
                        nullptr, nullptr);
  ASSERT_TRUE(a && b);
  struct Case {
    LRESULT answer;
    HWND active;                    // after the press in a
    std::vector<std::string> seen;  // from the press on
  };
  const Case cases[] = {
      {MA_ACTIVATE, a, {"b activate 0", "a activate 2", "a ldown"}},
      {MA_ACTIVATEANDEAT, a, {"b activate 0", "a activate 2"}},
      {MA_NOACTIVATE, b, {"a ldown"}},
      {MA_NOACTIVATEANDEAT, b, {}},
  };
  for (const Case& c : cases) {
    g_mouseActivateAnswer = 0;
    SetActiveWindow(b);
    td::RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), b);
    g_log.clear();
    g_mouseActivateAnswer = c.answer;
    td::MouseDown(a, td::MouseButton::Left, 20, 20);
    td::MouseUp(a, td::MouseButton::Left, 20, 20);
    td::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), c.active) << "answer " << c.answer;
    EXPECT_EQ(g_log, c.seen) << "answer " << c.answer;
  }
  g_mouseActivateAnswer = 0;
  g_log.clear();
  SetActiveWindow(a);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b activate 0", "a activate 1"}));
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace mouse_input_test
}  // namespace

namespace {
namespace program_activation_test {

namespace td = kstv::testdriver;

// Every top-level window of the program (shown or hidden, framed or not;
// never a child) hears WM_ACTIVATEAPP when the program's activation
// changes, as the platform documents it: TRUE before the window activated
// hears WM_ACTIVATE when the program had no active window, FALSE after the
// window left hears it when none remains; nothing while activation moves
// between the program's own windows. The screen's word that another
// program took the keyboard (and gave it back) changes only the program's
// activation, not its active window.
std::vector<std::string> g_seen;
LRESULT AppActivationProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_ACTIVATEAPP && m != WM_ACTIVATE) return DefWindowProc(h, m, w, l);
  char text[16] = "";
  GetWindowText(h, text, sizeof text);
  if (m == WM_ACTIVATEAPP) g_seen.push_back(std::string(text) + " app " + std::to_string(w) + " " + std::to_string(l));
  if (m == WM_ACTIVATE) g_seen.push_back(std::string(text) + " activate " + std::to_string(w & 0xFFFF));
  return DefWindowProc(h, m, w, l);
}

TEST(ProgramActivation, TopLevelWindowsHearTheProgramsActivationChange) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = AppActivationProc;
  wc.lpszClassName = "AppActivationWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND a = CreateWindow("AppActivationWnd", "a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                        nullptr, nullptr);
  HWND b = CreateWindow("AppActivationWnd", "b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150, nullptr, nullptr,
                        nullptr, nullptr);
  HWND hidden = CreateWindow("AppActivationWnd", "h", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow("AppActivationWnd", "c", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, a, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && b && hidden && child);
  SetActiveWindow(nullptr);
  td::RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), nullptr);

  using Seen = std::vector<std::string>;
  struct Step {
    const char* what;
    std::function<void()> run;
    Seen seen;
    HWND active;
  };
  const Step steps[] = {
      {"a activated", [&] { SetActiveWindow(a); }, {"a app 1 0", "b app 1 0", "h app 1 0", "a activate 1"}, a},
      {"b activated", [&] { SetActiveWindow(b); }, {"a activate 0", "b activate 1"}, b},
      {"another program takes the keyboard", [] { kstv::window::SetProgramActive(false); },
       {"a app 0 0", "b app 0 0", "h app 0 0"}, b},
      {"it is told again", [] { kstv::window::SetProgramActive(false); }, {}, b},
      {"the keyboard comes back", [] { kstv::window::SetProgramActive(true); },
       {"a app 1 0", "b app 1 0", "h app 1 0"}, b},
      {"no window active", [] { SetActiveWindow(nullptr); }, {"b activate 0", "a app 0 0", "b app 0 0", "h app 0 0"},
       nullptr},
      {"the keyboard back to no window", [] { kstv::window::SetProgramActive(true); }, {}, nullptr},
  };
  for (const Step& step : steps) {
    g_seen.clear();
    step.run();
    td::RunUntilIdle();
    EXPECT_EQ(g_seen, step.seen) << step.what;
    EXPECT_EQ(GetActiveWindow(), step.active) << step.what;
  }
  DestroyWindow(a);
  DestroyWindow(b);
  DestroyWindow(hidden);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace program_activation_test
}  // namespace
