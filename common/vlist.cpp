// The virtual list box: class registration, the control's state and page
// logic, its string store and the dialog-side handle.
#include "common/vlist.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

constexpr DWORD kTextLines = 1;
constexpr DWORD kKeyedMode = 2;
constexpr DWORD kSelectionHidden = 8;
constexpr DWORD kHasFocus = 16;

constexpr UINT kClassGlobal = 0x4000;    // CS_GLOBALCLASS
constexpr UINT kClassParentDc = 0x0080;  // CS_PARENTDC

ATOM g_atom = 0;
int g_uses = 0;

}  // namespace

// One control's state, attached to its window's extra bytes.
struct VListData {
  VListStrings strings;
  HINSTANCE instance = nullptr;
  int itemHeight = 16;
  int redraw = 1;
  DWORD state = kTextLines;
  HFONT font = nullptr;
  HWND window = nullptr;
  int id = 0;
  HWND owner = nullptr;
  HWND inner = nullptr;
  WNDPROC innerProc = nullptr;
  int linesPerPage = 1;
  DWORD style = 0;
  int top = 0;
  int lines = 0;
  int total = -2;
  VListRequest request;
  int current = -1;
  int hbarShown = 0;
  int x = 0, y = 0;  // the window's place in its parent as created (integral-height shrinking keeps it)

  bool Keyed() const { return (state & kKeyedMode) != 0; }

  // --- owner requests ---
  bool Ask(UINT msg, int key, int index) {
    request = VListRequest{};
    request.controlId = id;
    request.key = key;
    request.index = index;
    SendMessage(owner, msg, 0, reinterpret_cast<LPARAM>(&request));
    return request.failed == 0;
  }
  int Answered() const { return Keyed() ? request.key : request.index; }

