// The viewer's application window (the plot host's main window, the
// frame's paint and clipboard notices, its warning without a window) and
// where a floating toolbar left beyond the desktop comes back, also in the
// viewer started in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/framework/ids.h"
#include "platform/framework/wnd.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/viewer_host.h"
#include "zovad/program/frames.h"
#include "zovad/program/zovad_app.h"

namespace {
namespace frames_test {

namespace td = kstv::testdriver;

TEST(FloatingToolbar, AFrameWhollyOffTheDesktopComesBackToItsEdge) {
  const RECT desktop{0, 0, 1024, 768};
  struct Case {
    RECT frame;
    RECT back;
  } cases[] = {
      {{100, 100, 300, 130}, {100, 100, 300, 130}},        // on the desktop: stays
      {{-150, 100, 50, 130}, {-150, 100, 50, 130}},        // partly off: stays
      {{100, -400, 300, -370}, {100, 0, 300, 30}},         // wholly above
      {{100, 768, 300, 798}, {100, 0, 300, 30}},           // wholly below (a smaller screen)
      {{-500, 100, -300, 130}, {0, 100, 200, 130}},        // wholly left
      {{1900, 100, 2100, 130}, {0, 100, 200, 130}},        // on a monitor that is gone
      {{1900, 1200, 2100, 1230}, {0, 0, 200, 30}},         // beyond both
  };
  for (const Case& c : cases) {
    const RECT r = FloatingBarBackOnDesktop(c.frame, desktop);
    EXPECT_EQ(r.left, c.back.left) << c.frame.left << "," << c.frame.top;
    EXPECT_EQ(r.top, c.back.top) << c.frame.left << "," << c.frame.top;
    EXPECT_EQ(r.right, c.back.right) << c.frame.left << "," << c.frame.top;
    EXPECT_EQ(r.bottom, c.back.bottom) << c.frame.left << "," << c.frame.top;
  }
}

TEST(ZovadAppWindow, RegistersAsThePlotHostsMainWindowAndWarnsWithoutAWindow) {
  ViewerPlotHost host;
  SetPlotHost(&host);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KstvAppWindowFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("KstvAppWindowFrame", "frame", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  {
    CZovadAppWindow app(frame, "Zovad", "DedovOvav", "RidorIvid", "DavirEdaro");
    EXPECT_TRUE(app.ok());
    EXPECT_EQ(host.mainWindow, frame);
    EXPECT_EQ(ZovadAppWindow(), &app);
    EXPECT_EQ(app.appName, "Zovad");
    EXPECT_EQ(app.iconName, "DedovOvav");
    EXPECT_EQ(app.menuName, "RidorIvid");
    EXPECT_EQ(app.acceleratorName, "DavirEdaro");
    // Becoming current again takes the place back from another window.
    host.mainWindow = nullptr;
    app.OnActivateView();
    EXPECT_EQ(host.mainWindow, frame);
    // The paint is taken (an empty cycle), the size is the frame's own;
    // the clipboard's notices are taken without a clipboard to hand them to.
    LRESULT result = 1;
    EXPECT_TRUE(app.Handle(WM_PAINT, 0, 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(app.Handle(WM_SIZE, 0, 0, &result));
    EXPECT_TRUE(app.Handle(WM_DESTROYCLIPBOARD, 0, 0, &result));
    EXPECT_TRUE(app.Handle(WM_RENDERALLFORMATS, 0, 0, &result));
    // The focus and the activation are only observed.
    EXPECT_FALSE(app.Handle(WM_SETFOCUS, 0, 0, &result));
    EXPECT_FALSE(app.Handle(WM_ACTIVATE, 1, 0, &result));
  }
  EXPECT_EQ(ZovadAppWindow(), nullptr);

  td::ClearMessageBoxLog();
  host.mainWindow = frame;
  CZovadAppWindow none(nullptr, "Zovad", "DedovOvav", "RidorIvid", "DavirEdaro");
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(host.mainWindow, frame);  // nothing registered
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  DestroyWindow(frame);
  SetPlotHost(nullptr);
}

TEST(ZovadToolbar, AFloatingToolbarOnAMonitorThatIsGoneComesBackWhenToggled) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  auto* app = new CZovadApp;
  app->SetCommandLine({"zovad"});
  ASSERT_TRUE(app->InitInstance());
  td::RunUntilIdle();
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ZovadAppWindow(), frame->m_appWindow.get());
  EXPECT_TRUE(frame->ToolBarShown());
  frame->FloatControlBar(&frame->m_toolBar, CPoint(100, 120));
  ASSERT_TRUE(frame->m_toolBar.IsFloating());
  HWND holder = frame->m_toolBar.GetDockingFrame()->m_hWnd;
  RECT desktop{}, r{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The monitor right of the desktop it was left on is gone.
  SetWindowPos(holder, nullptr, desktop.right + 300, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_FALSE(frame->ToolBarShown());
  GetWindowRect(holder, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 120);
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_TRUE(frame->ToolBarShown());
  EXPECT_TRUE(IsWindowVisible(holder));
  frame->DestroyWindow();
  td::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  g_plotWindowCounters = PlotWindowCounters{};
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace frames_test
}  // namespace
