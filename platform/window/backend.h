// What the drawing layer and the screen backend plug into the window layer.
//
// The window layer does not link the drawing layer: painting needs it
// (erasing the background, default painting) and the screen needs to know
// about windows, so both register function pointers here at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

namespace kstv::window {

// What happened to a window of this process. Sized and Moved follow the
// change of the window's rect; Shown/Hidden a change of its own WS_VISIBLE;
// Destroyed comes while the window still exists (just before it is freed);
// Activated when a top-level window has become the active window (the
// screen then gives it the keyboard); TopmostChanged when SetWindowPos put
// a window above all others or back among them (WS_EX_TOPMOST).
enum class WindowEvent { Created, Shown, Hidden, Moved, Sized, TextChanged, Destroyed, Activated, TopmostChanged };
using WindowObserver = void (*)(HWND hwnd, WindowEvent event);
// Observers are called in the order they were added; adding one twice adds
// it once.
void AddWindowObserver(WindowObserver observer);
void RemoveWindowObserver(WindowObserver observer);

// The screen backend's input: poll turns what the screen has for us into
// queued messages (and presents what was drawn) and answers how many it
// queued; it is called each time the queue is looked at. maxWaitMs bounds
// one wait for input so the screen is polled often enough. Null: none.
using InputPoll = int (*)();
void SetInputPoll(InputPoll poll, DWORD maxWaitMs);
// Calls the input poll if there is one; how many messages it queued.
int PollInput();

// The screen's part in SetForegroundWindow: brings the screen window of a
// top-level window of this process to the front of every program's windows
// with the keyboard focus. Null: none (headless).
using ScreenFrontProc = void (*)(HWND top);
void SetScreenFrontHook(ScreenFrontProc proc);

// The screen saw the keyboard go to a window of another program (active
// false) or come back to one of this program's windows (true): the
// program's activation follows, with WM_ACTIVATEAPP to its top-level
// windows when it changes. The active window stays what it is.
void SetProgramActive(bool active);

// Input from the screen, queued as a keyboard or mouse would: a key
// message (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP) whose key down makes the
// character ch (0: none) through TranslateMessage, and a mouse message
// with its MK_* flags at client coordinates (screen: MSG.pt).
void PostKeyInput(HWND hwnd, UINT msg, UINT vk, char ch, LPARAM lParam);
void PostMouseInput(HWND hwnd, UINT msg, WPARAM flags, POINT client, POINT screen);
// A key held was let go while the program did not have the keyboard: it
// is up for GetKeyState and GetAsyncKeyState, and no message is queued.
void KeyReleasedUnseen(UINT vk);

// The screen the windows lie on: its bounds and its work area (the bounds
// less what the window manager's panels keep), in screen coordinates. The
// screen backend installs a source that asks its display at each call, so
// a panel that comes or goes is seen at once; a source that answers false
// (the display cannot tell), or none (headless), leaves the fixed screen of
// kHeadlessScreenWidth x kHeadlessScreenHeight at 0,0, all of it work area.
// Tests install a source of their own to lay windows out on another
// screen; null puts the default back. GetSystemMetrics' screen metrics,
// SPI_GETWORKAREA, maximising, CW_USEDEFAULT and dialog placement read it.
using ScreenAreaSource = bool (*)(RECT* bounds, RECT* workArea);
void SetScreenAreaSource(ScreenAreaSource source);
void GetScreenArea(RECT* bounds, RECT* workArea);

// The drawing layer's part in painting: erase fills the window's part of
// the device context hdc (a WM_ERASEBKGND's wParam) with the brush and
// answers TRUE when it did; paint is what DefWindowProc does for WM_PAINT
// (BeginPaint then EndPaint: erase and validate).
using EraseBackgroundProc = BOOL (*)(HWND hwnd, void* hdc, HBRUSH brush);
using DefaultPaintProc = void (*)(HWND hwnd);
void SetPaintHooks(EraseBackgroundProc erase, DefaultPaintProc paint);
// Erases a window's pending update region at once (GetUpdateRect with
// erase, RDW_ERASENOW): a device context on the region, WM_ERASEBKGND, then
// MarkErased.
using EraseNowProc = void (*)(HWND hwnd);
void SetEraseNowHook(EraseNowProc eraseNow);
void MarkErased(HWND hwnd);
// Reads a region handle (an HRGN) as disjoint rectangles; false when it
// cannot.
using RegionRectsProc = bool (*)(void* region, std::vector<RECT>* rects);
void SetRegionRectsHook(RegionRectsProc regionRects);

// The update region of a window in client coordinates (disjoint rects) and
// whether its background is still to be erased; TakeUpdateRegion also
// validates it. FALSE when the window has none.
bool PeekUpdateRegion(HWND hwnd, std::vector<RECT>* rects, bool* erase);
bool TakeUpdateRegion(HWND hwnd, std::vector<RECT>* rects, bool* erase);

// The class background brush of a window (hbrBackground, maybe a system
// colour index + 1), null for none.
HBRUSH ClassBackground(HWND hwnd);

// The screen's own clipboard, for text: get answers false when the screen
// has no text; set hands our CF_TEXT (empty: none) over when the clipboard
// is closed after a change.
using ClipboardTextGet = bool (*)(std::string* text);
using ClipboardTextSet = void (*)(const std::string& text);
void SetClipboardBridge(ClipboardTextGet get, ClipboardTextSet set);

// Bitmaps on the clipboard (CF_BITMAP): the drawing layer turns a bitmap
// handle into device-independent bytes (false when the handle is no
// bitmap), makes a new bitmap from such bytes (null when they are not one)
// and deletes a bitmap. Null: bitmaps cannot be put on the clipboard.
struct ClipboardBitmapHooks {
  bool (*toBytes)(HANDLE bitmap, std::string* bytes);
  HANDLE (*fromBytes)(const std::string& bytes);
  void (*destroy)(HANDLE bitmap);
};
void SetClipboardBitmapHooks(const ClipboardBitmapHooks* hooks);

// Message boxes as real dialogs: the controls layer plugs in a procedure
// that shows the box and answers true with the button pressed in *answer,
// or answers false when the box is to be answered at once (headless). A
// box with a scripted answer never reaches it. Null: none.
using MessageBoxProc = bool (*)(HWND owner, const char* text, const char* caption, UINT type, int* answer);
void SetMessageBoxHook(MessageBoxProc proc);
// The buttons of a box's button set (the low four bits of its type), in the
// order MB_DEFBUTTON1/2/3 count them: their ids into ids[0..2] and their
// count. An unknown set is OK alone.
int MessageBoxButtons(UINT type, int ids[3]);

// The parts of a window's non-client area, in window coordinates (0,0 is
// the window's top-left corner): a caption along the top for WS_CAPTION
// with a Close box at its right end for WS_SYSMENU (and before it Minimize
// and Maximize boxes for WS_MINIMIZEBOX or WS_MAXIMIZEBOX), the menu bar of a
// top-level window that has one (SM_CYMENU high) below it, a vertical scroll bar
// along the right for WS_VSCROLL and a horizontal one along the bottom for
// WS_HSCROLL (with a corner box where both meet), unless the window's class
// draws its own bars inside its client area. There are no borders. The
// client area is what is left; a part that is absent is an empty rect.
struct NonClientParts {
  RECT client{};
  RECT caption{};
  RECT closeBox{};
  RECT minBox{};  // Minimize and Maximize (Restore when maximised), left of Close
  RECT maxBox{};
  RECT menuBar{};
  RECT vscroll{};
  RECT hscroll{};
  RECT corner{};
};
// FALSE for a window that is not one of this process's.
bool GetNonClientParts(HWND hwnd, NonClientParts* parts);
// A WS_THICKFRAME window that is neither maximised nor minimised is sized
// by the mouse from a band along its edges, drawn as whatever lies there
// (caption, client, scroll bar): there being no border, the band takes the
// place of one, and it wins over the caption and over the children that
// cover it. The hit-test code (HTLEFT .. HTBOTTOMRIGHT) at a screen point,
// HTNOWHERE outside the band or for another window.
LRESULT SizingBorderHit(HWND hwnd, POINT screen);
// The parts a window of this style and class has at this size, with a
// menu bar of that many rows (SM_CYMENU each; 0: none).
NonClientParts NonClientPartsFor(DWORD style, const char* className, int width, int height, int menuBarRows = 0);
// Windows of the class draw the scroll bars of WS_HSCROLL/WS_VSCROLL inside
// their own client area (the list controls): they get none in the
// non-client area. Letter case does not matter.
void SetClassDrawsOwnScrollBars(const char* className);

// What draws and operates the non-client area (the controls layer): paint
// draws a window's caption, Close box and scroll bars (DefWindowProc's
// WM_NCPAINT); track runs a press on a window's scroll bar (bar SB_HORZ 0
// or SB_VERT 1, the point in screen coordinates) until the button is let
// go, sending WM_HSCROLL/WM_VSCROLL. Null: nothing is drawn or tracked.
using NonClientPaintProc = void (*)(HWND hwnd);
using ScrollBarTrackProc = void (*)(HWND hwnd, int bar, POINT screen);
void SetNonClientHooks(NonClientPaintProc paint, ScrollBarTrackProc track);
// The window's non-client area is to be drawn again: WM_NCPAINT comes
// before its next WM_PAINT. Nothing for a window without one.
void InvalidateFrame(HWND hwnd);
// The window's style changed what its non-client area holds (a scroll bar
// shown or hidden): the whole window is drawn again and it gets WM_SIZE
// with its new client size.
void FrameChanged(HWND hwnd);

// Menus on the screen. The window layer lays the menus out and tracks them
// (the menu bar of a top-level window, its drop-downs and TrackPopupMenu's
// menus as popup windows of the class kMenuPopupClass); the controls layer
// draws them from these views. An item's rect is in window coordinates for
// the bar, in the popup window's client coordinates for a popup; text keeps
// its & marks and, in popups, the accelerator text after a tab; state is
// what GetMenuState answers (MF_POPUP for an item that opens a menu).
// A bar item with MF_BITMAP draws a glyph (the value it was given) in a
// square of the bar's height: the maximised MDI child's system menu and
// its caption buttons, which MF_RIGHTJUSTIFY puts at the bar's right end.
struct MenuItemView {
  RECT rect{};
  std::string text;
  UINT state = 0;
  bool hilite = false;
  std::uintptr_t glyph = 0;
};
enum MenuGlyph : std::uintptr_t { kGlyphSystemMenu = 1, kGlyphMinimize, kGlyphRestore, kGlyphClose, kGlyphMaximize };
constexpr const char* kMenuPopupClass = "#32768";
// A popup item's columns: the check mark's before the text, the submenu
// arrow's at the right end.
constexpr int kMenuCheckSpace = 18;
constexpr int kMenuArrowSpace = 18;
// The room between the columns of a popup laid out in columns.
constexpr int kMenuColumnGap = 4;
// The bar of a top-level window (empty when it has none) and the items of
// a menu popup window, as they are to be drawn now.
std::vector<MenuItemView> MenuBarView(HWND hwnd);
std::vector<MenuItemView> PopupMenuView(HWND popup);
// How wide the drawing layer draws a text with & marks (the mark left out,
// a "&&" one '&'); without it a character counts kMenuCharWidth pixels.
using MenuTextWidthProc = int (*)(const char* text);
constexpr int kMenuCharWidth = 7;
// What paints a menu popup window (its WM_PAINT: BeginPaint ... EndPaint).
using MenuPopupPaintProc = void (*)(HWND popup);
void SetMenuHooks(MenuTextWidthProc width, MenuPopupPaintProc paint);

// Rectangle arithmetic shared by the painting code.
bool IntersectRects(const RECT& a, const RECT& b, RECT* out);
// a minus b as disjoint rectangles appended to out.
void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>* out);
// Adds r to a set of disjoint rectangles, keeping it disjoint.
void AddToRegion(std::vector<RECT>* region, const RECT& r);
// Removes r from a set of disjoint rectangles.
void RemoveFromRegion(std::vector<RECT>* region, const RECT& r);

}  // namespace kstv::window
