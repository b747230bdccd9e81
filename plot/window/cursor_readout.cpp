// The cursor read-out window: its entries, their lines, the layout at the
// window's bottom-right anchor, the drawing, the frozen toggle and the
// cursor text file.
#include "plot/window/cursor_readout.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/render/plot_font.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"

// Keeps a small caption window with one three-line block per entry: two cursors and their
// difference. A caller adds an entry for a plot window, selects it by that owner, sets its line
// modes and texts, then calls Refresh, which formats the selected entry, lays out the window and
// draws. The setters act on the shared currentEntry and do nothing without one. The client
// rectangle's bottom-right corner is the anchor from which the window grows up and left; the
// destructor stores it in the options for the next read-out.
CursorReadoutWindow* g_cursorReadout = nullptr;

namespace {

constexpr std::size_t kNumberTextRoom = 29;
constexpr std::size_t kValueTextRoom = 32;
constexpr int kNameRoom = 3;
constexpr std::size_t kLineRoom = 79;   // a formatted line, blanks included
// The trailing blanks are painted in the background colour, so a shorter line covers the rest of a
// longer one without erasing.
constexpr std::size_t kMostPadding = 49;
constexpr int kDefaultDigits = 5;
constexpr int kFirstValueColumnWidth = 9;
constexpr int kEmptyClientWidth = 200;
constexpr int kEmptyClientHeight = 50;
constexpr int kTextLeft = 2;
constexpr UINT kNoWindowText = 4901;  // "unable to create cursor window"

// Used both to create the window and to measure its frame; the two must agree or the client area
// gets the wrong size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;

std::string Cut(const char* text, std::size_t room) {
  std::string s = text ? text : "";
  if (s.size() > room) s.resize(room);
  return s;
}

// Halfway towards white, channel by channel, the fraction cut off.
COLORREF Lighter(COLORREF c) {
  // 0 becomes 127, 100 becomes 177, and 255 stays.
  auto half = [](int v) { return static_cast<BYTE>(v + static_cast<int>((255 - v) * 0.5)); };
  return RGB(half(GetRValue(c)), half(GetGValue(c)), half(GetBValue(c)));
}

// Stores v into an ini key, marking it changed only when it changes.
void StoreKey(CIntSetting& key, int v) {
  if (key.m_value == v) return;
  key.m_value = v;
  key.m_changed = 1;
}

LRESULT ReadoutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE stores the pointer and again after WM_NCDESTROY; such messages get the
  // default handling.
  auto* self = reinterpret_cast<CursorReadoutWindow*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(cs->lpCreateParams));
      return 0;
    }
    case WM_PAINT:
      if (self) {
        self->OnPaint();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      if (self) {
        // The high word is the client y, taken as signed.
        self->OnLeftButtonDown(static_cast<short>((lParam >> 16) & 0xFFFF));
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // The window can be destroyed from outside, for example along with its parent; clearing hwnd
      // keeps later calls off a dead handle.
      if (self) self->hwnd = nullptr;
      SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterReadoutClass(const char* className) {
  WNDCLASS existing{};
  // Registering a name twice fails, so a later read-out reuses the class.
  if (GetClassInfo(nullptr, className, &existing)) return true;
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = ReadoutProc;
  wc.hCursor = LoadSystemCursor(IDC_ARROW);
  // A system colour index plus one stands for its brush; DrawEntry uses the same colour behind the
  // text.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_MENU + 1));
  wc.lpszClassName = className;
  return RegisterClass(&wc) != 0;
}

// The client area of the window on the screen.
bool ClientOnScreen(HWND hwnd, RECT* out) {
  RECT client{};
  if (!hwnd || !GetClientRect(hwnd, &client)) return false;
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  *out = {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
  return true;
}

}  // namespace

// Answers an object even when no window could be made: hwnd is then null, and the entries and
// texts still work without drawing.
CursorReadoutWindow* CursorReadoutWindow::Create(HWND parent, CDisplayOptions* options,
                                                 const CursorReadoutLook& look) {
  auto* self = new CursorReadoutWindow;
  self->options_ = options;
  self->windowSizes_ = look.windowSizes;
  // The font comes first because its character height sets the line height and block gap that the
  // layout uses.
  self->font_ = PlotFont::Create(PlotFont::kSystem, nullptr, nullptr, nullptr);
  self->charWidth = self->font_->charWidth;
  self->lineHeight = self->font_->charHeight;
  self->blockGap = self->lineHeight / 2;

  const DWORD exStyle = look.toolWindow ? WS_EX_TOOLWINDOW : 0;
  if (RegisterReadoutClass(look.windowClass))
    self->hwnd = CreateWindowEx(exStyle, look.windowClass, look.caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, self);
  if (!self->hwnd) {
    MessageBox(nullptr, GetErrorText(kNoWindowText), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    self->valueColumnWidth = kFirstValueColumnWidth;
    return self;
  }

  // The frame: how far the window rect of a 100 x 100 client area reaches
  // beyond it on each side.
  RECT probe{0, 0, 100, 100};
  AdjustWindowRectEx(&probe, kStyle, FALSE, exStyle);
  self->frameLeft = -probe.left;
  self->frameTop = -probe.top;
  self->frameRight = probe.right - 100;
  self->frameBottom = probe.bottom - 100;

  // The anchor: where the user left the last read-out, else the main
  // window's bottom-right corner (inside its frame unless maximised).
  const int keyRight = options ? options->cursorRight.m_value : 0;
  const int keyBottom = options ? options->cursorBottom.m_value : 0;
  // Both keys zero count as no stored place. A stored corner is pulled back onto the screen: right
  // 1900 on a 1280 wide screen with a 3 pixel frame becomes 1277.
  if (keyRight != 0 || keyBottom != 0) {
    self->rect.right = std::min(keyRight, GetSystemMetrics(SM_CXSCREEN) - self->frameRight);
    self->rect.bottom = std::min(keyBottom, GetSystemMetrics(SM_CYSCREEN) - self->frameBottom);
  } else {
    RECT main{};
    if (parent) GetWindowRect(parent, &main);
    const bool zoomed = parent && IsZoomed(parent);
    self->rect.right = zoomed ? main.right : main.right - self->frameRight;
    self->rect.bottom = zoomed ? main.bottom : main.bottom - self->frameBottom;
  }
  // An empty rectangle at the anchor; Layout opens it to the size for no entries.
  self->rect.left = self->rect.right;
  self->rect.top = self->rect.bottom;
  self->Layout();
  // Shown without activation, so the keyboard focus stays where it was.
  ShowWindow(self->hwnd, SW_SHOWNOACTIVATE);
  self->valueColumnWidth = kFirstValueColumnWidth;
  return self;
}

CursorReadoutWindow::~CursorReadoutWindow() {
  // The user may have dragged the window since the last layout, so its place is read before it is
  // stored.
  if (hwnd) ClientOnScreen(hwnd, &rect);
  if (options_) {
    StoreKey(options_->cursorRight, rect.right);
    StoreKey(options_->cursorBottom, rect.bottom);
  }
  // Entries go before the window, so a message during its destruction finds nothing to draw; the
  // font goes last.
  entries.clear();
  currentEntry = nullptr;
  if (hwnd) DestroyWindow(hwnd);
  delete font_;
}

int CursorReadoutWindow::Digits() const { return options_ ? options_->cursorNDigits.m_value : kDefaultDigits; }

// The new entry is neither selected nor laid out here; kind becomes the mode of all three lines.
bool CursorReadoutWindow::AddEntry(int kind, const char* prefix, PlotWindow* owner) {
  std::unique_ptr<CursorReadoutEntry> entry(new (std::nothrow) CursorReadoutEntry);
  if (!entry) return false;
  const char* p = prefix ? prefix : "";
  for (int k = 0; k < 2; ++k) {
    char name[16];
    // Prefix "A" gives "A1 " and "A2 ", "AB" gives "AB1" and "AB2"; a longer prefix counts with
    // its first two characters.
    std::snprintf(name, sizeof name, "%.2s%d ", p, k + 1);
    std::snprintf(entry->name[k], sizeof entry->name[k], "%.*s", kNameRoom, name);
  }
  std::snprintf(entry->name[2], sizeof entry->name[2], "dif");
  for (int& mode : entry->lineMode) mode = kind;
  entry->differenceValid = 1;
  entry->owner = owner;
  ++entryCount;
  entry->top = lineHeight * 4 * (entryCount - 1);  // replaced at the next layout
  entries.push_back(std::move(entry));
  return true;
}

void CursorReadoutWindow::RemoveEntry(PlotWindow* owner) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->owner == owner; });
  if (it == entries.end()) return;
  // Cleared before the erase, which frees the entry and would leave the selection dangling.
  if (currentEntry == it->get()) currentEntry = nullptr;
  entries.erase(it);
  // With the last entry gone, the window is neither resized nor redrawn here.
  if (entries.empty()) return;
  Layout();
  if (hwnd) {
    HDC dc = GetDC(hwnd);
    DrawAll(dc);
    ReleaseDC(hwnd, dc);
  }
}

