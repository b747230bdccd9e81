// The up-down control ("msctls_updown32"): two arrow buttons that move a
// position within a range (UDM_SETRANGE's lower and upper ends; the up
// arrow moves towards the upper end). Each step is first offered to the
// parent with UDN_DELTAPOS (a nonzero answer refuses it); then the position
// changes (wrapping round with UDS_WRAP, else stopping at the ends), a
// buddy window with UDS_SETBUDDYINT shows it as text, and the parent gets
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

struct UpDownState {
  int lower = 100;  // the documented start: the up arrow counts down from 100 to 0
  int upper = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

bool InRange(const UpDownState* st, int v) {
  return v >= std::min(st->lower, st->upper) && v <= std::max(st->lower, st->upper);
}

int Clamp(const UpDownState* st, int v) {
  return std::clamp(v, std::min(st->lower, st->upper), std::max(st->lower, st->upper));
}

// The position as the buddy shows it: thousands grouped with "," unless
// UDS_NOTHOUSANDS.
std::string Format(int v, bool group) {
  std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
  std::string out = v < 0 ? "-" : "";
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (group && i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void ShowInBuddy(HWND hwnd, const UpDownState* st) {
  if (!st->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
  SetWindowText(st->buddy, Format(st->pos, !(StyleOf(hwnd) & UDS_NOTHOUSANDS)).c_str());
}

// Reads the buddy's number; false when its text is not one.
bool ReadBuddy(const UpDownState* st, int* v) {
  std::string text = WindowString(st->buddy);
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  if (text.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  *v = static_cast<int>(n);
  return InRange(st, *v);
}

// Places the control at the buddy's right (or left) edge, taking its width
// from the buddy.
void Attach(HWND hwnd, const UpDownState* st) {
  DWORD style = StyleOf(hwnd);
  if (!st->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  RECT br{};
  GetWindowRect(st->buddy, &br);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&br), 2);
  int h = br.bottom - br.top;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(st->buddy, br.left, br.top, br.right - br.left - kUpDownWidth, h, TRUE);
    MoveWindow(hwnd, br.right - kUpDownWidth, br.top, kUpDownWidth, h, TRUE);
  } else {
    MoveWindow(st->buddy, br.left + kUpDownWidth, br.top, br.right - br.left - kUpDownWidth, h, TRUE);
    MoveWindow(hwnd, br.left, br.top, kUpDownWidth, h, TRUE);
  }
}

HWND SiblingBefore(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HWND prev = nullptr;
  for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == hwnd) return prev;
    prev = c;
  }
  return nullptr;
}

void Step(HWND hwnd, UpDownState* st, bool up) {
  if (st->buddy && (StyleOf(hwnd) & UDS_SETBUDDYINT)) {
    int v = 0;
    if (ReadBuddy(st, &v)) st->pos = v;
  }
  int delta = (st->upper >= st->lower) == up ? 1 : -1;
  NMUPDOWN nm{};
  nm.iPos = st->pos;
  nm.iDelta = delta;
  if (SendNotify(GetParent(hwnd), hwnd, UDN_DELTAPOS, &nm.hdr)) return;
  int next = st->pos + nm.iDelta;
  if (!InRange(st, next)) {
    if (!(StyleOf(hwnd) & UDS_WRAP)) next = Clamp(st, next);
    else next = next > std::max(st->lower, st->upper) ? std::min(st->lower, st->upper) : std::max(st->lower, st->upper);
  }
  if (next == st->pos) return;
  st->pos = next;
  ShowInBuddy(hwnd, st);
  UINT scroll = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(st->pos)), reinterpret_cast<LPARAM>(hwnd));
}

void Arrow(HDC hdc, const RECT& r, bool up, bool horz) {
  FillSys(hdc, r, COLOR_BTNFACE);
  FrameSys(hdc, r, COLOR_BTNSHADOW);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  COLORREF c = GetSysColor(COLOR_BTNTEXT);
  for (int i = 0; i < 3; ++i) {
    if (horz) {
      int x = up ? cx + 1 - i : cx - 1 + i;
      Line(hdc, x, cy - i, x, cy + i + 1, c);
    } else {
      int y = up ? cy - 1 + i : cy + 1 - i;
      Line(hdc, cx - i, y, cx + i + 1, y, c);
    }
  }
}

void Paint(HWND hwnd, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (StyleOf(hwnd) & UDS_HORZ) {
    int mid = rc.right / 2;
    Arrow(hdc, RECT{0, 0, mid, rc.bottom}, false, true);
    Arrow(hdc, RECT{mid, 0, rc.right, rc.bottom}, true, true);
  } else {
    int mid = rc.bottom / 2;
    Arrow(hdc, RECT{0, 0, rc.right, mid}, true, false);
    Arrow(hdc, RECT{0, mid, rc.right, rc.bottom}, false, false);
  }
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDownState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
        st->buddy = SiblingBefore(hwnd);
        Attach(hwnd, st);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      RECT rc{};
      GetClientRect(hwnd, &rc);
      int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      bool up = (StyleOf(hwnd) & UDS_HORZ) ? x >= rc.right / 2 : y < rc.bottom / 2;
      Step(hwnd, st, up);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) Step(hwnd, st, true);
      if (wParam == VK_DOWN || wParam == VK_LEFT) Step(hwnd, st, false);
      return 0;
    case UDM_SETRANGE:
      st->upper = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      st->lower = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      st->pos = Clamp(st, st->pos);
      return 0;
    case UDM_GETRANGE:
      return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(st->upper), static_cast<WORD>(st->lower)));
    case UDM_SETPOS: {
      int old = st->pos;
      st->pos = Clamp(st, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
      ShowInBuddy(hwnd, st);
      return old;
    }
    case UDM_GETPOS: {
      // With a number buddy its text is the position; the high word is
      // nonzero when the text is not a number of the range.
      if (st->buddy && (StyleOf(hwnd) & UDS_SETBUDDYINT)) {
        int v = 0;
        if (!ReadBuddy(st, &v)) return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(st->pos), 1));
        st->pos = v;
      }
      return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(st->pos), 0));
    }
    case UDM_SETBUDDY: {
      HWND old = st->buddy;
      st->buddy = reinterpret_cast<HWND>(wParam);
      Attach(hwnd, st);
      ShowInBuddy(hwnd, st);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(st->buddy);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
