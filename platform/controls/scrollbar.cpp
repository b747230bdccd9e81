// The "ScrollBar" class: a horizontal (SBS_HORZ) or vertical (SBS_VERT)
// bar. Clicks and keys send WM_HSCROLL/WM_VSCROLL with the SB_* code to the
// parent, which moves the thumb with SetScrollPos as it sees fit; dragging
// the thumb sends SB_THUMBTRACK with the tracked position and
// SB_THUMBPOSITION when it is let go, then SB_ENDSCROLL. An arrow or the
// track held down repeats its code (after a pause, then steadily) while the
// pointer stays on the part that was pressed.
#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// Turns mouse, key and timer messages into scroll codes for the parent, and never moves bar.pos in
// answer to that input; only the SBM_* messages change it. A press sets pressed, takes the capture
// and, off the thumb, starts the repeat timer. Mouse moves then refresh last and, in a drag,
// bar.trackPos. Release or loss of the capture sets pressed back to None, which the move, timer
// and release handlers read as no press. The geometry is not stored: it is laid out afresh from
// the client rectangle and bar whenever a handler needs it.
struct ScrollBarState {
  ScrollState bar;
  SbPart pressed = SbPart::None;
  int grab = 0;      // where in the thumb the drag took it
  POINT last{};      // where the pointer was last seen while pressed
};

constexpr std::uintptr_t kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

RECT Client(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// The position travels in the high word of wParam, so only its low 16 bits arrive: 70000 reaches
// the parent as 4464.
void Send(HWND hwnd, WORD code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
              reinterpret_cast<LPARAM>(hwnd));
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

// The casts to short keep the sign. With the mouse captured the pointer can be left of or above
// the bar, and 0xFFFB must read as -5, not 65531.
POINT PointOf(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)))};
}

