// The long walk of the member lists (the obstacles of an area fill) stops
// while the user holds Shift down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/model/member_list.h"
#include "board/model/tests/support/test_items.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace member_list_abort_test {

// The same list is walked three times, with Shift up, down and up again. The last walk must give 8
// + 16 = 24 once more, so a stopped walk may leave nothing behind that stops the next one.
TEST(MemberListAbort, ShiftHeldStopsTheObstacleWalk) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BoardAbortWnd";
  WNDCLASS existing{};
  // A window class stays registered for the life of the process, and registering its name twice
  // fails; a repeated run in one process needs this question first.
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  HWND top = CreateWindow("BoardAbortWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  kstv::testdriver::RunUntilIdle();

  PCBMemberList<TestItem, PCBViaListTraits> list;
  for (int obstacles : {8, 16}) {
    auto* item = new TestItem;
    item->obstacles = obstacles;
    list.AddOwned(item);
  }
  EXPECT_EQ(list.AddMemberObstacles(nullptr, nullptr, 0.01, nullptr), 24);
  kstv::window::PostKeyInput(top, WM_KEYDOWN, VK_SHIFT, 0, 1);
  // A key that is down sets the top bit of the SHORT, which makes it negative. No messages are run
  // in between: the key state must change with the posting itself.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(list.AddMemberObstacles(nullptr, nullptr, 0.01, nullptr), 0);
  // Without the release Shift would still count as held in the last walk.
  kstv::window::PostKeyInput(top, WM_KEYUP, VK_SHIFT, 0, 1);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(list.AddMemberObstacles(nullptr, nullptr, 0.01, nullptr), 24);
  DestroyWindow(top);
  kstv::testdriver::RunUntilIdle();
}

}  // namespace member_list_abort_test
