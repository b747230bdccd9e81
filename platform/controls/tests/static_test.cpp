// Statics: text drawn with the parent's colours, frames and rectangles in
// the system colours, and clicks reported with SS_NOTIFY.
#include "platform/controls/tests/fixture.h"

namespace {
namespace static_test {

using kstv::ctltest::ControlTest;
using kstv::ctltest::H;

class StaticTest : public ControlTest {};

TEST_F(StaticTest, RectanglesAndFramesUseTheSystemColours) {
  struct Case {
    DWORD style;
    COLORREF edge;    // pixel (0,0)
    COLORREF inside;  // pixel (10,10)
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);  // the host's background
  const Case cases[] = {
      {SS_BLACKRECT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {SS_GRAYRECT, RGB(128, 128, 128), RGB(128, 128, 128)},
      {SS_WHITERECT, RGB(255, 255, 255), RGB(255, 255, 255)},
      {SS_BLACKFRAME, RGB(0, 0, 0), face},
      {SS_GRAYFRAME, RGB(128, 128, 128), face},
      {SS_WHITEFRAME, RGB(255, 255, 255), face},
  };
  for (const Case& c : cases) {
    HWND s = Make("Static", "", c.style, 20, 20, 30, 30, 1);
    UpdateAll();
    EXPECT_EQ(Pixel(s, 0, 0), c.edge) << c.style;
    EXPECT_EQ(Pixel(s, 29, 29), c.edge) << c.style;
    EXPECT_EQ(Pixel(s, 10, 10), c.inside) << c.style;
    DestroyWindow(s);
  }
}

TEST_F(StaticTest, TextAsksTheParentForItsColoursFirst) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  H().answer = [red](UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg != WM_CTLCOLORSTATIC) return 0;
    SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
    return reinterpret_cast<LRESULT>(red);
  };
  HWND s = Make("Static", "&Label", SS_LEFT, 20, 20, 100, 30, 1);
  UpdateAll();
  EXPECT_NE(std::find(H().messages.begin(), H().messages.end(), WM_CTLCOLORSTATIC), H().messages.end());
  // The background is the parent's brush; the text is drawn in its text colour.
  EXPECT_EQ(Pixel(s, 99, 29), RGB(255, 0, 0));
  int blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x)
      if (Pixel(s, x, y) == RGB(0, 0, 255)) ++blue;
  EXPECT_GT(blue, 10);
  EXPECT_EQ(Text(s), "&Label");
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  DestroyWindow(s);
  DeleteObject(red);
}

TEST_F(StaticTest, NoPrefixShowsTheAmpersand) {
  // With SS_NOPREFIX "&&" is drawn as two characters, so it is wider than
  // the one-character "&" a prefix-processing static draws for it.
  H().answer = nullptr;
  HWND a = Make("Static", "&&&&&&&&", SS_LEFT, 0, 0, 200, 20, 1);
  HWND b = Make("Static", "&&&&&&&&", SS_LEFT | SS_NOPREFIX, 0, 30, 200, 20, 2);
  auto rightmost = [&](HWND s) {
    int right = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x)
        if (Pixel(s, x, y) == RGB(0, 0, 0) && x > right) right = x;
    return right;
  };
  int ra = rightmost(a), rb = rightmost(b);
  EXPECT_GT(ra, 0);
  EXPECT_GT(rb, ra + 5);
}

TEST_F(StaticTest, ClicksAreReportedOnlyWithNotify) {
  HWND quiet = Make("Static", "x", SS_LEFT, 0, 0, 50, 20, 1);
  HWND loud = Make("Static", "y", SS_LEFT | SS_NOTIFY, 0, 30, 50, 20, 2);
  for (HWND s : {quiet, loud}) {
    SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, Pt(2, 2));
    SendMessage(s, WM_LBUTTONUP, 0, Pt(2, 2));
    SendMessage(s, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(2, 2));
  }
  EXPECT_TRUE(Codes(1).empty());
  EXPECT_EQ(Codes(2), (std::vector<WORD>{STN_CLICKED, STN_DBLCLK}));
  EXPECT_EQ(SendMessage(loud, STM_SETICON, 0x1234, 0), 0);
  EXPECT_EQ(SendMessage(loud, STM_GETICON, 0, 0), 0x1234);
}

TEST_F(StaticTest, IconStaticDrawsTheIconItsTextNames) {
  // icons/hand.png of the controls' resources: 32 x 32, a red disc
  // (220, 0, 0) with a white cross, transparent outside the disc.
  HWND icon = Make("Static", "KSTV_HAND", SS_ICON, 20, 20, 5, 5, 1);
  ASSERT_NE(SendMessage(icon, STM_GETICON, 0, 0), 0);
  RECT r{};
  GetClientRect(icon, &r);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 32);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(Pixel(icon, 5, 16), RGB(220, 0, 0)) << "the disc";
  EXPECT_EQ(Pixel(icon, 15, 15), RGB(255, 255, 255)) << "the cross";
  EXPECT_EQ(Pixel(icon, 0, 0), face) << "a transparent corner";
  // An icon by number that is not there: nothing drawn, nothing resized.
  HWND none = Make("Static", "#4242", SS_ICON, 80, 20, 20, 20, 2);
  EXPECT_EQ(SendMessage(none, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(Pixel(none, 10, 10), face);
  GetClientRect(none, &r);
  EXPECT_EQ(r.right, 20);
  // Setting the text names another icon.
  SetWindowText(none, "KSTV_EXCLAMATION");
  EXPECT_NE(SendMessage(none, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(Pixel(none, 15, 28), RGB(255, 220, 0)) << "the yellow triangle";
}

}  // namespace static_test
}  // namespace
