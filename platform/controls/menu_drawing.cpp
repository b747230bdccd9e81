// What menus look like: the menu bar in a window's non-client area and the
// popup windows of drop-downs and popup menus, and the signs of caption
// buttons (on captions, and on a bar holding a maximised MDI child's), drawn from the window
// layer's views of them (which lay them out with the widths measured here).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/ctlimpl.h"
#include "platform/window/backend.h"

namespace kstv::controls {

namespace {

using kstv::window::MenuItemView;

// Turns a menu string into the characters that DrawText shows for it, so that measured and drawn
// widths agree: "&File" gives "File" and "A && B" gives "A & B".
std::string WithoutMarks(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    // A lone '&' at the very end is kept. Skipping it would step onto the terminator, and the loop
    // would then run past the end of the string.
    if (*p == '&' && p[1]) ++p;  // the mark itself, or the first of "&&"
    out.push_back(*p);
  }
  return out;
}

// Grayed or disabled wins over highlighted, so such an item keeps gray text even on the highlight
// bar.
int TextColor(const MenuItemView& item) {
  if (item.state & (MF_GRAYED | MF_DISABLED)) return COLOR_GRAYTEXT;
  return item.hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

// Leaves the DC's text colour changed, which is why DrawMenuBarItems saves and restores it.
// DT_VCENTER works only together with DT_SINGLELINE.
void DrawLabel(HDC hdc, const std::string& text, RECT r, UINT format, int colorIndex) {
  SetTextColor(hdc, GetSysColor(colorIndex));
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
}

// A check mark, or a dot for a radio item, centred in the check column.
void DrawCheck(HDC hdc, const RECT& item, bool radio, COLORREF ink) {
  const int cx = item.left + kstv::window::kMenuCheckSpace / 2, cy = (item.top + item.bottom) / 2;
  if (radio) {
    for (int dy = -2; dy <= 2; ++dy) Line(hdc, cx - 2, cy + dy, cx + 3, cy + dy, ink);
    return;
  }
  // The second pass repeats both strokes one pixel lower to thicken the mark.
  for (int k = 0; k < 2; ++k) {
    Line(hdc, cx - 3, cy - 1 + k, cx - 1, cy + 1 + k, ink);
    Line(hdc, cx - 1, cy + 1 + k, cx + 4, cy - 4 + k, ink);
  }
}

// The submenu arrow: a small triangle pointing right in the arrow column.
void DrawArrow(HDC hdc, const RECT& item, COLORREF ink) {
  const int x = item.right - kstv::window::kMenuArrowSpace / 2 - 2, cy = (item.top + item.bottom) / 2;
  // Each column is shorter by one pixel at both ends: the spans are 7, 5, 3 and 1, narrowing to
  // the tip at the right.
  for (int k = 0; k < 4; ++k) Line(hdc, x + k, cy - 3 + k, x + k, cy + 4 - k, ink);
}

void DrawPopupItem(HDC hdc, const MenuItemView& item) {
  const RECT& r = item.rect;
  if (item.state & MF_SEPARATOR) {
    // Two adjacent lines, dark above light, look like a groove. For top 10 and bottom 18 they lie
    // at y = 13 and 14.
    const int y = (r.top + r.bottom) / 2 - 1;
    Line(hdc, r.left + 1, y, r.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
    Line(hdc, r.left + 1, y + 1, r.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  if (item.hilite) FillSys(hdc, r, COLOR_HIGHLIGHT);
  const int color = TextColor(item);
  // "Open\tCtrl+O" is drawn as "Open" at the left and "Ctrl+O" at the right of the same rectangle.
  // Without a tab, find gives npos and substr(0, npos) takes the whole text.
  const size_t tab = item.text.find('\t');
  RECT label = r;
  label.left += kstv::window::kMenuCheckSpace;
  label.right -= kstv::window::kMenuArrowSpace;
  DrawLabel(hdc, item.text.substr(0, tab), label, DT_LEFT, color);
  // DT_NOPREFIX makes an '&' after the tab appear as itself instead of underlining the next
  // character.
  if (tab != std::string::npos) DrawLabel(hdc, item.text.substr(tab + 1), label, DT_RIGHT | DT_NOPREFIX, color);
  const COLORREF ink = GetSysColor(color);
  if (item.state & MF_CHECKED) DrawCheck(hdc, r, (item.state & MFT_RADIOCHECK) != 0, ink);
  if (item.state & MF_POPUP) DrawArrow(hdc, r, ink);
}

}  // namespace

void DrawGlyphBox(HDC hdc, const RECT& r, std::uintptr_t glyph, bool hilite) {
  // DrawMenuBarItems shrinks the box by 2 on each side, so an item 4 pixels wide or less arrives
  // here empty or inverted.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Only this sign reacts to hilite; the others look the same either way.
  if (glyph == kstv::window::kGlyphSystemMenu) {
    RECT sign{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillSys(hdc, sign, hilite ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FrameSys(hdc, sign, COLOR_BTNTEXT);
    Line(hdc, sign.left, sign.top + 1, sign.right, sign.top + 1, ink);
    return;
  }
  FillSys(hdc, r, COLOR_BTNFACE);
  FrameSys(hdc, r, COLOR_BTNSHADOW);
  const int d = std::min(w, h) / 4;
  switch (glyph) {
    case kstv::window::kGlyphMaximize: {
      RECT frame{r.left + d, r.top + d, r.right - d, r.bottom - d};
      FrameSys(hdc, frame, COLOR_BTNTEXT);
      Line(hdc, frame.left, frame.top + 1, frame.right, frame.top + 1, ink);
      break;
    }
    case kstv::window::kGlyphMinimize:
      for (int k = 0; k < 2; ++k) Line(hdc, r.left + d, r.bottom - d - 1 - k, r.right - d, r.bottom - d - 1 - k, ink);
      break;
    case kstv::window::kGlyphRestore: {
      RECT back{r.left + d + 2, r.top + d, r.right - d, r.bottom - d - 2};
      RECT front{r.left + d, r.top + d + 2, r.right - d - 2, r.bottom - d};
      FrameSys(hdc, back, COLOR_BTNTEXT);
      // Filling the front window hides the part of the back one's frame that it covers, so the
      // back must be drawn first.
      FillSys(hdc, front, COLOR_BTNFACE);
      FrameSys(hdc, front, COLOR_BTNTEXT);
      break;
    }
    case kstv::window::kGlyphClose: {
      // The cross sits in a centred square so that its strokes stay diagonal in an oblong box. For
      // 16 by 14, d is 3, s is 8, and the square starts 4 from the left and 3 from the top.
      const int s = std::min(w, h) - 2 * d, l = r.left + (w - s) / 2, t = r.top + (h - s) / 2;
      for (int k = 0; k < 2; ++k) {
        Line(hdc, l + k, t, l + s + k, t + s, ink);
        Line(hdc, l + s - 1 + k, t, l - 1 + k, t + s, ink);
      }
      break;
    }
  }
}

int MenuTextWidth(const char* text) {
  // Built on the first call and reused afterwards. It takes DefaultFont, the font both painting
  // functions select.
  static Measure measure(DefaultFont());
  return text ? measure.Width(WithoutMarks(text)) : 0;
}

void DrawMenuBarItems(HWND hwnd, HDC hdc, const RECT& bar) {
  FillSys(hdc, bar, COLOR_MENU);
  HGDIOBJ oldFont = SelectObject(hdc, DefaultFont());
  // Transparent mode keeps the text from painting a background box over the highlight bar.
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(hdc);
  for (const MenuItemView& item : kstv::window::MenuBarView(hwnd)) {
    if (item.state & MF_SEPARATOR) continue;
    if (item.glyph) {
      // The maximised MDI child's system menu and caption buttons.
      RECT box = item.rect;
      InflateRect(&box, -2, -2);
      DrawGlyphBox(hdc, box, item.glyph, item.hilite);
      continue;
    }
    if (item.hilite) FillSys(hdc, item.rect, COLOR_HIGHLIGHT);
    DrawLabel(hdc, item.text, item.rect, DT_CENTER, TextColor(item));
  }
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
}

void PaintMenuPopup(HWND popup) {
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(popup, &ps);
  // EndPaint is only for a BeginPaint that succeeded, so this exit skips it.
  if (!hdc) return;
  RECT all{};
  GetClientRect(popup, &all);
  FillSys(hdc, all, COLOR_MENU);
  FrameSys(hdc, all, COLOR_BTNSHADOW);
  HGDIOBJ oldFont = SelectObject(hdc, DefaultFont());
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  for (const MenuItemView& item : kstv::window::PopupMenuView(popup)) {
    // A column that MF_MENUBARBREAK starts has a line in the gap before it.
    if (item.state & MF_MENUBARBREAK) {
      // The pair at x and x + 1 straddles the middle of the gap, and starts and stops 2 pixels
      // short of the popup's edges to stay clear of its frame.
      const int x = item.rect.left - kstv::window::kMenuColumnGap / 2 - 1;
      Line(hdc, x, all.top + 2, x, all.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
      Line(hdc, x + 1, all.top + 2, x + 1, all.bottom - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    DrawPopupItem(hdc, item);
  }
  SetBkMode(hdc, oldMode);
  // The default font must leave the DC before EndPaint gives the DC up.
  SelectObject(hdc, oldFont);
  EndPaint(popup, &ps);
}

}  // namespace kstv::controls
