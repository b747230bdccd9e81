// The tool tip control ("tooltips_class32"): a list of tools (a rect of a
// window, or a whole window with TTF_IDISHWND) and their texts. The window
// that holds the tools relays its mouse messages (TTM_RELAYEVENT); when the
// pointer rests on a tool for kToolTipDelay the tip shows its text in a
// small popup below the pointer, and any press or leaving the tool takes it
// away. A tool whose text is LPSTR_TEXTCALLBACK asks for it each time with
// TTN_NEEDTEXT, sent to the window that holds the tool.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/ctlimpl.h"
#include "platform/kernel/strings.h"

namespace kstv::controls {

namespace {

constexpr std::uintptr_t kShowTimer = 1;
// Room around the text of the popup, and how far below the pointer it shows.
constexpr int kTipPadding = 3;
constexpr int kTipBelowPointer = 20;
// TTM_GETTEXT's buffer when the caller gives no size: a tool text's limit.
constexpr size_t kTipTextLimit = 80;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  std::uintptr_t id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  bool callback = false;
  std::string text;
  UINT stringId = 0;  // a string resource of instance, when not 0
};

struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;  // the tool under the pointer
  bool shown = false;
  POINT at{};  // where the pointer last rested, in screen coordinates
};

int FindTool(const TipState* st, HWND hwnd, std::uintptr_t id) {
  for (size_t i = 0; i < st->tools.size(); ++i)
    if (st->tools[i].hwnd == hwnd && st->tools[i].id == id) return static_cast<int>(i);
  return -1;
}

void TakeText(Tool* t, const TOOLINFO* ti) {
  t->callback = ti->lpszText == LPSTR_TEXTCALLBACK;
  t->stringId = 0;
  t->text.clear();
  if (t->callback || !ti->lpszText) return;
  auto v = reinterpret_cast<std::uintptr_t>(ti->lpszText);
  if (ti->hinst && v < 0x10000) {
    t->stringId = static_cast<UINT>(v);
    return;
  }
  t->text = ti->lpszText;
}

std::string StringResource(HINSTANCE instance, UINT id) {
  char buf[1024] = "";
  LoadString(instance, id, buf, sizeof buf);
  return buf;
}

// The tool's text now: asked of its window for a callback tool.
std::string TextOf(HWND tip, const Tool& t) {
  if (t.stringId) return StringResource(t.instance, t.stringId);
  if (!t.callback) return t.text;
  TOOLTIPTEXT tt{};
  tt.lpszText = tt.szText;
  tt.uFlags = t.flags;
  // idFrom is the tool's id (the toolbar's command id), not the tip's.
  tt.hdr = NMHDR{tip, t.id, TTN_NEEDTEXT};
  SendMessage(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&tt));
  auto v = reinterpret_cast<std::uintptr_t>(tt.lpszText);
  if (tt.hinst && v < 0x10000) return StringResource(tt.hinst, static_cast<UINT>(v));
  if (!tt.lpszText || tt.lpszText == LPSTR_TEXTCALLBACK) return "";
  if (tt.lpszText == tt.szText) return std::string(tt.szText, strnlen(tt.szText, sizeof tt.szText));
  return tt.lpszText;
}

bool InTool(const Tool& t, HWND hwnd, POINT pt) {
  if (t.flags & TTF_IDISHWND) return reinterpret_cast<HWND>(t.id) == hwnd;
  return t.hwnd == hwnd && pt.x >= t.rect.left && pt.x < t.rect.right && pt.y >= t.rect.top &&
         pt.y < t.rect.bottom;
}

void Pop(HWND tip, TipState* st) {
  KillTimer(tip, kShowTimer);
  if (!st->shown) return;
  st->shown = false;
  ShowWindow(tip, SW_HIDE);
  if (st->current >= 0) {
    NMHDR hdr{};
    SendNotify(st->tools[static_cast<size_t>(st->current)].hwnd, tip, TTN_POP, &hdr);
  }
}

