// The tree view "SysTreeView32": items under items with text, images
// (normal, selected, overlay and state images), bold text and item data;
// buttons and lines; children asked for when an item is first opened
// (TVN_ITEMEXPANDING); one selected item (TVN_SELCHANGING/TVN_SELCHANGED);
// hit tests, keyboard moves and scrolling by rows.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/controls/ctlimpl.h"
#include "platform/kernel/strings.h"

struct TreeViewItemData {
  std::string text;
  int image = 0, selectedImage = 0;
  int children = 0;            // cChildren as given (1, 0 or I_CHILDRENCALLBACK)
  bool childrenGiven = false;  // whether TVIF_CHILDREN set it
  UINT state = 0;
  LPARAM param = 0;
  TreeViewItemData* parent = nullptr;  // null for the hidden root
  std::vector<TreeViewItemData*> kids;
};

namespace kstv::controls {

namespace {

constexpr int kDefaultIndent = 19;
constexpr int kButtonHalf = 4;  // the button is a 9 x 9 box

using Item = TreeViewItemData;

struct TreeState {
  Item root;
  std::unordered_set<Item*> items;
  Item* selected = nullptr;
  Item* dropHilite = nullptr;
  HIMAGELIST normal = nullptr, stateImages = nullptr;
  HFONT font = nullptr;
  HFONT boldFont = nullptr;  // made from font when a bold item is drawn
  int indent = kDefaultIndent;
  int itemHeight = -1;  // -1: from the font and images
  int top = 0;          // first visible row shown
  bool focus = false;
  bool noRedraw = false;
  // Items added since the scroll bar was last set, and whether a repaint
  // is already asked for: filling a large tree sets each once.
  bool scrollStale = false;
  bool paintAsked = false;
  ~TreeState() {
    if (boldFont) DeleteObject(boldFont);
    for (Item* i : items) delete i;
  }
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }

Item* Valid(TreeState* st, HTREEITEM h) { return h && st->items.count(h) ? h : nullptr; }

int Depth(const Item* item) {
  int d = 0;
  for (const Item* p = item->parent; p && p->parent; p = p->parent) ++d;
  return d;
}

bool HasChildren(const Item* item) {
  if (item->childrenGiven) return item->children != 0 || !item->kids.empty();
  return !item->kids.empty();
}

bool Expanded(const Item* item) { return (item->state & TVIS_EXPANDED) != 0; }

// The items shown, top to bottom (every ancestor open).
void Visible(const Item* parent, std::vector<Item*>& out) {
  for (Item* k : parent->kids) {
    out.push_back(k);
    if (Expanded(k)) Visible(k, out);
  }
}
std::vector<Item*> VisibleItems(TreeState* st) {
  std::vector<Item*> v;
  Visible(&st->root, v);
  return v;
}
int RowOf(TreeState* st, const Item* item) {
  std::vector<Item*> v = VisibleItems(st);
  auto it = std::find(v.begin(), v.end(), item);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

int ImageSize(HIMAGELIST list, bool height) {
  int cx = 0, cy = 0;
  if (!list || !ImageList_GetIconSize(list, &cx, &cy)) return 0;
  return height ? cy : cx;
}

int RowHeight(TreeState* st) {
  if (st->itemHeight > 0) return st->itemHeight;
  return std::max(Measure(st->font).Height(), ImageSize(st->normal, true)) + 2;
}

int PerPage(HWND hwnd, TreeState* st) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return std::max(0, (rc.bottom - rc.top) / std::max(1, RowHeight(st)));
}

void Redraw(HWND hwnd, TreeState* st) {
  if (st->noRedraw || st->paintAsked) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  st->paintAsked = true;
}

void UpdateScroll(HWND hwnd, TreeState* st) {
  st->scrollStale = false;
  int count = static_cast<int>(VisibleItems(st).size());
  int per = PerPage(hwnd, st);
  st->top = std::clamp(st->top, 0, std::max(0, count - std::max(1, per)));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), static_cast<UINT>(per), st->top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, st->noRedraw ? FALSE : TRUE);
}

