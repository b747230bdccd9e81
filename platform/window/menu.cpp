// Menus, the menu bars and system menus of windows, popup menus opened by
// the program or the test driver, and accelerator tables.
//
// Menus and accelerator tables belong to this process. Their handles are
// counted upwards from 2^32, so they never equal a window handle (the
// desktop's 32-bit numbers) nor a handle that was destroyed.
#include "platform/window/menu.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/resources/resources.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

// A command has an id and no sub; a popup item has sub set and leaves id at 0. The popup is held
// by handle rather than by pointer, so it is looked up again at each use and a destroyed one is
// simply not found.
struct Item {
  UINT flags = 0;  // MF_* type and state bits (MF_POPUP marks sub)
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  std::uintptr_t data = 0;  // MF_BITMAP / MF_OWNERDRAW items: the value given
};

// An item's position is its index in the vector, so inserting or erasing one shifts the positions
// of those after it.
struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

// Names an item to pick either by command id or, when byPath is set, by its texts from the top
// menu down, such as "File/Open". The field that does not apply is left unset.
struct Choice {
  bool byPath = false;
  UINT id = 0;
  std::string path;
};

// Menus are owned by the menus table alone; items, bars and systems refer to them by handle.
// Whoever destroys a menu must therefore also drop the handles that name it, as DestroyMenu does.
struct MenuState {
  std::uint64_t next = 1;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::unordered_map<std::uintptr_t, std::vector<ACCEL>> accels;
  std::unordered_map<DWORD, HMENU> bars;      // window -> its menu bar
  std::unordered_map<DWORD, HMENU> systems;   // window -> its system menu copy
  bool observing = false;
  std::deque<Choice> popupChoices;
};

// The state is built on first use, so menu calls made while other static objects are being
// initialised already find it ready.
MenuState& MS() {
  static MenuState s;
  return s;
}

constexpr std::uintptr_t kHandleBase = std::uintptr_t{1} << 32;
// Serves as the failure answer of the UINT queries and, given to Insert as a position, means the
// end of the menu.
constexpr UINT kBad = 0xFFFFFFFFu;
// The bits that describe what an item is and how it shows.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
// MakeItem masks the caller's flags with this. MF_BYPOSITION only says how to find a place, so it
// is left out and never ends up stored in an item.
constexpr UINT kKeptFlags = kStateBits | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP |
                            MF_BITMAP | MF_OWNERDRAW | MFT_RADIOCHECK;

// Menus and accelerator tables share this counter, which only goes up. The first handle is 2^32 +
// 1, whose low 32 bits are 1.
std::uintptr_t NewHandle() { return kHandleBase + MS().next++; }

Menu* Get(HMENU h) {
  auto it = MS().menus.find(reinterpret_cast<std::uintptr_t>(h));
  return it == MS().menus.end() ? nullptr : it->second.get();
}

// For the public calls that report a bad handle. Get stays silent and suits internal lookups,
// where a menu that has gone is an expected case.
Menu* GetOrFail(HMENU h) {
  Menu* m = Get(h);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

HMENU NewMenu(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  std::uintptr_t h = NewHandle();
  MS().menus[h] = std::move(m);
  return reinterpret_cast<HMENU>(h);
}

// The menu leaves the table before its popups are destroyed, so one that is reached twice, or that
// holds itself, is not found the second time and the recursion ends. Items in other menus and the
// window tables are not touched here.
void Destroy(HMENU h) {
  auto it = MS().menus.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == MS().menus.end()) return;
  std::unique_ptr<Menu> m = std::move(it->second);
  MS().menus.erase(it);
  for (const Item& i : m->items)
    if (i.sub) Destroy(i.sub);
}

// Where an item is: its menu and index there.
struct Found {
  HMENU menu = nullptr;
  // Points into the menus table and is good only while that menu lives. Any message sent to the
  // owner may destroy it, so check the menu handle again before following this pointer.
  Menu* m = nullptr;
  size_t index = 0;
};

// The popups opened on the way to an item: each with its position in its parent.
using PopupPath = std::vector<std::pair<HMENU, UINT>>;