// An owner without an entry leaves nothing selected, and Refresh then draws all entries.
CursorReadoutEntry* CursorReadoutWindow::SelectEntry(PlotWindow* owner) {
  currentEntry = nullptr;
  for (auto& e : entries)
    if (e->owner == owner) currentEntry = e.get();
  return currentEntry;
}

void CursorReadoutWindow::SetLineModes(int mode1, int mode2, int differenceValid) {
  if (!currentEntry) return;
  currentEntry->lineMode[0] = mode1;
  currentEntry->lineMode[1] = mode2;
  currentEntry->differenceValid = differenceValid;
  // A valid difference takes the first cursor's mode. Otherwise it is 1 if either cursor has mode
  // 1, else 0: modes 2 and 2 give 0.
  currentEntry->lineMode[2] = differenceValid ? mode1 : (mode1 == 1 || mode2 == 1 ? 1 : 0);
}

void CursorReadoutWindow::SetTexts(int line, const char* x, const char* y, const char* value) {
  assert(line >= 0 && line <= 2);
  if (!currentEntry) return;
  currentEntry->xText[line] = Cut(x, kNumberTextRoom);
  currentEntry->yText[line] = Cut(y, kNumberTextRoom);
  currentEntry->valueText[line] = Cut(value, kValueTextRoom);
  const int length = static_cast<int>(value ? std::strlen(value) : 0);
  // The column only widens, up to 32, and is shared by all entries, so shorter values do not make
  // it jump.
  valueColumnWidth = std::max(valueColumnWidth, std::min(static_cast<int>(kValueTextRoom), length));
}

