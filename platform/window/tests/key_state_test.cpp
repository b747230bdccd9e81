// The key state a window procedure reads while it handles a key: Shift and
// Ctrl as they stood when that key went down, kept from the key messages
// the queue hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace key_state_test {

namespace td = kstv::testdriver;

std::vector<std::string> g_log;

LRESULT KeyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN && w == VK_RIGHT) {
    std::string line = "right";
    if (GetKeyState(VK_SHIFT) < 0) line += " shift";
    if (GetKeyState(VK_CONTROL) < 0) line += " ctrl";
    g_log.push_back(line);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class KeyState : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = KeyProc;
    wc.lpszClassName = "KeyWnd";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    top_ = CreateWindow("KeyWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                        nullptr);
    td::RunUntilIdle();
  }
  kstv::testing::TestDir dir_;
  HWND top_ = nullptr;
};

TEST_F(KeyState, ModifiersAsTheyStoodWhenTheKeyWasTaken) {
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  const int shiftToggle = GetKeyState(VK_SHIFT) & 1;
  td::SendKeyChord(top_, VK_RIGHT, 0, FSHIFT);
  // Queued but not yet taken: Shift is not down for the program yet.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  td::RunUntilIdle();
  td::SendKeyChord(top_, VK_RIGHT, 0, FCONTROL);
  td::SendKeyChord(top_, VK_RIGHT, 0, FCONTROL | FSHIFT);
  td::SendKey(top_, VK_RIGHT, 0);
  td::RunUntilIdle();
  const std::vector<std::string> expected = {"right shift", "right ctrl", "right shift ctrl", "right"};
  EXPECT_EQ(g_log, expected);
  // All released again (not negative); Shift went down twice, so its
  // toggle bit is as before, and once more turns it over.
  EXPECT_EQ(GetKeyState(VK_SHIFT), shiftToggle);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_RIGHT), 0);
  td::SendKeyChord(top_, VK_RIGHT, 0, FSHIFT);
  td::RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_SHIFT), shiftToggle ^ 1);
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(0x1FF), 0);
}

// The keyboard as it stands now: a key that went down is down before its
// message is taken, the press is told once, and the release shows at once.
TEST_F(KeyState, AsyncStateFollowsTheInputNotTheQueue) {
  EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
  kstv::window::PostKeyInput(top_, WM_SYSKEYDOWN, VK_MENU, 0, 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState(VK_MENU), 0);  // the queue has not handed it out
  EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 1, 0);  // the press was told once
  kstv::window::PostKeyInput(top_, WM_KEYUP, VK_MENU, 0, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  td::RunUntilIdle();
}

}  // namespace key_state_test
}  // namespace