// Searches this menu's own commands first, then its popups in order, and last the popup handles
// cut to 32 bits. Such a cut handle is a small number that can equal a command id, so commands
// must be tried before it. On success path lists the popups from the outermost inwards; on failure
// it is as it was on entry.
bool FindById(HMENU h, UINT id, Found* f, PopupPath* path = nullptr, int depth = 0) {
  Menu* m = Get(h);
  if (!m || depth > 64) return false;  // a menu put inside itself ends here
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == id) {
      *f = {h, m, i};
      return true;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    HMENU sub = m->items[i].sub;
    if (!sub) continue;
    if (path) path->push_back({sub, static_cast<UINT>(i)});
    if (FindById(sub, id, f, path, depth + 1)) return true;
    // This popup did not lead to the item. Leaving it in would make Walk open a popup that is not
    // on the way.
    if (path) path->pop_back();
  }
  // A popup item may be named by its handle as command, as Win32 allows.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].sub && static_cast<UINT>(reinterpret_cast<std::uintptr_t>(m->items[i].sub)) == id) {
      *f = {h, m, i};
      return true;
    }
  return false;
}

// With MF_BYPOSITION only h itself is looked at. Otherwise position is a command id and the item
// may turn up in a nested popup, which is why callers must work on f->menu and f->m rather than on
// h.
bool Locate(HMENU h, UINT position, UINT flags, Found* f) {
  if (flags & MF_BYPOSITION) {
    Menu* m = Get(h);
    if (!m || position >= m->items.size()) return false;
    *f = {h, m, position};
    return true;
  }
  return FindById(h, position, f);
}

// Builds the item apart from any menu and writes *out only on success, so a refused item leaves
// the menu as it was.
bool MakeItem(UINT flags, std::uintptr_t newItem, const char* text, Item* out) {
  Item i;
  i.flags = flags & kKeptFlags;
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(newItem);
    if (!Get(sub)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    Get(sub)->popup = true;
    i.sub = sub;
  } else {
    i.id = static_cast<UINT>(newItem & 0xFFFF);  // command ids are 16-bit, as WM_COMMAND carries them
  }
  // A separator wins over the other kinds: it keeps nothing but the break flags, and its id, popup
  // and text stay empty whatever was passed.
  if (flags & MF_SEPARATOR) {
    i.flags = MF_SEPARATOR | (i.flags & (MF_MENUBARBREAK | MF_MENUBREAK));
    i.id = 0;
    i.sub = nullptr;
  } else if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
    // For these kinds the text argument is a value and not a string. It is stored as given and
    // never read as characters, since it may be a small number instead of an address.
    i.data = reinterpret_cast<std::uintptr_t>(text);
  } else {
    i.text = text ? text : "";
  }
  *out = std::move(i);
  return true;
}

// Whether target is menu or lies in its popups: such a popup inside target
// would make the menu hold itself.
bool Reaches(HMENU menu, HMENU target, int depth = 0) {
  // Equality counts as reaching, so putting a menu directly into itself is refused as well.
  if (menu == target) return true;
  Menu* m = Get(menu);
  if (!m || depth > 64) return false;
  for (const Item& i : m->items)
    if (i.sub && Reaches(i.sub, target, depth + 1)) return true;
  return false;
}