int CursorReadoutWindow::GetTexts(int line, std::string* x, std::string* y, std::string* value) const {
  assert(line >= 0 && line <= 2);
  // Without a selection the three strings are left untouched; the answer is 0 either way.
  if (!currentEntry) return 0;
  *x = currentEntry->xText[line];
  *y = currentEntry->yText[line];
  *value = currentEntry->valueText[line];
  return 0;
}

void CursorReadoutWindow::FormatEntry(CursorReadoutEntry& entry) {
  // Five digits give columns of 9, right-aligned; a longer text is not cut but pushes the rest
  // along.
  const int w = Digits() + 4;
  entry.width = 0;
  entry.height = 0;
  for (int k = 0; k < 3; ++k) {
    const char* separator = k < 2 ? "," : " ";
    const char* name = entry.name[k];
    const char* x = entry.xText[k].c_str();
    const char* y = entry.yText[k].c_str();
    const char* value = entry.valueText[k].c_str();
    char text[kLineRoom + 1];
    // Mode 1 shows x and the value, mode 2 x, y and the value, any other x and y.
    switch (entry.lineMode[k]) {
      case 1:
        std::snprintf(text, sizeof text, "%s=%*s%s %*s ", name, w, x, separator, valueColumnWidth, value);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%s=%*s, %*s%s %*s ", name, w, x, w, y, separator, valueColumnWidth,
                      value);
        break;
      default:
        std::snprintf(text, sizeof text, "%s=%*s, %*s ", name, w, x, w, y);
        break;
    }
    std::string line = text;  // cut to the line's room
    // Measured before the padding, which would otherwise widen the window.
    entry.width = std::max(entry.width, font_->TextWidth(line.c_str(), static_cast<int>(line.size())));
    entry.height += lineHeight;
    // A line of 20 characters grows to 69, one of 60 only to 79.
    if (line.size() < kLineRoom) line.append(std::min(kMostPadding, kLineRoom - line.size()), ' ');
    entry.line[k] = line;
  }
}

