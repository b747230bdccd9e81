// The window base class and its procedures: capture while buttons are held,
// scroll actions, command routing by number, size states, F1 help in an
// open menu and the deferred calls of the layer's start message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/ipcpool.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_toolbar.h"
#include "winlayer/wl_window.h"

namespace {
namespace wl_window_test {

namespace td = kstv::testdriver;

// Writes down every operation the procedures call, as "name args".
class RecordingWindow : public wlWindow {
 public:
  std::vector<std::string> calls;
  int closeAnswer = 1;

  void note(const std::string& s) { calls.push_back(s); }
  void lButtonDown(int x, int y, UINT) override { note("ldown " + xy(x, y)); }
  void rButtonDown(int x, int y, UINT) override { note("rdown " + xy(x, y)); }
  void lButtonUp(int x, int y, UINT) override { note("lup " + xy(x, y)); }
  void rButtonUp(int x, int y, UINT) override { note("rup " + xy(x, y)); }
  void command(int group, int item) override { note("command " + xy(group, item)); }
  void groupE0Command(int command) override { note("e0 " + std::to_string(command)); }
  void controlNotify(int id, int code, HWND) override { note("notify " + xy(id, code)); }
  void hScrollAction(int action, int position) override { note("h " + xy(action, position)); }
  void vScrollAction(int action, int position) override { note("v " + xy(action, position)); }
  void size(int state, int& width, int& height) override {
    note("size " + std::to_string(state) + " " + xy(width, height));
    height -= 10;
  }
  void menuSelect(UINT item, UINT flags) override { note("menuselect " + xy(static_cast<int>(item), static_cast<int>(flags))); }
  void sysCommand(UINT command) override { note("syscommand " + std::to_string(command)); }
  void mdiActivate(HWND, HWND) override { note("mdiactivate"); }
  int close() override {
    note("close");
    return closeAnswer;
  }
  int endSession() override {
    note("endsession");
    return 1;
  }
  int queryEndSession() override {
    note("queryendsession");
    return 1;
  }
  int move(int x, int y) override {
    note("move " + xy(x, y));
    return 0;
  }
  int closing() override { return 1; }
  int registerClass() override { return 1; }

  static std::string xy(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
};

// A toolbar that writes down the child commands it is handed.
class RecordingToolbar : public wlToolbar {
 public:
  using wlToolbar::wlToolbar;
  std::vector<std::string> calls;
  void childCommand(UINT command, UINT code, HWND) override {
    calls.push_back("child " + std::to_string(command) + "," + std::to_string(code));
  }
};

// One button whose command is the control number 0xA003.
const wlToolButton kControlRecord[] = {{0, 0xA003, wlToolState::kEnabled, 0, {0, 0}, 0, 0}};

LPARAM Point(int x, int y) { return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | static_cast<DWORD>(x)); }

class WlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    for (auto [name, proc] : {std::pair{"WlTestPlain", &wlWindow::plainProc},
                              std::pair{"WlTestFrame", &wlWindow::frameProc},
                              std::pair{"WlTestChild", &wlWindow::mdiChildProc}}) {
      WNDCLASS wc{};
      wc.lpfnWndProc = proc;
      wc.cbWndExtra = kWindowObjectBytes;
      wc.lpszClassName = name;
      RegisterClass(&wc);
    }
  }
  void TearDown() override {
    wlWindow::setMenuHelpFile(nullptr);
    if (IsWindow(plain.m_hwnd))
      DestroyWindow(plain.m_hwnd);
    DesktopReset();
  }
  // A visible top-level plain window of 300 by 200 holding `plain`.
  HWND makePlain() {
    HWND w = CreateWindow("WlTestPlain", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
    plain.attach(w);
    return w;
  }
  kstv::testing::TestDir dir;
  RecordingWindow plain;
};

TEST_F(WlWindowTest, BothButtonsCaptureAtTheFirstPressAndReleaseAtTheLastRelease) {
  HWND w = makePlain();
  ASSERT_NE(w, nullptr);
  // Both orders of release; each step's capture owner in a row.
  for (bool leftFirst : {true, false}) {
    SCOPED_TRACE(leftFirst ? "left released first" : "right released first");
    td::MouseDown(w, td::MouseButton::Left, 5, 6);
    td::RunUntilIdle();
    EXPECT_EQ(GetCapture(), w);
    td::MouseDown(w, td::MouseButton::Right, 7, 8, MK_LBUTTON);
    td::RunUntilIdle();
    EXPECT_EQ(GetCapture(), w);
    td::MouseUp(w, leftFirst ? td::MouseButton::Left : td::MouseButton::Right, 9, 9,
                leftFirst ? MK_RBUTTON : MK_LBUTTON);
    td::RunUntilIdle();
    EXPECT_EQ(GetCapture(), w);  // the other button still holds it
    td::MouseUp(w, leftFirst ? td::MouseButton::Right : td::MouseButton::Left, 9, 9);
    td::RunUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
  }
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"ldown 5,6", "rdown 7,8", "lup 9,9", "rup 9,9", "ldown 5,6",
                                                   "rdown 7,8", "rup 9,9", "lup 9,9"}));
}

