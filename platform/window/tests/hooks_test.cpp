// Tests of the message-filter hooks: chain order, passing on, taking a
// message away from a modal loop, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace {
namespace hooks_test {

// Installs recording hook procedures, sends messages through CallMsgFilter or a modal loop, and
// compares what the hooks and the window procedure recorded with what is expected. A hook
// procedure receives no pointer to the test, so handles, switches and logs are shared through
// globals. The fixture's SetUp resets those of the chain tests, while the modal loop test sets its
// own. Handles must be stored in g_first and g_second, because the procedures pass them to
// CallNextHookEx and TearDown unhooks whatever is left there.
std::vector<std::string> g_seen;
HHOOK g_first = nullptr;   // installed first, so called last
HHOOK g_second = nullptr;  // installed second, so called first
LRESULT g_firstAnswer = 0;
bool g_secondUnhooksItself = false;

// Gives "who:code:wParam:message", so a MSGF_MENU call (code 2) logs as "second:2:0:" plus the
// message number; a null lParam ends in "null".
std::string Describe(const char* who, int code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  return std::string(who) + ":" + std::to_string(code) + ":" + std::to_string(wParam) + ":" +
         (m ? std::to_string(m->message) : std::string("null"));
}

LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(Describe("first", code, wParam, lParam));
  LRESULT next = CallNextHookEx(g_first, code, wParam, lParam);
  // The rest of the chain has already run by now; a nonzero g_firstAnswer only replaces its
  // result.
  return g_firstAnswer ? g_firstAnswer : next;
}

LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(Describe("second", code, wParam, lParam));
  // Unhooks before passing on, so CallNextHookEx below gets a handle that has already been
  // removed.
  if (g_secondUnhooksItself) UnhookWindowsHookEx(g_second);
  return CallNextHookEx(g_second, code, wParam, lParam);
}

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_seen.clear();
    g_firstAnswer = 0;
    g_secondUnhooksItself = false;
    g_first = g_second = nullptr;
  }
  void TearDown() override {
    // A test that has already unhooked a handle sets it to null so that it isn't unhooked again
    // here.
    if (g_first) UnhookWindowsHookEx(g_first);
    if (g_second) UnhookWindowsHookEx(g_second);
    DesktopReset();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it outlasts both
  // DesktopReset calls.
  kstv::testing::TestDir dir_;
};

TEST_F(HookTest, NewestHookFirstAndEachPassesOn) {
  MSG msg{};
  msg.message = WM_KEYDOWN;
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));  // no hooks: nobody takes it
  EXPECT_TRUE(g_seen.empty());

  g_first = SetWindowsHookEx(WH_MSGFILTER, FirstHook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookEx(WH_MSGFILTER, SecondHook, nullptr, 0);
  ASSERT_NE(g_first, nullptr);
  ASSERT_NE(g_second, nullptr);
  EXPECT_NE(g_first, g_second);

  // The message comes as lParam with the loop's code; wParam is 0.
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  const std::string key = std::to_string(WM_KEYDOWN);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"second:2:0:" + key, "first:2:0:" + key}));

  // A nonzero answer anywhere in the chain means the message was taken.
  g_seen.clear();
  g_firstAnswer = 1;
  // SecondHook runs first and returns what CallNextHookEx gives it, so FirstHook's 1 travels back
  // through it.
  EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_EQ(g_seen.size(), 2u);

  // The last hook's next is nobody.
  EXPECT_EQ(CallNextHookEx(g_first, 0, 0, 0), 0);
  // g_firstAnswer is still 1, so FALSE shows that a null message doesn't get the chain's answer.
  EXPECT_FALSE(CallMsgFilter(nullptr, MSGF_DIALOGBOX));
}

TEST_F(HookTest, UnhookedHookIsNoLongerCalledEvenFromInsideItself) {
  g_first = SetWindowsHookEx(WH_MSGFILTER, FirstHook, nullptr, 0);
  g_second = SetWindowsHookEx(WH_MSGFILTER, SecondHook, nullptr, 0);
  MSG msg{};
  msg.message = WM_USER;

  // A hook that removes itself while called still reaches the next one.
  g_secondUnhooksItself = true;
  CallMsgFilter(&msg, MSGF_DIALOGBOX);
  // Must be an ASSERT, since g_seen[1] is read next.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].rfind("first:", 0), 0u);
  g_second = nullptr;

  g_seen.clear();
  CallMsgFilter(&msg, MSGF_DIALOGBOX);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"first:0:0:" + std::to_string(WM_USER)}));

  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  // Cleared so that the code read below can only come from the second, failing unhook.
  SetLastError(0);
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  g_first = nullptr;
  g_seen.clear();
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(HookTest, RefusesOtherHookKindsMissingProcAndOtherThreads) {
  struct Case {
    int id;
    HOOKPROC proc;
    DWORD thread;
    DWORD error;
  };
  const Case cases[] = {
      {2 /* WH_KEYBOARD */, FirstHook, 0, ERROR_INVALID_HOOK_FILTER},
      {WH_MSGFILTER, nullptr, 0, ERROR_INVALID_FILTER_PROC},
      {WH_MSGFILTER, FirstHook, GetCurrentThreadId() + 1, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookEx(c.id, c.proc, nullptr, c.thread), nullptr) << c.error;
    EXPECT_EQ(GetLastError(), c.error);
  }
  MSG msg{};
  // FirstHook would have logged this call had a refused installation left it in the chain.
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_TRUE(g_seen.empty());
}

// --- a modal loop shows every message to the filter ----------------------------------

std::vector<UINT> g_handled;
UINT g_takenMessage = 0;

// Takes a message by returning 1 without calling the next hook; everything else is passed on.
LRESULT TakingHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && m && m->message == g_takenMessage) return 1;
  return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT ModalProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logs the offset from WM_USER, 0 to 9; offset 9 also ends the loop, and its 5 becomes
  // RunModalLoop's result.
  if (m >= WM_USER && m < WM_USER + 10) {
    g_handled.push_back(m - WM_USER);
    if (m == WM_USER + 9) EndModalLoop(5);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(HookTest, ModalLoopLeavesTakenMessagesUndispatched) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ModalProc;
  wc.lpszClassName = "HookModal";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("HookModal", "m", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  g_handled.clear();
  g_takenMessage = WM_USER + 2;
  g_first = SetWindowsHookEx(WH_MSGFILTER, TakingHook, nullptr, 0);

  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  PostMessage(h, WM_USER + 3, 0, 0);
  // Has to be posted before the loop starts, as it is what ends it.
  PostMessage(h, WM_USER + 9, 0, 0);
  EXPECT_EQ(RunModalLoop(h), 5);
  EXPECT_EQ(g_handled, (std::vector<UINT>{1, 3, 9}));

  // Outside a modal loop nobody filters: the program's own loop dispatches.
  PostMessage(h, WM_USER + 2, 0, 0);
  MSG msg;
  // The hook is still installed and still set to take WM_USER + 2, yet the message arrives and is
  // dispatched.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  EXPECT_EQ(g_handled.back(), 2u);
  DestroyWindow(h);
}

}  // namespace hooks_test
}  // namespace
