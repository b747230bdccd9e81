// The "ListBox" class (and "ComboLBox", the list of a combo box): items
// with text and a data value, single, multiple (LBS_MULTIPLESEL) and
// extended (LBS_EXTENDEDSEL) selection, sorting, owner-drawn items of fixed
// or variable height, tab stops, keyboard and mouse selection, and the LBN_*
// notifications. With WS_VSCROLL the list draws its scroll bar at its right
// edge, inside its client area; with WS_HSCROLL and a horizontal extent
// (LB_SETHORIZONTALEXTENT) wider than the list, a horizontal bar along its
// bottom edge scrolls the items sideways.
#include <algorithm>
#include <cstring>

#include "platform/controls/ctlimpl.h"
#include "platform/kernel/find.h"
#include "platform/kernel/namespace.h"

namespace kstv::controls {

namespace {

// One entry of the list. In lists where HasStrings is false the text stays empty and data is the
// whole item: it is what Insert stores, Find compares and LB_GETTEXT returns.
struct Item {
  std::string text;
  std::uintptr_t data = 0;
  // Used by multiple and extended selection lists; a single selection list records its choice in
  // ListState::cur instead.
  bool sel = false;
  int height = 0;  // variable owner-draw lists only
};

// The state of one list window, created in WM_NCCREATE and freed in WM_NCDESTROY. The item indices
// in it are positions in items, so Insert and Delete shift them whenever entries move.
struct ListState {
  std::vector<Item> items;
  // -1 means nothing is selected.
  int cur = -1;  // single selection: the selected item
  // The item the keyboard works from. It is 0 on an empty list, so it has to pass Valid before it
  // indexes items.
  int caret = 0;
  // The fixed end of a Shift range in an extended list; the caret is the moving end.
  int anchor = 0;
  // First item shown. SetTop keeps it within 0..MaxTop and, in a multi-column list, on the first
  // item of a column.
  int top = 0;
  // Row height of every list except a variable one, where it is the value WM_MEASUREITEM starts
  // from for each item.
  int itemHeight = 0;
  // Width in pixels the items can be scrolled over; the horizontal bar appears once it exceeds the
  // inner width.
  int hExtent = 0;
  int left = 0;  // pixels scrolled sideways
  int columnWidth = 0;  // multi-column lists; 0: the default width
  std::vector<int> tabs;  // pixels from the item's left; empty: every 32 dialog units
  HFONT font = nullptr;
  bool focus = false;
  // The left button went down on an item and has not been released; dragging then moves a single
  // selection.
  bool tracking = false;
  bool dragThumb = false;
  bool dragHThumb = false;
  // Distance from the leading edge of the thumb to the pointer when it was grabbed. Both bars
  // share it, since one press lands on one bar.
  int grab = 0;
  SbPart pressed = SbPart::None;
  SbPart pressedH = SbPart::None;
  // notify receives the LBN_* codes, owner gets the measure, draw, compare and delete messages,
  // and item and ctlId are the window and id reported in them.
  ListOwnerInfo info{};
  bool isComboList = false;
  bool noRedraw = false;  // WM_SETREDRAW FALSE
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool MultiSel(HWND hwnd) { return (Style(hwnd) & LBS_MULTIPLESEL) != 0; }
bool ExtSel(HWND hwnd) { return (Style(hwnd) & LBS_EXTENDEDSEL) != 0; }
bool AnyMulti(HWND hwnd) { return MultiSel(hwnd) || ExtSel(hwnd); }
bool OwnerDraw(HWND hwnd) { return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool Variable(HWND hwnd) { return (Style(hwnd) & LBS_OWNERDRAWVARIABLE) != 0; }
// False just for owner-drawn lists without LBS_HASSTRINGS. This decides how the lParam of an add
// or find is read: as a string pointer when true, as the bare data value when false.
bool HasStrings(HWND hwnd) { return !OwnerDraw(hwnd) || (Style(hwnd) & LBS_HASSTRINGS); }
// Items flow down a column, then into the next one to the right; the
// horizontal bar scrolls by whole columns and top is the first item of the
// leftmost shown column.
bool MultiColumn(HWND hwnd) { return (Style(hwnd) & LBS_MULTICOLUMN) != 0 && !Variable(hwnd); }
int Count(const ListState* st) { return static_cast<int>(st->items.size()); }
bool Valid(const ListState* st, int i) { return i >= 0 && i < Count(st); }

// Sends without looking at LBS_NOTIFY; the focus codes and the two combo list codes go this way.
void NotifyList(HWND hwnd, ListState* st, WORD code) { NotifyTo(st->info.notify, hwnd, st->info.ctlId, code); }

// LBS_NOTIFY gates the selection and double-click notifications.
void NotifySel(HWND hwnd, ListState* st, WORD code) {
  if (Style(hwnd) & LBS_NOTIFY) NotifyList(hwnd, st, code);
}

// Folds only ASCII a-z to upper case and compares bytes as unsigned, so bytes from 0x80 up sort
// after all ASCII. As letters become upper case, '_' (0x5F) sorts after 'Z' (0x5A). When one text
// is the start of the other the shorter comes first: "ab" before "ABC".
int CompareNoCase(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// An empty prefix matches every text.
bool PrefixNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The client area inside the border and the vertical bar.
RECT InnerWide(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (Style(hwnd) & WS_BORDER) InflateRect(&rc, -1, -1);
  // The max keeps the rectangle from turning inside out when the list is narrower than the bar.
  if (Style(hwnd) & WS_VSCROLL) rc.right = std::max(rc.left, rc.right - kScrollBarSize);
  return rc;
}

// The columns of a multi-column list: the column width (the default is 16
// average characters), the items per column and the whole columns the
// list shows (each at least 1).
int ColumnWidth(const ListState* st) {
  return st->columnWidth > 0 ? st->columnWidth : std::max(1, 16 * Measure(st->font).AveWidth());
}
// Declared ahead because the helpers form a chain: RowsPerColumn may need Inner, Inner needs
// HasHBar, HasHBar needs ColumnCount, and ColumnCount needs RowsPerColumn.
int RowsPerColumn(HWND hwnd, const ListState* st, bool withBar);
int ShownColumns(HWND hwnd, const ListState* st) {
  RECT in = InnerWide(hwnd);
  // A column cut off at the right edge does not count: an inner width of 250 with columns of 100
  // shows 2.
  return std::max(1, static_cast<int>(in.right - in.left) / ColumnWidth(st));
}
int ColumnCount(HWND hwnd, const ListState* st, bool withBar) {
  const int rows = RowsPerColumn(hwnd, st, withBar);
  // Rounds up so a partly filled last column counts: 10 items in 4 rows give (10 + 3) / 4 = 3
  // columns. RowsPerColumn is at least 1, so the division is defined.
  return (Count(st) + rows - 1) / rows;
}

// The horizontal bar is there while the extent is wider than the list (a
// multi-column list: while its columns do not all show).
bool HasHBar(HWND hwnd) {
  if (!(Style(hwnd) & WS_HSCROLL)) return false;
  const ListState* st = StateOf<ListState>(hwnd);
  // Must ask with withBar false. With true, RowsPerColumn would call Inner, which calls HasHBar
  // again, and the two would recurse without end. It also settles the question itself: the bar is
  // needed when the columns do not fit in the full height.
  if (st && MultiColumn(hwnd)) return ColumnCount(hwnd, st, false) > ShownColumns(hwnd, st);
  RECT in = InnerWide(hwnd);
  return st && st->hExtent > in.right - in.left;
}

// Where the items are.
RECT Inner(HWND hwnd) {
  RECT rc = InnerWide(hwnd);
  // Every row count and item position that has to respect the horizontal bar goes through this
  // reduced rectangle.
  if (HasHBar(hwnd)) rc.bottom = std::max(rc.top, rc.bottom - kScrollBarSize);
  return rc;
}

RECT BarRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (Style(hwnd) & WS_BORDER) InflateRect(&rc, -1, -1);
  rc.left = std::max(rc.left, rc.right - kScrollBarSize);
  // Ends above the horizontal bar. Since HBarRect ends left of this bar, the corner square belongs
  // to neither and a click there hits no bar.
  if (HasHBar(hwnd)) rc.bottom = std::max(rc.top, rc.bottom - kScrollBarSize);
  return rc;
}

// Gives a rectangle whether or not the bar exists, so callers check HasHBar first.
RECT HBarRect(HWND hwnd) {
  RECT rc = InnerWide(hwnd);
  rc.top = std::max(rc.top, rc.bottom - kScrollBarSize);
  return rc;
}

int HeightOf(HWND hwnd, const ListState* st, int i) {
  // The minimum of 1 makes the loops that add up heights advance with every item, even if a height
  // was left at 0.
  if (Variable(hwnd) && Valid(st, i)) return std::max(1, st->items[static_cast<std::size_t>(i)].height);
  return std::max(1, st->itemHeight);
}

// withBar: the room above the horizontal bar when the list has one.
int RowsPerColumn(HWND hwnd, const ListState* st, bool withBar) {
  RECT in = withBar ? Inner(hwnd) : InnerWide(hwnd);
  return std::max(1, static_cast<int>(in.bottom - in.top) / std::max(1, st->itemHeight));
}

// How many items from top fit wholly (at least one).
int VisibleFrom(HWND hwnd, const ListState* st, int from) {
  if (MultiColumn(hwnd)) return RowsPerColumn(hwnd, st, true) * ShownColumns(hwnd, st);
  RECT in = Inner(hwnd);
  int room = in.bottom - in.top;
  // Equal heights need no walk: a room of 100 with rows of 16 holds 6 whole items.
  if (!Variable(hwnd)) return std::max(1, room / std::max(1, st->itemHeight));
  int n = 0, y = 0;
  // Adds heights until the next item would be cut off. Heights 30, 40, 50 in a room of 100 reach
  // 30, 70, 120, so 2 items fit.
  for (int i = from; i < Count(st); ++i) {
    y += HeightOf(hwnd, st, i);
    if (y > room) break;
    ++n;
  }
  // An item taller than the list still counts as one, so paging and scrolling can move past it.
  return std::max(1, n);
}

// The largest value top may have; SetTop clamps to it. An empty list gives 0.
int MaxTop(HWND hwnd, const ListState* st) {
  int n = Count(st);
  if (n == 0) return 0;
  // Counts the columns that do not fit and turns them into an item index. With 10 items, 4 rows
  // and 2 shown columns there are 3 columns, so the limit is (3 - 2) * 4 = 4, the first item of
  // the second column.
  if (MultiColumn(hwnd))
    return std::max(0, ColumnCount(hwnd, st, true) - ShownColumns(hwnd, st)) * RowsPerColumn(hwnd, st, true);
  // 20 items with 6 visible stop at 14, which puts item 19 in the last whole row.
  if (!Variable(hwnd)) return std::max(0, n - VisibleFrom(hwnd, st, 0));
  // The lowest top that still fills the list with the last items.
  RECT in = Inner(hwnd);
  // Walks back from the end while whole items still fit. Heights 30, 40, 50 in a room of 100 take
  // 50, then 90, and stop before 120, giving 1.
  int room = in.bottom - in.top, y = 0, t = n;
  while (t > 0 && y + HeightOf(hwnd, st, t - 1) <= room) y += HeightOf(hwnd, st, --t);
  // If even the last item is taller than the room, t is still n; the min turns that into the last
  // item, so something stays in view.
  return std::min(t, n - 1);
}

// Scroll positions are item indices, with max the last index. In a variable list the page depends
// on the items at top, so the thumb can change size while scrolling.
ScrollState BarState(HWND hwnd, const ListState* st) {
  ScrollState s;
  s.min = 0;
  s.max = std::max(0, Count(st) - 1);
  s.page = static_cast<UINT>(VisibleFrom(hwnd, st, st->top));
  s.pos = st->top;
  ClampScroll(&s);
  return s;
}

ScrollState HBarState(HWND hwnd, const ListState* st) {
  RECT in = Inner(hwnd);
  ScrollState s;
  if (MultiColumn(hwnd)) {
    // Positions are columns.
    s.min = 0;
    s.max = std::max(0, ColumnCount(hwnd, st, true) - 1);
    s.page = static_cast<UINT>(ShownColumns(hwnd, st));
    // top is at a column start, so the division gives the number of the first shown column
    // exactly; ScrollSideways multiplies by the same row count to go back.
    s.pos = st->top / RowsPerColumn(hwnd, st, true);
    ClampScroll(&s);
    return s;
  }
  s.min = 0;
  // Positions are pixels and max is inclusive. An extent of 500 in a width of 200 has max 499 and
  // page 200; by the usual scroll bar rule the last position is 499 - 200 + 1 = 300, the same
  // limit SetLeft uses.
  s.max = std::max(0, st->hExtent - 1);
  s.page = static_cast<UINT>(std::max<LONG>(0, in.right - in.left));
  s.pos = st->left;
  ClampScroll(&s);
  return s;
}

// Held back by LBS_NOREDRAW as well as by WM_SETREDRAW FALSE. No erase is asked for because
// PaintList fills the whole client area itself.
void Redraw(HWND hwnd) {
  const ListState* st = StateOf<ListState>(hwnd);
  if (!(Style(hwnd) & LBS_NOREDRAW) && !(st && st->noRedraw)) InvalidateRect(hwnd, nullptr, FALSE);
}

// Accepts any value, so callers pass top plus or minus a step, or Count for the end, without
// checking. Calling it with the current top brings the position back into range after items,
// heights or the window size changed.
void SetTop(HWND hwnd, ListState* st, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, st));
  // Rounds down to the start of a column: with 4 rows, 7 becomes 4. The column arithmetic in
  // ItemRect, ItemAt and HBarState depends on this.
  if (MultiColumn(hwnd)) top -= top % RowsPerColumn(hwnd, st, true);
  // No repaint when the position stays, so a caller that changed something else as well calls
  // Redraw itself.
  if (top != st->top) {
    st->top = top;
    Redraw(hwnd);
  }
}

void SetLeft(HWND hwnd, ListState* st, int left) {
  RECT in = Inner(hwnd);
  // Without a horizontal bar the limit is 0, which undoes a sideways offset once the extent fits.
  int most = HasHBar(hwnd) ? std::max<int>(0, st->hExtent - (in.right - in.left)) : 0;
  left = std::clamp(left, 0, most);
  if (left != st->left) {
    st->left = left;
    Redraw(hwnd);
  }
}

// Scrolls by the least that brings item i into view and does nothing if it is already shown.
void EnsureVisible(HWND hwnd, ListState* st, int i) {
  if (!Valid(st, i)) return;
  // Works in whole columns. With 4 rows, 2 shown columns and top 0, item 13 is in column 3, so top
  // becomes (3 - 2 + 1) * 4 = 8 and columns 2 and 3 are shown.
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerColumn(hwnd, st, true);
    const int column = i / rows, first = st->top / rows, shown = ShownColumns(hwnd, st);
    if (column < first) SetTop(hwnd, st, column * rows);
    else if (column >= first + shown) SetTop(hwnd, st, (column - shown + 1) * rows);
    return;
  }
  if (i < st->top) return SetTop(hwnd, st, i);
  // Moves down one item at a time because the number that fits depends on which item is first when
  // heights vary. With 6 fixed rows and top 0, item 10 ends at t = 5, showing 5 to 10. Stopping at
  // t == i ends the walk for an item taller than the list.
  int t = st->top;
  while (i >= t + VisibleFrom(hwnd, st, t) && t < i) ++t;
  SetTop(hwnd, st, t);
}

// Works for items scrolled out of view too: their rectangle simply lies outside Inner, possibly at
// negative coordinates. The sideways offset is not applied here; PaintList adds it.
bool ItemRect(HWND hwnd, const ListState* st, int i, RECT* r) {
  if (!Valid(st, i)) return false;
  RECT in = Inner(hwnd);
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerColumn(hwnd, st, true), width = ColumnWidth(st), h = std::max(1, st->itemHeight);
    const int k = i - st->top;
    // Rounds toward minus infinity, so items before top fall in columns to the left. With 4 rows,
    // k = -1 gives column -1 and row 3, the bottom of the previous column; plain division would
    // give column 0 and row -1.
    const int column = k >= 0 ? k / rows : -((-k + rows - 1) / rows);
    const int row = k - column * rows;
    const LONG x = in.left + column * width, y = in.top + row * h;
    *r = RECT{x, y, x + width, y + h};
    return true;
  }
  int y = in.top;
  // Heights are added up between top and i, downward or upward, because in a variable list no
  // product gives the distance.
  if (i >= st->top) {
    for (int k = st->top; k < i; ++k) y += HeightOf(hwnd, st, k);
  } else {
    for (int k = i; k < st->top; ++k) y -= HeightOf(hwnd, st, k);
  }
  *r = RECT{in.left, y, in.right, y + HeightOf(hwnd, st, i)};
  return true;
}

