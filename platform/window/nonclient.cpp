// The non-client area of windows: which parts a style gives a window
// (caption, Close box, menu bar, scroll bars), the client rect and client origin they
// leave, the system metrics that size them, the mapping between client and
// screen coordinates, and DefWindowProc's handling of hit tests, non-client
// painting (through the controls layer's hook), clicks on the Close box
// and the scroll bars, and the loops that move and size a window by the
// mouse.
#include <algorithm>
#include <cstdint>

#include "platform/kernel/handles.h"
#include "platform/window/menu.h"
#include "platform/window/paintimpl.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

struct NonClientHooks {
  NonClientPaintProc paint = nullptr;
  ScrollBarTrackProc track = nullptr;
};

NonClientHooks& Hooks() {
  static NonClientHooks h;
  return h;
}

constexpr int SB_HORZ_BAR = 0;  // the controls layer's SB_HORZ
constexpr int SB_VERT_BAR = 1;  // and SB_VERT

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool DrawsOwnBars(const char* className) {
  return St().ownScrollBarClasses.count(Lower(className)) != 0;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT Clip(RECT r, const RECT& to) {
  r.left = std::clamp(r.left, to.left, to.right);
  r.right = std::clamp(r.right, r.left, to.right);
  r.top = std::clamp(r.top, to.top, to.bottom);
  r.bottom = std::clamp(r.bottom, r.top, to.bottom);
  return r;
}

POINT UnpackPoint(LPARAM l) {
  auto v = static_cast<std::uintptr_t>(l);
  return POINT{static_cast<short>(v & 0xFFFF), static_cast<short>((v >> 16) & 0xFFFF)};
}

// The screen position of a window's top-left corner.
bool WindowOrigin(HWND hwnd, POINT* origin) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return false;
  *origin = {r.left, r.top};
  return true;
}

// How far the sizing band reaches in from each edge, and how far along an
// edge from a corner the corner's code reaches (the caption's height, so
// that the ends of the caption size the window by its corners).
constexpr int kSizingBand = 4;

bool Sizable(const Window* w) {
  return (w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE));
}

// The sizing code at a point in window coordinates of a window this large.
LRESULT SizingHitAt(POINT p, int width, int height) {
  const int reach = GetSystemMetrics(SM_CYCAPTION);
  const bool left = p.x < kSizingBand, right = p.x >= width - kSizingBand;
  const bool top = p.y < kSizingBand, bottom = p.y >= height - kSizingBand;
  if (!left && !right && !top && !bottom) return HTNOWHERE;
  const bool nearLeft = p.x < reach, nearRight = p.x >= width - reach;
  const bool nearTop = p.y < reach, nearBottom = p.y >= height - reach;
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  return top ? HTTOP : HTBOTTOM;
}

LRESULT HitTest(const Window* w, POINT screen) {
  POINT origin;
  if (!WindowOrigin(HwndFromId(w->id), &origin)) return HTNOWHERE;
  POINT p{screen.x - origin.x, screen.y - origin.y};
  NonClientParts parts = NonClientPartsOf(w);
  RECT all = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (!Inside(all, p)) return HTNOWHERE;
  // The caption buttons stay whole; the band comes before the rest.
  if (Inside(parts.closeBox, p)) return HTCLOSE;
  if (Inside(parts.maxBox, p)) return HTMAXBUTTON;
  if (Inside(parts.minBox, p)) return HTMINBUTTON;
  if (LRESULT edge = SizingBorderHit(HwndFromId(w->id), screen); edge != HTNOWHERE) return edge;
  // A minimised window's icon is part of its bar: it is pressed, dragged
  // and double-clicked as the caption.
  if (Inside(parts.client, p)) return (w->style & WS_MINIMIZE) && HasCaption(w->style) ? HTCAPTION : HTCLIENT;
  if (Inside(parts.caption, p)) return HTCAPTION;
  if (Inside(parts.menuBar, p)) return HTMENU;
  if (Inside(parts.vscroll, p)) return HTVSCROLL;
  if (Inside(parts.hscroll, p)) return HTHSCROLL;
  return HTNOWHERE;
}

}  // namespace