// h must be the menu that will really hold the item. If A already contains B, adding A to B finds
// B from A and fails with ERROR_INVALID_PARAMETER. Separators skip the test because they drop
// their popup.
bool MakeItemFor(HMENU h, UINT flags, std::uintptr_t newItem, const char* text, Item* out) {
  if ((flags & MF_POPUP) && !(flags & MF_SEPARATOR) && Reaches(reinterpret_cast<HMENU>(newItem), h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return MakeItem(flags, newItem, text, out);
}

bool Insert(HMENU h, UINT position, UINT flags, std::uintptr_t newItem, const char* text, bool append) {
  Menu* m = GetOrFail(h);
  if (!m) return false;
  // Where the item goes: the end of h, or before the item found (by command
  // that may be in one of h's popups).
  Found f{h, m, m->items.size()};
  // A position past the end appends instead of failing: in a menu of 3 items, position 7 gives
  // index 3. An unknown command id has no such fallback and is an error.
  bool atEnd = append || ((flags & MF_BYPOSITION) && (position == kBad || position >= m->items.size()));
  if (!atEnd && !Locate(h, position, flags, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return false;
  }
  Item item;
  // Tested against f.menu, because an insertion by command can land in a popup below h.
  if (!MakeItemFor(f.menu, flags, newItem, text, &item)) return false;
  f.m->items.insert(f.m->items.begin() + static_cast<std::ptrdiff_t>(f.index), std::move(item));
  return true;
}

bool Take(HMENU h, UINT position, UINT flags, bool destroy) {
  if (!GetOrFail(h)) return false;
  Found f;
  if (!Locate(h, position, flags, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return false;
  }
  // Read before the erase, as the item is gone afterwards. Without destroy the popup stays alive
  // under its handle; the frame of a maximised MDI child relies on this to give the child its
  // system menu back.
  HMENU sub = f.m->items[f.index].sub;
  f.m->items.erase(f.m->items.begin() + static_cast<std::ptrdiff_t>(f.index));
  if (destroy && sub) Destroy(sub);
  return true;
}

// A window takes its current bar and its system menu with it. If the bar was shared or destroyed
// earlier, Destroy finds nothing under the handle and does no harm.
void OnWindowEvent(HWND hwnd, WindowEvent event) {
  if (event != WindowEvent::Destroyed) return;
  MenuState& s = MS();
  DWORD id = IdFromHwnd(hwnd);
  for (auto* table : {&s.bars, &s.systems}) {
    auto it = table->find(id);
    if (it == table->end()) continue;
    Destroy(it->second);
    table->erase(it);
  }
}

// Registers the observer once. SetMenu and GetSystemMenu, which fill the two window tables, call
// this before they add an entry, so no entry can miss its window's destruction.
void Observe() {
  if (MS().observing) return;
  AddWindowObserver(&OnWindowEvent);
  MS().observing = true;
}

bool TopLevel(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (w->style & WS_CHILD) {
    SetLastError(ERROR_CHILD_WINDOW_MENU);
    return false;
  }
  return true;
}

// Packs two 16-bit halves: low 2 and high 1 give 0x10002. Going through DWORD keeps a high half of
// 0xFFFF from being sign-extended into the upper part of a 64-bit LPARAM.
LPARAM MakeLong(UINT low, UINT high) {
  return static_cast<LPARAM>((static_cast<DWORD>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}

// A menu text compared as a person reads it: without & marks, without the
// accelerator text after a tab, letter case ignored.
std::string Plain(const std::string& text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') break;
    // A doubled mark stands for one real ampersand and a single one is dropped: "&Save
    // &&As\tCtrl+S" becomes "save &as".
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') ++i;
      else continue;
    }
    s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : text[i];
  }
  return s;
}

// The path must not be null. "File/Open" gives two parts; an empty path still gives one empty
// part, so the result is never empty.
std::vector<std::string> SplitPath(const char* path) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = path; *p; ++p) {
    if (*p == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Opens the popups along the way as a person would and answers the item
// chosen: the item at the end of the text path, or the item with the
// command id. Each popup opened gets its WM_INITMENUPOPUP first (lParam:
// its position, and whether it is the system menu), so what the owner
// grays there counts.
bool Walk(HWND owner, HMENU menu, const Choice& choice, bool system, Found* out) {
  if (!choice.byPath) {
    Found f;
    PopupPath chain;
    // This first search only serves to learn which popups lie on the way; the place it finds is
    // not used, since opening them may change the menus.
    if (!FindById(menu, choice.id, &f, &chain)) return false;
    HMENU parent = menu;
    for (auto& [popup, pos] : chain) {
      SendMenuSelect(owner, parent, static_cast<int>(pos), system);
      SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MakeLong(pos, system));
      // The handler of WM_INITMENUPOPUP may have destroyed the popup it was told about.
      if (!Get(popup)) return false;
      parent = popup;
    }
    // Searched afresh, because the handlers may have added, moved or removed items. What is
    // returned is the place after all of them have run.
    if (!FindById(menu, choice.id, out)) return false;
    SendMenuSelect(owner, out->menu, static_cast<int>(out->index), system);
    return true;
  }
  std::vector<std::string> parts = SplitPath(choice.path.c_str());
  HMENU at = menu;
  for (size_t p = 0; p < parts.size(); ++p) {
    Menu* m = Get(at);
    if (!m) return false;
    std::string want = Plain(parts[p]);
    size_t index = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i)
      if (!(m->items[i].flags & MF_SEPARATOR) && Plain(m->items[i].text) == want) {
        index = i;
        break;
      }
    if (index == m->items.size()) return false;
    SendMenuSelect(owner, at, static_cast<int>(index), system);
    // The owner has just handled WM_MENUSELECT and may have changed this menu, so both the pointer
    // and the index are checked again before use.
    if (!(m = Get(at)) || index >= m->items.size()) return false;
    // The last part is answered whatever it is, even a popup or a grayed item; Chosen then decides
    // whether it yields a command.
    if (p + 1 == parts.size()) {
      *out = {at, m, index};
      return true;
    }
    HMENU sub = m->items[index].sub;
    if (!sub) return false;
    // A grayed popup cannot be opened by a person, so the path ends here without a choice.
    if (m->items[index].flags & (MF_GRAYED | MF_DISABLED)) return false;
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MakeLong(static_cast<UINT>(index), system));
    at = sub;
  }
  return false;
}

// The command of a chosen item that can be chosen: 0 for none.
UINT Chosen(const Found& f) {
  // The handle is tested before f.m is followed, since f.m dangles once the menu has been
  // destroyed.
  if (!Get(f.menu) || f.index >= f.m->items.size()) return 0;
  const Item& i = f.m->items[f.index];
  if (i.sub || (i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) return 0;
  return i.id;
}

// Plays a whole menu session for the test driver: enter the loop, initialise, walk to the item,
// close, leave the loop. Each message can destroy the window, hence the repeated Local tests.
// FALSE means that nothing was posted, also when the item exists but is grayed or is a popup.
BOOL PickFrom(HWND hwnd, HMENU menu, const Choice& choice, bool system) {
  if (!Local(hwnd) || !Get(menu)) return FALSE;
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  if (Local(hwnd)) SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  if (system) SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MakeLong(0, 1));
  Found f;
  bool found = Local(hwnd) && Walk(hwnd, menu, choice, system, &f);
  // Taken now, because the closing messages below may change or destroy the menu that f points
  // into.
  UINT cmd = found ? Chosen(f) : 0;
  // The menus are left before the command comes, as on the screen.
  if (Local(hwnd)) SendMenuSelect(hwnd, nullptr, -1, false);
  if (Local(hwnd)) SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
  if (!cmd || !Local(hwnd)) return FALSE;
  // Posted rather than sent, so the command runs from the owner's message loop after this call has
  // returned.
  return PostMessage(hwnd, system ? WM_SYSCOMMAND : WM_COMMAND, cmd, 0);
}

// A null text marks a separator.
struct StandardEntry {
  const char* text;
  UINT id;
};
// The system menu every window starts with, in its usual order.
constexpr StandardEntry kSystemMenu[] = {
    {"&Restore", SC_RESTORE}, {"&Move", SC_MOVE},         {"&Size", SC_SIZE},
    {"Mi&nimize", SC_MINIMIZE}, {"Ma&ximize", SC_MAXIMIZE}, {nullptr, 0},
    {"&Close\tAlt+F4", SC_CLOSE},
};

// The template is flat: a popup entry is followed directly by its contents. count covers only this
// level's entries, while *used also includes nested ones. With File (holding Open and Exit) and
// Help, count is 2: File is entry 0, its inner call uses 2, so Help is read at entry 3 and *used
// is 4. limit is the number of entries left and keeps a wrong count from reading past the array.
HMENU BuildFromTemplate(const MenuTemplateItem* items, UINT count, UINT* used, bool popup, UINT limit) {
  HMENU h = NewMenu(popup);
  UINT at = 0;
  for (UINT n = 0; n < count && at < limit; ++n) {
    const MenuTemplateItem& t = items[at++];
    if (t.flags & MF_POPUP) {
      UINT inner = 0;
      HMENU sub = BuildFromTemplate(items + at, t.count, &inner, true, limit - at);
      at += inner;
      Insert(h, 0, (t.flags & kKeptFlags) | MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), t.text, true);
    } else {
      Insert(h, 0, t.flags & kKeptFlags, t.id, t.text, true);
    }
  }
  *used = at;
  return h;
}

// The modifiers come from the key state, which the queue keeps for every
// key message taken from it, whoever takes it: a modal loop (a menu's, a
// dialog's) that eats a modifier's release never leaves it held here.
bool ModifierState(BYTE fVirt, bool altNow) {
  // The match is exact in both directions: an entry for Ctrl+S does not fire while Shift is held
  // too. Alt comes from the caller, because a system key message implies it whatever the key state
  // says.
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  return ((fVirt & FSHIFT) != 0) == shift && ((fVirt & FCONTROL) != 0) == control &&
         ((fVirt & FALT) != 0) == altNow;
}

}  // namespace