// The item under a client point; *outside set when the point is not on an
// item (the nearest one is answered then).
int ItemAt(HWND hwnd, const ListState* st, POINT pt, bool* outside) {
  RECT in = Inner(hwnd);
  *outside = !PtInRect(&in, pt);
  // Index 0 is returned although there is no such item, so callers test Valid or outside before
  // using it.
  if (Count(st) == 0) {
    *outside = true;
    return 0;
  }
  if (MultiColumn(hwnd)) {
    const int rows = RowsPerColumn(hwnd, st, true), h = std::max(1, st->itemHeight);
    // Points left of the list count as the first shown column, and the row is held within the
    // column. Points to the right may reach columns not yet shown, which lets a drag scroll on.
    const int column = std::max(0, static_cast<int>(pt.x - in.left)) / ColumnWidth(st);
    const int row = std::clamp(static_cast<int>(pt.y - in.top) / h, 0, rows - 1);
    const int i = st->top + column * rows + row;
    if (i >= Count(st)) {
      *outside = true;
      return Count(st) - 1;
    }
    return i;
  }
  // Above the list the answer is the item just before top. During a drag, selecting it makes
  // EnsureVisible scroll up by one, so the list follows the pointer.
  if (pt.y < in.top) return std::max(0, st->top - 1);
  int y = in.top;
  // Does not stop at the bottom edge: a point below the list finds the item that would lie there,
  // and a drag scrolls down to it. The test against Inner has already marked such a point as
  // outside.
  for (int i = st->top; i < Count(st); ++i) {
    int h = HeightOf(hwnd, st, i);
    if (pt.y < y + h) return i;
    y += h;
  }
  *outside = true;
  return Count(st) - 1;
}

