// The progress bar ("msctls_progress32"): a range (0..100 at first), a
// position clamped into it and a step (10 at first), drawn as a sunken box
// filled from the left in the highlight colour up to the position.
#include <algorithm>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// Keeps a progress bar's range, position and step for each window and paints the filled part from
// them. The window procedure gets the state through StateLifetime, and its messages change the
// position through SetPos, which holds it inside the range and asks for a repaint when it moves.
// Painting only reads the state.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

void SetPos(HWND hwnd, ProgressState* st, int pos) {
  // std::clamp needs its upper bound not below the lower one; with low 50 and high 10 the position
  // is pinned to 50.
  pos = std::clamp(pos, st->low, std::max(st->low, st->high));
  if (pos != st->pos) InvalidateRect(hwnd, nullptr, FALSE);
  st->pos = pos;
}

void Paint(HWND hwnd, const ProgressState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_BTNFACE);
  Line(hdc, 0, rc.bottom - 1, 0, 0, GetSysColor(COLOR_BTNSHADOW));
  Line(hdc, 0, 0, rc.right - 1, 0, GetSysColor(COLOR_BTNSHADOW));
  Line(hdc, rc.right - 1, 0, rc.right - 1, rc.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  Line(hdc, 0, rc.bottom - 1, rc.right, rc.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  int span = st->high - st->low;
  if (span <= 0 || rc.right < 3) return;
  long long inner = rc.right - 2;
  // Multiplied before dividing, in 64 bits: 202 pixels wide, range 0..50 and position 20 give 200
  // * 20 / 50 = 80 pixels.
  int filled = static_cast<int>(inner * (st->pos - st->low) / span);
  if (filled > 0) FillSys(hdc, RECT{1, 1, 1 + filled, rc.bottom - 1}, COLOR_HIGHLIGHT);
}

LRESULT PackRange(const ProgressState* st) {
  // Each bound keeps only its low 16 bits, so a high of 70000 is reported as 4464; PBM_GETRANGE
  // gives full values.
  return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(st->low), static_cast<WORD>(st->high)));
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  switch (msg) {
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so nothing is erased beforehand.
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = PackRange(st);
      if (msg == PBM_SETRANGE) {
        st->low = LOWORD(static_cast<std::uintptr_t>(lParam));
        st->high = HIWORD(static_cast<std::uintptr_t>(lParam));
      } else {
        st->low = static_cast<int>(wParam);
        st->high = static_cast<int>(lParam);
      }
      // Brings the old position into the new range: 80 becomes 50 in 0..50.
      SetPos(hwnd, st, st->pos);
      // The fill depends on the range too, so it is redrawn even if the position stayed.
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* out = reinterpret_cast<PBRANGE*>(lParam)) *out = PBRANGE{st->low, st->high};
      return wParam ? st->low : st->high;
    }
    case PBM_SETPOS: {
      int old = st->pos;
      SetPos(hwnd, st, static_cast<int>(wParam));
      return old;
    }
    case PBM_DELTAPOS: {
      int old = st->pos;
      // Stops at the ends instead of wrapping: 95 plus 10 gives 100.
      SetPos(hwnd, st, st->pos + static_cast<int>(wParam));
      return old;
    }
    case PBM_SETSTEP: {
      int old = st->step;
      st->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end of the range the bar starts over from the beginning.
      int old = st->pos;
      int next = st->pos + st->step;
      int span = st->high - st->low;
      // With 0..100, 95 plus 10 becomes 5, while landing exactly on 100 stays there.
      if (span > 0 && next > st->high) next = st->low + (next - st->low) % span;
      // A negative step wraps the other way: -5 becomes 95.
      if (span > 0 && next < st->low) next = st->high - (st->low - next) % span;
      SetPos(hwnd, st, next);
      return old;
    }
    case PBM_GETPOS:
      return st->pos;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
