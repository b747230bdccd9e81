// Menus on the screen: the layout of a window's menu bar and of popup menus,
// the popup windows that show drop-downs and TrackPopupMenu's menus, and the
// menu loop that runs them with the mouse and the keyboard (F10 or Alt
// alone, Alt+mnemonic, arrows, Enter, Esc).
//
// The loop sends what the test driver's choices send (menu.cpp):
// WM_ENTERMENULOOP and WM_INITMENU on entering, WM_MENUSELECT for each item
// highlighted, WM_INITMENUPOPUP before a popup opens, WM_MENUSELECT with
// 0xFFFF and no menu on leaving, then WM_EXITMENULOOP; the chosen command
// is posted after that. Without a
// screen the loop ends as soon as no input is waiting, as if Esc had been
// pressed, so that a batch run never stops in a menu.
//
// The menus follow the pointer: the item under it is highlighted (a
// separator never is; a grayed item is, but cannot be chosen), an item
// with a submenu opens it when the pointer has rested on it for
// kMenuShowDelayMs (at once when pressed or let go on), moving onto another
// item closes the submenu of the one left, and with a drop-down of the bar
// open the pointer on another bar item opens that one instead. Leaving the
// menus takes the highlight off the deepest menu's item, and WM_MENUSELECT
// then names the item that opened that menu. A button let go on an item
// chooses it, so a press on the bar, a drag and a release choose as two
// clicks do; let go outside the menus after a press on the bar ends them.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/cursor.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

