// The suite frame base: the window placement read from and written to the
// program's profile, and suite messages handed to the messaging client
// (or, before there is one, taken and released so that no pool slot is lost).
#include "common/framebase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/ipcpool.h"
#include "common/tests/fakehub.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/app.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace framebase_test {

namespace td = kstv::testdriver;

class PlacementApp : public CWinApp {
 public:
  PlacementApp() : CWinApp("FrameBase") {}
};

// The fake hub answers registration as "1a2b Tornvik;0" and everything else with 1.
LRESULT HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != RegisterWindowMessage(kIpcMessageName)) return DefWindowProc(hwnd, msg, wParam, lParam);
  IpcSlot slot = IpcSlotAt(lParam);
  if (slot && static_cast<int>(wParam) == kIpcCmdRegister) kstv::testing::WriteSlotReply(slot, "1a2b Tornvik;0");
  return 1;
}

class RecordingClient : public CIpcClient {
 public:
  explicit RecordingClient(HWND window) : CIpcClient("Tornvik", window, nullptr, 0, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    seen.push_back(std::to_string(command) + ":" + record->Text());
    record->WriteReply("done");
    return 7;
  }
  std::vector<std::string> seen;
};

std::string Show(const CRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

// Every slot that can be taken now (all are given back).
int FreeSlots() {
  std::vector<IpcSlot> taken;
  for (IpcSlot s; (s = IpcAllocSlot());) taken.push_back(s);
  for (IpcSlot s : taken) IpcFreeSlot(s);
  return static_cast<int>(taken.size());
}

class FrameBase : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    KernelSetFakeTime(1700000000);  // the hub look-up's pauses return at once
  }
  void TearDown() override {
    if (frame && IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    IpcUnregister();
    if (hub) DestroyWindow(hub);
    td::RunUntilIdle();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    KernelClearFakeTime();
    DesktopReset();
  }
  // Makes the main frame as a program does; app.m_nCmdShow is the start's show command.
  CKstvFrame* MakeFrame() {
    frame = new CKstvFrame;
    EXPECT_TRUE(frame->LoadFrame(0x7F00));
    app.m_pMainWnd = frame;
    return frame;
  }
  CRect WindowRect() const {
    CRect r;
    ::GetWindowRect(frame->m_hWnd, &r);
    return r;
  }
  std::string Profile() {
    WritePrivateProfileString(nullptr, nullptr, nullptr, app.m_strProfileName);  // written through
    return dir.exists("windows/FrameBase.ini") ? dir.read("windows/FrameBase.ini") : "";
  }
  // Sends the frame a suite message in a fresh pool slot: a notice (reply size
  // -1) or a request whose sender waits for up to 100 bytes of reply.
  IpcSlot SendSuiteMessage(int command, const char* text, bool notice) {
    IpcSlot slot = IpcAllocSlot();
    EXPECT_TRUE(slot);
    if (!slot) return slot;
    slot.SetTarget(IdFromHwnd(frame->m_hWnd));
    slot.SetSender(0);
    slot.SetReplySize(notice ? -1 : 100);
    slot.SetLongTextLength(0);
    slot.SetLink(0);
    slot.SetText(text);
    EXPECT_EQ(frame->SendMessage(IpcRegisteredMessage(), static_cast<WPARAM>(command), IpcSlotOffset(slot)), 0);
    return slot;
  }
  void Register() {
    hub = kstv::testing::MakeTestWindow(kIpcHubClass, HubProc, kIpcHubTitle);
    char answer[60];
    int capacity = sizeof answer;
    ASSERT_EQ(IpcRegister("Tornvik", frame->m_hWnd, answer, &capacity, FALSE), 0x1a2bu);
  }

  kstv::testing::TestDir dir;
  PlacementApp app;
  CKstvFrame* frame = nullptr;
  HWND hub = nullptr;
};

TEST_F(FrameBase, IsAnMdiFrameWithItsOwnRunTimeClassAndNoClient) {
  MakeFrame();
  EXPECT_STREQ(frame->GetRuntimeClass()->m_lpszClassName, "CKstvFrame");
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
  EXPECT_EQ(frame->m_pIpcClient, nullptr);
}

