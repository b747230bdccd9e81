// Tests of the headless window layer: message order, creation and
// destruction, window longs and text, show state at start-up, modal loops,
// timers on the fixed clock, message boxes, and one program talking to
// another through the desktop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace window_test {

namespace td = kstv::testdriver;

// What the test window procedures saw, as "name:message" texts.
std::vector<std::string> g_log;

std::string NameOf(HWND h) {
  char buf[64] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

std::string MsgName(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "nccreate";
    case WM_CREATE: return "create";
    case WM_DESTROY: return "destroy";
    case WM_NCDESTROY: return "ncdestroy";
    case WM_TIMER: return "timer";
    case WM_KEYDOWN: return "keydown";
    case WM_CHAR: return "char";
    case WM_KEYUP: return "keyup";
    case WM_LBUTTONDOWN: return "lbuttondown";
    case WM_LBUTTONUP: return "lbuttonup";
  }
  if (m >= WM_USER && m < WM_USER + 100) return "user" + std::to_string(m - WM_USER);
  return "";
}

// Logs the messages of interest and leaves everything to the default.
LRESULT CALLBACK_Log(HWND h, UINT m, WPARAM w, LPARAM l) {
  std::string n = MsgName(m);
  if (!n.empty()) {
    // During WM_NCCREATE the title is already known to the window; log it
    // with the name the creation asked for.
    std::string who = m == WM_NCCREATE || m == WM_CREATE
                          ? reinterpret_cast<const CREATESTRUCT*>(l)->lpszName
                          : NameOf(h);
    if (m == WM_TIMER) n += std::to_string(w);
    g_log.push_back(who + ":" + n);
  }
  return DefWindowProc(h, m, w, l);
}

void Register(const char* name, WNDPROC proc, int extra = 0) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.cbWndExtra = extra;
  ASSERT_NE(RegisterClass(&wc), 0) << name;
}

HWND Make(const char* cls, const char* title, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
          int id = 0) {
  return CreateWindowEx(0, cls, title, style, 0, 0, 100, 50, parent,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

// Each test: its own directory and desktop.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    td::ClearMessageBoxLog();
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

// --- message order ---------------------------------------------------------------

TEST_F(WindowTest, MessageOrderSentPostedTimerQuit) {
  KernelSetFakeTime(1000000);
  Register("OrderWnd", CALLBACK_Log);
  HWND h = Make("OrderWnd", "w");
  ASSERT_NE(h, nullptr);
  g_log.clear();

  SetTimer(h, 7, 100, nullptr);
  KernelAdvanceFakeTime(100);  // the timer is due before anything is posted
  PostMessage(h, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  PostMessage(h, WM_USER + 2, 0, 0);  // posted after the quit, still handled before it
  // A send is handled at once, before everything queued.
  SendMessage(h, WM_USER + 3, 0, 0);

  // A range filter takes the later message first and leaves the rest alone.
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);

  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"w:user3", "w:user1", "w:user2", "w:timer7"}));
  // The quit was taken once.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, KeysAndClicksArriveThroughTheQueue) {
  Register("InputWnd", CALLBACK_Log);
  HWND h = Make("InputWnd", "in");
  g_log.clear();
  td::SendKey(h, 0x41, 'A');
  td::Click(h, 3, 4);
  EXPECT_EQ(td::RunUntilIdle(), 5);
  // TranslateMessage puts the character between the key's press and release.
  EXPECT_EQ(g_log, (std::vector<std::string>{"in:keydown", "in:char", "in:keyup", "in:lbuttondown",
                                             "in:lbuttonup"}));
}

// --- creation and destruction ------------------------------------------------------

std::vector<bool> g_childrenAliveAtParentDestroy;
HWND g_c1 = nullptr, g_c2 = nullptr;

LRESULT CALLBACK_Tree(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY && NameOf(h) == "P") {
    g_childrenAliveAtParentDestroy = {IsWindow(g_c1) != 0, IsWindow(g_c2) != 0};
  }
  if (m == WM_CREATE && std::string(reinterpret_cast<const CREATESTRUCT*>(l)->lpszName) == "refuse") {
    CALLBACK_Log(h, m, w, l);
    return -1;
  }
  return CALLBACK_Log(h, m, w, l);
}

