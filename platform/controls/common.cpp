// Registration of the control classes and what they share: notifications,
// colours, fonts, text measuring, modifier keys, flat drawing, and scroll
// bar state, geometry and drawing (with the scroll bar functions).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/controls/ctlimpl.h"
#include "platform/window/backend.h"
#include "platform/kernel/handles.h"

namespace kstv::controls {

// InitStandardControls at the end of the file binds these window procedures to their class names.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

// An already registered name counts as success and yields 1 rather than its atom, so callers may
// only test the result for nonzero. That is what makes repeated registration harmless. Each window
// gets kStateBytes of extra bytes.
ATOM RegisterControlClass(const char* name, WNDPROC proc, UINT style) {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, name, &existing)) return 1;
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateBytes;
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// GetWindowRect answers in screen coordinates, but MoveWindow expects a child's position relative
// to its parent's client area, hence the conversion. The WS_CHILD test matters because GetParent
// also returns the owner of a popup, whose position must stay in screen coordinates. The final
// FALSE means the move itself asks for no repaint.
void ResizeInPlace(HWND hwnd, int width, int height) {
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  POINT org{wr.left, wr.top};
  if (HWND parent = GetParent(hwnd); parent && (StyleOf(hwnd) & WS_CHILD)) ScreenToClient(parent, &org);
  MoveWindow(hwnd, org.x, org.y, width, height, FALSE);
}

// The low word of wParam carries the id and the high word the code: id 5 with code 1 arrives as
// 0x00010005. Ids are cut to 16 bits. SendMessage is synchronous, so the target's handler has
// finished, with whatever it did to the control, when this returns.
void NotifyTo(HWND target, HWND ctl, int id, WORD code) {
  if (!target) return;
  SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(ctl));
}

void Notify(HWND ctl, WORD code) { NotifyTo(GetParent(ctl), ctl, GetDlgCtrlID(ctl), code); }

// The system colours go into the DC before the parent is asked, so a parent that handles msg can
// override them. A nonzero reply is taken as the background brush; with no parent or a zero reply
// the system brush for bkIndex is used. Callers do not own the brush and must not delete it.
HBRUSH CtlColor(HWND ctl, HDC hdc, UINT msg, int textIndex, int bkIndex) {
  SetTextColor(hdc, GetSysColor(textIndex));
  SetBkColor(hdc, GetSysColor(bkIndex));
  HWND parent = GetParent(ctl);
  if (parent) {
    LRESULT r = SendMessage(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(ctl));
    if (r) return reinterpret_cast<HBRUSH>(r);
  }
  return GetSysColorBrush(bkIndex);
}

HFONT DefaultFont() { return GetStockObject(DEFAULT_GUI_FONT); }
HFONT FontOrDefault(HFONT font) { return font ? font : DefaultFont(); }

// The font stays selected into a private memory DC for the object's whole life, so a caller's font
// has to outlive the Measure. A null font falls back to the default GUI font.
Measure::Measure(HFONT font, bool designWidths) : designWidths_(designWidths) {
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, FontOrDefault(font));
  GetTextMetrics(dc_, &tm_);
}

// Tries the fractional width first when design widths are wanted, rounding halves up (6.5 becomes
// 7), then the integer width, and last the font's average width, so a failed query still gives a
// usable number. The result is stored in known_ and widths_, one slot per byte value.
int Measure::MeasureChar(unsigned char c) const {
  float exact = 0;
  int width = 0;
  if (designWidths_ && GetCharWidthFloat(dc_, c, c, &exact))
    width = static_cast<int>(std::floor(exact + 0.5f));
  else if (!GetCharWidth32(dc_, c, c, &width))
    width = tm_.tmAveCharWidth;
  known_[c] = true;
  widths_[c] = width;
  return width;
}

// The original font is put back first, so the caller's font is no longer selected anywhere when
// the DC goes.
Measure::~Measure() {
  SelectObject(dc_, old_);
  DeleteDC(dc_);
}

