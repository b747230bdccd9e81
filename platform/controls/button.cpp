// The "Button" class: push and default push buttons, check boxes (two and
// three states, manual and automatic), radio buttons (manual and
// automatic), group boxes and owner-drawn buttons. A click (mouse released
// inside, the space bar, BM_CLICK) toggles the automatic kinds and sends
// BN_CLICKED to the parent.
#include <algorithm>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// What a button keeps between messages. Its kind is not here: it is read from the window style for
// each message, so BM_SETSTYLE can change the kind while this state lives on.
struct ButtonState {
  // 0, 1 or 2; BM_SETCHECK is the place that changes it, Click included, so the value limits there
  // hold for it.
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed (mouse down inside, space bar down, BM_SETSTATE)
  bool focus = false;
  // Can be true while pushed is false: the pointer was dragged outside with the button still held.
  bool tracking = false;  // the left button went down on us and we hold the capture
  // Set by the key going down here, so a space released after the focus arrived from elsewhere
  // does not click.
  bool spaceDown = false;
  HFONT font = nullptr;
};

// Side in pixels of the check or radio square; the fixed offsets in DrawCheckMark (3 to 10) and of
// the radio dot are chosen against it.
constexpr int kBoxSize = 13;

// The kinds are numbers within the type bits, not separate flags, so compare the result with ==
// and never test it with &.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckKind(DWORD k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsThreeState(DWORD k) { return k == BS_3STATE || k == BS_AUTO3STATE; }

// Only marks the window for a later WM_PAINT, so several state changes in one handler can share
// one paint.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The casts to short keep the sign: with the capture held the pointer can be left of or above the
// client area, and 0xFFFF must read as -1.
POINT PointOf(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)))};
}