namespace kstv::window {

void SendMenuSelect(HWND owner, HMENU menu, int index, bool system, bool mouse) {
  Menu* m = Get(menu);
  if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) {
    // Flags of 0xFFFF with a null menu are the Win32 sign that the menu has closed. Callers ask
    // for it by passing a null menu and index -1.
    SendMessage(owner, WM_MENUSELECT, static_cast<WPARAM>(MakeLong(0, 0xFFFF)), 0);
    return;
  }
  const Item& i = m->items[static_cast<size_t>(index)];
  // A separator the pointer rests on is told of, but is never highlighted.
  UINT flags = (i.flags & 0xFFFF) | ((i.flags & MF_SEPARATOR) ? 0u : MF_HILITE) | (system ? MF_SYSMENU : 0u) |
               (mouse ? MF_MOUSESELECT : 0u);
  // Popups are reported by position and commands by id; MF_POPUP in the flags tells the receiver
  // which one it got.
  UINT item = i.sub ? static_cast<UINT>(index) : i.id;
  if (i.sub) flags |= MF_POPUP;
  SendMessage(owner, WM_MENUSELECT, static_cast<WPARAM>(MakeLong(item, flags)), reinterpret_cast<LPARAM>(menu));
}

// 0 also means that the item is no bitmap. The MDI code uses this to tell the caption buttons it
// put on a bar from text items with the same command ids.
std::uintptr_t MenuItemBitmap(HMENU menu, int position) {
  Menu* m = Get(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
  const Item& i = m->items[static_cast<size_t>(position)];
  return (i.flags & MF_BITMAP) ? i.data : 0;
}

// Knows only the system menus that GetSystemMenu has already made, and only the menu itself, not
// popups inside it.
HWND SystemMenuOwner(HMENU menu) {
  if (!menu) return nullptr;
  for (const auto& [id, sys] : MS().systems)
    if (sys == menu) return HwndFromId(id);
  return nullptr;
}

}  // namespace kstv::window

