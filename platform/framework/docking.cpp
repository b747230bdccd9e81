// Docking and floating control bars: a frame's bars laid out along its
// edges (stretched bars, then rows of docked bars), CFrameWnd's docking
// calls, the small frame of a floating bar, dragging a bar with the mouse
// to dock or float it, and the bar state a frame keeps in the
// application's profile.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/frame.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CMiniFrameWnd, CWnd)

namespace {

// The edges in the order of their saved numbers (and of the first allowed edge).
constexpr DWORD kSavedAlign[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
// More saved bars than this are not read (a damaged count).
constexpr int kMostSavedBars = 256;
// The small frame of a floating bar.
constexpr DWORD kMiniFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kMiniFrameExStyle = WS_EX_TOOLWINDOW;

bool Across(DWORD edge) { return edge == CBRS_ALIGN_TOP || edge == CBRS_ALIGN_BOTTOM; }

DWORD EdgeOfDockBar(UINT id) {
  switch (id) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

// How far past the bars at an edge (or past the bare edge) a dragged bar
// released still docks at that edge, in pixels.
constexpr int kDockZone = 16;

// The one drag of a bar with the mouse that can be on at a time.
struct BarDrag {
  CControlBar* bar = nullptr;
  HWND capture = nullptr;  // the window holding the mouse: the bar, or its small frame
  CPoint start;            // the press, on the screen
  CRect from;              // the captured window's rectangle at the press
  CRect rect;              // the rectangle following the pointer
  HWND focus = nullptr;    // where the keyboard was: the captured window takes it for Esc meanwhile
};
BarDrag& Drag() {
  static BarDrag drag;
  return drag;
}

// The drag rectangle drawn (or, drawn again, taken away) on the screen.
void DrawDragRect(const CRect& r) {
  if (HDC dc = ::GetDC(nullptr)) {
    ::DrawFocusRect(dc, &r);
    ::ReleaseDC(nullptr, dc);
  }
}

// Every live bar that has been made, in the order they were made.
std::vector<CControlBar*>& AllBars() {
  static std::vector<CControlBar*> bars;
  return bars;
}

}  // namespace

// What the layout, docking and bar state need of a bar's private state.
struct DockingInternals {
  static std::vector<CControlBar*> BarsOf(const CWnd* frame) {
    std::vector<CControlBar*> bars;
    for (CControlBar* b : AllBars())
      if (b->m_hWnd && b->site_ == frame) bars.push_back(b);
    return bars;
  }

  // The bar's size in a row at an edge (or floating: horz, no dock).
  static CSize LayoutSize(CControlBar* bar, bool horz, DWORD dockMode) {
    if (bar->GetBarStyle() & CBRS_SIZE_DYNAMIC)
      return bar->CalcDynamicLayout(-1, LM_COMMIT | (horz ? LM_HORZ : 0) | dockMode);
    return bar->CalcFixedLayout(FALSE, horz);
  }

  // The rows of the docked, visible bars of parent at one edge: lays each
  // row out inside rest and takes its thickness off rest.
  static void LayOutRows(CWnd* parent, DWORD edge, CRect& rest) {
    std::map<int, std::vector<CControlBar*>> rows;
    for (CControlBar* b : BarsOf(parent))
      if (b->docked_ && !b->miniFrame_ && b->align_ == edge && (b->GetStyle() & WS_VISIBLE) &&
          ::GetParent(b->m_hWnd) == parent->m_hWnd)
        rows[b->row_].push_back(b);
    const bool horz = Across(edge);
    for (auto& [row, bars] : rows) {
      std::stable_sort(bars.begin(), bars.end(),
                       [](const CControlBar* a, const CControlBar* b) { return a->offset_ < b->offset_; });
      std::vector<CSize> sizes;
      int thick = 0;
      for (CControlBar* b : bars) {
        sizes.push_back(LayoutSize(b, horz, horz ? LM_HORZDOCK : LM_VERTDOCK));
        thick = std::max(thick, static_cast<int>(horz ? sizes.back().cy : sizes.back().cx));
      }
      // The band the row takes at its edge.
      CRect band = rest;
      switch (edge) {
        case CBRS_ALIGN_TOP: band.bottom = rest.top = std::min(rest.top + thick, rest.bottom); break;
        case CBRS_ALIGN_BOTTOM: band.top = rest.bottom = std::max(rest.bottom - thick, rest.top); break;
        case CBRS_ALIGN_LEFT: band.right = rest.left = std::min(rest.left + thick, rest.right); break;
        default: band.left = rest.right = std::max(rest.right - thick, rest.left); break;
      }
      // Along the row: each bar at its wished place, after the one before it,
      // moved back when it would run past the end.
      const int start = horz ? band.left : band.top, end = horz ? band.right : band.bottom;
      int next = start;
      for (size_t i = 0; i < bars.size(); ++i) {
        int len = std::min(static_cast<int>(horz ? sizes[i].cx : sizes[i].cy), end - start);
        int at = std::max(next, std::min(bars[i]->offset_, end - len));
        CRect place = horz ? CRect(at, band.top, at + len, band.bottom) : CRect(band.left, at, band.right, at + len);
        bars[i]->MoveWindow(place);
        next = at + len;
      }
    }
  }

  static void LeaveMiniFrame(CMiniFrameWnd* mini) {
    mini->bar_ = nullptr;
    if (mini->m_hWnd) mini->DestroyWindow();
  }
  static void ForgetMiniFrame(CControlBar* bar, CMiniFrameWnd* mini) {
    if (bar->miniFrame_ == mini) bar->miniFrame_ = nullptr;
  }

  // Takes bar out of its small frame back into its frame.
  static void Unfloat(CControlBar* bar, CWnd* frame) {
    CMiniFrameWnd* mini = bar->miniFrame_;
    if (!mini) return;
    bar->miniFrame_ = nullptr;
    mini->bar_ = nullptr;
    ::SetParent(bar->m_hWnd, frame->m_hWnd);
    mini->DestroyWindow();
  }

  static void Dock(CFrameWnd* frame, CControlBar* bar, DWORD edge, const RECT* rect) {
    Unfloat(bar, frame);
    // Rows and places of the other bars docked at that edge.
    std::vector<CControlBar*> others;
    for (CControlBar* b : BarsOf(frame))
      if (b != bar && b->docked_ && !b->miniFrame_ && b->align_ == edge) others.push_back(b);
    int lastRow = INT_MIN;
    for (CControlBar* b : others) lastRow = std::max(lastRow, b->row_);
    int newRow = others.empty() ? 0 : lastRow + 1;
    // A bar placed again inside its own row at that edge stays in it.
    if (rect && bar->docked_ && bar->align_ == edge) others.push_back(bar);
    bar->align_ = edge;
    bar->docked_ = true;
    bar->placeKnown_ = true;
    if (!rect) {
      bar->row_ = newRow;
      bar->offset_ = 0;
    } else {
      // The rect's middle across the edge picks the row; its start along
      // the edge is the bar's place in it.
      CRect r(*rect);
      POINT corner{r.left, r.top};
      frame->ScreenToClient(&corner);
      r.OffsetRect(corner.x - r.left, corner.y - r.top);
      const bool horz = Across(edge);
      int middle = horz ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
      bar->row_ = newRow;
      for (CControlBar* b : others) {
        if (!(b->GetStyle() & WS_VISIBLE)) continue;
        CRect at;
        b->GetWindowRect(&at);
        POINT p{at.left, at.top};
        frame->ScreenToClient(&p);
        at.OffsetRect(p.x - at.left, p.y - at.top);
        if (horz ? (middle >= at.top && middle < at.bottom) : (middle >= at.left && middle < at.right)) {
          bar->row_ = b->row_;
          break;
        }
      }
      bar->offset_ = horz ? r.left : r.top;
    }
    frame->RecalcLayout();
  }

  static void Float(CFrameWnd* frame, CControlBar* bar, CPoint point, bool horz) {
    CSize size = LayoutSize(bar, horz, 0);
    CRect outer(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&outer, kMiniFrameStyle, FALSE, kMiniFrameExStyle);
    CMiniFrameWnd* mini = bar->miniFrame_;
    if (!mini) {
      mini = new CMiniFrameWnd;
      mini->bar_ = bar;
      CString title;
      bar->GetWindowText(title);
      // (A failed creation may already have deleted the object: it is not touched again.)
      if (!mini->CreateEx(kMiniFrameExStyle, AfxRegisterWndClass(0), title, kMiniFrameStyle, point.x, point.y,
                          outer.Width(), outer.Height(), frame->m_hWnd, nullptr))
        return;
      bar->miniFrame_ = mini;
      bar->docked_ = false;
      ::SetParent(bar->m_hWnd, mini->m_hWnd);
    } else {
      mini->MoveWindow(point.x, point.y, outer.Width(), outer.Height());
    }
    bar->MoveWindow(0, 0, size.cx, size.cy);
    if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNOACTIVATE);
    frame->RecalcLayout();
  }

  // Moves a floating bar's small frame wholly onto the screen: a frame
  // beyond an edge comes back to that edge, its size kept.
  static void KeepOnScreen(CControlBar* bar) {
    CMiniFrameWnd* mini = bar->miniFrame_;
    if (!mini) return;
    CRect r;
    mini->GetWindowRect(&r);
    int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    int x = std::clamp(static_cast<int>(r.left), 0, std::max(0, screenW - r.Width()));
    int y = std::clamp(static_cast<int>(r.top), 0, std::max(0, screenH - r.Height()));
    if (x != r.left || y != r.top) mini->MoveWindow(x, y, r.Width(), r.Height());
  }

  static void Show(CControlBar* bar, bool show) {
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bar->miniFrame_) bar->miniFrame_->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  }