// Adds up the widths of single bytes, without kerning; a count of zero or less gives 0. The cast
// keeps bytes above 127 from being read as negative values.
int Measure::Width(const char* s, int n) const {
  int w = 0;
  for (int i = 0; i < n; ++i) w += CharWidth(static_cast<unsigned char>(s[i]));
  return w;
}

int Measure::Width(const std::string& s) const { return Width(s.data(), static_cast<int>(s.size())); }

namespace {
// One table for all controls, indexed by virtual key, with every key up at the start. It knows
// only the key messages handed to TrackKey.
bool g_keys[256];
}

// Codes of 256 and above are ignored, as they would index past the table. The system variants
// count too, so keys pressed together with Alt are followed as well.
void TrackKey(UINT msg, WPARAM vk) {
  if (vk >= 256) return;
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) g_keys[vk] = true;
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) g_keys[vk] = false;
}

bool KeyDown(UINT vk) { return vk < 256 && g_keys[vk]; }

// Marks every key as up except Shift, whose state is saved before the loop and restored after it.
void ForgetKeys() {
  bool shift = g_keys[VK_SHIFT];
  for (bool& k : g_keys) k = false;
  g_keys[VK_SHIFT] = shift;
}

// FillRect accepts a system colour index plus one in place of a brush handle. The added one keeps
// index 0, COLOR_SCROLLBAR, from looking like a null brush.
void FillSys(HDC hdc, const RECT& r, int colorIndex) {
  FillRect(hdc, &r, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(colorIndex + 1)));
}

void FrameSys(HDC hdc, const RECT& r, int colorIndex) {
  FrameRect(hdc, &r, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(colorIndex + 1)));
}

// LineTo leaves out the end point, so (x2, y2) itself is not drawn. The pen must be deselected
// before it is deleted.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

// The buffer has one extra byte for the terminator GetWindowText writes. It is then cut to the
// count actually copied, since the reported length may be larger; a negative count gives an empty
// string.
std::string WindowString(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(got, 0)));
  return s;
}

// --- scroll bars ---

void ClampScroll(ScrollState* s) {
  // An inverted range collapses to the single value min. The highest position is the one that
  // shows the last page: for 0..100 with a page of 10 it is 91, since 91..100 is ten values. A
  // page of 0 counts as 1, so max itself can be reached.
  if (s->max < s->min) s->max = s->min;
  int top = s->max - std::max(static_cast<int>(s->page) - 1, 0);
  if (top < s->min) top = s->min;
  s->pos = std::clamp(s->pos, s->min, top);
}

// Only the fields named in fMask are taken over. The page is limited after both range and page are
// stored, so shrinking the range alone also shrinks an older, larger page. The position comes last
// and is clamped against the final values; the clamped position is returned.
int ApplyScrollInfo(ScrollState* s, const SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  // A page never exceeds the range it pages through.
  long long span = static_cast<long long>(s->max) - s->min + 1;
  // An inverted range gives a negative span, which would turn into a huge page in the unsigned
  // cast.
  if (span < 0) span = 0;
  if (static_cast<long long>(s->page) > span) s->page = static_cast<UINT>(span);
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  ClampScroll(s);
  return s->pos;
}

// Writes only the fields whose bits are set in fMask and leaves the rest of the caller's record
// alone.
void FillScrollInfo(const ScrollState& s, SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.trackPos;
}