// SendMessage returns after the owner has handled the message, so record can live on the caller's
// stack and hold the owner's answer afterwards. With no owner, the record stays as the caller
// filled it.
void SendOwner(HWND hwnd, ListState* st, UINT msg, void* record) {
  (void)hwnd;
  if (st->info.owner) SendMessage(st->info.owner, msg, static_cast<WPARAM>(st->info.ctlId), reinterpret_cast<LPARAM>(record));
}

int Measure1(HWND hwnd, ListState* st, int index, std::uintptr_t data) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = st->info.ctlType;
  mis.CtlID = static_cast<UINT>(st->info.ctlId);
  mis.itemID = static_cast<UINT>(index);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  mis.itemWidth = static_cast<UINT>(std::max<LONG>(0, rc.right - rc.left));
  // Filled in before asking, so an owner that leaves the field alone, or the absence of an owner,
  // results in the current row height.
  mis.itemHeight = static_cast<UINT>(st->itemHeight);
  mis.itemData = data;
  SendOwner(hwnd, st, WM_MEASUREITEM, &mis);
  // An owner that answers 0 still gets a row of 1 pixel, as the height is later used as a divisor.
  return std::max(1, static_cast<int>(mis.itemHeight));
}

// Has to run while the item is still in items, since it reads the data value from there.
void DeleteNotice(HWND hwnd, ListState* st, int index) {
  const Item& it = st->items[static_cast<std::size_t>(index)];
  // A list that is not owner-drawn reports only items that carry a non-zero data value; an
  // owner-drawn list reports each one.
  if (!OwnerDraw(hwnd) && it.data == 0) return;
  DELETEITEMSTRUCT dis{};
  dis.CtlType = st->info.ctlType;
  dis.CtlID = static_cast<UINT>(st->info.ctlId);
  dis.itemID = static_cast<UINT>(index);
  dis.hwndItem = st->info.item;
  dis.itemData = it.data;
  SendOwner(hwnd, st, WM_DELETEITEM, &dis);
}

// Where a new item goes in a sorted list.
int SortedPosition(HWND hwnd, ListState* st, const std::string& text, std::uintptr_t data) {
  // Stops at the first item that is greater than the new one, so equal items keep the order in
  // which they were added. The scan is linear and presumes sorted contents; items placed with
  // LB_INSERTSTRING can break that order, and the first greater item then decides.
  for (int i = 0; i < Count(st); ++i) {
    const Item& it = st->items[static_cast<std::size_t>(i)];
    int c;
    if (HasStrings(hwnd)) {
      c = CompareNoCase(text, it.text);
    } else {
      COMPAREITEMSTRUCT cis{};
      cis.CtlType = st->info.ctlType;
      cis.CtlID = static_cast<UINT>(st->info.ctlId);
      cis.hwndItem = st->info.item;
      // The new item has no index yet, so it is given as -1 and the owner has to compare by the
      // data values.
      cis.itemID1 = static_cast<UINT>(-1);
      cis.itemData1 = data;
      cis.itemID2 = static_cast<UINT>(i);
      cis.itemData2 = it.data;
      // A negative answer puts the new item before item i. Without an owner each comparison gives
      // 1, so the item goes to the end.
      c = st->info.owner ? static_cast<int>(SendMessage(st->info.owner, WM_COMPAREITEM, static_cast<WPARAM>(st->info.ctlId),
                                                         reinterpret_cast<LPARAM>(&cis)))
                         : 1;
    }
    if (c < 0) return i;
  }
  return Count(st);
}

// Adds one item and returns its index, or LB_ERR for a bad one. An index of -1 appends, 0 to Count
// inserts there, and a sorted insert ignores the index.
LRESULT Insert(HWND hwnd, ListState* st, int index, LPARAM lParam, bool sorted) {
  Item it;
  if (HasStrings(hwnd)) {
    const char* t = reinterpret_cast<const char*>(lParam);
    // A null string is stored as an empty text.
    it.text = t ? t : "";
  } else {
    it.data = static_cast<std::uintptr_t>(lParam);
  }
  if (sorted) {
    index = SortedPosition(hwnd, st, it.text, it.data);
  } else if (index == -1 || index > Count(st)) {
    if (index != -1) return LB_ERR;
    index = Count(st);
  } else if (index < -1) {
    return LB_ERR;
  }
  st->items.insert(st->items.begin() + index, it);
  // Keeps the same item selected: with cur 2, an insert at 1 makes it 3. A cur of -1 is below
  // every index and stays.
  if (!AnyMulti(hwnd) && st->cur >= index) ++st->cur;
  // Count already includes the new item. The test for more than one leaves the caret at 0 for the
  // first item of an empty list, where moving it to 1 would point past the end.
  if (st->caret >= index && Count(st) > 1) ++st->caret;
  if (st->anchor >= index && Count(st) > 1) ++st->anchor;
  // Asked after the insertion, so the index the owner receives is the item's own place in the
  // list.
  if (Variable(hwnd))
    st->items[static_cast<std::size_t>(index)].height = Measure1(hwnd, st, index, it.data);
  // top is left alone, so an item inserted above it moves the shown items down by one place.
  Redraw(hwnd);
  return index;
}