// Where an item's parts lie on its row: the button's centre, the state
// image, the image and the label.
struct RowLayout {
  int buttonX;  // centre of the button and of the lines into the item
  int stateLeft, imageLeft, labelLeft, labelRight;
};

bool LinesAtRoot(HWND hwnd) { return (Style(hwnd) & TVS_LINESATROOT) != 0; }

HFONT BoldFont(TreeState* st) {
  if (!st->boldFont) {
    LOGFONT lf{};
    GetObject(FontOrDefault(st->font), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    st->boldFont = CreateFontIndirect(&lf);
  }
  return st->boldFont;
}

RowLayout Layout(HWND hwnd, TreeState* st, const Item* item) {
  RowLayout l{};
  int level = Depth(item) + (LinesAtRoot(hwnd) ? 1 : 0);
  int content = level * st->indent;
  l.buttonX = content - st->indent / 2;
  l.stateLeft = content;
  int stateW = (st->stateImages && (item->state & TVIS_STATEIMAGEMASK)) ? ImageSize(st->stateImages, false) : 0;
  l.imageLeft = l.stateLeft + stateW;
  l.labelLeft = l.imageLeft + (st->normal ? ImageSize(st->normal, false) + 3 : 0);
  // A bold label is as wide as it is drawn.
  HFONT font = (item->state & TVIS_BOLD) ? BoldFont(st) : st->font;
  l.labelRight = l.labelLeft + Measure(font).Width(item->text) + 4;
  return l;
}

bool ShowsButton(HWND hwnd, const Item* item) {
  if (!(Style(hwnd) & TVS_HASBUTTONS) || !HasChildren(item)) return false;
  return Depth(item) > 0 || LinesAtRoot(hwnd);
}

LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, Item* oldItem, Item* newItem) {
  NMTREEVIEW nm{};
  nm.action = action;
  auto fill = [](TVITEM& tv, Item* i) {
    if (!i) return;
    tv.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    tv.hItem = i;
    tv.state = i->state;
    tv.lParam = i->param;
  };
  fill(nm.itemOld, oldItem);
  fill(nm.itemNew, newItem);
  return SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

void EnsureVisible(HWND hwnd, TreeState* st, Item* item);

// Opens or closes an item. byUser: a click or key, which always notifies;
// the message notifies only an item never opened before, whose children
// the parent may still have to give.
BOOL Expand(HWND hwnd, TreeState* st, Item* item, UINT code, bool byUser) {
  UINT action = code & 3;
  if (action == TVE_TOGGLE) action = Expanded(item) ? TVE_COLLAPSE : TVE_EXPAND;
  if (action == TVE_EXPAND) {
    if (Expanded(item)) return TRUE;
    bool notify = byUser || !(item->state & TVIS_EXPANDEDONCE);
    if (notify && HasChildren(item) && NotifyTree(hwnd, TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, item)) return FALSE;
    item->state |= TVIS_EXPANDEDONCE;
    if (item->kids.empty()) {
      // Nothing came: the item loses its button.
      item->childrenGiven = true;
      item->children = 0;
      Redraw(hwnd, st);
      return FALSE;
    }
    item->state |= TVIS_EXPANDED;
    if (notify) NotifyTree(hwnd, TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, item);
  } else if (action == TVE_COLLAPSE) {
    if (!Expanded(item) && !(code & TVE_COLLAPSERESET)) return FALSE;
    bool notify = byUser;
    if (notify && NotifyTree(hwnd, TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, item)) return FALSE;
    item->state &= ~TVIS_EXPANDED;
    // A selection inside what closes moves up to the item.
    for (Item* p = st->selected ? st->selected->parent : nullptr; p; p = p->parent)
      if (p == item) {
        st->selected->state &= ~TVIS_SELECTED;
        st->selected = item;
        item->state |= TVIS_SELECTED;
        break;
      }
    if (code & TVE_COLLAPSERESET) {
      std::vector<Item*> kids;
      kids.swap(item->kids);
      std::vector<Item*> stack(kids.begin(), kids.end());
      while (!stack.empty()) {
        Item* k = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), k->kids.begin(), k->kids.end());
        NotifyTree(hwnd, TVN_DELETEITEM, 0, k, nullptr);
        st->items.erase(k);
        if (st->dropHilite == k) st->dropHilite = nullptr;
        delete k;
      }
      item->state &= ~TVIS_EXPANDEDONCE;
    }
    if (notify) NotifyTree(hwnd, TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, item);
  } else {
    return FALSE;
  }
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
  return TRUE;
}