TEST_F(WindowTest, CreateAndDestroyMessagesWithChildren) {
  Register("TreeWnd", CALLBACK_Tree);
  int param = 42;
  HWND p = CreateWindowEx(0, "treewnd", "P", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, &param);
  ASSERT_NE(p, nullptr);
  g_c1 = Make("TreeWnd", "C1", WS_CHILD, p, 101);
  HWND g = Make("TreeWnd", "G", WS_CHILD, g_c1, 201);
  g_c2 = Make("TreeWnd", "C2", WS_CHILD, p, 102);
  HWND owned = Make("TreeWnd", "O", WS_POPUP, g_c1);  // owned by P, the top-level window of C1
  EXPECT_EQ(g_log, (std::vector<std::string>{"P:nccreate", "P:create", "C1:nccreate", "C1:create",
                                             "G:nccreate", "G:create", "C2:nccreate", "C2:create",
                                             "O:nccreate", "O:create"}));
  EXPECT_EQ(GetParent(g), g_c1);
  EXPECT_EQ(GetParent(owned), p);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), p);
  EXPECT_EQ(GetWindow(p, GW_CHILD), g_c1);
  EXPECT_EQ(GetWindow(g_c1, GW_HWNDNEXT), g_c2);
  EXPECT_EQ(GetDlgItem(p, 102), g_c2);
  EXPECT_EQ(GetDlgCtrlID(g), 201);
  EXPECT_EQ(td::FindWindows("TREEWND", nullptr).size(), 5u);
  EXPECT_EQ(FindWindow(nullptr, "c1"), nullptr);  // FindWindow sees top-level windows only
  EXPECT_EQ(FindWindow("TreeWnd", "p"), p);

  g_log.clear();
  ASSERT_TRUE(DestroyWindow(p));
  // Owned windows go first; WM_DESTROY runs parents first (children still
  // exist), WM_NCDESTROY children first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"O:destroy", "O:ncdestroy", "P:destroy", "C1:destroy",
                                             "G:destroy", "C2:destroy", "G:ncdestroy", "C1:ncdestroy",
                                             "C2:ncdestroy", "P:ncdestroy"}));
  EXPECT_EQ(g_childrenAliveAtParentDestroy, (std::vector<bool>{true, true}));
  for (HWND h : {p, g_c1, g, g_c2, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(DesktopListWindows().empty());
  EXPECT_EQ(FindWindow("TreeWnd", nullptr), nullptr);
  EXPECT_FALSE(DestroyWindow(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  // A window whose WM_CREATE answers -1 is destroyed again and not made.
  g_log.clear();
  EXPECT_EQ(Make("TreeWnd", "refuse"), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"refuse:nccreate", "refuse:create", "refuse:destroy",
                                             "refuse:ncdestroy"}));
  EXPECT_TRUE(DesktopListWindows().empty());
  // The class cannot go while a window of it lives; it can afterwards.
  HWND last = Make("TreeWnd", "last");
  EXPECT_FALSE(UnregisterClass("TREEWND", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(last);
  EXPECT_TRUE(UnregisterClass("TREEWND", nullptr));
  EXPECT_EQ(Make("TreeWnd", "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// --- window longs and text ---------------------------------------------------------

WNDPROC g_oldProc = nullptr;
LRESULT CALLBACK_Plain(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 10;
  return DefWindowProc(h, m, w, l);
}
LRESULT CALLBACK_Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 1000 + CallWindowProc(g_oldProc, h, m, w, l);
  return CallWindowProc(g_oldProc, h, m, w, l);
}

TEST_F(WindowTest, WindowLongsAndText) {
  Register("LongWnd", CALLBACK_Plain, 16);
  WNDCLASS dup{};
  dup.lpfnWndProc = CALLBACK_Plain;
  dup.lpszClassName = "LONGWND";
  EXPECT_EQ(RegisterClass(&dup), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  HWND h = Make("longwnd", "First title", WS_OVERLAPPEDWINDOW, nullptr, 0);
  ASSERT_NE(h, nullptr);
  char buf[64];
  EXPECT_EQ(GetClassName(h, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "LongWnd");  // as registered, not as asked for

  // Extra bytes: zero at first, 32- and pointer-sized values side by side,
  // nothing read or written past the end.
  EXPECT_EQ(GetWindowLong(h, 0), 0);
  EXPECT_EQ(SetWindowLong(h, 0, -5), 0);
  int marker = 0;
  EXPECT_EQ(SetWindowLongPtr(h, 8, reinterpret_cast<std::intptr_t>(&marker)), 0);
  EXPECT_EQ(GetWindowLong(h, 0), -5);
  EXPECT_EQ(GetWindowLongPtr(h, 8), reinterpret_cast<std::intptr_t>(&marker));
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtr(h, 12), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLong(h, 14, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLong(h, 4), 0);  // untouched by its neighbours

  // Styles reach the desktop table; user data and id are kept.
  LONG style = GetWindowLong(h, GWL_STYLE);
  EXPECT_EQ(static_cast<DWORD>(style), WS_OVERLAPPEDWINDOW);
  SetWindowLong(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_DISABLED));
  DesktopWindowInfo info;
  ASSERT_TRUE(DesktopGetWindow(IdFromHwnd(h), &info));
  EXPECT_EQ(info.style, WS_POPUP | WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, TRUE));  // it was disabled
  EXPECT_TRUE(IsWindowEnabled(h));
  ASSERT_TRUE(DesktopGetWindow(IdFromHwnd(h), &info));
  EXPECT_EQ(info.style, WS_POPUP);
  SetWindowLongPtr(h, GWL_USERDATA, reinterpret_cast<std::intptr_t>(&marker));
  EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), reinterpret_cast<std::intptr_t>(&marker));
  SetWindowLong(h, GWL_ID, 77);
  EXPECT_EQ(GetDlgCtrlID(h), 77);

  // Subclassing through GWL_WNDPROC; the 32-bit form cannot carry it.
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 10);
  g_oldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(CALLBACK_Subclass)));
  EXPECT_EQ(g_oldProc, CALLBACK_Plain);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 1010);
  EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

  // Text: the window, its length, a short buffer, and the table's copy.
  EXPECT_TRUE(SetWindowText(h, "Second title"));
  EXPECT_EQ(GetWindowTextLength(h), 12);
  EXPECT_EQ(GetWindowText(h, buf, 7), 6);
  EXPECT_STREQ(buf, "Second");
  ASSERT_TRUE(DesktopGetWindow(IdFromHwnd(h), &info));
  EXPECT_EQ(info.title, "Second title");
  EXPECT_EQ(FindWindow("LONGWND", "second TITLE"), h);
  EXPECT_EQ(FindWindow(nullptr, "First title"), nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  EXPECT_EQ(pid, static_cast<DWORD>(getpid()));

  // A stale handle is refused everywhere without harm.
  HWND gone = HwndFromId(0x7FFFFFF0);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(GetWindowText(gone, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(SendMessage(gone, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(PostMessage(gone, WM_USER + 1, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// --- show state at start-up ---------------------------------------------------------

// Runs body in a child process (the rule applies to a process's first
// ShowWindow only); the child's exit code is what body answers.
int InChild(int (*body)()) {
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// The first ShowWindow asks for SW_SHOWNORMAL; KSTV_SHOW=0 (hidden) wins.
int FirstShowNormalHonoursStartup() {
  setenv("KSTV_SHOW", "0", 1);
  HWND h = Make("ShowWnd", "main");
  if (!h) return 1;
  if (ShowWindow(h, SW_SHOWNORMAL) != FALSE) return 2;
  if (IsWindowVisible(h)) return 3;
  if (getenv("KSTV_SHOW")) return 4;  // taken out, so started programs do not inherit it
  // Only the first call: the next one shows.
  if (ShowWindow(h, SW_SHOWNORMAL) != FALSE || !IsWindowVisible(h)) return 5;
  DesktopWindowInfo info;
  if (!DesktopGetWindow(IdFromHwnd(h), &info) || !(info.style & WS_VISIBLE)) return 6;
  if (ShowWindow(h, SW_HIDE) != TRUE || IsWindowVisible(h)) return 7;
  if (GetActiveWindow() != nullptr) return 8;
  return 0;
}

// The first ShowWindow asks for SW_SHOWMAXIMIZED: the start-up value does not apply.
int FirstShowOtherIgnoresStartup() {
  setenv("KSTV_SHOW", "0", 1);
  HWND h = Make("ShowWnd", "main");
  HWND child = Make("ShowWnd", "child", WS_CHILD | WS_VISIBLE, h, 1);
  if (!h || !child) return 1;
  if (IsWindowVisible(child)) return 2;  // its parent is still hidden
  ShowWindow(h, SW_SHOWMAXIMIZED);
  if (!IsWindowVisible(h) || !IsWindowVisible(child)) return 3;
  if (!(GetWindowLong(h, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE))) return 4;
  if (GetActiveWindow() != h || GetForegroundWindow() != h) return 5;
  ShowWindow(h, SW_MINIMIZE);
  if (!IsIconic(h)) return 6;
  return 0;
}

TEST_F(WindowTest, FirstShowWindowTakesTheStartupShowCommand) {
  Register("ShowWnd", CALLBACK_Plain);
  EXPECT_EQ(InChild(FirstShowNormalHonoursStartup), 0);
  EXPECT_EQ(InChild(FirstShowOtherIgnoresStartup), 0);
}

// --- modal loops ------------------------------------------------------------------------

LRESULT CALLBACK_Modal(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) {
    // Opens a nested loop at depth w; the deepest asks to quit, or (lParam
    // 1) each level is ended with 10 + its depth.
    g_log.push_back("enter" + std::to_string(w));
    if (w < 3)
      PostMessage(h, WM_USER + 1, w + 1, l);
    else
      PostMessage(h, l ? WM_USER + 3 : WM_USER + 2, w, 0);
    int r = RunModalLoop(h);
    g_log.push_back("leave" + std::to_string(w) + "=" + std::to_string(r));
    if (l && w > 1) EndModalLoop(10 + static_cast<int>(w) - 1);
    return 0;
  }
  if (m == WM_USER + 2) PostQuitMessage(9);
  if (m == WM_USER + 3) EndModalLoop(10 + static_cast<int>(w));
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowTest, NestedModalLoopsEndAndPassQuitOutward) {
  Register("ModalWnd", CALLBACK_Modal);
  HWND h = Make("ModalWnd", "m");

  // Each level ended in turn answers its own value.
  SendMessage(h, WM_USER + 1, 1, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter1", "enter2", "enter3", "leave3=13", "leave2=12",
                                             "leave1=11"}));

  // A quit inside the deepest level ends every level with -1 and still
  // reaches the program's own loop, with its exit code.
  g_log.clear();
  SendMessage(h, WM_USER + 1, 1, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter1", "enter2", "enter3", "leave3=-1", "leave2=-1",
                                             "leave1=-1"}));
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
}

// --- timers --------------------------------------------------------------------------------

DWORD g_start = 0;
LRESULT CALLBACK_Timer(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) g_log.push_back("t" + std::to_string(w) + "@" + std::to_string(GetTickCount() - g_start));
  return DefWindowProc(h, m, w, l);
}
void TimerProc(HWND, UINT, std::uintptr_t id, DWORD now) {
  g_log.push_back("p" + std::to_string(id) + "@" + std::to_string(now - g_start));
}

TEST_F(WindowTest, TimersFireInOrderOnTheFixedClock) {
  KernelSetFakeTime(1700000000);
  Register("TimerWnd", CALLBACK_Timer);
  HWND h = Make("TimerWnd", "t");
  g_start = GetTickCount();
  ASSERT_EQ(SetTimer(h, 1, 100, nullptr), 1u);
  ASSERT_EQ(SetTimer(h, 2, 250, nullptr), 2u);
  std::uintptr_t p = SetTimer(nullptr, 0, 150, TimerProc);
  ASSERT_NE(p, 0u);
  EXPECT_EQ(td::RunUntilIdle(), 0);  // nothing is due yet

  td::AdvanceTime(500);
  // Worked out by hand: due times are multiples of each interval; at equal
  // times the timer set first comes first.
  std::string ps = "p" + std::to_string(p);
  EXPECT_EQ(g_log, (std::vector<std::string>{"t1@100", ps + "@150", "t1@200", "t2@250", "t1@300",
                                             ps + "@300", "t1@400", ps + "@450", "t1@500", "t2@500"}));
  EXPECT_EQ(GetTickCount() - g_start, 500u);

  g_log.clear();
  EXPECT_TRUE(KillTimer(h, 1));
  EXPECT_TRUE(KillTimer(nullptr, p));
  EXPECT_FALSE(KillTimer(h, 1));
  td::AdvanceTime(300);
  EXPECT_EQ(g_log, (std::vector<std::string>{"t2@750"}));

  // A destroyed window's timers go with it.
  g_log.clear();
  DestroyWindow(h);
  td::AdvanceTime(1000);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(WindowTest, GetMessageWaitsForATimerOnTheRealClock) {
  Register("TimerWnd", CALLBACK_Timer);
  HWND h = Make("TimerWnd", "t");
  DWORD start = GetTickCount();
  SetTimer(h, 3, 30, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));  // blocks until the timer is due
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_GE(GetTickCount() - start, 30u);
}

// --- message boxes ---------------------------------------------------------------------------

TEST_F(WindowTest, MessageBoxDefaultAnswers) {
  struct Case {
    UINT type;
    int answer;
    const char* name;
  };
  // The default button of each button set, from MB_DEFBUTTON1/2/3; a default
  // beyond the set's buttons is its first button. Icon and modality bits do
  // not matter.
  const Case cases[] = {
      {MB_OK, IDOK, "OK"},
      {MB_OK | MB_DEFBUTTON2 | MB_ICONWARNING, IDOK, "OK"},
      {MB_OKCANCEL, IDOK, "OK"},
      {MB_OKCANCEL | MB_DEFBUTTON2 | MB_TASKMODAL, IDCANCEL, "Cancel"},
      {MB_YESNO | MB_ICONQUESTION, IDYES, "Yes"},
      {MB_YESNO | MB_DEFBUTTON2, IDNO, "No"},
      {MB_YESNO | MB_DEFBUTTON3, IDYES, "Yes"},
      {MB_YESNOCANCEL, IDYES, "Yes"},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO, "No"},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_SETFOREGROUND, IDCANCEL, "Cancel"},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE, "Ignore"},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, "Retry"},
      {MB_RETRYCANCEL, IDRETRY, "Retry"},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL, "Cancel"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    int r = MessageBox(nullptr, "Save changes?", "Editor", c.type);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, c.answer) << std::hex << c.type;
    EXPECT_EQ(err, std::string("message box: Editor: Save changes? -> ") + c.name + "\n") << std::hex << c.type;
  }
  EXPECT_EQ(td::MessageBoxLog().size(), std::size(cases));
  EXPECT_EQ(td::MessageBoxLog().front(), "Editor|Save changes?");
}