  // --- the inner list box ---
  LRESULT Inner(UINT msg, WPARAM w, LPARAM l) const { return SendMessage(inner, msg, w, l); }
  int LineKey(int line) const { return static_cast<int>(Inner(LB_GETITEMDATA, static_cast<WPARAM>(line), 0)); }
  int ItemAtLine(int line) const { return Keyed() ? LineKey(line) : top + line; }
  int LineOfItem(int item) const {
    if (Keyed()) {
      for (int i = 0; i < lines; ++i)
        if (LineKey(i) == item) return i;
      return -1;
    }
    int line = item - top;
    return (line >= 0 && line < lines) ? line : -1;
  }
  void AddLine(int at, const char* text, int key) {
    LRESULT i = at < 0 ? Inner(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""))
                       : Inner(LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text ? text : ""));
    if (i >= 0) Inner(LB_SETITEMDATA, static_cast<WPARAM>(i), key);
    lines = static_cast<int>(Inner(LB_GETCOUNT, 0, 0));
  }
  void DeleteLine(int line) {
    int item = ItemAtLine(line);
    Inner(LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    lines = static_cast<int>(Inner(LB_GETCOUNT, 0, 0));
    SendMessage(owner, kVListLineGone, static_cast<WPARAM>(id), item);
  }
  void Empty() {
    SendMessage(owner, kVListEmptied, static_cast<WPARAM>(id), 0);
    Inner(LB_RESETCONTENT, 0, 0);
    lines = 0;
  }
  int SelectedLine() const { return static_cast<int>(Inner(LB_GETCURSEL, 0, 0)); }

  // --- redraw nesting ---
  void RedrawOff() {
    if (--redraw == 0) Inner(WM_SETREDRAW, FALSE, 0);
  }
  void RedrawOn() {
    if (++redraw == 1) {
      Inner(WM_SETREDRAW, TRUE, 0);
      InvalidateRect(window, nullptr, TRUE);
      InvalidateRect(inner, nullptr, TRUE);
    }
  }

  // --- selection ---
  void HideSelection() {
    state |= kSelectionHidden;
    Inner(LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (state & kHasFocus) SetFocus(window);
  }
  void SelectLine(int line) {
    if (line < 0 || line >= lines) return;
    Inner(LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    state &= ~kSelectionHidden;
    if (state & kHasFocus) SetFocus(inner);
  }
  void ShowCurrent() {
    int line = current >= 0 ? LineOfItem(current) : -1;
    if (line >= 0) SelectLine(line);
  }
  void ReadCurrent() {
    int sel = SelectedLine();
    if (sel >= 0) current = ItemAtLine(sel);
  }

  void UpdateScrollBar() {
    if (total < 0) {
      ShowScrollBar(window, SB_VERT, TRUE);
      SetScrollPos(window, SB_VERT, 50, TRUE);
      return;
    }
    if (total <= linesPerPage) {
      if (style & kVListDisableNoScroll) {
        // Kept visible; an empty range is a disabled bar.
        ShowScrollBar(window, SB_VERT, TRUE);
        SetScrollRange(window, SB_VERT, 0, 0, TRUE);
      } else {
        ShowScrollBar(window, SB_VERT, FALSE);
      }
      return;
    }
    ShowScrollBar(window, SB_VERT, TRUE);
    SetScrollRange(window, SB_VERT, 0, 100, FALSE);
    int pos = 0;
    if (top >= total - linesPerPage) pos = 100;
    else if (top == 0) pos = 0;
    else pos = top * 100 / (total - linesPerPage + 1);
    SetScrollPos(window, SB_VERT, pos, TRUE);
  }

  void AskCount() {
    if (Ask(kVListAskCount, 0, 0)) {
      total = request.index;
      if (style & kVListKeyed) state |= kKeyedMode;
      else state &= ~kKeyedMode;
    } else {
      total = -1;
      state |= kKeyedMode;
    }
  }

  // Asks for the items after the last line until the page is full.
  void FillDown() {
    while (lines < linesPerPage && lines > 0) {
      int lastKey = LineKey(lines - 1);
      if (!Ask(kVListNext, lastKey, Keyed() ? -1 : top + lines - 1)) break;
      AddLine(-1, request.text, request.key);
    }
  }
  // Inserts the items before the first line until the page is full; the
  // number inserted.
  int FillUp() {
    int inserted = 0;
    while (lines < linesPerPage && lines > 0) {
      if (!Ask(kVListPrev, LineKey(0), Keyed() ? -1 : top)) break;
      AddLine(0, request.text, request.key);
      if (!Keyed()) --top;
      ++inserted;
    }
    return inserted;
  }

  int FillFrom(int item) {
    if (!Ask(kVListThis, item, item)) return -1;
    VListRequest first = request;
    HideSelection();
    RedrawOff();
    Empty();
    AddLine(-1, first.text, first.key);
    if (total == -1) top = first.key;
    else if (Keyed()) top = total / 2;
    else top = first.index;
    FillDown();
    FillUp();
    ShowCurrent();
    UpdateScrollBar();
    RedrawOn();
    return 0;
  }

  int GoTop() {
    if (!Ask(kVListFirst, 0, 0)) return -1;
    VListRequest first = request;
    HideSelection();
    RedrawOff();
    Empty();
    AddLine(-1, first.text, first.key);
    if (!Keyed()) top = first.index;
    else top = total >= 0 ? 0 : first.key;
    FillDown();
    ShowCurrent();
    UpdateScrollBar();
    RedrawOn();
    return 0;
  }

  int GoBottom() {
    if (!Ask(kVListLast, 0, 0)) return -1;
    VListRequest last = request;
    HideSelection();
    RedrawOff();
    Empty();
    AddLine(-1, last.text, last.key);
    if (!Keyed()) top = last.index;
    int inserted = FillUp();
    if (Keyed()) top = total >= 0 ? total - inserted : last.key;
    ShowCurrent();
    UpdateScrollBar();
    RedrawOn();
    return 0;
  }

  int ScrollDown() {
    if (lines == 0) return -1;
    if (!Ask(kVListNext, LineKey(lines - 1), Keyed() ? -1 : top + lines - 1)) return -1;
    VListRequest next = request;
    int sel = SelectedLine();
    if (sel == 0) HideSelection();
    if (lines >= linesPerPage) {
      DeleteLine(0);
      ++top;
    }
    AddLine(-1, next.text, next.key);
    UpdateScrollBar();
    InvalidateRect(inner, nullptr, FALSE);
    int newItem = Keyed() ? next.key : next.index;
    if (newItem == current) SelectLine(lines - 1);
    else if (sel > 0) SelectLine(sel - 1);
    return 0;
  }

  int ScrollUp() {
    if (lines == 0) return -1;
    if (!Ask(kVListPrev, LineKey(0), Keyed() ? -1 : top)) return -1;
    VListRequest prev = request;
    int sel = SelectedLine();
    if (sel >= 0 && sel == lines - 1 && lines >= linesPerPage) HideSelection();
    bool full = lines >= linesPerPage;
    if (full) DeleteLine(lines - 1);
    AddLine(0, prev.text, prev.key);
    --top;
    UpdateScrollBar();
    InvalidateRect(inner, nullptr, FALSE);
    int newItem = Keyed() ? prev.key : prev.index;
    if (newItem == current) SelectLine(0);
    else if (sel >= 0 && sel + 1 < lines && !(full && sel == linesPerPage - 1)) SelectLine(sel + 1);
    return 0;
  }

  // n + a page of steps; -1 when the first step is refused.
  int ScrollBy(int n, bool down) {
    HideSelection();
    int steps = n + linesPerPage;
    RedrawOff();
    for (int i = 0; i < steps; ++i) {
      int r = down ? ScrollDown() : ScrollUp();
      if (r < 0 && i == 0) {
        RedrawOn();
        return -1;
      }
    }
    HideSelection();
    ShowCurrent();
    RedrawOn();
    return 1;
  }

  // The current-item moves of message 1525.
  int Move(UINT mode, int item) {
    if (mode < kVListFirst || mode > kVListThis) return 0;
    if ((mode == kVListPrev || mode == kVListNext || mode == kVListThis) && item == -1) {
      current = -1;
      HideSelection();
      return -1;
    }
    switch (mode) {
      case kVListFirst:
        if (GoTop() < 0) return -1;
        SelectLine(0);
        break;
      case kVListLast:
        if (GoBottom() < 0) return -1;
        SelectLine(lines - 1);
        break;
      case kVListPrev: {
        int line = LineOfItem(item);
        if (line > 0) {
          SelectLine(line - 1);
        } else {
          if (line < 0 && FillFrom(item) < 0) return -1;
          current = item;
          if (LineOfItem(item) > 0) {
            SelectLine(LineOfItem(item) - 1);
          } else {
            if (ScrollUp() < 0) return -1;
            SelectLine(0);
          }
        }
        break;
      }
      case kVListNext: {
        int line = LineOfItem(item);
        if (line >= 0 && line < lines - 1) {
          SelectLine(line + 1);
        } else {
          if (line < 0 && FillFrom(item) < 0) return -1;
          current = item;
          line = LineOfItem(item);
          if (line >= 0 && line < lines - 1) {
            SelectLine(line + 1);
          } else {
            if (ScrollDown() < 0) return -1;
            SelectLine(lines - 1);
          }
        }
        break;
      }
      case kVListThis: {
        if (LineOfItem(item) < 0) {
          if (FillFrom(item) < 0) return -1;
          if (Keyed() && lines < linesPerPage) GoBottom();
        }
        int line = LineOfItem(item);
        if (line < 0) return -1;
        SelectLine(line);
        break;
      }
      default:
        break;
    }
    ReadCurrent();
    return 0;
  }

  // Makes item the first line.
  int SetTop(int item) {
    int line = LineOfItem(item);
    if (line > 0) {
      RedrawOff();
      for (int i = 0; i < line; ++i)
        if (ScrollDown() < 0) break;
      RedrawOn();
      return 0;
    }
    if (line == 0) return 0;
    return FillFrom(item);
  }

  int Refresh() {
    AskCount();
    if (!Keyed()) return 1;
    if (lines > 0 && FillFrom(LineKey(0)) < 0) return -1;
    if (total == 0) {
      RedrawOff();
      Empty();
      RedrawOn();
    } else if (total < 0 || total <= linesPerPage) {
      if (GoTop() < 0) return -1;
    }
    return 1;
  }

  int Reload() {
    RedrawOff();
    Empty();
    state |= kSelectionHidden;
    RedrawOn();
    AskCount();
    current = -1;
    if (total != 0) GoTop();
    UpdateScrollBar();
    return 0;
  }

  // Lines per page from the inner list box; removes surplus lines and
  // fills missing ones.
  void Measure() {
    RECT rc{};
    GetClientRect(window, &rc);
    int h = rc.bottom - rc.top;
    if (itemHeight <= 0) itemHeight = 1;
    if (!(style & kVListNoIntegralHeight) && h % itemHeight != 0) {
      RECT wr{};
      GetWindowRect(window, &wr);
      int cut = h % itemHeight;
      MoveWindow(window, x, y, wr.right - wr.left, wr.bottom - wr.top - cut, FALSE);
      GetClientRect(window, &rc);
      h = rc.bottom - rc.top;
    }
    MoveWindow(inner, -1, -1, rc.right - rc.left + 2, h + 2, FALSE);
    RECT ic{};
    GetClientRect(inner, &ic);
    int lpp = (ic.bottom - ic.top) / itemHeight;
    if (lpp < 1) lpp = 1;
    linesPerPage = lpp;
    while (lines > linesPerPage) DeleteLine(lines - 1);
    if (lines > 0 && lines < linesPerPage && total != -2) {
      if (total < 0 || total <= linesPerPage) GoTop();
      else FillFrom(ItemAtLine(0));
    }
    UpdateScrollBar();
  }

  LRESULT OnKey(int key);
  void ScrollAction(WORD code, WPARAM wParamOfScroll);
  void ThumbTo(int percent);
};

LRESULT VListData::OnKey(int key) {
  if (style & kVListWantKeyboard) {
    LRESULT r = SendMessage(owner, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), 0),
                            reinterpret_cast<LPARAM>(window));
    if (r != -1) return r;
  }
  LRESULT answer = -2;
  bool offPage = current >= 0 && LineOfItem(current) < 0;
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      if (current < 0) break;
      bool up = key == VK_PRIOR;
      RedrawOff();
      if (offPage) FillFrom(current);
      int line = LineOfItem(current);
      int steps = linesPerPage - 1;
      if (offPage) {
        for (int i = 0; i < steps; ++i)
          if ((up ? ScrollUp() : ScrollDown()) < 0) break;
        RedrawOn();
        SelectLine(0);
      } else if (up) {
        // Scroll up until the old item is on the last line.
        for (int i = line; i < lines - 1; ++i)
          if (ScrollUp() < 0) break;
        RedrawOn();
        SelectLine(0);
      } else {
        for (int i = line; i > 0; --i)
          if (ScrollDown() < 0) break;
        RedrawOn();
        SelectLine(lines - 1);
      }
      ReadCurrent();
      break;
    }
    case VK_HOME:
      if (GoTop() == 0) {
        SelectLine(0);
        ReadCurrent();
      }
      break;
    case VK_END:
      if (GoBottom() == 0) {
        SelectLine(lines - 1);
        ReadCurrent();
      }
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (current < 0) break;
      if (offPage) FillFrom(current);
      Move((key == VK_LEFT || key == VK_UP) ? kVListPrev : kVListNext, current);
      break;
    }
    default: {
      char text[2] = {static_cast<char>(key), '\0'};
      VListRequest find{};
      find.controlId = id;
      find.index = current >= 0 ? current + 1 : top + 1;
      find.searchText = text;
      SendMessage(window, kVListSelectString, 0, reinterpret_cast<LPARAM>(&find));
      answer = -1;
      break;
    }
  }
  SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), LBN_SELCHANGE), reinterpret_cast<LPARAM>(window));
  return answer;
}

