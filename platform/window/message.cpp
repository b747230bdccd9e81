// The message queue of this process and the messages between windows.
//
// Order of what GetMessage and PeekMessage take: first what other processes
// sent (handled on the spot, never returned), then posted messages in the
// order they came, then WM_PAINT for a window that needs painting (paint.cpp),
// then WM_TIMER for the earliest due timer, and WM_QUIT last,
// once nothing else is waiting. A send to a window of this process calls its
// procedure directly; to another process it goes over the desktop transport,
// which meanwhile serves what is sent to us (so two programs may send to each
// other). Timers run on the kernel clock, so a fixed clock drives them.
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "platform/window/paintimpl.h"
#include "platform/window/cursor.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

// Timers never run faster than this (as the Win32 family clamps them), so a
// zero interval cannot starve the queue.
constexpr DWORD kMinTimerMs = 10;
constexpr DWORD kMaxTimerMs = 0x7FFFFFFF;
// Longest single wait for the transport while blocked, so that timers due
// on the real clock are seen in time even when nothing arrives.
constexpr DWORD kWaitSliceMs = 100;

class Receiver : public DesktopReceiver {
 public:
  void OnPosted(const DesktopMessage& m) override {
    HWND h = HwndFromId(m.hwnd);
    // A message for a window that is gone is dropped, as its queued ones are.
    if (m.hwnd && !Local(h)) return;
    MSG msg{};
    msg.hwnd = h;
    msg.message = m.message;
    msg.wParam = static_cast<WPARAM>(m.wParam);
    msg.lParam = static_cast<LPARAM>(m.lParam);
    msg.time = GetTickCount();
    St().posted.push_back(msg);
  }
  std::int64_t OnSent(const DesktopMessage& m) override {
    Window* w = LocalId(m.hwnd);
    if (!w) return 0;
    State& s = St();
    ++s.inSend;
    LRESULT r = CallProc(w, m.message, static_cast<WPARAM>(m.wParam), static_cast<LPARAM>(m.lParam));
    --s.inSend;
    return r;
  }
};

Receiver& TheReceiver() {
  static Receiver r;
  return r;
}

bool Due(DWORD due, DWORD now) { return static_cast<std::int32_t>(due - now) <= 0; }

bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return msg >= lo && msg <= hi;
}

// hwnd filter: null takes everything; (HWND)-1 only thread messages; a
// window takes its own messages and those of its descendants.
bool HwndMatches(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return msgHwnd == nullptr;
  DWORD want = IdFromHwnd(filter);
  for (Window* w = Local(msgHwnd); w; w = (w->style & WS_CHILD) ? LocalId(w->parent) : nullptr)
    if (w->id == want) return true;
  return false;
}

DesktopMessage ToDesktop(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DesktopMessage m;
  m.hwnd = IdFromHwnd(hwnd);
  m.message = msg;
  m.wParam = static_cast<std::uint64_t>(wParam);
  m.lParam = static_cast<std::int64_t>(lParam);
  m.senderPid = GetCurrentProcessId();
  return m;
}

void QueueLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  St().posted.push_back(m);
}

// Top-level windows of every process, for HWND_BROADCAST.
std::vector<DesktopWindowInfo> BroadcastTargets() {
  std::vector<DesktopWindowInfo> out;
  for (const DesktopWindowInfo& e : DesktopListWindows())
    if (!(e.style & WS_CHILD)) out.push_back(e);
  return out;
}

bool IsThisProcess(DWORD pid) { return pid == GetCurrentProcessId(); }

void RealSleepMs(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// Waits for the transport until something arrives or the next timer is due
// (timers: whether timers may end the wait). A clock that did not move while
// we waited is a fixed one: then timers cannot come due by waiting and the
// whole slice is used (clockStill keeps that between calls).
int WaitForInput(bool timers, bool* clockStill) {
  DWORD wait = InputWaitLimit(kWaitSliceMs);
  DWORD due;
  if (timers && !*clockStill && NextTimerDue(&due)) {
    std::int32_t left = static_cast<std::int32_t>(due - GetTickCount());
    if (left < 1) left = 1;
    if (static_cast<DWORD>(left) < wait) wait = static_cast<DWORD>(left);
  }
  DWORD before = GetTickCount();
  int n = DesktopPump(wait);
  if (n == 0) *clockStill = GetTickCount() == before;
  return n;
}

}  // namespace