  static bool MayDock(const CFrameWnd* frame, const CControlBar* bar, DWORD edge) {
    return edge && (bar->dockSides_ & frame->m_dwDockStyle & edge);
  }

  // --- dragging with the mouse ---

  static bool Dragging(HWND capture) { return Drag().bar && Drag().capture == capture; }

  // Starts dragging bar from a press at screen; capture (the bar or its
  // small frame) holds the mouse and is the rectangle that follows it.
  static bool BeginDrag(CControlBar* bar, HWND capture, CPoint screen) {
    if (Drag().bar || !bar->dockSides_ || !bar->GetDockSite()) return false;
    BarDrag& d = Drag();
    d.bar = bar;
    d.capture = capture;
    d.start = screen;
    ::GetWindowRect(capture, &d.from);
    d.rect = d.from;
    d.focus = ::GetFocus();
    ::SetCapture(capture);
    ::SetFocus(capture);
    DrawDragRect(d.rect);
    return true;
  }

  static void DragTo(CPoint screen) {
    BarDrag& d = Drag();
    DrawDragRect(d.rect);
    d.rect = d.from;
    d.rect.OffsetRect(screen.x - d.start.x, screen.y - d.start.y);
    DrawDragRect(d.rect);
  }

  // Ends the drag; with drop, the bar goes where it was let go.
  static void EndDrag(CPoint screen, bool drop) {
    BarDrag d = Drag();
    if (!d.bar) return;
    DrawDragRect(d.rect);
    Drag() = BarDrag{};
    if (::GetCapture() == d.capture) ::ReleaseCapture();
    if (::GetFocus() == d.capture) ::SetFocus(d.focus && ::IsWindow(d.focus) ? d.focus : nullptr);
    if (!drop || screen == d.start) return;  // a press without a move leaves the bar
    CRect moved = d.from;
    moved.OffsetRect(screen.x - d.start.x, screen.y - d.start.y);
    Drop(d.bar, screen, moved, d.start - d.from.TopLeft());
  }

