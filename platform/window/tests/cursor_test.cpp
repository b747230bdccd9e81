// Pointer shapes: the system shapes by number, the shape in use as
// SetCursor leaves it, and the show counter.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/cursor.h"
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

}  // namespace cursor_test
}  // namespace