void VListData::ScrollAction(WORD code, WPARAM wParamOfScroll) {
  switch (code) {
    case SB_LINEUP:
      ScrollUp();
      break;
    case SB_LINEDOWN:
      ScrollDown();
      break;
    case SB_PAGEUP:
      ScrollBy(0, false);
      break;
    case SB_PAGEDOWN:
      ScrollBy(0, true);
      break;
    case SB_TOP:
      GoTop();
      break;
    case SB_BOTTOM:
      GoBottom();
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ThumbTo(HIWORD(wParamOfScroll));
      break;
    default:
      break;
  }
  ReadCurrent();
}

void VListData::ThumbTo(int percent) {
  if (percent <= 0) {
    GoTop();
  } else if (percent >= 100) {
    GoBottom();
  } else if (Keyed()) {
    if (!Ask(kVListAskPercent, percent, percent)) return;
    VListRequest at = request;
    HideSelection();
    RedrawOff();
    Empty();
    AddLine(-1, at.text, at.key);
    top = at.key;
    FillDown();
    ShowCurrent();
    UpdateScrollBar();
    RedrawOn();
  } else if (total > 0) {
    FillFrom(percent * (total - linesPerPage + 1) / 100);
  }
}

namespace {

VListData* DataOf(HWND hwnd) {
  std::intptr_t p = GetWindowLongPtr(hwnd, 0);
  if (p == 0 || p == -1) return nullptr;
  return reinterpret_cast<VListData*>(p);
}

bool IsVList(HWND hwnd) {
  char name[32] = {};
  if (!hwnd || !GetClassName(hwnd, name, sizeof name)) return false;
  return strcasecmp(name, kVListClassName) == 0;
}

// The inner list box: its characters make no search of its own.
LRESULT InnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  HWND control = GetParent(hwnd);
  VListData* d = control ? DataOf(control) : nullptr;
  if (!d) return DefWindowProc(hwnd, msg, w, l);
  if (msg == WM_CHAR) return 0;
  if (msg == WM_TIMER && GetCapture() == hwnd) {
    // A held button at the page's edge drags the page along.
    LRESULT r = CallWindowProc(d->innerProc, hwnd, msg, w, l);
    int sel = d->SelectedLine();
    if (sel >= 0 && sel == d->lines - 1) {
      if (d->ScrollDown() == 0) d->SelectLine(d->lines - 1);
    } else if (sel == 0) {
      if (d->ScrollUp() == 0) d->SelectLine(0);
    }
    d->ReadCurrent();
    return r;
  }
  if (msg == WM_SETFOCUS) d->state |= kHasFocus;
  if (msg == WM_KILLFOCUS && reinterpret_cast<HWND>(w) != control) d->state &= ~kHasFocus;
  return CallWindowProc(d->innerProc, hwnd, msg, w, l);
}