namespace kstv::window {

NonClientParts NonClientPartsFor(DWORD style, const char* className, int width, int height, int menuBarRows) {
  NonClientParts p;
  const RECT all{0, 0, std::max(0, width), std::max(0, height)};
  RECT client = all;
  const bool iconBar = (style & WS_MINIMIZE) && HasCaption(style);
  if (HasCaption(style)) {
    const int cy = GetSystemMetrics(SM_CYCAPTION);
    p.caption = Clip({0, 0, all.right, cy}, all);
    client.top = p.caption.bottom;
    if (iconBar) {
      // Minimised, the window is its caption bar; a square at its left end
      // stays client area, where the program may show its icon.
      client = Clip({0, 0, cy, cy}, all);
      p.caption.left = client.right;
    }
    if (style & WS_SYSMENU) {
      // A square button inset by two pixels from the caption's right end.
      const int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = cy - 4;
      p.closeBox = Clip({all.right - 2 - bw, 2, all.right - 2, 2 + bh}, p.caption);
      // Minimize and Maximize side by side, two pixels before Close.
      if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        p.maxBox = Clip({p.closeBox.left - 2 - bw, 2, p.closeBox.left - 2, 2 + bh}, p.caption);
        p.minBox = Clip({p.maxBox.left - bw, 2, p.maxBox.left, 2 + bh}, p.caption);
      }
    }
  }
  if (iconBar) {
    p.client = client;
    return p;
  }
  if (menuBarRows > 0 && !(style & WS_CHILD)) {
    p.menuBar = Clip({0, client.top, all.right, client.top + menuBarRows * GetSystemMetrics(SM_CYMENU)}, all);
    client.top = p.menuBar.bottom;
  }
  const bool own = className && DrawsOwnBars(className);
  const bool vert = (style & WS_VSCROLL) && !own, horz = (style & WS_HSCROLL) && !own;
  const int vw = vert ? GetSystemMetrics(SM_CXVSCROLL) : 0, hh = horz ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  if (vert) p.vscroll = Clip({all.right - vw, client.top, all.right, all.bottom - hh}, all);
  if (horz) p.hscroll = Clip({0, all.bottom - hh, all.right - vw, all.bottom}, all);
  if (vert && horz) p.corner = Clip({all.right - vw, all.bottom - hh, all.right, all.bottom}, all);
  client.right -= vw;
  client.bottom -= hh;
  p.client = Clip(client, RECT{0, client.top, all.right, all.bottom});
  return p;
}

bool HasMenuBar(const Window* w) { return !(w->style & WS_CHILD) && GetMenu(HwndFromId(w->id)) != nullptr; }

int MenuBarRowsOf(const Window* w, int width) {
  return HasMenuBar(w) ? MenuBarRows(GetMenu(HwndFromId(w->id)), width) : 0;
}

NonClientParts NonClientPartsOf(const Window* w) {
  const int width = w->rect.right - w->rect.left;
  return NonClientPartsFor(w->style, w->className.c_str(), width, w->rect.bottom - w->rect.top,
                           MenuBarRowsOf(w, width));
}

RECT ClientSizeOf(const Window* w) {
  RECT c = NonClientPartsOf(w).client;
  return {0, 0, c.right - c.left, c.bottom - c.top};
}

POINT ClientOriginOf(const Window* w) {
  RECT c = NonClientPartsOf(w).client;
  return {c.left, c.top};
}

bool HasNonClientArea(const Window* w) {
  return HasCaption(w->style) || HasMenuBar(w) || ((w->style & (WS_VSCROLL | WS_HSCROLL)) && !DrawsOwnBars(w->className.c_str()));
}

bool GetNonClientParts(HWND hwnd, NonClientParts* parts) {
  Window* w = Local(hwnd);
  if (!w || !parts) return false;
  *parts = NonClientPartsOf(w);
  return true;
}

void SetClassDrawsOwnScrollBars(const char* className) {
  if (className) St().ownScrollBarClasses.insert(Lower(className));
}

