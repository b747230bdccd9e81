// The suite's close request ends the viewer even when it arrives while a
// nested message loop runs (a dialog, the wait for the simulator's
// live-update answer): such a loop takes the request's thread message and
// drops it, so the program's main loop must still act on the request.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/program/ipc_client.h"
#include "zovad/program/zovad_app.h"

namespace {
namespace close_request_test {

namespace td = kstv::testdriver;

constexpr int kCloseRequest = 60;
constexpr int kTimedOut = 99;

void GiveUp(HWND, UINT, std::uintptr_t, DWORD) { PostQuitMessage(kTimedOut); }

TEST(ZovadCloseRequest, ARequestTakenByANestedLoopEndsTheProgramOnceTheMainLoopRuns) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  auto* app = new CZovadApp;
  app->SetCommandLine({"zovad"});
  ASSERT_TRUE(app->InitInstance());
  td::RunUntilIdle();
  ASSERT_NE(app->m_pMainWnd, nullptr);
  ASSERT_NE(ZovadIpcClient(), nullptr);

  // A nested loop, as a dialog runs one: the request comes while it runs,
  // and the loop hands the thread message to no window.
  ZovadIpcClient()->OnMessage(kCloseRequest, nullptr);
  MSG msg;
  int nested = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++nested;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_GT(nested, 0) << "the request posted nothing";
  ASSERT_NE(app->m_pMainWnd, nullptr) << "the nested loop ended the program";

  // The main loop: the close ends it (the timer only bounds the test).
  SetTimer(nullptr, 0, 20000, GiveUp);
  const int code = app->Run();
  EXPECT_NE(code, kTimedOut) << "the main loop did not end on the request";
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  g_plotWindowCounters = PlotWindowCounters{};
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace close_request_test
}  // namespace
