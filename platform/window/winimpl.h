// What the window layer's source files share: the windows and classes of
// this process, its message queue and its timers. Nothing outside
// platform/window includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/backend.h"
#include "platform/window/wintypes_ui.h"

namespace kstv::window {

struct WindowClass {
  std::string name;       // as registered
  std::string menuName;   // copy of lpszMenuName when it was a text
  WNDCLASS wc{};          // lpszClassName / lpszMenuName point into this record
  ATOM atom = 0;
};

// A window of this process. Its rect is the whole window (non-client area
// included) in the parent's client coordinates (screen coordinates for
// top-level windows); the client area inside it comes from its style
// (NonClientPartsOf).
struct Window {
  DWORD id = 0;
  std::string className;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD parent = 0;   // child windows: the parent
  DWORD owner = 0;    // top-level windows: the owner
  LONG ctrlId = 0;    // GWL_ID
  std::intptr_t userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;  // cbWndExtra bytes
  RECT rect{};
  std::vector<DWORD> children;  // creation order
  bool destroying = false;      // WM_DESTROY has been or is being sent
  bool created = false;         // WM_CREATE has been answered
  RECT normal{};                // while maximised or minimised: the rect it is restored to
  bool hasNormal = false;
  int menuRows = 0;             // the menu bar's rows when the window last heard of its client size
  DWORD lastFocus = 0;          // top-level windows: the window inside it that last had the focus
};

struct Timer {
  DWORD hwnd = 0;
  std::uintptr_t id = 0;
  DWORD elapse = 0;   // milliseconds
  TIMERPROC proc = nullptr;
  DWORD due = 0;      // tick count at which it is due
  std::uint64_t seq = 0;  // creation order, breaks ties between equal due times
};

struct ModalFrame {
  bool ended = false;
  int result = 0;
};

struct PendingChar {
  DWORD hwnd = 0;
  UINT vk = 0;
  char ch = 0;
};

struct State {
  std::map<std::string, WindowClass> classes;  // key: lower-case name
  ATOM nextAtom = 0xC000;
  std::unordered_map<DWORD, std::unique_ptr<Window>> windows;
  std::vector<DWORD> topLevel;  // this process's top-level windows, creation order

  std::deque<MSG> posted;
  bool quitPending = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::uint64_t timerSeq = 0;
  std::uintptr_t nextThreadTimerId = 1;

  int inSend = 0;      // depth of sends from other processes being handled
  DWORD lastMessageTime = 0;
  std::vector<ModalFrame> modal;

  DWORD focus = 0, active = 0, foreground = 0;
  // The program holds the activation: it has an active window and the
  // screen (when it can tell) has not given the keyboard to another
  // program.
  bool programActive = false;
  bool showRuleRead = false;  // KSTV_SHOW has been taken from the environment
  int startupShow = -1;       // its value, until the first ShowWindow uses it
  bool firstShowDone = false;

  std::deque<int> boxAnswers;
  std::vector<std::string> boxLog;
  // The last information boxes nobody saw nor logged: their standard-error
  // lines, kept for a start that then fails (WriteUnseenInformationBoxes).
  std::deque<std::string> unseenInformation;
  std::deque<PendingChar> pendingChars;
  unsigned char keyState[256] = {};  // 0x80 down, 0x01 toggled; kept from taken key messages
  unsigned char asyncKeyState[256] = {};  // 0x80 down as input arrived, 0x01 pressed since last asked

  std::set<std::string> ownScrollBarClasses;  // lower-case class names
  DWORD closePressed = 0;  // the window whose caption button the mouse button went down on
  LRESULT pressedHit = 0;  // and which button (HTCLOSE, HTMINBUTTON, HTMAXBUTTON)
};

State& St();
Window* Local(HWND hwnd);
Window* LocalId(DWORD id);
// Calls a window procedure (the window's own unless given).
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
void UpdateTable(const Window& w);
// Registers this layer with the desktop transport (idempotent).
void EnsureReceiver();
// Forgets queued messages and timers of a window being destroyed.
void PurgeWindowMessages(DWORD id);
// Lower-case copy (code page 1252 letters A-Z only matter for class names).
std::string Lower(const char* s);
// True when the next message to take would be WM_QUIT, i.e. nothing else is
// waiting (used by the test driver so that running until idle leaves the
// quit for the program's own loop).
bool OnlyQuitLeft();
// Takes the next message with the loop's order; quit only when allowQuit.
bool TakeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove, bool allowQuit);
// Due time of the earliest timer, false when there is none.
bool NextTimerDue(DWORD* due);

