// The screen's size and work area on a 1920 x 1080 virtual X display with a
// window manager, a panel of ours keeping its top 40 rows (_NET_WM_STRUT,
// set with xprop): the metrics and SPI_GETWORKAREA are the display's, a
// window placed by default lies in the work area, a maximised one covers
// it, a message box is centred over its owner and a DS_CENTER dialog in the
// work area. Places are read back with xdotool and worked from those rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/resources/resources.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace work_area_screen_test {

namespace kd = kstv::display;
namespace td = kstv::testdriver;

constexpr RECT kWork{0, 40, 1920, 1080};

std::string Tool(const std::vector<std::string>& command) {
  std::string out;
  kstv::testing::RunCapture(command, &out, true, 60000);
  return out;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

INT_PTR QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class WorkAreaScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = kstv::testing::FindTool("Xvfb"), openbox = kstv::testing::FindTool("openbox");
    xwd_ = kstv::testing::FindTool("xwd");
    xprop_ = kstv::testing::FindTool("xprop");
    xdotool_ = kstv::testing::FindTool("xdotool");
    KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
    KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
    KSTV_REQUIRE_TOOL(!openbox.empty(), "openbox");
    KSTV_REQUIRE_TOOL(!xprop_.empty(), "xprop (x11-utils)");
    KSTV_REQUIRE_TOOL(!xdotool_.empty(), "xdotool");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    std::string why;
    ASSERT_TRUE(x_.Start(xvfb, &why, "1920x1080x24")) << why;
    ASSERT_TRUE(x_.StartWindowManager(openbox, xprop_, &why)) << why;
    setenv("DISPLAY", x_.name().c_str(), 1);
    setenv("KSTV_DISPLAY", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(kd::StartDisplay(), kd::Backend::Sdl);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "WorkAreaWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    for (HWND h : td::FindWindows("WorkAreaWnd", nullptr)) DestroyWindow(h);
    UnregisterClass("WorkAreaWnd", nullptr);
    kd::StopDisplay();
    unsetenv("KSTV_DISPLAY");
    DesktopReset();
  }
  // The X window titled title (the whole title), 0 when none shows in 30 s.
  unsigned long XWindow(const std::string& title) {
    unsigned long id = 0;
    td::WaitUntil(
        [&] {
          kd::PresentNow();
          std::istringstream ids(Tool({xdotool_, "search", "--name", "^" + title + "$"}));
          return static_cast<bool>(ids >> id) && id != 0;
        },
        30000);
    return id;
  }
  // Waits until the X window lies at want (30 s at most); its last place.
  RECT XPlaceOnceAt(unsigned long id, const RECT& want) {
    RECT r{};
    td::WaitUntil(
        [&] {
          kd::PresentNow();
          std::istringstream shell(Tool({xdotool_, "getwindowgeometry", "--shell", std::to_string(id)}));
          int x = 0, y = 0, w = 0, h = 0;
          for (std::string line; std::getline(shell, line);) {
            if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
            if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
            if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
          }
          r = RECT{x, y, x + w, y + h};
          return Same(r, want);
        },
        30000);
    return r;
  }
  std::string Shot(const std::string& label) { return kstv::testing::ScreenshotForFailure(xwd_, x_, label); }

  kstv::testing::TestDir dir_;
  kstv::testing::VirtualDisplay x_;
  std::string xwd_, xprop_, xdotool_;
};