void SetNonClientHooks(NonClientPaintProc paint, ScrollBarTrackProc track) {
  Hooks().paint = paint;
  Hooks().track = track;
}

void FrameChanged(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) return;
  DWORD id = w->id;
  RECT same = w->rect;
  // Told as a move in place: what was drawn of it is drawn again, and the
  // drawing layer fetches its new client area.
  NotifyWindowChange(id, WindowEvent::Moved, &same);
  if (!(w = LocalId(id))) return;
  InvalidateFrame(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  w->menuRows = MenuBarRowsOf(w, w->rect.right - w->rect.left);
  RECT c = ClientSizeOf(w);
  CallProc(w, WM_SIZE, 0, static_cast<LPARAM>((static_cast<DWORD>(c.bottom & 0xFFFF) << 16) |
                                              static_cast<DWORD>(c.right & 0xFFFF)));
}

LRESULT SizingBorderHit(HWND hwnd, POINT screen) {
  const Window* w = Local(hwnd);
  POINT origin;
  if (!w || !Sizable(w) || !WindowOrigin(hwnd, &origin)) return HTNOWHERE;
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  POINT p{screen.x - origin.x, screen.y - origin.y};
  if (!Inside(RECT{0, 0, width, height}, p)) return HTNOWHERE;
  NonClientParts parts = NonClientPartsOf(w);
  if (Inside(parts.closeBox, p) || Inside(parts.maxBox, p) || Inside(parts.minBox, p)) return HTNOWHERE;
  return SizingHitAt(p, width, height);
}

bool MinMaxInfoOf(Window* w, MINMAXINFO* mmi) {
  HWND h = HwndFromId(w->id);
  *mmi = MINMAXINFO{};
  // A top-level window is maximised over the work area, which the window
  // manager's panels leave free, and may be sized up to the whole screen;
  // a child over its parent's client area, and no larger.
  const bool child = (w->style & WS_CHILD) != 0;
  RECT area{};
  if (child)
    GetClientRect(GetParent(h), &area);
  else
    GetScreenArea(nullptr, &area);
  mmi->ptMaxSize = {area.right - area.left, area.bottom - area.top};
  mmi->ptMaxPosition = {area.left, area.top};
  mmi->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = child ? mmi->ptMaxSize : POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  CallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
  return Local(h) != nullptr;
}

namespace {

// A size or move loop's messages until the button is let go, Enter or Esc:
// step(m) takes the mouse moves and arrow keys, back() puts the window
// back on Esc. Without a screen it ends when the queue is empty.
template <typename Step, typename Back>
void RunSizeMoveLoop(HWND hwnd, DWORD id, Step step, Back back) {
  SetCapture(hwnd);
  MSG m{};
  while (LocalId(id) && GetCapture() == hwnd) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!ScreenInputPolled()) break;  // nobody can go on dragging
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      step(m);
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      if (m.wParam == VK_ESCAPE) {
        back();
        break;
      }
      if (m.wParam == VK_RETURN) break;
      if (m.wParam == VK_LEFT || m.wParam == VK_RIGHT || m.wParam == VK_UP || m.wParam == VK_DOWN) {
        step(m);
        continue;
      }
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (LocalId(id) && GetCapture() == hwnd) ReleaseCapture();
}

// The edge a WMSZ_* code moves.
struct Edges {
  bool left, right, top, bottom;
};

Edges EdgesOf(WPARAM edge) {
  return Edges{edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT,
               edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT,
               edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT,
               edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT};
}

// One arrow key moves a keyboard size by this much.
constexpr int kKeyStep = 8;

}  // namespace

