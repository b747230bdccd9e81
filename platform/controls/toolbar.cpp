// The toolbar ("ToolbarWindow32"): a row of buttons along the top of its
// parent (or lines of them: TBSTATE_WRAP ends a line), each showing one image of the bitmap strips TB_ADDBITMAP gave it;
// separators leave a gap. A click on an enabled button (pressed and let go
// over it) toggles a check button, checks a check-group button and
// unchecks the others of its group, and sends WM_COMMAND with the button's
// command id to the parent. With TBSTYLE_TOOLTIPS it makes a tool tip
// control whose tools are its buttons: the tip asks the toolbar's parent
// for the text with TTN_NEEDTEXT (idFrom the command id).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/controls/ctlimpl.h"
#include "platform/resources/resgdi.h"

namespace kstv::controls {

namespace {

// Room above and below the buttons.
constexpr int kBarBorder = 2;

struct Strip {
  HBITMAP bitmap = nullptr;
  int count = 0;
  bool owned = false;  // loaded here from a resource, deleted with the bar
};

struct ToolState {
  UINT structSize = 0;
  std::vector<TBBUTTON> buttons;
  std::vector<Strip> strips;
  int buttonW = kToolButtonWidth, buttonH = kToolButtonHeight;
  int imageW = kToolImageWidth, imageH = kToolImageHeight;
  int pressed = -1;  // the button the mouse went down on, -1 when none
  HWND tips = nullptr;
  std::vector<UINT> tools;  // the command ids registered with the tip control
};

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }

int IndexOfCommand(const ToolState* st, WPARAM id) {
  for (size_t i = 0; i < st->buttons.size(); ++i)
    if (!IsSeparator(st->buttons[i]) && static_cast<WPARAM>(static_cast<UINT>(st->buttons[i].idCommand)) == id)
      return static_cast<int>(i);
  return -1;
}

int BarHeight(const ToolState* st) { return st->buttonH + 2 * kBarBorder; }

// The rect of button i; empty for a hidden one. Items go side by side; an
// item with TBSTATE_WRAP ends its line, and the next starts a line below.
// A wrapping separator that begins a line is a line of its own: a gap of
// its width between the lines (a toolbar laid out as a column).
RECT ItemRect(const ToolState* st, int i) {
  int x = 0, y = kBarBorder;
  for (int k = 0; k <= i; ++k) {
    const TBBUTTON& b = st->buttons[static_cast<size_t>(k)];
    if (b.fsState & TBSTATE_HIDDEN) {
      if (k == i) return RECT{x, y, x, y};
      continue;
    }
    bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
    int w = IsSeparator(b) ? (b.iBitmap > 0 ? b.iBitmap : kToolSeparatorWidth) : st->buttonW;
    if (IsSeparator(b) && wrap && x == 0) {
      if (k == i) return RECT{0, y, st->buttonW, y + w};
      y += w;
      continue;
    }
    if (k == i) return RECT{x, y, x + w, y + st->buttonH};
    x += w;
    if (wrap) {
      x = 0;
      y += st->buttonH;
    }
  }
  return RECT{};
}

int HitButton(const ToolState* st, POINT pt) {
  for (size_t i = 0; i < st->buttons.size(); ++i) {
    if (IsSeparator(st->buttons[i])) continue;
    RECT r = ItemRect(st, static_cast<int>(i));
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void FitToParent(HWND hwnd, const ToolState* st) {
  DWORD style = StyleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (!parent || (style & CCS_NOPARENTALIGN)) return;
  RECT pc{};
  GetClientRect(parent, &pc);
  int h = BarHeight(st);
  bool bottom = (style & 0x3) == CCS_BOTTOM;
  MoveWindow(hwnd, 0, bottom ? pc.bottom - h : 0, pc.right, h, TRUE);
}

// Re-registers every button as a tool of the tip control.
void UpdateTools(HWND hwnd, ToolState* st) {
  if (!st->tips) return;
  for (UINT id : st->tools) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = id;
    SendMessage(st->tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  }
  st->tools.clear();
  for (size_t i = 0; i < st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[i];
    if (IsSeparator(b) || (b.fsState & TBSTATE_HIDDEN)) continue;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = static_cast<std::uintptr_t>(static_cast<UINT>(b.idCommand));
    ti.rect = ItemRect(st, static_cast<int>(i));
    ti.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(st->tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    st->tools.push_back(static_cast<UINT>(b.idCommand));
  }
}

void Changed(HWND hwnd, ToolState* st) {
  UpdateTools(hwnd, st);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Draws image `index` of the strips at (x, y); a disabled button's image
// is drawn in the shadow colour wherever it is not the button face.
void DrawImage(HDC hdc, const ToolState* st, int index, int x, int y, bool enabled) {
  for (const Strip& s : st->strips) {
    if (index >= s.count) {
      index -= s.count;
      continue;
    }
    if (index < 0) return;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, s.bitmap);
    int sx = index * st->imageW;
    if (enabled) {
      BitBlt(hdc, x, y, st->imageW, st->imageH, mem, sx, 0, SRCCOPY);
    } else {
      COLORREF face = GetSysColor(COLOR_BTNFACE);
      COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
      for (int yy = 0; yy < st->imageH; ++yy)
        for (int xx = 0; xx < st->imageW; ++xx)
          if (GetPixel(mem, sx + xx, yy) != face) SetPixel(hdc, x + xx, y + yy, grey);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
}

void DrawButton(HDC hdc, const ToolState* st, const TBBUTTON& b, const RECT& r) {
  if (IsSeparator(b)) return;
  bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
  bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
  COLORREF light = GetSysColor(down ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
  COLORREF dark = GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  if ((b.fsState & TBSTATE_CHECKED) && !(b.fsState & TBSTATE_PRESSED))
    FillSys(hdc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
  Line(hdc, r.left, r.bottom - 1, r.left, r.top, light);
  Line(hdc, r.left, r.top, r.right - 1, r.top, light);
  Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
  Line(hdc, r.left, r.bottom - 1, r.right, r.bottom - 1, dark);
  int shift = down ? 1 : 0;
  int x = r.left + (r.right - r.left - st->imageW) / 2 + shift;
  int y = r.top + (r.bottom - r.top - st->imageH) / 2 + shift;
  DrawImage(hdc, st, b.iBitmap, x, y, enabled);
}

void Paint(HWND hwnd, const ToolState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_BTNFACE);
  for (size_t i = 0; i < st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    DrawButton(hdc, st, b, ItemRect(st, static_cast<int>(i)));
  }
}

// A click let go over button i: check state, then the command.
void Clicked(HWND hwnd, ToolState* st, int i) {
  TBBUTTON& b = st->buttons[static_cast<size_t>(i)];
  if ((b.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    // The group: the check-group buttons next to each other around i.
    size_t first = static_cast<size_t>(i), last = static_cast<size_t>(i);
    auto inGroup = [&](size_t k) { return (st->buttons[k].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; };
    while (first > 0 && inGroup(first - 1)) --first;
    while (last + 1 < st->buttons.size() && inGroup(last + 1)) ++last;
    for (size_t k = first; k <= last; ++k) st->buttons[k].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
    b.fsState |= TBSTATE_CHECKED;
  } else if (b.fsStyle & TBSTYLE_CHECK) {
    b.fsState ^= TBSTATE_CHECKED;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyTo(GetParent(hwnd), hwnd, b.idCommand, BN_CLICKED);
}

void NotifyDrag(HWND hwnd, UINT code, int command) {
  NMTOOLBAR nm{};
  nm.iItem = command;
  SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

// Sets or clears a state bit of the button with command id; FALSE when
// there is none.
LRESULT ChangeState(HWND hwnd, ToolState* st, WPARAM id, BYTE bit, bool on) {
  int i = IndexOfCommand(st, id);
  if (i < 0) return FALSE;
  BYTE& s = st->buttons[static_cast<size_t>(i)].fsState;
  BYTE before = s;
  s = on ? static_cast<BYTE>(s | bit) : static_cast<BYTE>(s & ~bit);
  if (s != before) Changed(hwnd, st);
  return TRUE;
}

// Nonzero when the bit is set; 0 also for an unknown command.
LRESULT TestState(const ToolState* st, WPARAM id, BYTE bit) {
  int i = IndexOfCommand(st, id);
  if (i < 0) return 0;
  return (st->buttons[static_cast<size_t>(i)].fsState & bit) ? TRUE : FALSE;
}

LRESULT AddBitmap(ToolState* st, int count, const TBADDBITMAP* add) {
  if (!add || count < 0) return -1;
  Strip s;
  s.count = count;
  if (add->hInst) {
    s.bitmap = LoadBitmap(add->hInst, MAKEINTRESOURCE(static_cast<unsigned>(add->nID)));
    s.owned = true;
  } else {
    s.bitmap = reinterpret_cast<HBITMAP>(add->nID);
  }
  if (!s.bitmap) return -1;
  int first = 0;
  for (const Strip& k : st->strips) first += k.count;
  st->strips.push_back(s);
  return first;
}

LRESULT InsertButtons(HWND hwnd, ToolState* st, size_t at, int count, const TBBUTTON* buttons) {
  if (count < 0 || (count > 0 && !buttons)) return FALSE;
  // The caller's records may be of an older, shorter form: walk them by the
  // size TB_BUTTONSTRUCTSIZE gave.
  size_t stride = st->structSize ? st->structSize : sizeof(TBBUTTON);
  if (stride > sizeof(TBBUTTON) || stride < offsetof(TBBUTTON, dwData)) return FALSE;
  at = std::min(at, st->buttons.size());
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(buttons) + stride * static_cast<size_t>(i), stride);
    st->buttons.insert(st->buttons.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(i)), b);
  }
  Changed(hwnd, st);
  return TRUE;
}

}  // namespace

LRESULT ToolBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolState* st = StateOf<ToolState>(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      SetState(hwnd, new ToolState);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      if (st) {
        for (const Strip& s : st->strips)
          if (s.owned) DeleteObject(s.bitmap);
        if (st->tips && IsWindow(st->tips)) DestroyWindow(st->tips);
      }
      delete st;
      SetState<ToolState>(hwnd, nullptr);
      return 0;
  }
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if (StyleOf(hwnd) & TBSTYLE_TOOLTIPS)
        st->tips = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
      FitToParent(hwnd, st);
      return 0;
    case WM_SIZE:
    case TB_AUTOSIZE:
      FitToParent(hwnd, st);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case WM_NOTIFY: {
      // The tip asks for a button's text: the toolbar's parent answers.
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && hdr->hwndFrom == st->tips && GetParent(hwnd))
        return SendMessage(GetParent(hwnd), WM_NOTIFY, wParam, lParam);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      if (st->tips) {
        MSG m{hwnd, msg, wParam, lParam, GetMessageTime(), {}};
        m.pt = POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
        SendMessage(st->tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
      }
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      int hit = HitButton(st, pt);
      if (msg == WM_LBUTTONDOWN) {
        if (hit < 0 || !(st->buttons[static_cast<size_t>(hit)].fsState & TBSTATE_ENABLED)) return 0;
        st->pressed = hit;
        st->buttons[static_cast<size_t>(hit)].fsState |= TBSTATE_PRESSED;
        SetCapture(hwnd);
        NotifyDrag(hwnd, TBN_BEGINDRAG, st->buttons[static_cast<size_t>(hit)].idCommand);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      if (st->pressed < 0 || static_cast<size_t>(st->pressed) >= st->buttons.size()) return 0;
      TBBUTTON& b = st->buttons[static_cast<size_t>(st->pressed)];
      bool over = hit == st->pressed;
      BYTE before = b.fsState;
      b.fsState = over && msg == WM_MOUSEMOVE ? static_cast<BYTE>(b.fsState | TBSTATE_PRESSED)
                                              : static_cast<BYTE>(b.fsState & ~TBSTATE_PRESSED);
      if (b.fsState != before) InvalidateRect(hwnd, nullptr, FALSE);
      if (msg == WM_LBUTTONUP) {
        int i = st->pressed;
        st->pressed = -1;
        ReleaseCapture();
        NotifyDrag(hwnd, TBN_ENDDRAG, st->buttons[static_cast<size_t>(i)].idCommand);
        if (over && (st->buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED)) Clicked(hwnd, st, i);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (st->pressed >= 0 && static_cast<size_t>(st->pressed) < st->buttons.size() &&
          reinterpret_cast<HWND>(lParam) != hwnd) {
        st->buttons[static_cast<size_t>(st->pressed)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
        st->pressed = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case TB_BUTTONSTRUCTSIZE:
      st->structSize = static_cast<UINT>(wParam);
      return 0;
    case TB_ADDBITMAP:
      return AddBitmap(st, static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONS:
      return InsertButtons(hwnd, st, st->buttons.size(), static_cast<int>(wParam),
                           reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_INSERTBUTTON:
      return InsertButtons(hwnd, st, wParam, 1, reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_DELETEBUTTON:
      if (wParam >= st->buttons.size()) return FALSE;
      st->buttons.erase(st->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
      st->pressed = -1;
      Changed(hwnd, st);
      return TRUE;
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (wParam >= st->buttons.size() || !out) return FALSE;
      *out = st->buttons[wParam];
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(st->buttons.size());
    case TB_COMMANDTOINDEX:
      return IndexOfCommand(st, wParam);
    case TB_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (wParam >= st->buttons.size() || !out) return FALSE;
      *out = ItemRect(st, static_cast<int>(wParam));
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
      int w = LOWORD(static_cast<std::uintptr_t>(lParam)), h = HIWORD(static_cast<std::uintptr_t>(lParam));
      if (w <= 0 || h <= 0) return FALSE;
      if (msg == TB_SETBUTTONSIZE) {
        st->buttonW = w;
        st->buttonH = h;
      } else {
        st->imageW = w;
        st->imageH = h;
      }
      Changed(hwnd, st);
      return TRUE;
    }
    case TB_ENABLEBUTTON:
      return ChangeState(hwnd, st, wParam, TBSTATE_ENABLED, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON:
      return ChangeState(hwnd, st, wParam, TBSTATE_CHECKED, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
    case TB_PRESSBUTTON:
      return ChangeState(hwnd, st, wParam, TBSTATE_PRESSED, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
    case TB_HIDEBUTTON:
      return ChangeState(hwnd, st, wParam, TBSTATE_HIDDEN, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
    case TB_INDETERMINATE:
      return ChangeState(hwnd, st, wParam, TBSTATE_INDETERMINATE, LOWORD(static_cast<std::uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED: return TestState(st, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return TestState(st, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return TestState(st, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return TestState(st, wParam, TBSTATE_HIDDEN);
    case TB_SETSTATE: {
      int i = IndexOfCommand(st, wParam);
      if (i < 0) return FALSE;
      st->buttons[static_cast<size_t>(i)].fsState = static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      Changed(hwnd, st);
      return TRUE;
    }
    case TB_GETSTATE: {
      int i = IndexOfCommand(st, wParam);
      return i < 0 ? -1 : st->buttons[static_cast<size_t>(i)].fsState;
    }
    case TB_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(st->tips);
    case TB_SETTOOLTIPS:
      st->tips = reinterpret_cast<HWND>(wParam);
      UpdateTools(hwnd, st);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