  // Whether screen lies in the docking zone of frame's edge: inside the
  // client area, no farther from the edge than the bars there reach plus
  // kDockZone.
  static bool InDockZone(CFrameWnd* frame, DWORD edge, CPoint screen) {
    CRect client;
    frame->GetClientRect(&client);
    POINT corner{0, 0};
    frame->ClientToScreen(&corner);
    client.OffsetRect(corner.x, corner.y);
    if (!client.PtInRect(screen)) return false;
    int depth = 0;
    for (CControlBar* b : BarsOf(frame)) {
      if (b->miniFrame_ || b->align_ != edge || !(b->GetStyle() & WS_VISIBLE) ||
          ::GetParent(b->m_hWnd) != frame->m_hWnd)
        continue;
      CRect r;
      b->GetWindowRect(&r);
      switch (edge) {
        case CBRS_ALIGN_TOP: depth = std::max(depth, static_cast<int>(r.bottom - client.top)); break;
        case CBRS_ALIGN_BOTTOM: depth = std::max(depth, static_cast<int>(client.bottom - r.top)); break;
        case CBRS_ALIGN_LEFT: depth = std::max(depth, static_cast<int>(r.right - client.left)); break;
        default: depth = std::max(depth, static_cast<int>(client.right - r.left)); break;
      }
    }
    depth += kDockZone;
    switch (edge) {
      case CBRS_ALIGN_TOP: return screen.y < client.top + depth;
      case CBRS_ALIGN_BOTTOM: return screen.y >= client.bottom - depth;
      case CBRS_ALIGN_LEFT: return screen.x < client.left + depth;
      default: return screen.x >= client.right - depth;
    }
  }