TEST_F(WlWindowTest, ScrollCodesBecomeActionsOfTheirBar) {
  HWND w = makePlain();
  // Code -> action: 0->3, 1->4, 2->1, 3->2, 4->6 and 5->5 with the
  // position, 6->7, 7->8; end of scroll (8) reaches no action.
  for (WPARAM code = 0; code <= 8; ++code)
    SendMessage(w, WM_HSCROLL, (static_cast<WPARAM>(40) << 16) | code, 0);
  SendMessage(w, WM_VSCROLL, (static_cast<WPARAM>(12) << 16) | SB_THUMBTRACK, 0);
  SendMessage(w, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"h 3,-1", "h 4,-1", "h 1,-1", "h 2,-1", "h 6,40", "h 5,40",
                                                   "h 7,-1", "h 8,-1", "v 5,12", "v 3,-1"}));
}

TEST_F(WlWindowTest, CommandsGoByTheirNumbersHighByte) {
  HWND w = makePlain();
  SendMessage(w, WM_COMMAND, 0x1003, 0);  // menu command: group 0x1000, item 3
  SendMessage(w, WM_COMMAND, 0xE005, 0);
  SendMessage(w, WM_COMMAND, (static_cast<WPARAM>(2) << 16) | 0xD012, 0);  // notification 2 of control 0xD012
  SendMessage(w, WM_COMMAND, 0xA003, 0);  // no toolbar: nobody takes it
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"command 4096,3", "e0 57349", "notify 53266,2"}));
  // A shown toolbar holding the control number gets it; one that does not
  // hold a number leaves it alone.
  RecordingToolbar toolbar(0, 0, kControlRecord, 1, 9990, w);
  ASSERT_NE(toolbar.window(), nullptr);
  SendMessage(w, WM_COMMAND, (static_cast<WPARAM>(5) << 16) | 0xA003, 0);
  SendMessage(w, WM_COMMAND, 0xA004, 0);
  EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"child 40963,5"}));
  EXPECT_EQ(plain.calls.size(), 3u);
}

TEST_F(WlWindowTest, SizeStatesFollowMinimiseAndRestore) {
  HWND w = makePlain();
  plain.calls.clear();
  SendMessage(w, WM_SIZE, 1, Point(0, 0));        // minimised
  SendMessage(w, 0x0013, 0, 0);                   // WM_QUERYOPEN: about to be restored
  SendMessage(w, WM_SIZE, 0, Point(300, 200));    // restored from minimised
  SendMessage(w, WM_SIZE, 0, Point(310, 210));    // an ordinary size change
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"size -1 0,0", "size 1 300,200", "size 0 310,210"}));
}