void Paint(HWND hwnd, ScrollBarState* st) {
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  CtlColor(hwnd, hdc, WM_CTLCOLORSCROLLBAR, COLOR_BTNTEXT, COLOR_SCROLLBAR);
  DrawScrollBar(hdc, Client(hwnd), Vertical(hwnd), st->bar, IsWindowEnabled(hwnd) != FALSE, st->pressed);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBarState* st = StateOf<ScrollBarState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* s = new ScrollBarState;
      s->bar.max = 0;  // a scroll bar control starts with an empty range
      SetState(hwnd, s);
      return TRUE;
    }
    case WM_NCDESTROY:
      delete st;
      SetState<ScrollBarState>(hwnd, nullptr);
      return 0;
  }
  // There is no state before WM_NCCREATE or after WM_NCDESTROY, so the handlers below may use st
  // without a check.
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      DWORD style = StyleOf(hwnd);
      // SBS_TOPALIGN and SBS_BOTTOMALIGN have the same values as SBS_LEFTALIGN and SBS_RIGHTALIGN,
      // so this test serves vertical bars too.
      if (!cs || !(style & (SBS_TOPALIGN | SBS_BOTTOMALIGN))) return 0;
      int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
      if (style & SBS_VERT) {
        if (style & SBS_RIGHTALIGN) x += w - kScrollBarSize;
        w = kScrollBarSize;
      } else {
        // Keeps the bottom edge where it was: with y 10 and h 100 it stays at 110, whatever the
        // thickness.
        if (style & SBS_BOTTOMALIGN) y += h - kScrollBarSize;
        h = kScrollBarSize;
      }
      MoveWindow(hwnd, x, y, w, h, FALSE);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, st);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = st->bar.pos;
      st->bar.pos = static_cast<int>(wParam);
      ClampScroll(&st->bar);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS:
      return st->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = st->bar.pos;
      st->bar.min = static_cast<int>(wParam);
      st->bar.max = static_cast<int>(lParam);
      // Clamping waits until both ends are stored, so it never works on one new end and one old
      // one. The position returned is the one from before.
      ClampScroll(&st->bar);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = st->bar.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = st->bar.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      if (!lParam) return st->bar.pos;
      int pos = ApplyScrollInfo(&st->bar, reinterpret_cast<const SCROLLINFO*>(lParam));
      if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
      return pos;
    }
    case SBM_GETSCROLLINFO:
      if (!lParam) return FALSE;
      FillScrollInfo(st->bar, reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can come as a double click and must act like any other
    // press.
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      POINT pt = PointOf(lParam);
      bool vert = Vertical(hwnd);
      SbGeometry g = LayoutScrollBar(Client(hwnd), vert, st->bar);
      SbPart part = HitScrollBar(g, vert, pt);
      if (part == SbPart::None) return 0;
      st->pressed = part;
      SetCapture(hwnd);
      if (part == SbPart::Thumb) {
        // The drag keeps the point where the thumb was taken: a press at y 46 on a thumb whose top
        // is 40 gives 6.
        st->grab = vert ? pt.y - g.thumb.top : pt.x - g.thumb.left;
        // Tracking starts from the current position, so a drag that has not changed it sends no
        // SB_THUMBTRACK, and a release without a move reports this same value.
        st->bar.trackPos = st->bar.pos;
      } else {
        st->last = pt;
        Send(hwnd, CodeOf(part));
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_TIMER: {
      if (wParam != kRepeatTimer) return 0;
      // The press may have ended while the parent was handling the first code, before the timer
      // was set; such a leftover timer stops itself here.
      if (st->pressed == SbPart::None || st->pressed == SbPart::Thumb) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      // Setting the same timer id again replaces the interval: the codes go out at the press,
      // after 400 ms, then every 50 ms. The timer runs on while the pointer is off the part, so
      // coming back resumes the repeat.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      bool vert = Vertical(hwnd);
      // Laid out again on each tick, because the parent may have moved the thumb in answer to the
      // last code.
      SbGeometry g = LayoutScrollBar(Client(hwnd), vert, st->bar);
      // The track repeats only while the thumb has not reached the pointer.
      if (HitScrollBar(g, vert, st->last) == st->pressed) Send(hwnd, CodeOf(st->pressed));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->pressed != SbPart::None) st->last = PointOf(lParam);
      if (st->pressed == SbPart::Thumb) {
        POINT pt = PointOf(lParam);
        bool vert = Vertical(hwnd);
        SbGeometry g = LayoutScrollBar(Client(hwnd), vert, st->bar);
        int pos = ScrollPosFromThumb(g, vert, st->bar, vert ? pt.y : pt.x, st->grab);
        if (pos != st->bar.trackPos) {
          st->bar.trackPos = pos;
          Send(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->pressed != SbPart::None) {
        SbPart was = st->pressed;
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise end the press a
        // second time. The old part is kept in was for the codes that follow.
        st->pressed = SbPart::None;
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (was == SbPart::Thumb) Send(hwnd, SB_THUMBPOSITION, st->bar.trackPos);
        Send(hwnd, SB_ENDSCROLL);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN: {
      // SB_ENDSCROLL stands for "nothing to send", as with VK_LEFT on a vertical bar. Zero could
      // not, since SB_LINEUP is 0.
      WORD code = SB_ENDSCROLL;
      bool vert = Vertical(hwnd);
      switch (wParam) {
        case VK_UP: code = vert ? SB_LINEUP : SB_ENDSCROLL; break;
        case VK_DOWN: code = vert ? SB_LINEDOWN : SB_ENDSCROLL; break;
        case VK_LEFT: code = vert ? SB_ENDSCROLL : SB_LINELEFT; break;
        case VK_RIGHT: code = vert ? SB_ENDSCROLL : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      if (code == SB_ENDSCROLL) return 0;
      Send(hwnd, code);
      Send(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Taking the capture again while already holding it names this window in lParam and must not
      // cancel the new press. Losing it to another window ends the press without a code to the
      // parent.
      if (st->pressed != SbPart::None && reinterpret_cast<HWND>(lParam) != hwnd) {
        st->pressed = SbPart::None;
        KillTimer(hwnd, kRepeatTimer);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