// Information boxes are written to standard error only when asked for;
// warnings, errors and boxes without an icon always are.
TEST_F(WindowTest, MessageBoxInformationIsLoggedOnlyOnRequest) {
  struct Case {
    UINT type;
    const char* log;
    bool written;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, "", false}, {MB_OK | MB_ICONINFORMATION, "0", false},
      {MB_OK | MB_ICONINFORMATION, "1", true}, {MB_OK | MB_ICONWARNING, "", true},
      {MB_OK | MB_ICONERROR, "", true},        {MB_OK, "", true},
  };
  for (const Case& c : cases) {
    setenv("KSTV_LOG_DIALOGS", c.log, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "Done", "Run", c.type), IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.written ? "message box: Run: Done -> OK\n" : "") << std::hex << c.type << " " << c.log;
  }
  unsetenv("KSTV_LOG_DIALOGS");
  EXPECT_EQ(td::MessageBoxLog().size(), std::size(cases));  // the log keeps every box
}

TEST_F(WindowTest, MessageBoxScriptedAnswersAndLog) {
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDCANCEL);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "one", "Q", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "two\nlines", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "three", "Q", MB_YESNO), IDYES);  // the script is used up
  std::string err = ::testing::internal::GetCapturedStderr();
  // A box without caption gets the system's "Error"; a line break of the
  // text stays on the one line as "\n".
  EXPECT_EQ(err,
            "message box: Q: one -> No\n"
            "message box: Error: two\\nlines -> Cancel\n"
            "message box: Q: three -> Yes\n");
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Q|one", "Error|two\nlines", "Q|three"}));
  td::ClearMessageBoxLog();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_TRUE(MessageBeep(MB_ICONQUESTION));
}