LRESULT VListProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  std::intptr_t raw = GetWindowLongPtr(hwnd, 0);
  if (raw == -1) return 0;  // finally destroyed
  VListData* d = reinterpret_cast<VListData*>(raw);
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
    VListData* nd = new (std::nothrow) VListData;
    if (!nd) return FALSE;
    nd->window = hwnd;
    nd->instance = cs ? cs->hInstance : nullptr;
    nd->style = cs ? static_cast<DWORD>(cs->style) : 0;
    nd->owner = GetParent(hwnd);
    nd->id = GetDlgCtrlID(hwnd);
    if (cs) {
      nd->x = cs->x;
      nd->y = cs->y;
    }
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(nd));
    return DefWindowProc(hwnd, msg, w, l);
  }
  if (!d) return DefWindowProc(hwnd, msg, w, l);
  switch (msg) {
    case WM_CREATE: {
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(GetWindowLong(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL)));
      DWORD innerStyle = d->style & ~(LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_OWNERDRAWVARIABLE |
                                      0x0200u /* LBS_MULTICOLUMN */ | kVListColours | kVListKeyed | WS_VSCROLL |
                                      WS_HSCROLL | WS_POPUP | WS_CAPTION);
      innerStyle |= WS_BORDER | WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                    LBS_WANTKEYBOARDINPUT;
      if (d->style & WS_HSCROLL) innerStyle |= WS_HSCROLL;
      RECT rc{};
      GetClientRect(hwnd, &rc);
      d->inner = CreateWindowEx(0, "LISTBOX", "", innerStyle, -1, -1, rc.right + 2, rc.bottom + 2, hwnd,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kVListInnerId)), d->instance,
                                nullptr);
      if (!d->inner) return -1;
      d->innerProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(d->inner, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&InnerProc)));
      d->hbarShown = (d->style & WS_HSCROLL) ? 1 : 0;
      d->itemHeight = static_cast<int>(d->Inner(LB_GETITEMHEIGHT, 0, 0));
      if (d->itemHeight <= 0) d->itemHeight = 16;
      d->Measure();
      return 0;
    }
    case WM_NCDESTROY: {
      delete d;
      SetWindowLongPtr(hwnd, 0, -1);
      return 0;
    }
    case WM_SIZE:
      if (LOWORD(l) && HIWORD(l) && d->inner) d->Measure();
      return 0;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(w);
      if (d->inner) d->Inner(WM_SETFONT, w, l);
      if (d->font && d->inner) {
        if (!(d->style & kVListOwnerDrawFixed)) {
          int h = static_cast<int>(d->Inner(LB_GETITEMHEIGHT, 0, 0));
          if (h > 0) d->itemHeight = h;
        }
        d->Measure();
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
    case WM_SETREDRAW:
      if (w) d->RedrawOn();
      else d->RedrawOff();
      return 0;
    case WM_ENABLE:
      if (d->inner) EnableWindow(d->inner, static_cast<BOOL>(w));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      d->state |= kHasFocus;
      if (!(d->state & kSelectionHidden) && d->inner) SetFocus(d->inner);
      return 0;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(w) != d->inner) d->state &= ~kHasFocus;
      return 0;
    case WM_LBUTTONDOWN:
      if (d->inner) {
        SetFocus(d->inner);
        return SendMessage(d->inner, msg, w, l);
      }
      return 0;
    case WM_VKEYTOITEM:
      return d->OnKey(LOWORD(w));
    case WM_VSCROLL:
      d->ScrollAction(LOWORD(w), w);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(l) == d->inner) {
        WORD code = HIWORD(w);
        if (code == LBN_SELCHANGE) {
          d->state &= ~kSelectionHidden;
          d->ReadCurrent();
        } else if (code == LBN_SELCANCEL) {
          d->current = -1;
        }
        if (d->style & kVListNotify)
          SendMessage(d->owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(d->id), code), l);
      }
      return 0;
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      if (di) {
        di->CtlType = ODT_LISTBOX;
        di->CtlID = static_cast<UINT>(d->id);
        di->hwndItem = hwnd;
      }
      return SendMessage(d->owner, msg, static_cast<WPARAM>(d->id), l);
    }
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      if (mi) {
        mi->CtlType = ODT_LISTBOX;
        mi->CtlID = static_cast<UINT>(d->id);
      }
      LRESULT r = SendMessage(d->owner, msg, static_cast<WPARAM>(d->id), l);
      if (mi && mi->itemHeight > 0) d->itemHeight = static_cast<int>(mi->itemHeight);
      return r;
    }
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
      return SendMessage(d->owner, msg, static_cast<WPARAM>(d->id), l);

    // --- the control's own messages ---
    case kVListReload:
      return d->Reload();
    case kVListSetCurSel:
      return d->Move(static_cast<UINT>(w), static_cast<int>(l));
    case kVListGetCurSel:
      return d->current;
    case kVListGetText: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      int item = d->Keyed() ? r->key : r->index;
      char* buf = const_cast<char*>(r->text);
      int line = d->LineOfItem(item);
      if (line >= 0) {
        r->failed = 0;
        return buf ? d->Inner(LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf))
                   : d->Inner(LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
      }
      if (!d->Ask(kVListAskText, item, item) || !d->request.text) {
        r->failed = -1;
        return -1;
      }
      r->failed = 0;
      std::size_t n = std::strlen(d->request.text);
      if (buf) std::memcpy(buf, d->request.text, n + 1);
      return static_cast<LRESULT>(n);
    }
    case kVListGetTextLen: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      int item = d->Keyed() ? r->key : r->index;
      int line = d->LineOfItem(item);
      if (line >= 0) return d->Inner(LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
      d->request = VListRequest{};
      d->request.controlId = d->id;
      d->request.key = item;
      d->request.index = item;
      return SendMessage(d->owner, kVListAskTextLen, 0, reinterpret_cast<LPARAM>(&d->request));
    }
    case kVListGetCount:
      return d->total;
    case kVListSelectString:
    case kVListFindString:
    case kVListFindForSelect: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      d->request = VListRequest{};
      d->request.controlId = d->id;
      d->request.index = r->index;
      d->request.searchText = r->searchText;
      UINT ask = msg == kVListFindString ? kVListAskFind : kVListAskFindSelect;
      SendMessage(d->owner, ask, 0, reinterpret_cast<LPARAM>(&d->request));
      if (d->request.failed) {
        r->failed = -1;
        return -1;
      }
      int found = d->Answered();
      r->failed = 0;
      r->index = d->request.index;
      r->key = d->request.key;
      r->text = d->request.text;
      if (msg == kVListSelectString) {
        if (d->Move(kVListThis, found) < 0) return -1;
      }
      return found;
    }
    case kVListGetItemRect: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      int line = d->LineOfItem(d->Keyed() ? r->key : r->index);
      if (line < 0) return -1;
      return d->Inner(LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(r->text));
    }
    case kVListGetItemData: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      int item = d->Keyed() ? r->key : r->index;
      int line = d->LineOfItem(item);
      if (line >= 0) return d->LineKey(line);
      if (!d->Ask(kVListAskData, item, item)) return -1;
      return d->request.key;
    }
    case kVListSetItemData: {
      auto* r = reinterpret_cast<VListRequest*>(l);
      if (!r) return -1;
      int line = d->LineOfItem(d->Keyed() ? r->key : r->index);
      if (line < 0) return -1;
      return d->Inner(LB_SETITEMDATA, static_cast<WPARAM>(line), r->index);
    }
    case kVListSetItemHeight:
      d->Inner(LB_SETITEMHEIGHT, 0, l);
      if (l > 0) d->itemHeight = static_cast<int>(l);
      d->Measure();
      return 0;
    case kVListGetItemHeight:
      return d->Inner(LB_GETITEMHEIGHT, 0, 0);
    case kVListInit:
      SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
      d->AskCount();
      d->current = -1;
      return 0;
    case kVListSetTabStops:
      return d->Inner(LB_SETTABSTOPS, w, l);
    case kVListGetTopItem:
      if (d->Keyed()) return d->lines > 0 ? d->LineKey(0) : -1;
      return d->top;
    case kVListSetTopItem:
      return d->SetTop(static_cast<int>(l));
    case kVListGetHorzExtent:
      return d->Inner(LB_GETHORIZONTALEXTENT, 0, 0);
    case kVListSetHorzExtent:
      d->Inner(LB_SETHORIZONTALEXTENT, w, 0);
      return 0;
    case kVListRefresh:
      return d->Refresh();
    case kVListGetPageLines:
      return d->linesPerPage;
    case kVListPageDown:
      return d->ScrollBy(static_cast<int>(w), true) < 0 ? -1 : 1;
    case kVListPageUp:
      return d->ScrollBy(static_cast<int>(w), false) < 0 ? -1 : 1;
    default:
      break;
  }
  if (msg >= 0x180 && msg <= 0x1AF) return d->inner ? d->Inner(msg, w, l) : LB_ERR;
  return DefWindowProc(hwnd, msg, w, l);
}

}  // namespace