TEST_F(WorkAreaScreen, WindowsAndDialogsArePlacedInTheWorkAreaThePanelLeaves) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920) << Shot("screen");
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080) << Shot("screen");

  // The panel: a strip along the top that the window manager keeps free.
  HWND panel = CreateWindow("WorkAreaWnd", "work area panel", WS_POPUP, 0, 0, 1920, 40, nullptr, nullptr, nullptr,
                            nullptr);
  ShowWindow(panel, SW_SHOWNOACTIVATE);
  const unsigned long panelX = XWindow("work area panel");
  ASSERT_NE(panelX, 0u) << Shot("panel");
  Tool({xprop_, "-display", x_.name(), "-id", std::to_string(panelX), "-f", "_NET_WM_STRUT", "32c", "-set",
       "_NET_WM_STRUT", "0, 0, 40, 0"});
  RECT work{};
  const bool reduced = td::WaitUntil(
      [&] { return SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && Same(work, kWork); }, 20000);
  ASSERT_TRUE(reduced) << "the work area is " << Text(work) << "; the window manager says "
                       << Tool({xprop_, "-display", x_.name(), "-root", "_NET_WORKAREA"}) << ": " << Shot("work area");
  EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED), 1040);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1920);

  // Placed by default: at the work area's corner or a whole number of
  // captions (19) down and right of it.
  HWND owner = CreateWindow("WorkAreaWnd", "work area owner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 600,
                            400, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(owner, SW_SHOWNORMAL);
  RECT o{};
  GetWindowRect(owner, &o);
  EXPECT_EQ(o.left - kWork.left, o.top - kWork.top) << Text(o) << ": " << Shot("default place");
  EXPECT_EQ((o.top - kWork.top) % 19, 0) << Text(o) << ": " << Shot("default place");
  const unsigned long ownerX = XWindow("work area owner");
  ASSERT_NE(ownerX, 0u) << Shot("owner");
  RECT seen = XPlaceOnceAt(ownerX, o);
  EXPECT_TRUE(Same(seen, o)) << "the owner shows at " << Text(seen) << ", not " << Text(o) << ": " << Shot("owner");

  // Maximised: the work area, below the panel; restored: where it was.
  ShowWindow(owner, SW_SHOWMAXIMIZED);
  seen = XPlaceOnceAt(ownerX, kWork);
  EXPECT_TRUE(Same(seen, kWork)) << "maximised, the owner shows at " << Text(seen) << ": " << Shot("maximised");
  ShowWindow(owner, SW_RESTORE);
  seen = XPlaceOnceAt(ownerX, o);
  EXPECT_TRUE(Same(seen, o)) << "restored, the owner shows at " << Text(seen) << ": " << Shot("restored");

  // A message box over its owner: centred on the owner's window rect.
  RECT box{}, boxSeen{}, boxWant{};
  td::QueueDialogScript([&](HWND dialog) {
    GetWindowRect(dialog, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    boxWant = RECT{o.left + (600 - w) / 2, o.top + (400 - h) / 2, 0, 0};
    boxWant.right = boxWant.left + w;
    boxWant.bottom = boxWant.top + h;
    if (const unsigned long boxX = XWindow("Placed Box")) boxSeen = XPlaceOnceAt(boxX, boxWant);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  MessageBox(owner, "Centred over its owner", "Placed Box", MB_OK);
  ASSERT_GT(box.right - box.left, 0) << "the box was never shown: " << Shot("box");
  EXPECT_TRUE(Same(box, boxWant)) << "the box is at " << Text(box) << ", not " << Text(boxWant) << ": " << Shot("box");
  EXPECT_TRUE(Same(boxSeen, boxWant)) << "the box shows at " << Text(boxSeen) << ", not " << Text(boxWant) << ": "
                                      << Shot("box");

  // DS_CENTER: centred in the work area whatever the owner.
  const DialogTemplate t{ResourceName{0, "centred"}, DS_CENTER | WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 160,
                         80, "Centred Dialog", nullptr, 0, nullptr, 0};
  HWND dlg = CreateDialogIndirect(nullptr, &t, owner, &QuietProc);
  ASSERT_NE(dlg, nullptr) << Shot("centred");
  RECT d{};
  GetWindowRect(dlg, &d);
  const int w = d.right - d.left, h = d.bottom - d.top;
  const RECT want{(1920 - w) / 2, 40 + (1040 - h) / 2, (1920 - w) / 2 + w, 40 + (1040 - h) / 2 + h};
  EXPECT_TRUE(Same(d, want)) << Text(d) << " is not " << Text(want) << ": " << Shot("centred");
  const unsigned long dlgX = XWindow("Centred Dialog");
  ASSERT_NE(dlgX, 0u) << Shot("centred");
  seen = XPlaceOnceAt(dlgX, want);
  EXPECT_TRUE(Same(seen, want)) << "the dialog shows at " << Text(seen) << ": " << Shot("centred");
  DestroyWindow(dlg);
}

}  // namespace work_area_screen_test
}  // namespace
