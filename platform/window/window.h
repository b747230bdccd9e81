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
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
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
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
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
// and answer are written to standard error as one line.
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
