// Every control asks its parent for colours (WM_CTLCOLOR*) before it paints,
// and paints its background with the brush the parent gives.
#include "platform/controls/tests/fixture.h"

namespace {
namespace painting_test {

namespace {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class PaintingTest : public ControlTest {};

TEST_F(PaintingTest, ParentBrushesColourTheBackgrounds) {
  const COLORREF green = RGB(0, 200, 0);
  HBRUSH brush = CreateSolidBrush(green);
  UINT wanted = 0;
  H().answer = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
    return msg == wanted ? reinterpret_cast<LRESULT>(brush) : 0;
  };
  struct Case {
    const char* cls;
    DWORD style;
    UINT msg;
    int x, y;  // a background pixel of the control
  };
  const Case cases[] = {
      {"Static", SS_LEFT, WM_CTLCOLORSTATIC, 58, 18},
      {"Button", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC, 58, 18},
      {"Button", BS_PUSHBUTTON, WM_CTLCOLORBTN, -1, -1},  // the face keeps the button colour
      {"Edit", WS_BORDER | ES_AUTOHSCROLL, WM_CTLCOLOREDIT, 58, 18},
      {"Edit", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, WM_CTLCOLORSTATIC, 58, 18},
      {"ListBox", WS_BORDER | LBS_NOINTEGRALHEIGHT, WM_CTLCOLORLISTBOX, 58, 18},
      {"ScrollBar", SBS_HORZ, WM_CTLCOLORSCROLLBAR, -1, -1},
  };
  for (const Case& c : cases) {
    wanted = c.msg;
    H().messages.clear();
    HWND w = Make(c.cls, "", c.style, 20, 20, 60, 20, 1);
    UpdateAll();
    EXPECT_NE(std::find(H().messages.begin(), H().messages.end(), c.msg), H().messages.end()) << c.cls << " " << c.style;
    if (c.x >= 0) {
      EXPECT_EQ(Pixel(w, c.x, c.y), green) << c.cls << " " << c.style;
    }
    DestroyWindow(w);
  }
  // A combo box passes its parts' colour requests on to its own parent.
  wanted = WM_CTLCOLORLISTBOX;
  H().messages.clear();
  HWND simple = Make("ComboBox", "", CBS_SIMPLE, 20, 20, 100, 120, 2);
  UpdateAll();
  EXPECT_NE(std::find(H().messages.begin(), H().messages.end(), WM_CTLCOLORLISTBOX), H().messages.end());
  EXPECT_NE(std::find(H().messages.begin(), H().messages.end(), WM_CTLCOLOREDIT), H().messages.end());
  HWND list = GetDlgItem(simple, kComboListId);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Pixel(list, 50, 50), green);
  DeleteObject(brush);
}

TEST_F(PaintingTest, DisabledTextIsGrayAndEnablingRepaints) {
  HWND s = Make("Static", "WWWW", SS_LEFT | WS_DISABLED, 20, 20, 80, 20, 1);
  auto count = [&](COLORREF c) {
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 80; ++x) n += Pixel(s, x, y) == c;
    return n;
  };
  EXPECT_GT(count(GetSysColor(COLOR_GRAYTEXT)), 10);
  EXPECT_EQ(count(RGB(0, 0, 0)), 0);
  EnableWindow(s, TRUE);
  EXPECT_GT(count(RGB(0, 0, 0)), 10);
}

TEST_F(PaintingTest, FocusedEditShowsSelectionAndCaret) {
  HWND e = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 20, 20, 150, 24, 1);
  SetWindowText(e, "select");
  SendMessage(e, EM_SETSEL, 0, 3);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  // Without the focus the selection is hidden.
  EXPECT_EQ(Pixel(e, 3, 4), RGB(255, 255, 255));
  SetFocus(e);
  EXPECT_EQ(Pixel(e, 3, 4), hl);  // text starts at border 1 + margin 2
  // The caret bar sits at the active end (3), right after the selection.
  SendMessage(e, EM_SETSEL, 6, 6);
  HDC dc = GetDC(e);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{};
  GetTextExtentPoint32(dc, "select", 6, &sz);
  SelectObject(dc, old);
  ReleaseDC(e, dc);
  EXPECT_EQ(Pixel(e, 3 + sz.cx, 4), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(e, 3 + sz.cx + 1, 4), RGB(255, 255, 255));
}

}  // namespace

namespace {

TEST(StandardControlsTest, RegistrationIsIdempotent) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  EXPECT_TRUE(InitStandardControls());
  EXPECT_TRUE(InitStandardControls());
  for (const char* cls : {"Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar", "button", "EDIT"}) {
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(nullptr, cls, &wc)) << cls;
    EXPECT_GE(wc.cbWndExtra, static_cast<int>(sizeof(void*))) << cls;
  }
  DesktopReset();
}

}  // namespace

}  // namespace painting_test
}  // namespace