namespace kstv::window {

void EnsureReceiver() { DesktopSetReceiver(&TheReceiver()); }

void PurgeWindowMessages(DWORD id) {
  State& s = St();
  HWND h = HwndFromId(id);
  for (auto it = s.posted.begin(); it != s.posted.end();)
    it = it->hwnd == h ? s.posted.erase(it) : it + 1;
  for (auto it = s.timers.begin(); it != s.timers.end();)
    it = it->hwnd == id ? s.timers.erase(it) : it + 1;
  for (auto it = s.pendingChars.begin(); it != s.pendingChars.end();)
    it = it->hwnd == id ? s.pendingChars.erase(it) : it + 1;
}

bool NextTimerDue(DWORD* due) {
  State& s = St();
  if (s.timers.empty()) return false;
  DWORD now = GetTickCount();
  DWORD best = s.timers.front().due;
  for (const Timer& t : s.timers)
    if (static_cast<std::int32_t>((t.due - now) - (best - now)) < 0) best = t.due;
  *due = best;
  return true;
}

// The key state follows the key messages as the program takes them, so a
// handler asking about Shift or Ctrl learns how they stood when its key
// was pressed, not how they stand now.
void NoteKeyState(const MSG& m) {
  const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  if ((!down && !up) || m.wParam > 0xFF) return;
  unsigned char& k = St().keyState[m.wParam];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = static_cast<unsigned char>(down ? (k | 0x80) : (k & ~0x80));
}

bool TakeMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove, bool allowQuit) {
  State& s = St();
  EnsureReceiver();
  DesktopPump(0);  // sends from other processes are handled here and now
  PollInput();     // and what the screen has for us is queued

  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!HwndMatches(it->hwnd, hwnd) || !InRange(it->message, lo, hi)) continue;
    *msg = *it;
    if (remove) {
      s.posted.erase(it);
      NoteKeyState(*msg);
    }
    s.lastMessageTime = msg->time;
    return true;
  }

  // Windows that need painting come after posted messages, before timers.
  HWND paint = nullptr;
  if (InRange(WM_PAINT, lo, hi) && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) &&
      NextPaintWindow(hwnd, remove, &paint)) {
    *msg = MSG{};
    msg->hwnd = paint;
    msg->message = WM_PAINT;
    msg->time = GetTickCount();
    s.lastMessageTime = msg->time;
    return true;
  }

  if (InRange(WM_TIMER, lo, hi)) {
    DWORD now = GetTickCount();
    Timer* pick = nullptr;
    for (Timer& t : s.timers) {
      if (!Due(t.due, now) || !HwndMatches(HwndFromId(t.hwnd), hwnd)) continue;
      // Earliest due first; equal due times in the order the timers were set.
      if (!pick || static_cast<std::int32_t>(t.due - pick->due) < 0 ||
          (t.due == pick->due && t.seq < pick->seq))
        pick = &t;
    }
    if (pick) {
      *msg = MSG{};
      msg->hwnd = HwndFromId(pick->hwnd);
      msg->message = WM_TIMER;
      msg->wParam = pick->id;
      msg->lParam = reinterpret_cast<LPARAM>(pick->proc);
      msg->time = now;
      if (remove) pick->due = now + pick->elapse;
      s.lastMessageTime = now;
      return true;
    }
  }

  if (allowQuit && s.quitPending) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(static_cast<std::intptr_t>(s.quitCode));
    msg->time = GetTickCount();
    if (remove) s.quitPending = false;
    s.lastMessageTime = msg->time;
    return true;
  }
  return false;
}

bool OnlyQuitLeft() {
  MSG m;
  return !TakeMessage(&m, nullptr, 0, 0, false, false) && St().quitPending;
}

}  // namespace kstv::window

// --- default handling ------------------------------------------------------------