// Returns how many items remain. The owner is told first, then the entry goes, then the indices
// are adjusted.
LRESULT Delete(HWND hwnd, ListState* st, int index) {
  if (!Valid(st, index)) return LB_ERR;
  DeleteNotice(hwnd, st, index);
  st->items.erase(st->items.begin() + index);
  // Deleting the selected item leaves nothing selected; the next item does not take over. A
  // selection further down moves up with its item.
  if (st->cur == index) st->cur = -1;
  else if (st->cur > index) --st->cur;
  // Moves the caret with its item, or back from the end: with 3 items and the caret on 2, deleting
  // item 2 leaves 2 items and the caret on 1. After the last item is gone it stays at 0.
  if (st->caret > index || st->caret >= Count(st)) st->caret = std::max(0, st->caret - 1);
  if (st->anchor > index || st->anchor >= Count(st)) st->anchor = std::max(0, st->anchor - 1);
  // Fewer items can lower MaxTop, so the position is clamped again. Redraw still follows, because
  // SetTop repaints only when top moves.
  SetTop(hwnd, st, st->top);
  Redraw(hwnd);
  return Count(st);
}

// Removes the items and everything that refers to them; font, heights, tab stops, column width and
// extent survive.
void Reset(HWND hwnd, ListState* st) {
  for (int i = 0; i < Count(st); ++i) DeleteNotice(hwnd, st, i);
  st->items.clear();
  st->cur = -1;
  st->caret = st->anchor = st->top = 0;
  Redraw(hwnd);
}

// Reads the flag that matches the list's mode, so painting and LB_GETSEL need not know where the
// selection is kept.
bool IsSelected(HWND hwnd, const ListState* st, int i) {
  if (!Valid(st, i)) return false;
  return AnyMulti(hwnd) ? st->items[static_cast<std::size_t>(i)].sel : st->cur == i;
}

// Pixels of the default tab stops (every 32 dialog units) or the set ones.
int NextTab(const ListState* st, int x, int aveWidth) {
  if (st->tabs.empty()) {
    // A horizontal dialog unit is a quarter of the average character width: with 8 pixels the step
    // is 32 * 8 / 4 = 64.
    int step = std::max(1, 32 * aveWidth / 4);
    // The result lies strictly beyond x: 63 goes to 64, and 64 goes on to 128.
    return (x / step + 1) * step;
  }
  for (int t : st->tabs)
    if (t > x) return t;
  // A single stop is treated as an interval that repeats across the line.
  if (st->tabs.size() == 1) {
    int step = std::max(1, st->tabs[0]);
    return (x / step + 1) * step;
  }
  // Past the last of several stops a tab is worth one average character, so the pieces do not
  // touch.
  return x + aveWidth;
}

void DrawItemText(HWND hwnd, const ListState* st, HDC hdc, const RECT& r, const std::string& text) {
  Measure m(st->font);
  int y = r.top + (r.bottom - r.top - m.Height()) / 2;
  // Without LBS_USETABSTOPS the text goes out in one call and tab characters are not expanded.
  if (!(Style(hwnd) & LBS_USETABSTOPS)) {
    TextOut(hdc, r.left + 2, y, text.c_str(), static_cast<int>(text.size()));
    return;
  }
  int x = 0;
  std::size_t start = 0;
  // start may equal the length when the text ends in a tab; find then reports no tab and the break
  // ends the loop after an empty piece. In "a\tb" with 8 pixel characters and default stops, x is
  // 8 after "a", NextTab makes it 64, and "b" is drawn from there.
  while (start <= text.size()) {
    std::size_t tab = text.find('\t', start);
    std::size_t end = tab == std::string::npos ? text.size() : tab;
    TextOut(hdc, r.left + 2 + x, y, text.c_str() + start, static_cast<int>(end - start));
    x += m.Width(text.c_str() + start, static_cast<int>(end - start));
    if (tab == std::string::npos) break;
    x = NextTab(st, x, m.AveWidth());
    start = tab + 1;
  }
}

// Paints everything in one pass: background, frame, bars, then the items from top until one starts
// beyond the edge. The hdc must have the list's font selected before DrawItemText runs, as that
// measures with the same font.
void PaintList(HWND hwnd, ListState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  HBRUSH bk = CtlColor(hwnd, hdc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  // Taken after the WM_CTLCOLORLISTBOX exchange and the grey override, so unselected items use the
  // colour that resulted from both.
  COLORREF textColor = GetTextColor(hdc);
  FillRect(hdc, &rc, bk);
  if (Style(hwnd) & WS_BORDER) FrameSys(hdc, rc, COLOR_WINDOWFRAME);
  if (Style(hwnd) & WS_VSCROLL) DrawScrollBar(hdc, BarRect(hwnd), true, BarState(hwnd, st), enabled, st->pressed);
  if (HasHBar(hwnd)) DrawScrollBar(hdc, HBarRect(hwnd), false, HBarState(hwnd, st), enabled, st->pressedH);
  RECT in = Inner(hwnd);
  int saved = SaveDC(hdc);
  // Keeps a partly visible last item, and items scrolled sideways, from painting over the bars and
  // the border.
  IntersectClipRect(hdc, in.left, in.top, in.right, in.bottom);
  SetBkMode(hdc, TRANSPARENT);
  // In a single selection list the focus mark follows the selection, so with cur at -1 no item
  // shows it.
  int caretItem = AnyMulti(hwnd) ? st->caret : st->cur;
  for (int i = st->top; i < Count(st); ++i) {
    RECT r;
    ItemRect(hwnd, st, i, &r);
    // Items that start beyond the edge end the loop; one that is cut off by it is still drawn.
    if (MultiColumn(hwnd) ? r.left >= in.right : r.top >= in.bottom) break;
    // The item as wide as the extent, moved by what is scrolled sideways.
    RECT shifted = r;
    shifted.left -= st->left;
    if (HasHBar(hwnd)) shifted.right = std::max<LONG>(r.right, shifted.left + st->hExtent);
    bool sel = IsSelected(hwnd, st, i);
    bool focusItem = st->focus && i == caretItem;
    const Item& it = st->items[static_cast<std::size_t>(i)];
    if (OwnerDraw(hwnd)) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = st->info.ctlType;
      dis.CtlID = static_cast<UINT>(st->info.ctlId);
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (sel ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = st->info.item;
      dis.hDC = hdc;
      dis.rcItem = shifted;
      dis.itemData = it.data;
      // An owner-drawn item gets no highlight, text or focus frame from the list; itemState tells
      // the owner what to show.
      SendOwner(hwnd, st, WM_DRAWITEM, &dis);
      continue;
    }
    if (sel) {
      // Fills r rather than shifted, so the highlight covers the visible row whatever the sideways
      // offset.
      FillSys(hdc, r, COLOR_HIGHLIGHT);
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      // Set again for each unselected item, because a selected one before it may have left the
      // highlight text colour in the DC.
      SetTextColor(hdc, textColor);
    }
    DrawItemText(hwnd, st, hdc, shifted, it.text);
    if (focusItem) DrawFocusRect(hdc, &r);
  }
  // An empty list with the focus still shows where the caret is.
  if (Count(st) == 0 && st->focus && !OwnerDraw(hwnd)) {
    RECT r{in.left, in.top, in.right, in.top + st->itemHeight};
    DrawFocusRect(hdc, &r);
  }
  // RestoreDC comes first: it brings back the state at SaveDC, when the list's font was still
  // selected. The old font is put back after that, which leaves the DC without the list's font.
  RestoreDC(hdc, saved);
  SelectObject(hdc, oldFont);
}

// Selects by a user action (mouse or keyboard) on item i.
void UserSelect(HWND hwnd, ListState* st, int i, bool shift, bool ctrl, bool toggle) {
  // With LBS_NOSEL not even the caret moves. The flag toggle matters only in multiple and extended
  // lists, where it separates a click or Ctrl+Space from a mere move.
  if (!Valid(st, i) || (Style(hwnd) & LBS_NOSEL)) return;
  bool changed = false;
  if (!AnyMulti(hwnd)) {
    changed = st->cur != i;
    st->cur = i;
    st->caret = i;
  } else if (MultiSel(hwnd)) {
    st->caret = i;
    if (toggle) {
      st->items[static_cast<std::size_t>(i)].sel = !st->items[static_cast<std::size_t>(i)].sel;
      changed = true;
    }
  } else {
    st->caret = i;
    if (shift) {
      // The anchor is not moved, so the range can shrink again: with anchor 3, Shift to 6 selects
      // 3 to 6, and Shift to 4 then leaves 3 to 4. Items outside the range are cleared unless Ctrl
      // is held as well.
      int a = std::min(st->anchor, i), b = std::max(st->anchor, i);
      for (int k = 0; k < Count(st); ++k) {
        bool want = (k >= a && k <= b) || (ctrl && st->items[static_cast<std::size_t>(k)].sel);
        if (st->items[static_cast<std::size_t>(k)].sel != want) changed = true;
        st->items[static_cast<std::size_t>(k)].sel = want;
      }
    } else if (ctrl) {
      if (toggle) {
        st->items[static_cast<std::size_t>(i)].sel = !st->items[static_cast<std::size_t>(i)].sel;
        changed = true;
      }
      st->anchor = i;
    } else {
      // A plain choice selects i alone and makes it the anchor for a later Shift.
      for (int k = 0; k < Count(st); ++k) {
        bool want = k == i;
        if (st->items[static_cast<std::size_t>(k)].sel != want) changed = true;
        st->items[static_cast<std::size_t>(k)].sel = want;
      }
      st->anchor = i;
    }
  }
  EnsureVisible(hwnd, st, i);
  Redraw(hwnd);
  // Sent last, when selection, caret and scroll position are all in place for a handler that
  // queries the list. Choosing the already selected item again sends nothing.
  if (changed) NotifySel(hwnd, st, LBN_SELCHANGE);
}

// Searches from the item after start, wraps round and tries start itself last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. An invalid start counts as -1, which searches from item 0. A
// list without strings looks for an equal data value and ignores exact.
LRESULT Find(HWND hwnd, ListState* st, int start, LPARAM lParam, bool exact) {
  int n = Count(st);
  if (n == 0) return LB_ERR;
  std::string key = HasStrings(hwnd) && lParam ? reinterpret_cast<const char*>(lParam) : "";
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const Item& it = st->items[static_cast<std::size_t>(i)];
    bool hit = HasStrings(hwnd) ? (exact ? CompareNoCase(it.text, key) == 0 : PrefixNoCase(it.text, key))
                                : it.data == static_cast<std::uintptr_t>(lParam);
    if (hit) return i;
  }
  return LB_ERR;
}