BOOL Select(HWND hwnd, TreeState* st, Item* item, UINT action) {
  if (item == st->selected) {
    if (item) EnsureVisible(hwnd, st, item);
    return TRUE;
  }
  if (NotifyTree(hwnd, TVN_SELCHANGING, action, st->selected, item)) return FALSE;
  Item* old = st->selected;
  if (old) old->state &= ~TVIS_SELECTED;
  st->selected = item;
  if (item) {
    item->state |= TVIS_SELECTED;
    EnsureVisible(hwnd, st, item);
  }
  NotifyTree(hwnd, TVN_SELCHANGED, action, old, item);
  Redraw(hwnd, st);
  return TRUE;
}

void EnsureVisible(HWND hwnd, TreeState* st, Item* item) {
  for (Item* p = item->parent; p && p->parent; p = p->parent)
    if (!Expanded(p)) Expand(hwnd, st, p, TVE_EXPAND, false);
  int row = RowOf(st, item);
  int per = std::max(1, PerPage(hwnd, st));
  if (row < st->top) st->top = row;
  else if (row >= st->top + per) st->top = row - per + 1;
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
}

void CopyText(const std::string& s, char* buf, int room) {
  if (!buf || room <= 0) return;
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(room - 1));
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
}

void ApplyItem(Item* item, const TVITEM& tv) {
  if (tv.mask & TVIF_TEXT) item->text = tv.pszText && tv.pszText != LPSTR_TEXTCALLBACK ? tv.pszText : "";
  if (tv.mask & TVIF_IMAGE) item->image = tv.iImage;
  if (tv.mask & TVIF_SELECTEDIMAGE) item->selectedImage = tv.iSelectedImage;
  if (tv.mask & TVIF_PARAM) item->param = tv.lParam;
  if (tv.mask & TVIF_CHILDREN) {
    item->children = tv.cChildren;
    item->childrenGiven = true;
  }
  if (tv.mask & TVIF_STATE) {
    // The selection belongs to TVM_SELECTITEM.
    UINT mask = tv.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    item->state = (item->state & ~mask) | (tv.state & mask);
  }
}

HTREEITEM Insert(HWND hwnd, TreeState* st, const TVINSERTSTRUCT* is) {
  if (!is) return nullptr;
  Item* parent = (is->hParent == TVI_ROOT || !is->hParent) ? &st->root : Valid(st, is->hParent);
  if (!parent) return nullptr;
  auto* item = new Item;
  item->parent = parent;
  ApplyItem(item, is->item);
  std::size_t at = parent->kids.size();
  if (is->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (is->hInsertAfter == TVI_SORT) {
    at = static_cast<std::size_t>(std::upper_bound(parent->kids.begin(), parent->kids.end(), item,
                                                   [](const Item* a, const Item* b) {
                                                     return lstrcmpi(a->text.c_str(), b->text.c_str()) < 0;
                                                   }) - parent->kids.begin());
  } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter) {
    auto it = std::find(parent->kids.begin(), parent->kids.end(), is->hInsertAfter);
    if (it != parent->kids.end()) at = static_cast<std::size_t>(it - parent->kids.begin()) + 1;
  }
  parent->kids.insert(parent->kids.begin() + static_cast<std::ptrdiff_t>(at), item);
  st->items.insert(item);
  // The rows above the top stay; the bar is set before it is next used.
  st->scrollStale = true;
  Redraw(hwnd, st);
  return item;
}

