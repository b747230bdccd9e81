// The tab control ("SysTabControl32"): a row of tabs along its top, each
// with a text and a value of the program's; one is selected. A click on
// another tab asks the parent with TCN_SELCHANGING (a nonzero answer keeps
// the selection), selects it and reports TCN_SELCHANGE; TCM_SETCURSEL
// selects without notifying. The area below the tabs is the display area
// (TCM_ADJUSTRECT).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

// Room beside a tab's text, and the smallest tab.
constexpr int kTabTextMargin = 6;
constexpr int kTabMinWidth = 40;
// The row starts this far in; the display area's frame is this thick.
constexpr int kTabIndent = 2;
constexpr int kFrame = 2;

struct TabItem {
  std::string text;
  // Kept for the program and handed back by TCM_GETITEM; Paint draws the text alone.
  int image = -1;
  LPARAM param = 0;
};

// The first insertion takes cur from -1 to 0, and deleting the last remaining tab takes it back to
// -1, so a row with tabs has a selection without the program asking for one.
struct TabState {
  std::vector<TabItem> items;
  int cur = -1;
  // Held as WM_SETFONT gave it and not deleted here, so the program has to keep the font alive
  // while the control measures and draws with it.
  HFONT font = nullptr;
};

// Adds up the widths of the tabs before i, since no positions are stored. The loop ends only at k
// == i, so i must be a valid index. With texts 20 and 50 wide, the first tab takes the minimum of
// 40 and spans 2 to 42; the second is 50 + 12 = 62 wide and spans 42 to 104.
RECT ItemRect(const TabState* st, int i) {
  Measure m(st->font);
  int x = kTabIndent;
  for (int k = 0;; ++k) {
    int w = std::max(kTabMinWidth, m.Width(st->items[static_cast<size_t>(k)].text) + 2 * kTabTextMargin);
    if (k == i) return RECT{x, 0, x + w, kTabHeight};
    x += w;
  }
}