// --- two processes ---------------------------------------------------------------------------

// The peer (child process): answers WM_USER+5 with 2w+1; for WM_USER+6 it
// sends WM_USER+7 back to the window w of the parent and adds 1 to the
// answer; counts the broadcasts it gets (WM_USER+9) and tells the count for
// WM_USER+10; closes on WM_CLOSE and then quits.
int g_broadcasts = 0;
LRESULT CALLBACK_Peer(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_USER + 5:
      return static_cast<LRESULT>(2 * w + 1);
    case WM_USER + 6:
      return SendMessage(HwndFromId(static_cast<DWORD>(w)), WM_USER + 7, 5, 0) + 1;
    case WM_USER + 9:
      ++g_broadcasts;
      return 0;
    case WM_USER + 10:
      return g_broadcasts;
    case WM_USER + 11:
      // Hangs: never answers (the test ends the process).
      for (;;) pause();
    case WM_DESTROY:
      PostQuitMessage(4);
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

int g_hostBroadcasts = 0;
LRESULT CALLBACK_Host(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Handled while our own send waits: it came from another process.
  if (m == WM_USER + 7) return static_cast<LRESULT>(w * 10) + (InSendMessage() ? 0 : 1000);
  if (m == WM_USER + 9) ++g_hostBroadcasts;
  return DefWindowProc(h, m, w, l);
}

int PeerMain() {
  Register("PeerWnd", CALLBACK_Peer);
  HWND h = Make("PeerWnd", "Peer window");
  if (!h) return 20;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  return msg.message == WM_QUIT && msg.wParam == 4 ? 0 : 21;
}

bool WaitUntil(bool (*done)(), int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    timespec ts{0, 5 * 1000000L};
    nanosleep(&ts, nullptr);
  }
  return true;
}

