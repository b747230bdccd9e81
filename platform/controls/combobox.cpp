// The "ComboBox" class: a selection field over a list. CBS_SIMPLE shows an
// edit field and the list below it at all times; CBS_DROPDOWN has an edit
// field and a list that drops down (a pop-up window owned by the combo box);
// CBS_DROPDOWNLIST draws the selected item in place of the edit field. The
// list is a "ComboLBox" that reports to the combo box, while its owner-draw
// messages go to the combo box's parent as ODT_COMBOBOX.
#include <algorithm>
#include <cstring>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// Per-window state that ComboBoxProc and the helpers share. edit is made for CBS_SIMPLE and
// CBS_DROPDOWN and stays null for CBS_DROPDOWNLIST, so the tests of st->edit also ask whether the
// combo has an edit field. The items and the current selection are not kept here; they live in the
// list window and are asked for with LB_ messages.
struct ComboState {
  HWND edit = nullptr;
  HWND list = nullptr;
  HFONT font = nullptr;
  // Stays false for CBS_SIMPLE, because ShowDropDown returns before it can set it; that also makes
  // CloseUp do nothing there.
  bool dropped = false;
  bool extendedUI = false;
  bool focus = false;
  // A count rather than a flag, so that nested changes stay quiet until the outermost one ends.
  // Each increment needs its matching decrement, or CBN_EDITCHANGE and CBN_EDITUPDATE would stop
  // for good.
  int quiet = 0;  // > 0 while the program (not the user) changes the edit field
  // Includes kFieldFrame, unlike the item height that CB_SETITEMHEIGHT and CB_GETITEMHEIGHT
  // exchange with the program.
  int fieldHeight = 0;
  int dropHeight = 100;
  // A drop-down's height as made: its field and dropped list together,
  // which a new field height divides afresh.
  int madeHeight = 0;
  // What the field showed when the list dropped: the list selects what the
  // mouse passes over, and giving up puts this back.
  int dropSel = -1;
  // Kept apart from dropSel because the user may have typed text that matches no item.
  std::string dropText;
};

// The three kinds are the values 1, 2 and 3 in the two low style bits, not separate flags.
// CBS_DROPDOWNLIST (3) contains the bits of both others, so a kind must be compared for equality.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 0x3; }
bool DropList(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWNLIST; }
bool Simple(HWND hwnd) { return Kind(hwnd) == CBS_SIMPLE; }
bool OwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

LRESULT ToList(ComboState* st, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(st->list, msg, w, l); }

// The list owns the selection; the result is LB_ERR (-1) when nothing is selected, and callers
// test for a negative value.
int CurSel(ComboState* st) { return static_cast<int>(ToList(st, LB_GETCURSEL)); }

