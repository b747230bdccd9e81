// What windows show and do in their non-client area (whose parts the window
// layer lays out): the caption with the title, the caption buttons and the menu bar, the
// window's own scroll bars (WS_HSCROLL/WS_VSCROLL) drawn from the state that
// SetScrollRange/SetScrollPos/SetScrollInfo keep, and the tracking of a
// press on such a bar: arrows and the track send their SB_* code (repeated
// while held), the thumb SB_THUMBTRACK while dragged and SB_THUMBPOSITION
// where it is let go, then SB_ENDSCROLL, as WM_HSCROLL/WM_VSCROLL with
// lParam 0 to the window itself.
#include <algorithm>

#include "platform/controls/ctlimpl.h"
#include "platform/window/backend.h"

namespace kstv::controls {

namespace {

using kstv::window::NonClientParts;

// The bar being pressed, drawn pressed while the button is held.
struct Tracking {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  SbPart part = SbPart::None;
};

Tracking& Track() {
  static Tracking t;
  return t;
}

// A timer id of the window being tracked; its WM_TIMER never reaches the
// window procedure.
constexpr std::uintptr_t kRepeatTimer = 0xFFF0;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
// Text of the caption starts this far from its left end.
constexpr int kCaptionIndent = 4;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void DrawCloseBox(HDC hdc, const RECT& r) {
  FillSys(hdc, r, COLOR_BTNFACE);
  FrameSys(hdc, r, COLOR_BTNSHADOW);
  // The cross, inset by a quarter of the box.
  int w = r.right - r.left, h = r.bottom - r.top, d = std::min(w, h) / 4;
  int l = r.left + (w - h) / 2 + d, t = r.top + d, s = std::min(w, h) - 2 * d;
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (int k = 0; k < 2; ++k) {
    Line(hdc, l + k, t, l + s + k, t + s, ink);
    Line(hdc, l + s - 1 + k, t, l - 1 + k, t + s, ink);
  }
}

void DrawCaption(HWND hwnd, HDC hdc, const NonClientParts& p) {
  FillSys(hdc, p.caption, COLOR_ACTIVECAPTION);
  RECT text = p.caption;
  text.left += kCaptionIndent;
  if (!Empty(p.closeBox)) text.right = p.closeBox.left - 2;
  if (!Empty(p.minBox)) text.right = p.minBox.left - 2;
  std::string title = WindowString(hwnd);
  HGDIOBJ oldFont = SelectObject(hdc, DefaultFont());
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
  DrawText(hdc, title.c_str(), static_cast<int>(title.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
  if (!Empty(p.closeBox)) DrawCloseBox(hdc, p.closeBox);
  // Minimised, the Minimize box is the way back: it shows Restore.
  if (!Empty(p.minBox))
    DrawGlyphBox(hdc, p.minBox, IsIconic(hwnd) ? kstv::window::kGlyphRestore : kstv::window::kGlyphMinimize, false);
  if (!Empty(p.maxBox))
    DrawGlyphBox(hdc, p.maxBox, IsZoomed(hwnd) ? kstv::window::kGlyphRestore : kstv::window::kGlyphMaximize, false);
}

SbPart PressedPart(HWND hwnd, int bar) {
  const Tracking& t = Track();
  return t.hwnd == hwnd && t.bar == bar ? t.part : SbPart::None;
}

WORD CodeOf(SbPart p) {
  switch (p) {
    case SbPart::ArrowUp: return SB_LINEUP;
    case SbPart::ArrowDown: return SB_LINEDOWN;
    case SbPart::PageUp: return SB_PAGEUP;
    case SbPart::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// A screen point in the window's own coordinates (its top-left corner 0,0).
POINT InWindow(HWND hwnd, POINT screen) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {screen.x - r.left, screen.y - r.top};
}

bool IsButtonUp(const MSG& m) { return m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP; }
bool IsMove(const MSG& m) { return m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE; }

}  // namespace

void NonClientPaint(HWND hwnd) {
  NonClientParts p;
  if (!kstv::window::GetNonClientParts(hwnd, &p)) return;
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  if (!Empty(p.caption)) DrawCaption(hwnd, hdc, p);
  if (!Empty(p.menuBar)) DrawMenuBarItems(hwnd, hdc, p.menuBar);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  if (!Empty(p.vscroll))
    if (ScrollState* s = WindowScrollState(hwnd, SB_VERT, true))
      DrawScrollBar(hdc, p.vscroll, true, *s, enabled, PressedPart(hwnd, SB_VERT));
  if (!Empty(p.hscroll))
    if (ScrollState* s = WindowScrollState(hwnd, SB_HORZ, true))
      DrawScrollBar(hdc, p.hscroll, false, *s, enabled, PressedPart(hwnd, SB_HORZ));
  if (!Empty(p.corner)) FillSys(hdc, p.corner, COLOR_BTNFACE);
  ReleaseDC(hwnd, hdc);
}

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  NonClientParts p;
  if (!kstv::window::GetNonClientParts(hwnd, &p) || !IsWindowEnabled(hwnd)) return;
  const bool vert = bar == SB_VERT;
  const RECT area = vert ? p.vscroll : p.hscroll;
  ScrollState* s = WindowScrollState(hwnd, bar, true);
  if (!s || Empty(area)) return;
  POINT pt = InWindow(hwnd, screen);
  SbGeometry g = LayoutScrollBar(area, vert, *s);
  const SbPart part = HitScrollBar(g, vert, pt);
  if (part == SbPart::None) return;
  const UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
  auto send = [&](WORD code, int pos) {
    SendMessage(hwnd, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
  Track() = Tracking{hwnd, bar, part};
  NonClientPaint(hwnd);
  const int grab = vert ? pt.y - g.thumb.top : pt.x - g.thumb.left;
  s->trackPos = s->pos;
  if (part != SbPart::Thumb) {
    send(CodeOf(part), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  SetCapture(hwnd);
  // The button's messages belong to the bar until it is let go; everything
  // else is handled as usual meanwhile.
  MSG m{};
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    if (!GetMessage(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.hwnd == hwnd && IsButtonUp(m)) break;
    if (!(s = WindowScrollState(hwnd, bar, false))) break;
    if (m.hwnd == hwnd && IsMove(m)) {
      pt = InWindow(hwnd, m.pt);
      if (part == SbPart::Thumb) {
        g = LayoutScrollBar(area, vert, *s);
        int pos = ScrollPosFromThumb(g, vert, *s, vert ? pt.y : pt.x, grab);
        if (pos != s->trackPos) {
          s->trackPos = pos;
          send(SB_THUMBTRACK, pos);
        }
      }
      continue;
    }
    if (m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == kRepeatTimer) {
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      // The track repeats only while the thumb has not reached the pointer.
      if (HitScrollBar(LayoutScrollBar(area, vert, *s), vert, pt) == part) send(CodeOf(part), 0);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  Track() = Tracking{};
  if (!IsWindow(hwnd)) return;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (part == SbPart::Thumb)
    if ((s = WindowScrollState(hwnd, bar, false))) send(SB_THUMBPOSITION, s->trackPos);
  send(SB_ENDSCROLL, 0);
  if (IsWindow(hwnd)) NonClientPaint(hwnd);
}

}  // namespace kstv::controls