void KeyDownList(HWND hwnd, ListState* st, WPARAM vk) {
  // With nothing selected in a single selection list, the caret says where movement begins.
  int target = AnyMulti(hwnd) ? st->caret : (st->cur < 0 ? st->caret : st->cur);
  // The owner may decide first: -2 means it handled the key, a valid index is selected as is, and
  // any other answer, such as -1, lets the list treat the key itself.
  if (Style(hwnd) & LBS_WANTKEYBOARDINPUT) {
    LRESULT r = st->info.owner ? SendMessage(st->info.owner, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(target)),
                                             reinterpret_cast<LPARAM>(st->info.item))
                               : -1;
    if (r == -2) return;
    if (r >= 0 && Valid(st, static_cast<int>(r))) {
      UserSelect(hwnd, st, static_cast<int>(r), false, false, false);
      return;
    }
  }
  if (Count(st) == 0) return;
  // One less than what fits, so one item of the old page remains in view as a reference.
  int page = std::max(1, VisibleFrom(hwnd, st, st->top) - 1);
  int next = target;
  switch (vk) {
    case VK_LEFT:
      if (!MultiColumn(hwnd)) return;
      next = target - RowsPerColumn(hwnd, st, true);
      break;
    case VK_RIGHT:
      if (!MultiColumn(hwnd)) return;
      next = target + RowsPerColumn(hwnd, st, true);
      break;
    case VK_UP: next = target - 1; break;
    // The first Down in a list with no selection chooses item 0 instead of skipping it.
    case VK_DOWN: next = (st->cur < 0 && !AnyMulti(hwnd)) ? 0 : target + 1; break;
    case VK_PRIOR: next = target - page; break;
    case VK_NEXT: next = target + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = Count(st) - 1; break;
    case VK_RETURN:
      // In a combo list Return and Escape are passed on as codes and the combo box decides what to
      // do; a plain list ignores both keys.
      if (st->isComboList) NotifyList(hwnd, st, kListChosen);
      return;
    case VK_ESCAPE:
      if (st->isComboList) NotifyList(hwnd, st, kListCancelled);
      return;
    default: return;
  }
  // Moves beyond either end stop at the first or last item: Left in the first column goes to item
  // 0.
  next = std::clamp(next, 0, Count(st) - 1);
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  // Here the keys move the caret alone and leave the selection as it is; Space then switches the
  // item in CharList.
  if (MultiSel(hwnd) || (ExtSel(hwnd) && ctrl && !shift)) {
    st->caret = next;
    EnsureVisible(hwnd, st, next);
    Redraw(hwnd);
    return;
  }
  UserSelect(hwnd, st, next, shift && ExtSel(hwnd), false, false);
}

void CharList(HWND hwnd, ListState* st, unsigned char ch) {
  int caret = AnyMulti(hwnd) ? st->caret : (st->cur < 0 ? st->caret : st->cur);
  // Only a list without strings asks the owner about characters; one with strings searches its own
  // texts below.
  if ((Style(hwnd) & LBS_WANTKEYBOARDINPUT) && !HasStrings(hwnd)) {
    LRESULT r = st->info.owner ? SendMessage(st->info.owner, WM_CHARTOITEM, MAKEWPARAM(ch, static_cast<WORD>(caret)),
                                             reinterpret_cast<LPARAM>(st->info.item))
                               : -1;
    if (r == -2) return;
    if (r >= 0 && Valid(st, static_cast<int>(r))) UserSelect(hwnd, st, static_cast<int>(r), false, false, false);
    return;
  }
  if (ch == ' ' && AnyMulti(hwnd)) {
    if (Valid(st, st->caret)) {
      // In an extended list Space alone selects just the caret item. With Ctrl, or in a multiple
      // selection list, it toggles the item and leaves the others.
      if (ExtSel(hwnd) && !KeyDown(VK_CONTROL)) UserSelect(hwnd, st, st->caret, false, false, false);
      else UserSelect(hwnd, st, st->caret, false, true, true);
    }
    return;
  }
  if (ch < 0x20 || !HasStrings(hwnd)) return;
  char key[2] = {static_cast<char>(ch), 0};
  // The search begins after the current item, so pressing the same letter repeatedly steps through
  // all items that start with it and wraps round.
  LRESULT i = Find(hwnd, st, caret, reinterpret_cast<LPARAM>(key), false);
  if (i != LB_ERR) UserSelect(hwnd, st, static_cast<int>(i), false, false, false);
}

// The words are read as signed, because a captured mouse can be left of or above the window:
// 0xFFFB means -5, not 65531.
POINT PointOf(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)))};
}

// The steps are not checked here; SetTop clamps them, so Count is enough to reach the end.
// thumbPos is used by the two thumb codes alone.
void ScrollBy(HWND hwnd, ListState* st, WORD code, int thumbPos) {
  int page = std::max(1, VisibleFrom(hwnd, st, st->top) - 1);
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, st, st->top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, st, st->top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, st, st->top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, st, st->top + page); break;
    case SB_TOP: SetTop(hwnd, st, 0); break;
    case SB_BOTTOM: SetTop(hwnd, st, Count(st)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(hwnd, st, thumbPos); break;
    default: break;
  }
}