// Splits the bar into two arrows, a track and a thumb. For a vertical bar 16 wide and 200 high
// from top 0, range 0..99, page 10, position 45: the arrows take 16 each, the track is 168 long,
// the thumb is 168 * 10 / 100 = 16, and its offset is 152 * 45 / 90 = 76, so it covers 92 to 108.
// At position 90 it ends exactly at the lower arrow.
SbGeometry LayoutScrollBar(const RECT& r, bool vertical, const ScrollState& s) {
  SbGeometry g;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  // On a bar too short for two full arrows, each gets half the length and no track is left.
  int arrow = std::min(thick, length / 2);
  int a0 = vertical ? r.top : r.left;
  int a1 = vertical ? r.bottom : r.right;
  auto make = [&](int from, int to) {
    return vertical ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
  };
  g.up = make(a0, a0 + arrow);
  g.down = make(a1 - arrow, a1);
  g.track = make(a0 + arrow, a1 - arrow);
  int trackLen = length - 2 * arrow;
  long long span = static_cast<long long>(s.max) - s.min + 1;
  // Without a track or a range there is no thumb; hasThumb is not set and the thumb rectangle must
  // not be used.
  if (trackLen <= 0 || span <= 0 || s.max <= s.min) return g;
  // A page of 0 gives a thumb as long as an arrow. The 64-bit product avoids overflow on large
  // ranges, and the next lines keep the thumb at least 8 long, or as long as a shorter track.
  int thumb = s.page ? static_cast<int>(static_cast<long long>(trackLen) * s.page / span) : arrow;
  thumb = std::max(thumb, std::min(8, trackLen));
  if (thumb > trackLen) thumb = trackLen;
  long long range = span - std::max<long long>(s.page, 1);
  int offset = 0;
  if (range > 0) offset = static_cast<int>(static_cast<long long>(trackLen - thumb) * (s.pos - s.min) / range);
  int t0 = a0 + arrow + offset;
  g.thumb = make(t0, t0 + thumb);
  g.hasThumb = true;
  return g;
}

// Geometry must come from LayoutScrollBar with the same orientation. The track without a thumb
// answers None, so a bar with an empty range does not page. Beside the thumb, the side of its
// leading edge decides between PageUp and PageDown.
SbPart HitScrollBar(const SbGeometry& g, bool vertical, POINT pt) {
  if (PtInRect(&g.up, pt)) return SbPart::ArrowUp;
  if (PtInRect(&g.down, pt)) return SbPart::ArrowDown;
  if (!PtInRect(&g.track, pt)) return SbPart::None;
  if (!g.hasThumb) return SbPart::None;
  if (PtInRect(&g.thumb, pt)) return SbPart::Thumb;
  int c = vertical ? pt.y : pt.x;
  int t = vertical ? g.thumb.top : g.thumb.left;
  return c < t ? SbPart::PageUp : SbPart::PageDown;
}

// The inverse of the thumb placement in LayoutScrollBar. c is the pointer's coordinate along the
// bar and grab its distance from the thumb's leading edge. With a track from 16 to 184, a thumb of
// 16, range 0..99 and page 10, a leading edge at 92 gives off 76 and (76 * 90 + 76) / 152 = 45.
// Adding room / 2 rounds to the nearest position.
int ScrollPosFromThumb(const SbGeometry& g, bool vertical, const ScrollState& s, int c, int grab) {
  int t0 = vertical ? g.track.top : g.track.left;
  int t1 = vertical ? g.track.bottom : g.track.right;
  int thumb = vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
  int room = (t1 - t0) - thumb;
  long long span = static_cast<long long>(s.max) - s.min + 1;
  long long range = span - std::max<long long>(s.page, 1);
  // A thumb that fills the track, or a page that covers the range, leaves only one position and
  // would make the division below meaningless.
  if (room <= 0 || range <= 0) return s.min;
  // Dragging beyond either end of the track holds the thumb at that end.
  int off = std::clamp(c - grab - t0, 0, room);
  return s.min + static_cast<int>((static_cast<long long>(off) * range + room / 2) / room);
}

