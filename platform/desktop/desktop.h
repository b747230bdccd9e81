// The per-user desktop: what the suite's processes share on one machine.
//
// Everything lives in the desktop directory $KSTV_DESKTOP (default
// $XDG_RUNTIME_DIR/kestrava, else /tmp/kestrava-<uid>), created with mode
// 0700 and refused when another user owns it or others may enter it. Tests
// give each case its own directory.
//
// - named shared memory ("file mappings" backed by no file) and named
//   mutexes: a named object lives while some process holds it open; the first
//   to create it (again) finds it fresh and the create call does not report
//   ERROR_ALREADY_EXISTS;
// - the atom table: registered window messages get the same number
//   (0xC000..0xFFFF) in every process;
// - the window table: 32-bit window handles unique across processes, with
//   each window's process, class, title, parent and style, so that FindWindow
//   and EnumWindows see every program's windows;
// - one Unix socket per process, over which windows of other processes are
//   sent and posted messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

using ATOM = WORD;

// --- the directory ----------------------------------------------------------
// Host path of the desktop directory (created on first use). Empty, with the
// last error set, when it cannot be made safe.
const std::string& DesktopDir();
// Why the last DesktopDir call found no safe directory, naming the folder and
// the reason ("The desktop folder /run/user/1000/kestrava is open to other
// users (mode 755); it must be 0700 and yours"); empty once it succeeded.
std::string DesktopDirProblem();
// Tests: forget everything cached (after KSTV_DESKTOP changed); closes this
// process's socket and forgets its windows in the table.
void DesktopReset();

// --- named shared memory ------------------------------------------------------
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// file must be INVALID_HANDLE_VALUE (no file-backed mappings are needed).
// A new mapping is zero-filled. When it already existed the handle is
// returned and the last error is ERROR_ALREADY_EXISTS (else ERROR_SUCCESS).
HANDLE CreateFileMapping(HANDLE file, void* securityAttributes, DWORD protect, DWORD sizeHigh,
                         DWORD sizeLow, const char* name);
HANDLE OpenFileMapping(DWORD access, BOOL inheritHandle, const char* name);
// bytes 0 maps the whole object.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL UnmapViewOfFile(const void* view);
// CloseHandle (platform/kernel/handles.h) closes mapping and mutex handles.

// Host path of a named object's backing file, for tests that read a shared
// block with an independent tool.
std::string DesktopObjectPath(const char* name);

// --- named mutexes ----------------------------------------------------------------
// Recursive for the owning process, as Win32 mutexes are; a mutex whose owner
// ended without releasing it is handed to the next waiter with WAIT_ABANDONED
// (WaitForSingleObject, platform/kernel/sync.h). A null name makes a private
// mutex.
HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, const char* name);
HANDLE OpenMutex(DWORD access, BOOL inheritHandle, const char* name);
BOOL ReleaseMutex(HANDLE mutex);  // FALSE when this process does not own it

// --- atoms ------------------------------------------------------------------------
// Same number for the same name (letter case ignored) in every process of
// the desktop; 0 for an empty or too long (255+) name.
UINT RegisterWindowMessage(const char* name);
ATOM GlobalAddAtom(const char* name);
ATOM GlobalFindAtom(const char* name);
UINT GlobalGetAtomName(ATOM atom, char* buf, int size);
// Takes back one GlobalAddAtom of a string atom: after the last the name is
// gone (registered messages stay). 0 when done, the atom when it was none.
ATOM GlobalDeleteAtom(ATOM atom);

// --- the window table ------------------------------------------------------------
struct DesktopWindowInfo {
  DWORD hwnd = 0;       // 32-bit handle, unique on the desktop, never 0
  DWORD pid = 0;        // owning process
  DWORD parent = 0;     // parent (child windows) or owner window, 0 for none
  DWORD style = 0;      // WS_* bits (WS_VISIBLE tells the show state)
  DWORD exStyle = 0;
  std::string className;  // at most 63 bytes kept
  std::string title;      // at most 255 bytes kept
};

// Enters a window of this process and returns its new handle (0 when the
// table is full). info.hwnd and info.pid are filled in.
DWORD DesktopAddWindow(DesktopWindowInfo& info);
// Updates title, style, parent of a window of this process.
bool DesktopUpdateWindow(const DesktopWindowInfo& info);
void DesktopRemoveWindow(DWORD hwnd);
// False when the handle is unknown or its process has ended (the entries of
// ended processes are swept as they are found).
bool DesktopGetWindow(DWORD hwnd, DesktopWindowInfo* info);
// Every live window, in the order they were created.
std::vector<DesktopWindowInfo> DesktopListWindows();

// This process waits for input with nothing queued (set by the message
// loop); WaitForInputIdle reads it for another process.
void DesktopSetIdle(bool idle);
bool DesktopIsIdle(DWORD pid);
bool DesktopProcessAlive(DWORD pid);

// --- messages between processes --------------------------------------------------
struct DesktopMessage {
  DWORD hwnd = 0;  // target window
  UINT message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  DWORD senderPid = 0;
};

// The window layer of this process receives what other processes send.
class DesktopReceiver {
 public:
  virtual ~DesktopReceiver() = default;
  // A posted message: queue it (it is handled in the loop's order).
  virtual void OnPosted(const DesktopMessage& msg) = 0;
  // A sent message: handle it now and answer the result.
  virtual std::int64_t OnSent(const DesktopMessage& msg) = 0;
};
void DesktopSetReceiver(DesktopReceiver* receiver);

// Queues a message at another process; false when it cannot be reached.
bool DesktopPost(DWORD pid, const DesktopMessage& msg);
// Sends a message to another process and waits for its answer. While it
// waits, messages sent to this process are handled (OnSent) and posted ones
// queued (OnPosted), so two programs may send to each other without a
// deadlock. False (result 0) when the target is gone or ends before it
// answers, or when timeoutMs passes (INFINITE waits for ever).
bool DesktopSend(DWORD pid, const DesktopMessage& msg, DWORD timeoutMs, std::int64_t* result);
// Waits up to timeoutMs (0: only looks) for messages from other processes
// and delivers what arrived to the receiver. Answers how many were
// delivered.
int DesktopPump(DWORD timeoutMs);
// The descriptor that becomes readable when something arrives (for a
// display backend that polls several sources); -1 before first use.
int DesktopPollFd();
