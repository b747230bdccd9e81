// The "Static" class: text (left, centred, right, SS_SIMPLE), black, gray
// and white rectangles and frames, icons and owner-drawn statics. It takes
// no input; with SS_NOTIFY a click is reported as STN_CLICKED/STN_DBLCLK.
#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

void PaintStatic(HWND hwnd, StaticState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT: FillSys(hdc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: FillSys(hdc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: FillSys(hdc, rc, COLOR_WINDOW); return;
    case SS_BLACKFRAME: FrameSys(hdc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: FrameSys(hdc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: FrameSys(hdc, rc, COLOR_WINDOW); return;
    default: break;
  }
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    SelectObject(hdc, oldFont);
    return;
  }
  HBRUSH bk = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
  FillRect(hdc, &rc, bk);
  if (type == SS_ICON) {
    // Icons are drawn by whoever owns the image: here the control only
    // keeps its handle (STM_SETICON/STM_GETICON).
    SelectObject(hdc, oldFont);
    return;
  }
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(hdc, TRANSPARENT);
  UINT fmt = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT | DT_SINGLELINE; break;
    default: fmt |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  std::string text = WindowString(hwnd);
  DrawText(hdc, text.c_str(), -1, &rc, fmt);
  SelectObject(hdc, oldFont);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StaticState* st = StateOf<StaticState>(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      SetState(hwnd, new StaticState);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      delete st;
      SetState<StaticState>(hwnd, nullptr);
      return 0;
  }
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintStatic(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      HICON old = st->icon;
      st->icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(st->icon);
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