TEST_F(WlWindowTest, AWindowOutlivingItsObjectGetsTheDefaultProcessing) {
  HWND w = CreateWindow("WlTestPlain", "left", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
  {
    RecordingWindow shortLived;
    shortLived.attach(w);
    shortLived.setCaption("Part D1");
    EXPECT_STREQ(shortLived.caption(), "Part D1");
  }
  EXPECT_EQ(wlWindow::fromWindow(w), nullptr);
  SendMessage(w, WM_COMMAND, 0x1003, 0);  // reaches no object
  char title[32] = "";
  GetWindowText(w, title, sizeof title);
  EXPECT_STREQ(title, "Part D1");
  DestroyWindow(w);
}

TEST_F(WlWindowTest, CloseDestroysOnlyWhenTheWindowAgrees) {
  HWND w = makePlain();
  plain.closeAnswer = 0;
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));
  plain.closeAnswer = 1;
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WlWindowTest, F1InTheOpenFileMenuAsksForItsGroupsHelpContext) {
  RecordingWindow frame;
  // The File menu's first item is 4097 (group 4096, item 1).
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 4097, "&Open Library...");
  AppendMenu(file, MF_STRING, 4098, "&Save Library");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND w = CreateWindow("WlTestFrame", "Varad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar,
                        nullptr, &frame);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(wlWindow::fromWindow(w), &frame);
  SetActiveWindow(w);
  wlApp app(nullptr, nullptr, SW_SHOWNORMAL);
  HelpFile help(w, "parts.hlp");
  wlWindow::setMenuHelpFile(&help);

  MSG f1{};
  f1.hwnd = w;
  f1.message = WM_KEYDOWN;
  f1.wParam = VK_F1;
  auto pressF1 = [&] {
    testing::internal::CaptureStderr();
    CallMsgFilter(&f1, MSGF_MENU);
    td::RunUntilIdle();
    return testing::internal::GetCapturedStderr();
  };
  // The File popup highlighted, as the menu loop names it: its position in
  // the bar with MF_POPUP.
  SendMessage(w, WM_MENUSELECT, static_cast<WPARAM>(MF_POPUP) << 16, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(frame.m_menuHelp, 4097);
  EXPECT_EQ(pressF1(), std::string("Help: ") + help.GetPath() + " context 4096\n");
  // The menu closed: the help's contents.
  SendMessage(w, WM_MENUSELECT, static_cast<WPARAM>(0xFFFF) << 16, 0);
  EXPECT_EQ(frame.m_menuHelp, 0);
  EXPECT_EQ(pressF1(), std::string("Help: ") + help.GetPath() + " contents\n");
  // The frame was told of both selections.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"menuselect 0,16", "menuselect 0,65535"}));
  wlWindow::setMenuHelpFile(nullptr);
  DestroyWindow(w);
}

TEST_F(WlWindowTest, FrameSendsSystemCommandsToTheTopChildAndFitsTheClientOnlyWithoutToolbar) {
  RecordingWindow frame;
  HWND w = CreateWindow("WlTestFrame", "Varad", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                        nullptr, &frame);
  ASSERT_NE(w, nullptr);
  CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
  frame.m_mdiClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100,
                                   w, nullptr, nullptr, &ccs);
  ASSERT_NE(frame.m_mdiClient, nullptr);
  RECT frameClient{};
  GetClientRect(w, &frameClient);
  auto clientWidth = [&] {
    RECT r{};
    GetWindowRect(frame.m_mdiClient, &r);
    return r.right - r.left;
  };
  // With a toolbar the frame lays its client out itself: no default sizing.
  {
    RecordingToolbar toolbar(0, 0, kControlRecord, 1, 9990, w);
    ASSERT_NE(toolbar.window(), nullptr);
    SendMessage(w, WM_SIZE, 0, Point(frameClient.right, frameClient.bottom));
    EXPECT_EQ(clientWidth(), 100);
  }
  SendMessage(w, WM_SIZE, 0, Point(frameClient.right, frameClient.bottom));
  EXPECT_EQ(clientWidth(), frameClient.right);

  RecordingWindow child;
  MDICREATESTRUCT mcs{"WlTestChild", "Part D1", nullptr, 0, 0, 200, 150, 0, 0};
  HWND c = reinterpret_cast<HWND>(SendMessage(frame.m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(c, nullptr);
  child.attach(c);
  // Close (F060) from the frame's menu goes to the top child as a system
  // command: its operation, then the default MDI child processing, which
  // closes it.
  SendMessage(w, WM_COMMAND, SC_CLOSE, 0);
  td::RunUntilIdle();
  EXPECT_EQ(child.calls, (std::vector<std::string>{"syscommand 61536", "close"}));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"size 0 400,300", "size 0 400,300"}));
  DestroyWindow(w);
}