// --- menus ----------------------------------------------------------------------------

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!GetOrFail(menu)) return FALSE;
  // Take it off a window that still shows it.
  MenuState& s = MS();
  // One menu may be the bar of several windows, so both tables are searched to the end.
  for (auto* table : {&s.bars, &s.systems})
    for (auto it = table->begin(); it != table->end();)
      it = it->second == menu ? table->erase(it) : std::next(it);
  // Items that open this menu are removed from every other menu, so that none keeps a dead handle.
  // The index advances only when nothing was erased, because the next item has then moved into its
  // place.
  for (auto& [key, m] : s.menus)
    for (size_t i = 0; i < m->items.size();)
      if (m->items[i].sub == menu)
        m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
  Destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Get(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, const char* text) {
  return Insert(menu, 0, flags, newItem, text, true) ? TRUE : FALSE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text) {
  return Insert(menu, position, flags, newItem, text, false) ? TRUE : FALSE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text) {
  if (!GetOrFail(menu)) return FALSE;
  Found f;
  if (!Locate(menu, position, flags, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  Item item;
  // The new item is complete before the old one is touched. It replaces it entirely: a checked
  // item modified without MF_CHECKED ends up unchecked.
  if (!MakeItemFor(f.menu, flags, newItem, text, &item)) return FALSE;
  HMENU old = f.m->items[f.index].sub;
  f.m->items[f.index] = std::move(item);
  // The old popup goes unless the same handle was passed again, in which case it is still in use.
  if (old && old != f.m->items[f.index].sub) Destroy(old);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, true) ? TRUE : FALSE; }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, false) ? TRUE : FALSE; }

// check carries both the way to find the item and its new state. The answer is the former state,
// MF_CHECKED or 0, and kBad when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Found f;
  if (!GetOrFail(menu) || !Locate(menu, item, check, &f)) return kBad;
  Item& i = f.m->items[f.index];
  DWORD before = i.flags & MF_CHECKED;
  i.flags = (i.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return before;
}

// Works within the one menu that holds the item check. With first 10, last 12 and check 11, items
// 10 and 12 lose their mark and 11 gets the radio mark.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  Found f;
  if (!GetOrFail(menu) || !Locate(menu, check, flags, &f)) return FALSE;
  for (size_t i = 0; i < f.m->items.size(); ++i) {
    Item& it = f.m->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.id;
    if (it.sub || (it.flags & MF_SEPARATOR) || key < first || key > last) continue;
    it.flags &= ~MF_CHECKED;
    if (i == f.index) it.flags |= MF_CHECKED | MFT_RADIOCHECK;
  }
  f.m->items[f.index].flags |= MF_CHECKED | MFT_RADIOCHECK;  // even outside first..last
  return TRUE;
}