namespace {

HWND TopLevelOf(HWND hwnd) {
  HWND at = hwnd;
  for (int depth = 0; depth < 1000 && (GetWindowLong(at, GWL_STYLE) & WS_CHILD); ++depth) {
    HWND parent = GetParent(at);
    if (!parent) break;
    at = parent;
  }
  return at;
}

// SC_KEYMENU: Alt+Space opens the system menu under the caption's left
// end; otherwise the menu bar is entered, with a mnemonic's item open.
// Without a screen the menu takes the keys already queued, as the bar does.
void KeyMenu(HWND hwnd, char key) {
  using namespace kstv::window;
  if (MenuLoopRunning()) return;
  if (key == ' ') {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    NonClientParts parts;
    RECT wr{};
    if (!sys || !GetNonClientParts(hwnd, &parts) || !GetWindowRect(hwnd, &wr)) return;
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(sys), 0);
    UINT cmd = IsWindow(hwnd) ? TrackPopupOnScreen(hwnd, sys, POINT{wr.left, wr.top + parts.caption.bottom}, true) : 0;
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    if (cmd && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
    return;
  }
  TrackMenuBar(hwnd, nullptr, key);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Local(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_PAINT:
    case WM_ERASEBKGND:
      return DefPaint(hwnd, msg, wParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_KEYMENU:
          KeyMenu(hwnd, static_cast<char>(lParam & 0xFF));
          break;
        case SC_MOVE:
          TrackMove(hwnd, POINT{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)});
          break;
        case SC_SIZE:
          TrackSize(hwnd, wParam & 0x000F,
                    POINT{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)});
          break;
      }
      return 0;
    // The keyboard's way into the menus: F10, Alt pressed and let go alone
    // (its release then comes as WM_SYSKEYUP), or Alt with a mnemonic. They
    // reach the top-level window of the one that has the focus.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && !MenuLoopRunning()) SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && !MenuLoopRunning()) SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      if (!MenuLoopRunning())
        SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->title = text ? text : "";
      UpdateTable(*w);
      NotifyWindowChange(w->id, WindowEvent::TextChanged);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      size_t n = w->title.size();
      if (n > wParam - 1) n = wParam - 1;
      std::memcpy(buf, w->title.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->title.size());
    // An active window that is not minimised takes the keyboard.
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) != 0 /* WA_INACTIVE */ && !(wParam >> 16) && !(w->style & WS_CHILD)) RestoreFocus(w->id);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD)
        if (HWND parent = GetParent(hwnd))
          if (LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if (w->style & WS_CHILD)
        if (HWND parent = GetParent(hwnd))
          if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (const short hit = static_cast<short>(lParam & 0xFFFF); hit != HTCLIENT) {
        // The sizing border shows which way it sizes.
        const char* shape = IDC_ARROW;
        if (hit == HTLEFT || hit == HTRIGHT) shape = IDC_SIZEWE;
        if (hit == HTTOP || hit == HTBOTTOM) shape = IDC_SIZENS;
        if (hit == HTTOPLEFT || hit == HTBOTTOMRIGHT) shape = IDC_SIZENWSE;
        if (hit == HTTOPRIGHT || hit == HTBOTTOMLEFT) shape = IDC_SIZENESW;
        SetCursor(LoadSystemCursor(shape));
        return TRUE;
      }
      auto it = St().classes.find(Lower(w->className.c_str()));
      if (it == St().classes.end() || !it->second.wc.hCursor) return FALSE;
      SetCursor(it->second.wc.hCursor);
      return TRUE;
    }
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
      return DefNonClient(w, msg, wParam, lParam);
  }
  return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

// --- sending and posting ------------------------------------------------------------