namespace {

// Draws a filled triangle centred in r. In a 16 by 16 box at the origin size is 4, so the upward
// arrow has its base from (4, 10) to (12, 10) and its tip at (8, 6). dir flips the tip along the
// bar's axis.
void DrawArrow(HDC hdc, const RECT& r, bool vertical, bool towardsStart, COLORREF color) {
  int cx = (r.left + r.right) / 2;
  int cy = (r.top + r.bottom) / 2;
  int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT p[3];
  if (vertical) {
    int dir = towardsStart ? -1 : 1;
    p[0] = {cx - size, cy - dir * size / 2};
    p[1] = {cx + size, cy - dir * size / 2};
    p[2] = {cx, cy + dir * (size - size / 2)};
  } else {
    int dir = towardsStart ? -1 : 1;
    p[0] = {cx - dir * size / 2, cy - size};
    p[1] = {cx - dir * size / 2, cy + size};
    p[2] = {cx + dir * (size - size / 2), cy};
  }
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ ob = SelectObject(hdc, brush);
  HGDIOBJ op = SelectObject(hdc, pen);
  Polygon(hdc, p, 3);
  SelectObject(hdc, ob);
  SelectObject(hdc, op);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

void DrawScrollBar(HDC hdc, const RECT& r, bool vertical, const ScrollState& s, bool enabled, SbPart pressed) {
  SbGeometry g = LayoutScrollBar(r, vertical, s);
  FillSys(hdc, r, COLOR_SCROLLBAR);
  // The arrows turn grey when the bar is disabled and also when its range is empty. A disabled bar
  // shows no thumb either.
  COLORREF arrowColor = GetSysColor(enabled && s.max > s.min ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 2; ++i) {
    const RECT& a = i == 0 ? g.up : g.down;
    bool down = (i == 0 && pressed == SbPart::ArrowUp) || (i == 1 && pressed == SbPart::ArrowDown);
    FillSys(hdc, a, down ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    FrameSys(hdc, a, COLOR_BTNSHADOW);
    DrawArrow(hdc, a, vertical, i == 0, arrowColor);
  }
  if (g.hasThumb && enabled) {
    FillSys(hdc, g.thumb, COLOR_BTNFACE);
    FrameSys(hdc, g.thumb, COLOR_BTNSHADOW);
  }
}

namespace {

// One map per orientation, keyed by window id. Any value other than SB_HORZ selects the vertical
// map, so the bar must be checked beforehand, as BarState does.
std::map<DWORD, ScrollState>& WindowBars(int bar) {
  static std::map<DWORD, ScrollState> horz, vert;
  return bar == SB_HORZ ? horz : vert;
}

// The state behind (hwnd, bar), or null with the last error set.
ScrollState* BarState(HWND hwnd, int bar, bool create) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A window made with the scroll bar's style has one from the start.
  if (StyleOf(hwnd) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) create = true;
  return WindowScrollState(hwnd, bar, create);
}

// Shows or hides a window's own bar in its non-client area: the style bit
// tells the window layer, which gives the client area the room. The list
// classes that draw their bars themselves keep their style.
void SetBarShown(HWND hwnd, int bar, bool show) {
  const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  const DWORD style = StyleOf(hwnd);
  char cls[256] = "";
  GetClassName(hwnd, cls, sizeof cls);
  // Asks for the layout of a 100 by 100 window as if the bar's bit were set; an empty area for the
  // bar marks a class that draws its own.
  kstv::window::NonClientParts with = kstv::window::NonClientPartsFor(style | bit, cls, 100, 100);
  const RECT& area = bar == SB_HORZ ? with.hscroll : with.vscroll;
  if (area.right <= area.left) return;  // a class that draws its own bars
  // Nothing changes when the style already matches, which spares a needless frame update.
  if (((style & bit) != 0) == show) return;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(show ? style | bit : style & ~bit));
  kstv::window::FrameChanged(hwnd);
}

// A window's own bar is there while its range is not empty: max above min,
// and more than one page.
void ShowBarForRange(HWND hwnd, int bar, const ScrollState& s) {
  // For 0..99 a page of 100 hides the bar and a page of 99 shows it. A page of 0 means no page
  // size is set, so only the range decides.
  const long long span = static_cast<long long>(s.max) - s.min + 1;
  SetBarShown(hwnd, bar, s.max > s.min && (s.page == 0 || span > static_cast<long long>(s.page)));
}

// Both the client area and the frame are invalidated, as a bar may be drawn in either.
void RedrawBar(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  kstv::window::InvalidateFrame(hwnd);
}

}  // namespace

namespace {
// A window's bars go with it: a later window may get its handle again.
void ForgetBarsOfDestroyed(HWND hwnd, kstv::window::WindowEvent event) {
  if (event != kstv::window::WindowEvent::Destroyed) return;
  for (int bar : {SB_HORZ, SB_VERT}) WindowBars(bar).erase(IdFromHwnd(hwnd));
}
}  // namespace

// The pointer stays valid while other windows are added, since map entries do not move, but not
// beyond the window's destruction, when the observer erases the entry. Null means no state exists
// and none was asked for, or the window is gone.
ScrollState* WindowScrollState(HWND hwnd, int bar, bool create) {
  kstv::window::AddWindowObserver(ForgetBarsOfDestroyed);
  auto& m = WindowBars(bar);
  DWORD id = IdFromHwnd(hwnd);
  auto it = m.find(id);
  if (it != m.end()) {
    if (!IsWindow(hwnd)) {
      m.erase(it);
      return nullptr;
    }
    return &it->second;
  }
  if (!create) return nullptr;
  ScrollState s;
  // A newly created state has a maximum of 100 until a range is set.
  s.max = 100;
  return &m.emplace(id, s).first->second;
}

}  // namespace kstv::controls