// The non-client parts of a window at its present size (window
// coordinates), the client area's size as a rect at (0,0), and where the
// client area's origin lies inside the window.
NonClientParts NonClientPartsOf(const Window* w);
RECT ClientSizeOf(const Window* w);
POINT ClientOriginOf(const Window* w);
// Whether the style (or a menu bar) gives a window any non-client part.
bool HasNonClientArea(const Window* w);
bool HasMenuBar(const Window* w);
// The rows of a window's menu bar were it this wide (0: it has none).
int MenuBarRowsOf(const Window* w, int width);
// A window of this process is about to be destroyed: when it owns the
// clipboard it renders what it announced (WM_RENDERALLFORMATS) and stops
// owning it (clipboard.cpp).
void ClipboardOwnerLeaving(DWORD id);
// Registers the class "mdiclient" when name is it (mdi.cpp), so that the
// client window can be made without a registration call; false otherwise.
bool RegisterMdiClientClass(const char* name);
// Menus on the screen (menu_screen.cpp). TrackMenuBar runs the menu loop on
// a top-level window's bar: started by a press at a screen point, by the
// mnemonic key of a bar item, or (key 0, no point) with the first item
// highlighted; the chosen command is posted (WM_SYSCOMMAND to the window
// whose system menu it came from). TrackPopupOnScreen runs it on a popup
// menu shown at a screen point, placed there as TrackPopupMenu's
// TPM_*ALIGN flags say and kept on the screen, and answers the chosen
// command (0: none); without TPM_RIGHTBUTTON only the left button chooses
// (the system menu takes both); WM_ENTERMENULOOP, WM_INITMENU and
// WM_EXITMENULOOP are the caller's to send.
void TrackMenuBar(HWND hwnd, const POINT* pressAt, char key);
UINT TrackPopupOnScreen(HWND owner, HMENU menu, POINT at, bool system, UINT flags = 0);
// The rows a menu bar takes across a window this wide: its items wrap onto
// another row where the row has no room left (at least 1).
int MenuBarRows(HMENU bar, int width);
bool MenuLoopRunning();
// WM_MENUSELECT for item index of menu (its id, or its position when it
// opens a popup, with its flags and MF_HILITE; MF_SYSMENU for a system
// menu, MF_MOUSESELECT when the mouse selected it); a null menu says the
// menus were left (0xFFFF, lParam 0).
void SendMenuSelect(HWND owner, HMENU menu, int index, bool system, bool mouse = false);
// The window whose system menu this is; null for another menu.
HWND SystemMenuOwner(HMENU menu);
// The value an MF_BITMAP item was given (0 for other items).
std::uintptr_t MenuItemBitmap(HMENU menu, int position);
// The maximised MDI child whose system menu and caption buttons the
// frame's menu bar shows (mdi.cpp); null when there is none.
HWND MergedMdiChild(HWND frame);
// Whether a screen feeds the queue (an input poll is set): without one a
// menu or tracking loop that finds the queue empty ends.
bool ScreenInputPolled();

// SC_MOVE: the window follows the mouse from the screen point start until
// the button is let go (Esc puts it back); without a screen it ends when
// the queue is empty.
void TrackMove(HWND hwnd, POINT start);
// SC_SIZE: the edge (WMSZ_*; 0 from the system menu, where the first arrow
// key picks it) follows the mouse from the screen point start, or the
// arrow keys, held within WM_GETMINMAXINFO's track sizes and passed
// through WM_SIZING, until the button is let go or Enter (Esc puts the
// window back); WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE around it.
void TrackSize(HWND hwnd, WPARAM edge, POINT start);
// WM_GETMINMAXINFO's answer for a window (its defaults: the work area, or a
// child's parent client area, and the SM_C?MINTRACK sizes); false when the
// window went meanwhile.
bool MinMaxInfoOf(Window* w, MINMAXINFO* mmi);

// Where CW_USEDEFAULT puts the next overlapped top-level window this
// wide and high (screen.cpp): the desktop's windows cascade down and right
// from the work area's top-left corner, each new one a caption's height
// further than the one made before it (by any program of the desktop),
// starting again at the corner when the window would reach past the work
// area's right or bottom edge.
POINT NextCascadePosition(int width, int height);
// A top-level window becoming active gets the keyboard back: the focus
// stays where it is when it already lies inside top, else it returns to
// the window inside that had it last (while that is shown and enabled),
// else goes to top itself.
void RestoreFocus(DWORD top);
// A mouse press activates top: it hears WM_ACTIVATE with WA_CLICKACTIVE.
void ActivateByClick(HWND top);

// DefWindowProc's part for WM_NCHITTEST, WM_NCPAINT and the non-client
// mouse messages.
LRESULT DefNonClient(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kstv::window