// The siblings of hwnd's group: from the nearest WS_GROUP window at or
// before it up to the next WS_GROUP window.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> all;
  for (HWND h = GetWindow(hwnd, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
  auto self = std::find(all.begin(), all.end(), hwnd);
  if (self == all.end()) return {hwnd};
  // Walks back to the group's opening window, or to the first sibling if none has WS_GROUP. With A
  // (WS_GROUP), B, C, D (WS_GROUP), asking for B gives A, B, C.
  auto first = self;
  while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  // Starts after hwnd, so its own WS_GROUP does not end the group it opens.
  auto last = self + 1;
  while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// Updates the check through BM_SETCHECK and then tells the parent. Manual kinds get the
// notification alone; changing their check is left to the parent.
void Click(HWND hwnd, ButtonState* st) {
  DWORD k = Kind(hwnd);
  if (k == BS_AUTOCHECKBOX) {
    SendMessage(hwnd, BM_SETCHECK, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (k == BS_AUTO3STATE) {
    // Cycles 0, 1, 2, 0: unchecked, checked, indeterminate.
    SendMessage(hwnd, BM_SETCHECK, static_cast<WPARAM>((st->check + 1) % 3), 0);
  } else if (k == BS_AUTORADIOBUTTON) {
    // Clearing the siblings through BM_SETCHECK also takes their WS_TABSTOP away, which leaves the
    // clicked button as the group's Tab stop.
    for (HWND h : GroupOf(hwnd)) {
      if (h == hwnd) continue;
      // Radio buttons are known by their dialog code, whatever their class.
      if (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  // Sent after the check has changed, so a parent asking BM_GETCHECK gets the new value. Keep it
  // last: the handler may destroy the button, and neither Click nor its callers use st afterwards.
  Notify(hwnd, BN_CLICKED);
}

// Repaints on a real change only; WM_MOUSEMOVE and a repeating space key call this over and over.
void SetPushed(HWND hwnd, ButtonState* st, bool pushed) {
  if (st->pushed == pushed) return;
  st->pushed = pushed;
  Redraw(hwnd);
}

}  // namespace

void DrawCheckMark(HDC hdc, const RECT& box, COLORREF color) {
  // A tick of two strokes, three pixels thick.
  for (int d = 0; d < 3; ++d) {
    // The strokes run from (3, 5) to (5, 7) to (10, 2) in the box, and d moves them down by up to
    // 2, so the lowest point is 9, inside a box of 13.
    Line(hdc, box.left + 3, box.top + 5 + d, box.left + 5, box.top + 7 + d, color);
    Line(hdc, box.left + 5, box.top + 7 + d, box.left + 10, box.top + 2 + d, color);
  }
}

namespace {

// Draws the whole button from style, text and state. Owner-drawn, group box, check or radio and
// push buttons take separate paths, and each must select oldFont again before it returns.
void PaintButton(HWND hwnd, ButtonState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  DWORD k = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  std::string text = WindowString(hwnd);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));

  if (k == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    // The parent sees the state only through these flags, so SetPushed and the focus messages
    // repaint owner-drawn buttons too.
    dis.itemState = (st->pushed ? ODS_SELECTED : 0) | (st->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    SelectObject(hdc, oldFont);
    return;
  }

  UINT msg = (k == BS_GROUPBOX || IsCheckKind(k) || IsRadioKind(k)) ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN;
  HBRUSH bk = CtlColor(hwnd, hdc, msg, COLOR_BTNTEXT, COLOR_BTNFACE);
  // Must follow CtlColor, so that grey wins over a text colour set there.
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(hdc, TRANSPARENT);

  if (k == BS_GROUPBOX) {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The frame's top edge runs through the middle of the caption: with a text height of 16 it
    // lies 8 pixels down.
    int mid = tm.tmHeight / 2;
    RECT frame{rc.left, rc.top + mid, rc.right, rc.bottom};
    FrameSys(hdc, frame, COLOR_BTNSHADOW);
    if (!text.empty()) {
      RECT tr{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
      RECT calc = tr;
      DrawText(hdc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
      // Clears a gap in the frame, 2 pixels wider than the text on either side but not past the
      // caption's right limit. The order is frame, gap, text.
      RECT behind{calc.left - 2, tr.top, std::min<LONG>(calc.right + 2, tr.right), tr.bottom};
      FillRect(hdc, &behind, bk);
      DrawText(hdc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    SelectObject(hdc, oldFont);
    return;
  }

  FillRect(hdc, &rc, bk);
  if (IsCheckKind(k) || IsRadioKind(k)) {
    bool leftText = (style & BS_LEFTTEXT) != 0;
    int top = (rc.top + rc.bottom - kBoxSize) / 2;
    RECT box = leftText ? RECT{rc.right - kBoxSize, top, rc.right, top + kBoxSize}
                        : RECT{rc.left, top, rc.left + kBoxSize, top + kBoxSize};
    int face = st->pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW;
    COLORREF mark = GetSysColor(st->check == BST_INDETERMINATE || !enabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    if (IsRadioKind(k)) {
      HBRUSH b = GetSysColorBrush(face);
      HPEN p = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
      HGDIOBJ ob = SelectObject(hdc, b);
      HGDIOBJ op = SelectObject(hdc, p);
      Ellipse(hdc, box.left, box.top, box.right - 1, box.bottom - 1);
      if (st->check) {
        HBRUSH dot = CreateSolidBrush(mark);
        SelectObject(hdc, dot);
        SelectObject(hdc, GetStockObject(NULL_PEN));
        Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        // Takes the dot brush out of the DC first, since a GDI object must not be deleted while
        // selected; the pen below is handled the same way.
        SelectObject(hdc, b);
        DeleteObject(dot);
      }
      SelectObject(hdc, ob);
      SelectObject(hdc, op);
      DeleteObject(p);
    } else {
      FillSys(hdc, box, face);
      FrameSys(hdc, box, COLOR_BTNSHADOW);
      if (st->check) DrawCheckMark(hdc, box, mark);
    }
    RECT tr = leftText ? RECT{rc.left, rc.top, box.left - 4, rc.bottom} : RECT{box.right + 4, rc.top, rc.right, rc.bottom};
    UINT fmt = DT_SINGLELINE | DT_VCENTER | (leftText ? DT_RIGHT : DT_LEFT);
    // DT_VCENTER works with DT_SINGLELINE only, so wrapped text starts at the top.
    if (style & BS_MULTILINE) fmt = DT_WORDBREAK | (leftText ? DT_RIGHT : DT_LEFT);
    DrawText(hdc, text.c_str(), -1, &tr, fmt);
    if (st->focus && !text.empty()) {
      RECT calc = tr;
      DrawText(hdc, text.c_str(), -1, &calc, fmt | DT_CALCRECT);
      int h = calc.bottom - calc.top;
      RECT fr{calc.left - 1, (tr.top + tr.bottom - h) / 2 - 1, calc.right + 1, (tr.top + tr.bottom + h) / 2 + 1};
      // Shifts the focus frame by the width the text leaves free, so it surrounds right-aligned
      // text.
      if (leftText) OffsetRect(&fr, tr.right - calc.right, 0);
      DrawFocusRect(hdc, &fr);
    }
    SelectObject(hdc, oldFont);
    return;
  }

  // Push buttons: a flat face with a dark frame, two pixels for the default
  // button; pressed, the face darkens and the caption moves by a pixel.
  bool isDefault = k == BS_DEFPUSHBUTTON;
  FillSys(hdc, rc, st->pushed || st->check == BST_CHECKED ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  FrameSys(hdc, rc, COLOR_WINDOWFRAME);
  if (isDefault) {
    RECT inner = rc;
    InflateRect(&inner, -1, -1);
    FrameSys(hdc, inner, COLOR_WINDOWFRAME);
  }
  RECT tr = rc;
  // Moves the caption alone; the face and frames are already drawn from rc.
  if (st->pushed) OffsetRect(&tr, 1, 1);
  UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, hence the mask and comparison. With neither bit
  // set the caption stays centred.
  if ((style & BS_CENTER) == BS_LEFT) fmt = (fmt & ~DT_CENTER) | DT_LEFT;
  if ((style & BS_CENTER) == BS_RIGHT) fmt = (fmt & ~DT_CENTER) | DT_RIGHT;
  InflateRect(&tr, -4, 0);
  DrawText(hdc, text.c_str(), -1, &tr, fmt);
  if (st->focus) {
    RECT fr = rc;
    InflateRect(&fr, -3, -3);
    DrawFocusRect(hdc, &fr);
  }
  SelectObject(hdc, oldFont);
}

LRESULT DlgCode(HWND hwnd) {
  switch (Kind(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // Click finds the radio buttons of a group by this answer, so an automatic one also unchecks
    // manual ones.
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonState* st = nullptr;
  // The cases below use st without a null test, so a message that has no state behind it has to
  // end here.
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  DWORD k = Kind(hwnd);
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims the erase, which avoids flicker: PaintButton fills the background where it needs
      // one and leaves a group box's interior alone.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintButton(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DlgCode(hwnd);
    case WM_NCHITTEST:
      // A group box only frames the controls laid inside it: the mouse
      // goes through it to them.
      if (k == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_SETFOCUS:
      st->focus = true;
      Redraw(hwnd);
      if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      st->spaceDown = false;
      if (st->tracking) {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds nothing to cancel.
        // Losing the focus in mid-press drops the click.
        st->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      st->pushed = false;
      Redraw(hwnd);
      if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
      return 0;
    case BM_GETCHECK:
      return IsCheckKind(k) || IsRadioKind(k) ? st->check : 0;
    case BM_SETCHECK: {
      if (!IsCheckKind(k) && !IsRadioKind(k)) return 0;
      LRESULT v = static_cast<LRESULT>(wParam);
      // Two-state kinds turn indeterminate into checked, and the next line does the same with
      // unknown values: 5 becomes BST_CHECKED.
      if (v == BST_INDETERMINATE && !IsThreeState(k)) v = BST_CHECKED;
      if (v != BST_UNCHECKED && v != BST_CHECKED && v != BST_INDETERMINATE) v = BST_CHECKED;
      if (st->check != v) {
        st->check = v;
        Redraw(hwnd);
      }
      // A checked radio button is the one Tab stops at in its group.
      if (IsRadioKind(k)) {
        LONG style = GetWindowLong(hwnd, GWL_STYLE);
        // Runs even if the check did not change, so the Tab stop always follows the value just
        // set.
        SetWindowLong(hwnd, GWL_STYLE, v ? (style | static_cast<LONG>(WS_TABSTOP)) : (style & ~static_cast<LONG>(WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check uses the low values 0 to 2 and the others are separate bits: checked with the
      // focus is 1 | 8 = 9.
      return (IsCheckKind(k) || IsRadioKind(k) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) |
             (st->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, st, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      // The low 16 bits hold the button styles; the WS_ bits above them must survive.
      style = (style & ~0xFFFF) | static_cast<LONG>(wParam & 0xFFFF);
      SetWindowLong(hwnd, GWL_STYLE, style);
      if (lParam) Redraw(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd) && k != BS_GROUPBOX) Click(hwnd, st);
      return 0;
    case WM_LBUTTONDBLCLK:
      // Kinds not listed fall through to a normal press, so two quick clicks on an automatic check
      // box toggle it twice.
      if ((k == BS_OWNERDRAW || IsRadioKind(k) || (StyleOf(hwnd) & BS_NOTIFY)) && k != BS_GROUPBOX) {
        Notify(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (k == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      st->tracking = true;
      SetCapture(hwnd);
      SetPushed(hwnd, st, true);
      return 0;
    case WM_MOUSEMOVE:
      if (st->tracking) {
        RECT rc{};
        GetClientRect(hwnd, &rc);
        // Dragging out lifts the button and dragging back presses it again, so pushed records
        // whether the release will click.
        SetPushed(hwnd, st, PtInRect(&rc, PointOf(lParam)) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        st->tracking = false;
        // Read before SetPushed clears it. The capture is also given up before Click, so the
        // parent's handler does not run with the mouse still captured.
        bool inside = st->pushed;
        SetPushed(hwnd, st, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (inside) Click(hwnd, st);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends without a click.
      if (st->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
        st->tracking = false;
        SetPushed(hwnd, st, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && k != BS_GROUPBOX) {
        st->spaceDown = true;
        SetPushed(hwnd, st, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && st->spaceDown) {
        st->spaceDown = false;
        SetPushed(hwnd, st, false);
        // No inside test is needed for the key; WM_KILLFOCUS has already cleared spaceDown if the
        // focus left.
        Click(hwnd, st);
      }
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