void Show(HWND tip, TipState* st, POINT screen) {
  if (st->current < 0 || !st->active) return;
  const Tool& t = st->tools[static_cast<size_t>(st->current)];
  std::string text = TextOf(tip, t);
  if (text.empty()) return;
  SetWindowText(tip, text.c_str());
  Measure m(nullptr);
  int w = m.Width(text) + 2 * kTipPadding + 2;
  int h = m.Height() + 2 * kTipPadding;
  MoveWindow(tip, screen.x, screen.y + kTipBelowPointer, w, h, FALSE);
  NMHDR hdr{};
  SendNotify(t.hwnd, tip, TTN_SHOW, &hdr);
  st->shown = true;
  ShowWindow(tip, SW_SHOWNA);
}

void Relay(HWND tip, TipState* st, const MSG* m) {
  if (!m) return;
  if (m->message != WM_MOUSEMOVE) {
    Pop(tip, st);
    return;
  }
  POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m->lParam))),
           static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m->lParam)))};
  int hit = -1;
  for (size_t i = 0; i < st->tools.size(); ++i)
    if (InTool(st->tools[i], m->hwnd, pt)) hit = static_cast<int>(i);
  if (hit == st->current && (st->shown || hit < 0)) return;
  if (hit != st->current) Pop(tip, st);
  st->current = hit;
  if (hit >= 0 && st->active) SetTimer(tip, kShowTimer, kToolTipDelay, nullptr);
  ClientToScreen(m->hwnd, &pt);
  st->at = pt;
}

void Paint(HWND hwnd, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillSys(hdc, rc, COLOR_INFOBK);
  FrameSys(hdc, rc, COLOR_WINDOWFRAME);
  SelectObject(hdc, DefaultFont());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
  std::string text = WindowString(hwnd);
  RECT inner{kTipPadding + 1, kTipPadding, rc.right - kTipPadding, rc.bottom - kTipPadding};
  DrawText(hdc, text.c_str(), -1, &inner, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TipState* st = nullptr;
  if (LRESULT r = 0; StateLifetime(hwnd, msg, wParam, lParam, st, &r)) return r;
  const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER: {
      KillTimer(hwnd, kShowTimer);
      Show(hwnd, st, st->at);
      return 0;
    }
    case TTM_ACTIVATE:
      st->active = wParam != 0;
      if (!st->active) Pop(hwnd, st);
      return 0;
    case TTM_ADDTOOL: {
      if (!ti) return FALSE;
      Tool t;
      t.flags = ti->uFlags;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      t.instance = ti->hinst;
      TakeText(&t, ti);
      int at = FindTool(st, t.hwnd, t.id);
      if (at >= 0) st->tools[static_cast<size_t>(at)] = t;
      else st->tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOL: {
      int at = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (at < 0) return 0;
      if (at == st->current) Pop(hwnd, st);
      if (st->current >= at) st->current = st->current == at ? -1 : st->current - 1;
      st->tools.erase(st->tools.begin() + at);
      return 0;
    }
    case TTM_NEWTOOLRECT: {
      int at = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (at >= 0) st->tools[static_cast<size_t>(at)].rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXT: {
      int at = ti ? FindTool(st, ti->hwnd, ti->uId) : -1;
      if (at >= 0) {
        st->tools[static_cast<size_t>(at)].instance = ti->hinst;
        TakeText(&st->tools[static_cast<size_t>(at)], ti);
      }
      return 0;
    }
    case TTM_GETTEXT: {
      auto* out = reinterpret_cast<TOOLINFO*>(lParam);
      int at = out ? FindTool(st, out->hwnd, out->uId) : -1;
      if (at < 0 || !out->lpszText) return 0;
      std::string text = TextOf(hwnd, st->tools[static_cast<size_t>(at)]);
      size_t room = wParam ? wParam : kTipTextLimit;
      size_t n = std::min(text.size(), room - 1);
      std::memcpy(out->lpszText, text.data(), n);
      out->lpszText[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(st->tools.size());
    case TTM_RELAYEVENT:
      Relay(hwnd, st, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      Pop(hwnd, st);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
