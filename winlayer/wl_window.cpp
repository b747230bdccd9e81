#include "winlayer/wl_window.h"

#include <cstdlib>
#include <cstring>

#include "common/appenv.h"
#include "common/ipcclient.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_heap.h"
#include "winlayer/wl_toolbar.h"

namespace {

// Messages of the session and the system the platform's headers do not name.
constexpr UINT kQueryEndSession = 0x0011;
constexpr UINT kQueryOpen = 0x0013;
constexpr UINT kSysColorChange = 0x0015;
constexpr UINT kEndSession = 0x0016;
constexpr UINT kParentNotify = 0x0210;
constexpr WPARAM kSizeMinimized = 1;

HelpFile* g_menuHelp = nullptr;

bool AnyToolbar() { return wlToolbar::tableSlot(0) != nullptr; }

// The first shown toolbar whose table holds the control or command number.
wlToolbar* ToolbarHolding(UINT number) {
  for (int i = 0; i < wlToolbar::kTableSize; ++i) {
    wlToolbar* toolbar = wlToolbar::tableSlot(i);
    if (!toolbar)
      break;
    if (toolbar->findButton(number))
      return toolbar;
  }
  return nullptr;
}

// Which buttons are up, one pair per window procedure.
struct ButtonsUp {
  bool left = true;
  bool right = true;
};

enum class Kind { plain, frame, mdiChild };

ButtonsUp& Buttons(Kind kind) {
  static ButtonsUp pairs[3];
  return pairs[static_cast<int>(kind)];
}

int LowSigned(LPARAM value) { return static_cast<short>(value & 0xFFFF); }
int HighSigned(LPARAM value) { return static_cast<short>((value >> 16) & 0xFFFF); }
UINT LowWord(std::uintptr_t value) { return static_cast<UINT>(value & 0xFFFF); }
UINT HighWord(std::uintptr_t value) { return static_cast<UINT>((value >> 16) & 0xFFFF); }

LRESULT Default(Kind kind, wlWindow* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (kind) {
    case Kind::frame:
      return DefFrameProc(window, object ? object->m_mdiClient : nullptr, message, wParam, lParam);
    case Kind::mdiChild:
      return DefMDIChildProc(window, message, wParam, lParam);
    case Kind::plain:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

bool IsControlColour(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// A press captures the mouse when the other button is up; the last release
// lets it go.
void ButtonDown(Kind kind, HWND window, bool left) {
  ButtonsUp& up = Buttons(kind);
  if (left ? up.right : up.left)
    SetCapture(window);
  (left ? up.left : up.right) = false;
}

void ButtonUp(Kind kind, bool left) {
  ButtonsUp& up = Buttons(kind);
  if (left ? up.right : up.left)
    ReleaseCapture();
  (left ? up.left : up.right) = true;
}

bool Contains(HWND window, POINT screen) {
  RECT r{};
  return GetWindowRect(window, &r) && screen.x >= r.left && screen.x < r.right && screen.y >= r.top &&
         screen.y < r.bottom;
}

// The deepest visible child of parent under a screen point, or null.
HWND ChildUnder(HWND parent, POINT screen) {
  HWND found = nullptr;
  for (HWND level = parent;;) {
    HWND hit = nullptr;
    for (HWND c = GetWindow(level, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (IsWindowVisible(c) && Contains(c, screen)) {
        hit = c;
        break;
      }
    }
    if (!hit)
      return found;
    found = level = hit;
  }
}

// A press in a child of the frame takes the focus back from a toolbar's
// field to the window pressed, unless the press was on a toolbar.
void ParentNotify(HWND frame, WPARAM wParam, LPARAM lParam) {
  const UINT event = LowWord(wParam);
  if ((event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN) || !AnyToolbar())
    return;
  POINT screen{LowSigned(lParam), HighSigned(lParam)};
  ClientToScreen(frame, &screen);
  for (int i = 0; i < wlToolbar::kTableSize; ++i) {
    wlToolbar* toolbar = wlToolbar::tableSlot(i);
    if (!toolbar)
      break;
    if (Contains(toolbar->window(), screen))
      return;
  }
  HWND child = ChildUnder(frame, screen);
  if (child && GetFocus() != child)
    SetFocus(child);
}

// The popup highlighted names its first item's command; a closed menu none.
void NoteMenuHelp(wlWindow* object, WPARAM wParam, LPARAM lParam) {
  const UINT flags = HighWord(wParam);
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  if (flags == 0xFFFF && !menu) {
    object->m_menuHelp = 0;
    return;
  }
  if ((flags & MF_POPUP) && !(flags & MF_SYSMENU) && menu) {
    HMENU popup = GetSubMenu(menu, static_cast<int>(LowWord(wParam)));
    const UINT first = popup ? GetMenuItemID(popup, 0) : static_cast<UINT>(-1);
    if (first != static_cast<UINT>(-1))
      object->m_menuHelp = static_cast<int>(first);
  }
}

void MenuHelp(const wlWindow* object) {
  if (!g_menuHelp)
    return;
  const int group = object->m_menuHelp & 0xFF00;
  if (group != 0)
    g_menuHelp->context(static_cast<DWORD>(group));
  else
    g_menuHelp->contents();
}

// A suite message goes to the window's messaging client, whose answer is the
// message's result; its record is released either way.
bool SuiteMessage(wlWindow* object, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const UINT suite = IpcRegisteredMessage();
  if (suite == 0 || message != suite)
    return false;
  IpcRecord record;
  int command = 0;
  *result = 0;
  if (!IpcReceive(message, wParam, lParam, &record, &command))
    return true;
  if (object->m_ipcClient)
    *result = object->m_ipcClient->OnMessage(command, &record);
  IpcReleaseMessage(&record);
  return true;
}

void Command(Kind kind, wlWindow* object, WPARAM wParam, LPARAM lParam) {
  const UINT id = LowWord(wParam);
  const UINT high = (id >> 8) & 0xFF;
  if (high >= 0xF0) {
    if (kind == Kind::frame && object->m_mdiClient && IsWindow(object->m_mdiClient)) {
      if (HWND top = GetWindow(object->m_mdiClient, GW_CHILD))
        SendMessage(top, WM_SYSCOMMAND, id, lParam);
    }
    return;
  }
  if (high == 0xE0) {
    object->groupE0Command(static_cast<int>(id));
  } else if (high == 0xD0) {
    object->controlNotify(static_cast<int>(id), static_cast<int>(HighWord(wParam)), reinterpret_cast<HWND>(lParam));
  } else if (high == 0xA0) {
    if (wlToolbar* toolbar = ToolbarHolding(id))
      toolbar->childCommand(id, HighWord(wParam), reinterpret_cast<HWND>(lParam));
  } else {
    object->command(static_cast<int>(id & 0xFF00), static_cast<int>(id & 0xFF));
  }
}

LRESULT Route(Kind kind, wlWindow* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto fallback = [&] { return Default(kind, object, window, message, wParam, lParam); };
  const int x = LowSigned(lParam);
  const int y = HighSigned(lParam);
  const UINT keys = static_cast<UINT>(wParam);
  LRESULT suiteResult = 0;
  if (SuiteMessage(object, message, wParam, lParam, &suiteResult))
    return suiteResult;
  if (message == wlApp::startMessage()) {
    wlApp::runStartCall(lParam);
    return 0;
  }
  if (IsControlColour(message))
    return object->ctlColor(window, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      ButtonDown(kind, window, true);
      object->lButtonDown(x, y, keys);
      return 0;
    case WM_RBUTTONDOWN:
      ButtonDown(kind, window, false);
      object->rButtonDown(x, y, keys);
      return 0;
    case WM_LBUTTONUP:
      object->lButtonUp(x, y, keys);
      ButtonUp(kind, true);
      return 0;
    case WM_RBUTTONUP:
      object->rButtonUp(x, y, keys);
      ButtonUp(kind, false);
      return 0;
    case WM_MOUSEMOVE:
      object->mouseMove(x, y, keys);
      return 0;
    case WM_LBUTTONDBLCLK:
      object->lButtonDblClk(x, y, keys);
      return 0;
    case WM_RBUTTONDBLCLK:
      object->rButtonDblClk(x, y, keys);
      return 0;
    case WM_KEYDOWN:
      object->keyDown(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_KEYUP:
      object->keyUp(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_PAINT: {
      RECT update{};
      if (!GetUpdateRect(window, &update, FALSE))
        return fallback();
      object->paint();
      return 0;
    }
    case WM_ERASEBKGND: {
      const int answer = object->eraseBackground(reinterpret_cast<HDC>(wParam));
      if (answer == 0 && IsWindow(window))
        return fallback();
      return answer;
    }
    case WM_TIMER:
      object->timer(static_cast<std::uintptr_t>(wParam));
      return 0;
    case WM_COMMAND:
      if (kind != Kind::frame && ((LowWord(wParam) >> 8) & 0xFF) >= 0xF0)
        return fallback();
      Command(kind, object, wParam, lParam);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      object->scroll(wParam, reinterpret_cast<HWND>(lParam), message == WM_VSCROLL ? 1 : 0);
      return 0;
    case WM_SIZE: {
      int state = 0;
      if (wParam == kSizeMinimized) {
        state = -1;
      } else if (object->m_restored) {
        state = 1;
        object->m_restored = 0;
      }
      int width = static_cast<int>(LowWord(static_cast<std::uintptr_t>(lParam)));
      int height = static_cast<int>(HighWord(static_cast<std::uintptr_t>(lParam)));
      object->size(state, width, height);
      const LPARAM adjusted = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                                  static_cast<DWORD>(width & 0xFFFF));
      if (kind == Kind::mdiChild || (kind == Kind::frame && !AnyToolbar()))
        return Default(kind, object, window, message, wParam, adjusted);
      return 0;
    }
    case kQueryOpen:
      object->m_restored = 1;
      return fallback();
    case WM_CLOSE:
      if (object->close()) {
        if (kind == Kind::mdiChild && GetParent(window))
          SendMessage(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        else
          DestroyWindow(window);
      }
      return 0;
    case kSysColorChange:
      object->sysColorChange();
      return 0;
    case WM_MOUSEACTIVATE: {
      const int answer = object->mouseActivate();
      return answer == 1 ? fallback() : answer;
    }
    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
    case WM_DESTROYCLIPBOARD: {
      const int answer = message == WM_RENDERFORMAT     ? object->renderFormat(static_cast<UINT>(wParam))
                         : message == WM_RENDERALLFORMATS ? object->renderAllFormats()
                                                          : object->destroyClipboard();
      return answer == 0 ? fallback() : answer;
    }
    case WM_PALETTECHANGED:
      return object->paletteChanged(window, reinterpret_cast<HWND>(wParam));
    case WM_QUERYNEWPALETTE:
      return object->queryNewPalette();
    case WM_CREATE:
      object->create(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        object->sysCommand(static_cast<UINT>(wParam));
        if (kind != Kind::mdiChild)
          return 0;
      }
      return fallback();
    default:
      break;
  }

  // What the procedures do differently.
  switch (kind) {
    case Kind::plain:
      switch (message) {
        case WM_MOVE:
          return object->move(x, y) ? fallback() : 0;
        case kQueryEndSession:
          return object->queryEndSession();
        case kEndSession:
          if (wParam)
            return object->endSession();
          return fallback();
        case WM_VKEYTOITEM:
          return object->vKeyToItem(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LowWord(wParam),
                                    static_cast<int>(HighWord(wParam)));
        case WM_MENUSELECT:
          NoteMenuHelp(object, wParam, lParam);
          return fallback();
        case WM_INITMENU:
          object->initMenu();
          return 0;
        case MSG_HELP_KEY:
          MenuHelp(object);
          return 0;
        default:
          return fallback();
      }
    case Kind::frame:
      switch (message) {
        case WM_DESTROY:
          return 0;
        case WM_ACTIVATE:
          return object->activate(static_cast<int>(LowWord(wParam))) == 0 ? fallback() : 0;
        case WM_ACTIVATEAPP:
          return object->activateApp(static_cast<int>(wParam)) == 0 ? fallback() : 0;
        case kQueryEndSession:
          return object->endSession();
        case WM_SETCURSOR:
          object->setCursor(reinterpret_cast<HWND>(wParam), static_cast<int>(LowSigned(lParam)),
                            HighWord(static_cast<std::uintptr_t>(lParam)));
          return fallback();
        case WM_GETMINMAXINFO:
          object->getMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
          return fallback();
        case WM_MENUSELECT:
          NoteMenuHelp(object, wParam, lParam);
          object->menuSelect(LowWord(wParam), HighWord(wParam));
          return 0;
        case WM_INITMENU:
          object->initMenu();
          return 0;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
          if (wlToolbar* toolbar = ToolbarHolding(static_cast<UINT>(wParam))) {
            void* item = reinterpret_cast<void*>(lParam);
            if (message == WM_DRAWITEM)
              toolbar->drawItem(item);
            else
              toolbar->measureItem(item);
          }
          return fallback();
        case MSG_HELP_KEY:
          MenuHelp(object);
          return 0;
        case kParentNotify:
          ParentNotify(window, wParam, lParam);
          return fallback();
        default:
          return fallback();
      }
    case Kind::mdiChild:
      switch (message) {
        case WM_DESTROY:
          object->destroy();
          return 0;
        case WM_SETFOCUS: {
          const LRESULT done = fallback();
          object->setFocus(reinterpret_cast<HWND>(wParam));
          return done;
        }
        case WM_MDIACTIVATE:
          object->mdiActivate(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
          return fallback();
        case kQueryEndSession:
          return object->endSession();
        case WM_GETMINMAXINFO:
          object->getMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
          return fallback();
        case WM_VKEYTOITEM:
          return object->vKeyToItem(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LowWord(wParam),
                                    static_cast<int>(HighWord(wParam)));
        default:
          return fallback();
      }
  }
  return fallback();
}

}  // namespace

wlWindow::~wlWindow() {
  // A window that outlives its object gets the default processing from
  // now on, never a call into the object that is gone.
  if (m_hwnd && IsWindow(m_hwnd) && fromWindow(m_hwnd) == this)
    SetWindowLongPtr(m_hwnd, 0, 0);
  memFree(m_caption);
}

void wlWindow::lButtonDown(int, int, UINT) {}
void wlWindow::rButtonDown(int, int, UINT) {}
void wlWindow::lButtonUp(int, int, UINT) {}
void wlWindow::rButtonUp(int, int, UINT) {}
void wlWindow::mouseMove(int, int, UINT) {}
void wlWindow::lButtonDblClk(int, int, UINT) {}
void wlWindow::rButtonDblClk(int, int, UINT) {}
void wlWindow::keyDown(UINT, LPARAM) {}
void wlWindow::keyUp(UINT, LPARAM) {}

void wlWindow::paint() {
  PAINTSTRUCT ps{};
  BeginPaint(m_hwnd, &ps);
  EndPaint(m_hwnd, &ps);
}

int wlWindow::eraseBackground(HDC) { return 0; }
int wlWindow::timer(std::uintptr_t) { return -1; }
void wlWindow::command(int, int) {}
void wlWindow::setCursor(HWND, int, UINT) {}
void wlWindow::sysCommand(UINT) {}
void wlWindow::hScrollAction(int, int) {}
void wlWindow::vScrollAction(int, int) {}
void wlWindow::size(int, int&, int&) {}
int wlWindow::endSession() { return 1; }
int wlWindow::paletteChanged(HWND, HWND) { return 1; }
int wlWindow::queryNewPalette() { return 0; }
int wlWindow::queryEndSession() { return 1; }
int wlWindow::move(int, int) { return 1; }

void wlWindow::scroll(WPARAM codeAndPosition, HWND, int vertical) {
  // Scroll codes 0-7 as actions; the thumb codes carry the position.
  static constexpr int kAction[] = {3, 4, 1, 2, 6, 5, 7, 8};
  const UINT code = LowWord(codeAndPosition);
  if (code >= sizeof kAction / sizeof kAction[0])
    return;
  const int position = (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
                           ? static_cast<int>(HighWord(codeAndPosition))
                           : -1;
  if (vertical)
    vScrollAction(kAction[code], position);
  else
    hScrollAction(kAction[code], position);
}

void wlWindow::groupE0Command(int) {}
void wlWindow::controlNotify(int, int, HWND) {}
int wlWindow::activate(int) { return 0; }
void wlWindow::mdiActivate(HWND, HWND) {}

void wlWindow::bringToFront() {
  if (IsIconic(m_hwnd))
    ShowWindow(m_hwnd, SW_RESTORE);
  if (!SetForegroundWindow(m_hwnd)) {
    SetActiveWindow(m_hwnd);
    SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void wlWindow::create(HWND) {}
void wlWindow::destroy() {}
int wlWindow::close() { return 1; }
void wlWindow::menuSelect(UINT, UINT) {}
void wlWindow::initMenu() {}
void wlWindow::getMinMaxInfo(MINMAXINFO*) {}
int wlWindow::mouseActivate() { return 1; }
void wlWindow::setFocus(HWND) {}
void wlWindow::sysColorChange() {}

LRESULT wlWindow::ctlColor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

int wlWindow::vKeyToItem(int, UINT, int) { return -1; }
int wlWindow::renderFormat(UINT) { return 0; }
int wlWindow::renderAllFormats() { return 0; }
int wlWindow::destroyClipboard() { return 0; }
int wlWindow::activateApp(int) { return 0; }

void wlWindow::setCaption(const char* text) {
  const char* shown = text ? text : "";
  SetWindowText(m_hwnd, shown);
  memFree(m_caption);
  m_caption = memStrDup(shown);
}

void wlWindow::subclass(HWND window) {
  SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&wlWindow::plainProc));
}

POINT wlWindow::cursorPosition() const {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(m_hwnd, &p);
  return p;
}

void wlWindow::setCursorPosition(int x, int y) {
  POINT p{x, y};
  ClientToScreen(m_hwnd, &p);
  SetCursorPos(p.x, p.y);
}

wlWindow* wlWindow::fromWindow(HWND window) {
  return reinterpret_cast<wlWindow*>(GetWindowLongPtr(window, 0));
}

void wlWindow::attach(HWND window) {
  m_hwnd = window;
  SetWindowLongPtr(window, 0, reinterpret_cast<std::intptr_t>(this));
}

LRESULT wlWindow::plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wlWindow* object = fromWindow(window);
  if (!object)
    return DefWindowProc(window, message, wParam, lParam);
  return Route(Kind::plain, object, window, message, wParam, lParam);
}

LRESULT wlWindow::frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wlWindow* object = fromWindow(window);
  if (!object && message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    object = cs ? static_cast<wlWindow*>(cs->lpCreateParams) : nullptr;
    if (object)
      object->attach(window);
  }
  if (!object)
    return DefFrameProc(window, nullptr, message, wParam, lParam);
  return Route(Kind::frame, object, window, message, wParam, lParam);
}

LRESULT wlWindow::mdiChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wlWindow* object = fromWindow(window);
  if (!object)
    return DefMDIChildProc(window, message, wParam, lParam);
  return Route(Kind::mdiChild, object, window, message, wParam, lParam);
}

void wlWindow::setMenuHelpFile(HelpFile* help) { g_menuHelp = help; }