// Answers the former gray and disabled bits, so 0 means that it was enabled; -1 is a missing item.
// MF_ENABLED is 0, so passing it clears both bits.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Found f;
  if (!GetOrFail(menu) || !Locate(menu, item, enable, &f)) return -1;
  Item& i = f.m->items[f.index];
  BOOL before = static_cast<BOOL>(i.flags & (MF_GRAYED | MF_DISABLED));
  i.flags = (i.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Found f;
  if (!GetOrFail(menu) || !Locate(menu, item, flags, &f)) return kBad;
  const Item& i = f.m->items[f.index];
  UINT state = i.flags & ~MF_POPUP;
  if (i.sub) {
    Menu* sub = Get(i.sub);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // For a popup the item count sits in the second byte above the state bits: three items and no
    // other state give 0x310. The cap at 0xFF keeps a larger count inside its byte.
    return (std::min<UINT>(count, 0xFF) << 8) | (state & 0xFF) | MF_POPUP;
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags) {
  Found f;
  // Cleared first, so the caller has an empty string even when the item is not found.
  if (buf && size > 0) buf[0] = '\0';
  if (!GetOrFail(menu) || !Locate(menu, item, flags, &f)) return 0;
  const std::string& t = f.m->items[f.index].text;
  if (!buf) return static_cast<int>(t.size());
  if (size <= 0) return 0;
  // One byte is kept for the terminator: "Close" into a buffer of 5 copies "Clos" and answers 4.
  // With a null buffer the answer is the full length, 5.
  size_t n = std::min(t.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buf, t.data(), n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = GetOrFail(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = GetOrFail(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return kBad;
  const Item& i = m->items[static_cast<size_t>(position)];
  // A popup answers kBad just like a bad position; a separator answers 0.
  return i.sub ? kBad : i.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = GetOrFail(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].sub;
}

// A bar that is replaced or taken off is not destroyed: its handle stays good and the program
// still has to dispose of it.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!TopLevel(hwnd)) return FALSE;
  if (menu && !GetOrFail(menu)) return FALSE;
  Observe();
  // Read before the table changes, since the comparison below needs to know whether a bar was
  // there earlier.
  const bool had = GetMenu(hwnd) != nullptr;
  if (menu)
    MS().bars[IdFromHwnd(hwnd)] = menu;
  else
    MS().bars.erase(IdFromHwnd(hwnd));
  // A bar that comes or goes changes the client area; a window still being
  // made hears of its size when it is shown.
  Window* w = Local(hwnd);
  if (w && w->created && had != (menu != nullptr))
    FrameChanged(hwnd);
  else if (w && w->created)
    DrawMenuBar(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  if (!Local(hwnd)) return nullptr;
  auto it = MS().bars.find(IdFromHwnd(hwnd));
  return it == MS().bars.end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Items that make the bar wrap onto more rows (or fewer) change the
  // client area.
  if (w->created && MenuBarRowsOf(w, w->rect.right - w->rect.left) != w->menuRows)
    FrameChanged(hwnd);
  else
    InvalidateFrame(hwnd);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  // A child window with a caption and WS_SYSMENU has a system menu too.
  Window* captioned = Local(hwnd);
  bool childMenu = captioned && (captioned->style & WS_CHILD) && (captioned->style & WS_SYSMENU) &&
                   (captioned->style & WS_CAPTION) == WS_CAPTION;
  if (!childMenu && !TopLevel(hwnd)) return nullptr;
  Observe();
  MenuState& s = MS();
  DWORD id = IdFromHwnd(hwnd);
  auto it = s.systems.find(id);
  // Reverting throws away the window's own copy and answers null; the next call without revert
  // builds a standard one again.
  if (revert) {
    if (it != s.systems.end()) {
      Destroy(it->second);
      s.systems.erase(it);
    }
    return nullptr;
  }
  // The same handle is answered until a revert or until the menu is destroyed, so the program's
  // changes last and handles can be compared.
  if (it != s.systems.end()) return it->second;
  // The styles are read only when the menu is built; a later style change does not alter what is
  // grayed in it.
  DWORD style = Local(hwnd)->style;
  HMENU h = NewMenu(true);
  for (const StandardEntry& e : kSystemMenu) {
    if (!e.text) {
      AppendMenu(h, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    // What the window cannot do is grayed: it is neither minimized nor
    // maximized to begin with, so Restore is too.
    if ((e.id == SC_RESTORE && !(style & (WS_MINIMIZE | WS_MAXIMIZE))) ||
        (e.id == SC_MINIMIZE && !(style & WS_MINIMIZEBOX)) || (e.id == SC_MAXIMIZE && !(style & WS_MAXIMIZEBOX)) ||
        (e.id == SC_SIZE && !(style & WS_THICKFRAME)))
      flags |= MF_GRAYED;
    AppendMenu(h, flags, e.id, e.text);
  }
  s.systems[id] = h;
  return h;
}

HMENU LoadMenu(HINSTANCE instance, const char* name) {
  const MenuTemplate* t = FindMenuTemplate(instance, name);
  if (!t) return nullptr;
  UINT used = 0;
  return BuildFromTemplate(t->items, t->topCount, &used, false, t->total);
}

// A queued choice comes before the screen. With no choice queued and no screen input to use, the
// popup opens and closes with nothing chosen, so the call never waits for a person who is not
// there.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  MenuState& s = MS();
  if (!GetOrFail(menu)) return FALSE;
  if (!Local(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UINT cmd = 0;
  const bool notify = !(flags & TPM_NONOTIFY);
  if (notify) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (notify && Local(owner)) SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  if (s.popupChoices.empty() && ScreenInputPolled() && !MenuLoopRunning()) {
    // On the screen a person chooses.
    if (Local(owner) && Get(menu)) cmd = TrackPopupOnScreen(owner, menu, POINT{x, y}, false, flags);
  } else {
    if (notify) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MakeLong(0, 0));
    if (!s.popupChoices.empty()) {
      Choice c = s.popupChoices.front();
      // Removed before the walk, so that a popup opened by one of the owner's handlers takes the
      // next choice and not this one again.
      s.popupChoices.pop_front();
      Found f;
      if (Local(owner) && Get(menu) && Walk(owner, menu, c, false, &f)) cmd = Chosen(f);
    }
    if (notify && Local(owner)) SendMenuSelect(owner, nullptr, -1, false);
  }
  if (notify && Local(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  // The caller gets the id itself, 0 for no choice, and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
  if (cmd) PostMessage(owner, WM_COMMAND, cmd, 0);
  return TRUE;
}

// --- accelerators --------------------------------------------------------------------------

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::uintptr_t h = NewHandle();
  MS().accels[h].assign(entries, entries + count);
  return reinterpret_cast<HACCEL>(h);
}

HACCEL LoadAccelerators(HINSTANCE instance, const char* name) {
  const AccelTemplate* t = FindAcceleratorTemplate(instance, name);
  if (!t) return nullptr;
  std::uintptr_t h = NewHandle();
  std::vector<ACCEL>& v = MS().accels[h];
  for (UINT i = 0; i < t->count; ++i) v.push_back(ACCEL{t->entries[i].fVirt, t->entries[i].key, t->entries[i].cmd});
  return reinterpret_cast<HACCEL>(h);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (MS().accels.erase(reinterpret_cast<std::uintptr_t>(table)) == 0) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  auto it = MS().accels.find(reinterpret_cast<std::uintptr_t>(table));
  if (it == MS().accels.end()) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  int n = static_cast<int>(it->second.size());
  // A null array asks for the size, so a caller can first learn the count and then allocate.
  if (!entries) return n;
  n = std::min(n, count);
  for (int i = 0; i < n; ++i) entries[i] = it->second[static_cast<size_t>(i)];
  return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  MenuState& s = MS();
  if (!msg) return 0;
  UINT m = msg->message;
  // The modifier keys themselves are never accelerators.
  if ((m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) &&
      (msg->wParam == VK_SHIFT || msg->wParam == VK_CONTROL || msg->wParam == VK_MENU))
    return 0;
  auto it = s.accels.find(reinterpret_cast<std::uintptr_t>(table));
  if (it == s.accels.end()) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  if (!Local(hwnd)) return 0;
  bool keyDown = (m == WM_KEYDOWN || m == WM_SYSKEYDOWN);
  bool character = (m == WM_CHAR || m == WM_SYSCHAR);
  // Key releases never match, otherwise one key stroke would give its command twice.
  if (!keyDown && !character) return 0;
  // Alt is down for the system key messages (and their context bit).
  bool altNow =
      GetKeyState(VK_MENU) < 0 || m == WM_SYSKEYDOWN || m == WM_SYSCHAR || (msg->lParam & (LPARAM{1} << 29));
  const ACCEL* hit = nullptr;
  // The first match in table order wins. Character entries test only Alt, because Shift and Ctrl
  // have already shaped the character itself.
  for (const ACCEL& a : it->second) {
    if (keyDown && (a.fVirt & FVIRTKEY) && a.key == msg->wParam && ModifierState(a.fVirt, altNow)) hit = &a;
    if (character && !(a.fVirt & FVIRTKEY) && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == altNow) hit = &a;
    if (hit) break;
  }
  if (!hit) return 0;
  // Copied out, since a handler of the messages below may destroy the table that hit points into.
  UINT cmd = hit->cmd;
  if (cmd >= SC_SIZE && cmd <= 0xF1FF) {
    SendMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
    return 1;
  }
  HMENU bar = GetMenu(hwnd);
  Found f;
  // A command found in the bar is walked to as if chosen there, so the owner can update its gray
  // state first. A command missing from the bar is sent without these steps.
  if (bar && FindById(bar, cmd, &f)) {
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    Choice c;
    c.id = cmd;
    Found g;
    if (!Local(hwnd) || !Walk(hwnd, bar, c, false, &g)) return 1;
    if (g.m->items[g.index].flags & (MF_GRAYED | MF_DISABLED)) return 1;  // taken, but nothing sent
  }
  // The 1 in the high word marks an accelerator, where a menu choice has 0: command 0x65 arrives
  // as 0x10065.
  SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>((1u << 16) | cmd), 0);
  return 1;
}

// --- the test driver's part ------------------------------------------------------------------------

namespace kstv::testdriver {

BOOL PickMenuItem(HWND hwnd, const char* path) {
  if (!path) return FALSE;
  Choice c;
  c.byPath = true;
  c.path = path;
  return PickFrom(hwnd, GetMenu(hwnd), c, false);
}

BOOL PickMenuCommand(HWND hwnd, UINT id) {
  Choice c;
  c.id = id;
  return PickFrom(hwnd, GetMenu(hwnd), c, false);
}

BOOL PickSystemCommand(HWND hwnd, UINT command) {
  Choice c;
  c.id = command;
  // The system menu is made here if the window has not had one yet, so this works before the
  // program ever asks for it.
  return PickFrom(hwnd, GetSystemMenu(hwnd, FALSE), c, true);
}

// Choices are used in the order queued, one for each TrackPopupMenu call that gets as far as
// picking.
void QueuePopupMenuChoice(UINT id) {
  Choice c;
  c.id = id;
  MS().popupChoices.push_back(c);
}

void QueuePopupMenuChoice(const char* path) {
  Choice c;
  c.byPath = true;
  c.path = path ? path : "";
  MS().popupChoices.push_back(c);
}

// Posts what a keyboard would: Ctrl, Shift and Alt go down in that order, then the key is pressed
// and released, and the modifiers come up in reverse. Only the press of the key itself carries the
// character.
void SendKeyChord(HWND hwnd, UINT virtualKey, char ch, BYTE modifiers) {
  bool alt = (modifiers & FALT) != 0;
  // With Alt held the keys are system keys, marked by the context bit.
  UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
  LPARAM context = alt ? (LPARAM{1} << 29) : 0;
  // Parallel to the flags on the next line; index 2 is Alt, which the loops treat separately.
  const UINT order[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
  const BYTE flag[] = {FCONTROL, FSHIFT, FALT};
  for (int i = 0; i < 3; ++i)
    if (modifiers & flag[i]) PostKeyInput(hwnd, i == 2 ? WM_SYSKEYDOWN : down, order[i], 0, context);
  PostKeyInput(hwnd, down, virtualKey, ch, context);
  // Bits 30 and 31 say that the key was down before and is now being released, as in a Win32
  // key-up message.
  PostKeyInput(hwnd, up, virtualKey, 0, context | (LPARAM{3} << 30));
  for (int i = 2; i >= 0; --i)
    if (modifiers & flag[i]) PostKeyInput(hwnd, i == 2 ? WM_KEYUP : up, order[i], 0, LPARAM{3} << 30);
}

}  // namespace kstv::testdriver
