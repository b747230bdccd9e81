// The list view "SysListView32" in its report form: rows of texts in
// columns under a header drawn by the control itself, item states
// (selected, focused, overlay and state images), sorted insertion, hit
// tests, scrolling by rows, owner-drawn rows, and the LVN_* and NM_*
// notifications to the parent.
//
// Rows are kept in blocks of a few hundred, so that inserting into a sorted
// list of a hundred thousand rows stays cheap wherever the row lands.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/controls/ctlimpl.h"
#include "platform/kernel/strings.h"

namespace kstv::controls {

namespace {

// Applied on both sides of a cell, so a cell 50 wide leaves 38 for its text.
constexpr int kTextPad = 6;         // text inset of a cell and of a header item
// The grip reaches to both sides of the divider: with the divider at x = 100, a press from 96 to
// 104 takes hold of it.
constexpr int kDividerGrip = 4;     // how near a header divider a press drags it
// Twice kTextPad, so that the insets DrawCellText takes off leave just the measured text: a text
// 80 wide gives a column of 92, and 92 - 12 is 80 again.
constexpr int kAutoSizePad = 12;

// One row. The states live in the row itself, so selection and focus travel with it when rows are
// inserted above it or the list is sorted.
struct LvItem {
  std::vector<std::string> texts;  // by subitem
  int image = -1;
  UINT state = 0;
  LPARAM param = 0;
  int indent = 0;
  // Any subitem without a stored text reads as empty, so a column may be added without touching
  // the rows. The reference points into the row, or at the shared empty string, and lasts only
  // until the texts change.
  const std::string& Text(int sub) const {
    static const std::string empty;
    return sub >= 0 && sub < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(sub)] : empty;
  }
};

// The rows in order, in blocks.
class RowStore {
 public:
  RowStore() = default;
  // The store owns its rows through plain pointers; a copy would delete the same rows a second
  // time.
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  ~RowStore() { Clear(); }
  int Size() const { return count_; }
  // The index must lie in [0, Size()); the callers check it before they get here.
  LvItem* At(int i) const {
    auto [b, o] = Locate(i);
    return blocks_[b][o];
  }
  // Takes ownership of item. An index at or past the end appends to the last block; any other puts
  // the item before the row now at i.
  void Insert(int i, LvItem* item) {
    if (blocks_.empty()) blocks_.emplace_back();
    std::size_t b = 0, o = 0;
    if (i >= count_) {
      b = blocks_.size() - 1;
      o = blocks_[b].size();
    } else {
      std::tie(b, o) = Locate(i);
    }
    blocks_[b].insert(blocks_[b].begin() + static_cast<std::ptrdiff_t>(o), item);
    ++count_;
    // A block that reaches 1025 rows is split into one of 512 and one of 513, so an insertion
    // never shifts more than about a thousand pointers, plus the short list of blocks when one
    // splits.
    if (blocks_[b].size() > 2 * kBlock) {
      std::vector<LvItem*> tail(blocks_[b].begin() + kBlock, blocks_[b].end());
      blocks_[b].resize(kBlock);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    }
  }
  // Gives the row back to the caller, who must delete it. The index must name an existing row.
  LvItem* Erase(int i) {
    auto [b, o] = Locate(i);
    LvItem* item = blocks_[b][o];
    blocks_[b].erase(blocks_[b].begin() + static_cast<std::ptrdiff_t>(o));
    // An emptied block has to go: UpperBound reads the last row of each block and relies on there
    // being one.
    if (blocks_[b].empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    --count_;
    return item;
  }
  void Clear() {
    for (auto& block : blocks_)
      for (LvItem* item : block) delete item;
    blocks_.clear();
    count_ = 0;
  }
  // The index after every row that does not come after v (before(a, b):
  // a sorts before b), so equal rows keep their order of insertion.
  template <class Before>
  int UpperBound(const LvItem& v, Before before) const {
    // Works only if the rows already stand in the order of before. Whole blocks are passed over by
    // looking at their last row alone: with blocks ending in "f" and "p", the text "k" skips the
    // first, adds its size to base, and is then placed by binary search within the second.
    int base = 0;
    for (const auto& block : blocks_) {
      if (before(v, *block.back())) {
        auto it = std::upper_bound(block.begin(), block.end(), &v,
                                   [&](const LvItem* a, const LvItem* b) { return before(*a, *b); });
        return base + static_cast<int>(it - block.begin());
      }
      base += static_cast<int>(block.size());
    }
    return count_;
  }
  // The pointers still belong to the store. The result serves to sort the rows and hand them back
  // through Reorder.
  std::vector<LvItem*> Flatten() const {
    std::vector<LvItem*> all;
    all.reserve(static_cast<std::size_t>(count_));
    for (const auto& block : blocks_) all.insert(all.end(), block.begin(), block.end());
    return all;
  }
  // Takes the rows in this order (the same rows, reordered).
  void Reorder(const std::vector<LvItem*>& all) {
    // Drops only the pointers, not the rows, since all holds the same ones. A row left out of all
    // would leak, and one listed twice would be deleted twice.
    blocks_.clear();
    // Refills the blocks to an even 512: 1200 rows become blocks of 512, 512 and 176.
    for (std::size_t i = 0; i < all.size(); i += kBlock)
      blocks_.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i),
                           all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), i + kBlock)));
    count_ = static_cast<int>(all.size());
  }
  template <class F>
  void ForEach(F f) const {
    // f must not add or remove rows, because the loops hold iterators into the blocks while it
    // runs.
    int i = 0;
    for (const auto& block : blocks_)
      for (LvItem* item : block) f(i++, item);
  }

 private:
  static constexpr std::size_t kBlock = 512;
  // Walks the blocks, taking each size off the index: with blocks of 512 and 513, row 600 is found
  // in block 1 at offset 88. The cost grows with the number of blocks, not of rows. There must be
  // at least one block.
  std::pair<std::size_t, std::size_t> Locate(int i) const {
    std::size_t left = static_cast<std::size_t>(i);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (left < blocks_[b].size()) return {b, left};
      left -= blocks_[b].size();
    }
    return {blocks_.size() - 1, blocks_.back().size() - 1};
  }
  // No block is empty, none keeps more than 1024 rows, and the sizes add up to count_. An empty
  // list has no blocks at all.
  std::vector<std::vector<LvItem*>> blocks_;
  int count_ = 0;
};

// subItem names the text of a row that the column shows. It need not equal the column's position,
// so columns can stand in another order than the texts.
struct LvColumn {
  std::string text;
  int width = 50;
  int fmt = LVCFMT_LEFT;
  int subItem = 0;
};

