// Pointer shapes: the system shapes by number, the shape in use as
// SetCursor leaves it, and the show counter; where the pointer is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace cursor_test {

TEST(Cursor, SystemShapesAndTheShapeInUse) {
  const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
  const HCURSOR wait = LoadSystemCursor(IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadSystemCursor(IDC_WAIT), wait);  // one handle per shape
  // Every system shape is its own, and tells its number back.
  const char* const all[] = {IDC_ARROW,  IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW,
                             IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING};
  std::vector<HCURSOR> seen;
  for (const char* id : all) {
    const HCURSOR shape = LoadSystemCursor(id);
    ASSERT_NE(shape, nullptr);
    for (HCURSOR other : seen) EXPECT_NE(shape, other);
    seen.push_back(shape);
    EXPECT_EQ(SystemCursorId(shape), static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id)));
  }
  // Shapes that do not exist: another number, a program's named shape.
  EXPECT_EQ(LoadSystemCursor(MAKEINTRESOURCE(32600)), nullptr);
  EXPECT_EQ(LoadSystemCursor("croshair"), nullptr);
  EXPECT_EQ(SystemCursorId(nullptr), 0u);

  EXPECT_EQ(GetCursor(), arrow);  // the shape at start
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
}

std::vector<HCURSOR> g_told;
void Listen(HCURSOR shown) { g_told.push_back(shown); }

TEST(Cursor, ShowCounterAndWhatTheScreenIsTold) {
  // A mouse is present, so the counter starts at 0 and the pointer shows.
  EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 1);
  const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
  const HCURSOR cross = LoadSystemCursor(IDC_CROSS);
  SetCursor(arrow);
  g_told.clear();
  kstv::window::SetPointerObserver(Listen);
  ASSERT_EQ(g_told, std::vector<HCURSOR>{arrow});  // told at once what shows now
  g_told.clear();
  // Counted steps: two down hide it, one up leaves it hidden, one more
  // shows it again; the screen hears of the two changes only.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  SetCursor(cross);  // a new shape while hidden stays hidden
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(ShowCursor(FALSE), 0);
  EXPECT_EQ(g_told, (std::vector<HCURSOR>{nullptr, nullptr, cross}));
  g_told.clear();
  SetCursor(cross);  // no change, nothing told
  SetCursor(arrow);
  EXPECT_EQ(g_told, std::vector<HCURSOR>{arrow});
  kstv::window::SetPointerObserver(nullptr);
}

// The parent of the "pick" child chooses the I-beam for it.
LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETCURSOR && reinterpret_cast<HWND>(w) != h) {
    char title[16] = {};
    GetWindowText(reinterpret_cast<HWND>(w), title, sizeof title);
    if (std::string(title) == "pick") {
      SetCursor(LoadSystemCursor(IDC_IBEAM));
      return TRUE;
    }
  }
  return DefWindowProc(h, m, w, l);
}

TEST(Cursor, TheWindowUnderTheMousePutsTheShape) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  namespace td = kstv::testdriver;
  const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
  const HCURSOR cross = LoadSystemCursor(IDC_CROSS);
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hCursor = cross;
  wc.lpszClassName = "CrossWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  wc.hCursor = nullptr;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BareWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindow("CrossWnd", "top", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
  HWND pick = CreateWindow("BareWnd", "pick", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
  HWND bare = CreateWindow("BareWnd", "bare", WS_CHILD | WS_VISIBLE, 50, 10, 20, 20, top, nullptr, nullptr, nullptr);
  td::RunUntilIdle();

  SetCursor(arrow);
  td::MouseMove(top, 150, 100);  // the client area: the class's cross
  EXPECT_EQ(GetCursor(), cross);
  td::MouseMove(pick, 5, 5);  // the parent decides for this child
  EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_IBEAM));
  SetCursor(arrow);
  td::MouseMove(bare, 5, 5);  // no class cursor: the parent's default gives its own
  EXPECT_EQ(GetCursor(), cross);
  HWND alone = CreateWindow("BareWnd", "alone", WS_OVERLAPPED | WS_VISIBLE, 400, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
  td::MouseMove(alone, 5, 5);  // nobody has a shape for it: unchanged
  EXPECT_EQ(GetCursor(), cross);
  DestroyWindow(alone);
  SetCursor(cross);
  td::ClickWindow(top, 150, 5);  // over the caption: the arrow
  EXPECT_EQ(GetCursor(), arrow);
  td::RunUntilIdle();
  DestroyWindow(top);
}

// The pointer is where the last mouse input was; headless, moving it over
// the window that had that input makes a mouse move there, and a point
// outside its client area makes none.
std::vector<POINT> g_moves;
LRESULT MoveRecorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE)
    g_moves.push_back(POINT{static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF)});
  return DefWindowProc(h, m, w, l);
}

TEST(Cursor, ThePointerIsWhereTheLastMouseInputWasAndSetCursorPosMovesIt) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  namespace td = kstv::testdriver;
  WNDCLASS wc{};
  wc.lpfnWndProc = MoveRecorder;
  wc.lpszClassName = "MoveRecorder";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("MoveRecorder", "moves", WS_OVERLAPPED | WS_VISIBLE, 100, 50, 200, 150, nullptr, nullptr,
                        nullptr, nullptr);
  td::MouseMove(h, 10, 20);
  td::RunUntilIdle();
  POINT at{};
  ASSERT_TRUE(GetCursorPos(&at));
  POINT expected{10, 20};
  ClientToScreen(h, &expected);
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  g_moves.clear();
  EXPECT_TRUE(SetCursorPos(expected.x + 5, expected.y - 3));
  td::RunUntilIdle();
  ASSERT_EQ(g_moves.size(), 1u);
  EXPECT_EQ(g_moves[0].x, 15);
  EXPECT_EQ(g_moves[0].y, 17);
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at.x, expected.x + 5);
  g_moves.clear();
  EXPECT_TRUE(SetCursorPos(expected.x - 500, expected.y));  // left of the window
  td::RunUntilIdle();
  EXPECT_TRUE(g_moves.empty());
  EXPECT_FALSE(GetCursorPos(nullptr));
  DestroyWindow(h);
}

// A confined pointer stays inside its rectangle (the right and bottom
// edges outside it); released, it goes anywhere on the screen again.
TEST(Cursor, ClipConfinesThePointer) {
  RECT r{};
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  const RECT box{300, 200, 100, 50};  // corners in any order
  ASSERT_TRUE(ClipCursor(&box));
  ASSERT_TRUE(GetClipCursor(&r));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 200);
  POINT p{};
  SetCursorPos(500, 10);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 299);
  EXPECT_EQ(p.y, 50);
  ASSERT_TRUE(ClipCursor(nullptr));
  SetCursorPos(500, 10);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 10);
  EXPECT_FALSE(GetClipCursor(nullptr));
}

}  // namespace cursor_test
}  // namespace