  // A bar let go at screen: docked at the first edge (top, bottom, left,
  // right) whose zone holds the point, laid out for that edge with the
  // pointer where it held the bar (the row under it picks the row, beside
  // the bars there); elsewhere it floats with its small frame at moved.
  static void Drop(CControlBar* bar, CPoint screen, const CRect& moved, CSize grab) {
    CFrameWnd* frame = bar->GetDockSite();
    if (!frame || !frame->m_hWnd || !bar->m_hWnd) return;
    for (DWORD edge : kSavedAlign) {
      if (!MayDock(frame, bar, edge) || !InDockZone(frame, edge, screen)) continue;
      const bool horz = Across(edge);
      CSize size = bar->GetBarStyle() & CBRS_SIZE_DYNAMIC
                       ? bar->CalcDynamicLayout(-1, (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK))
                       : bar->CalcFixedLayout(FALSE, horz);
      int gx = std::clamp(static_cast<int>(grab.cx), 0, std::max(0, static_cast<int>(size.cx) - 1));
      int gy = std::clamp(static_cast<int>(grab.cy), 0, std::max(0, static_cast<int>(size.cy) - 1));
      CRect at(screen.x - gx, screen.y - gy, screen.x - gx + size.cx, screen.y - gy + size.cy);
      Dock(frame, bar, edge, &at);
      return;
    }
    Float(frame, bar, moved.TopLeft(), true);
  }

  // A floating bar docked back at the edge, row and place it had last;
  // one never docked goes to a row of its own at its edge.
  static void DockBack(CControlBar* bar) {
    CFrameWnd* frame = bar->GetDockSite();
    if (!frame || !bar->miniFrame_ || !MayDock(frame, bar, bar->align_)) return;
    if (!bar->placeKnown_) {
      Dock(frame, bar, bar->align_, nullptr);
      return;
    }
    Unfloat(bar, frame);
    bar->docked_ = true;
    frame->RecalcLayout();
  }

  // The mouse messages of a window that may hold a drag: TRUE when taken.
  static bool DragMouse(HWND h, UINT msg, LPARAM lParam) {
    if (!Dragging(h)) return false;
    if (msg == WM_CAPTURECHANGED) {
      EndDrag(Drag().start, false);
      return true;
    }
    if (msg == WM_KEYDOWN) {
      // Esc puts the bar back where it was.
      if (lParam == VK_ESCAPE) EndDrag(Drag().start, false);
      return lParam == VK_ESCAPE;
    }
    POINT p = CPoint(lParam);
    ::ClientToScreen(h, &p);
    if (msg == WM_MOUSEMOVE) DragTo(p);
    else EndDrag(p, true);
    return true;
  }