// All that one list window remembers between messages. ListViewProc obtains it for each message
// and passes it down to the functions here.
struct ListViewState {
  RowStore rows;
  std::vector<LvColumn> columns;
  // The handles are borrowed: LVM_SETIMAGELIST gives the old one back to the caller, and nothing
  // here destroys them. Rows take their icons and their least height from small.
  HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
  HFONT font = nullptr;
  // Kept by UpdateScroll between 0 and the last position that still fills the page, so any change
  // to it is followed by a call there, at once or before the next paint.
  int top = 0;      // first row shown
  // Only LVM_SCROLL changes it; the vertical bar has no part in it.
  int xScroll = 0;  // pixels scrolled to the left
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  DWORD exStyle = 0;
  bool focus = false;
  // Set to the owner's answer, 0 included, so the question is put only once.
  int ownerHeight = -1;  // owner-drawn row height (-1: not asked yet)
  int dragColumn = -1, dragX = 0, dragWidth = 0;  // header divider being dragged
  int pressedColumn = -1;                           // header item pressed
  bool noRedraw = false;
  int textHeight = -1;  // of the font, measured once per font
  // Rows added since the scroll bar was last set, and whether a repaint is
  // already asked for: a hundred thousand insertions set each once.
  bool scrollStale = false;
  bool paintAsked = false;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }

int TextHeight(ListViewState* st) {
  // WM_SETFONT puts -1 back, which makes the next call measure the new font.
  if (st->textHeight < 0) st->textHeight = Measure(st->font).Height();
  return st->textHeight;
}

int HeaderHeight(HWND hwnd, ListViewState* st) {
  if (Style(hwnd) & LVS_NOCOLUMNHEADER) return 0;
  return TextHeight(st) + 8;
}

int RowHeight(HWND hwnd, ListViewState* st) {
  if (Style(hwnd) & LVS_OWNERDRAWFIXED) {
    if (st->ownerHeight < 0) {
      // The owner may give its own row height, once.
      MEASUREITEMSTRUCT mi{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, 0, 0};
      SendMessage(GetParent(hwnd), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
      st->ownerHeight = static_cast<int>(mi.itemHeight);
    }
    // An owner that leaves the height at 0 gets the ordinary row height below, without being asked
    // again.
    if (st->ownerHeight > 0) return st->ownerHeight;
  }
  int h = TextHeight(st);
  int cx = 0, cy = 0;
  if (st->small && ImageList_GetIconSize(st->small, &cx, &cy)) h = std::max(h, cy);
  return h + 2;
}

// Counts whole rows only: a client height of 200 with a header of 21 and rows of 18 gives 179 / 18
// = 9. The result can be 0 in a very small window, so callers that page or scroll by it raise it
// to 1.
int PerPage(HWND hwnd, ListViewState* st) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return std::max(0, (rc.bottom - rc.top - HeaderHeight(hwnd, st)) / std::max(1, RowHeight(hwnd, st)));
}

// In client coordinates, so it is negative for a column scrolled off to the left. Passing the
// number of columns gives the right edge of the last one.
int ColumnLeft(const ListViewState* st, int col) {
  int x = -st->xScroll;
  for (int c = 0; c < col && c < static_cast<int>(st->columns.size()); ++c) x += st->columns[static_cast<std::size_t>(c)].width;
  return x;
}
// ColumnLeft starts from -xScroll; adding xScroll back makes the width independent of the
// scrolling.
int TotalWidth(const ListViewState* st) { return ColumnLeft(st, static_cast<int>(st->columns.size())) + st->xScroll; }

int ImageWidth(HIMAGELIST list) {
  int cx = 0, cy = 0;
  return list && ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}

// Many changes ask for one repaint: the first invalidates the window and sets paintAsked, and the
// others return at once until Paint clears it. While redrawing is switched off nothing is asked
// for, and WM_SETREDRAW makes up for it.
void Redraw(HWND hwnd, ListViewState* st) {
  if (st->noRedraw || st->paintAsked) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  st->paintAsked = true;
}

void UpdateScroll(HWND hwnd, ListViewState* st) {
  st->scrollStale = false;
  int per = PerPage(hwnd, st);
  int count = st->rows.Size();
  // With 100 rows and 20 to a page, top may be at most 80; with 3 rows it must be 0. This comes
  // before the LVS_NOSCROLL test because a list without a bar needs a valid top as well.
  st->top = std::clamp(st->top, 0, std::max(0, count - std::max(1, per)));
  if (Style(hwnd) & LVS_NOSCROLL) return;
  // The range is inclusive, so 100 rows run from 0 to 99. With a page of 20 the bar itself stops
  // at 99 - 20 + 1 = 80, the same limit as the clamp above.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), static_cast<UINT>(per), st->top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, st->noRedraw ? FALSE : TRUE);
}

// Rectangles of row i (LVIR_*), in client coordinates, whether shown or not.
RECT RowRect(HWND hwnd, ListViewState* st, int i, int code, int column = 0) {
  int h = RowHeight(hwnd, st);
  RECT r{};
  // Rows above the top one get coordinates over the header, or negative ones. With a header of 21,
  // rows of 18 and top 10, row 12 starts at 21 + 2 * 18 = 57.
  r.top = HeaderHeight(hwnd, st) + (i - st->top) * h;
  r.bottom = r.top + h;
  int left = ColumnLeft(st, column);
  int colWidth = column < static_cast<int>(st->columns.size()) ? st->columns[static_cast<std::size_t>(column)].width : 0;
  // Columns after the first have neither icon nor indent, so every code gives the plain cell.
  if (column > 0) {
    r.left = left;
    r.right = left + colWidth;
    return r;
  }
  const LvItem* item = st->rows.At(i);
  int stateW = (st->stateImages && (item->state & LVIS_STATEIMAGEMASK)) ? ImageWidth(st->stateImages) : 0;
  // From the left, column 0 holds the state image, the indent counted in icon widths, the icon and
  // the label. Without a small image list the icon width is 0, so indent has no effect and the
  // label starts where the icon would.
  int iconLeft = left + stateW + item->indent * ImageWidth(st->small);
  int iconW = ImageWidth(st->small);
  switch (code) {
    case LVIR_BOUNDS:
      r.left = left;
      r.right = left + TotalWidth(st);
      break;
    case LVIR_ICON:
      r.left = iconLeft;
      r.right = iconLeft + iconW;
      break;
    case LVIR_LABEL:
      r.left = iconLeft + iconW;
      // In a column narrower than its icon the label becomes empty instead of turning inside out.
      r.right = std::max<LONG>(r.left, left + colWidth);
      break;
    default:  // LVIR_SELECTBOUNDS
      r.left = iconLeft;
      r.right = (st->exStyle & LVS_EX_FULLROWSELECT) ? left + TotalWidth(st) : std::max(iconLeft + iconW, left + colWidth);
      break;
  }
  return r;
}

