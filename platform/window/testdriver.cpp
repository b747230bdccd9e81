// Message boxes (answered at once headless) and the test driver that
// operates windows without a person: running the queue until idle, moving
// the fixed clock, finding windows, scripting message box answers and
// delivering input.
#include "platform/window/testdriver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

// The buttons of each button set (the low four bits of the type), in the
// order MB_DEFBUTTON1/2/3 count them.
struct ButtonSet {
  UINT type;
  int buttons[3];
  int count;
};
constexpr ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK, 0, 0}, 1},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}, 2},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 3},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3},
    {MB_YESNO, {IDYES, IDNO, 0}, 2},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}, 2},
};

struct AnswerName {
  int id;
  const char* name;
};
constexpr AnswerName kAnswerNames[] = {
    {IDOK, "OK"},       {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"},
    {IDIGNORE, "Ignore"}, {IDYES, "Yes"},     {IDNO, "No"},
};

// What shows boxes as dialogs (set by the controls layer); constant
// initialised, so it may be set from another file's start-up code.
MessageBoxProc g_messageBoxHook = nullptr;

// How many unseen information boxes are kept for a failing start.
constexpr std::size_t kUnseenInformationKept = 20;

// The caption a box gets when given none.
constexpr const char* kDefaultCaption = "Error";

int DefaultAnswer(UINT type) {
  int ids[3];
  const int count = kstv::window::MessageBoxButtons(type, ids);
  int which = static_cast<int>((type & 0xF00) >> 8);
  if (which >= count) which = 0;  // a default beyond the buttons falls back to the first
  return ids[which];
}

std::string AnswerText(int answer) {
  for (const AnswerName& a : kAnswerNames)
    if (a.id == answer) return a.name;
  return std::to_string(answer);
}

// Line breaks of a box's text are shown as "\n" so that each box stays one
// line of standard error.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  State& s = St();
  std::string t = text ? text : "";
  std::string c = caption ? caption : kDefaultCaption;
  int answer;
  bool shown = false;
  if (!s.boxAnswers.empty()) {
    answer = s.boxAnswers.front();
    s.boxAnswers.pop_front();
  } else if (!g_messageBoxHook || !(shown = g_messageBoxHook(owner, t.c_str(), c.c_str(), type, &answer))) {
    answer = DefaultAnswer(type);
  }
  // Logged once the box is answered, so a box shown while another waits
  // for its answer is logged first.
  s.boxLog.push_back(c + "|" + t);
  std::string line = "message box: " + OneLine(c) + ": " + OneLine(t) + " -> " + AnswerText(answer) + "\n";
  if ((type & MB_ICONMASK) == MB_ICONINFORMATION && !kstv::testdriver::LogAnswersByDefault()) {
    if (!shown) {
      s.unseenInformation.push_back(line);
      if (s.unseenInformation.size() > kUnseenInformationKept) s.unseenInformation.pop_front();
    }
    return answer;
  }
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return answer;
}

namespace {
int g_messageBeeps = 0;
std::vector<unsigned>& BeepLog() {
  static std::vector<unsigned> log;
  return log;
}
}  // namespace

BOOL MessageBeep(UINT type) {
  ++g_messageBeeps;
  BeepLog().push_back(type);
  return TRUE;
}

namespace kstv::window {
void SetMessageBoxHook(MessageBoxProc proc) { g_messageBoxHook = proc; }

int MessageBoxButtons(UINT type, int ids[3]) {
  const ButtonSet* set = &kButtonSets[0];  // an unknown set behaves as OK alone
  for (const ButtonSet& b : kButtonSets)
    if (b.type == (type & 0xF)) set = &b;
  for (int i = 0; i < 3; ++i) ids[i] = set->buttons[i];
  return set->count;
}
}  // namespace kstv::window