TEST_F(WlWindowTest, SessionAndMoveMessagesReachTheSlotsOfTheirProcedure) {
  HWND w = makePlain();
  RecordingWindow frame;
  HWND f = CreateWindow("WlTestFrame", "Varad", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, &frame);
  ASSERT_NE(f, nullptr);
  plain.calls.clear();
  frame.calls.clear();
  // 0x0011 query end session, 0x0016 end session (flag in wParam).
  for (HWND target : {w, f}) {
    SendMessage(target, 0x0011, 0, 0);
    SendMessage(target, 0x0016, 1, 0);
    SendMessage(target, 0x0016, 0, 0);
    SendMessage(target, WM_MOVE, 0, Point(3, 4));
  }
  // Plain: its own query slot, the end-session slot for a true flag, the
  // move slot. Frame: the end-session slot answers the query; end session
  // and moves get the default processing.
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"queryendsession", "endsession", "move 3,4"}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"endsession"}));
  DestroyWindow(f);
}

// The application manager as far as registering goes: it answers "1a2b
// Varad;0" and everything else with 1.
LRESULT HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != RegisterWindowMessage(kIpcMessageName))
    return DefWindowProc(hwnd, msg, wParam, lParam);
  IpcSlot slot = IpcSlotAt(lParam);
  if (slot && static_cast<int>(wParam) == kIpcCmdRegister) {
    const char reply[] = "1a2b Varad;0";
    std::memcpy(slot.Text(), reply, sizeof reply);
    slot.SetReplySize(static_cast<std::int32_t>(sizeof reply));
  }
  return 1;
}

class RecordingClient : public CIpcClient {
 public:
  explicit RecordingClient(HWND window) : CIpcClient("Varad", window, nullptr, 0, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    seen.push_back(std::to_string(command) + ":" + record->Text());
    record->WriteReply("done");
    return 7;
  }
  std::vector<std::string> seen;
};

TEST_F(WlWindowTest, SuiteMessagesGoToTheWindowsClientWhoseAnswerIsTheResult) {
  KernelSetFakeTime(1700000000);  // the hub look-up's pauses return at once
  HWND w = makePlain();
  WNDCLASS wc{};
  wc.lpfnWndProc = HubProc;
  wc.lpszClassName = kIpcHubClass;
  RegisterClass(&wc);
  HWND hub = CreateWindow(kIpcHubClass, kIpcHubTitle, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hub, nullptr);
  {
    RecordingClient client(w);
    ASSERT_NE(IpcRegisteredMessage(), 0u);
    auto send = [&](const char* text) {
      IpcSlot slot = IpcAllocSlot();
      slot.SetTarget(IdFromHwnd(w));
      slot.SetSender(0);
      slot.SetReplySize(100);
      slot.SetLongTextLength(0);
      slot.SetLink(0);
      slot.SetText(text);
      const LRESULT result = SendMessage(w, IpcRegisteredMessage(), kIpcCmdAppText, IpcSlotOffset(slot));
      const std::string reply = slot.Text();
      IpcFreeSlot(slot);
      return std::to_string(result) + " " + reply;
    };
    // Without a client link the record is taken and released unanswered.
    EXPECT_EQ(send("File OpenLib"), "0 File OpenLib");
    plain.m_ipcClient = &client;
    EXPECT_EQ(send("File OpenLib"), "7 done");
    EXPECT_EQ(client.seen, (std::vector<std::string>{"30:File OpenLib"}));
    plain.m_ipcClient = nullptr;
  }
  IpcUnregister();
  DestroyWindow(hub);
  KernelClearFakeTime();
}