namespace kstv::window {

namespace {

// Sizes of the menus' parts (pixels).
constexpr int kBarItemPad = 6;      // left and right of a bar item's text
constexpr int kPopupBorder = 2;     // around a popup's items
constexpr int kPopupItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kAccelGap = 16;       // between the text and the accelerator text
// The system colour index of menus (the drawing layer's COLOR_MENU; the
// window layer does not include it).
constexpr int kMenuColor = 4;

struct Hooks {
  MenuTextWidthProc width = nullptr;
  MenuPopupPaintProc paint = nullptr;
};

Hooks& H() {
  static Hooks h;
  return h;
}

int TextWidth(const std::string& text) {
  if (H().width) return H().width(text.c_str());
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // the mark, or the first of "&&"
    ++n;
  }
  return n * kMenuCharWidth;
}

std::string ItemText(HMENU menu, int index) {
  int n = GetMenuString(menu, static_cast<UINT>(index), nullptr, 0, MF_BYPOSITION);
  std::string t(static_cast<size_t>(n) + 1, '\0');
  GetMenuString(menu, static_cast<UINT>(index), t.data(), n + 1, MF_BYPOSITION);
  t.resize(static_cast<size_t>(n));
  return t;
}

// For a drop-down GetMenuState gives its item count in the high byte, where
// the flags of plain items lie (eight items would read as MF_SEPARATOR): only
// the low byte holds the drop-down's own flags.
UINT ItemState(HMENU menu, int index) {
  const UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
  return (state & MF_POPUP) ? (state & 0xFF) : state;
}

bool Selectable(UINT state) { return !(state & MF_SEPARATOR); }
bool Usable(UINT state) { return !(state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// The items of a bar in rows of SM_CYMENU from the bar's top: along a row
// from the left, onto the next row where an item does not fit what is left
// of it (an item wider than the bar alone on its row, clipped) or where an
// item has MF_MENUBREAK or MF_MENUBARBREAK; the items
// from the first MF_RIGHTJUSTIFY one on end at the right end of the last
// row, or of a row of their own when they do not fit beside it. *rows gets
// the rows taken.
std::vector<MenuItemView> LayBarRows(HMENU menu, LONG left, LONG top, LONG right, int* rows) {
  std::vector<MenuItemView> v;
  const int n = GetMenuItemCount(menu);
  const int rowHeight = GetSystemMetrics(SM_CYMENU);
  int rightFrom = n;
  std::vector<int> widths;
  for (int i = 0; i < n; ++i) {
    MenuItemView item;
    item.text = ItemText(menu, i);
    item.state = ItemState(menu, i);
    item.glyph = MenuItemBitmap(menu, i);
    if ((item.state & MF_RIGHTJUSTIFY) && rightFrom == n) rightFrom = i;
    int w = (item.state & MF_SEPARATOR) ? kBarItemPad
            : item.glyph               ? rowHeight
                                       : TextWidth(item.text) + 2 * kBarItemPad;
    widths.push_back(w);
    v.push_back(item);
  }
  LONG x = left, y = top;
  for (int i = 0; i < rightFrom; ++i) {
    const int w = widths[static_cast<size_t>(i)];
    const bool breaks = (v[static_cast<size_t>(i)].state & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
    if (x > left && (x + w > right || breaks)) {
      x = left;
      y += rowHeight;
    }
    v[static_cast<size_t>(i)].rect = {std::min<LONG>(x, right), y, std::min<LONG>(x + w, right), y + rowHeight};
    x += w;
  }
  int justified = 0;
  for (int i = rightFrom; i < n; ++i) justified += widths[static_cast<size_t>(i)];
  if (rightFrom < n && x > left && x + justified > right) {
    x = left;
    y += rowHeight;
  }
  LONG end = right;
  for (int i = n - 1; i >= rightFrom; --i) {
    LONG from = std::max<LONG>(x, end - widths[static_cast<size_t>(i)]);
    v[static_cast<size_t>(i)].rect = {from, y, end, y + rowHeight};
    end = from;
  }
  if (rows) *rows = static_cast<int>((y - top) / rowHeight) + 1;
  return v;
}

std::vector<MenuItemView> LayBar(HMENU menu, const RECT& bar) {
  return LayBarRows(menu, bar.left, bar.top, bar.right, nullptr);
}

// The items of a popup one under the other inside its border, in columns
// side by side where an item has MF_MENUBREAK or MF_MENUBARBREAK (it heads
// the next column, kMenuColumnGap to the right; the drawing puts a line in
// the gap before an MF_MENUBARBREAK column), each column as wide as its
// widest text and accelerator text; and the popup window's size.
std::vector<MenuItemView> LayPopup(HMENU menu, POINT* size) {
  struct Column {
    size_t first = 0;
    int label = 0, accel = 0;
  };
  std::vector<MenuItemView> v;
  std::vector<Column> columns(1);
  const int n = GetMenuItemCount(menu);
  int y = kPopupBorder, bottom = kPopupBorder;
  for (int i = 0; i < n; ++i) {
    MenuItemView item;
    item.text = ItemText(menu, i);
    item.state = ItemState(menu, i);
    if (i > 0 && (item.state & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      columns.push_back(Column{v.size()});
      y = kPopupBorder;
    }
    Column& c = columns.back();
    size_t tab = item.text.find('\t');
    c.label = std::max(c.label, TextWidth(item.text.substr(0, tab)));
    if (tab != std::string::npos) c.accel = std::max(c.accel, TextWidth(item.text.substr(tab + 1)));
    int h = (item.state & MF_SEPARATOR) ? kSeparatorHeight : kPopupItemHeight;
    item.rect = {0, y, 0, y + h};
    y += h;
    bottom = std::max(bottom, y);
    v.push_back(item);
  }
  int x = kPopupBorder;
  for (size_t k = 0; k < columns.size(); ++k) {
    const Column& c = columns[k];
    if (k > 0) x += kMenuColumnGap;
    const int width = kMenuCheckSpace + c.label + (c.accel ? kAccelGap + c.accel : 0) + kMenuArrowSpace;
    const size_t end = k + 1 < columns.size() ? columns[k + 1].first : v.size();
    for (size_t i = c.first; i < end; ++i) {
      v[i].rect.left = x;
      v[i].rect.right = x + width;
    }
    x += width;
  }
  if (size) *size = {x + kPopupBorder, bottom + kPopupBorder};
  return v;
}

// The selectable item of the column beside item from's (dir -1: left, 1:
// right) nearest to it in height; -1 when there is none.
int ColumnNeighbour(const std::vector<MenuItemView>& items, int from, int dir) {
  if (from < 0 || from >= static_cast<int>(items.size())) return -1;
  const RECT& at = items[static_cast<size_t>(from)].rect;
  LONG column = dir > 0 ? INT_MAX : INT_MIN;  // the left edge of the nearest column that way
  for (const MenuItemView& item : items)
    if (dir > 0 ? item.rect.left > at.left && item.rect.left < column : item.rect.left < at.left && item.rect.left > column)
      column = item.rect.left;
  int best = -1;
  LONG bestDistance = INT_MAX;
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemView& item = items[i];
    if (item.rect.left != column || !Selectable(item.state)) continue;
    const LONG d = std::abs(item.rect.top - at.top);
    if (d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

// --- the menu loop's state --------------------------------------------------------

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;  // the popup window showing it (null: none could be made)
  POINT origin{};         // its client area's top-left corner on the screen
  int hilite = -1;
  // The separator (or -1: no item) the pointer last rested on while no item
  // was highlighted, so that moving over it tells the owner only once; -2
  // once an item is highlighted.
  int pointedOff = -1;
  bool showing = false;  // the show delay of its highlighted item runs
  std::vector<MenuItemView> items;
};

struct Loop {
  bool running = false;
  HWND owner = nullptr;
  HMENU bar = nullptr;    // the menu bar tracked (null: a popup menu alone)
  bool system = false;    // the popup menu is a system menu
  int barHilite = -1;
  bool dropped = false;   // a drop-down of the bar was asked for: the others follow
  bool pressed = false;   // a button went down in the loop (or opened it) and is not let go
  // The right button works the menus as the left does; a popup menu shown
  // without TPM_RIGHTBUTTON takes only the left (a right press outside
  // still ends it).
  bool rightButton = true;
  bool byMouse = false;  // a mouse message is being handled: selections say MF_MOUSESELECT
  POINT pointer{INT_MIN, INT_MIN};  // where the loop last saw the pointer
  std::vector<Level> levels;
  bool done = false;
  UINT chosen = 0;
  HMENU chosenIn = nullptr;
};

Loop& L() {
  static Loop l;
  return l;
}

LPARAM MakeLParam(UINT low, UINT high) { return static_cast<LPARAM>((high << 16) | (low & 0xFFFF)); }

LRESULT PopupProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (H().paint) {
        H().paint(h);
        return 0;
      }
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

bool EnsurePopupClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kMenuPopupClass, &wc)) return true;
  wc.lpfnWndProc = PopupProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(kMenuColor + 1));
  wc.lpszClassName = kMenuPopupClass;
  return RegisterClass(&wc) != 0;
}

void RedrawBar() {
  Loop& l = L();
  if (l.bar && IsWindow(l.owner)) SendMessage(l.owner, WM_NCPAINT, 1, 0);
}

void RedrawLevel(const Level& level) {
  if (level.window) {
    InvalidateRect(level.window, nullptr, FALSE);
    UpdateWindow(level.window);
  }
}

// WM_MENUSELECT for an item of menu, as the test driver sends it too.
void Select(HMENU menu, int index) { SendMenuSelect(L().owner, menu, index, L().system, L().byMouse); }

void CloseLevels(size_t keep) {
  Loop& l = L();
  while (l.levels.size() > keep) {
    if (l.levels.back().window) DestroyWindow(l.levels.back().window);
    l.levels.pop_back();
  }
}

// Opens menu as a popup placed at the screen point as the TPM_*ALIGN flags
// say (0: its top-left corner there); WM_INITMENUPOPUP goes first (lParam:
// its position in the menu it belongs to, and whether it is the system
// menu), as it may change the items and so the size.
bool OpenLevel(HMENU menu, POINT at, int position, UINT align = 0) {
  Loop& l = L();
  SendMessage(l.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
              MakeLParam(static_cast<UINT>(position), l.system ? 1 : 0));
  if (!IsMenu(menu) || !IsWindow(l.owner)) return false;
  Level level;
  level.menu = menu;
  POINT size{};  // width, height
  level.items = LayPopup(menu, &size);
  if (align & TPM_RIGHTALIGN)
    at.x -= size.x;
  else if (align & TPM_CENTERALIGN)
    at.x -= size.x / 2;
  if (align & TPM_BOTTOMALIGN)
    at.y -= size.y;
  else if (align & TPM_VCENTERALIGN)
    at.y -= size.y / 2;
  // Kept on the screen where it would run off the right or bottom edge.
  at.x = std::max<LONG>(0, std::min<LONG>(at.x, GetSystemMetrics(SM_CXSCREEN) - size.x));
  at.y = std::max<LONG>(0, std::min<LONG>(at.y, GetSystemMetrics(SM_CYSCREEN) - size.y));
  level.origin = at;
  if (EnsurePopupClass()) {
    level.window = CreateWindowEx(0, kMenuPopupClass, "", WS_POPUP, at.x, at.y, size.x, size.y, l.owner, nullptr,
                                  nullptr, nullptr);
    if (level.window) ShowWindow(level.window, SW_SHOWNA);
  }
  l.levels.push_back(std::move(level));
  RedrawLevel(l.levels.back());
  return true;
}

// The timer (on a level's popup window) that opens the highlighted item's
// submenu once the pointer has rested on it.
constexpr std::uintptr_t kShowTimer = 1;

void StopShowDelay(Level& level) {
  if (level.showing && level.window) KillTimer(level.window, kShowTimer);
  level.showing = false;
}

void HiliteIn(size_t depth, int index) {
  Loop& l = L();
  Level& level = l.levels[depth];
  if (level.hilite == index) return;
  StopShowDelay(level);
  level.hilite = index;
  level.pointedOff = -2;
  RedrawLevel(level);
  if (index >= 0) Select(level.menu, index);
}

// WM_MENUSELECT for the item whose submenu level depth is (the bar's item
// for a drop-down); nothing for a popup menu's own level.
void SelectOpener(size_t depth) {
  Loop& l = L();
  if (depth > 0 && l.levels[depth - 1].hilite >= 0)
    Select(l.levels[depth - 1].menu, l.levels[depth - 1].hilite);
  else if (depth == 0 && l.bar && l.barHilite >= 0)
    Select(l.bar, l.barHilite);
}

// Opens the submenu of the highlighted item of the deepest level, beside it.
void OpenSubmenu(bool hiliteFirst);

int FirstSelectable(const std::vector<MenuItemView>& items, int from, int step) {
  const int n = static_cast<int>(items.size());
  for (int k = 0; k < n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (Selectable(items[static_cast<size_t>(i)].state)) return i;
  }
  return -1;
}

void OpenSubmenu(bool hiliteFirst) {
  Loop& l = L();
  if (l.levels.empty()) return;
  size_t depth = l.levels.size() - 1;
  Level& level = l.levels[depth];
  if (level.hilite < 0) return;
  StopShowDelay(level);
  const MenuItemView& item = level.items[static_cast<size_t>(level.hilite)];
  if (!(item.state & MF_POPUP) || !Usable(item.state)) return;
  HMENU sub = GetSubMenu(level.menu, level.hilite);
  if (!sub) return;
  POINT at{level.origin.x + item.rect.right, level.origin.y + item.rect.top - kPopupBorder};
  if (!OpenLevel(sub, at, level.hilite)) return;
  if (hiliteFirst) HiliteIn(depth + 1, FirstSelectable(l.levels.back().items, 0, 1));
}

std::vector<MenuItemView> BarItems() {
  Loop& l = L();
  NonClientParts parts;
  if (!l.bar || !GetNonClientParts(l.owner, &parts)) return {};
  return LayBar(l.bar, parts.menuBar);
}

// Highlights bar item index (closing what was open) and, with open, opens
// its drop-down under it.
void BarSelect(int index, bool open, bool hiliteFirst) {
  Loop& l = L();
  std::vector<MenuItemView> items = BarItems();
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  if (index != l.barHilite) {
    CloseLevels(0);
    l.barHilite = index;
    RedrawBar();
    Select(l.bar, index);
  }
  if (open) l.dropped = true;
  const MenuItemView& item = items[static_cast<size_t>(index)];
  if (!open || !l.levels.empty() || !(item.state & MF_POPUP) || !Usable(item.state)) return;
  HMENU sub = GetSubMenu(l.bar, index);
  RECT wr{};
  GetWindowRect(l.owner, &wr);
  POINT at{wr.left + item.rect.left - kPopupBorder, wr.top + item.rect.bottom};
  if (sub && OpenLevel(sub, at, index) && hiliteFirst) HiliteIn(0, FirstSelectable(l.levels[0].items, 0, 1));
}

void Choose(HMENU menu, int index) {
  Loop& l = L();
  UINT state = ItemState(menu, index);
  if (!Usable(state) || (state & MF_POPUP)) return;
  l.chosen = GetMenuItemID(menu, index);
  l.chosenIn = menu;
  l.done = true;
}

// --- the mouse ---

// Where a screen point lies: a level's item (depth, index), a bar item
// (depth -1), or nowhere (index -1).
struct Spot {
  int depth = -1;
  int index = -1;
  bool inMenu = false;  // inside a popup or the bar, even between items
};

Spot SpotAt(POINT pt) {
  Loop& l = L();
  for (int d = static_cast<int>(l.levels.size()) - 1; d >= 0; --d) {
    const Level& level = l.levels[static_cast<size_t>(d)];
    POINT p{pt.x - level.origin.x, pt.y - level.origin.y};
    RECT wr{};
    if (level.window) GetClientRect(level.window, &wr);
    bool inside = p.x >= wr.left && p.x < wr.right && p.y >= wr.top && p.y < wr.bottom;
    for (size_t i = 0; i < level.items.size(); ++i) {
      const RECT& r = level.items[i].rect;
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
        return {d, static_cast<int>(i), true};
    }
    if (inside) return {d, -1, true};
  }
  if (l.bar) {
    RECT wr{};
    GetWindowRect(l.owner, &wr);
    POINT p{pt.x - wr.left, pt.y - wr.top};
    std::vector<MenuItemView> items = BarItems();
    for (size_t i = 0; i < items.size(); ++i) {
      const RECT& r = items[i].rect;
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return {-1, static_cast<int>(i), true};
    }
  }
  return {};
}

// The pointer rests on item index of level depth, or on none of its items
// (-1): the submenus of deeper levels close, the item is highlighted and
// the owner told (a separator is told of but not highlighted; on no item
// the owner hears of the item that opened the level), and for an item with
// a submenu the show delay starts.
void PointAt(size_t depth, int index) {
  Loop& l = L();
  Level& level = l.levels[depth];
  const bool item = index >= 0 && Selectable(level.items[static_cast<size_t>(index)].state);
  if (!item && level.hilite < 0 && level.pointedOff == index) return;
  if (item && index == level.hilite) {
    // Already highlighted (from the keyboard, say): the pointer on it still
    // opens its submenu in time, unless that is open or on its way.
    if (l.levels.size() != depth + 1 || level.showing) return;
  } else {
    CloseLevels(depth + 1);
  }
  if (!item) {
    StopShowDelay(level);
    if (level.hilite >= 0) {
      level.hilite = -1;
      RedrawLevel(level);
    }
    level.pointedOff = index;
    if (index >= 0)
      Select(level.menu, index);
    else
      SelectOpener(depth);
    return;
  }
  HiliteIn(depth, index);
  const UINT state = level.items[static_cast<size_t>(index)].state;
  if ((state & MF_POPUP) && Usable(state) && level.window)
    level.showing = SetTimer(level.window, kShowTimer, kMenuShowDelayMs, nullptr) != 0;
}

// The show delay of a level's highlighted item ran out (its timer, on the
// level's popup window): the submenu opens if that level is still the
// deepest. False when the timer is none of the loop's.
bool ShowDelayPassed(HWND window) {
  Loop& l = L();
  // A level without a window starts no delay: a timer without a window is
  // one of the program's own (a thread timer may have the same id).
  if (!window) return false;
  for (size_t d = 0; d < l.levels.size(); ++d) {
    if (l.levels[d].window != window) continue;
    StopShowDelay(l.levels[d]);
    if (d + 1 == l.levels.size()) OpenSubmenu(false);
    return true;
  }
  return false;
}

// Opens at once the submenu of item index of level depth when it has one
// and it is not open yet (a press or a release on it).
void OpenNow(size_t depth, int index) {
  Loop& l = L();
  if (l.levels[depth].hilite != index || l.levels.size() != depth + 1) return;
  StopShowDelay(l.levels[depth]);
  OpenSubmenu(false);
}

void MouseMoved(POINT pt) {
  Loop& l = L();
  // A window shown or hidden under a pointer that stays put makes the
  // screen repeat where it is: only a move moves the highlight, so a menu
  // worked from the keyboard keeps its own.
  if (pt.x == l.pointer.x && pt.y == l.pointer.y) return;
  l.pointer = pt;
  Spot s = SpotAt(pt);
  if (s.depth < 0 && s.index >= 0) {
    // Over another bar item: with a drop-down asked for that one opens, else
    // the highlight moves there.
    if (s.index != l.barHilite) BarSelect(s.index, l.dropped, false);
    return;
  }
  if (s.depth >= 0 && s.index >= 0) {
    PointAt(static_cast<size_t>(s.depth), s.index);
    return;
  }
  // Between a popup's items, or outside the menus: the deepest menu's item
  // loses the highlight; a menu whose submenu is open keeps its item's.
  if (l.levels.empty()) return;
  if (s.inMenu && s.depth >= 0 && static_cast<size_t>(s.depth) + 1 != l.levels.size()) return;
  PointAt(l.levels.size() - 1, -1);
}

void MousePressed(POINT pt) {
  Loop& l = L();
  l.pointer = pt;
  Spot s = SpotAt(pt);
  l.pressed = true;
  if (!s.inMenu) {
    l.done = true;  // a press outside the menus leaves them
    return;
  }
  if (s.depth < 0) {
    if (s.index < 0) return;
    if (s.index == l.barHilite && !l.levels.empty()) {
      l.done = true;  // a second press on the open item closes it
      return;
    }
    BarSelect(s.index, true, false);
    return;
  }
  if (s.index < 0) return;
  PointAt(static_cast<size_t>(s.depth), s.index);
  OpenNow(static_cast<size_t>(s.depth), s.index);
}

void MouseReleased(POINT pt) {
  Loop& l = L();
  l.pointer = pt;
  Spot s = SpotAt(pt);
  const bool pressed = l.pressed;
  l.pressed = false;
  if (!s.inMenu) {
    // Let go outside after a press on the bar (a drag that found no item):
    // the menus end. A popup menu stays until a click.
    if (l.bar && pressed) l.done = true;
    return;
  }
  if (s.index < 0) return;
  if (s.depth >= 0) {
    PointAt(static_cast<size_t>(s.depth), s.index);
    OpenNow(static_cast<size_t>(s.depth), s.index);
  }
  // A bar item without a drop-down (a caption button) is chosen on the bar.
  Choose(s.depth < 0 ? l.bar : l.levels[static_cast<size_t>(s.depth)].menu, s.index);
}

// --- the keyboard ---

// Whether the item's text marks key as its mnemonic (the letter after the
// first single '&' before a tab) and it can be chosen.
bool HasMnemonic(const MenuItemView& item, char key) {
  const int want = std::tolower(static_cast<unsigned char>(key));
  const std::string& t = item.text;
  for (size_t k = 0; k + 1 < t.size() && t[k] != '\t'; ++k) {
    if (t[k] != '&') continue;
    if (t[k + 1] == '&') {
      ++k;
      continue;
    }
    return std::tolower(static_cast<unsigned char>(t[k + 1])) == want && Selectable(item.state);
  }
  return false;
}

// The first item after index `after` (wrapping round) whose mnemonic is
// key; -1 when none has it.
int MnemonicIndex(const std::vector<MenuItemView>& items, char key, int after = -1) {
  const int count = static_cast<int>(items.size());
  for (int step = 1; step <= count; ++step) {
    const int i = ((after + step) % count + count) % count;
    if (HasMnemonic(items[static_cast<size_t>(i)], key)) return i;
  }
  return -1;
}

int MnemonicCount(const std::vector<MenuItemView>& items, char key) {
  int count = 0;
  for (const MenuItemView& item : items) count += HasMnemonic(item, key) ? 1 : 0;
  return count;
}

// In a drop-down, the one item with the mnemonic is chosen (or opened);
// when several share it, each press highlights the next of them and Enter
// chooses, so that every one of them can be reached.
void Mnemonic(char key) {
  Loop& l = L();
  if (l.levels.empty()) {
    int i = MnemonicIndex(BarItems(), key);
    if (i >= 0) BarSelect(i, true, true);
    return;
  }
  size_t depth = l.levels.size() - 1;
  Level& level = l.levels[depth];
  if (MnemonicCount(level.items, key) > 1) {
    HiliteIn(depth, MnemonicIndex(level.items, key, level.hilite));
    return;
  }
  int i = MnemonicIndex(level.items, key);
  if (i < 0) return;
  HiliteIn(depth, i);
  if (level.items[static_cast<size_t>(i)].state & MF_POPUP)
    OpenSubmenu(true);
  else
    Choose(level.menu, i);
}

void StepBar(int step) {
  Loop& l = L();
  std::vector<MenuItemView> items = BarItems();
  if (items.empty()) return;
  // Past a bar item that opens nothing (grayed) the next one still opens
  // while drop-downs are being looked through.
  bool open = !l.levels.empty() || l.dropped;
  int next = FirstSelectable(items, l.barHilite + step, step);
  if (next < 0) return;
  CloseLevels(0);
  BarSelect(next, open, true);
}

void Key(UINT vk) {
  Loop& l = L();
  Level* deepest = l.levels.empty() ? nullptr : &l.levels.back();
  switch (vk) {
    case VK_ESCAPE:
      if (!l.bar || l.levels.size() > 1) {
        CloseLevels(l.levels.size() - 1);
        if (l.levels.empty()) l.done = true;
      } else if (!l.levels.empty()) {
        CloseLevels(0);  // back to the bar, its item still highlighted
        l.dropped = false;
      } else {
        l.done = true;
      }
      return;
    case VK_MENU:
    case VK_F10:
      l.done = true;
      return;
    case VK_UP:
    case VK_DOWN: {
      if (!deepest) {
        if (l.bar) BarSelect(l.barHilite, true, true);
        return;
      }
      int step = vk == VK_DOWN ? 1 : -1;
      int from = deepest->hilite < 0 ? (step > 0 ? 0 : -1) : deepest->hilite + step;
      int next = FirstSelectable(deepest->items, from, step);
      if (next >= 0) {
        size_t depth = l.levels.size() - 1;
        HiliteIn(depth, next);
      }
      return;
    }
    case VK_RIGHT:
      if (deepest && deepest->hilite >= 0 && (deepest->items[static_cast<size_t>(deepest->hilite)].state & MF_POPUP)) {
        OpenSubmenu(true);
      } else if (int next = deepest ? ColumnNeighbour(deepest->items, deepest->hilite, 1) : -1; next >= 0) {
        HiliteIn(l.levels.size() - 1, next);  // the next column of a popup laid out in columns
      } else if (l.bar) {
        StepBar(1);
      }
      return;
    case VK_LEFT:
      if (int next = deepest ? ColumnNeighbour(deepest->items, deepest->hilite, -1) : -1; next >= 0) {
        HiliteIn(l.levels.size() - 1, next);
      } else if (l.levels.size() > 1) {
        CloseLevels(l.levels.size() - 1);
      } else if (l.bar) {
        StepBar(-1);
      }
      return;
    case VK_RETURN:
      if (!deepest) {
        if (l.bar && l.barHilite >= 0 && !(ItemState(l.bar, l.barHilite) & MF_POPUP))
          Choose(l.bar, l.barHilite);
        else if (l.bar)
          BarSelect(l.barHilite, true, true);
      } else if (deepest->hilite >= 0) {
        if (deepest->items[static_cast<size_t>(deepest->hilite)].state & MF_POPUP)
          OpenSubmenu(true);
        else
          Choose(deepest->menu, deepest->hilite);
      }
      return;
  }
}

bool IsMouse(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

UINT PlainMouse(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK ? m + (WM_MOUSEMOVE - WM_NCMOUSEMOVE) : m; }

// Runs the loop until an item is chosen or the menus are left.
void Run() {
  Loop& l = L();
  SetCapture(l.owner);
  MSG m{};
  while (!l.done && IsWindow(l.owner)) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Nobody can answer without a screen: the menus are left.
      if (!ScreenInputPolled()) break;
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_TIMER && m.wParam == kShowTimer && ShowDelayPassed(m.hwnd)) continue;
    if (CallMsgFilter(&m, MSGF_MENU)) continue;
    if (IsMouse(m.message)) {
      l.byMouse = true;
      switch (PlainMouse(m.message)) {
        case WM_MOUSEMOVE: MouseMoved(m.pt); break;
        case WM_RBUTTONDOWN:
          if (!l.rightButton) {
            if (!SpotAt(m.pt).inMenu) l.done = true;
            break;
          }
          [[fallthrough]];
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
          MousePressed(m.pt);
          break;
        case WM_RBUTTONUP:
          if (!l.rightButton) break;
          [[fallthrough]];
        case WM_LBUTTONUP:
          MouseReleased(m.pt);
          break;
      }
      l.byMouse = false;
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      TranslateMessage(&m);  // the character of a mnemonic follows
      Key(static_cast<UINT>(m.wParam));
      continue;
    }
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      Mnemonic(static_cast<char>(m.wParam));
      continue;
    }
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Leaves the menus: the popups close, the bar is drawn plain again, the
// owner hears that no item is selected, and the choice is answered.
UINT Finish() {
  Loop& l = L();
  CloseLevels(0);
  HWND owner = l.owner;
  bool hadBar = l.bar != nullptr;
  UINT chosen = l.chosen;
  l = Loop{};
  if (GetCapture() == owner) ReleaseCapture();
  if (IsWindow(owner)) {
    if (hadBar) SendMessage(owner, WM_NCPAINT, 1, 0);
    SendMenuSelect(owner, nullptr, -1, false);
  }
  return chosen;
}

bool Begin(HWND owner, HMENU bar, bool system) {
  Loop& l = L();
  if (l.running || !IsWindow(owner)) return false;
  l = Loop{};
  l.running = true;
  l.owner = owner;
  l.bar = bar;
  l.system = system;
  GetCursorPos(&l.pointer);
  return true;
}

}  // namespace

std::vector<MenuItemView> MenuBarView(HWND hwnd) {
  NonClientParts parts;
  HMENU bar = GetMenu(hwnd);
  if (!bar || !GetNonClientParts(hwnd, &parts)) return {};
  std::vector<MenuItemView> v = LayBar(bar, parts.menuBar);
  const Loop& l = L();
  for (size_t i = 0; i < v.size(); ++i)
    v[i].hilite = (l.owner == hwnd && l.bar == bar && static_cast<int>(i) == l.barHilite) || (v[i].state & MF_HILITE);
  return v;
}

std::vector<MenuItemView> PopupMenuView(HWND popup) {
  for (const Level& level : L().levels) {
    if (level.window != popup) continue;
    std::vector<MenuItemView> v = LayPopup(level.menu, nullptr);
    if (level.hilite >= 0 && level.hilite < static_cast<int>(v.size())) v[static_cast<size_t>(level.hilite)].hilite = true;
    return v;
  }
  return {};
}

int MenuBarRows(HMENU bar, int width) {
  int rows = 1;
  if (bar && GetMenuItemCount(bar) > 0) LayBarRows(bar, 0, 0, std::max(0, width), &rows);
  return rows;
}

void SetMenuHooks(MenuTextWidthProc width, MenuPopupPaintProc paint) {
  H().width = width;
  H().paint = paint;
}

bool MenuLoopRunning() { return L().running; }

void TrackMenuBar(HWND hwnd, const POINT* pressAt, char key) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || GetMenuItemCount(bar) <= 0 || L().running) return;
  // Alt+- opens the system menu of the maximised MDI child the bar shows
  // as its first item.
  HWND merged = key == '-' && !pressAt ? MergedMdiChild(hwnd) : nullptr;
  const bool childMenu = merged && GetSubMenu(bar, 0) && GetSubMenu(bar, 0) == GetSystemMenu(merged, FALSE);
  if (key && !pressAt && !childMenu) {
    // A key that is no item's mnemonic leaves the menus alone.
    NonClientParts parts;
    if (!GetNonClientParts(hwnd, &parts) || MnemonicIndex(LayBar(bar, parts.menuBar), key) < 0) {
      MessageBeep(0);
      return;
    }
  }
  if (!Begin(hwnd, bar, false)) return;
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (IsWindow(hwnd) && IsMenu(bar)) {
    if (pressAt) {
      L().byMouse = true;
      MousePressed(*pressAt);
      L().byMouse = false;
    } else if (childMenu) {
      BarSelect(0, true, true);
    } else if (key) {
      Mnemonic(key);
      if (L().barHilite < 0) L().done = true;  // its item went in WM_INITMENU
    } else {
      BarSelect(FirstSelectable(BarItems(), 0, 1), false, false);
    }
    if (!L().done) Run();
  }
  HMENU in = L().chosenIn;
  UINT cmd = Finish();
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
  if (!cmd || !IsWindow(hwnd)) return;
  if (HWND sysOwner = SystemMenuOwner(in)) {
    PostMessage(sysOwner, WM_SYSCOMMAND, cmd, 0);
  } else if (cmd >= SC_SIZE && cmd <= SC_TASKLIST) {
    // A caption button of the maximised MDI child shown on the bar.
    HWND child = MergedMdiChild(hwnd);
    PostMessage(child ? child : hwnd, WM_SYSCOMMAND, cmd, 0);
  } else {
    PostMessage(hwnd, WM_COMMAND, cmd, 0);
  }
}

UINT TrackPopupOnScreen(HWND owner, HMENU menu, POINT at, bool system, UINT flags) {
  if (!Begin(owner, nullptr, system)) return 0;
  L().rightButton = system || (flags & TPM_RIGHTBUTTON);
  if (OpenLevel(menu, at, 0, flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_VCENTERALIGN | TPM_BOTTOMALIGN))) Run();
  return Finish();
}

}  // namespace kstv::window
