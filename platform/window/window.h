// Windows and messages.
//
// Windows live in their process; their handles come from the desktop's
// window table (platform/desktop), so FindWindow, EnumWindows, IsWindow,
// SendMessage and PostMessage work across processes. A message sent to a
// window of another process is handled there when that process next looks
// at its queue (or while it is itself waiting in a send); the sender waits
// and meanwhile handles what is sent to it. The queue gives messages in the
// usual order: sent ones first, then posted ones, then WM_PAINT, then
// WM_TIMER. Timers run on the kernel clock (platform/kernel/clock.h), so a
// fixed clock drives them in tests.
//
// Headless (KSTV_DISPLAY=headless, or no display) nothing is shown; the
// windows, messages and modal loops are the same.
#pragma once

#include "platform/window/wintypes_ui.h"

// --- classes and windows ---
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
int GetClassName(HWND hwnd, char* buf, int size);

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// The window's show state and its restored rectangle. A maximised window
// fills the screen (a child its parent's client area) or what its
// WM_GETMINMAXINFO answer says, and goes back to its restored rectangle;
// minimising changes only its state.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
// Moves a child window under another parent of this process, keeping its
// rectangle's numbers (now in the new parent's client coordinates), its
// place last among the new siblings. Answers the old parent; null (last
// error set) for a window that is not a child, a parent that is not a
// window of this process, or a parent inside the child itself.
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
int GetWindowText(HWND hwnd, char* buf, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized window data (GWL_WNDPROC, GWL_USERDATA, GWL_HINSTANCE and the
// extra bytes): the 32-bit forms cannot hold a pointer on this host.
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Moves, sizes, restacks among the siblings (the top one is hit first),
// shows or hides a window in one call, as the SWP_* flags ask;
// SWP_FRAMECHANGED has its non-client area laid out and drawn again.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Puts a window at its restored rectangle and in the show state given.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// --- the non-client area ---
// A window with WS_CAPTION has a caption of SM_CYCAPTION along its top
// (with WS_SYSMENU a Close box at its right end: a click on it sends
// WM_SYSCOMMAND SC_CLOSE); a top-level window with a menu has its menu bar
// (SM_CYMENU) below; WS_VSCROLL and WS_HSCROLL give it scroll bars of
// SM_CXVSCROLL and SM_CYHSCROLL along its right and bottom edges. Windows
// have no borders. GetClientRect leaves these parts out; the client area's
// origin is where they end. Mouse input over them comes as WM_NC* messages
// (wParam the WM_NCHITTEST code); DefWindowProc handles those.
int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the work area into the RECT at param, in screen
// coordinates (uiParam and winIni unused). Any other action, or no RECT,
// answers FALSE with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);
// Grows the client rect to the window rect that has it as its client area
// for the style; menu counts a menu bar (top-level windows only).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Maps count points from one window's client coordinates to another's
// (null: the screen); answers the x offset in the low word and the y offset
// in the high word, 0 on failure (last error set).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND GetDesktopWindow();

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Top-level windows of every process of the desktop; null class or title
// matches any; names compare without regard to letter case.
HWND FindWindow(const char* className, const char* windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

// --- messages ---
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// SendMessage with a bound on the wait: a window of another process that
// has not answered within timeoutMs counts as hung, and the call gives up
// (FALSE, last error ERROR_TIMEOUT; a window that is gone: FALSE, last error
// ERROR_INVALID_WINDOW_HANDLE). A window of this process is called directly.
// HWND_BROADCAST applies the bound to each top-level window in turn and
// answers TRUE. flags: SMTO_ values (SMTO_ABORTIFHUNG asks for what the
// bound gives anyway). *result, when given, gets the answer (0 when none came).
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
constexpr DWORD ERROR_TIMEOUT = 1460;
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           LRESULT* result);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WaitMessage();
BOOL InSendMessage();
DWORD GetMessageTime();
// The longest time, in milliseconds, from a press to the next one that makes
// it a double click (and from a double click to a third press); the second
// press lies in the SM_CXDOUBLECLK by SM_CYDOUBLECLK rectangle centred on
// the first. The screen's double clicks and the controls' use the same.
UINT GetDoubleClickTime();
// UINT RegisterWindowMessage(const char*) is in platform/desktop/desktop.h.

// --- hooks ---
// Only the message filter (WH_MSGFILTER) exists. A program has one thread, so
// threadId is 0 or GetCurrentThreadId(); the instance is not used. The hook
// installed last is called first; each passes on with CallNextHookEx.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook after `hook` in its chain; 0 when it is the last.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// What a modal loop calls for each message before it dispatches it: TRUE
// when a message-filter hook took the message (the loop then leaves it
// alone); code is MSGF_DIALOGBOX, MSGF_MENU or the caller's own.
BOOL CallMsgFilter(MSG* msg, int code);

// --- timers (kernel clock) ---
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, std::uintptr_t id);

// --- processes and input idle ---
// Waits until the process waits for input with nothing queued, at most
// milliseconds: 0 when it did, WAIT_TIMEOUT, or WAIT_FAILED.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
DWORD GetCurrentThreadId();

// --- message boxes ---
// Headless, the box is answered at once: by the next scripted answer of the
// test driver (testdriver.h), else by its default button; the caption, text
// and answer are written to standard error as one line. On the screen (and
// headless under kstv::testdriver::SetCommonDialogsInteractive) a program
// that links the controls layer shows it as a real modal dialog instead.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// --- modal loops ---
// Runs a message loop until EndModalLoop is called for this depth (dialogs
// and tracking build on it); returns the value given to EndModalLoop. A
// WM_QUIT seen inside is posted again and ends the loop with -1. Each
// message goes to the message filter (CallMsgFilter, MSGF_DIALOGBOX) first
// and is not dispatched when a hook took it.
int RunModalLoop(HWND owner);
void EndModalLoop(int result);

// --- painting ---
// Each window has an update region (client coordinates). WM_PAINT comes
// from GetMessage/PeekMessage when nothing is posted and a visible window
// of this process has one (parents before their children); it is never
// queued, so it stays until the region is validated (BeginPaint, ValidateRect,
// or DefWindowProc's WM_PAINT). With erase the next BeginPaint sends
// WM_ERASEBKGND first; DefWindowProc answers that by filling with the class
// background brush. Invalidating a window without WS_CLIPCHILDREN
// invalidates the children under the rect too. A window that is shown gets
// its whole client invalid; a resize invalidates what became visible, or all
// of it with CS_HREDRAW/CS_VREDRAW.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null rect: the whole client
BOOL ValidateRect(HWND hwnd, const RECT* rect);                // null rect: the whole client
// The bounding box of the update region; FALSE (and an empty rect) when
// there is none. With erase, a pending WM_ERASEBKGND is sent here.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND hwnd);
// The RDW_* flags above; the region (an HRGN) may stand in for the rect;
// both null: the whole client. RDW_FRAME with RDW_INVALIDATE has the
// non-client area drawn again too.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
// Holds the painting of one window and its children (one window of the
// process at a time): while it is locked neither gets WM_PAINT, and what is
// invalidated meanwhile waits. Unlocking (a null hwnd) invalidates the
// window and its children whole, so that they paint what changed. FALSE
// when another window is locked already, or for a handle that is no window.
BOOL LockWindowUpdate(HWND hwnd);

// --- mouse capture ---
// While a window has the capture, mouse input from the screen goes to it
// whatever lies under the pointer.
HWND SetCapture(HWND hwnd);
HWND GetCapture();
BOOL ReleaseCapture();

// --- keyboard state ---
// The state of a virtual key as of the last key message taken from this
// thread's queue: the high bit (the value is negative) while the key is
// down, the low bit toggled by each press.
short GetKeyState(int virtualKey);
// The state of a virtual key now, as the last key input for this program
// left it (messages not yet taken included): the high bit while it is
// down, the low bit when it was pressed since the last call.
short GetAsyncKeyState(int virtualKey);

// --- clipboard ---
// One clipboard per desktop, shared by its processes (CF_TEXT and any
// other format as bytes); with the screen backend the text is also bridged
// to the screen's own clipboard. Data handles are global memory blocks:
// SetClipboardData takes the block over, GetClipboardData's block belongs to
// the clipboard (lock it, copy, unlock; never free it). CF_BITMAP takes and
// gives bitmap handles instead: the clipboard keeps the pixels, deletes the
// bitmap it was given, and the bitmap it gives stays valid until the
// clipboard is emptied or the format is read again.
//
// EmptyClipboard makes the window that opened the clipboard its owner (the
// old owner, in whatever process, gets WM_DESTROYCLIPBOARD first). The owner
// may announce a format without data, SetClipboardData(format, null): the
// first GetClipboardData of it, in any process, sends the owner
// WM_RENDERFORMAT (across processes the reader waits at most
// kClipboardRenderWaitMs) and the owner answers with SetClipboardData, which
// it may call then without opening the clipboard. Rendered data stays on
// the clipboard. Before the owner is destroyed it gets WM_RENDERALLFORMATS
// (it opens the clipboard and sets every format), so its data outlives it;
// what it leaves unrendered goes with it. With the screen backend a delayed
// CF_TEXT is rendered when the clipboard is closed, for the screen's
// clipboard.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The window that emptied the clipboard last (null: none, or it is gone).
HWND GetClipboardOwner();
constexpr DWORD kClipboardRenderWaitMs = 5000;

// Global memory blocks (what clipboard data travels in).
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
using HGLOBAL = HANDLE;
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);  // FALSE once the lock count is back to 0
std::size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the block on failure

#include "platform/window/menu.h"  // menus and accelerators
#include "platform/window/mdi.h"   // the multiple-document interface
