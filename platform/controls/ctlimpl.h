// What the control classes share: per-window state, notifying the parent,
// colours from WM_CTLCOLOR*, fonts and text measuring, the modifier keys,
// and the scroll bar geometry used by the scroll bar control and the lists.
// Nothing outside platform/controls includes this.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace kstv::controls {

// Every control class keeps a pointer to its state in its first extra
// window bytes.
constexpr int kStateBytes = sizeof(void*);

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}
template <class T>
void SetState(HWND hwnd, T* state) {
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(state));
}

// The state's life, shared by every control procedure: the state is made at
// WM_NCCREATE and deleted at WM_NCDESTROY; messages before it exists go to
// DefWindowProc. True, with *result, when the message was handled here;
// otherwise st points at the window's state.
template <class T>
bool StateLifetime(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, T*& st, LRESULT* result) {
  st = StateOf<T>(hwnd);
  if (msg == WM_NCCREATE) {
    SetState(hwnd, new T);
    *result = DefWindowProc(hwnd, msg, wParam, lParam);
    return true;
  }
  if (msg == WM_NCDESTROY) {
    delete st;
    SetState<T>(hwnd, nullptr);
    *result = 0;
    return true;
  }
  if (!st) {
    *result = DefWindowProc(hwnd, msg, wParam, lParam);
    return true;
  }
  return false;
}

// WM_PAINT of a control that draws itself whole: paint(hdc) between
// BeginPaint and EndPaint; answers 0.
template <class PaintFunction>
LRESULT PaintControl(HWND hwnd, PaintFunction paint) {
  PAINTSTRUCT ps{};
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc) paint(hdc);
  EndPaint(hwnd, &ps);
  return 0;
}

ATOM RegisterControlClass(const char* name, WNDPROC proc, UINT style = CS_DBLCLKS);

DWORD StyleOf(HWND hwnd);
// Resizes a control that fits itself to its content (an icon, whole list
// items, a closed drop-down) and keeps its top-left where it is: for a
// child in its parent's client coordinates.
void ResizeInPlace(HWND hwnd, int width, int height);
// WM_COMMAND to the parent: (id, code), the control's handle.
void Notify(HWND ctl, WORD code);
void NotifyTo(HWND target, HWND ctl, int id, WORD code);

// WM_NOTIFY from a common control to `to` (its parent or owner): fills the
// header (the control, its id, code) and answers what `to` answered.
LRESULT SendNotify(HWND to, HWND ctl, UINT code, NMHDR* hdr);

// Asks the parent for the brush with msg (WM_CTLCOLOR*); when it gives
// none, sets the default text and background colours on hdc and answers
// the system brush of bkIndex.
HBRUSH CtlColor(HWND ctl, HDC hdc, UINT msg, int textIndex, int bkIndex);

// The font a control draws with (its WM_SETFONT font or the default GUI font).
HFONT DefaultFont();
HFONT FontOrDefault(HFONT font);

// Measures text of one font without a window: a memory DC with it selected.
class Measure {
 public:
  // designWidths: the font's unhinted advances, each rounded to whole
  // pixels (the rich edit lays out with them); otherwise the hinted ones
  // text is drawn with.
  explicit Measure(HFONT font, bool designWidths = false);
  ~Measure();
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int Width(const std::string& s) const;
  int Width(const char* s, int n) const;
  int CharWidth(unsigned char c) const { return known_[c] ? widths_[c] : MeasureChar(c); }
  int Height() const { return tm_.tmHeight; }
  int AveWidth() const { return tm_.tmAveCharWidth; }

 private:
  // A character's width is asked of the font the first time it is needed:
  // most texts use a few characters, and each measured one costs a glyph.
  int MeasureChar(unsigned char c) const;
  HDC dc_;
  HGDIOBJ old_;
  TEXTMETRIC tm_{};
  bool designWidths_ = false;
  mutable bool known_[256]{};
  mutable int widths_[256]{};
};

// Modifier keys as the controls saw them go down and up (there is no
// global key state in the window layer).
void TrackKey(UINT msg, WPARAM vk);
bool KeyDown(UINT vk);
// A control that gets the focus forgets keys it may never see go up,
// except Shift: Shift+Tab into a field still holds it.
void ForgetKeys();

// Flat drawing helpers.
void FillSys(HDC hdc, const RECT& r, int colorIndex);
void FrameSys(HDC hdc, const RECT& r, int colorIndex);
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color);

// The tick of a checked box (button.cpp), drawn in a box of the check box's size.
void DrawCheckMark(HDC hdc, const RECT& box, COLORREF color);

