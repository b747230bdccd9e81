// The "mdiclient" window class and the default procedures of MDI frames
// and children: the list of children (creation order, which gives their
// ids and Window-menu numbers, and stacking order, front first), the active
// child, maximising and restoring, cascading and tiling, and the numbered
// list of children in the frame's Window menu.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "platform/window/winimpl.h"

namespace kstv::window {

namespace {

constexpr const char* kClientClass = "mdiclient";
// The Window menu numbers the first nine children.
constexpr int kListedChildren = 9;
// The system colour index of the area behind the children (the drawing
// layer's COLOR_APPWORKSPACE; the window layer does not include it).
constexpr int kAppWorkspaceColor = 12;

struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT firstId = 0;
  std::vector<HWND> children;  // creation order: child i has id firstId + i
  std::vector<HWND> stack;     // front first; the active child leads
  HWND active = nullptr;
  bool maximized = false;       // the active child fills the client
  RECT restore{};               // the maximised child's rect before
  int listedFrom = -1;          // menu position of the list's separator, -1 when none
  int nextCascade = 0;          // the cascade place of the next default-placed child
  bool closing = false;         // the client is being destroyed: no more activating
  // The maximised child merged into the frame: the bar that shows its
  // system menu and caption buttons, and that child.
  HMENU mergedBar = nullptr;
  HWND mergedChild = nullptr;
  std::string frameTitle;       // the frame's own title, without " - [child]"
  bool frameTitleKnown = false;
};

MdiClient* ClientOf(HWND client) {
  if (!client) return nullptr;
  char name[16] = "";
  GetClassName(client, name, sizeof name);
  if (Lower(name) != kClientClass) return nullptr;
  return reinterpret_cast<MdiClient*>(GetWindowLongPtr(client, 0));
}

HWND ClientOfChild(HWND child) {
  HWND parent = GetParent(child);
  return ClientOf(parent) ? parent : nullptr;
}

int IndexOf(const std::vector<HWND>& v, HWND h) {
  auto it = std::find(v.begin(), v.end(), h);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// The rect of a child in the client's coordinates.
RECT RectInClient(HWND client, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Place(HWND child, const RECT& r) {
  MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// --- the Window menu ---

void RemoveList(MdiClient* mc) {
  if (!mc->windowMenu || mc->listedFrom < 0) return;
  while (GetMenuItemCount(mc->windowMenu) > mc->listedFrom)
    DeleteMenu(mc->windowMenu, static_cast<UINT>(mc->listedFrom), MF_BYPOSITION);
  mc->listedFrom = -1;
}

void RebuildList(MdiClient* mc) {
  RemoveList(mc);
  if (!mc->windowMenu || mc->children.empty() || !IsMenu(mc->windowMenu)) return;
  mc->listedFrom = GetMenuItemCount(mc->windowMenu);
  AppendMenu(mc->windowMenu, MF_SEPARATOR, 0, nullptr);
  int n = std::min(static_cast<int>(mc->children.size()), kListedChildren);
  for (int i = 0; i < n; ++i) {
    HWND child = mc->children[static_cast<size_t>(i)];
    char title[256] = "";
    GetWindowText(child, title, sizeof title);
    std::string text = "&" + std::to_string(i + 1) + " " + title;
    UINT flags = MF_STRING | (child == mc->active ? MF_CHECKED : 0u);
    AppendMenu(mc->windowMenu, flags, mc->firstId + static_cast<UINT>(i), text.c_str());
  }
}

// --- a maximised child merged into the frame ---
//
// While a child is maximised its caption is gone: the frame's menu bar
// shows the child's system menu as its first item and the child's
// Minimize, Restore and Close buttons at its right end, and the frame's
// title reads "<frame> - [<child>]".

constexpr UINT kMergedButtons[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
constexpr std::uintptr_t kMergedGlyphs[] = {kGlyphMinimize, kGlyphRestore, kGlyphClose};

std::string TextOf(HWND h) {
  char buf[512] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

void Unmerge(MdiClient* mc) {
  HMENU bar = mc->mergedBar;
  HWND child = mc->mergedChild;
  mc->mergedBar = nullptr;
  mc->mergedChild = nullptr;
  if (!bar || !IsMenu(bar)) return;
  // The system menu stays the child's: removed, never destroyed.
  HMENU sys = child && IsWindow(child) ? GetSystemMenu(child, FALSE) : nullptr;
  if (GetMenuItemCount(bar) > 0 && sys && GetSubMenu(bar, 0) == sys) RemoveMenu(bar, 0, MF_BYPOSITION);
  for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(bar, i);
    bool button = std::find(std::begin(kMergedButtons), std::end(kMergedButtons), id) != std::end(kMergedButtons);
    if (button && MenuItemBitmap(bar, i)) DeleteMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

void ShowFrameTitle(HWND frame, MdiClient* mc) {
  if (!mc->frameTitleKnown) return;
  std::string title = mc->frameTitle;
  if (mc->mergedChild) title += " - [" + TextOf(mc->mergedChild) + "]";
  if (TextOf(frame) != title) DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

// Brings the frame's bar and title in line with the maximised child.
void SyncMerge(HWND client, MdiClient* mc) {
  HWND frame = GetParent(client);
  if (!frame) return;
  HMENU bar = GetMenu(frame);
  HWND child = mc->maximized && !mc->closing ? mc->active : nullptr;
  if (mc->mergedBar == bar && mc->mergedChild == child && (!child || !bar || IsMenu(bar))) {
    ShowFrameTitle(frame, mc);
    return;
  }
  if (!mc->mergedChild && !mc->frameTitleKnown && child) {
    mc->frameTitle = TextOf(frame);
    mc->frameTitleKnown = true;
  }
  Unmerge(mc);
  if (child && bar) {
    HMENU sys = GetSystemMenu(child, FALSE);
    if (sys)
      InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<std::uintptr_t>(sys),
                 reinterpret_cast<const char*>(kGlyphSystemMenu));
    for (size_t i = 0; i < std::size(kMergedButtons); ++i)
      AppendMenu(bar, MF_BITMAP | (i == 0 ? MF_RIGHTJUSTIFY : 0u), kMergedButtons[i],
                 reinterpret_cast<const char*>(kMergedGlyphs[i]));
    mc->mergedBar = bar;
  }
  mc->mergedChild = child;
  ShowFrameTitle(frame, mc);
  DrawMenuBar(frame);
}

// --- activation, maximising ---

// Where a child goes back to: a minimised one to its rect before.
RECT RestoredRect(HWND client, HWND child) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (IsIconic(child) && GetWindowPlacement(child, &wp)) return wp.rcNormalPosition;
  return RectInClient(client, child);
}

void Maximize(HWND client, MdiClient* mc, HWND child) {
  if (!mc->maximized) mc->restore = RestoredRect(client, child);
  mc->maximized = true;
  ShowWindow(child, SW_SHOWMAXIMIZED);
  RECT r{};
  GetClientRect(client, &r);
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(child, GWL_EXSTYLE)));
  Place(child, r);
  SyncMerge(client, mc);
}

void Restore(HWND client, MdiClient* mc, HWND child) {
  if (!mc->maximized) return;
  mc->maximized = false;
  ShowWindow(child, SW_SHOWNOACTIVATE);
  Place(child, mc->restore);
  SyncMerge(client, mc);
}

void Activate(HWND client, MdiClient* mc, HWND child) {
  HWND old = mc->active;
  if (child == old) return;
  bool wasMaximized = mc->maximized;
  if (old && wasMaximized) Restore(client, mc, old);
  mc->active = child;
  if (child) {
    int at = IndexOf(mc->stack, child);
    if (at > 0) std::rotate(mc->stack.begin(), mc->stack.begin() + at, mc->stack.begin() + at + 1);
    // The active child lies above its siblings, so that where children
    // overlap the pointer and the painting reach the one in front.
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (old && IsWindow(old))
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  if (child) {
    if (wasMaximized) Maximize(client, mc, child);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    SetFocus(child);
  }
  RebuildList(mc);
}

// WM_MDINEXT: the child behind `from` (the active child when null) comes to
// the front, and `from` goes to the back, so that repeated presses of
// Ctrl+F6 go round all children; backwards, the backmost child comes to
// the front.
void Next(HWND client, MdiClient* mc, HWND from, bool previous) {
  if (!from) from = mc->active;
  int at = IndexOf(mc->stack, from);
  if (at < 0 || mc->stack.size() < 2) return;
  if (previous) {
    Activate(client, mc, mc->stack.back());
    return;
  }
  HWND next = mc->stack[(static_cast<size_t>(at) + 1) % mc->stack.size()];
  Activate(client, mc, next);
  at = IndexOf(mc->stack, from);
  mc->stack.erase(mc->stack.begin() + at);
  mc->stack.push_back(from);
  SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- arranging ---

// The children an arrangement moves, back to front.
std::vector<HWND> Arranged(HWND client, MdiClient* mc, UINT how) {
  if (mc->maximized && mc->active) Restore(client, mc, mc->active);
  std::vector<HWND> out;
  for (auto it = mc->stack.rbegin(); it != mc->stack.rend(); ++it) {
    if (!IsWindowVisible(*it) || IsIconic(*it)) continue;
    if ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(*it)) continue;
    out.push_back(*it);
  }
  return out;
}

// Cascade: the step is one caption height, so that each child's caption
// shows below the one behind it. The backmost child goes to (0,0), each
// further one a step right and down, the active one last (in front); all
// take the same size, the client's less the steps taken, so that the front
// child reaches the client's bottom-right corner. When there are more
// children than places that leave each at least half the client, the
// places repeat from the top-left corner.
int CascadePlaces(const RECT& client, int step) {
  int shorter = std::min(client.right, client.bottom);
  return std::max(1, shorter / 2 / step + 1);
}

LRESULT Cascade(HWND client, MdiClient* mc, UINT how) {
  std::vector<HWND> kids = Arranged(client, mc, how);
  if (kids.empty()) return FALSE;
  RECT rc{};
  GetClientRect(client, &rc);
  const int step = GetSystemMetrics(SM_CYCAPTION);
  int places = std::min(static_cast<int>(kids.size()), CascadePlaces(rc, step));
  int width = rc.right - (places - 1) * step;
  int height = rc.bottom - (places - 1) * step;
  for (size_t i = 0; i < kids.size(); ++i) {
    int k = static_cast<int>(i) % places;
    Place(kids[i], RECT{k * step, k * step, k * step + width, k * step + height});
  }
  return TRUE;
}

// Tile: n children are laid out in g = floor(sqrt(n)) groups. With
// MDITILE_VERTICAL the groups are rows and the children of a row stand side
// by side; with MDITILE_HORIZONTAL the groups are columns and their children
// lie one above the other. Each group holds n / g children, the last
// n mod g groups one more. Group i of g spans [i*L/g, (i+1)*L/g) of the
// client's length L across the groups (integer division), so the pieces
// cover the client exactly; children within a group split it the same way.
// Children are placed front first: the active one takes the first place.
LRESULT Tile(HWND client, MdiClient* mc, UINT how) {
  std::vector<HWND> kids = Arranged(client, mc, how);
  if (kids.empty()) return FALSE;
  std::reverse(kids.begin(), kids.end());
  RECT rc{};
  GetClientRect(client, &rc);
  const int n = static_cast<int>(kids.size());
  const int groups = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  const bool rows = (how & MDITILE_HORIZONTAL) == 0;
  const int across = rows ? rc.bottom : rc.right;  // the length the groups split
  const int along = rows ? rc.right : rc.bottom;   // the length a group's children split
  int next = 0;
  for (int g = 0; g < groups; ++g) {
    int inGroup = n / groups + (g >= groups - n % groups ? 1 : 0);
    int a0 = g * across / groups, a1 = (g + 1) * across / groups;
    for (int j = 0; j < inGroup; ++j, ++next) {
      int b0 = j * along / inGroup, b1 = (j + 1) * along / inGroup;
      RECT r = rows ? RECT{b0, a0, b1, a1} : RECT{a0, b0, a1, b1};
      Place(kids[static_cast<size_t>(next)], r);
    }
  }
  return TRUE;
}

// --- creating and destroying children ---

HWND Create(HWND client, MdiClient* mc, const MDICREATESTRUCT* cs) {
  if (!cs) return nullptr;
  // Without MDIS_ALLCHILDSTYLES on the client, a child gets the caption,
  // system menu, sizing border and boxes whatever it asked for.
  DWORD style = (cs->style | WS_CHILD | WS_CLIPSIBLINGS) & ~(WS_VISIBLE | WS_MAXIMIZE);
  if (!(GetWindowLong(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  RECT rc{};
  GetClientRect(client, &rc);
  int x = cs->x, y = cs->y, cx = cs->cx, cy = cs->cy;
  if (x == CW_USEDEFAULT) {
    const int step = GetSystemMetrics(SM_CYCAPTION);
    int k = mc->nextCascade++ % CascadePlaces(rc, step);
    x = y = k * step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = rc.right * 3 / 4;
    cy = rc.bottom * 3 / 4;
  }
  UINT id = mc->firstId + static_cast<UINT>(mc->children.size());
  HWND child = CreateWindowEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, x, y, cx, cy, client,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), cs->hOwner,
                              const_cast<MDICREATESTRUCT*>(cs));
  if (!child) return nullptr;
  if (IndexOf(mc->children, child) < 0) {
    mc->children.push_back(child);
    mc->stack.push_back(child);
  }
  ShowWindow(child, SW_SHOWNOACTIVATE);
  Activate(client, mc, child);
  if ((cs->style & WS_MAXIMIZE) && !mc->maximized) Maximize(client, mc, child);
  RebuildList(mc);
  return child;
}

void Forget(HWND client, MdiClient* mc, HWND child) {
  int at = IndexOf(mc->children, child);
  if (at < 0) return;
  mc->children.erase(mc->children.begin() + at);
  mc->stack.erase(mc->stack.begin() + IndexOf(mc->stack, child));
  // The ids stay without gaps: those made later move down by one.
  for (size_t i = static_cast<size_t>(at); i < mc->children.size(); ++i)
    SetWindowLong(mc->children[i], GWL_ID, static_cast<LONG>(mc->firstId + i));
  if (mc->closing) return;
  if (mc->active == child) {
    bool wasMaximized = mc->maximized;
    mc->maximized = false;
    mc->active = nullptr;
    if (!mc->stack.empty()) {
      HWND next = mc->stack.front();
      Activate(client, mc, next);
      if (wasMaximized) Maximize(client, mc, next);
    }
  }
  SyncMerge(client, mc);
  RebuildList(mc);
}

void Destroy(HWND client, MdiClient* mc, HWND child) {
  if (IndexOf(mc->children, child) < 0) return;
  Forget(client, mc, child);
  DestroyWindow(child);
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MdiClient* mc = reinterpret_cast<MdiClient*>(GetWindowLongPtr(hwnd, 0));
  switch (msg) {
    case WM_NCCREATE: {
      auto* state = new MdiClient;
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        state->windowMenu = ccs->hWindowMenu;
        state->firstId = ccs->idFirstChild;
      }
      SetWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(state));
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      delete mc;
      SetWindowLongPtr(hwnd, 0, 0);
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!mc) return DefWindowProc(hwnd, msg, wParam, lParam);
  HWND target = reinterpret_cast<HWND>(wParam);
  switch (msg) {
    case WM_MDICREATE:
      return reinterpret_cast<LRESULT>(Create(hwnd, mc, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY:
      Destroy(hwnd, mc, target);
      return 0;
    case WM_MDIACTIVATE:
      if (IndexOf(mc->children, target) >= 0) Activate(hwnd, mc, target);
      return 0;
    case WM_MDIGETACTIVE:
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = mc->maximized ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(mc->active);
    case WM_MDINEXT:
      Next(hwnd, mc, target, lParam != 0);
      return 0;
    case WM_MDIMAXIMIZE:
      if (IndexOf(mc->children, target) >= 0) {
        Activate(hwnd, mc, target);
        if (!mc->maximized) Maximize(hwnd, mc, target);
      }
      return 0;
    case WM_MDIRESTORE:
      if (IndexOf(mc->children, target) >= 0 && IsIconic(target)) {
        ShowWindow(target, SW_RESTORE);
        Activate(hwnd, mc, target);
      } else if (target == mc->active) {
        Restore(hwnd, mc, target);
      }
      return 0;
    case WM_MDICASCADE:
      return Cascade(hwnd, mc, static_cast<UINT>(wParam));
    case WM_MDITILE:
      return Tile(hwnd, mc, static_cast<UINT>(wParam));
    case WM_MDISETMENU: {
      HWND frame = GetParent(hwnd);
      HMENU old = frame ? GetMenu(frame) : nullptr;
      // The maximised child moves over to the new bar.
      if (wParam && frame) {
        Unmerge(mc);
        SetMenu(frame, reinterpret_cast<HMENU>(wParam));
        SyncMerge(hwnd, mc);
      }
      if (lParam) {
        RemoveList(mc);
        mc->windowMenu = reinterpret_cast<HMENU>(lParam);
        RebuildList(mc);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      SyncMerge(hwnd, mc);
      RebuildList(mc);
      return reinterpret_cast<LRESULT>(GetParent(hwnd) ? GetMenu(GetParent(hwnd)) : nullptr);
    case WM_SIZE:
      if (mc->maximized && mc->active) {
        mc->maximized = false;  // keeps the rect it had before
        RECT keep = mc->restore;
        Maximize(hwnd, mc, mc->active);
        mc->restore = keep;
      }
      return 0;
    case WM_SETFOCUS:
      if (mc->active) SetFocus(mc->active);
      return 0;
    case WM_DESTROY:
      mc->closing = true;
      Unmerge(mc);
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterMdiClientClass(const char* name) {
  if (!name || reinterpret_cast<std::uintptr_t>(name) < 0x10000 || Lower(name) != kClientClass) return false;
  WNDCLASS wc{};
  wc.lpfnWndProc = ClientProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(kAppWorkspaceColor + 1));
  wc.lpszClassName = kClientClass;
  return RegisterClass(&wc) != 0;
}

}  // namespace kstv::window

using kstv::window::ClientOf;

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  kstv::window::MdiClient* mc = ClientOf(client);
  if (mc) {
    switch (msg) {
      case WM_COMMAND: {
        UINT id = static_cast<UINT>(wParam & 0xFFFF);
        if (id >= mc->firstId && id < mc->firstId + mc->children.size()) {
          SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(mc->children[id - mc->firstId]), 0);
          return 0;
        }
        break;
      }
      case WM_SIZE: {
        RECT r{};
        GetClientRect(frame, &r);
        MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
        return 0;
      }
      case WM_SETFOCUS:
        SetFocus(client);
        return 0;
      case WM_SYSCOMMAND:
        // Alt+- opens the active child's system menu (a maximised child's
        // is the bar's first item, which the bar's own loop opens).
        if ((wParam & 0xFFF0) == SC_KEYMENU && (lParam & 0xFF) == '-' && mc->active && !mc->maximized) {
          SendMessage(mc->active, WM_SYSCOMMAND, SC_KEYMENU, ' ');
          return 0;
        }
        break;
      case WM_SETTEXT: {
        // The frame's own title; a maximised child's follows it.
        const char* text = reinterpret_cast<const char*>(lParam);
        mc->frameTitle = text ? text : "";
        mc->frameTitleKnown = true;
        if (!mc->mergedChild) break;
        kstv::window::ShowFrameTitle(frame, mc);
        return TRUE;
      }
    }
  }
  return DefWindowProc(frame, msg, wParam, lParam);
}

HWND kstv::window::MergedMdiChild(HWND frame) {
  for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (MdiClient* mc = ClientOf(c); mc && mc->mergedChild) return mc->mergedChild;
  return nullptr;
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = kstv::window::ClientOfChild(child);
  if (!client) return DefWindowProc(child, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY:
      // Destroyed by other means than WM_MDIDESTROY: the client forgets it.
      if (kstv::window::MdiClient* mc = ClientOf(client)) kstv::window::Forget(client, mc, child);
      break;
    case WM_CLOSE:
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_CHILDACTIVATE:
      SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_NCLBUTTONDOWN:
      SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      break;
    case WM_MOUSEACTIVATE: {
      // A press anywhere in the document window makes it the active one.
      const LRESULT answer = DefWindowProc(child, msg, wParam, lParam);
      if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      return answer;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
      return r;
    }
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_MINIMIZE:
          // Out of the frame's bar first; then minimised as any window.
          SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
          break;
        case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 0); return 0;
        case SC_PREVWINDOW: SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 1); return 0;
        case SC_CLOSE: SendMessage(child, WM_CLOSE, 0, 0); return 0;
      }
      break;
  }
  return DefWindowProc(child, msg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  // Ctrl and Shift as the key state has them (kept for every key message
  // taken, also by loops that never come here).
  if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  kstv::window::MdiClient* mc = ClientOf(client);
  if (!mc || !mc->active) return FALSE;
  WPARAM command = 0;
  if (msg->wParam == VK_F6) command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
  if (msg->wParam == VK_F4) command = SC_CLOSE;
  if (!command) return FALSE;
  SendMessage(mc->active, WM_SYSCOMMAND, command, 0);
  return TRUE;
}