void TrackSize(HWND hwnd, WPARAM edge, POINT start) {
  Window* w = Local(hwnd);
  if (!w || !Sizable(w) || edge > WMSZ_BOTTOMRIGHT) return;
  const DWORD id = w->id;
  const RECT from = w->rect;  // in the parent's client coordinates
  RECT screenFrom{};
  GetWindowRect(hwnd, &screenFrom);
  const LONG dx0 = screenFrom.left - from.left, dy0 = screenFrom.top - from.top;
  CallProc(w, WM_ENTERSIZEMOVE, 0, 0);
  if (!(w = LocalId(id))) return;
  MINMAXINFO mmi;
  if (!MinMaxInfoOf(w, &mmi)) return;
  const LONG minW = std::max<LONG>(0, mmi.ptMinTrackSize.x), minH = std::max<LONG>(0, mmi.ptMinTrackSize.y);
  const LONG maxW = std::max(minW, mmi.ptMaxTrackSize.x), maxH = std::max(minH, mmi.ptMaxTrackSize.y);
  POINT pointer = start;  // where the mouse (or the arrow keys) put the dragged edge
  auto place = [&](const RECT& r) {
    RECT now{};
    if (Window* cur = LocalId(id)) now = cur->rect;
    if (now.left != r.left || now.top != r.top || now.right != r.right || now.bottom != r.bottom)
      MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  };
  auto step = [&](const MSG& m) {
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      const UINT vk = static_cast<UINT>(m.wParam);
      if (edge == 0) {
        // Sizing from the system menu: the first arrow picks the edge.
        edge = vk == VK_LEFT ? WMSZ_LEFT : vk == VK_RIGHT ? WMSZ_RIGHT : vk == VK_UP ? WMSZ_TOP : WMSZ_BOTTOM;
        return;
      }
      pointer.x += vk == VK_LEFT ? -kKeyStep : vk == VK_RIGHT ? kKeyStep : 0;
      pointer.y += vk == VK_UP ? -kKeyStep : vk == VK_DOWN ? kKeyStep : 0;
    } else {
      if (edge == 0) return;
      pointer = m.pt;
    }
    const Edges e = EdgesOf(edge);
    RECT r = from;
    const LONG dx = pointer.x - start.x, dy = pointer.y - start.y;
    if (e.left) r.left += dx;
    if (e.right) r.right += dx;
    if (e.top) r.top += dy;
    if (e.bottom) r.bottom += dy;
    // Held within the track sizes, the fixed edge stays where it was.
    const LONG width = std::clamp(r.right - r.left, minW, maxW), height = std::clamp(r.bottom - r.top, minH, maxH);
    if (e.left) r.left = r.right - width; else r.right = r.left + width;
    if (e.top) r.top = r.bottom - height; else r.bottom = r.top + height;
    // The window sees (and may change) the rect on the screen.
    RECT asked{r.left + dx0, r.top + dy0, r.right + dx0, r.bottom + dy0};
    Window* cur = LocalId(id);
    if (!cur) return;
    CallProc(cur, WM_SIZING, edge, reinterpret_cast<LPARAM>(&asked));
    if (!LocalId(id)) return;
    place(RECT{asked.left - dx0, asked.top - dy0, asked.right - dx0, asked.bottom - dy0});
  };
  RunSizeMoveLoop(hwnd, id, step, [&] { place(from); });
  if ((w = LocalId(id))) CallProc(w, WM_EXITSIZEMOVE, 0, 0);
}