void DeleteTree(HWND hwnd, TreeState* st, Item* item) {
  for (Item* k : item->kids) DeleteTree(hwnd, st, k);
  item->kids.clear();
  NotifyTree(hwnd, TVN_DELETEITEM, 0, item, nullptr);
  if (st->selected == item) st->selected = nullptr;
  if (st->dropHilite == item) st->dropHilite = nullptr;
  st->items.erase(item);
  delete item;
}

BOOL Delete(HWND hwnd, TreeState* st, HTREEITEM h) {
  if (h == TVI_ROOT || !h) {
    std::vector<Item*> kids;
    kids.swap(st->root.kids);
    for (Item* k : kids) DeleteTree(hwnd, st, k);
  } else {
    Item* item = Valid(st, h);
    if (!item) return FALSE;
    auto& siblings = item->parent->kids;
    siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    DeleteTree(hwnd, st, item);
  }
  UpdateScroll(hwnd, st);
  Redraw(hwnd, st);
  return TRUE;
}

Item* Sibling(Item* item, int step) {
  auto& s = item->parent->kids;
  auto it = std::find(s.begin(), s.end(), item);
  long i = (it - s.begin()) + step;
  return i >= 0 && i < static_cast<long>(s.size()) ? s[static_cast<std::size_t>(i)] : nullptr;
}

HTREEITEM Next(HWND, TreeState* st, UINT code, HTREEITEM h) {
  if (code == TVGN_ROOT) return st->root.kids.empty() ? nullptr : st->root.kids.front();
  if (code == TVGN_CARET) return st->selected;
  if (code == TVGN_DROPHILITE) return st->dropHilite;
  std::vector<Item*> visible = VisibleItems(st);
  if (code == TVGN_FIRSTVISIBLE)
    return st->top < static_cast<int>(visible.size()) ? visible[static_cast<std::size_t>(st->top)] : nullptr;
  Item* item = Valid(st, h);
  if (!item) return nullptr;
  switch (code) {
    case TVGN_NEXT: return Sibling(item, 1);
    case TVGN_PREVIOUS: return Sibling(item, -1);
    case TVGN_PARENT: return item->parent == &st->root ? nullptr : item->parent;
    case TVGN_CHILD: return item->kids.empty() ? nullptr : item->kids.front();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto it = std::find(visible.begin(), visible.end(), item);
      if (it == visible.end()) return nullptr;
      if (code == TVGN_NEXTVISIBLE) return it + 1 == visible.end() ? nullptr : *(it + 1);
      return it == visible.begin() ? nullptr : *(it - 1);
    }
  }
  return nullptr;
}

UINT HitTest(HWND hwnd, TreeState* st, POINT pt, Item** hit) {
  *hit = nullptr;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if (pt.y < 0) return TVHT_ABOVE;
  if (pt.y >= rc.bottom) return TVHT_BELOW;
  std::vector<Item*> visible = VisibleItems(st);
  int row = st->top + pt.y / std::max(1, RowHeight(st));
  if (row >= static_cast<int>(visible.size())) return TVHT_NOWHERE;
  Item* item = visible[static_cast<std::size_t>(row)];
  *hit = item;
  RowLayout l = Layout(hwnd, st, item);
  if (ShowsButton(hwnd, item) && std::abs(pt.x - l.buttonX) <= kButtonHalf + 1) return TVHT_ONITEMBUTTON;
  if (pt.x < l.stateLeft) return TVHT_ONITEMINDENT;
  if (pt.x < l.imageLeft) return TVHT_ONITEMSTATEICON;
  if (pt.x < l.labelLeft) return TVHT_ONITEMICON;
  if (pt.x < l.labelRight) return TVHT_ONITEMLABEL;
  return TVHT_ONITEMRIGHT;
}