  static void SaveState(CWnd* frame, const char* profileName);
  static void LoadState(CWnd* frame, const char* profileName);
};

// --- CControlBar: its frame and its floating window ---

void CControlBar::JoinDockSite(CWnd* parent) {
  site_ = parent;
  auto& bars = AllBars();
  if (std::find(bars.begin(), bars.end(), this) == bars.end()) bars.push_back(this);
}

CControlBar::~CControlBar() {
  if (Drag().bar == this) Drag() = BarDrag{};
  // The bar's window first (it may live in the small frame), then that frame.
  if (m_hWnd) DestroyWindow();
  if (CMiniFrameWnd* mini = miniFrame_) {
    miniFrame_ = nullptr;
    DockingInternals::LeaveMiniFrame(mini);
  }
  auto& bars = AllBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

CFrameWnd* CControlBar::GetDockSite() const { return DYNAMIC_DOWNCAST(CFrameWnd, site_); }

CWnd* CControlBar::GetDockingFrame() const {
  if (miniFrame_) return miniFrame_;
  return site_;
}

void CControlBar::SetBarAlign(DWORD align) {
  DWORD edge = align & CBRS_ALIGN_ANY;
  for (DWORD one : kSavedAlign)
    if (edge & one) {
      edge = one;
      break;
    }
  if (!edge) return;
  CFrameWnd* frame = GetDockSite();
  if (docked_ && frame) {
    DockingInternals::Dock(frame, this, edge, nullptr);
    return;
  }
  align_ = edge;
  if (frame && !miniFrame_) frame->RecalcLayout();
}

// --- CMiniFrameWnd ---

// --- dragging a bar with the mouse ---

BOOL CControlBar::GetDragRect(RECT* rect) const {
  if (Drag().bar != this) return FALSE;
  if (rect) *rect = Drag().rect;
  return TRUE;
}

LRESULT CControlBar::OnDragButtonDown(WPARAM, LPARAM lParam) {
  CPoint at(lParam);
  if (!miniFrame_ && docked_ && !HitsItem(at)) {
    POINT screen = at;
    ClientToScreen(&screen);
    if (DockingInternals::BeginDrag(this, m_hWnd, screen)) return 0;
  }
  return Default();
}

LRESULT CControlBar::OnDragMouseMove(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_MOUSEMOVE, lParam) ? 0 : Default();
}

LRESULT CControlBar::OnDragButtonUp(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_LBUTTONUP, lParam) ? 0 : Default();
}

LRESULT CControlBar::OnDragCaptureChanged(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_CAPTURECHANGED, lParam) ? 0 : Default();
}

LRESULT CControlBar::OnDragKeyDown(WPARAM wParam, LPARAM) {
  return DockingInternals::DragMouse(m_hWnd, WM_KEYDOWN, static_cast<LPARAM>(wParam)) ? 0 : Default();
}

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CWnd)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
  ON_MESSAGE(WM_MOUSEMOVE, OnDragMouseMove)
  ON_MESSAGE(WM_LBUTTONUP, OnDragButtonUp)
  ON_MESSAGE(WM_CAPTURECHANGED, OnDragCaptureChanged)
  ON_MESSAGE(WM_KEYDOWN, OnDragKeyDown)
END_MESSAGE_MAP()

LRESULT CMiniFrameWnd::OnNcLButtonDown(WPARAM wParam, LPARAM lParam) {
  if (wParam == static_cast<WPARAM>(HTCAPTION) && bar_ &&
      DockingInternals::BeginDrag(bar_, m_hWnd, CPoint(lParam)))
    return 0;
  return Default();
}

LRESULT CMiniFrameWnd::OnNcLButtonDblClk(WPARAM wParam, LPARAM) {
  if (wParam != static_cast<WPARAM>(HTCAPTION) || !bar_) return Default();
  DockingInternals::DockBack(bar_);  // destroys this window when it docks
  return 0;
}