void ScrollSideways(HWND hwnd, ListState* st, WORD code, int thumbPos) {
  if (MultiColumn(hwnd)) {
    // A multi-column list scrolls sideways by moving top in multiples of a column's rows; a
    // smaller step would be rounded off by SetTop. The thumb position is a column number and is
    // multiplied back.
    const int rows = RowsPerColumn(hwnd, st, true), page = ShownColumns(hwnd, st) * rows;
    switch (code) {
      case SB_LINELEFT: SetTop(hwnd, st, st->top - rows); break;
      case SB_LINERIGHT: SetTop(hwnd, st, st->top + rows); break;
      case SB_PAGELEFT: SetTop(hwnd, st, st->top - page); break;
      case SB_PAGERIGHT: SetTop(hwnd, st, st->top + page); break;
      case SB_LEFT: SetTop(hwnd, st, 0); break;
      case SB_RIGHT: SetTop(hwnd, st, Count(st)); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: SetTop(hwnd, st, thumbPos * rows); break;
      default: break;
    }
    return;
  }
  RECT in = Inner(hwnd);
  int page = std::max<int>(1, in.right - in.left);
  // An arrow moves by one average character of the list's font.
  int line = std::max(1, Measure(st->font).AveWidth());
  switch (code) {
    case SB_LINELEFT: SetLeft(hwnd, st, st->left - line); break;
    case SB_LINERIGHT: SetLeft(hwnd, st, st->left + line); break;
    case SB_PAGELEFT: SetLeft(hwnd, st, st->left - page); break;
    case SB_PAGERIGHT: SetLeft(hwnd, st, st->left + page); break;
    case SB_LEFT: SetLeft(hwnd, st, 0); break;
    case SB_RIGHT: SetLeft(hwnd, st, st->hExtent); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetLeft(hwnd, st, thumbPos); break;
    default: break;
  }
}

// Returns true when the press was on the bar, which tells the caller not to treat it as a click on
// an item. The part is found from the scroll state before the press moves anything.
bool MouseOnHBar(HWND hwnd, ListState* st, POINT pt) {
  if (!HasHBar(hwnd)) return false;
  RECT bar = HBarRect(hwnd);
  if (!PtInRect(&bar, pt)) return false;
  ScrollState s = HBarState(hwnd, st);
  SbGeometry g = LayoutScrollBar(bar, false, s);
  SbPart part = HitScrollBar(g, false, pt);
  st->pressedH = part;
  switch (part) {
    case SbPart::ArrowUp: ScrollSideways(hwnd, st, SB_LINELEFT, 0); break;
    case SbPart::ArrowDown: ScrollSideways(hwnd, st, SB_LINERIGHT, 0); break;
    case SbPart::PageUp: ScrollSideways(hwnd, st, SB_PAGELEFT, 0); break;
    case SbPart::PageDown: ScrollSideways(hwnd, st, SB_PAGERIGHT, 0); break;
    case SbPart::Thumb:
      st->dragHThumb = true;
      // Remembers where on the thumb it was taken, so the thumb does not jump to the pointer at
      // the first move.
      st->grab = pt.x - g.thumb.left;
      break;
    default: break;
  }
  // With the capture the button release arrives even outside the window, and WM_LBUTTONUP can
  // reset the pressed part and the drag.
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

// The vertical counterpart of MouseOnHBar. This bar exists whenever WS_VSCROLL is set, even if all
// the items fit, so the style is the whole test.
bool MouseOnBar(HWND hwnd, ListState* st, POINT pt) {
  if (!(Style(hwnd) & WS_VSCROLL)) return false;
  RECT bar = BarRect(hwnd);
  if (!PtInRect(&bar, pt)) return false;
  ScrollState s = BarState(hwnd, st);
  SbGeometry g = LayoutScrollBar(bar, true, s);
  SbPart part = HitScrollBar(g, true, pt);
  st->pressed = part;
  switch (part) {
    case SbPart::ArrowUp: ScrollBy(hwnd, st, SB_LINEUP, 0); break;
    case SbPart::ArrowDown: ScrollBy(hwnd, st, SB_LINEDOWN, 0); break;
    case SbPart::PageUp: ScrollBy(hwnd, st, SB_PAGEUP, 0); break;
    case SbPart::PageDown: ScrollBy(hwnd, st, SB_PAGEDOWN, 0); break;
    case SbPart::Thumb:
      st->dragThumb = true;
      st->grab = pt.y - g.thumb.top;
      break;
    default: break;
  }
  SetCapture(hwnd);
  // Goes round Redraw on purpose of the pressed part: the change in the bar is shown even while
  // LBS_NOREDRAW or WM_SETREDRAW holds back item updates.
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

// Whether a directory entry is listed for the DDL_* flags.
bool DirWanted(const WIN32_FIND_DATA& fd, UINT flags) {
  std::string name = fd.cFileName;
  // Directories depend on DDL_DIRECTORY alone, DDL_EXCLUSIVE included; "." is left out while ".."
  // is kept.
  if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return (flags & DDL_DIRECTORY) && name != ".";
  DWORD special = fd.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  DWORD asked = flags & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM);
  // Exclusive: the file needs at least one of the attributes asked for, so plain files drop out.
  // The masks work because these DDL_* bits have the same values as the file attributes.
  if (flags & DDL_EXCLUSIVE) {
    DWORD any = flags & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE);
    return (fd.dwFileAttributes & any) != 0;
  }
  // Otherwise plain files are listed, and a file with special attributes needs each of them asked
  // for. A hidden, read-only file is left out when only DDL_HIDDEN is given, as the read-only bit
  // remains.
  return (special & ~asked) == 0;
}

// LB_DIR: adds the matching names of a directory (and the drives); the
// index of the last one added, LB_ERR when none was.
LRESULT AddDirectory(HWND hwnd, ListState* st, UINT flags, const char* spec) {
  LRESULT last = LB_ERR;
  // Each name goes through Insert, so it is sorted if the list is. last is then the place of the
  // most recent name at that moment, not necessarily the end of the list.
  auto add = [&](const std::string& s) {
    LRESULT i = Insert(hwnd, st, -1, reinterpret_cast<LPARAM>(s.c_str()), (Style(hwnd) & LBS_SORT) != 0);
    if (i >= 0) last = i;
  };
  WIN32_FIND_DATA fd{};
  HANDLE h = FindFirstFile(spec && *spec ? spec : "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // In this do-while, continue goes to the FindNextFile test, so a skipped entry still
      // advances the search.
      if (!DirWanted(fd, flags)) continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) add("[" + std::string(fd.cFileName) + "]");
      else add(fd.cFileName);
    } while (FindNextFile(h, &fd));
    FindClose(h);
  }
  if (flags & DDL_DRIVES) {
    for (char d = 'a'; d <= 'z'; ++d) {
      std::string root = std::string(1, d) + ":\\";
      std::string host;
      // Only letters that resolve to a host path are listed, in the form [-c-].
      if (HostPathFromName(root.c_str(), host)) add(std::string("[-") + d + "-]");
    }
  }
  return last;
}