void CursorReadoutWindow::Layout() {
  // Only the selected entry is measured anew; the others count with the size from their last
  // formatting.
  if (currentEntry) FormatEntry(*currentEntry);
  int sum = 0, width = 0;
  for (auto& e : entries) {
    e->top = sum;
    sum += e->height + blockGap;
    width = std::max(width, e->width);
  }
  // The gap belongs between blocks, so the last one is taken off: two blocks of 48 with gaps of 8
  // make 104.
  int height = sum - blockGap;
  // What the window's rectangle has beyond its client area, where the
  // program sizes the read-out by its rectangle.
  const int outerWidth = windowSizes_ ? frameLeft + frameRight : 0;
  const int outerHeight = windowSizes_ ? frameTop + frameBottom : 0;
  if (width == 0) {
    width = kEmptyClientWidth - outerWidth;
    height = kEmptyClientHeight - outerHeight;
  }
  // The highest the client area goes: the screen's top edge, or its
  // caption's height below it.
  const int highest = windowSizes_ ? frameTop : 0;
  // When the block is too tall for the space above the anchor, the top stops here and the bottom
  // moves down instead: height 300 at bottom 200 gives 0 to 300.
  const int top = std::max(highest, static_cast<int>(rect.bottom) - height);
  const int left = rect.right - width;
  // An unchanged top-left corner normally means an unchanged size. At the highest position the top
  // stays put whatever the height, so the window is then moved regardless.
  if (left == rect.left && top == rect.top && top != highest) return;
  rect = {left, top, left + width, top + height};
  if (!hwnd) return;
  // rect is the client area, while MoveWindow takes the outer rectangle, hence the frame on each
  // side.
  MoveWindow(hwnd, left - frameLeft, top - frameTop, width + frameLeft + frameRight, height + frameTop + frameBottom,
             TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void CursorReadoutWindow::Refresh() {
  // Takes over a place the user dragged the window to; otherwise Layout would work from the old
  // anchor.
  if (hwnd) ClientOnScreen(hwnd, &rect);
  Layout();
  if (!hwnd) return;
  HDC dc = GetDC(hwnd);
  if (currentEntry)
    DrawEntry(dc, *currentEntry);
  else
    DrawAll(dc);
  ReleaseDC(hwnd, dc);
}

void CursorReadoutWindow::DrawEntry(HDC dc, const CursorReadoutEntry& entry) {
  HGDIOBJ oldFont = font_->handle ? SelectObject(dc, font_->handle) : nullptr;
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_MENU));
  // An entry without an owner is never shown as frozen.
  const bool frozen = entry.owner && entry.owner->frozen;
  const COLORREF oldText = GetTextColor(dc);
  if (frozen) SetTextColor(dc, Lighter(oldText));
  for (int k = 0; k < 3; ++k)
    TextOut(dc, kTextLeft, entry.top + k * lineHeight, entry.line[k].c_str(), static_cast<int>(entry.line[k].size()));
  if (frozen) SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  if (oldFont) SelectObject(dc, oldFont);
}

void CursorReadoutWindow::DrawAll(HDC dc) {
  for (auto& e : entries) DrawEntry(dc, *e);
}

bool CursorReadoutWindow::WriteToFile(std::FILE* file) {
  for (auto& e : entries) {
    // Formatted afresh, since the value column may have widened since the entry was last
    // formatted.
    FormatEntry(*e);
    for (const std::string& line : e->line) {
      std::size_t end = line.size();
      while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\n')) --end;
      std::fwrite(line.data(), 1, end, file);
      std::fputc('\n', file);
    }
  }
  // The stream's error flag is sticky, so a failure before this call also answers false.
  return std::ferror(file) == 0;
}

void CursorReadoutWindow::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  // Brings every line to the present column width; the tops and the window size stay as last laid
  // out.
  for (auto& e : entries) FormatEntry(*e);
  DrawAll(dc);
  EndPaint(hwnd, &ps);
}

void CursorReadoutWindow::OnLeftButtonDown(int y) {
  // The owner refreshes the read-out as its frozen state flips, so the
  // list is walked by copy of the owners.
  std::vector<PlotWindow*> owners;
  // Both ends count: with lines of 16, y from 0 to 48 hits the first block, and the rest of the
  // gap below hits none.
  for (auto& e : entries)
    if (e->top <= y && y <= e->top + 3 * lineHeight && e->owner) owners.push_back(e->owner);
  for (PlotWindow* owner : owners) owner->ToggleFrozen();
}