// LVHT_* of a point; *item the row (-1 when none), *sub its column.
UINT HitTest(HWND hwnd, ListViewState* st, POINT pt, int* item, int* sub) {
  *item = -1;
  *sub = 0;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  int hh = HeaderHeight(hwnd, st);
  UINT flags = 0;
  // The header counts as above the rows, so a point on it never names a row, whatever its x.
  if (pt.y < hh) return LVHT_ABOVE;
  if (pt.x < 0) flags |= LVHT_TOLEFT;
  if (pt.x >= rc.right) flags |= LVHT_TORIGHT;
  if (pt.y >= rc.bottom) flags |= LVHT_BELOW;
  if (flags) return flags;
  // The part of a row under the point is dropped by the division: with a header of 21, rows of 18
  // and top 10, y = 60 gives 10 + 39 / 18 = row 12.
  int row = st->top + (pt.y - hh) / std::max(1, RowHeight(hwnd, st));
  if (row >= st->rows.Size()) return LVHT_NOWHERE;
  for (int c = 0; c < static_cast<int>(st->columns.size()); ++c) {
    int l = ColumnLeft(st, c);
    if (pt.x >= l && pt.x < l + st->columns[static_cast<std::size_t>(c)].width) *sub = c;
  }
  RECT icon = RowRect(hwnd, st, row, LVIR_ICON);
  RECT label = RowRect(hwnd, st, row, LVIR_LABEL);
  RECT bounds = RowRect(hwnd, st, row, LVIR_BOUNDS);
  // Tried from left to right. Space left of the icon, the indent included, counts as the state
  // image when there is such a list; right of the label a row is hit only with full-row selection.
  // Until one of these holds, *item stays -1.
  if (pt.x < icon.left && pt.x >= bounds.left && st->stateImages) flags = LVHT_ONITEMSTATEICON;
  else if (pt.x >= icon.left && pt.x < icon.right) flags = LVHT_ONITEMICON;
  else if (pt.x >= label.left && pt.x < label.right) flags = LVHT_ONITEMLABEL;
  else if ((st->exStyle & LVS_EX_FULLROWSELECT) && pt.x >= bounds.left && pt.x < bounds.right) flags = LVHT_ONITEMLABEL;
  else return LVHT_NOWHERE;
  *item = row;
  return flags;
}

// The parent gets a structure on this stack and has it only for the length of the call. Its answer
// is returned, because LVN_ITEMCHANGING and LVN_DELETEALLITEMS act on it.
LRESULT NotifyList(HWND hwnd, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param,
                   POINT pt = POINT{0, 0}) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  nm.lParam = param;
  return SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

void NotifyActivate(HWND hwnd, UINT code, int item, int sub, POINT pt, UINT keys) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = pt;
  nm.uKeyFlags = keys;
  SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

// Changes the states of row i in mask; the parent may refuse
// (LVN_ITEMCHANGING answered TRUE). A single-selection list keeps one row
// selected, and every list one row focused.
void SetItemStates(HWND hwnd, ListViewState* st, int i, UINT state, UINT mask) {
  LvItem* item = st->rows.At(i);
  // Bits outside mask are kept: a focused row (1) given state 2 with mask 2 becomes 3, focused and
  // selected.
  UINT newState = (item->state & ~mask) | (state & mask);
  // No notification goes out when nothing changes, so setting a state twice is silent the second
  // time.
  if (newState == item->state) return;
  // The other rows lose the state first, each through this same function, so the parent hears of
  // every one. The nested calls only clear bits and so never come back into these branches.
  if ((newState & LVIS_SELECTED) && !(item->state & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) {
    st->rows.ForEach([&](int j, LvItem* other) {
      if (j != i && (other->state & LVIS_SELECTED)) SetItemStates(hwnd, st, j, 0, LVIS_SELECTED);
    });
  }
  if ((newState & LVIS_FOCUSED) && !(item->state & LVIS_FOCUSED)) {
    st->rows.ForEach([&](int j, LvItem* other) {
      if (j != i && (other->state & LVIS_FOCUSED)) SetItemStates(hwnd, st, j, 0, LVIS_FOCUSED);
    });
  }
  UINT old = item->state;
  // Sent before the row is touched, so the parent still reads the old state if it asks;
  // LVN_ITEMCHANGED follows once the new one is stored.
  if (NotifyList(hwnd, LVN_ITEMCHANGING, i, 0, newState, old, LVIF_STATE, item->param)) return;
  item->state = newState;
  NotifyList(hwnd, LVN_ITEMCHANGED, i, 0, newState, old, LVIF_STATE, item->param);
  Redraw(hwnd, st);
}

void ClearSelection(HWND hwnd, ListViewState* st) {
  st->rows.ForEach([&](int j, LvItem* item) {
    if (item->state & LVIS_SELECTED) SetItemStates(hwnd, st, j, 0, LVIS_SELECTED);
  });
}

void EnsureVisible(HWND hwnd, ListViewState* st, int i, bool partialOk) {
  int per = std::max(1, PerPage(hwnd, st));
  (void)partialOk;  // rows are whole: a row is either shown or not
  // Scrolls as little as possible. With top 5 and 20 rows to a page, row 30 sets top to 11, which
  // shows rows 11 to 30; row 2 sets top to 2; row 10 moves nothing.
  if (i < st->top) st->top = i;
  else if (i >= st->top + per) st->top = i - per + 1;
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
}

// Compares first texts as the sorted styles order them: letter case not
// counted.
bool SortsBefore(bool descending, const LvItem& a, const LvItem& b) {
  // Both directions compare strictly, so equal texts come before each other in neither. UpperBound
  // needs that, and it puts a new row after its equals in a descending list too.
  int c = lstrcmpi(a.Text(0).c_str(), b.Text(0).c_str());
  return descending ? c > 0 : c < 0;
}

void CopyText(const std::string& s, char* buf, int room) {
  if (!buf || room <= 0) return;
  // room counts the closing zero: with room for 5, "Widget" is cut to "Widg".
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(room - 1));
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
}

// LPSTR_TEXTCALLBACK is a marker and not an address that can be read, so it must be told apart
// before a string is built from it. It is stored as an empty text, just as null is.
std::string TextOf(const char* p) { return p && p != LPSTR_TEXTCALLBACK ? std::string(p) : std::string(); }

void SetText(LvItem* item, int sub, const char* text) {
  if (sub < 0) return;
  // Grows the row up to the subitem: setting subitem 3 of a row with one text makes four, and
  // those between stay empty.
  if (static_cast<int>(item->texts.size()) <= sub) item->texts.resize(static_cast<std::size_t>(sub) + 1);
  item->texts[static_cast<std::size_t>(sub)] = TextOf(text);
}

