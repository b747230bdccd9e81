// The simulation message window: measuring the text, the layout inside the
// owner's client area, the window itself (caption "Simulation Error
// Message", system menu with Close only, both scroll bars), its painting in
// the menu colours and its scrolling by lines, pages and thumb.
#include "zovad/view/message_text_window.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/render/plot_font.h"
#include "plot/render/primitives.h"

namespace {

constexpr const char* kClassName = "KstvMessageText";
constexpr const char* kTitle = "Simulation Error Message";
constexpr const char* kCannotCreate = "Unable to create message text window";
// What is taken out of the window's system menu, so that Close remains.
constexpr UINT kRemovedCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};

// One line of the text: where it starts and how many characters it has
// (the line break, and a carriage return before it, not counted).
struct Line {
  const char* start;
  int length;
};

// The line that starts at p, and where the next one starts (null at the
// end: a final line break adds no line).
Line LineAt(const char* p, const char** next) {
  const char* e = p;
  while (*e && *e != '\n') ++e;
  int n = static_cast<int>(e - p);
  if (*e == '\n' && n > 0 && p[n - 1] == '\r') --n;
  *next = (*e == '\n' && e[1]) ? e + 1 : nullptr;
  return Line{p, n};
}

MessageTextWindow* ObjectOf(HWND hwnd) {
  return reinterpret_cast<MessageTextWindow*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
}

LRESULT MessageTextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(cs->lpCreateParams));
    return TRUE;
  }
  MessageTextWindow* self = ObjectOf(hwnd);
  if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      self->OnPaint();
      return 0;
    case WM_HSCROLL:
      self->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_VSCROLL:
      self->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_SYSCOMMAND:
      // The owner may delete the object (and the window) here.
      if (self->OnSysCommand(static_cast<unsigned>(wParam))) return 0;
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterMessageTextClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kClassName, &wc)) return true;
  wc.lpfnWndProc = MessageTextProc;
  wc.lpszClassName = kClassName;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_MENU + 1));
  return RegisterClass(&wc) != 0;
}

void KeepOnlyClose(HWND hwnd) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  for (UINT id : kRemovedCommands) DeleteMenu(menu, id, MF_BYCOMMAND);
  // The separator that stood before Close goes too.
  while (GetMenuItemCount(menu) > 1 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(menu, 0, MF_BYPOSITION);
}

}  // namespace

MessageTextWindow* MessageTextWindow::Create(MessageTextWindowOwner* owner, const char* text) {
  assert(owner && text);
  auto* self = new MessageTextWindow;
  self->owner = owner;
  self->text = text;
  for (const char* p = *text ? text : nullptr; p;) {
    Line line = LineAt(p, &p);
    self->longestLine = std::max(self->longestLine, line.length);
    ++self->lineCount;
  }
  HWND parent = owner->OwnerWindow();
  RECT client{};
  if (self->Measure() && GetClientRect(parent, &client) && RegisterMessageTextClass()) {
    int h = client.bottom;
    self->Layout(client.right, &h);
    self->hwnd = CreateWindowEx(0, kClassName, kTitle, WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_HSCROLL | WS_VSCROLL,
                                0, self->top, self->width, self->height, parent, nullptr, nullptr, self);
  }
  if (!self->hwnd) {
    delete self;
    ShowMessage(kCannotCreate);
    return nullptr;
  }
  KeepOnlyClose(self->hwnd);
  self->SetScrollRanges();
  ShowWindow(self->hwnd, SW_SHOWNA);
  return self;
}

