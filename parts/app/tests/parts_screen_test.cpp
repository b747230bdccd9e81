// The model editor with a library open on a virtual X display: the frame,
// its menu bar, toolbar, client and status line show pixel for pixel as
// the program draws them headless. The headless run is the start-up in
// this process on a screen of the display's size; a timer set before it
// captures the frame once the message loop runs, and closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <set>
#include <string>
#include <vector>

#include "parts/app/parts_frame.h"
#include "parts/app/parts_startup.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace parts_screen_test {

namespace od = kstv::on_display;

struct Shot {
  od::Capture frame;
  std::string title;
  int clientTop = 0, clientBottom = 0;  // the MDI client's rows, frame coordinates
  std::set<std::string> shownChildren;  // class names of the frame's visible children
  bool taken = false;
};
Shot g_shot;

// Fires once the loop runs: the frame painted with all its children, its
// pixels, title and client rows kept, then closed as the user would.
void TakeShot(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND frame = FindWindow(kFrameClassName, nullptr);
  if (frame == nullptr || g_shot.taken) return;
  KillTimer(nullptr, id);
  g_shot.taken = true;
  kstv::testdriver::RunUntilIdle();
  g_shot.frame = od::CaptureWindow(frame);
  char text[256] = "";
  GetWindowText(frame, text, sizeof text);
  g_shot.title = text;
  RECT whole{}, client{};
  GetWindowRect(frame, &whole);
  for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    GetClassName(child, name, sizeof name);
    if (strcasecmp(name, "mdiclient") == 0) GetWindowRect(child, &client);
    if (IsWindowVisible(child)) g_shot.shownChildren.insert(name);
  }
  g_shot.clientTop = client.top - whole.top;
  g_shot.clientBottom = client.bottom - whole.top;
  PostMessage(frame, WM_CLOSE, 0, 0);
}

TEST(PartsFrameOnScreen, TheFrameWithALibraryShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  // Both runs start alike: an empty ini (the frame at its default place)
  // and no library yet (the run creates it; one that exists and is empty
  // would bring a question first).
  auto freshStart = [&] {
    dir.write("work/kstv.ini", "");
    std::remove(dir.host("work/m.lib").c_str());
  };
  freshStart();
  const std::vector<std::string> words{"-I", dir.host("work/kstv.ini"), dir.host("work/m.lib")};
  {
    od::HeadlessScreenAsDisplay screen;
    std::vector<std::string> args{"parts"};
    args.insert(args.end(), words.begin(), words.end());
    g_shot = Shot{};
    const std::uintptr_t timer = SetTimer(nullptr, 0, 10, TakeShot);
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(partsWinMain(nullptr, nullptr, args, SW_SHOWNORMAL), 0);
    KillTimer(nullptr, timer);
  }
  ASSERT_TRUE(g_shot.taken);
  ASSERT_EQ(g_shot.title, "Varad - m.lib");
  // The default place of an empty ini: 500 x 500.
  ASSERT_EQ(g_shot.frame.width, 500);
  ASSERT_EQ(g_shot.frame.height, 500);
  // The compared pixels hold the toolbar and the status line (an empty
  // ini shows both).
  EXPECT_TRUE(g_shot.shownChildren.count("KSTVTBAR"));
  EXPECT_TRUE(g_shot.shownChildren.count("PROBEstat"));
  // The client with no document window shows the workspace colour, the
  // children's pixels and not white where the frame's own DC cannot reach.
  ASSERT_LT(g_shot.clientTop, g_shot.clientBottom);
  const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
  const unsigned grey = (GetRValue(workspace) << 16) | (GetGValue(workspace) << 8) | GetBValue(workspace);
  const int middle = (g_shot.clientTop + g_shot.clientBottom) / 2;
  EXPECT_EQ(g_shot.frame.pixels[static_cast<std::size_t>(middle) * 500 + 250], grey);
  DesktopReset();
  freshStart();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "parts", words), 0);
  int left = 0, top = 0;
  const unsigned long window = od::PlacedXWindow(xdotool, g_shot.title, &left, &top, 60000);
  ASSERT_NE(window, 0u) << "no frame \"" << g_shot.title << "\" on the screen";
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, window, g_shot.frame, &dump, &left, &top, &problem))
      << problem;
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace parts_screen_test
}  // namespace