namespace kstv::testdriver {
int MessageBeepCount() { return g_messageBeeps; }
void ResetMessageBeepCount() {
  g_messageBeeps = 0;
  BeepLog().clear();
}
const std::vector<unsigned>& MessageBeepLog() { return BeepLog(); }

void WriteUnseenInformationBoxes() {
  State& s = St();
  for (const std::string& line : s.unseenInformation) std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  s.unseenInformation.clear();
}

bool LogAnswersByDefault() {
  const char* value = std::getenv("KSTV_LOG_DIALOGS");
  return value && *value && std::strcmp(value, "0") != 0;
}

int RunUntilIdle(int maxMessages) {
  int handled = 0;
  MSG msg;
  while (handled < maxMessages) {
    // A quit is left for the program's own loop.
    if (!TakeMessage(&msg, nullptr, 0, 0, true, false)) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++handled;
  }
  return handled;
}

bool WaitUntil(const std::function<bool()>& cond, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void AdvanceTime(DWORD ms) {
  DWORD left = ms;
  RunUntilIdle();
  for (;;) {
    DWORD due;
    DWORD step = left;
    if (NextTimerDue(&due)) {
      std::int32_t until = static_cast<std::int32_t>(due - GetTickCount());
      if (until < 0) until = 0;
      if (static_cast<DWORD>(until) < step) step = static_cast<DWORD>(until);
    }
    if (step > 0) KernelAdvanceFakeTime(step);
    left -= step;
    int n = RunUntilIdle();
    // Done when the whole span has passed and nothing more fired at its end.
    if (left == 0 && (step > 0 || n == 0)) break;
    if (step == 0 && n == 0) {
      // A timer is due but nothing took it (a fixed clock that is not fixed
      // after all): move on rather than loop.
      KernelAdvanceFakeTime(left);
      RunUntilIdle();
      break;
    }
  }
}

std::vector<HWND> FindWindows(const char* className, const char* title) {
  std::vector<HWND> out;
  for (const DesktopWindowInfo& e : DesktopListWindows()) {
    char cls[256] = "";
    HWND h = HwndFromId(e.hwnd);
    if (!IsWindow(h)) continue;
    GetClassName(h, cls, sizeof cls);
    std::string name = e.title;
    if (Window* w = Local(h)) name = w->title;  // the whole title, not the table's cut copy
    if (className && Lower(cls) != Lower(className)) continue;
    if (title && Lower(name.c_str()) != Lower(title)) continue;
    out.push_back(h);
  }
  return out;
}

void QueueMessageBoxAnswer(int answer) { St().boxAnswers.push_back(answer); }
void ClearMessageBoxAnswers() { St().boxAnswers.clear(); }

const std::vector<std::string>& MessageBoxLog() { return St().boxLog; }

void ClearMessageBoxLog() { St().boxLog.clear(); }

namespace {
// Input goes into the queue of the window's process as real input would,
// with the point of a mouse message in screen coordinates.
void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT pt) {
  if (!Local(hwnd)) {
    PostMessage(hwnd, msg, wParam, lParam);
    return;
  }
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = pt;
  St().posted.push_back(m);
}
}  // namespace

void SendKey(HWND hwnd, UINT virtualKey, char ch) {
  // As a keyboard would: key down (repeat count 1), and key up with the
  // previous-state and transition bits; TranslateMessage makes the
  // character from the key down.
  if (Local(hwnd)) St().pendingChars.push_back(PendingChar{IdFromHwnd(hwnd), virtualKey, ch});
  QueueInput(hwnd, WM_KEYDOWN, virtualKey, 1, POINT{0, 0});
  QueueInput(hwnd, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u), POINT{0, 0});
}

void Click(HWND hwnd, int x, int y) {
  constexpr WPARAM MK_LBUTTON = 0x0001;
  LPARAM pos = static_cast<LPARAM>((static_cast<DWORD>(y & 0xFFFF) << 16) | static_cast<DWORD>(x & 0xFFFF));
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  QueueInput(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pos, pt);
  QueueInput(hwnd, WM_LBUTTONUP, 0, pos, pt);
}

namespace {

WPARAM& HeldButtons() {
  static WPARAM held = 0;
  return held;
}

WPARAM ButtonFlag(MouseButton button) { return button == MouseButton::Left ? MK_LBUTTON : MK_RBUTTON; }

// The mouse message at client point (x, y) of hwnd, or of the window that
// has the capture.
void QueueMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys) {
  POINT screen{x, y};
  ClientToScreen(hwnd, &screen);
  HWND target = GetCapture();
  if (!target) target = hwnd;
  POINT client = screen;
  ScreenToClient(target, &client);
  PostMouseInput(target, msg, keys | HeldButtons(), client, screen);
}

}  // namespace

void MouseDown(HWND hwnd, MouseButton button, int x, int y, WPARAM keys) {
  HeldButtons() |= ButtonFlag(button);
  QueueMouse(hwnd, button == MouseButton::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, x, y, keys);
}

void MouseMove(HWND hwnd, int x, int y, WPARAM keys) { QueueMouse(hwnd, WM_MOUSEMOVE, x, y, keys); }

void MouseUp(HWND hwnd, MouseButton button, int x, int y, WPARAM keys) {
  HeldButtons() &= ~ButtonFlag(button);
  QueueMouse(hwnd, button == MouseButton::Left ? WM_LBUTTONUP : WM_RBUTTONUP, x, y, keys);
}

void ClickWindow(HWND hwnd, int x, int y) {
  constexpr WPARAM MK_LBUTTON = 0x0001;
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  POINT screen{r.left + x, r.top + y}, client = screen;
  ScreenToClient(hwnd, &client);
  PostMouseInput(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, client, screen);
  PostMouseInput(hwnd, WM_LBUTTONUP, 0, client, screen);
}

std::string ClipboardText(UINT format) {
  std::string out = "<none>";
  if (!OpenClipboard(nullptr)) return "<not open>";
  if (HANDLE h = GetClipboardData(format)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

}  // namespace kstv::testdriver