void Paint(HWND hwnd, TreeState* st, HDC hdc) {
  st->paintAsked = false;
  if (st->scrollStale) UpdateScroll(hwnd, st);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_WINDOW);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  SetBkMode(hdc, TRANSPARENT);
  std::vector<Item*> visible = VisibleItems(st);
  int h = std::max(1, RowHeight(st));
  bool lines = (Style(hwnd) & TVS_HASLINES) != 0;
  COLORREF lineColor = GetSysColor(COLOR_BTNSHADOW);
  for (int row = st->top; row < static_cast<int>(visible.size()); ++row) {
    int y = (row - st->top) * h;
    if (y >= rc.bottom) break;
    Item* item = visible[static_cast<std::size_t>(row)];
    RowLayout l = Layout(hwnd, st, item);
    int mid = y + h / 2;
    if (lines && (Depth(item) > 0 || LinesAtRoot(hwnd))) {
      Line(hdc, l.buttonX, mid, l.stateLeft - 1, mid, lineColor);
      bool first = item->parent == &st->root && Sibling(item, -1) == nullptr;
      Line(hdc, l.buttonX, first ? mid : y, l.buttonX, Sibling(item, 1) ? y + h : mid + 1, lineColor);
      // The lines of ancestors that have more children below.
      int x = l.buttonX;
      for (Item* a = item->parent; a && a->parent; a = a->parent) {
        x -= st->indent;
        if (Sibling(a, 1) && (Depth(a) > 0 || LinesAtRoot(hwnd))) Line(hdc, x, y, x, y + h, lineColor);
      }
    }
    if (ShowsButton(hwnd, item)) {
      RECT box{l.buttonX - kButtonHalf, mid - kButtonHalf, l.buttonX + kButtonHalf + 1, mid + kButtonHalf + 1};
      FillSys(hdc, box, COLOR_WINDOW);
      FrameSys(hdc, box, COLOR_BTNSHADOW);
      COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
      Line(hdc, l.buttonX - 2, mid, l.buttonX + 3, mid, sign);
      if (!Expanded(item)) Line(hdc, l.buttonX, mid - 2, l.buttonX, mid + 3, sign);
    }
    if (st->stateImages && (item->state & TVIS_STATEIMAGEMASK))
      ImageList_Draw(st->stateImages, static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> 12) - 1, hdc,
                     l.stateLeft, y + 1, ILD_TRANSPARENT);
    bool selected = item == st->selected && (st->focus || (Style(hwnd) & TVS_SHOWSELALWAYS));
    bool hilite = (selected && st->focus) || item == st->dropHilite || (item->state & TVIS_DROPHILITED);
    if (st->normal) {
      int image = item == st->selected ? item->selectedImage : item->image;
      UINT style = ILD_TRANSPARENT | INDEXTOOVERLAYMASK((item->state & TVIS_OVERLAYMASK) >> 8);
      if (item->state & TVIS_CUT) style |= ILD_BLEND50;
      ImageList_Draw(st->normal, image, hdc, l.imageLeft, y + 1, style);
    }
    HGDIOBJ textFont = (item->state & TVIS_BOLD) ? SelectObject(hdc, BoldFont(st)) : nullptr;
    SIZE ext{};
    GetTextExtentPoint32(hdc, item->text.c_str(), static_cast<int>(item->text.size()), &ext);
    RECT label{l.labelLeft, y, l.labelLeft + ext.cx + 4, y + h};
    if (hilite) FillSys(hdc, label, COLOR_HIGHLIGHT);
    else if (selected) FillSys(hdc, label, COLOR_BTNFACE);
    SetTextColor(hdc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOut(hdc, l.labelLeft + 2, y + (h - Measure(st->font).Height()) / 2, item->text.c_str(), static_cast<int>(item->text.size()));
    if (textFont) SelectObject(hdc, textFont);
    if (item == st->selected && st->focus) DrawFocusRect(hdc, &label);
  }
  SelectObject(hdc, oldFont);
}

POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

