// The board window's frame: its scroll bars, and a click on its caption or
// a scroll bar that leaves the keyboard focus in the board window.
#include <gtest/gtest.h>

#include "board/app/child_frame.h"
#include "platform/framework/app.h"
#include "platform/framework/view.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace child_frame_test {

class PlainView : public CView {
  DECLARE_DYNCREATE(PlainView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainView, CView)

struct BoardChildFrame : ::testing::Test {
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(0));
    app.m_pMainWnd = main;
    main->MoveWindow(0, 0, 800, 600, TRUE);
    main->ShowWindow(SW_SHOW);
    child = new PCBChild;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    ASSERT_TRUE(child->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, main, &context));
    child->MoveWindow(10, 10, 400, 300, TRUE);
    // A second window, whose view holds the focus before each click.
    auto* other = new CMDIChildWnd;
    CCreateContext otherContext;
    otherContext.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    ASSERT_TRUE(other->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, main, &otherContext));
    other->MoveWindow(420, 10, 300, 300, TRUE);
    kstv::testdriver::RunUntilIdle();
    otherView = ::GetDlgItem(other->m_hWnd, AFX_IDW_PANE_FIRST);
    ASSERT_NE(otherView, nullptr);
    view = ::GetDlgItem(child->m_hWnd, AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    if (main != nullptr && main->m_hWnd != nullptr) main->DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  CWinApp app{"childframe"};
  CMDIFrameWnd* main = nullptr;
  PCBChild* child = nullptr;
  HWND view = nullptr;
  HWND otherView = nullptr;
};

TEST_F(BoardChildFrame, CarriesBothScrollBars) {
  const auto style = static_cast<DWORD>(::GetWindowLong(child->m_hWnd, GWL_STYLE));
  EXPECT_EQ(style & WS_HSCROLL, WS_HSCROLL);
  EXPECT_EQ(style & WS_VSCROLL, WS_VSCROLL);
}

TEST_F(BoardChildFrame, ClicksOnCaptionOrScrollBarGiveTheViewTheFocus) {
  RECT frame{}, client{};
  ::GetWindowRect(child->m_hWnd, &frame);
  ::GetClientRect(child->m_hWnd, &client);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Window coordinates of the caption's middle, the vertical bar's middle
  // (just inside the right border) and the horizontal bar's.
  const POINT places[] = {{width / 2, 8}, {width - 12, height / 2}, {width / 2, height - 12}};
  for (const POINT& at : places) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    ::SetFocus(otherView);
    ASSERT_EQ(::GetFocus(), otherView);
    kstv::testdriver::ClickWindow(child->m_hWnd, at.x, at.y);
    kstv::testdriver::RunUntilIdle();
    EXPECT_EQ(::GetFocus(), view);
  }
}

}  // namespace child_frame_test