namespace {
// Sends msg to every top-level window, waiting at most bound for each
// window of another process; a process that is gone (or goes, or does not
// answer in time) is skipped.
void SendToAll(UINT msg, WPARAM wParam, LPARAM lParam, DWORD bound) {
  for (const DesktopWindowInfo& e : BroadcastTargets()) {
    if (IsThisProcess(e.pid)) {
      if (Window* w = LocalId(e.hwnd)) CallProc(w, msg, wParam, lParam);
    } else {
      EnsureReceiver();
      std::int64_t ignored = 0;
      DesktopSend(e.pid, ToDesktop(HwndFromId(e.hwnd), msg, wParam, lParam), bound, &ignored);
    }
  }
}
}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    SendToAll(msg, wParam, lParam, INFINITE);
    return 0;
  }
  if (Window* w = Local(hwnd)) return CallProc(w, msg, wParam, lParam);
  DesktopWindowInfo info;
  DWORD id = IdFromHwnd(hwnd);
  if (id == 0 || !DesktopGetWindow(id, &info) || IsThisProcess(info.pid)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  EnsureReceiver();
  std::int64_t result = 0;
  if (!DesktopSend(info.pid, ToDesktop(hwnd, msg, wParam, lParam), INFINITE, &result)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<LRESULT>(result);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           LRESULT* result) {
  if (result) *result = 0;
  const DWORD bound = timeoutMs;
  if (hwnd == HWND_BROADCAST) {
    SendToAll(msg, wParam, lParam, bound);
    return TRUE;
  }
  if (Window* w = Local(hwnd)) {
    const LRESULT r = CallProc(w, msg, wParam, lParam);
    if (result) *result = r;
    return TRUE;
  }
  DesktopWindowInfo info;
  DWORD id = IdFromHwnd(hwnd);
  if (id == 0 || !DesktopGetWindow(id, &info) || IsThisProcess(info.pid)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  EnsureReceiver();
  std::int64_t answer = 0;
  if (!DesktopSend(info.pid, ToDesktop(hwnd, msg, wParam, lParam), bound, &answer)) {
    // Gone meanwhile, or no answer within the bound.
    DesktopWindowInfo still;
    SetLastError(DesktopGetWindow(id, &still) ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (result) *result = static_cast<LRESULT>(answer);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (const DesktopWindowInfo& e : BroadcastTargets()) {
      if (IsThisProcess(e.pid)) {
        if (LocalId(e.hwnd)) QueueLocal(HwndFromId(e.hwnd), msg, wParam, lParam);
      } else {
        DesktopPost(e.pid, ToDesktop(HwndFromId(e.hwnd), msg, wParam, lParam));
      }
    }
    return TRUE;
  }
  if (!hwnd) {
    QueueLocal(nullptr, msg, wParam, lParam);  // a message for the thread itself
    return TRUE;
  }
  if (Local(hwnd)) {
    QueueLocal(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  DesktopWindowInfo info;
  DWORD id = IdFromHwnd(hwnd);
  if (!DesktopGetWindow(id, &info) || IsThisProcess(info.pid)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!DesktopPost(info.pid, ToDesktop(hwnd, msg, wParam, lParam))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId == GetCurrentThreadId()) {
    QueueLocal(nullptr, msg, wParam, lParam);
    return TRUE;
  }
  // One thread per program: the thread id is the process id.
  if (!DesktopPost(threadId, ToDesktop(nullptr, msg, wParam, lParam))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  State& s = St();
  s.quitPending = true;
  s.quitCode = exitCode;
}

// --- taking messages ----------------------------------------------------------------

short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  const unsigned char k = St().keyState[virtualKey];
  return static_cast<short>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  unsigned char& k = St().asyncKeyState[virtualKey];
  const short state = static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
  k = static_cast<unsigned char>(k & ~0x01);
  return state;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  MSG m;
  if (!TakeMessage(&m, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, true)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !Local(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  bool idle = false;
  bool clockStill = false;
  for (;;) {
    if (TakeMessage(msg, hwnd, filterMin, filterMax, true, true)) {
      if (idle) DesktopSetIdle(false);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    // Nothing to do: wait for another process (or the next timer). With a
    // fixed clock timers only move when a test moves the clock, and another
    // process may still send, so the wait goes on.
    if (!idle) {
      DesktopSetIdle(true);
      idle = true;
    }
    WaitForInput(InRange(WM_TIMER, filterMin, filterMax), &clockStill);
  }
}

BOOL WaitMessage() {
  bool idle = false;
  bool clockStill = false;
  for (;;) {
    MSG m;
    if (TakeMessage(&m, nullptr, 0, 0, false, true)) {
      if (idle) DesktopSetIdle(false);
      return TRUE;
    }
    if (!idle) {
      DesktopSetIdle(true);
      idle = true;
    }
    // A send that arrives is handled inside the pump; that counts as input.
    if (WaitForInput(true, &clockStill) > 0 && St().posted.empty()) {
      DesktopSetIdle(false);
      return TRUE;
    }
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  State& s = St();
  DWORD id = IdFromHwnd(msg->hwnd);
  for (auto it = s.pendingChars.begin(); it != s.pendingChars.end(); ++it) {
    if (it->hwnd != id || it->vk != msg->wParam) continue;
    char ch = it->ch;
    s.pendingChars.erase(it);
    if (ch == 0) return FALSE;
    // The character comes next, before the key's release already queued.
    MSG c{};
    c.hwnd = msg->hwnd;
    c.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    c.wParam = static_cast<unsigned char>(ch);
    c.lParam = msg->lParam;
    c.time = msg->time;
    c.pt = msg->pt;
    s.posted.push_front(c);
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure this process set as a timer's is called.
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    for (const Timer& t : St().timers)
      if (t.proc == proc) {
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
      }
    return 0;
  }
  Window* w = Local(msg->hwnd);
  if (!w) return 0;
  return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() { return St().inSend > 0 ? TRUE : FALSE; }
DWORD GetMessageTime() { return St().lastMessageTime; }
UINT GetDoubleClickTime() { return 500; }
DWORD GetCurrentThreadId() { return GetCurrentProcessId(); }

// --- timers -------------------------------------------------------------------------

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  State& s = St();
  DWORD owner = 0;
  if (hwnd) {
    if (!Local(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    owner = IdFromHwnd(hwnd);
  }
  DWORD elapse = elapseMs < kMinTimerMs ? kMinTimerMs : elapseMs > kMaxTimerMs ? kMaxTimerMs : elapseMs;
  Timer* t = nullptr;
  if (owner || id) {
    for (Timer& x : s.timers)
      if (x.hwnd == owner && x.id == id) t = &x;
  }
  if (!t && !owner) {
    // A thread timer without a known id gets a new one.
    auto taken = [&s](std::uintptr_t n) {
      for (const Timer& x : s.timers)
        if (x.hwnd == 0 && x.id == n) return true;
      return false;
    };
    while (s.nextThreadTimerId == 0 || taken(s.nextThreadTimerId)) ++s.nextThreadTimerId;
    id = s.nextThreadTimerId++;
  }
  if (!t) {
    s.timers.push_back(Timer{});
    t = &s.timers.back();
    t->hwnd = owner;
    t->id = id;
  }
  // Setting an existing timer again restarts it with the new interval.
  t->elapse = elapse;
  t->proc = proc;
  t->due = GetTickCount() + elapse;
  t->seq = ++s.timerSeq;
  if (!owner) return id;
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, std::uintptr_t id) {
  State& s = St();
  DWORD owner = IdFromHwnd(hwnd);
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
    if (it->hwnd == owner && it->id == id) {
      s.timers.erase(it);
      return TRUE;
    }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// --- other processes ----------------------------------------------------------------

DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) {
  DWORD pid = GetProcessIdOfHandle(process);
  if (pid == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // Real time: the kernel clock may be fixed by a test, the other process's
  // progress is not.
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (DesktopIsIdle(pid)) return 0;
    if (!DesktopProcessAlive(pid)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (milliseconds != INFINITE && spent.count() >= static_cast<long long>(milliseconds)) return WAIT_TIMEOUT;
    RealSleepMs(10);
  }
}

// --- modal loops ------------------------------------------------------------------------

int RunModalLoop(HWND) {
  State& s = St();
  s.modal.push_back(ModalFrame{});
  const size_t depth = s.modal.size();
  int result = -1;
  MSG msg;
  for (;;) {
    if (s.modal[depth - 1].ended) {
      result = s.modal[depth - 1].result;
      break;
    }
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program's own loop must still see the quit.
      PostQuitMessage(static_cast<int>(static_cast<std::intptr_t>(msg.wParam)));
      result = -1;
      break;
    }
    if (got < 0) break;
    // As in a dialog box: the program's message filter sees each message
    // first and may take it (F1 for help, for one).
    if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  s.modal.resize(depth - 1);
  return result;
}

void EndModalLoop(int result) {
  State& s = St();
  // The innermost loop ends; called twice before it returns, the last
  // result counts (an outer loop is never ended by accident).
  if (s.modal.empty()) return;
  s.modal.back().ended = true;
  s.modal.back().result = result;
}