// Text of a window as a string.
std::string WindowString(HWND hwnd);

// --- scroll bars ---
struct ScrollState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool shown = true;
};
// Clamps pos to [min, max - max(page - 1, 0)].
void ClampScroll(ScrollState* s);
// Applies a SCROLLINFO to a state; answers the new position.
int ApplyScrollInfo(ScrollState* s, const SCROLLINFO* info);
void FillScrollInfo(const ScrollState& s, SCROLLINFO* info);

// The parts of a scroll bar drawn in rect r.
enum class SbPart { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };
struct SbGeometry {
  RECT up{}, down{}, thumb{}, track{};
  bool hasThumb = false;
};
SbGeometry LayoutScrollBar(const RECT& r, bool vertical, const ScrollState& s);
SbPart HitScrollBar(const SbGeometry& g, bool vertical, POINT pt);
// The position a thumb dragged to along the axis coordinate c gives (grab:
// where in the thumb it was taken).
int ScrollPosFromThumb(const SbGeometry& g, bool vertical, const ScrollState& s, int c, int grab);
void DrawScrollBar(HDC hdc, const RECT& r, bool vertical, const ScrollState& s, bool enabled, SbPart pressed);
// Width of a vertical (height of a horizontal) scroll bar.
constexpr int kScrollBarSize = SystemMetric(SM_CXVSCROLL);

// Window scroll bars of windows that are not scroll bar controls.
ScrollState* WindowScrollState(HWND hwnd, int bar, bool create);

// The non-client area (nonclient.cpp), plugged into the window layer at
// start-up: drawing a window's caption, Close box and scroll bars, and a
// press on one of its scroll bars tracked until the button is let go.
void NonClientPaint(HWND hwnd);
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);
// Menus (menu_drawing.cpp): a text's width with its & marks as drawn, a
// window's menu bar into its non-client area, a menu popup window's WM_PAINT.
int MenuTextWidth(const char* text);
void DrawMenuBarItems(HWND hwnd, HDC hdc, const RECT& bar);
void PaintMenuPopup(HWND popup);
// A caption button (or the system menu's sign) of kstv::window::MenuGlyph in box.
void DrawGlyphBox(HDC hdc, const RECT& box, std::uintptr_t glyph, bool hilite);

// The edit control's procedure, and what a rich edit changes in its text
// engine: tab stops (pixels from the line's start; none and no interval:
// a tab is a plain character), wrapping that lets blanks run past the edge
// or no wrapping at all, colours (CLR_DEFAULT: the system's), and whether
// EN_CHANGE and EN_UPDATE are sent.
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
struct EditLook {
  std::vector<int> tabs;
  int tabInterval = 0;
  bool hangingSpaces = false;
  bool noWrap = false;
  bool designWidths = false;  // lay text out with the font's unhinted advances
  COLORREF text = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
  bool notifyChange = true;
  bool notifyUpdate = true;
  // Wrapping at the window's edge (or at wrapPixels when not 0) whatever
  // ES_AUTOHSCROLL says, as a rich edit's target device decides it.
  bool forceWrap = false;
  int wrapPixels = 0;
  int leftMargin = 0;               // pixels left of the text (a rich edit's selection bar)
  bool undoRestoresModify = false;  // undoing a change gives back the modified flag of before it
};
void SetEditLook(HWND edit, const EditLook& look);
EditLook GetEditLook(HWND edit);
// Client position of a character's top-left (false for a bad index), and
// the character nearest a client point, without the 16-bit packing of
// EM_POSFROMCHAR and EM_CHARFROMPOS.
// The characters [from, to) of an edit control's text (clamped to it),
// without copying the rest.
std::string EditTextRange(HWND edit, int from, int to);
bool EditPosFromChar(HWND edit, int index, POINT* pt);
int EditCharFromPos(HWND edit, POINT pt);

// The list box procedure (the combo box's list uses it too) and what a
// combo box tells the list it owns: where the notifications and owner-draw
// messages go.
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
struct ListOwnerInfo {
  HWND notify;   // gets the WM_COMMAND notifications
  HWND owner;    // gets WM_DRAWITEM and the other owner-draw messages
  HWND item;     // hwndItem of the owner-draw records
  UINT ctlType;  // ODT_LISTBOX or ODT_COMBOBOX
  int ctlId;
};
constexpr const char* kComboListClass = "ComboLBox";
// What a combo box's list tells the combo box beyond the LBN_* codes: the
// user finished choosing (button released on an item, Enter) or gave up
// (Escape).
constexpr WORD kListChosen = 0x7F01;
constexpr WORD kListCancelled = 0x7F02;

}  // namespace kstv::controls
