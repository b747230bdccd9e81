// The drawing wrappers and the scroll view.
#include "platform/framework/tests/fixture.h"
#include "platform/gdi/gdi.h"

namespace {
namespace drawing_test {

using kstv::fwtest::FrameworkTest;

TEST(DrawingWrappers, APenLineOnAMemoryBitmapLeavesOutItsLastPixel) {
  CClientDC display(nullptr);  // the screen's context: its bitmaps have colour
  CDC screen;
  ASSERT_TRUE(screen.CreateCompatibleDC(&display));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&display, 10, 10));
  CGdiObject* oldBitmap = screen.SelectObject(&bitmap);
  CRect all(0, 0, 10, 10);
  screen.FillSolidRect(&all, RGB(255, 255, 255));
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CGdiObject* oldPen = screen.SelectObject(&red);
  screen.MoveTo(1, 5);
  screen.LineTo(6, 5);
  // GDI's line rule: pixels 1..5 drawn, the end point 6 left out.
  EXPECT_EQ(screen.GetPixel(1, 5), RGB(255, 0, 0));
  EXPECT_EQ(screen.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(screen.GetPixel(6, 5), RGB(255, 255, 255));
  screen.SelectObject(oldPen);
  screen.SelectObject(oldBitmap);
  CGdiObject::DeleteTempMap();
}

class ScrollingView : public CScrollView {
 public:
  void OnDraw(CDC*) override {}
};

class Scrolling : public FrameworkTest {};

TEST_F(Scrolling, PositionsFollowTheBarsAndStayInTheDrawing) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr));
  auto* view = new ScrollingView;  // a view deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));
  view->SetScrollSizes(MM_TEXT, CSize(100, 1000), CSize(0, 300), CSize(0, 20));
  // The bars now take their room from the client area.
  CRect client;
  view->GetClientRect(&client);
  view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 300));
  view->SendMessage(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 280));
  // The bottom is the drawing's height less the window's.
  view->SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 1000 - client.Height()));
  view->SendMessage(WM_VSCROLL, SB_TOP);
  view->SendMessage(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  // Drawing is shifted by the position.
  view->ScrollToPosition(CPoint(0, 40));
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  POINT p{0, 40};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.y, 0);
}

}  // namespace drawing_test
}  // namespace