pid_t g_peer = 0;
bool PeerVisible() { return FindWindow("peerwnd", nullptr) != nullptr; }
bool PeerIdle() { return DesktopIsIdle(static_cast<DWORD>(g_peer)); }
int g_peerStatus = -1;
bool PeerEnded() {
  int status = 0;
  if (waitpid(g_peer, &status, WNOHANG) != g_peer) return false;
  g_peerStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  return true;
}

TEST_F(WindowTest, AnotherProcessIsFoundSentToAndClosed) {
  fflush(stdout);
  fflush(stderr);
  g_peer = fork();
  ASSERT_GE(g_peer, 0);
  if (g_peer == 0) _exit(PeerMain());

  Register("HostWnd", CALLBACK_Host);
  HWND host = Make("HostWnd", "Host");
  ASSERT_NE(host, nullptr);
  bool found = WaitUntil(PeerVisible, 5000);
  if (!found) kill(g_peer, SIGKILL);
  ASSERT_TRUE(found) << "the peer's window did not appear within 5 s";
  HWND peer = FindWindow("PEERWND", "peer WINDOW");
  ASSERT_NE(peer, nullptr);

  // What the table tells about another program's window.
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(peer, &pid), static_cast<DWORD>(g_peer));
  EXPECT_EQ(pid, static_cast<DWORD>(g_peer));
  char buf[64];
  EXPECT_EQ(GetWindowText(peer, buf, sizeof buf), 11);
  EXPECT_STREQ(buf, "Peer window");
  EXPECT_EQ(GetClassName(peer, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "PeerWnd");
  EXPECT_TRUE(IsWindow(peer));
  EXPECT_TRUE(WaitUntil(PeerIdle, 5000)) << "the peer never waited for input";

  // A send returns the peer's answer; a nested send back to us is served
  // while we wait.
  EXPECT_EQ(SendMessage(peer, WM_USER + 5, 20, 0), 41);
  EXPECT_EQ(SendMessage(peer, WM_USER + 6, IdFromHwnd(host), 0), 51);
  EXPECT_EQ(SendMessage(host, WM_USER + 7, 5, 0), 1050);  // a send within the process
  // A broadcast reaches both programs' top-level windows.
  SendMessage(HWND_BROADCAST, WM_USER + 9, 0, 0);
  EXPECT_EQ(g_hostBroadcasts, 1);
  EXPECT_EQ(SendMessage(peer, WM_USER + 10, 0, 0), 1);

  // A posted close ends the peer's loop with its quit code.
  EXPECT_TRUE(PostMessage(peer, WM_CLOSE, 0, 0));
  bool ended = WaitUntil(PeerEnded, 5000);
  if (!ended) kill(g_peer, SIGKILL);
  ASSERT_TRUE(ended) << "the peer did not end after WM_CLOSE";
  EXPECT_EQ(g_peerStatus, 0);
  EXPECT_FALSE(IsWindow(peer));
  EXPECT_EQ(FindWindow("PeerWnd", nullptr), nullptr);
  EXPECT_EQ(SendMessage(peer, WM_USER + 5, 1, 0), 0);
  EXPECT_EQ(WaitForInputIdle(nullptr, 100), WAIT_FAILED);
}