LRESULT CMiniFrameWnd::OnDragMouseMove(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_MOUSEMOVE, lParam) ? 0 : Default();
}

LRESULT CMiniFrameWnd::OnDragButtonUp(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_LBUTTONUP, lParam) ? 0 : Default();
}

LRESULT CMiniFrameWnd::OnDragCaptureChanged(WPARAM, LPARAM lParam) {
  return DockingInternals::DragMouse(m_hWnd, WM_CAPTURECHANGED, lParam) ? 0 : Default();
}

LRESULT CMiniFrameWnd::OnDragKeyDown(WPARAM wParam, LPARAM) {
  return DockingInternals::DragMouse(m_hWnd, WM_KEYDOWN, static_cast<LPARAM>(wParam)) ? 0 : Default();
}

BOOL CMiniFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  CFrameWnd* site = bar_ ? bar_->GetDockSite() : nullptr;
  if (!site || !site->m_hWnd) return CWnd::OnCommand(wParam, lParam);
  site->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

BOOL CMiniFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CFrameWnd* site = bar_ ? bar_->GetDockSite() : nullptr;
  if (!site || !site->m_hWnd) return CWnd::OnNotify(wParam, lParam, result);
  *result = site->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

void CMiniFrameWnd::OnClose() {
  // Closing the small frame hides the bar; it comes back where it was.
  CFrameWnd* site = bar_ ? bar_->GetDockSite() : nullptr;
  if (site) site->ShowControlBar(bar_, FALSE, FALSE);
  else ShowWindow(SW_HIDE);
}

void CMiniFrameWnd::PostNcDestroy() {
  // Gone with its owner: the bar's window went with it, and it floats no more.
  if (bar_) DockingInternals::ForgetMiniFrame(bar_, this);
  delete this;
}

// --- CFrameWnd's docking calls ---

void CFrameWnd::EnableDocking(DWORD sides) { m_dwDockStyle = sides & CBRS_ALIGN_ANY; }

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
  if (!bar || !bar->m_hWnd) return;
  DWORD edge = EdgeOfDockBar(dockBarId);
  if (!dockBarId)
    for (DWORD one : kSavedAlign)
      if (DockingInternals::MayDock(this, bar, one)) {
        edge = one;
        break;
      }
  if (!DockingInternals::MayDock(this, bar, edge)) return;
  DockingInternals::Dock(this, bar, edge, rect);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
  if (!bar || !bar->m_hWnd || !bar->GetDockSides()) return;
  bool horz = !(style & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
  DockingInternals::Float(this, bar, point, horz);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  DockingInternals::Show(bar, show != 0);
  if (!delay) RecalcLayout();
}

// --- the layout of a frame's bars ---