// Gives an empty string for no selection, for a failed lookup, and for owner-drawn items without
// CBS_HASSTRINGS, where the list holds only item data and LB_GETTEXT would not deliver characters.
// The buffer has one byte more than the length for the terminator: "abc" gives n = 3, a buffer of
// 4, then a resize back to 3.
std::string ItemText(HWND hwnd, ComboState* st, int i) {
  if (i < 0) return "";
  if (OwnerDraw(hwnd) && !(StyleOf(hwnd) & CBS_HASSTRINGS)) return "";
  LRESULT n = ToList(st, LB_GETTEXTLEN, static_cast<WPARAM>(i));
  if (n < 0) return "";
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  ToList(st, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Shows the selected item in the field (the edit field gets its text,
// selected).
void SyncField(HWND hwnd, ComboState* st) {
  if (st->edit) {
    // Setting the text makes the edit field report EN_CHANGE and EN_UPDATE; the WM_COMMAND case
    // ignores them while quiet is raised, so the parent does not take this for typing.
    ++st->quiet;
    SetWindowText(st->edit, ItemText(hwnd, st, CurSel(st)).c_str());
    SendMessage(st->edit, EM_SETSEL, 0, -1);
    --st->quiet;
  }
  // Without an edit field this is all that is needed: PaintCombo reads the selected item from the
  // list again.
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Pixels of the selection field round its text or item: borders and margins.
constexpr int kFieldFrame = 6;

// In client coordinates, and only as high as the field. The max keeps the left edge inside a combo
// narrower than the button: if kScrollBarSize were 16, a client width of 100 would give left = 84
// and a width of 10 would give 0 instead of -6.
RECT ButtonRect(HWND hwnd, ComboState* st) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return RECT{std::max(rc.left, rc.right - kScrollBarSize), rc.top, rc.right, rc.top + st->fieldHeight};
}

RECT FieldRect(HWND hwnd, ComboState* st) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  RECT f{rc.left, rc.top, rc.right, rc.top + st->fieldHeight};
  if (!Simple(hwnd)) f.right = ButtonRect(hwnd, st).left;
  return f;
}

// Opens or closes the list window and keeps dropped, the mouse capture and the CBN_DROPDOWN and
// CBN_CLOSEUP notices in step. Asking for the state it is already in does nothing, so no notice is
// sent twice. It does not decide whether the selection is kept; CloseUp does that before calling
// here.
void ShowDropDown(HWND hwnd, ComboState* st, bool show) {
  if (Simple(hwnd) || st->dropped == show) return;
  if (show) {
    // Sent before the selection is read, so that a parent which fills the list or changes the
    // selection on this notice has its changes seen below.
    Notify(hwnd, CBN_DROPDOWN);
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // The list is a pop-up, so it is placed in screen coordinates: a combo whose top is at 100
    // with a field height of 22 gets its list at 122. Placing it on every drop also follows a
    // combo that has moved or changed width.
    MoveWindow(st->list, wr.left, wr.top + st->fieldHeight, wr.right - wr.left, st->dropHeight, FALSE);
    int cur = CurSel(st);
    if (cur >= 0) ToList(st, LB_SETTOPINDEX, static_cast<WPARAM>(cur));
    // CloseUp compares against these two values when the user gives up, so they must be taken
    // before the mouse or keys can move the selection.
    st->dropSel = cur;
    st->dropText = st->edit ? WindowString(st->edit) : std::string();
    st->dropped = true;
    // SW_SHOWNA shows the list without activating it, so the focus stays with the combo or its
    // edit field.
    ShowWindow(st->list, SW_SHOWNA);
    // The dropped list takes the mouse: a click anywhere else closes it.
    SetCapture(st->list);
  } else {
    // Cleared before the capture is released and the window hidden, so that if either leads back
    // here the call returns at once instead of closing twice.
    st->dropped = false;
    // Released only if the list still holds it; another window may have taken the capture
    // meanwhile.
    if (GetCapture() == st->list) ReleaseCapture();
    ShowWindow(st->list, SW_HIDE);
    Notify(hwnd, CBN_CLOSEUP);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Ends a drop, keeping the selection (ok) or putting back what was there. The parent first gets
// CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_SELCHANGE if the selection had to be put back, and
// CBN_CLOSEUP last. If item 2 was selected at the drop and the mouse has moved on to item 5,
// Escape selects 2 again and reports the change.
void CloseUp(HWND hwnd, ComboState* st, bool ok) {
  if (!st->dropped) return;
  Notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!ok && CurSel(st) != st->dropSel) {
    // dropSel may be -1, which clears the selection again.
    ToList(st, LB_SETCURSEL, static_cast<WPARAM>(st->dropSel));
    if (st->edit) {
      ++st->quiet;
      SetWindowText(st->edit, st->dropText.c_str());
      SendMessage(st->edit, EM_SETSEL, 0, -1);
      --st->quiet;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_SELCHANGE);
  }
  ShowDropDown(hwnd, st, false);
}

// Moves the selection on behalf of a key pressed while the list is closed. Callers may pass an
// index out of range: with 5 items, Down on item 4 asks for 5, which is clamped to 4, equals the
// current one and so sends no notice.
void Select(HWND hwnd, ComboState* st, int i) {
  int n = static_cast<int>(ToList(st, LB_GETCOUNT));
  // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
  // bound.
  if (n == 0) return;
  i = std::clamp(i, 0, n - 1);
  if (i == CurSel(st)) return;
  ToList(st, LB_SETCURSEL, static_cast<WPARAM>(i));
  SyncField(hwnd, st);
  // LB_SETCURSEL does not make a list box send LBN_SELCHANGE, so the parent has to be told here,
  // once the field already shows the new item.
  Notify(hwnd, CBN_SELCHANGE);
}

// Tests in order: keys that open or close the list, then keys for an open list, then keys that
// step through the items of a closed one. Alt is known from the message, since a key pressed with
// it arrives as WM_SYSKEYDOWN.
void KeyDownCombo(HWND hwnd, ComboState* st, UINT msg, WPARAM vk) {
  bool alt = msg == WM_SYSKEYDOWN;
  if (vk == VK_F1 + 3 || (alt && (vk == VK_DOWN || vk == VK_UP)) || (st->extendedUI && vk == VK_DOWN && !st->dropped)) {
    // F4, Alt+Down or (extended interface) Down open and close the list.
    if (st->dropped) CloseUp(hwnd, st, true);
    else ShowDropDown(hwnd, st, true);
    return;
  }
  if (st->dropped) {
    if (vk == VK_RETURN) return CloseUp(hwnd, st, true);
    if (vk == VK_ESCAPE) return CloseUp(hwnd, st, false);
    // The open list moves its own selection; its LBN_SELCHANGE then comes back through WM_COMMAND,
    // which updates the field.
    SendMessage(st->list, WM_KEYDOWN, vk, 0);
    return;
  }
  int cur = CurSel(st);
  switch (vk) {
    // With nothing selected (cur = -1), both Up and Down select the first item.
    case VK_UP: Select(hwnd, st, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN: Select(hwnd, st, cur < 0 ? 0 : cur + 1); break;
    // Home and End are left alone when there is an edit field, where they move the caret.
    case VK_HOME: if (DropList(hwnd)) Select(hwnd, st, 0); break;
    case VK_END: if (DropList(hwnd)) Select(hwnd, st, static_cast<int>(ToList(st, LB_GETCOUNT)) - 1); break;
    // Page keys step by a fixed 8 items and rely on the clamp in Select: in a list of 10, Page
    // Down on item 5 asks for 13 and gets 9.
    case VK_PRIOR: Select(hwnd, st, cur - 8); break;
    case VK_NEXT: Select(hwnd, st, cur + 8); break;
    default: break;
  }
}

// Paints only what the child windows do not cover: the background for CBS_SIMPLE, the button for
// CBS_DROPDOWN, and both field and button for CBS_DROPDOWNLIST. Each way out must put the old font
// back into the device context.
void PaintCombo(HWND hwnd, ComboState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  if (Simple(hwnd)) {
    HBRUSH bk = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
    FillRect(hdc, &rc, bk);
    SelectObject(hdc, oldFont);
    return;
  }
  if (DropList(hwnd)) {
    RECT f = FieldRect(hwnd, st);
    HBRUSH bk = CtlColor(hwnd, hdc, WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW);
    // After CtlColor, so that grey wins over a text colour set while the parent was asked.
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    FillRect(hdc, &f, bk);
    FrameSys(hdc, f, COLOR_WINDOWFRAME);
    RECT inner = f;
    InflateRect(&inner, -2, -2);
    int cur = CurSel(st);
    if (OwnerDraw(hwnd)) {
      // The owner draws into a rectangle of the item height it gave.
      InflateRect(&inner, 0, -1);
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      // With no selection this is -1 as an unsigned value, and itemData below is 0; the parent's
      // WM_DRAWITEM handler must allow for that.
      dis.itemID = static_cast<UINT>(cur);
      dis.itemAction = ODA_DRAWENTIRE;
      // ODS_COMBOBOXEDIT tells the parent that it is drawing the field and not a row of the list.
      dis.itemState = ODS_COMBOBOXEDIT | (st->focus ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = hwnd;
      dis.hDC = hdc;
      // Its height is the item height again: an item of 16 makes a field of 22, less 2 at the top
      // and bottom and then 1 more at each, which leaves 16.
      dis.rcItem = inner;
      dis.itemData = cur >= 0 ? static_cast<std::uintptr_t>(ToList(st, LB_GETITEMDATA, static_cast<WPARAM>(cur))) : 0;
      if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    } else {
      std::string text = ItemText(hwnd, st, cur);
      // While the list is open it shows the selection itself, so the field is highlighted only
      // when closed.
      if (st->focus && !st->dropped) {
        FillSys(hdc, inner, COLOR_HIGHLIGHT);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
      SetBkMode(hdc, TRANSPARENT);
      RECT tr = inner;
      tr.left += 1;
      // DT_NOPREFIX keeps an ampersand in the item text as a character instead of an underline
      // mark.
      DrawText(hdc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      if (st->focus && !st->dropped) DrawFocusRect(hdc, &inner);
    }
  }
  RECT b = ButtonRect(hwnd, st);
  FillSys(hdc, b, st->dropped ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  FrameSys(hdc, b, COLOR_WINDOWFRAME);
  // The arrow: a small downward triangle of horizontal runs.
  COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
  // Each run starts one pixel further right and ends one further left than the one above: from cx
  // - 3 to cx + 4 at k = 0, down to cx to cx + 1 at k = 3.
  for (int k = 0; k < 4; ++k) Line(hdc, cx - 3 + k, cy + k, cx + 4 - k, cy + k, arrow);
  SelectObject(hdc, oldFont);
}

// Works out the field height first, because the places of the edit field and the list both depend
// on it, then makes the child windows the style asks for. A failure shows only as a null st->list,
// which the WM_CREATE case checks.
void Create(HWND hwnd, ComboState* st, const CREATESTRUCT* cs) {
  DWORD style = StyleOf(hwnd);
  int id = GetDlgCtrlID(hwnd);
  Measure m(st->font);
  st->fieldHeight = m.Height() + kFieldFrame;
  if (OwnerDraw(hwnd)) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(id);
    // An itemID of -1 asks for the height of the selection field, not of a list row. The height is
    // filled in from the font beforehand, so a parent that does not answer leaves a usable value.
    mis.itemID = static_cast<UINT>(-1);
    mis.itemHeight = static_cast<UINT>(m.Height());
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&mis));
    // The field is the item plus the same frame a plain box has round its text.
    st->fieldHeight = static_cast<int>(mis.itemHeight) + kFieldFrame;
  }
  int width = cs ? cs->cx : 0;
  int height = cs ? cs->cy : 0;
  // LBS_NOTIFY is needed for the LBN_ notices that WM_COMMAND acts on. LBS_NOINTEGRALHEIGHT keeps
  // the list at exactly the height given, so the height sums for field and list hold.
  DWORD lbStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER;
  if (style & CBS_SORT) lbStyle |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) lbStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) lbStyle |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) lbStyle |= LBS_HASSTRINGS;
  if (style & WS_VSCROLL) lbStyle |= WS_VSCROLL;
  // A local passed by address as the creation parameter, so the pointer is good only until this
  // function returns.
  ListOwnerInfo info{hwnd, GetParent(hwnd), hwnd, ODT_COMBOBOX, id};
  if (!DropList(hwnd)) {
    DWORD es = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    if (style & CBS_UPPERCASE) es |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE) es |= ES_LOWERCASE;
    // Leaves the strip at the right free for the button, which the combo paints itself.
    int ew = Simple(hwnd) ? width : std::max(0, width - kScrollBarSize);
    st->edit = CreateWindowEx(0, "Edit", "", es, 0, 0, ew, st->fieldHeight, hwnd,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kComboEditId)), nullptr, nullptr);
  }
  if (Simple(hwnd)) {
    st->list = CreateWindowEx(0, kComboListClass, "", WS_CHILD | WS_VISIBLE | lbStyle, 0, st->fieldHeight, width,
                              std::max(0, height - st->fieldHeight), hwnd,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kComboListId)), nullptr, &info);
  } else {
    st->madeHeight = height;
    // What remains of the creation height under the field, but never less than one field height:
    // 200 with a field of 22 leaves 178, while a combo made only 22 high would leave 0 and gets
    // 22.
    st->dropHeight = std::max(st->fieldHeight, height - st->fieldHeight);
    // The drop-down list is the combo's own, destroyed with it; it has no
    // owner window, so that the dialog's destruction (which takes its owned
    // windows first) leaves the combo whole while the dialog's WM_DESTROY
    // handlers still read it.
    st->list = CreateWindowEx(0, kComboListClass, "", WS_POPUP | lbStyle, 0, 0, width, st->dropHeight, nullptr,
                              nullptr, nullptr, &info);
  }
}

}  // namespace