TEST_F(WindowTest, ABoundedSendGivesUpOnAHungProgram) {
  fflush(stdout);
  fflush(stderr);
  g_peer = fork();
  ASSERT_GE(g_peer, 0);
  if (g_peer == 0) _exit(PeerMain());
  Register("BoundHostWnd", CALLBACK_Host);
  HWND host = Make("BoundHostWnd", "Host");
  bool found = WaitUntil(PeerVisible, 5000);
  if (!found) kill(g_peer, SIGKILL);
  ASSERT_TRUE(found) << "the peer's window did not appear within 5 s";
  HWND peer = FindWindow("PEERWND", nullptr);

  // The answer when one comes, within the process and across.
  LRESULT answer = -1;
  EXPECT_TRUE(SendMessageTimeout(peer, WM_USER + 5, 7, 0, SMTO_ABORTIFHUNG, 5000, &answer));
  EXPECT_EQ(answer, 15);
  EXPECT_TRUE(SendMessageTimeout(host, WM_USER + 7, 2, 0, SMTO_ABORTIFHUNG, 100, &answer));
  EXPECT_EQ(answer, 1020);
  EXPECT_FALSE(SendMessageTimeout(HwndFromId(0x7FFFFFF0), WM_USER + 5, 1, 0, SMTO_ABORTIFHUNG, 100, &answer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A peer that never answers: the call comes back after its bound.
  EXPECT_FALSE(SendMessageTimeout(peer, WM_USER + 11, 0, 0, SMTO_ABORTIFHUNG, 200, &answer));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(answer, 0);
  // So does a broadcast that reaches it.
  EXPECT_TRUE(SendMessageTimeout(HWND_BROADCAST, WM_USER + 11, 0, 0, SMTO_ABORTIFHUNG, 200, nullptr));
  kill(g_peer, SIGKILL);
  waitpid(g_peer, nullptr, 0);
}

}  // namespace window_test
}  // namespace