using namespace kstv::controls;

BOOL InitStandardControls() {
  static bool done = false;
  // Registration stops at the first failure and leaves the earlier classes in place. A later call
  // passes over those and tries the rest again.
  bool ok = RegisterControlClass("Button", ButtonProc) && RegisterControlClass("Static", StaticProc) &&
            RegisterControlClass("Edit", EditProc) && RegisterControlClass("ListBox", ListBoxProc) &&
            RegisterControlClass(kComboListClass, ListBoxProc) &&
            RegisterControlClass("ComboBox", ComboBoxProc) && RegisterControlClass("ScrollBar", ScrollBarProc);
  done = ok;
  return done ? TRUE : FALSE;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the new one. For
// SB_CTL the window is itself the scroll bar, so the request goes to it as a message; here and
// below, only windows' own bars use the maps.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  ScrollState* s = BarState(hwnd, bar, true);
  if (!s) return 0;
  int old = s->pos;
  s->pos = pos;
  ClampScroll(s);
  if (redraw) RedrawBar(hwnd);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  // Reading creates no state, except for a window whose style already includes the bar.
  ScrollState* s = BarState(hwnd, bar, false);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
    return IsWindow(hwnd);
  }
  ScrollState* s = BarState(hwnd, bar, true);
  if (!s) return FALSE;
  s->min = minPos;
  s->max = maxPos;
  // The position is pulled into the new range before the bar is shown or hidden.
  ClampScroll(s);
  ShowBarForRange(hwnd, bar, *s);
  if (redraw) RedrawBar(hwnd);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  if (!minPos || !maxPos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bar == SB_CTL) {
    if (!IsWindow(hwnd)) return FALSE;
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
  }
  ScrollState* s = BarState(hwnd, bar, false);
  // A window that never had a scroll range reports 0..0.
  *minPos = s ? s->min : 0;
  *maxPos = s ? s->max : 0;
  return IsWindow(hwnd);
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  ScrollState* s = BarState(hwnd, bar, true);
  if (!s) return 0;
  int pos = ApplyScrollInfo(s, info);
  // Only a new range or page can change whether the bar is needed. SIF_DISABLENOSCROLL leaves its
  // visibility as it is.
  if ((info->fMask & (SIF_RANGE | SIF_PAGE)) && !(info->fMask & SIF_DISABLENOSCROLL)) ShowBarForRange(hwnd, bar, *s);
  if (redraw) RedrawBar(hwnd);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return FALSE;
  if (bar == SB_CTL)
    return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  ScrollState* s = BarState(hwnd, bar, false);
  if (!s) return FALSE;
  FillScrollInfo(*s, info);
  return TRUE;
}

// SB_BOTH handles the horizontal bar, then the vertical one, and stops with FALSE if a state
// cannot be had. Visibility set here lasts until a later range or page change decides it anew
// through ShowBarForRange.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != b && bar != SB_BOTH) continue;
    ScrollState* s = BarState(hwnd, b, true);
    if (!s) return FALSE;
    s->shown = show != FALSE;
    SetBarShown(hwnd, b, show != FALSE);
  }
  return TRUE;
}
