// Window classes and windows of this process: creation and destruction,
// window longs, text, parent and owner, show state, enabling, focus and
// activation, geometry, and the lookups (FindWindow, EnumWindows ...) that
// reach the windows of every process through the desktop's window table.
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/window/paintimpl.h"
#include "platform/window/winimpl.h"

namespace kstv::window {

State& St() {
  static State state;
  return state;
}

Window* LocalId(DWORD id) {
  if (id == 0) return nullptr;
  auto& ws = St().windows;
  auto it = ws.find(id);
  return it == ws.end() ? nullptr : it->second.get();
}

Window* Local(HWND hwnd) { return LocalId(IdFromHwnd(hwnd)); }

std::string Lower(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w->proc;
  HWND h = HwndFromId(w->id);
  // The window may be gone when the procedure returns: nothing of it is read
  // afterwards.
  return proc ? proc(h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
}

void UpdateTable(const Window& w) {
  DesktopWindowInfo info;
  info.hwnd = w.id;
  info.pid = GetCurrentProcessId();
  info.parent = w.parent ? w.parent : w.owner;
  info.style = w.style;
  info.exStyle = w.exStyle;
  info.className = w.className;
  info.title = w.title;
  DesktopUpdateWindow(info);
}

}  // namespace kstv::window

using namespace kstv::window;

namespace {

// Width and height a top-level window gets for CW_USEDEFAULT.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// The desktop window: a handle the window table never gives out (its handles
// stay below 2^31).
constexpr DWORD kDesktopWindowId = 0xFFFF0010u;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM SIZE_RESTORED = 0;

bool IsAtomName(const char* name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

WindowClass* FindClass(const char* name) {
  auto& cls = St().classes;
  if (!name) return nullptr;
  if (IsAtomName(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& [key, c] : cls)
      if (c.atom == atom) return &c;
    return nullptr;
  }
  auto it = cls.find(Lower(name));
  return it == cls.end() ? nullptr : &it->second;
}

bool NameMatches(const std::string& have, const char* want) {
  return !want || Lower(have.c_str()) == Lower(want);
}

// The window's record of the desktop table, or, for a window of this
// process, the same fields from the window itself (full title).
bool Describe(HWND hwnd, DesktopWindowInfo* info) {
  if (Window* w = Local(hwnd)) {
    info->hwnd = w->id;
    info->pid = GetCurrentProcessId();
    info->parent = w->parent ? w->parent : w->owner;
    info->style = w->style;
    info->exStyle = w->exStyle;
    info->className = w->className;
    info->title = w->title;
    return true;
  }
  DWORD id = IdFromHwnd(hwnd);
  if (id == 0 || id == kDesktopWindowId) return false;
  if (!DesktopGetWindow(id, info)) return false;
  // An entry of this process that is not among its windows is left over
  // from before a reset or a fork: it is not a window.
  return info->pid != GetCurrentProcessId();
}

int CopyText(const std::string& text, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  int n = static_cast<int>(text.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buf, text.data(), static_cast<size_t>(n));
  buf[n] = '\0';
  return n;
}

std::vector<DWORD>& SiblingList(Window* w) {
  if (w->parent)
    if (Window* p = LocalId(w->parent)) return p->children;
  return St().topLevel;
}

void EraseId(std::vector<DWORD>& v, DWORD id) {
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == id) {
      v.erase(it);
      return;
    }
}

DWORD TopLevelOf(DWORD id) {
  Window* w = LocalId(id);
  while (w && (w->style & WS_CHILD) && w->parent) {
    Window* p = LocalId(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->id : 0;
}

bool IsInTree(DWORD id, DWORD root) {
  for (Window* w = LocalId(id); w; w = LocalId(w->parent))
    if (w->id == root) return true;
  return false;
}

// The program's activation changes: every top-level window of the program
// (shown or not) hears it, in creation order. The other program is not
// known here (lParam 0).
void ChangeProgramActivation(bool active) {
  State& s = St();
  if (s.programActive == active) return;
  s.programActive = active;
  const std::vector<DWORD> tops = s.topLevel;
  for (DWORD t : tops)
    if (Window* w = LocalId(t)) CallProc(w, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// how: WA_ACTIVE, or WA_CLICKACTIVE when a mouse press activates the window.
// A program that had no active window becomes active before its window
// hears WM_ACTIVATE; one left without an active window stops being active
// after the window that was hears it.
void Activate(DWORD id, WPARAM how = WA_ACTIVE) {
  State& s = St();
  DWORD old = s.active;
  s.foreground = id;
  if (old == id) return;
  s.active = id;
  if (Window* o = LocalId(old)) CallProc(o, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(id));
  if (s.active != id) return;  // the window left activated another
  if (!id || !LocalId(id)) {
    if (s.active == 0) ChangeProgramActivation(false);
    return;
  }
  ChangeProgramActivation(true);
  if (s.active != id) return;
  if (Window* n = LocalId(id)) {
    const WPARAM minimized = (n->style & WS_MINIMIZE) ? WPARAM{1} << 16 : 0;
    CallProc(n, WM_ACTIVATE, how | minimized, static_cast<LPARAM>(old));
  }
  if (s.active == id && LocalId(id)) NotifyWindowChange(id, WindowEvent::Activated);
}

// The window that becomes active when the active window leaving (hidden or
// destroyed) is gone: its owner when that takes input, else the last made
// of the program's other framed windows that is shown and enabled; none
// when there is no such window.
DWORD NextToActivate(DWORD leaving) {
  auto takes = [leaving](Window* w) {
    return w && w->id != leaving && !w->destroying && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED) && !(w->style & WS_MINIMIZE);
  };
  if (Window* l = LocalId(leaving))
    if (Window* o = LocalId(l->owner); takes(o)) return o->id;
  const std::vector<DWORD>& tops = St().topLevel;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (Window* w = LocalId(*it); takes(w) && (w->style & WS_CAPTION) == WS_CAPTION) return w->id;
  return 0;
}

// The show command given at start-up (KSTV_SHOW, set by CreateProcess from
// STARTUPINFO) applies to the first ShowWindow of the process. It is taken
// out of the environment at once so that programs this one starts do not
// inherit it.
void ReadStartupShow() {
  State& s = St();
  if (s.showRuleRead) return;
  s.showRuleRead = true;
  const char* v = std::getenv("KSTV_SHOW");
  if (!v) return;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end != v && *end == '\0' && n >= SW_HIDE && n <= SW_SHOWDEFAULT) s.startupShow = static_cast<int>(n);
  unsetenv("KSTV_SHOW");
}

// Sends WM_DESTROY to the window and then to its descendants, parents first:
// while a window handles it, its children still exist.
void SendDestroy(DWORD id) {
  Window* w = LocalId(id);
  if (!w) return;
  w->destroying = true;
  std::vector<DWORD> kids = w->children;
  for (DWORD k : kids)
    if (Window* c = LocalId(k)) c->destroying = true;
  CallProc(w, WM_DESTROY, 0, 0);
  for (DWORD k : kids) SendDestroy(k);
}

// Frees the window after its descendants: WM_NCDESTROY, then it leaves the
// queue, the timers and the desktop table.
void FreeWindow(DWORD id) {
  Window* w = LocalId(id);
  if (!w) return;
  std::vector<DWORD> kids = w->children;
  for (DWORD k : kids) FreeWindow(k);
  w = LocalId(id);
  if (!w) return;
  CallProc(w, WM_NCDESTROY, 0, 0);
  NotifyWindowChange(id, WindowEvent::Destroyed);
  w = LocalId(id);
  if (!w) return;
  State& s = St();
  EraseId(SiblingList(w), id);
  if (s.focus == id) s.focus = 0;
  if (s.active == id) s.active = 0;
  if (s.foreground == id) s.foreground = 0;
  PurgeWindowMessages(id);
  DesktopRemoveWindow(id);
  s.windows.erase(id);
}

bool ExtraIndexOk(const Window* w, int index, size_t bytes) {
  return index >= 0 && static_cast<size_t>(index) + bytes <= w->extra.size();
}

// The 32-bit forms cannot carry these.
bool IsPointerIndex(int index) { return index == GWL_WNDPROC || index == GWL_HINSTANCE; }

}  // namespace

// --- classes -----------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !*wc->lpszClassName ||
      !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      std::strlen(wc->lpszClassName) > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = St();
  std::string key = Lower(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WindowClass& c = s.classes[key];
  c.name = wc->lpszClassName;
  c.wc = *wc;
  c.wc.lpszClassName = c.name.c_str();
  if (wc->lpszMenuName && !IsAtomName(wc->lpszMenuName)) {
    c.menuName = wc->lpszMenuName;
    c.wc.lpszMenuName = c.menuName.c_str();
  }
  c.atom = s.nextAtom++;
  return c.atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
  WindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  State& s = St();
  for (auto& [id, w] : s.windows)
    if (Lower(w->className.c_str()) == Lower(c->name.c_str())) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  s.classes.erase(Lower(c->name.c_str()));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
  WindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) *wc = c->wc;
  return TRUE;
}

int GetClassName(HWND hwnd, char* buf, int size) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyText(info.className, buf, size);
}

// --- creation and destruction ---------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
  WindowClass* c = FindClass(className);
  if (!c && RegisterMdiClientClass(className)) c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  State& s = St();
  Window* p = nullptr;
  if (parent) {
    p = Local(parent);
    if (!p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  } else if (style & WS_CHILD) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  EnsureReceiver();

  auto w = std::make_unique<Window>();
  w->className = c->name;
  w->proc = c->wc.lpfnWndProc;
  w->title = windowName ? windowName : "";
  w->style = style;
  w->exStyle = exStyle;
  if (style & WS_CHILD) {
    w->parent = p->id;
    w->ctrlId = static_cast<LONG>(reinterpret_cast<std::intptr_t>(menu));
  } else if (p) {
    w->owner = TopLevelOf(p->id);  // the owner of a top-level window is always top-level
  }
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(c->wc.cbWndExtra), 0);
  bool child = (style & WS_CHILD) != 0;
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : kDefaultWidth;
    height = child ? 0 : kDefaultHeight;
  }
  // An overlapped window takes the next place of the desktop's cascade, so
  // that programs started one after another do not hide each other; a
  // child or popup window is put at 0,0.
  if (x == CW_USEDEFAULT) {
    POINT at{0, 0};
    if (!child && !(style & WS_POPUP)) at = NextCascadePosition(width, height);
    x = at.x;
    y = at.y;
  }
  w->rect = {x, y, x + width, y + height};

  DesktopWindowInfo info;
  info.parent = w->parent ? w->parent : w->owner;
  info.style = w->style;
  info.exStyle = w->exStyle;
  info.className = w->className;
  info.title = w->title;
  DWORD id = DesktopAddWindow(info);
  if (id == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  w->id = id;
  Window* raw = w.get();
  s.windows[id] = std::move(w);
  SiblingList(raw).push_back(id);
  HWND h = HwndFromId(id);
  // A top-level window has its menu bar before it hears of its creation: the
  // one passed in, else its class's menu.
  if (!child) {
    if (menu)
      SetMenu(h, menu);
    else if (c->wc.lpszMenuName)
      if (HMENU m = LoadMenu(instance, c->wc.lpszMenuName)) SetMenu(h, m);
  }

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!CallProc(raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // Refused before it was created: only WM_NCDESTROY follows.
    FreeWindow(id);
    return nullptr;
  }
  if (!Local(h)) return nullptr;
  if (CallProc(raw, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (Window* made = Local(h)) {
    made->created = true;
    NotifyWindowChange(id, WindowEvent::Created);
  }
  return Local(h) ? h : nullptr;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                        param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;  // already on its way out (called again from WM_DESTROY)
  DWORD id = w->id;
  // Owned windows go first, each as a whole.
  std::vector<DWORD> owned;
  for (DWORD t : St().topLevel)
    if (Window* o = LocalId(t); o && o->owner == id) owned.push_back(t);
  w->destroying = true;
  for (DWORD o : owned) DestroyWindow(HwndFromId(o));
  if (Window* again = LocalId(id)) again->destroying = false;
  // The active window going: another becomes active before it hears of
  // its end, as when it is hidden.
  if (St().active == id) Activate(NextToActivate(id));
  if (!LocalId(id)) return TRUE;
  ClipboardOwnerLeaving(id);
  SendDestroy(id);
  FreeWindow(id);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  DesktopWindowInfo info;
  return Describe(hwnd, &info) ? TRUE : FALSE;
}

// --- show state, enabling, focus -----------------------------------------------------

BOOL IsWindowVisible(HWND hwnd) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) return FALSE;
  // Visible only when every parent is visible too.
  for (int guard = 0; guard < 1000; ++guard) {
    if (!(info.style & WS_VISIBLE)) return FALSE;
    if (!(info.style & WS_CHILD) || info.parent == 0) return TRUE;
    if (!Describe(HwndFromId(info.parent), &info)) return FALSE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) return FALSE;
  return (info.style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  DWORD id = w->id;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    State& s = St();
    if (s.focus && IsInTree(s.focus, id)) SetFocus(nullptr);
  }
  if ((w = LocalId(id))) {
    UpdateTable(*w);
    CallProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

namespace {

// A maximised window fills the work area (a child window its parent's client
// area), or what it answers to WM_GETMINMAXINFO; restored, it goes back.
// MDI children are placed by their client (mdi.cpp).
void Maximize(Window* w) {
  if (w->exStyle & WS_EX_MDICHILD) return;
  HWND h = HwndFromId(w->id);
  if (!w->hasNormal) {
    w->normal = w->rect;
    w->hasNormal = true;
  }
  MINMAXINFO mmi;
  if (!MinMaxInfoOf(w, &mmi)) return;
  const int width = std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x);
  const int height = std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y);
  MoveWindow(h, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, std::max(width, 0), std::max(height, 0), TRUE);
  if (Local(h)) FrameChanged(h);  // its Maximize box shows Restore now
}

// A minimised window is a caption bar (SM_CXMINIMIZED x SM_CYMINIMIZED)
// in rows along the bottom of its parent's client area (of the screen for a
// top-level window), left to right from the bottom row up, in the first
// place no other minimised window there holds; from there a double click
// on it, its Restore box or its system menu brings it back.
void Minimize(Window* w) {
  HWND h = HwndFromId(w->id);
  if (!w->hasNormal) {
    w->normal = w->rect;
    w->hasNormal = true;
  }
  RECT area{};
  GetScreenArea(nullptr, &area);
  const bool child = (w->style & WS_CHILD) != 0;
  if (child) GetClientRect(GetParent(h), &area);
  const int cw = GetSystemMetrics(SM_CXMINIMIZED), ch = GetSystemMetrics(SM_CYMINIMIZED);
  const int perRow = std::max(1, static_cast<int>(area.right - area.left) / cw);
  auto taken = [&](LONG x, LONG y) {
    for (const auto& [id, o] : St().windows)
      if (id != w->id && (o->style & WS_MINIMIZE) && (o->style & WS_VISIBLE) && !o->destroying &&
          ((o->style & WS_CHILD) != 0) == child && (!child || o->parent == w->parent) && o->rect.left == x &&
          o->rect.top == y)
        return true;
    return false;
  };
  LONG x = area.left, y = area.bottom - ch;
  for (int k = 0; k < 100000; ++k) {
    x = area.left + (k % perRow) * cw;
    y = area.bottom - (k / perRow + 1) * ch;
    if (!taken(x, y)) break;
  }
  MoveWindow(h, x, y, cw, ch, TRUE);
  if (Local(h)) FrameChanged(h);  // its Minimize box shows Restore now
}

void Unmaximize(Window* w) {
  if (!w->hasNormal) return;
  w->hasNormal = false;
  const RECT r = w->normal;
  HWND h = HwndFromId(w->id);
  MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  if (Local(h)) FrameChanged(h);
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (cmdShow < SW_HIDE || cmdShow > SW_SHOWDEFAULT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& s = St();
  ReadStartupShow();
  if (!s.firstShowDone) {
    s.firstShowDone = true;
    if (s.startupShow >= 0 && (cmdShow == SW_SHOWNORMAL || cmdShow == SW_SHOWDEFAULT))
      cmdShow = s.startupShow;
    s.startupShow = -1;
  }
  if (cmdShow == SW_SHOWDEFAULT) cmdShow = SW_SHOWNORMAL;

  DWORD id = w->id;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool activate = false;
  DWORD style = w->style;
  switch (cmdShow) {
    case SW_HIDE:
      style &= ~WS_VISIBLE;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      style = (style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
      activate = cmdShow == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      style = (style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
      activate = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
      activate = true;
      break;
    case SW_SHOWNOACTIVATE:
      style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
      break;
    case SW_SHOW:
      style |= WS_VISIBLE;
      activate = true;
      break;
    case SW_SHOWNA:
      style |= WS_VISIBLE;
      break;
  }
  bool nowVisible = (style & WS_VISIBLE) != 0;
  if (wasVisible != nowVisible) {
    CallProc(w, WM_SHOWWINDOW, nowVisible ? TRUE : FALSE, 0);
    if (!(w = LocalId(id))) return wasVisible ? TRUE : FALSE;
  }
  const bool wasMaximized = (w->style & WS_MAXIMIZE) != 0, nowMaximized = (style & WS_MAXIMIZE) != 0;
  const bool wasMinimized = (w->style & WS_MINIMIZE) != 0, nowMinimized = (style & WS_MINIMIZE) != 0;
  w->style = (w->style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) |
             (style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
  UpdateTable(*w);
  if (wasMaximized != nowMaximized) {
    if (nowMaximized) {
      // An MDI child's client keeps its restored rect itself.
      if (wasMinimized && (w->exStyle & WS_EX_MDICHILD)) w->hasNormal = false;
      Maximize(w);
    } else {
      Unmaximize(w);
    }
    if (!(w = LocalId(id))) return wasVisible ? TRUE : FALSE;
  }
  if (nowMinimized && !wasMinimized) {
    Minimize(w);
    if (!(w = LocalId(id))) return wasVisible ? TRUE : FALSE;
  } else if (wasMinimized && !nowMinimized && !nowMaximized) {
    Unmaximize(w);  // back to its rect before
    if (!(w = LocalId(id))) return wasVisible ? TRUE : FALSE;
  }
  if (wasVisible != nowVisible) {
    NotifyWindowChange(id, nowVisible ? WindowEvent::Shown : WindowEvent::Hidden);
    if (!(w = LocalId(id))) return wasVisible ? TRUE : FALSE;
  }
  bool child = (w->style & WS_CHILD) != 0;
  if (!nowVisible) {
    // As the active window goes out of sight another takes its place, and
    // with it the keyboard.
    if (s.active == id) Activate(NextToActivate(id));
    if (s.focus && IsInTree(s.focus, id)) s.focus = 0;
    if (s.active == id) s.active = 0;
  } else if (activate && !child) {
    Activate(id);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) return FALSE;
  return (info.style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) return FALSE;
  return (info.style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  DesktopWindowInfo info;
  if (!placement || !Describe(hwnd, &info)) return FALSE;
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.showCmd = (info.style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
              : (info.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
  p.ptMinPosition = p.ptMaxPosition = POINT{-1, -1};
  if (!GetWindowRect(hwnd, &p.rcNormalPosition)) return FALSE;
  // A maximised or minimised window of this process knows where it is
  // restored to.
  if (const Window* w = Local(hwnd); w && w->hasNormal && (!(w->style & WS_CHILD) || (w->style & WS_MINIMIZE)))
    p.rcNormalPosition = w->normal;
  if (const Window* w = Local(hwnd); w && (w->style & WS_MINIMIZE)) p.ptMinPosition = POINT{w->rect.left, w->rect.top};
  *placement = p;
  return TRUE;
}

namespace {
// The screen's part in bringing a window to the foreground (null headless).
kstv::window::ScreenFrontProc g_screenFront = nullptr;
}  // namespace

namespace kstv::window {
void SetScreenFrontHook(ScreenFrontProc proc) { g_screenFront = proc; }
// Coming back, the program is active only while one of its windows is.
void SetProgramActive(bool active) { ChangeProgramActivation(active && St().active != 0); }
}  // namespace kstv::window

BOOL SetForegroundWindow(HWND hwnd) {
  if (Local(hwnd)) {
    const DWORD top = TopLevelOf(IdFromHwnd(hwnd));
    Activate(top);
    // On a screen the window comes to the front of the other programs'
    // windows and takes the keyboard there too.
    if (g_screenFront) g_screenFront(HwndFromId(top));
    return TRUE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Another program's window: only remembered.
  St().foreground = IdFromHwnd(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() {
  DWORD id = St().foreground;
  if (id && !IsWindow(HwndFromId(id))) St().foreground = 0;
  return HwndFromId(St().foreground);
}

HWND SetFocus(HWND hwnd) {
  State& s = St();
  const DWORD before = s.focus;
  DWORD id = 0;
  if (hwnd) {
    Window* w = Local(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    id = w->id;
    DWORD top = TopLevelOf(id);
    if (s.active != top) Activate(top);
    if (!LocalId(id)) return HwndFromId(before);
    // Its top-level window gives the focus back to it when it is active again.
    if (Window* t = LocalId(TopLevelOf(id))) t->lastFocus = id;
  }
  // The activation may have moved the focus already (to the window's
  // top-level window, as its activation does).
  const DWORD old = s.focus;
  if (old == id) return HwndFromId(before);
  s.focus = id;
  if (Window* o = LocalId(old)) CallProc(o, WM_KILLFOCUS, static_cast<WPARAM>(id), 0);
  if (Window* n = LocalId(id); n && s.focus == id)
    CallProc(n, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return HwndFromId(before);
}

namespace kstv::window {

void ActivateByClick(HWND top) {
  if (Window* w = Local(top)) Activate(TopLevelOf(w->id), WA_CLICKACTIVE);
}

void RestoreFocus(DWORD top) {
  State& s = St();
  if (s.focus && IsInTree(s.focus, top)) return;
  Window* t = LocalId(top);
  if (!t) return;
  const DWORD last = t->lastFocus;
  const HWND lastHwnd = HwndFromId(last);
  if (last && LocalId(last) && IsInTree(last, top) && IsWindowVisible(lastHwnd) && IsWindowEnabled(lastHwnd))
    SetFocus(lastHwnd);
  else
    SetFocus(HwndFromId(top));
}

}  // namespace kstv::window

HWND GetFocus() { return HwndFromId(St().focus); }
HWND GetActiveWindow() { return HwndFromId(St().active); }

HWND SetActiveWindow(HWND hwnd) {
  State& s = St();
  DWORD old = s.active;
  if (hwnd) {
    Window* w = Local(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    Activate(TopLevelOf(w->id));
  } else {
    Activate(0);
  }
  return HwndFromId(old);
}

// --- relations ------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child's parent, or the owner of a pop-up; an overlapped window has none.
  if (info.style & (WS_CHILD | WS_POPUP)) return HwndFromId(info.parent);
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Local(child);
  Window* p = Local(newParent);
  if (!w || !p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!(w->style & WS_CHILD) || !w->parent || IsInTree(p->id, w->id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD old = w->parent, id = w->id;
  if (old == p->id) return HwndFromId(old);
  // What the child covered in its old parent shows that parent again.
  if (w->style & WS_VISIBLE) InvalidateRect(HwndFromId(old), &w->rect, TRUE);
  EraseId(SiblingList(w), id);
  w->parent = p->id;
  p->children.push_back(id);
  UpdateTable(*w);
  NotifyWindowChange(id, WindowEvent::Moved, &w->rect);
  if (Window* again = LocalId(id); again && (again->style & WS_VISIBLE)) InvalidateRect(child, nullptr, TRUE);
  return HwndFromId(old);
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  switch (cmd) {
    case GW_HWNDFIRST: {
      auto& sib = SiblingList(w);
      return sib.empty() ? nullptr : HwndFromId(sib.front());
    }
    case GW_HWNDNEXT: {
      auto& sib = SiblingList(w);
      for (size_t i = 0; i + 1 < sib.size(); ++i)
        if (sib[i] == w->id) return HwndFromId(sib[i + 1]);
      return nullptr;
    }
    case GW_OWNER:
      return HwndFromId(w->owner);
    case GW_CHILD:
      return w->children.empty() ? nullptr : HwndFromId(w->children.front());
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Local(dialog);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (DWORD k : w->children)
    if (Window* c = LocalId(k); c && c->ctrlId == id) return HwndFromId(k);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(w->ctrlId);
}

// --- text ------------------------------------------------------------------------------

int GetWindowText(HWND hwnd, char* buf, int size) {
  if (buf && size > 0) buf[0] = '\0';
  if (Local(hwnd)) {
    if (!buf || size <= 0) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
  }
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyText(info.title, buf, size);
}

int GetWindowTextLength(HWND hwnd) {
  if (Local(hwnd)) return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(info.title.size());
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!Local(hwnd)) {
    // The text of another program's window would have to travel as a
    // pointer: refused.
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// --- window longs ------------------------------------------------------------------------

std::intptr_t GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Local(hwnd);
  if (!w) {
    DesktopWindowInfo info;
    if (Describe(hwnd, &info)) {
      // Another program's window: what its table entry tells.
      if (index == GWL_STYLE) return static_cast<LONG>(info.style);
      if (index == GWL_EXSTYLE) return static_cast<LONG>(info.exStyle);
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<std::intptr_t>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<std::intptr_t>(w->instance);
    case GWL_HWNDPARENT:
      return static_cast<std::intptr_t>(w->parent ? w->parent : w->owner);
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    case GWL_ID:
      return w->ctrlId;
  }
  if (!ExtraIndexOk(w, index, sizeof(std::intptr_t))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::intptr_t v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::intptr_t old = 0;
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<std::intptr_t>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<std::intptr_t>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT: {
      old = static_cast<std::intptr_t>(w->parent ? w->parent : w->owner);
      if (w->style & WS_CHILD) {
        // A child's parent is changed by SetParent, not through its long.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      DWORD owner = static_cast<DWORD>(value);
      if (owner && !LocalId(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      w->owner = owner ? TopLevelOf(owner) : 0;
      if (w->owner == w->id) w->owner = 0;
      UpdateTable(*w);
      return old;
    }
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      UpdateTable(*w);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      UpdateTable(*w);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_ID:
      old = w->ctrlId;
      w->ctrlId = static_cast<LONG>(value);
      return old;
  }
  if (!ExtraIndexOk(w, index, sizeof(std::intptr_t))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
  if (IsPointerIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index >= 0) {
    Window* w = Local(hwnd);
    if (!w) {
      SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!ExtraIndexOk(w, index, sizeof(LONG))) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  if (IsPointerIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index >= 0) {
    Window* w = Local(hwnd);
    if (!w) {
      SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!ExtraIndexOk(w, index, sizeof(LONG))) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  // Styles are 32-bit patterns: keep them unsigned on the way in.
  std::intptr_t v = (index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_HWNDPARENT)
                        ? static_cast<std::intptr_t>(static_cast<DWORD>(value))
                        : static_cast<std::intptr_t>(value);
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, v));
}

// --- geometry ----------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IdFromHwnd(hwnd) == kDesktopWindowId) {
    GetScreenArea(rect, nullptr);
    return TRUE;
  }
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT r = w->rect;
  // Screen coordinates: add the origin of every parent's client area.
  for (Window* p = LocalId(w->parent); p && (w->style & WS_CHILD); w = p, p = LocalId(p->parent)) {
    POINT c = ClientOriginOf(p);
    r.left += p->rect.left + c.x;
    r.right += p->rect.left + c.x;
    r.top += p->rect.top + c.y;
    r.bottom += p->rect.top + c.y;
    if (!(p->style & WS_CHILD)) break;
  }
  *rect = r;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return FALSE;
  if (Window* w = Local(hwnd)) {
    *rect = ClientSizeOf(w);
    return TRUE;
  }
  *rect = {0, 0, r.right - r.left, r.bottom - r.top};  // the desktop window
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  RECT old = w->rect;
  w->rect = {x, y, x + width, y + height};
  DWORD id = w->id;
  bool moved = old.left != x || old.top != y;
  bool sized = old.right - old.left != width || old.bottom - old.top != height;
  auto pack = [](int lo, int hi) {
    return static_cast<LPARAM>((static_cast<DWORD>(hi & 0xFFFF) << 16) | static_cast<DWORD>(lo & 0xFFFF));
  };
  if (moved) NotifyWindowChange(id, WindowEvent::Moved, &old);
  if (sized) NotifyWindowChange(id, WindowEvent::Sized, &old);
  if (!(w = LocalId(id))) return TRUE;
  if (moved) CallProc(w, WM_MOVE, 0, pack(x, y));
  if (sized)
    if (Window* again = LocalId(id)) {
      RECT client = ClientSizeOf(again);
      again->menuRows = MenuBarRowsOf(again, width);
      CallProc(again, WM_SIZE, SIZE_RESTORED, pack(client.right, client.bottom));
    }
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD id = w->id;
  if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
    // Above all others: first among the siblings; back among them: behind
    // the siblings that stay above all others.
    const bool topmost = insertAfter == HWND_TOPMOST;
    const bool changed = ((w->exStyle & WS_EX_TOPMOST) != 0) != topmost;
    SetWindowLong(hwnd, GWL_EXSTYLE, static_cast<LONG>(topmost ? (w->exStyle | WS_EX_TOPMOST)
                                                                : (w->exStyle & ~WS_EX_TOPMOST)));
    std::vector<DWORD>& siblings = SiblingList(w);
    EraseId(siblings, id);
    auto at = siblings.begin();
    if (!topmost)
      while (at != siblings.end() && LocalId(*at) && (LocalId(*at)->exStyle & WS_EX_TOPMOST)) ++at;
    siblings.insert(at, id);
    if (w->style & WS_VISIBLE) InvalidateRect(hwnd, nullptr, TRUE);
    if (changed) NotifyWindowChange(id, WindowEvent::TopmostChanged);
    if (!Local(hwnd)) return TRUE;
    flags |= SWP_NOZORDER;
  }
  if (!(flags & SWP_NOZORDER)) {
    std::vector<DWORD>& siblings = SiblingList(w);
    DWORD after = insertAfter && insertAfter != HWND_BOTTOM ? IdFromHwnd(insertAfter) : 0;
    if (after != id && (after == 0 || std::count(siblings.begin(), siblings.end(), after))) {
      EraseId(siblings, id);
      if (insertAfter == HWND_BOTTOM)
        siblings.push_back(id);
      else if (!after) {
        // The top of the windows that are not above all others.
        auto at = siblings.begin();
        if (!(w->exStyle & WS_EX_TOPMOST))
          while (at != siblings.end() && LocalId(*at) && (LocalId(*at)->exStyle & WS_EX_TOPMOST)) ++at;
        siblings.insert(at, id);
      }
      else
        siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, id);
      if (w->style & WS_VISIBLE) InvalidateRect(hwnd, nullptr, TRUE);
    }
  }
  RECT r = w->rect;
  if (flags & SWP_NOMOVE) {
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
    MoveWindow(hwnd, x, y, width, height, !(flags & SWP_NOREDRAW));
  if (!Local(hwnd)) return TRUE;
  if (flags & SWP_FRAMECHANGED) FrameChanged(hwnd);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && Local(hwnd) && !(Local(hwnd)->style & WS_CHILD) &&
      IsWindowVisible(hwnd))
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || !Local(hwnd)) {
    SetLastError(placement ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = placement->rcNormalPosition;
  if (Window* w = Local(hwnd); w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // Maximised or minimised now: the restored rect is what changes.
    w->normal = r;
    w->hasNormal = true;
  } else {
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  if (!Local(hwnd)) return TRUE;
  int show = static_cast<int>(placement->showCmd);
  if (show < SW_HIDE || show > SW_SHOWDEFAULT) show = SW_SHOWNORMAL;
  // A hidden window stays hidden until it is shown: only its state is set.
  if (!IsWindowVisible(hwnd) && show != SW_HIDE) {
    Window* w = Local(hwnd);
    DWORD state = show == SW_SHOWMAXIMIZED ? WS_MAXIMIZE
                  : (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE) ? WS_MINIMIZE
                                                                                                    : 0;
    const bool wasMaximized = (w->style & WS_MAXIMIZE) != 0, wasMinimized = (w->style & WS_MINIMIZE) != 0;
    w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | state;
    UpdateTable(*w);
    if (!wasMaximized && state == WS_MAXIMIZE) Maximize(w);
    if (wasMaximized && state != WS_MAXIMIZE && Local(hwnd)) Unmaximize(Local(hwnd));
    if (!wasMinimized && state == WS_MINIMIZE && Local(hwnd)) Minimize(Local(hwnd));
    if (wasMinimized && state == 0 && Local(hwnd)) Unmaximize(Local(hwnd));
    return TRUE;
  }
  ShowWindow(hwnd, show);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  DesktopWindowInfo info;
  if (!Describe(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = info.pid;
  return info.pid;  // one thread per program: its id is the process's
}

HWND GetDesktopWindow() { return HwndFromId(kDesktopWindowId); }

// --- lookups over every process --------------------------------------------------------

HWND FindWindow(const char* className, const char* windowName) {
  for (const DesktopWindowInfo& e : DesktopListWindows()) {
    DesktopWindowInfo info;
    if (!Describe(HwndFromId(e.hwnd), &info)) continue;
    if (info.style & WS_CHILD) continue;
    if (NameMatches(info.className, className) && NameMatches(info.title, windowName))
      return HwndFromId(info.hwnd);
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<DWORD> ids;
  for (const DesktopWindowInfo& e : DesktopListWindows())
    if (!(e.style & WS_CHILD)) ids.push_back(e.hwnd);
  for (DWORD id : ids) {
    // A window the callback destroyed meanwhile is left out.
    if (!IsWindow(HwndFromId(id))) continue;
    if (!proc(HwndFromId(id), lParam)) return FALSE;
  }
  return TRUE;
}

namespace {
void CollectDescendants(DWORD id, std::vector<DWORD>* out) {
  Window* w = LocalId(id);
  if (!w) return;
  for (DWORD k : w->children) {
    out->push_back(k);
    CollectDescendants(k, out);
  }
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<DWORD> ids;
  if (!parent) {
    // Null parent: the top-level windows, as EnumWindows.
    return EnumWindows(proc, lParam);
  }
  if (!Local(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  CollectDescendants(IdFromHwnd(parent), &ids);
  for (DWORD id : ids) {
    if (!LocalId(id)) continue;
    if (!proc(HwndFromId(id), lParam)) return FALSE;
  }
  return TRUE;
}