int HitTab(const TabState* st, POINT pt) {
  for (size_t i = 0; i < st->items.size(); ++i) {
    RECT r = ItemRect(st, static_cast<int>(i));
    // Right and bottom edges are exclusive, so the x where two tabs meet belongs to the right one
    // alone. The full row height counts, including the two pixels left blank above an unselected
    // tab.
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void Paint(HWND hwnd, const TabState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_BTNFACE);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
  // The display area's raised frame.
  Line(hdc, 0, rc.bottom - 1, 0, kTabHeight, light);
  // The frame has to be drawn before the tabs, because the selected tab wipes out its own stretch
  // of this line.
  Line(hdc, 0, kTabHeight, rc.right - 1, kTabHeight, light);
  Line(hdc, rc.right - 1, kTabHeight, rc.right - 1, rc.bottom - 1, dark);
  Line(hdc, 0, rc.bottom - 1, rc.right, rc.bottom - 1, dark);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < st->items.size(); ++i) {
    RECT r = ItemRect(st, static_cast<int>(i));
    bool selected = static_cast<int>(i) == st->cur;
    // The selected tab stands two pixels taller and joins the display area.
    int top = selected ? 0 : 2;
    // Paints face colour over one row of the frame's top line, between the tab's two side edges,
    // which opens the tab into the area below.
    if (selected) FillSys(hdc, RECT{r.left + 1, kTabHeight, r.right - 1, kTabHeight + 1}, COLOR_BTNFACE);
    Line(hdc, r.left, kTabHeight, r.left, top, light);
    Line(hdc, r.left, top, r.right - 1, top, light);
    Line(hdc, r.right - 1, top, r.right - 1, kTabHeight, dark);
    RECT text{r.left, top, r.right, kTabHeight};
    DrawText(hdc, st->items[i].text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(hdc, oldFont);
}

// Only the fields named in the mask change. TCM_SETITEM can therefore update one field and leave
// the others, and a new tab keeps image -1 and value 0 unless told otherwise. The text is copied,
// so the caller's buffer may go afterwards.
void TakeItem(TabItem* item, const TCITEM* in) {
  if ((in->mask & TCIF_TEXT) && in->pszText) item->text = in->pszText;
  if (in->mask & TCIF_IMAGE) item->image = in->iImage;
  if (in->mask & TCIF_PARAM) item->param = in->lParam;
}

// A selection made by the user: asked of the parent first, reported after.
void Choose(HWND hwnd, TabState* st, int i) {
  // HitTab's -1 for a click beside the tabs and a click on the current tab both end here, before
  // the parent hears anything.
  if (i < 0 || i == st->cur) return;
  NMHDR hdr{};
  if (SendNotify(GetParent(hwnd), hwnd, TCN_SELCHANGING, &hdr)) return;
  // Set between the two notifications: a parent that sends TCM_GETCURSEL gets the old tab during
  // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  st->cur = i;
  InvalidateRect(hwnd, nullptr, FALSE);
  SendNotify(GetParent(hwnd), hwnd, TCN_SELCHANGE, &hdr);
}

}  // namespace

LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TabState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  // Taken before the message is handled, so after an insertion or deletion below it still holds
  // the old number of tabs.
  const int count = static_cast<int>(st->items.size());
  switch (msg) {
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so a separate erase would only add flicker.
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_LBUTTONDOWN:
      // The casts to short keep the sign of the packed coordinates: 0xFFFB has to become -5, not
      // 65531.
      Choose(hwnd, st,
             HitTab(st, POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                              static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))}));
      return 0;
    case WM_KEYDOWN:
      // The arrow keys go through Choose, so the parent can refuse them as it can a click. They
      // stop at either end without wrapping, and in an empty row (cur -1, count 0) neither
      // condition holds.
      if (wParam == VK_LEFT && st->cur > 0) Choose(hwnd, st, st->cur - 1);
      if (wParam == VK_RIGHT && st->cur + 1 < count) Choose(hwnd, st, st->cur + 1);
      return 0;
    case WM_GETDLGCODE:
      // Without this answer a dialog would use the arrow keys to move the focus, and they would
      // not reach WM_KEYDOWN above.
      return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT:
      return count;
    case TCM_INSERTITEM: {
      const auto* in = reinterpret_cast<const TCITEM*>(lParam);
      if (!in) return -1;
      // An index past the end appends: 10 with three tabs becomes 3. One that turns negative in
      // the cast is refused.
      int at = std::min(static_cast<int>(wParam), count);
      if (at < 0) return -1;
      TabItem item;
      TakeItem(&item, in);
      st->items.insert(st->items.begin() + at, item);
      // The first tab becomes selected without a notification. Later, a tab put at or before the
      // selected one pushes it right, so cur follows: with cur 1, an insertion at 1 makes it 2 and
      // the same tab stays selected.
      if (st->cur < 0) st->cur = 0;
      else if (at <= st->cur && count > 0) ++st->cur;
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      auto* io = reinterpret_cast<TCITEM*>(lParam);
      // Compared unsigned, so an index of -1 becomes a huge value and is refused too.
      if (!io || wParam >= static_cast<WPARAM>(count)) return FALSE;
      TabItem& item = st->items[wParam];
      if (msg == TCM_SETITEM) {
        TakeItem(&item, io);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
      }
      // At most cchTextMax - 1 bytes are copied, leaving room for the zero: "General" with
      // cchTextMax 4 gives "Gen". The test for a positive size keeps the subtraction from going
      // below zero.
      if ((io->mask & TCIF_TEXT) && io->pszText && io->cchTextMax > 0) {
        size_t n = std::min(item.text.size(), static_cast<size_t>(io->cchTextMax - 1));
        std::memcpy(io->pszText, item.text.data(), n);
        io->pszText[n] = '\0';
      }
      if (io->mask & TCIF_IMAGE) io->iImage = item.image;
      if (io->mask & TCIF_PARAM) io->lParam = item.param;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (wParam >= static_cast<WPARAM>(count)) return FALSE;
      int at = static_cast<int>(wParam);
      st->items.erase(st->items.begin() + at);
      // Deleting a tab before the selected one shifts cur so that the same tab stays selected.
      // Deleting the selected one selects its right neighbour, or the new last tab, whose index is
      // count - 2 because count is the old number: of three tabs with cur 2, deleting 2 leaves cur
      // 1.
      if (at < st->cur) --st->cur;
      else if (at == st->cur) st->cur = st->items.empty() ? -1 : std::min(st->cur, count - 2);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      st->items.clear();
      st->cur = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || wParam >= static_cast<WPARAM>(count)) return FALSE;
      *out = ItemRect(st, static_cast<int>(wParam));
      return TRUE;
    }
    case TCM_GETCURSEL:
      return st->cur;
    case TCM_SETCURSEL: {
      int old = st->cur;
      // An index out of range leaves the selection alone, so this message cannot clear it.
      if (wParam >= static_cast<WPARAM>(count)) return -1;
      st->cur = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case TCM_ADJUSTRECT: {
      // FALSE: the window's rect to its display area; TRUE: the reverse.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // One sign serves both directions. For a window of 0,0,200,100, s = 1 gives left 2, top
      // kTabHeight + 2, right 198 and bottom 98; s = -1 applied to that restores the original.
      int s = wParam ? -1 : 1;
      r->left += s * kFrame;
      r->right -= s * kFrame;
      r->top += s * (kTabHeight + kFrame);
      r->bottom -= s * kFrame;
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