MessageTextWindow::~MessageTextWindow() {
  if (hwnd) {
    SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  delete font;
}

bool MessageTextWindow::Measure() {
  HWND view = owner->OwnerWindow();
  HDC hdc = GetDC(view);
  if (!hdc) return false;
  font = PlotFont::Create(PlotFont::kScreen, hdc, nullptr, nullptr);
  if (font) {
    HGDIOBJ old = SelectObject(hdc, font->handle);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    charWidth = tm.tmAveCharWidth;
    lineHeight = tm.tmHeight + tm.tmExternalLeading;
  }
  ReleaseDC(view, hdc);
  vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  captionHeight = GetSystemMetrics(SM_CYCAPTION);
  return font && charWidth > 0 && lineHeight > 0;
}

void MessageTextWindow::Layout(int availableWidth, int* availableHeight) {
  assert(charWidth > 0 && lineHeight > 0);
  const int w = availableWidth, limit = *availableHeight / 2;
  width = w;
  visibleColumns = std::max(0, (w - charWidth / 2) / charWidth);
  int d = (visibleColumns < longestLine ? hScrollHeight : 0) + lineHeight / 2 + captionHeight;
  visibleRows = (limit - d) / lineHeight;
  if (visibleRows < lineCount) visibleColumns = std::max(0, (w - charWidth / 2 - vScrollWidth) / charWidth);
  if (visibleColumns < longestLine) {
    d = lineHeight / 2 + hScrollHeight + captionHeight;
    visibleRows = (limit - d) / lineHeight;
  }
  // An owner too low for the caption shows no rows rather than a negative
  // number of them.
  visibleRows = std::clamp(visibleRows, 0, lineCount);
  height = d + visibleRows * lineHeight;
  top = *availableHeight - height;
  firstVisibleRow = firstVisibleColumn = 0;
  *availableHeight = height;
}

void MessageTextWindow::Resize(int* newWidth, int* newHeight) {
  int h = *newHeight;
  Layout(*newWidth, &h);
  MoveWindow(hwnd, 0, top, width, height, TRUE);
  SetScrollRanges();
  InvalidateRect(hwnd, nullptr, TRUE);
  *newWidth = width;
  *newHeight = height;
}

void MessageTextWindow::SetScrollRanges() {
  SetScrollRange(hwnd, SB_HORZ, 0, std::max(0, longestLine - visibleColumns), FALSE);
  SetScrollRange(hwnd, SB_VERT, 0, std::max(0, lineCount - visibleRows), FALSE);
  SetScrollPos(hwnd, SB_HORZ, 0, TRUE);
  SetScrollPos(hwnd, SB_VERT, 0, TRUE);
}

void MessageTextWindow::OnPaint() {
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  HGDIOBJ oldFont = SelectObject(hdc, font->handle);
  SetBkColor(hdc, GetSysColor(COLOR_MENU));
  SetTextColor(hdc, GetSysColor(COLOR_MENUTEXT));
  SetBkMode(hdc, OPAQUE);
  const int left = charWidth / 4, up = lineHeight / 4;
  if (visibleColumns >= longestLine && visibleRows >= lineCount) {
    RECT r{};
    GetClientRect(hwnd, &r);
    OffsetRect(&r, left, up);
    DrawText(hdc, text, -1, &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
  } else {
    // Each shown line from the first shown column, padded with blanks so
    // that a short line leaves no old characters behind.
    const char* p = *text ? text : nullptr;
    for (int row = 0; p && row < firstVisibleRow; ++row) LineAt(p, &p);
    for (int i = 0; p && i < visibleRows; ++i) {
      Line line = LineAt(p, &p);
      std::string shown(static_cast<std::size_t>(visibleColumns), ' ');
      for (int c = 0; c < visibleColumns && firstVisibleColumn + c < line.length; ++c)
        shown[static_cast<std::size_t>(c)] = line.start[firstVisibleColumn + c];
      TextOut(hdc, left, up + i * lineHeight, shown.c_str(), visibleColumns);
    }
  }
  SelectObject(hdc, oldFont);
  EndPaint(hwnd, &ps);
}

int MessageTextWindow::Scrolled(int code, int pos, int current, int page, int limit) const {
  int p = current;
  switch (code) {
    case SB_LINEUP: p = current - 1; break;
    case SB_LINEDOWN: p = current + 1; break;
    case SB_PAGEUP: p = current - page; break;
    case SB_PAGEDOWN: p = current + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = pos; break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = limit; break;
  }
  return std::clamp(p, 0, std::max(0, limit));
}

void MessageTextWindow::OnHScroll(int code, int pos) {
  int p = Scrolled(code, pos, firstVisibleColumn, visibleColumns, longestLine - visibleColumns);
  if (p == firstVisibleColumn) return;
  firstVisibleColumn = p;
  SetScrollPos(hwnd, SB_HORZ, p, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void MessageTextWindow::OnVScroll(int code, int pos) {
  int p = Scrolled(code, pos, firstVisibleRow, visibleRows, lineCount - visibleRows);
  if (p == firstVisibleRow) return;
  firstVisibleRow = p;
  SetScrollPos(hwnd, SB_VERT, p, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool MessageTextWindow::OnSysCommand(unsigned command) {
  if ((command & 0xFFF0) != SC_CLOSE) return false;
  owner->CloseMessageTextWindow();
  return true;
}