TEST_F(WlWindowTest, APressInAChildTakesTheFocusFromTheToolbarUnlessItIsOnTheToolbar) {
  RecordingWindow frame;
  HWND f = CreateWindow("WlTestFrame", "Varad", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                        nullptr, &frame);
  ASSERT_NE(f, nullptr);
  HWND view = CreateWindow("WlTestPlain", "view", WS_CHILD | WS_VISIBLE, 0, 100, 200, 100, f, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(view, nullptr);
  // WM_PARENTNOTIFY (0x0210): the event in the low word, the point in the
  // frame's client coordinates.
  auto press = [&](UINT event, int x, int y) { SendMessage(f, 0x0210, event, Point(x, y)); };
  SetFocus(f);
  press(WM_LBUTTONDOWN, 20, 150);  // no toolbar: nothing moves
  EXPECT_EQ(GetFocus(), f);
  RecordingToolbar toolbar(0, 0, kControlRecord, 1, 9990, f);
  ASSERT_NE(toolbar.window(), nullptr);
  SetFocus(toolbar.window());
  press(WM_LBUTTONDOWN, 10, 10);  // on the toolbar (along the frame's top)
  EXPECT_EQ(GetFocus(), toolbar.window());
  press(WM_MOUSEMOVE, 20, 150);  // not a press
  EXPECT_EQ(GetFocus(), toolbar.window());
  press(WM_RBUTTONDOWN, 20, 150);
  EXPECT_EQ(GetFocus(), view);
  DestroyWindow(f);
}

int g_calls = 0;
void CountCall(void* arg) { g_calls += *static_cast<int*>(arg); }

TEST_F(WlWindowTest, OnlyStartCallsThisProcessQueuedAreRunAndEachOnce) {
  HWND w = makePlain();
  g_calls = 0;
  int step = 1;
  ASSERT_TRUE(wlApp::postStartCall(w, CountCall, &step));
  // The record as it waits in the queue, to post it again once it ran.
  MSG queued{};
  ASSERT_TRUE(PeekMessage(&queued, w, wlApp::startMessage(), wlApp::startMessage(), PM_NOREMOVE));
  ASSERT_NE(queued.lParam, 0);
  td::RunUntilIdle();
  EXPECT_EQ(g_calls, 1);
  // What anybody else could post: a made-up record, none at all, and a
  // record that already ran posted again. None of them is called.
  struct {
    void (*fn)(void*);
    void* arg;
  } forged{CountCall, &step};
  PostMessage(w, wlApp::startMessage(), 0, reinterpret_cast<LPARAM>(&forged));
  PostMessage(w, wlApp::startMessage(), 0, 0);
  PostMessage(w, wlApp::startMessage(), 0, queued.lParam);
  EXPECT_EQ(wlApp::runStartCall(reinterpret_cast<LPARAM>(&forged)), 0);
  td::RunUntilIdle();
  EXPECT_EQ(g_calls, 1);
  EXPECT_FALSE(wlApp::postStartCall(nullptr, CountCall, &step));  // no window: nothing kept
  td::RunUntilIdle();
  EXPECT_EQ(g_calls, 1);
}

}  // namespace wl_window_test
}  // namespace