void TrackMove(HWND hwnd, POINT start) {
  Window* w = Local(hwnd);
  if (!w || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
  const DWORD id = w->id;
  const RECT from = w->rect;  // in the parent's client coordinates (the screen's for top-level windows)
  const int width = from.right - from.left, height = from.bottom - from.top;
  CallProc(w, WM_ENTERSIZEMOVE, 0, 0);
  if (!LocalId(id)) return;
  POINT pointer = start;
  auto step = [&](const MSG& m) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      pointer = m.pt;
    } else {
      const UINT vk = static_cast<UINT>(m.wParam);
      pointer.x += vk == VK_LEFT ? -kKeyStep : vk == VK_RIGHT ? kKeyStep : 0;
      pointer.y += vk == VK_UP ? -kKeyStep : vk == VK_DOWN ? kKeyStep : 0;
    }
    MoveWindow(hwnd, from.left + pointer.x - start.x, from.top + pointer.y - start.y, width, height, TRUE);
  };
  RunSizeMoveLoop(hwnd, id, step, [&] { MoveWindow(hwnd, from.left, from.top, width, height, TRUE); });
  if ((w = LocalId(id))) CallProc(w, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT DefNonClient(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = HwndFromId(w->id);
  State& s = St();
  switch (msg) {
    case WM_NCHITTEST:
      return HitTest(w, UnpackPoint(lParam));
    case WM_NCPAINT:
      if (Hooks().paint) Hooks().paint(h);
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      s.closePressed = 0;
      if (wParam == static_cast<WPARAM>(HTMENU)) {
        POINT at = UnpackPoint(lParam);
        TrackMenuBar(h, &at, 0);
      } else if (wParam == static_cast<WPARAM>(HTCLOSE) || wParam == static_cast<WPARAM>(HTMINBUTTON) ||
                 wParam == static_cast<WPARAM>(HTMAXBUTTON)) {
        // The command comes when the button is let go over the box again.
        s.closePressed = w->id;
        s.pressedHit = static_cast<LRESULT>(wParam);
      } else if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        // A double click maximises or restores (a minimised window always
        // comes back); a press drags the window.
        if (msg == WM_NCLBUTTONDBLCLK && (w->style & WS_MINIMIZE))
          SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (msg == WM_NCLBUTTONDBLCLK && (w->style & WS_MAXIMIZEBOX))
          SendMessage(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (msg == WM_NCLBUTTONDOWN)
          SendMessage(h, WM_SYSCOMMAND, SC_MOVE | static_cast<UINT>(HTCAPTION), lParam);
      } else if (msg == WM_NCLBUTTONDOWN && static_cast<LRESULT>(wParam) >= HTLEFT &&
                 static_cast<LRESULT>(wParam) <= HTBOTTOMRIGHT) {
        // The edge's sizing code rides in the command's low bits (WMSZ_*).
        SendMessage(h, WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(wParam - (HTLEFT - WMSZ_LEFT)), lParam);
      } else if ((wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) &&
                 Hooks().track) {
        Hooks().track(h, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT_BAR : SB_HORZ_BAR, UnpackPoint(lParam));
      }
      return 0;
    case WM_NCLBUTTONUP: {
      bool same = s.closePressed == w->id && wParam == static_cast<WPARAM>(s.pressedHit);
      s.closePressed = 0;
      if (!same) return 0;
      if (s.pressedHit == HTCLOSE) SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lParam);
      // A minimised window's Minimize box shows Restore.
      if (s.pressedHit == HTMINBUTTON && (w->style & WS_MINIMIZEBOX))
        SendMessage(h, WM_SYSCOMMAND, (w->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE, lParam);
      if (s.pressedHit == HTMAXBUTTON && (w->style & WS_MAXIMIZEBOX))
        SendMessage(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    }
  }
  return 0;
}

}  // namespace kstv::window

// --- the public functions ---------------------------------------------------------

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The class is not known here: scroll bars are counted as the style asks,
  // and a menu bar as one row (a narrow window's bar may wrap onto more).
  if (HasCaption(style)) rect->top -= GetSystemMetrics(SM_CYCAPTION);
  if (menu && !(style & WS_CHILD)) rect->top -= GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) rect->right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) rect->bottom += GetSystemMetrics(SM_CYHSCROLL);
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = Local(hwnd);
  POINT origin;
  if (!w || !point || !WindowOrigin(hwnd, &origin)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  POINT c = ClientOriginOf(w);
  point->x += origin.x + c.x;
  point->y += origin.y + c.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  POINT zero{0, 0};
  if (!point || !ClientToScreen(hwnd, &zero)) return FALSE;
  point->x -= zero.x;
  point->y -= zero.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if ((from && !ClientToScreen(from, &a)) || (to && !ClientToScreen(to, &b))) return 0;
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return static_cast<int>((static_cast<DWORD>(dy & 0xFFFF) << 16) | static_cast<DWORD>(dx & 0xFFFF));
}