// Uses the font's height, then lets the owner of a fixed owner-drawn list replace it through
// WM_MEASUREITEM. Variable lists keep the font height as the starting value for each item.
void InitHeight(HWND hwnd, ListState* st) {
  Measure m(st->font);
  st->itemHeight = m.Height();
  if (Style(hwnd) & LBS_OWNERDRAWFIXED) st->itemHeight = Measure1(hwnd, st, 0, 0);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListState* st = StateOf<ListState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* s = new ListState;
      SetState(hwnd, s);
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      char cls[32] = "";
      GetClassName(hwnd, cls, sizeof cls);
      // The creation parameter is read as a ListOwnerInfo only for the combo list class; in a
      // plain list it may be anything the creator passed.
      if (cs && cs->lpCreateParams && CompareNoCase(cls, kComboListClass) == 0) {
        s->info = *static_cast<const ListOwnerInfo*>(cs->lpCreateParams);
        s->isComboList = true;
      } else {
        // A plain list reports to its parent for both roles and names itself as the item.
        s->info.notify = s->info.owner = cs ? cs->hwndParent : nullptr;
        s->info.item = hwnd;
        s->info.ctlType = ODT_LISTBOX;
        s->info.ctlId = GetDlgCtrlID(hwnd);
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      delete st;
      // Clearing the pointer sends later messages to the default procedure instead of the freed
      // state.
      SetState<ListState>(hwnd, nullptr);
      return 0;
  }
  // Also covers messages that reach the window before WM_NCCREATE has set up the state.
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: {
      InitHeight(hwnd, st);
      // Without LBS_NOINTEGRALHEIGHT the list shrinks to whole items.
      DWORD style = Style(hwnd);
      if (!(style & LBS_NOINTEGRALHEIGHT) && !Variable(hwnd) && st->itemHeight > 0 && !st->isComboList) {
        RECT cr{};
        GetClientRect(hwnd, &cr);
        int frame = (style & WS_BORDER) ? 2 : 0;
        // The border is drawn inside the client area, so its 2 pixels are taken off before the
        // rounding and added again. A client height of 100 with a border and rows of 16 gives 98,
        // then 96, and a new height of 98. A list too low for one item keeps its size.
        int inner = cr.bottom - frame;
        int fit = inner / st->itemHeight * st->itemHeight;
        if (fit > 0 && fit != inner) ResizeInPlace(hwnd, cr.right, fit + frame);
      }
      return 0;
    }
    case WM_DESTROY:
      // The owner hears of each item while it and the list still exist.
      for (int i = 0; i < Count(st); ++i) DeleteNotice(hwnd, st, i);
      // Emptied here so that messages still to come find no items that have already been reported
      // as deleted.
      st->items.clear();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased; PaintList fills it, which avoids a flash between erasing
      // and drawing.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintList(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      // A taller list has a lower MaxTop, so top may have to move back to fill the new room.
      SetTop(hwnd, st, st->top);
      return 0;
    case WM_SETFONT:
      // The handle is stored and not freed here; it stays the caller's and has to outlive its use
      // by the list.
      st->font = reinterpret_cast<HFONT>(wParam);
      // Owner-drawn lists keep the height their owner chose.
      if (!OwnerDraw(hwnd)) InitHeight(hwnd, st);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      st->focus = true;
      ForgetKeys();
      Redraw(hwnd);
      NotifyList(hwnd, st, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      Redraw(hwnd);
      NotifyList(hwnd, st, LBN_KILLFOCUS);
      return 0;
    case WM_SETREDRAW:
      st->noRedraw = wParam == 0;
      // Changes made while drawing was off were not shown, so turning it on repaints the whole
      // list.
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_ADDSTRING:
      return Insert(hwnd, st, -1, lParam, (Style(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // Keeps the given place even in a list with LBS_SORT.
      return Insert(hwnd, st, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
      return Delete(hwnd, st, static_cast<int>(wParam));
    case LB_RESETCONTENT:
      Reset(hwnd, st);
      return 0;
    case LB_GETCOUNT:
      return Count(st);
    case LB_GETTEXT: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i) || !lParam) return LB_ERR;
      const Item& it = st->items[static_cast<std::size_t>(i)];
      if (!HasStrings(hwnd)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // The caller's buffer must hold the text and its terminating zero, one byte more than
      // LB_GETTEXTLEN reports.
      std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      return HasStrings(hwnd) ? static_cast<LRESULT>(st->items[static_cast<std::size_t>(i)].text.size())
                              : static_cast<LRESULT>(sizeof(std::uintptr_t));
    }
    case LB_SETCURSEL: {
      if (AnyMulti(hwnd)) return LB_ERR;
      int i = static_cast<int>(wParam);
      // Any index outside the list, -1 included, clears the selection; LB_ERR is the answer even
      // when clearing was the intention.
      if (!Valid(st, i)) {
        st->cur = -1;
        Redraw(hwnd);
        return LB_ERR;
      }
      st->cur = i;
      st->caret = i;
      EnsureVisible(hwnd, st, i);
      Redraw(hwnd);
      return i;
    }
    case LB_GETCURSEL:
      // In a multiple or extended list this answers the caret item, selected or not.
      if (AnyMulti(hwnd)) return Count(st) ? st->caret : LB_ERR;
      return st->cur >= 0 ? st->cur : LB_ERR;
    case LB_SETSEL: {
      if (!AnyMulti(hwnd)) return LB_ERR;
      int i = static_cast<int>(lParam);
      // An index of -1 sets or clears every item and leaves caret and anchor where they were.
      if (i == -1) {
        for (Item& it : st->items) it.sel = wParam != 0;
      } else {
        if (!Valid(st, i)) return LB_ERR;
        st->items[static_cast<std::size_t>(i)].sel = wParam != 0;
        st->caret = i;
        st->anchor = i;
      }
      Redraw(hwnd);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      return IsSelected(hwnd, st, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      if (!AnyMulti(hwnd)) return LB_ERR;
      return std::count_if(st->items.begin(), st->items.end(), [](const Item& it) { return it.sel; });
    }
    case LB_GETSELITEMS: {
      if (!AnyMulti(hwnd) || !lParam) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0, room = static_cast<int>(wParam);
      // Indices come out in ascending order and stop at the number the caller has room for.
      for (int i = 0; i < Count(st) && n < room; ++i)
        if (st->items[static_cast<std::size_t>(i)].sel) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!AnyMulti(hwnd)) return LB_ERR;
      // The ends come as two 16-bit words, in either order; an end beyond the list is cut off at
      // the last item.
      int a = LOWORD(static_cast<std::uintptr_t>(lParam)), b = HIWORD(static_cast<std::uintptr_t>(lParam));
      if (a > b) std::swap(a, b);
      for (int i = a; i <= b && i < Count(st); ++i) st->items[static_cast<std::size_t>(i)].sel = wParam != 0;
      Redraw(hwnd);
      return 0;
    }
    case LB_FINDSTRING:
      return Find(hwnd, st, static_cast<int>(wParam), lParam, false);
    case LB_FINDSTRINGEXACT:
      return Find(hwnd, st, static_cast<int>(wParam), lParam, true);
    case LB_SELECTSTRING: {
      LRESULT i = Find(hwnd, st, static_cast<int>(wParam), lParam, false);
      if (i == LB_ERR) return LB_ERR;
      // Adds the found item to a multiple selection without clearing the others. No LBN_SELCHANGE
      // goes out, as with the other selection messages.
      if (AnyMulti(hwnd)) {
        st->items[static_cast<std::size_t>(i)].sel = true;
        st->caret = static_cast<int>(i);
      } else {
        st->cur = st->caret = static_cast<int>(i);
      }
      EnsureVisible(hwnd, st, static_cast<int>(i));
      Redraw(hwnd);
      return i;
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      st->items[static_cast<std::size_t>(i)].data = static_cast<std::uintptr_t>(lParam);
      return TRUE;
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      return static_cast<LRESULT>(st->items[static_cast<std::size_t>(i)].data);
    }
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(wParam);
      // Index 0 is accepted on an empty list, so a caller may reset the position without checking
      // the count.
      if (!Valid(st, i) && !(i == 0 && Count(st) == 0)) return LB_ERR;
      SetTop(hwnd, st, i);
      return 0;
    }
    case LB_GETTOPINDEX:
      return st->top;
    case LB_SETCARETINDEX: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      st->caret = i;
      // In a single selection list the caret and the selection go together, so this selects the
      // item as well.
      if (!AnyMulti(hwnd)) st->cur = i;
      EnsureVisible(hwnd, st, i);
      Redraw(hwnd);
      return 0;
    }
    case LB_GETCARETINDEX:
      return AnyMulti(hwnd) ? st->caret : (st->cur >= 0 ? st->cur : st->caret);
    case LB_SETANCHORINDEX: {
      int i = static_cast<int>(wParam);
      if (!Valid(st, i)) return LB_ERR;
      st->anchor = i;
      return 0;
    }
    case LB_GETANCHORINDEX:
      return st->anchor;
    case LB_SETTABSTOPS: {
      int n = static_cast<int>(wParam);
      const int* stops = reinterpret_cast<const int*>(lParam);
      Measure m(st->font);
      st->tabs.clear();
      if (n > 0 && !stops) return FALSE;
      int base = m.AveWidth();
      if (n == 0) {
        // The default: every 32 dialog units.
      } else {
        // Stops arrive in dialog units and are kept in pixels: 40 units with an average width of 8
        // become 80. They are worked out with the font set at this moment.
        for (int i = 0; i < n; ++i) st->tabs.push_back(stops[i] * base / 4);
      }
      Redraw(hwnd);
      return TRUE;
    }
    case LB_SETITEMHEIGHT: {
      int h = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (h <= 0 || h > 255) return LB_ERR;
      // A variable list changes one item, any other list changes all rows and ignores the index.
      if (Variable(hwnd)) {
        int i = static_cast<int>(wParam);
        if (!Valid(st, i)) return LB_ERR;
        st->items[static_cast<std::size_t>(i)].height = h;
      } else {
        st->itemHeight = h;
      }
      SetTop(hwnd, st, st->top);
      Redraw(hwnd);
      return 0;
    }
    case LB_GETITEMHEIGHT: {
      if (Variable(hwnd)) {
        int i = static_cast<int>(wParam);
        if (!Valid(st, i)) return LB_ERR;
        return HeightOf(hwnd, st, i);
      }
      return st->itemHeight;
    }
    case LB_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !ItemRect(hwnd, st, static_cast<int>(wParam), r)) return LB_ERR;
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      POINT pt = PointOf(lParam);
      bool outside = false;
      int i = ItemAt(hwnd, st, pt, &outside);
      // The low word is the nearest item and bit 16 says the point was not on one: item 5 from
      // outside gives 0x10005.
      return static_cast<LRESULT>(static_cast<DWORD>(i & 0xFFFF) | (outside ? 0x10000u : 0u));
    }
    case LB_DIR:
      return AddDirectory(hwnd, st, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_SETCOLUMNWIDTH:
      st->columnWidth = static_cast<int>(wParam);
      SetTop(hwnd, st, st->top);
      Redraw(hwnd);
      return 0;
    case LB_SETHORIZONTALEXTENT:
      // The limit keeps sideways positions within the signed 16 bits that WM_HSCROLL is read with.
      st->hExtent = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
      // The bar may come or go: the rows that fit and the offset follow.
      SetLeft(hwnd, st, st->left);
      SetTop(hwnd, st, st->top);
      Redraw(hwnd);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return st->hExtent;
    case WM_VSCROLL:
      ScrollBy(hwnd, st, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_HSCROLL:
      ScrollSideways(hwnd, st, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A combo list leaves the focus where it is.
      if (GetFocus() != hwnd && !st->isComboList) SetFocus(hwnd);
      POINT pt = PointOf(lParam);
      // A dropped list holding the capture also receives clicks made elsewhere; one outside its
      // client area closes it without a choice.
      if (st->isComboList && (Style(hwnd) & WS_POPUP) && GetCapture() == hwnd && !st->tracking) {
        RECT rc{};
        GetClientRect(hwnd, &rc);
        if (!PtInRect(&rc, pt)) {
          NotifyList(hwnd, st, kListCancelled);
          return 0;
        }
      }
      // The bars come first and take the press for themselves; at most one of the two handles it.
      if (MouseOnBar(hwnd, st, pt) || MouseOnHBar(hwnd, st, pt)) return 0;
      bool outside = false;
      int i = ItemAt(hwnd, st, pt, &outside);
      if (outside || !Valid(st, i)) return 0;
      bool shift = (wParam & MK_SHIFT) != 0, ctrl = (wParam & MK_CONTROL) != 0;
      if (msg == WM_LBUTTONDBLCLK) {
        // The first click of the pair has already selected the item, so this only notifies.
        NotifySel(hwnd, st, LBN_DBLCLK);
        return 0;
      }
      // Shift and Ctrl count in extended lists only. In a multiple selection list every click
      // toggles.
      UserSelect(hwnd, st, i, shift && ExtSel(hwnd), ctrl && ExtSel(hwnd), MultiSel(hwnd) || (ExtSel(hwnd) && ctrl));
      st->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT pt = PointOf(lParam);
      if (st->dragThumb) {
        RECT bar = BarRect(hwnd);
        ScrollState s = BarState(hwnd, st);
        SbGeometry g = LayoutScrollBar(bar, true, s);
        // The geometry is worked out anew at each move, and grab keeps the same point of the thumb
        // under the pointer.
        SetTop(hwnd, st, ScrollPosFromThumb(g, true, s, pt.y, st->grab));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      if (st->dragHThumb) {
        RECT bar = HBarRect(hwnd);
        ScrollState s = HBarState(hwnd, st);
        SbGeometry g = LayoutScrollBar(bar, false, s);
        SetLeft(hwnd, st, ScrollPosFromThumb(g, false, s, pt.x, st->grab));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      if (st->isComboList && (Style(hwnd) & WS_POPUP) && IsWindowVisible(hwnd) && !st->tracking && !AnyMulti(hwnd)) {
        // A dropped combo list follows the mouse: the item under it is
        // selected (the combo box puts the selection back on Escape).
        RECT in = Inner(hwnd);
        bool outside = false;
        // Outside the items -1 is used in place of the nearest item, so hovering beyond the edge
        // neither selects nor scrolls.
        int i = PtInRect(&in, pt) ? ItemAt(hwnd, st, pt, &outside) : -1;
        if (!outside && Valid(st, i) && i != st->cur) UserSelect(hwnd, st, i, false, false, false);
        return 0;
      }
      if (st->tracking && !AnyMulti(hwnd)) {
        bool outside = false;
        // Outside is ignored here: with the button held, the nearest item is selected, and its
        // being beyond the edge is what makes the list scroll.
        int i = ItemAt(hwnd, st, pt, &outside);
        if (Valid(st, i) && i != st->cur) UserSelect(hwnd, st, i, false, false, false);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      // Read before the flag is cleared, and before ReleaseCapture, whose WM_CAPTURECHANGED clears
      // it too.
      bool wasTracking = st->tracking;
      st->tracking = false;
      st->dragThumb = false;
      st->dragHThumb = false;
      if (st->pressed != SbPart::None || st->pressedH != SbPart::None) {
        st->pressed = st->pressedH = SbPart::None;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // A dropped combo list keeps the mouse until its combo box closes it.
      bool dropped = st->isComboList && (Style(hwnd) & WS_POPUP) && IsWindowVisible(hwnd);
      if (GetCapture() == hwnd && !dropped) ReleaseCapture();
      // Sent only if the press began on an item of this list, so the release of a scroll bar press
      // chooses nothing. It comes last, when the mouse state is already reset.
      if (wasTracking && st->isComboList) NotifyList(hwnd, st, kListChosen);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so no button release may follow and all drags end here. The
      // list taking the capture again itself does not count.
      if (reinterpret_cast<HWND>(lParam) != hwnd) {
        st->tracking = false;
        st->dragThumb = st->dragHThumb = false;
        st->pressed = st->pressedH = SbPart::None;
      }
      return 0;
    case WM_KEYDOWN:
      TrackKey(msg, wParam);
      KeyDownList(hwnd, st, wParam);
      return 0;
    case WM_KEYUP:
      TrackKey(msg, wParam);
      return 0;
    case WM_CHAR:
      CharList(hwnd, st, static_cast<unsigned char>(wParam));
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
