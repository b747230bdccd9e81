// Mouse capture: which window of this process gets the mouse input from the
// screen whatever lies under the pointer.
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

DWORD& Captured() {
  static DWORD id = 0;
  return id;
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  DWORD before = Captured();
  if (!Local(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HwndFromId(before);
  }
  Captured() = IdFromHwnd(hwnd);
  if (before && before != Captured())
    if (Window* old = LocalId(before)) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return HwndFromId(before);
}

HWND GetCapture() {
  if (Captured() && !LocalId(Captured())) Captured() = 0;
  return HwndFromId(Captured());
}

BOOL ReleaseCapture() {
  DWORD before = Captured();
  Captured() = 0;
  if (before)
    if (Window* old = LocalId(before)) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

namespace kstv::window {

namespace {

void Queue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT pt) {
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

namespace {
// Alt went down with no other key pressed since (its release then enters
// the menu bar).
bool gAltAlone = false;
}  // namespace

void KeyReleasedUnseen(UINT vk) {
  if (vk > 0xFF) return;
  St().asyncKeyState[vk] = static_cast<unsigned char>(St().asyncKeyState[vk] & ~0x80);
  St().keyState[vk] = static_cast<unsigned char>(St().keyState[vk] & ~0x80);
  if (vk == VK_MENU) gAltAlone = false;
}

void PostKeyInput(HWND hwnd, UINT msg, UINT vk, char ch, LPARAM lParam) {
  if (!Local(hwnd)) return;
  // The keyboard as it stands now, whatever the queue has handed out yet.
  if (vk <= 0xFF) {
    unsigned char& k = St().asyncKeyState[vk];
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) k = 0x81;
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP) k = static_cast<unsigned char>(k & ~0x80);
  }
  // Alt let go with no other key pressed since it went down is a system
  // key's release (it enters the menu bar); after another key it is not.
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) gAltAlone = vk == VK_MENU;
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && vk == VK_MENU) {
    msg = gAltAlone ? WM_SYSKEYUP : WM_KEYUP;
    gAltAlone = false;
  }
  // TranslateMessage makes the character from the key down, as a keyboard
  // driver's translation would.
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && ch)
    St().pendingChars.push_back(PendingChar{IdFromHwnd(hwnd), vk, ch});
  Queue(hwnd, msg, vk, lParam, POINT{0, 0});
}

void PostMouseInput(HWND hwnd, UINT msg, WPARAM flags, POINT client, POINT screen) {
  Window* w = Local(hwnd);
  if (!w) return;
  NotePointer(hwnd, screen);
  // Over the non-client area (and without the capture) the window hears of
  // it as a WM_NC* message with the hit-test code and the screen point.
  const bool free = msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK && GetCapture() != hwnd;
  const LPARAM at = static_cast<LPARAM>((static_cast<DWORD>(screen.y & 0xFFFF) << 16) |
                                        static_cast<DWORD>(screen.x & 0xFFFF));
  LRESULT hit = HTCLIENT;
  if (free && HasNonClientArea(w)) {
    hit = SendMessage(hwnd, WM_NCHITTEST, 0, at);
    if (!Local(hwnd)) return;
  }
  // A press asks the window whether it activates and keeps the press.
  const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  if (free && press) {
    HWND top = hwnd;
    for (int depth = 0; depth < 1000 && (GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetParent(top); ++depth)
      top = GetParent(top);
    const LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                       static_cast<LPARAM>((static_cast<DWORD>(msg) << 16) | static_cast<DWORD>(hit & 0xFFFF)));
    if (!Local(hwnd)) return;
    // A press in a framed window that is not active activates it, unless
    // the window asked otherwise; unframed pop-ups (menus, lists) are never
    // activated by a click.
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && GetActiveWindow() != top &&
        (static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION && IsWindowEnabled(top)) {
      ActivateByClick(top);
      if (!Local(hwnd)) return;
    }
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
  }
  // The window under the mouse puts the pointer's shape; a window holding
  // the capture keeps the shape it chose.
  if (free) {
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                static_cast<LPARAM>((static_cast<DWORD>(msg) << 16) | static_cast<DWORD>(hit & 0xFFFF)));
    if (!Local(hwnd)) return;
  }
  if (hit != HTCLIENT) {
    Queue(hwnd, msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE), static_cast<WPARAM>(hit), at, screen);
    return;
  }
  LPARAM pos = static_cast<LPARAM>((static_cast<DWORD>(client.y & 0xFFFF) << 16) |
                                   static_cast<DWORD>(client.x & 0xFFFF));
  Queue(hwnd, msg, flags, pos, screen);
}

}  // namespace kstv::window