bool IsVListNotification(UINT msg) {
  switch (msg) {
    case 1527:
    case 1530:
    case 1531:
    case 1533:
    case 1537:
    case kVListLineGone:
    case kVListEmptied:
      return true;
    default:
      return (msg >= 1624 && msg <= 1628) || (msg >= 1630 && msg <= 1636);
  }
}

// --- registration -------------------------------------------------------------------------

ATOM KstvVList::RegisterClass(HINSTANCE instance) {
  if (g_uses == 0) {
    WNDCLASS wc{};
    wc.style = kClassGlobal | kClassParentDc | CS_DBLCLKS;
    wc.lpfnWndProc = &VListProc;
    wc.cbWndExtra = static_cast<int>(sizeof(std::intptr_t));
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kVListClassName;
    g_atom = ::RegisterClass(&wc);
    if (!g_atom) return 0;
  }
  ++g_uses;
  return g_atom;
}

void KstvVList::UnregisterClass() {
  if (g_uses <= 0) return;
  if (--g_uses == 0) {
    ::UnregisterClass(kVListClassName, nullptr);
    g_atom = 0;
  }
}

int KstvVList::UseCount() { return g_uses; }

// --- the string store ------------------------------------------------------------------------

int VListStrings::Load(const DlgListEntry* entries, int count, int onlyEnabled) {
  try {
    std::vector<const char*> texts;
    for (int i = 0; entries && i < count; ++i) {
      if (onlyEnabled && !entries[i].enabled) continue;
      texts.push_back(entries[i].text ? entries[i].text : "");
    }
    m_texts.swap(texts);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int VListStrings::FindPrefix(const char* text, int start) const {
  int n = Count();
  if (!text || n == 0) return -1;
  std::size_t len = std::strlen(text);
  if (start < 0) start = 0;
  for (int i = start; i < n; ++i) {
    if (strncasecmp(m_texts[i], text, len) == 0) return i;
    // A sorted list has nothing further on once the texts sort after.
    if (strncasecmp(m_texts[i], text, len) > 0) break;
  }
  for (int i = 0; i < start && i < n; ++i)
    if (strncasecmp(m_texts[i], text, len) == 0) return i;
  return -1;
}

LRESULT VListStrings::Answer(UINT msg, VListRequest* req) const {
  if (!req) return 0;
  int n = Count();
  auto give = [&](int i) -> LRESULT {
    if (i < 0 || i >= n) {
      req->failed = -1;
      return 0;
    }
    req->failed = 0;
    req->index = i;
    req->key = i;
    req->text = m_texts[i];
    return 0;
  };
  int item = req->key;
  switch (msg) {
    case 1527: {
      if (item < 0 || item >= n) {
        req->failed = -1;
        return -1;
      }
      char* buf = const_cast<char*>(req->text);
      std::size_t len = std::strlen(m_texts[item]);
      if (buf) std::memcpy(buf, m_texts[item], len + 1);
      req->failed = 0;
      return static_cast<LRESULT>(len);
    }
    case kVListAskText:
    case kVListAskData:
    case 1533:
    case kVListThis:
      return give(item);
    case kVListAskTextLen:
      if (item < 0 || item >= n) {
        req->failed = -1;
        return 0;
      }
      req->failed = 0;
      return static_cast<LRESULT>(std::strlen(m_texts[item]));
    case kVListAskFind:
    case kVListAskFindSelect:
    case kVListAskFindOther:
      return give(FindPrefix(req->searchText, req->index));
    case kVListFirst:
      return give(n > 0 ? 0 : -1);
    case kVListLast:
      return give(n - 1);
    case kVListPrev:
      return give(item < 0 || item >= n ? -1 : item - 1);
    case kVListNext:
      return give(item < 0 || item >= n ? -1 : item + 1);
    case kVListAskCount:
      req->failed = 0;
      req->index = n;
      return 0;
    case kVListAskPercent: {
      if (n == 0) return give(-1);
      int p = req->index;
      int i = p <= 0 ? 0 : p >= 100 ? n - 1 : n * p / 100;
      if (i >= n) i = n - 1;
      return give(i);
    }
    default:
      return 0;
  }
}

LRESULT VListStoreAnswer(HWND control, UINT msg, WPARAM, LPARAM lParam) {
  VListStrings* store = GetVListStrings(control);
  if (!store) return 0;
  if (msg == kVListLineGone || msg == kVListEmptied) return 0;
  return store->Answer(msg, reinterpret_cast<VListRequest*>(lParam));
}

VListStrings* GetVListStrings(HWND control) {
  if (!IsVList(control)) return nullptr;
  VListData* d = DataOf(control);
  return d ? &d->strings : nullptr;
}

// --- the dialog-side handle ------------------------------------------------------------------

HWND CVListItem::Control() const {
  if (!m_window || !m_id) return nullptr;
  return GetDlgItem(m_window, m_id);
}

LRESULT CVListItem::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = Control();
  if (!c) {
    m_lastResult = -1;
    return -1;
  }
  LRESULT r = SendMessage(c, msg, wParam, lParam);
  m_lastResult = r < 0 ? -1 : 0;
  return r;
}

int CVListItem::LoadStrings(const DlgListEntry* entries, int count, int onlyEnabled) {
  HWND c = Control();
  VListStrings* store = GetVListStrings(c);
  if (!store) return m_lastResult = -1;
  SendMessage(c, kVListInit, 0, 0);
  if (store->Load(entries, count, onlyEnabled) < 0) return m_lastResult = -1;
  SendMessage(c, kVListReload, 0, 0);
  return m_lastResult = 0;
}

namespace {
VListRequest RequestOf(const CVListItem& it) {
  VListRequest r{};
  r.controlId = it.m_id;
  r.key = it.m_key;
  r.index = it.m_index;
  r.text = it.m_text;
  r.searchText = it.m_searchText;
  r.window = it.m_window;
  return r;
}
}  // namespace

int CVListItem::Find(const char* text, int start) {
  m_searchText = text;
  m_index = start;
  VListRequest r = RequestOf(*this);
  LRESULT found = Send(kVListFindString, 0, reinterpret_cast<LPARAM>(&r));
  if (found >= 0) {
    m_index = r.index;
    m_key = r.key;
    m_text = r.text;
  }
  return m_lastResult;
}

int CVListItem::FindForSelect(const char* text, int start) {
  m_searchText = text;
  m_index = start;
  VListRequest r = RequestOf(*this);
  LRESULT found = Send(kVListFindForSelect, 0, reinterpret_cast<LPARAM>(&r));
  if (found >= 0) {
    m_index = r.index;
    m_key = r.key;
    m_text = r.text;
  }
  return m_lastResult;
}

int CVListItem::GetTotal() {
  LRESULT r = Send(kVListGetCount, 0, 0);
  return static_cast<int>(r);
}

int CVListItem::GetCurSel() {
  LRESULT r = Send(kVListGetCurSel, 0, 0);
  return static_cast<int>(r);
}

int CVListItem::GetText(int item, char* buf) {
  m_index = item;
  m_key = item;
  m_text = buf;
  VListRequest r = RequestOf(*this);
  Send(kVListGetText, 0, reinterpret_cast<LPARAM>(&r));
  return m_lastResult;
}

int CVListItem::GetTopItem() { return static_cast<int>(Send(kVListGetTopItem, 0, 0)); }

int CVListItem::SetCurSel(UINT mode, int item) {
  Send(kVListSetCurSel, mode, item);
  return m_lastResult;
}