// Window procedure of the class. StateLifetime supplies st and may finish a message itself; the
// cases below use st without a test, so they depend on it being set whenever StateLifetime returns
// false.
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      Create(hwnd, st, cs);
      // Returning -1 from WM_CREATE makes the creation of the combo fail, since nearly every later
      // message needs the list.
      if (!st->list) return -1;
      if (!Simple(hwnd) && cs) {
        // A drop-down combo box is as tall as its field; the height given
        // at creation is the field and the dropped list together.
        ResizeInPlace(hwnd, cs->cx, st->fieldHeight);
      }
      if (st->edit && cs && cs->lpszName && *cs->lpszName) {
        ++st->quiet;
        SetWindowText(st->edit, cs->lpszName);
        --st->quiet;
      }
      return 0;
    }
    case WM_DESTROY:
      // A drop-down list has no owner or parent that would take it down, so it must be destroyed
      // here or it would outlive the combo.
      if (st->list && IsWindow(st->list)) DestroyWindow(st->list);
      st->list = nullptr;
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased; PaintCombo fills what it needs, which avoids a flash
      // between erasing and painting.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintCombo(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (st->edit) SendMessage(st->edit, WM_SETFONT, wParam, lParam);
      if (st->list) SendMessage(st->list, WM_SETFONT, wParam, lParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      if (st->edit) EnableWindow(st->edit, wParam ? TRUE : FALSE);
      if (st->list) EnableWindow(st->list, wParam ? TRUE : FALSE);
      // Goes straight to ShowDropDown, so disabling the combo keeps the current selection and
      // sends CBN_CLOSEUP without a CBN_SELENDOK or CBN_SELENDCANCEL.
      if (!wParam) ShowDropDown(hwnd, st, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Without DLGC_WANTARROWS a dialog would use the arrow keys to move between controls, and
      // they would not reach KeyDownCombo.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETREDRAW:
      if (st->list) SendMessage(st->list, WM_SETREDRAW, wParam, lParam);
      if (st->edit) SendMessage(st->edit, WM_SETREDRAW, wParam, lParam);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      // The parent colours the combo box's field and list as its own.
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      return 0;
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      DefWindowProc(hwnd, msg, wParam, lParam);
      if (st->edit) {
        ++st->quiet;
        SetWindowText(st->edit, t ? t : "");
        --st->quiet;
        return TRUE;
      }
      // Without an edit field, setting the text means selecting the item with exactly that text.
      // The -1 starts the search at the first item; if none matches, the selection stays as it was
      // and the caller gets CB_ERR.
      LRESULT i = ToList(st, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
      if (i == LB_ERR) return CB_ERR;
      ToList(st, LB_SETCURSEL, static_cast<WPARAM>(i));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      std::string s = st->edit ? WindowString(st->edit) : ItemText(hwnd, st, CurSel(st));
      // wParam counts the terminator too: a buffer of 4 receives "Hel" from "Hello" plus the null,
      // and the result is 3.
      std::size_t n = std::min(s.size(), static_cast<std::size_t>(wParam) - 1);
      std::memcpy(buf, s.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(st->edit ? GetWindowTextLength(st->edit) : ItemText(hwnd, st, CurSel(st)).size());
    case WM_SETFOCUS:
      if (st->edit) {
        // The move of focus comes back here before SetFocus returns: WM_KILLFOCUS ignores it
        // because it goes to the edit field, and EN_SETFOCUS may already set focus and send
        // CBN_SETFOCUS. The test below keeps that notice from going out twice.
        SetFocus(st->edit);
        SendMessage(st->edit, EM_SETSEL, 0, -1);
      }
      if (!st->focus) {
        st->focus = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      // Focus passing to the combo's own edit field or list does not count as losing it, so the
      // list stays open and the parent hears nothing.
      if (to && (to == st->edit || to == st->list)) return 0;
      if (st->focus) {
        // Cleared before CloseUp and the notices, so that a further loss of focus while they run
        // is not reported again.
        st->focus = false;
        CloseUp(hwnd, st, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    }
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      WORD code = HIWORD(wParam);
      if (from && from == st->edit) {
        switch (code) {
          case EN_CHANGE: if (!st->quiet) Notify(hwnd, CBN_EDITCHANGE); break;
          case EN_UPDATE: if (!st->quiet) Notify(hwnd, CBN_EDITUPDATE); break;
          case EN_SETFOCUS:
            if (!st->focus) {
              st->focus = true;
              Notify(hwnd, CBN_SETFOCUS);
            }
            break;
          case EN_KILLFOCUS: {
            // EN_KILLFOCUS does not say where the focus went, so it is looked up to tell a move
            // within the combo from a real loss.
            HWND now = GetFocus();
            if (now != hwnd && now != st->list && st->focus) {
              st->focus = false;
              CloseUp(hwnd, st, false);
              Notify(hwnd, CBN_KILLFOCUS);
            }
            break;
          }
          default: break;
        }
        return 0;
      }
      if (from && from == st->list) {
        switch (code) {
          case LBN_SELCHANGE:
            // Before the notice, so that a parent which reads the combo's text on CBN_SELCHANGE
            // gets the new item.
            SyncField(hwnd, st);
            Notify(hwnd, CBN_SELCHANGE);
            break;
          case LBN_DBLCLK:
            if (Simple(hwnd)) Notify(hwnd, CBN_DBLCLK);
            break;
          // The list's own codes for the end of a drop: one keeps the selection, the other puts
          // the old one back.
          case kListChosen: CloseUp(hwnd, st, true); break;
          case kListCancelled: CloseUp(hwnd, st, false); break;
          default: break;
        }
        return 0;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (Simple(hwnd)) return 0;
      // Leaves the focus alone if the combo or its edit field has it already; taking it again
      // would select the whole edit text through WM_SETFOCUS.
      if (GetFocus() != hwnd && (!st->edit || GetFocus() != st->edit)) SetFocus(hwnd);
      // The casts to short keep the sign, so a coordinate word of 0xFFFF is read as -1 and not
      // 65535.
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      RECT b = ButtonRect(hwnd, st);
      // Without an edit field the whole combo acts as the button; otherwise only the button itself
      // opens or closes the list.
      if (DropList(hwnd) || PtInRect(&b, pt)) {
        if (st->dropped) CloseUp(hwnd, st, true);
        else ShowDropDown(hwnd, st, true);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      TrackKey(msg, wParam);
      KeyDownCombo(hwnd, st, msg, wParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      TrackKey(msg, wParam);
      return 0;
    case WM_CHAR:
      if (DropList(hwnd)) {
        // The list selects by the first letter and tells us (LBN_SELCHANGE).
        SendMessage(st->list, WM_CHAR, wParam, lParam);
      } else if (st->edit) {
        SendMessage(st->edit, WM_CHAR, wParam, lParam);
      }
      return 0;
    // --- the list's messages, passed on ---
    case CB_ADDSTRING: return ToList(st, LB_ADDSTRING, wParam, lParam);
    // The results can go back unchanged because the CB_ and LB_ error values are the same numbers.
    case CB_INSERTSTRING: return ToList(st, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = ToList(st, LB_DELETESTRING, wParam, lParam);
      // The deleted item may be the one the field shows. An edit field keeps its text.
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      ToList(st, LB_RESETCONTENT);
      if (st->edit) {
        ++st->quiet;
        SetWindowText(st->edit, "");
        --st->quiet;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(st, LB_GETCOUNT);
    case CB_DIR: return ToList(st, LB_DIR, wParam, lParam);
    case CB_GETLBTEXT: return ToList(st, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(st, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(st, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(st, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return ToList(st, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(st, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(st, LB_GETTOPINDEX);
    // Success is turned into CB_OKAY, whatever the list returned.
    case CB_SETTOPINDEX: return ToList(st, LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_SETITEMHEIGHT:
      // An index of -1 stands for the selection field; any other goes to the list as a row height.
      if (static_cast<int>(wParam) == -1) {
        int h = static_cast<int>(lParam);
        if (h <= 0 || h > 255) return CB_ERR;
        // The program gives the item height without the frame. With a made height of 200, a height
        // of 20 makes the field 26 and the list 174. Starting from madeHeight, and not from the
        // present dropHeight, keeps repeated changes from adding up.
        st->fieldHeight = h + kFieldFrame;
        if (!Simple(hwnd)) {
          // The box stays as tall as its field, and field and list keep the
          // height the box was made with.
          st->dropHeight = std::max(st->fieldHeight, st->madeHeight - st->fieldHeight);
          RECT wr{};
          // Read before the resize; the later uses take only the left, top and right edges, which
          // a change of height leaves alone.
          GetWindowRect(hwnd, &wr);
          ResizeInPlace(hwnd, wr.right - wr.left, st->fieldHeight);
          if (st->edit) {
            RECT er{};
            GetWindowRect(st->edit, &er);
            MoveWindow(st->edit, 0, 0, er.right - er.left, st->fieldHeight, TRUE);
          }
          // An open list has to move at once to stay under the field's new lower edge.
          if (st->dropped) {
            MoveWindow(st->list, wr.left, wr.top + st->fieldHeight, wr.right - wr.left, st->dropHeight, TRUE);
          }
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
      }
      return ToList(st, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(wParam) == -1) return st->fieldHeight - kFieldFrame;
      return ToList(st, LB_GETITEMHEIGHT, wParam);
    case CB_SETCURSEL: {
      LRESULT r = ToList(st, LB_SETCURSEL, wParam);
      // The program made this change, so the field is updated but no CBN_SELCHANGE is sent, unlike
      // in Select. An index of -1 clears the selection and empties the edit field.
      SyncField(hwnd, st);
      return r;
    }
    case CB_GETCURSEL: return ToList(st, LB_GETCURSEL);
    case CB_SELECTSTRING: {
      LRESULT r = ToList(st, LB_SELECTSTRING, wParam, lParam);
      // A failed search leaves the field, and any text typed there, as it was.
      if (r != LB_ERR) SyncField(hwnd, st);
      return r;
    }
    // Closing from the program counts as giving up: a selection moved since the drop is put back.
    case CB_SHOWDROPDOWN:
      if (wParam) ShowDropDown(hwnd, st, true);
      else CloseUp(hwnd, st, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return st->dropped ? TRUE : FALSE;
    // In screen coordinates. For a drop-down it covers the field and the list together, whether or
    // not the list is open.
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      RECT wr{};
      GetWindowRect(hwnd, &wr);
      *r = Simple(hwnd) ? wr : RECT{wr.left, wr.top, wr.right, wr.top + st->fieldHeight + st->dropHeight};
      return TRUE;
    }
    case CB_SETEXTENDEDUI:
      st->extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return st->extendedUI ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!st->edit) return CB_ERR;
      SendMessage(st->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!st->edit) return CB_ERR;
      return SendMessage(st->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL: {
      if (!st->edit) return CB_ERR;
      // Both ends come packed in lParam, while EM_SETSEL takes them apart. The sign must survive:
      // 0xFFFF0000 gives a start of 0 and an end of -1, which selects all the text.
      int a = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      int b = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      SendMessage(st->edit, EM_SETSEL, static_cast<WPARAM>(a), b);
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