// Each row is a profile; the window either stays where the class library put
// it (a frame made with no profile at all: its default size, at the next
// place of the desktop's cascade, which runs down the work area's diagonal)
// or takes the worked-out rectangle.
TEST_F(FrameBase, SavedRectangleIsRestoredOnlyWhenWholeAndKeptOnTheScreen) {
  MakeFrame();
  CRect placedByDefault = WindowRect();
  frame->DestroyWindow();
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* keys;
    bool moved;
    CRect want;
  } cases[] = {
      {"", false, {}},
      {"WinPosLeft=100\nWinPosTop=50\nWinPosRight=600\n", false, {}},  // one key missing
      {"WinPosLeft=100\nWinPosTop=50\nWinPosRight=600\nWinPosBottom=-1\n", false, {}},
      {"WinPosLeft=600\nWinPosTop=50\nWinPosRight=100\nWinPosBottom=450\n", false, {}},  // right < left
      {"WinPosLeft=100\nWinPosTop=450\nWinPosRight=600\nWinPosBottom=450\n", false, {}},  // no height
      {"WinPosLeft=100\nWinPosTop=50\nWinPosRight=600\nWinPosBottom=450\n", true, {100, 50, 600, 450}},
      // Off the screen to the right and below: moved back, size kept.
      {"WinPosLeft=5000\nWinPosTop=4000\nWinPosRight=5400\nWinPosBottom=4300\n", true,
       {screenW - 400, screenH - 300, screenW, screenH}},
      // Above and left of it.
      {"WinPosLeft=-900\nWinPosTop=-700\nWinPosRight=-500\nWinPosBottom=-400\n", true, {0, 0, 400, 300}},
      // Larger than the screen: the whole screen.
      {"WinPosLeft=-50\nWinPosTop=-20\nWinPosRight=90000\nWinPosBottom=80000\n", true, {0, 0, screenW, screenH}},
      // A width no int holds: cut to the screen's.
      {"WinPosLeft=-2147483000\nWinPosTop=0\nWinPosRight=2147483000\nWinPosBottom=300\n", true,
       {0, 0, screenW, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dir.write("windows/FrameBase.ini", std::string("[Window Position]\n") + c.keys);
    MakeFrame();
    const CRect placed = WindowRect();
    if (c.moved) {
      EXPECT_EQ(Show(placed), Show(c.want));
    } else {
      EXPECT_EQ(placed.Width(), placedByDefault.Width());
      EXPECT_EQ(placed.Height(), placedByDefault.Height());
      EXPECT_EQ(placed.left, placed.top) << Show(placed) << " is no place of the cascade";
    }
    frame->DestroyWindow();
  }
}

TEST_F(FrameBase, SavedShowCommandAppliesOnlyToANormalStart) {
  struct Case {
    const char* showCmd;
    int startShow;
    int want;
  } cases[] = {
      {"", SW_SHOWNORMAL, SW_SHOWNORMAL},          // no key: 1
      {"ShowCmd=3\n", SW_SHOWNORMAL, SW_SHOWMAXIMIZED},
      {"ShowCmd=1\n", SW_SHOWNORMAL, SW_SHOWNORMAL},
      {"ShowCmd=3\n", SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},  // a start asked minimised stays so
      {"ShowCmd=3\n", SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
      {"ShowCmd=0\n", SW_SHOWNORMAL, SW_SHOWNORMAL},  // a hidden main window is never restored
      {"ShowCmd=junk\n", SW_SHOWNORMAL, SW_SHOWNORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showCmd);
    dir.write("windows/FrameBase.ini", std::string("[Window Position]\n") + c.showCmd);
    app.m_nCmdShow = c.startShow;
    MakeFrame();
    EXPECT_EQ(app.m_nCmdShow, c.want);
    frame->DestroyWindow();
  }
}

TEST_F(FrameBase, ClosingAMaximisedFrameStoresItsRestoredRectangleAndTheNextStartMaximises) {
  dir.write("windows/FrameBase.ini", "[Window Position]\nWinPosLeft=40\nWinPosTop=30\nWinPosRight=540\n"
                                     "WinPosBottom=430\nShowCmd=1\n");
  MakeFrame();
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  frame->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(frame->m_hWnd ? frame->m_hWnd : nullptr));
  frame = nullptr;
  std::string ini = Profile();
  for (const char* line : {"WinPosLeft=40", "WinPosTop=30", "WinPosRight=540", "WinPosBottom=430", "ShowCmd=3"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;

  // The next start with the normal show command opens maximised over that rectangle.
  app.m_nCmdShow = SW_SHOWNORMAL;
  MakeFrame();
  EXPECT_EQ(app.m_nCmdShow, SW_SHOWMAXIMIZED);
  frame->ShowWindow(app.m_nCmdShow);
  EXPECT_TRUE(IsZoomed(frame->m_hWnd));
  // Maximised it fills the 1024 x 768 screen; restored, it is that rectangle.
  EXPECT_EQ(Show(WindowRect()), "0 0 1024 768");
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(::GetWindowPlacement(frame->m_hWnd, &placement));
  const RECT& normal = placement.rcNormalPosition;
  EXPECT_EQ(std::to_string(normal.left) + " " + std::to_string(normal.top) + " " + std::to_string(normal.right) + " " +
                std::to_string(normal.bottom),
            "40 30 540 430");
}

TEST_F(FrameBase, AMinimisedFrameIsRememberedAsNormal) {
  MakeFrame();
  frame->MoveWindow(10, 20, 300, 200);  // x, y, width, height
  frame->ShowWindow(SW_MINIMIZE);
  frame->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  frame = nullptr;
  std::string ini = Profile();
  for (const char* line : {"WinPosLeft=10", "WinPosTop=20", "WinPosRight=310", "WinPosBottom=220", "ShowCmd=1"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

TEST_F(FrameBase, SuiteMessagesBeforeTheClientIsAttachedLeaveNoSlotTaken) {
  MakeFrame();
  Register();
  int free = FreeSlots();
  ASSERT_GT(free, 0);
  // The hub hands a program each notice in a slot of its own, which the
  // program is to free; 100 of them would exhaust the 64 slots were they kept.
  for (int i = 0; i < 100; ++i) SendSuiteMessage(kIpcCmdAppText, "early notice", true);
  EXPECT_EQ(FreeSlots(), free);
  // A request's slot stays the sender's; it gets no reply.
  IpcSlot request = SendSuiteMessage(kIpcCmdAppText, "early request", false);
  EXPECT_EQ(request.GetReplySize(), 0);
  IpcFreeSlot(request);
  EXPECT_EQ(FreeSlots(), free);
}

TEST_F(FrameBase, AnAttachedClientHandlesEachMessageAndTheFrameAnswersZero) {
  MakeFrame();
  Register();
  RecordingClient client(frame->m_hWnd);
  frame->m_pIpcClient = &client;
  int free = FreeSlots();
  // A request: the handler's reply reaches the sender's slot; the frame answers 0, not the handler's 7.
  IpcSlot request = SendSuiteMessage(kIpcCmdAppText, "Marker Color", false);
  EXPECT_EQ(request.GetReplySize(), 5);
  EXPECT_STREQ(request.Text(), "done");
  IpcFreeSlot(request);
  // A notice: handled, and its slot freed by the release.
  SendSuiteMessage(kIpcCmdAppText, "a notice", true);
  ASSERT_EQ(client.seen.size(), 2u);
  EXPECT_EQ(client.seen[0], "30:Marker Color");
  EXPECT_EQ(client.seen[1], "30:a notice");
  EXPECT_EQ(FreeSlots(), free);
  // Other messages still reach the frame's own handling.
  EXPECT_NE(frame->SendMessage(WM_GETTEXTLENGTH), -1);
  frame->m_pIpcClient = nullptr;
}

}  // namespace framebase_test
}  // namespace