void KeyDownTree(HWND hwnd, TreeState* st, WPARAM vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  SendNotify(GetParent(hwnd), hwnd, TVN_KEYDOWN, &kd.hdr);
  std::vector<Item*> visible = VisibleItems(st);
  if (visible.empty()) return;
  Item* cur = st->selected;
  int row = cur ? RowOf(st, cur) : -1;
  int per = std::max(1, PerPage(hwnd, st));
  auto go = [&](int r) { Select(hwnd, st, visible[static_cast<std::size_t>(std::clamp(r, 0, static_cast<int>(visible.size()) - 1))], TVC_BYKEYBOARD); };
  switch (vk) {
    case VK_UP: go(row - 1); break;
    case VK_DOWN: go(row + 1); break;
    case VK_PRIOR: go(row - per); break;
    case VK_NEXT: go(row + per); break;
    case VK_HOME: go(0); break;
    case VK_END: go(static_cast<int>(visible.size()) - 1); break;
    case VK_LEFT:
      if (cur && Expanded(cur)) Expand(hwnd, st, cur, TVE_COLLAPSE, true);
      else if (cur && cur->parent != &st->root) Select(hwnd, st, cur->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (cur && !Expanded(cur) && HasChildren(cur)) Expand(hwnd, st, cur, TVE_EXPAND, true);
      else if (cur && Expanded(cur) && !cur->kids.empty()) Select(hwnd, st, cur->kids.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD:
      if (cur) Expand(hwnd, st, cur, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (cur) Expand(hwnd, st, cur, TVE_COLLAPSE, true);
      break;
  }
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeState* st = nullptr;
  LRESULT result = 0;
  if (StateLifetime(hwnd, msg, wParam, lParam, st, &result)) return result;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); });
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (st->boldFont) DeleteObject(st->boldFont);
      st->boldFont = nullptr;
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
      KeyDownTree(hwnd, st, wParam);
      return 0;
    case WM_KEYUP:
      TrackKey(msg, wParam);
      return 0;
    case WM_VSCROLL: {
      int per = std::max(1, PerPage(hwnd, st));
      int before = st->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: st->top -= 1; break;
        case SB_LINEDOWN: st->top += 1; break;
        case SB_PAGEUP: st->top -= per; break;
        case SB_PAGEDOWN: st->top += per; break;
        case SB_TOP: st->top = 0; break;
        case SB_BOTTOM: st->top = static_cast<int>(st->items.size()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: st->top = HIWORD(wParam); break;
      }
      UpdateScroll(hwnd, st);
      if (st->top != before) Redraw(hwnd, st);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      Item* item = nullptr;
      UINT where = HitTest(hwnd, st, PointOf(lParam), &item);
      NMHDR hdr{};
      if (msg == WM_RBUTTONDOWN) {
        SendNotify(GetParent(hwnd), hwnd, NM_RCLICK, &hdr);
        return 0;
      }
      if (item && where == TVHT_ONITEMBUTTON) {
        Expand(hwnd, st, item, TVE_TOGGLE, true);
      } else if (item && (where & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
        Select(hwnd, st, item, TVC_BYMOUSE);
        if (msg == WM_LBUTTONDBLCLK && HasChildren(item)) Expand(hwnd, st, item, TVE_TOGGLE, true);
      }
      SendNotify(GetParent(hwnd), hwnd, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, &hdr);
      return 0;
    }

    case TVM_INSERTITEM:
      return reinterpret_cast<LRESULT>(Insert(hwnd, st, reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
    case TVM_DELETEITEM:
      return Delete(hwnd, st, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND: {
      Item* item = Valid(st, reinterpret_cast<HTREEITEM>(lParam));
      return item ? Expand(hwnd, st, item, static_cast<UINT>(wParam), false) : FALSE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h = nullptr;
      std::memcpy(&h, r, sizeof h);
      Item* item = Valid(st, h);
      int row = item ? RowOf(st, item) : -1;
      if (row < 0) return FALSE;
      int height = RowHeight(st);
      RECT client{};
      GetClientRect(hwnd, &client);
      RowLayout l = Layout(hwnd, st, item);
      r->top = (row - st->top) * height;
      r->bottom = r->top + height;
      r->left = wParam ? l.labelLeft : 0;
      r->right = wParam ? l.labelRight : client.right;
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(st->items.size());
    case TVM_GETINDENT:
      return st->indent;
    case TVM_SETINDENT:
      st->indent = std::max(static_cast<int>(wParam), 2 * kButtonHalf + 3);
      Redraw(hwnd, st);
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? st->stateImages : wParam == TVSIL_NORMAL ? st->normal : nullptr);
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == TVSIL_STATE ? &st->stateImages : wParam == TVSIL_NORMAL ? &st->normal : nullptr;
      if (!slot) return 0;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      UpdateScroll(hwnd, st);
      Redraw(hwnd, st);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(hwnd, st, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      Item* item = Valid(st, h);
      if (h && !item) return FALSE;
      if (wParam == TVGN_CARET) return Select(hwnd, st, item, TVC_UNKNOWN);
      if (wParam == TVGN_DROPHILITE) {
        st->dropHilite = item;
        Redraw(hwnd, st);
        return TRUE;
      }
      if (wParam == TVGN_FIRSTVISIBLE && item) {
        EnsureVisible(hwnd, st, item);
        st->top = RowOf(st, item);
        UpdateScroll(hwnd, st);
        Redraw(hwnd, st);
        return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEM: {
      auto* tv = reinterpret_cast<TVITEM*>(lParam);
      Item* item = tv ? Valid(st, tv->hItem) : nullptr;
      if (!item) return FALSE;
      if (tv->mask & TVIF_TEXT) CopyText(item->text, tv->pszText, tv->cchTextMax);
      if (tv->mask & TVIF_IMAGE) tv->iImage = item->image;
      if (tv->mask & TVIF_SELECTEDIMAGE) tv->iSelectedImage = item->selectedImage;
      if (tv->mask & TVIF_PARAM) tv->lParam = item->param;
      if (tv->mask & TVIF_STATE) tv->state = item->state & tv->stateMask;
      if (tv->mask & TVIF_CHILDREN) tv->cChildren = item->childrenGiven ? item->children : (item->kids.empty() ? 0 : 1);
      return TRUE;
    }
    case TVM_SETITEM: {
      auto* tv = reinterpret_cast<const TVITEM*>(lParam);
      Item* item = tv ? Valid(st, tv->hItem) : nullptr;
      if (!item) return FALSE;
      ApplyItem(item, *tv);
      UpdateScroll(hwnd, st);
      Redraw(hwnd, st);
      return TRUE;
    }
    case TVM_GETVISIBLECOUNT:
      return PerPage(hwnd, st);
    case TVM_HITTEST: {
      auto* ht = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!ht) return 0;
      Item* item = nullptr;
      ht->flags = HitTest(hwnd, st, ht->pt, &item);
      ht->hItem = item;
      return reinterpret_cast<LRESULT>(item);
    }
    case TVM_SORTCHILDREN: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      Item* parent = (h == TVI_ROOT || !h) ? &st->root : Valid(st, h);
      if (!parent) return FALSE;
      auto sortKids = [](Item* p, bool recurse, auto& self) -> void {
        std::stable_sort(p->kids.begin(), p->kids.end(),
                         [](const Item* a, const Item* b) { return lstrcmpi(a->text.c_str(), b->text.c_str()) < 0; });
        if (recurse)
          for (Item* k : p->kids) self(k, true, self);
      };
      sortKids(parent, wParam != 0, sortKids);
      Redraw(hwnd, st);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Item* item = Valid(st, reinterpret_cast<HTREEITEM>(lParam));
      if (!item) return FALSE;
      EnsureVisible(hwnd, st, item);
      return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
      int old = RowHeight(st);
      int h = static_cast<int>(static_cast<short>(LOWORD(wParam)));
      st->itemHeight = h > 0 ? h : -1;
      UpdateScroll(hwnd, st);
      Redraw(hwnd, st);
      return old;
    }
    case TVM_GETITEMHEIGHT:
      return RowHeight(st);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
