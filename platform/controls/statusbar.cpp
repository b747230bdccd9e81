// The status bar ("msctls_statusbar32"): a bar along the bottom (or, with
// CCS_TOP, the top) of its parent, divided into parts whose right edges
// SB_SETPARTS gives (-1: the bar's right end), each with a text and a
// drawing type; in simple mode one text over the whole bar. A text's tabs
// centre ("\t") or right-align ("\t\t") what follows them. It fits itself
// to its parent whenever it gets WM_SIZE (the parent passes its own on).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// Borders (SB_GETBORDERS): none at the ends, 2 above and below the parts,
// 2 between parts.
constexpr int kBorderX = 0;
constexpr int kBorderY = 2;
constexpr int kBetween = 2;
// Room left between a part's edge and its text.
constexpr int kTextMargin = 3;

struct Part {
  std::string text;
  WPARAM type = 0;  // SBT_* bits
  LPARAM data = 0;  // SBT_OWNERDRAW: the owner's value
};

struct StatusState {
  std::vector<int> edges{-1};
  std::vector<Part> parts{Part{}};
  bool simple = false;
  Part simplePart;
  HFONT font = nullptr;
  int minHeight = 0;
};

int BarHeight(const StatusState* st) {
  Measure m(st->font);
  return std::max(st->minHeight, m.Height() + 2 * kBorderY + 4);
}

// Moves the bar to the bottom (top with CCS_TOP) of its parent, as wide as
// the parent's client area and as tall as its font needs.
void FitToParent(HWND hwnd, const StatusState* st) {
  DWORD style = StyleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (!parent || (style & CCS_NOPARENTALIGN)) return;
  RECT pc{};
  GetClientRect(parent, &pc);
  int h = BarHeight(st);
  if (style & CCS_NORESIZE) {
    RECT wr{};
    GetClientRect(hwnd, &wr);
    h = wr.bottom;
  }
  bool top = (style & 0x3) == CCS_TOP;
  MoveWindow(hwnd, 0, top ? 0 : pc.bottom - h, pc.right, h, TRUE);
}

RECT PartRect(HWND hwnd, const StatusState* st, int i) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (st->simple) return RECT{kBorderX, kBorderY, rc.right - kBorderX, rc.bottom - kBorderY};
  int left = kBorderX;
  for (int k = 0; k < i; ++k) {
    int e = st->edges[static_cast<size_t>(k)];
    left = (e < 0 ? rc.right : e) + kBetween;
  }
  int e = st->edges[static_cast<size_t>(i)];
  int right = e < 0 ? rc.right - kBorderX : std::min<int>(e, rc.right);
  return RECT{std::min<int>(left, right), kBorderY, right, rc.bottom - kBorderY};
}

// Draws a part's text: the pieces split by tabs go left, centre, right.
void DrawPartText(HDC hdc, const RECT& r, const std::string& text) {
  RECT inner{r.left + kTextMargin, r.top, r.right - kTextMargin, r.bottom};
  const UINT align[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  size_t start = 0;
  for (int piece = 0; piece < 3; ++piece) {
    size_t tab = piece < 2 ? text.find('\t', start) : std::string::npos;
    std::string s = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (!s.empty()) DrawText(hdc, s.c_str(), -1, &inner, align[piece] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
}

void PaintPart(HWND hwnd, HDC hdc, const RECT& r, const Part& p, UINT index) {
  if (!(p.type & SBT_NOBORDERS)) {
    bool popout = (p.type & SBT_POPOUT) != 0;
    COLORREF topLeft = GetSysColor(popout ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    COLORREF bottomRight = GetSysColor(popout ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    Line(hdc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    Line(hdc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    Line(hdc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
  }
  if (p.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = index;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dis.itemData = static_cast<std::uintptr_t>(p.data);
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  DrawPartText(hdc, r, p.text);
}

void Paint(HWND hwnd, StatusState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_BTNFACE);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  if (st->simple) {
    PaintPart(hwnd, hdc, PartRect(hwnd, st, 0), st->simplePart, static_cast<UINT>(SB_SIMPLEID));
  } else {
    for (size_t i = 0; i < st->parts.size(); ++i)
      PaintPart(hwnd, hdc, PartRect(hwnd, st, static_cast<int>(i)), st->parts[i], static_cast<UINT>(i));
  }
  SelectObject(hdc, oldFont);
}

// The part SB_SETTEXT/SB_GETTEXT name: SB_SIMPLEID is the simple mode's.
Part* PartOf(StatusState* st, WPARAM index) {
  if (index == SB_SIMPLEID) return &st->simplePart;
  return index < st->parts.size() ? &st->parts[index] : nullptr;
}

LRESULT TextAnswer(const Part& p) {
  return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<size_t>(p.text.size(), 0xFFFF)),
                                         static_cast<WORD>(p.type & 0xFF00)));
}

}  // namespace

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StatusState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam); cs && cs->lpszName)
        st->parts[0].text = cs->lpszName;
      FitToParent(hwnd, st);
      return 0;
    case WM_SIZE:
      // The parent passes its WM_SIZE on: fit again (the move sends
      // WM_SIZE once more only when the size changed, and then the bar is
      // already in place).
      FitToParent(hwnd, st);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      FitToParent(hwnd, st);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETTEXT:
      st->parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(st->parts[0].text.size());
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      size_t n = std::min<size_t>(st->parts[0].text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), st->parts[0].text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case SB_SETTEXT: {
      Part* p = PartOf(st, wParam & 0xFF);
      if (!p) return FALSE;
      p->type = wParam & 0xFF00;
      if (p->type & SBT_OWNERDRAW) {
        p->data = lParam;
        p->text.clear();
      } else {
        p->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case SB_GETTEXT: {
      Part* p = PartOf(st, wParam & 0xFF);
      if (!p) return 0;
      if (p->type & SBT_OWNERDRAW) return p->data;
      // The caller's buffer holds the text and its terminating zero.
      if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), p->text.c_str(), p->text.size() + 1);
      return TextAnswer(*p);
    }
    case SB_GETTEXTLENGTH: {
      Part* p = PartOf(st, wParam & 0xFF);
      return p ? TextAnswer(*p) : 0;
    }
    case SB_SETPARTS: {
      int n = static_cast<int>(wParam);
      const int* edges = reinterpret_cast<const int*>(lParam);
      if (n < 1 || n > kStatusMaxParts || !edges) return FALSE;
      st->edges.assign(edges, edges + n);
      st->parts.resize(static_cast<size_t>(n));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case SB_GETPARTS: {
      int n = static_cast<int>(st->edges.size());
      if (int* out = reinterpret_cast<int*>(lParam))
        for (int i = 0; i < std::min(n, static_cast<int>(wParam)); ++i) out[i] = st->edges[static_cast<size_t>(i)];
      return n;
    }
    case SB_GETBORDERS: {
      if (int* out = reinterpret_cast<int*>(lParam)) {
        out[0] = kBorderX;
        out[1] = kBorderY;
        out[2] = kBetween;
      }
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      st->minHeight = static_cast<int>(wParam) + 2 * kBorderY;
      return 0;
    case SB_SIMPLE:
      st->simple = wParam != 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case SB_ISSIMPLE:
      return st->simple ? TRUE : FALSE;
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || (!st->simple && wParam >= st->parts.size())) return FALSE;
      *out = PartRect(hwnd, st, st->simple ? 0 : static_cast<int>(wParam));
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