void RepositionBars(CWnd* parent, CRect& rest) {
  // The bars that stretch along an edge (made, never docked in a row).
  auto stretched = [&](bool across) {
    for (HWND h = ::GetWindow(parent->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
      auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
      // Its own visibility: a frame lays out its bars before it is shown.
      if (!bar || bar->IsDockedInRow() || !(bar->GetStyle() & WS_VISIBLE)) continue;
      DWORD align = bar->GetBarAlign();
      if (Across(align) != across) continue;
      int t = bar->Thickness();
      CRect place = rest;
      switch (align) {
        case CBRS_ALIGN_TOP: place.bottom = rest.top = std::min(rest.top + t, rest.bottom); break;
        case CBRS_ALIGN_BOTTOM: place.top = rest.bottom = std::max(rest.bottom - t, rest.top); break;
        case CBRS_ALIGN_LEFT: place.right = rest.left = std::min(rest.left + t, rest.right); break;
        default: place.left = rest.right = std::max(rest.right - t, rest.left); break;
      }
      bar->MoveWindow(place);
    }
  };
  stretched(true);
  for (DWORD edge : kSavedAlign) DockingInternals::LayOutRows(parent, edge, rest);
  stretched(false);
}

// --- bar state in the profile ---

namespace {

CString SummarySection(const char* profileName) { return CString(profileName) + "-Summary"; }

CString BarSection(const char* profileName, int n) {
  CString section;
  section.Format("%s-Bar%d", profileName, n);
  return section;
}

// A whole decimal number of at most nine digits (a sign allowed); false for
// a missing key or any other text.
bool ReadInt(CWinApp* app, const char* section, const char* key, int* out) {
  CString text = app->GetProfileString(section, key, "");
  const char* s = text.c_str();
  const char* digits = (*s == '-' || *s == '+') ? s + 1 : s;
  size_t n = std::strlen(digits);
  if (n == 0 || n > 9) return false;
  for (size_t i = 0; i < n; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  *out = static_cast<int>(std::strtol(s, nullptr, 10));
  return true;
}

}  // namespace

void DockingInternals::SaveState(CWnd* frame, const char* profileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !frame || !frame->m_hWnd) return;
  std::vector<CControlBar*> bars = BarsOf(frame);
  // Row numbers saved as their rank at their edge: 0, 1, ... from the edge.
  std::map<DWORD, std::vector<int>> rowsAt;
  for (CControlBar* b : bars)
    if (b->docked_ && !b->miniFrame_) rowsAt[b->align_].push_back(b->row_);
  for (auto& [edge, rows] : rowsAt) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }
  int before = 0;
  ReadInt(app, SummarySection(profileName), "Bars", &before);
  for (size_t n = 0; n < bars.size(); ++n) {
    CControlBar* bar = bars[n];
    CString section = BarSection(profileName, static_cast<int>(n));
    app->WriteProfileString(section, nullptr, nullptr);  // no key of an earlier state stays
    int align = 0;
    for (int k = 0; k < 4; ++k)
      if (kSavedAlign[k] == bar->align_) align = k;
    app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
    app->WriteProfileInt(section, "Visible", (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    app->WriteProfileInt(section, "Align", align);
    if (bar->miniFrame_) {
      CRect r;
      bar->miniFrame_->GetWindowRect(&r);
      app->WriteProfileInt(section, "Floating", 1);
      app->WriteProfileInt(section, "XPos", r.left);
      app->WriteProfileInt(section, "YPos", r.top);
    } else if (bar->docked_) {
      const std::vector<int>& rows = rowsAt[bar->align_];
      CRect r;
      bar->GetWindowRect(&r);
      POINT p{r.left, r.top};
      frame->ScreenToClient(&p);
      app->WriteProfileInt(section, "Row",
                           static_cast<int>(std::lower_bound(rows.begin(), rows.end(), bar->row_) - rows.begin()));
      app->WriteProfileInt(section, "Offset", Across(bar->align_) ? p.x : p.y);
    }
  }
  for (int n = static_cast<int>(bars.size()); n < std::clamp(before, 0, kMostSavedBars); ++n)
    app->WriteProfileString(BarSection(profileName, n), nullptr, nullptr);
  app->WriteProfileInt(SummarySection(profileName), "Bars", static_cast<int>(bars.size()));
}

void DockingInternals::LoadState(CWnd* frame, const char* profileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !frame || !frame->m_hWnd) return;
  auto* frameWnd = DYNAMIC_DOWNCAST(CFrameWnd, frame);
  int count = 0;
  ReadInt(app, SummarySection(profileName), "Bars", &count);
  count = std::clamp(count, 0, kMostSavedBars);
  for (int n = 0; n < count; ++n) {
    CString section = BarSection(profileName, n);
    int id = 0;
    if (!ReadInt(app, section, "BarID", &id)) continue;
    CControlBar* bar = nullptr;
    for (CControlBar* b : BarsOf(frame))
      if (b->GetDlgCtrlID() == id) bar = b;
    if (!bar) continue;  // the bar is gone
    int visible = -1, align = -1, floating = 0, x = 0, y = 0, row = 0, offset = 0;
    if (ReadInt(app, section, "Visible", &visible) && (visible == 0 || visible == 1)) Show(bar, visible == 1);
    DWORD edge = ReadInt(app, section, "Align", &align) && align >= 0 && align < 4 ? kSavedAlign[align] : 0;
    bool canDock = frameWnd && bar->dockSides_;
    if (canDock && ReadInt(app, section, "Floating", &floating) && floating == 1 &&
        ReadInt(app, section, "XPos", &x) && ReadInt(app, section, "YPos", &y)) {
      if (edge) bar->align_ = edge;
      Float(frameWnd, bar, CPoint(x, y), true);
      KeepOnScreen(bar);
      continue;
    }
    if (!edge) continue;
    if (canDock && MayDock(frameWnd, bar, edge) && ReadInt(app, section, "Row", &row) &&
        ReadInt(app, section, "Offset", &offset) && row >= 0) {
      Unfloat(bar, frame);
      bar->align_ = edge;
      bar->docked_ = true;
      bar->row_ = row;
      bar->offset_ = offset;
      bar->placeKnown_ = true;
    } else if (!bar->docked_ && !bar->miniFrame_) {
      bar->align_ = edge;
    } else if (canDock && MayDock(frameWnd, bar, edge) && bar->align_ != edge) {
      Dock(frameWnd, bar, edge, nullptr);
    }
  }
  if (frameWnd) frameWnd->RecalcLayout();
}

void SaveBarState(CWnd* frame, const char* profileName) { DockingInternals::SaveState(frame, profileName); }

namespace {
// The keys of one saved bar.
constexpr const char* kBarKeys[] = {"BarID", "Visible", "Align", "Floating", "XPos", "YPos", "Row", "Offset"};
}  // namespace

void CDockState::LoadState(const char* profileName) {
  bars_.clear();
  CWinApp* app = AfxGetApp();
  int count = 0;
  if (!app || !ReadInt(app, SummarySection(profileName), "Bars", &count)) return;
  count = std::clamp(count, 0, kMostSavedBars);
  for (int n = 0; n < count; ++n) {
    std::vector<std::pair<CString, CString>> keys;
    CString section = BarSection(profileName, n);
    for (const char* key : kBarKeys) {
      CString value = app->GetProfileString(section, key, "");
      if (!value.IsEmpty()) keys.emplace_back(key, value);
    }
    bars_.push_back(std::move(keys));
  }
}

void CDockState::SaveState(const char* profileName) const {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  int before = 0;
  ReadInt(app, SummarySection(profileName), "Bars", &before);
  for (int n = 0; n < std::max(GetCount(), std::clamp(before, 0, kMostSavedBars)); ++n)
    app->WriteProfileString(BarSection(profileName, n), nullptr, nullptr);
  for (int n = 0; n < GetCount(); ++n)
    for (const auto& [key, value] : bars_[static_cast<size_t>(n)])
      app->WriteProfileString(BarSection(profileName, n), key, value);
  app->WriteProfileInt(SummarySection(profileName), "Bars", GetCount());
}

void LoadBarState(CWnd* frame, const char* profileName) { DockingInternals::LoadState(frame, profileName); }

// --- idle ---

void SendIdleUpdate(CWnd* top) {
  if (!top || !top->m_hWnd) return;
  // Depth first over a snapshot of each level: an update may make or end windows.
  std::vector<HWND> pending{top->m_hWnd}, seen;
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    if (!::IsWindow(h)) continue;
    seen.push_back(h);
    ::SendMessage(h, WM_IDLEUPDATECMDUI, TRUE, 0);
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) pending.push_back(c);
  }
  // Floating bars live in windows of their own: those of the frames met above.
  std::vector<CControlBar*> floating;
  for (CControlBar* b : AllBars())
    if (b->IsFloating() && b->GetDockSite() &&
        std::find(seen.begin(), seen.end(), b->GetDockSite()->m_hWnd) != seen.end())
      floating.push_back(b);
  for (CControlBar* b : floating)
    if (std::find(AllBars().begin(), AllBars().end(), b) != AllBars().end() && b->m_hWnd)
      ::SendMessage(b->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
}