int InsertItem(HWND hwnd, ListViewState* st, const LVITEM* lv) {
  // A row is created only through its first subitem; the texts of the others are set afterwards.
  if (!lv || lv->iSubItem != 0) return -1;
  auto* item = new LvItem;
  item->texts.resize(std::max<std::size_t>(1, st->columns.size()));
  if (lv->mask & LVIF_TEXT) SetText(item, 0, lv->pszText);
  if (lv->mask & LVIF_IMAGE) item->image = lv->iImage;
  if (lv->mask & LVIF_PARAM) item->param = lv->lParam;
  if (lv->mask & LVIF_INDENT) item->indent = std::max(0, lv->iIndent);
  UINT state = (lv->mask & LVIF_STATE) ? (lv->state & lv->stateMask) : 0;
  DWORD style = Style(hwnd);
  bool descending = (style & LVS_SORTDESCENDING) != 0;
  // In a sorted list the text decides the place and iItem is ignored; with both sort styles set,
  // descending wins. The text must already be in the item here, since UpperBound compares it.
  int at = (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
               ? st->rows.UpperBound(*item, [&](const LvItem& a, const LvItem& b) { return SortsBefore(descending, a, b); })
               : std::clamp(lv->iItem, 0, st->rows.Size());
  st->rows.Insert(at, item);
  // With top 10, a row inserted at 3 makes top 11. One inserted at 10 itself leaves top alone and
  // becomes the first row shown.
  if (at < st->top) ++st->top;  // the rows shown stay where they were
  NotifyList(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, item->param);
  // The row is stored with no states and gets them only after LVN_INSERTITEM, so the parent knows
  // of the row before it hears that it was selected or focused, and may refuse the change.
  if (state) SetItemStates(hwnd, st, at, state, state);
  // More rows leave the top row valid; the bar is set before it is next
  // used or drawn.
  st->scrollStale = true;
  Redraw(hwnd, st);
  return at;
}

BOOL DeleteItem(HWND hwnd, ListViewState* st, int i) {
  if (i < 0 || i >= st->rows.Size()) return FALSE;
  // The parent is told while the row still exists, so it can read it or free what param refers to.
  NotifyList(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, st->rows.At(i)->param);
  delete st->rows.Erase(i);
  // Keeps the same rows in view when one above them goes; UpdateScroll then corrects top if the
  // list has become too short.
  if (i < st->top) --st->top;
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
  return TRUE;
}

BOOL DeleteAll(HWND hwnd, ListViewState* st) {
  // Answered TRUE, the parent wants no LVN_DELETEITEM for each row.
  bool quiet = NotifyList(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
  // The rows are still all in place during these calls, so the indices sent count up from 0 and
  // each one is valid.
  if (!quiet)
    st->rows.ForEach([&](int i, LvItem* item) { NotifyList(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, item->param); });
  st->rows.Clear();
  st->top = 0;
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
  return TRUE;
}

BOOL GetItem(ListViewState* st, LVITEM* lv) {
  if (!lv || lv->iItem < 0 || lv->iItem >= st->rows.Size()) return FALSE;
  const LvItem* item = st->rows.At(lv->iItem);
  if (lv->mask & LVIF_TEXT) CopyText(item->Text(lv->iSubItem), lv->pszText, lv->cchTextMax);
  // Image, param, state and indent belong to the row, not to a subitem, so for other subitems only
  // the text is filled in.
  if (lv->iSubItem != 0) return TRUE;
  if (lv->mask & LVIF_IMAGE) lv->iImage = item->image;
  if (lv->mask & LVIF_PARAM) lv->lParam = item->param;
  if (lv->mask & LVIF_STATE) lv->state = item->state & lv->stateMask;
  if (lv->mask & LVIF_INDENT) lv->iIndent = item->indent;
  return TRUE;
}

BOOL SetItem(HWND hwnd, ListViewState* st, const LVITEM* lv) {
  if (!lv || lv->iItem < 0 || lv->iItem >= st->rows.Size() || lv->iSubItem < 0) return FALSE;
  LvItem* item = st->rows.At(lv->iItem);
  if (lv->mask & LVIF_TEXT) SetText(item, lv->iSubItem, lv->pszText);
  if (lv->iSubItem == 0) {
    if (lv->mask & LVIF_IMAGE) item->image = lv->iImage;
    if (lv->mask & LVIF_PARAM) item->param = lv->lParam;
    if (lv->mask & LVIF_INDENT) item->indent = std::max(0, lv->iIndent);
    // States go through SetItemStates so that the parent is asked and other rows give up selection
    // or focus; the fields above are stored without a notification. A changed text does not move
    // the row in a sorted list.
    if (lv->mask & LVIF_STATE) SetItemStates(hwnd, st, lv->iItem, lv->state, lv->stateMask);
  }
  Redraw(hwnd, st);
  return TRUE;
}

int NextItem(ListViewState* st, int start, UINT flags) {
  // With neither flag want is 0 and every row qualifies, so the call just steps to the
  // neighbouring row. With both, a row must be selected and focused.
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  auto ok = [&](int i) { return (st->rows.At(i)->state & want) == want; };
  if (flags & LVNI_ABOVE) {
    for (int i = start - 1; i >= 0; --i)
      if (ok(i)) return i;
    return -1;
  }
  // The search leaves out start itself; -1 therefore begins at row 0.
  for (int i = std::max(-1, start) + 1; i < st->rows.Size(); ++i)
    if (ok(i)) return i;
  return -1;
}

int FindItem(ListViewState* st, int start, const LVFINDINFO* fi) {
  if (!fi) return -1;
  int n = st->rows.Size();
  std::string want = TextOf(fi->psz);
  auto match = [&](int i) {
    const LvItem* item = st->rows.At(i);
    // A search by param takes precedence and ignores the text. LVFI_PARTIAL matches the beginning
    // of the first text, so an empty wanted text then matches every row.
    if (fi->flags & LVFI_PARAM) return item->param == fi->lParam;
    if (!(fi->flags & (LVFI_STRING | LVFI_PARTIAL))) return false;
    const std::string& t = item->Text(0);
    if (fi->flags & LVFI_PARTIAL) return t.size() >= want.size() && lstrcmpi(t.substr(0, want.size()).c_str(), want.c_str()) == 0;
    return lstrcmpi(t.c_str(), want.c_str()) == 0;
  };
  // Begins after start. With LVFI_WRAP the search goes on from row 0 up to and including start:
  // from 2 in a list of 5 the order is 3, 4, 0, 1, 2.
  for (int i = start + 1; i < n; ++i)
    if (match(i)) return i;
  if (fi->flags & LVFI_WRAP)
    for (int i = 0; i <= start && i < n; ++i)
      if (match(i)) return i;
  return -1;
}

int ColumnAutoWidth(ListViewState* st, int col, bool header) {
  Measure m(st->font);
  int sub = st->columns[static_cast<std::size_t>(col)].subItem;
  int w = 0;
  // Measures every row, shown or not, so the cost grows with the length of the list.
  st->rows.ForEach([&](int, LvItem* item) { w = std::max(w, m.Width(item->Text(sub))); });
  if (col == 0) w += ImageWidth(st->small);
  if (header) w = std::max(w, m.Width(st->columns[static_cast<std::size_t>(col)].text));
  return w + kAutoSizePad;
}

// Gives the system colour at the time of drawing, so a colour never set follows the system's
// settings.
COLORREF Resolve(COLORREF c, int sysIndex) { return (c == CLR_DEFAULT || c == CLR_NONE) ? GetSysColor(sysIndex) : c; }

void DrawCellText(HDC hdc, const std::string& s, RECT cell, int fmt) {
  RECT r = cell;
  r.left += kTextPad;
  r.right -= kTextPad;
  // A cell of 12 pixels or less has no room between its insets and draws nothing.
  if (r.right <= r.left) return;
  UINT align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  // The clip keeps a long text out of the next column; restoring the saved context lifts it again
  // for the next cell.
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);
  // DT_NOPREFIX shows an ampersand in a text as it is instead of underlining the letter after it.
  DrawText(hdc, s.c_str(), static_cast<int>(s.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  RestoreDC(hdc, saved);
}

void PaintHeader(HWND hwnd, ListViewState* st, HDC hdc, const RECT& client) {
  int hh = HeaderHeight(hwnd, st);
  if (hh == 0) return;
  RECT bar{client.left, 0, client.right, hh};
  FillSys(hdc, bar, COLOR_BTNFACE);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  for (int c = 0; c < static_cast<int>(st->columns.size()); ++c) {
    const LvColumn& col = st->columns[static_cast<std::size_t>(c)];
    RECT r{ColumnLeft(st, c), 0, ColumnLeft(st, c) + col.width, hh};
    bool pressed = st->pressedColumn == c;
    Line(hdc, r.left, r.top, r.right - 1, r.top, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    Line(hdc, r.left, r.top, r.left, r.bottom - 1, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom, GetSysColor(COLOR_BTNSHADOW));
    Line(hdc, r.left, r.bottom - 1, r.right, r.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
    // The edges are drawn first, so only the text moves by a pixel and the item looks pushed in.
    if (pressed) OffsetRect(&r, 1, 1);
    DrawCellText(hdc, col.text, r, col.fmt);
  }
}

void PaintRow(HWND hwnd, ListViewState* st, HDC hdc, int i) {
  const LvItem* item = st->rows.At(i);
  RECT bounds = RowRect(hwnd, st, i, LVIR_BOUNDS);
  bool selected = (item->state & LVIS_SELECTED) != 0;
  // Without the focus a selected row is marked only if the style asks for it, and then in the
  // button colour instead of the highlight.
  bool showSel = selected && (st->focus || (Style(hwnd) & LVS_SHOWSELALWAYS));
  if (Style(hwnd) & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = static_cast<UINT>(i);
    di.itemAction = ODA_DRAWENTIRE;
    // The owner is told of the selection even when the list lacks the focus, since selected is
    // passed and not showSel; the focus mark does depend on it.
    di.itemState = (selected ? ODS_SELECTED : 0) | ((st->focus && (item->state & LVIS_FOCUSED)) ? ODS_FOCUS : 0);
    di.hwndItem = hwnd;
    di.hDC = hdc;
    di.rcItem = bounds;
    di.itemData = static_cast<std::uintptr_t>(item->param);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  RECT icon = RowRect(hwnd, st, i, LVIR_ICON);
  RECT label = RowRect(hwnd, st, i, LVIR_LABEL);
  if (st->stateImages && (item->state & LVIS_STATEIMAGEMASK)) {
    // The state image is kept in bits 12 to 15 and counted from 1, with 0 for none: 0x2000 >> 12
    // is 2, which draws image 1.
    int s = static_cast<int>((item->state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    ImageList_Draw(st->stateImages, s, hdc, icon.left - ImageWidth(st->stateImages), bounds.top + 1, ILD_TRANSPARENT);
  }
  if (st->small && item->image >= 0) {
    // The overlay index sits in bits 8 to 11 of the state and is moved to where ImageList_Draw
    // looks for it.
    UINT style = ILD_TRANSPARENT | INDEXTOOVERLAYMASK((item->state & LVIS_OVERLAYMASK) >> 8);
    if (showSel && st->focus) style |= ILD_SELECTED;
    ImageList_Draw(st->small, item->image, hdc, icon.left, bounds.top + 1, style);
  }
  RECT selRect = label;
  if (st->exStyle & LVS_EX_FULLROWSELECT) selRect.right = bounds.right;
  COLORREF textColor = Resolve(st->text, COLOR_WINDOWTEXT);
  if (showSel) {
    FillSys(hdc, selRect, st->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  } else if (st->textBk != CLR_DEFAULT && st->textBk != CLR_NONE) {
    HBRUSH b = CreateSolidBrush(st->textBk);
    FillRect(hdc, &selRect, b);
    DeleteObject(b);
  }
  for (int c = 0; c < static_cast<int>(st->columns.size()) || c == 0; ++c) {
    bool inSel = showSel && (c == 0 || (st->exStyle & LVS_EX_FULLROWSELECT));
    SetTextColor(hdc, inSel ? GetSysColor(st->focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : textColor);
    // With no columns the loop still runs once for c = 0, so the column list must not be indexed
    // without this check.
    int sub = c < static_cast<int>(st->columns.size()) ? st->columns[static_cast<std::size_t>(c)].subItem : 0;
    int fmt = c < static_cast<int>(st->columns.size()) ? st->columns[static_cast<std::size_t>(c)].fmt : LVCFMT_LEFT;
    RECT cell = c == 0 ? label : RowRect(hwnd, st, i, LVIR_BOUNDS, c);
    // Takes back half of the inset that DrawCellText adds, so the first text starts 3 pixels after
    // the icon and not 6.
    if (c == 0) cell.left -= kTextPad / 2;
    DrawCellText(hdc, item->Text(sub), cell, fmt);
    if (st->columns.empty()) break;
  }
  if (st->exStyle & LVS_EX_GRIDLINES) Line(hdc, bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom - 1, GetSysColor(COLOR_BTNFACE));
  if (st->focus && (item->state & LVIS_FOCUSED)) DrawFocusRect(hdc, &selRect);
}

void Paint(HWND hwnd, ListViewState* st, HDC hdc) {
  // Cleared before any row is drawn, so that a change made by the parent while it handles
  // WM_DRAWITEM can ask for another repaint.
  st->paintAsked = false;
  // Must come before the loop reads top, which insertions may have left without a fresh check.
  if (st->scrollStale) UpdateScroll(hwnd, st);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HBRUSH bk = CreateSolidBrush(Resolve(st->bk, COLOR_WINDOW));
  FillRect(hdc, &rc, bk);
  DeleteObject(bk);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  SetBkMode(hdc, TRANSPARENT);
  int hh = HeaderHeight(hwnd, st);
  int h = std::max(1, RowHeight(hwnd, st));
  int saved = SaveDC(hdc);
  // Keeps the rows, owner-drawn ones included, off the header and is lifted before the header is
  // painted.
  IntersectClipRect(hdc, rc.left, hh, rc.right, rc.bottom);
  for (int i = st->top; i < st->rows.Size(); ++i) {
    // Stops at the first row starting below the window, so a row cut by the bottom edge is drawn
    // although PerPage does not count it. The cost follows the window's height, not the length of
    // the list.
    if (hh + (i - st->top) * h >= rc.bottom) break;
    PaintRow(hwnd, st, hdc, i);
  }
  RestoreDC(hdc, saved);
  PaintHeader(hwnd, st, hdc, rc);
  SelectObject(hdc, oldFont);
}

POINT PointOf(LPARAM lParam) {
  // The halves are signed: while the mouse is captured it can be left of or above the window, and
  // 0xFFFE must read as -2, not 65534.
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

// The column whose right divider is near x, or -1.
int DividerAt(const ListViewState* st, int x) {
  // Goes from right to left so that a column dragged to width 0 can be opened again: with widths
  // 100 and 0 both dividers are at 100, and the hidden second column is the one found.
  for (int c = static_cast<int>(st->columns.size()) - 1; c >= 0; --c) {
    int right = ColumnLeft(st, c) + st->columns[static_cast<std::size_t>(c)].width;
    if (x >= right - kDividerGrip && x <= right + kDividerGrip) return c;
  }
  return -1;
}

int ColumnAt(const ListViewState* st, int x) {
  for (int c = 0; c < static_cast<int>(st->columns.size()); ++c) {
    int l = ColumnLeft(st, c);
    if (x >= l && x < l + st->columns[static_cast<std::size_t>(c)].width) return c;
  }
  return -1;
}

// A press on the rows: selects the row under it (Ctrl toggles it in a
// multiple-selection list) and focuses it; a press on no row clears the
// selection.
void PressRows(HWND hwnd, ListViewState* st, POINT pt, WPARAM keys, UINT notify) {
  int item = -1, sub = 0;
  HitTest(hwnd, st, pt, &item, &sub);
  if (item < 0) {
    // A right press beside the rows leaves the selection as it is.
    if (notify != NM_RCLICK) ClearSelection(hwnd, st);
  } else if ((keys & MK_CONTROL) && !(Style(hwnd) & LVS_SINGLESEL)) {
    // The mask holds only LVIS_SELECTED, so of the inverted state just that bit takes effect.
    SetItemStates(hwnd, st, item, st->rows.At(item)->state ^ LVIS_SELECTED, LVIS_SELECTED);
    SetItemStates(hwnd, st, item, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    // A press on a row already selected keeps the others selected too, so a whole selection
    // survives a right click on one of its rows.
    if (!(st->rows.At(item)->state & LVIS_SELECTED)) {
      st->rows.ForEach([&](int j, LvItem* other) {
        if (j != item && (other->state & LVIS_SELECTED)) SetItemStates(hwnd, st, j, 0, LVIS_SELECTED);
      });
    }
    SetItemStates(hwnd, st, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Sent after the selection has changed, so the parent finds the new state when it asks. On a
  // press beside the rows item is -1.
  NotifyActivate(hwnd, notify, item, sub, pt, static_cast<UINT>(keys));
}

void MoveFocus(HWND hwnd, ListViewState* st, int to) {
  int n = st->rows.Size();
  if (n == 0) return;
  // Steps beyond either end stop at the first or last row, so the callers need not check: a page
  // up from row 3 with 20 rows to a page arrives as -17 and becomes 0.
  to = std::clamp(to, 0, n - 1);
  st->rows.ForEach([&](int j, LvItem* other) {
    if (j != to && (other->state & LVIS_SELECTED)) SetItemStates(hwnd, st, j, 0, LVIS_SELECTED);
  });
  SetItemStates(hwnd, st, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(hwnd, st, to, false);
}

void KeyDown(HWND hwnd, ListViewState* st, WPARAM vk) {
  NMLVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  SendNotify(GetParent(hwnd), hwnd, LVN_KEYDOWN, &kd.hdr);
  // Looked up after the notification, so a focus moved by the parent in its handler counts. It is
  // -1 when no row has the focus.
  int focused = NextItem(st, -1, LVNI_FOCUSED);
  int per = std::max(1, PerPage(hwnd, st));
  switch (vk) {
    case VK_UP: MoveFocus(hwnd, st, focused < 0 ? 0 : focused - 1); break;
    case VK_DOWN: MoveFocus(hwnd, st, focused < 0 ? 0 : focused + 1); break;
    case VK_PRIOR: MoveFocus(hwnd, st, focused - per); break;
    case VK_NEXT: MoveFocus(hwnd, st, focused + per); break;
    case VK_HOME: MoveFocus(hwnd, st, 0); break;
    case VK_END: MoveFocus(hwnd, st, st->rows.Size() - 1); break;
  }
}

void ScrollRows(HWND hwnd, ListViewState* st, int delta) {
  // May leave the valid range for a moment; UpdateScroll brings it back, so callers can pass a
  // delta that is too large.
  st->top += delta;
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
}

LRESULT ColumnMessage(HWND hwnd, ListViewState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int c = static_cast<int>(wParam);
  int n = static_cast<int>(st->columns.size());
  auto* lvc = reinterpret_cast<LVCOLUMN*>(lParam);
  switch (msg) {
    case LVM_INSERTCOLUMN: {
      if (!lvc) return -1;
      // A position out of range is moved to the nearest end: 99 in a list of 3 columns inserts at
      // 3, and the position really used is returned.
      c = std::clamp(c, 0, n);
      LvColumn col;
      col.subItem = (lvc->mask & LVCF_SUBITEM) ? lvc->iSubItem : c;
      if (lvc->mask & LVCF_TEXT) col.text = TextOf(lvc->pszText);
      if (lvc->mask & LVCF_WIDTH) col.width = std::max(0, lvc->cx);
      // Only the two low bits are kept; they hold the alignment, which DrawCellText compares as a
      // whole value.
      if (lvc->mask & LVCF_FMT) col.fmt = lvc->fmt & 3;
      st->columns.insert(st->columns.begin() + c, col);
      Redraw(hwnd, st);
      return c;
    }
    case LVM_DELETECOLUMN:
      if (c < 0 || c >= n) return FALSE;
      // Only the column goes. The rows keep their texts and the other columns their subItem, so
      // these go on showing what they showed.
      st->columns.erase(st->columns.begin() + c);
      Redraw(hwnd, st);
      return TRUE;
    case LVM_GETCOLUMN: {
      if (!lvc || c < 0 || c >= n) return FALSE;
      const LvColumn& col = st->columns[static_cast<std::size_t>(c)];
      if (lvc->mask & LVCF_TEXT) CopyText(col.text, lvc->pszText, lvc->cchTextMax);
      if (lvc->mask & LVCF_WIDTH) lvc->cx = col.width;
      if (lvc->mask & LVCF_FMT) lvc->fmt = col.fmt;
      if (lvc->mask & LVCF_SUBITEM) lvc->iSubItem = col.subItem;
      return TRUE;
    }
    case LVM_SETCOLUMN: {
      if (!lvc || c < 0 || c >= n) return FALSE;
      LvColumn& col = st->columns[static_cast<std::size_t>(c)];
      if (lvc->mask & LVCF_TEXT) col.text = TextOf(lvc->pszText);
      if (lvc->mask & LVCF_WIDTH) col.width = std::max(0, lvc->cx);
      if (lvc->mask & LVCF_FMT) col.fmt = lvc->fmt & 3;
      if (lvc->mask & LVCF_SUBITEM) col.subItem = lvc->iSubItem;
      Redraw(hwnd, st);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return c >= 0 && c < n ? st->columns[static_cast<std::size_t>(c)].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (c < 0 || c >= n) return FALSE;
      // Read as a signed 16-bit number because the automatic widths are negative: a low word of
      // 0xFFFF is -1, LVSCW_AUTOSIZE. Other negative widths end up as 0.
      int w = static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
      if (w == LVSCW_AUTOSIZE || w == LVSCW_AUTOSIZE_USEHEADER) w = ColumnAutoWidth(st, c, w == LVSCW_AUTOSIZE_USEHEADER);
      st->columns[static_cast<std::size_t>(c)].width = std::max(0, w);
      Redraw(hwnd, st);
      return TRUE;
    }
  }
  return 0;
}

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListViewState* st = nullptr;
  LRESULT result = 0;
  // Everything below uses st without a test, so this must return false only when st has been set.
  if (StateLifetime(hwnd, msg, wParam, lParam, st, &result)) return result;
  switch (msg) {
    case WM_ERASEBKGND:
      // Tells the system the background is done; Paint fills the whole client area itself, and
      // erasing first would flicker.
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      // Must come before UpdateScroll, which needs the row height of the new font. The font is
      // only borrowed and is not deleted here.
      st->textHeight = -1;
      UpdateScroll(hwnd, st);
      if (lParam) Redraw(hwnd, st);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SIZE:
      UpdateScroll(hwnd, st);
      return 0;
    case WM_SETREDRAW:
      st->noRedraw = wParam == 0;
      if (wParam) {
        // Catches up on what changed while redrawing was off, and invalidates directly so that the
        // repaint does not depend on paintAsked.
        UpdateScroll(hwnd, st);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      st->focus = msg == WM_SETFOCUS;
      if (st->focus) ForgetKeys();
      Redraw(hwnd, st);
      return 0;
    case WM_KEYDOWN:
      TrackKey(msg, wParam);
      KeyDown(hwnd, st, wParam);
      return 0;
    case WM_KEYUP:
      TrackKey(msg, wParam);
      return 0;
    case WM_VSCROLL: {
      // Insertions only mark the bar as stale, so top and the range are put right before a scroll
      // starts from them.
      if (st->scrollStale) UpdateScroll(hwnd, st);
      int per = std::max(1, PerPage(hwnd, st));
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollRows(hwnd, st, -1); break;
        case SB_LINEDOWN: ScrollRows(hwnd, st, 1); break;
        case SB_PAGEUP: ScrollRows(hwnd, st, -per); break;
        case SB_PAGEDOWN: ScrollRows(hwnd, st, per); break;
        case SB_TOP: ScrollRows(hwnd, st, -st->top); break;
        // Goes past the end on purpose; the clamp in UpdateScroll settles on the last full page.
        case SB_BOTTOM: ScrollRows(hwnd, st, st->rows.Size()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollRows(hwnd, st, HIWORD(wParam) - st->top); break;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt = PointOf(lParam);
      if (pt.y < HeaderHeight(hwnd, st)) {
        if (msg == WM_RBUTTONDOWN) return 0;
        // Tested before the header item, because the grip lies over the edges of the columns
        // beside it.
        int divider = DividerAt(st, pt.x);
        if (divider >= 0) {
          st->dragColumn = divider;
          st->dragX = pt.x;
          st->dragWidth = st->columns[static_cast<std::size_t>(divider)].width;
        } else if (!(Style(hwnd) & LVS_NOSORTHEADER)) {
          st->pressedColumn = ColumnAt(st, pt.x);
          Redraw(hwnd, st);
        }
        // With the capture the drag goes on outside the window, and the release of the button
        // arrives here wherever it happens.
        SetCapture(hwnd);
        return 0;
      }
      PressRows(hwnd, st, pt, wParam, msg == WM_LBUTTONDOWN ? NM_CLICK : msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RCLICK);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->dragColumn >= 0) {
        // Computed from the width and position at the press, not from the last move, so nothing
        // adds up: width 80, pressed at 200 and now at 230, gives 110.
        int w = std::max(0, st->dragWidth + PointOf(lParam).x - st->dragX);
        st->columns[static_cast<std::size_t>(st->dragColumn)].width = w;
        Redraw(hwnd, st);
      }
      return 0;
    case WM_LBUTTONUP: {
      POINT pt = PointOf(lParam);
      // Saved before ReleaseCapture, which sends WM_CAPTURECHANGED and so clears the field.
      int pressed = st->pressedColumn;
      st->dragColumn = -1;
      st->pressedColumn = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (pressed >= 0) {
        Redraw(hwnd, st);
        // It is a click only if the button comes up over the same header item; sliding off before
        // letting go cancels it.
        if (pt.y >= 0 && pt.y < HeaderHeight(hwnd, st) && ColumnAt(st, pt.x) == pressed)
          NotifyList(hwnd, LVN_COLUMNCLICK, -1, pressed, 0, 0, 0, 0, pt);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so the button's release may never come here; the
      // drag or press ends without a click.
      if (reinterpret_cast<HWND>(lParam) != hwnd) {
        st->dragColumn = -1;
        st->pressedColumn = -1;
      }
      return 0;

    case LVM_GETBKCOLOR: return static_cast<LRESULT>(st->bk);
    case LVM_SETBKCOLOR: st->bk = static_cast<COLORREF>(lParam); Redraw(hwnd, st); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(st->text);
    case LVM_SETTEXTCOLOR: st->text = static_cast<COLORREF>(lParam); Redraw(hwnd, st); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(st->textBk);
    case LVM_SETTEXTBKCOLOR: st->textBk = static_cast<COLORREF>(lParam); Redraw(hwnd, st); return TRUE;
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL ? st->normal : wParam == LVSIL_SMALL ? st->small : wParam == LVSIL_STATE ? st->stateImages : nullptr);
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == LVSIL_NORMAL ? &st->normal : wParam == LVSIL_SMALL ? &st->small : wParam == LVSIL_STATE ? &st->stateImages : nullptr;
      if (!slot) return 0;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      // A new small list can change the row height, and with it the page size and the last valid
      // top.
      UpdateScroll(hwnd, st);
      Redraw(hwnd, st);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return st->rows.Size();
    // Accepted without effect, as the blocks grow with the rows.
    case LVM_SETITEMCOUNT: return TRUE;
    case LVM_GETITEM: return GetItem(st, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEM: return SetItem(hwnd, st, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_INSERTITEM: return InsertItem(hwnd, st, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(hwnd, st, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: return DeleteAll(hwnd, st);
    case LVM_GETITEMTEXT: {
      auto* lv = reinterpret_cast<LVITEM*>(lParam);
      int i = static_cast<int>(wParam);
      if (!lv || i < 0 || i >= st->rows.Size()) return 0;
      CopyText(st->rows.At(i)->Text(lv->iSubItem), lv->pszText, lv->cchTextMax);
      // The length of what was copied, which is less than the full text when the buffer was too
      // short.
      return lv->pszText && lv->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(lv->pszText)) : 0;
    }
    case LVM_SETITEMTEXT: {
      auto* lv = reinterpret_cast<LVITEM*>(lParam);
      int i = static_cast<int>(wParam);
      if (!lv || i < 0 || i >= st->rows.Size() || lv->iSubItem < 0) return FALSE;
      SetText(st->rows.At(i), lv->iSubItem, lv->pszText);
      Redraw(hwnd, st);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= st->rows.Size()) return 0;
      return static_cast<LRESULT>(st->rows.At(i)->state & static_cast<UINT>(lParam));
    }
    case LVM_SETITEMSTATE: {
      auto* lv = reinterpret_cast<LVITEM*>(lParam);
      int i = static_cast<int>(wParam);
      if (!lv) return FALSE;
      if (i == -1) {
        // Goes by index and reads Size() on each pass instead of using ForEach, so no iterator is
        // held while the parent is being notified.
        for (int j = 0; j < st->rows.Size(); ++j) SetItemStates(hwnd, st, j, lv->state, lv->stateMask);
        return TRUE;
      }
      if (i < 0 || i >= st->rows.Size()) return FALSE;
      SetItemStates(hwnd, st, i, lv->state, lv->stateMask);
      return TRUE;
    }
    case LVM_GETNEXTITEM: return NextItem(st, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_FINDITEM: return FindItem(st, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      st->rows.ForEach([&](int, LvItem* item) { n += (item->state & LVIS_SELECTED) ? 1 : 0; });
      return n;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      int i = static_cast<int>(wParam);
      if (!r || i < 0 || i >= st->rows.Size()) return FALSE;
      // The rectangle carries the question in: left holds the LVIR_* code and, for a subitem, top
      // holds the column. Both are read before the answer overwrites them.
      int column = msg == LVM_GETSUBITEMRECT ? static_cast<int>(r->top) : 0;
      if (column < 0 || (column > 0 && column >= static_cast<int>(st->columns.size()))) return FALSE;
      *r = RowRect(hwnd, st, i, static_cast<int>(r->left), column);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!ht) return -1;
      int item = -1, sub = 0;
      ht->flags = HitTest(hwnd, st, ht->pt, &item, &sub);
      ht->iItem = item;
      // HitTest may have found a column for a point that hits no row, so sub counts only together
      // with an item.
      if (msg == LVM_SUBITEMHITTEST) ht->iSubItem = item >= 0 ? sub : 0;
      return item;
    }
    case LVM_ENSUREVISIBLE: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= st->rows.Size()) return FALSE;
      EnsureVisible(hwnd, st, i, lParam != 0);
      return TRUE;
    }
    case LVM_SCROLL:
      st->xScroll = std::clamp(st->xScroll + static_cast<int>(wParam), 0, std::max(0, TotalWidth(st)));
      // The vertical distance comes in pixels and is cut to whole rows: 50 with rows of 18 scrolls
      // by 2, and 17 not at all.
      ScrollRows(hwnd, st, static_cast<int>(lParam) / std::max(1, RowHeight(hwnd, st)));
      return TRUE;
    case LVM_GETTOPINDEX: return st->top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd, st);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETSTRINGWIDTH: {
      const char* s = reinterpret_cast<const char*>(lParam);
      return s ? Measure(st->font).Width(s) : 0;
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      std::vector<LvItem*> all = st->rows.Flatten();
      // The parent compares the params of two rows, not their texts or indices. Rows it calls
      // equal keep their order. It must not insert or delete rows meanwhile, since all holds their
      // plain pointers.
      std::stable_sort(all.begin(), all.end(), [&](const LvItem* a, const LvItem* b) {
        return compare(a->param, b->param, static_cast<LPARAM>(wParam)) < 0;
      });
      // Selection and focus move along with their rows, while top stays, so other rows may come
      // into view.
      st->rows.Reorder(all);
      Redraw(hwnd, st);
      return TRUE;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(st->exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = st->exStyle;
      // A mask of 0 means all bits, so lParam then replaces the whole style. Otherwise only the
      // masked bits change: style 0x1 with mask and value 0x20 becomes 0x21.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      st->exStyle = (st->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Redraw(hwnd, st);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETHEADER:
      return 0;  // the header is drawn by the list itself, not a window of its own
    case LVM_INSERTCOLUMN:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
      return ColumnMessage(hwnd, st, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
