// The messaging client every suite program uses to talk to the others
// through the application manager (the hub).
//
// A program registers under its name and gets an instance name back
// ("name;N"); it then sends commands and texts to the hub or to another
// program (synchronously, reading back a reply), posts notices through the
// hub, turns an incoming "kstvMsg" window message back into a record and
// releases it. A text that does not fit a slot (1000 bytes with terminator)
// travels through a temporary file. The hub links the same code and runs in
// hub mode (own id 0).
//
// Ids and window handles are the desktop's 32-bit handles (IdFromHwnd /
// HwndFromId); in texts they travel as "%lx" hexadecimal numbers.
#pragma once

#include <cstdint>
#include <string>

#include "common/ipcpool.h"
#include "platform/window/wintypes_ui.h"

// --- names and numbers ----------------------------------------------------------
constexpr int kIpcVersion = 117707;                       // protocol version
inline constexpr char kIpcMessageName[] = "kstvMsg";      // the registered message
inline constexpr char kIpcHubClass[] = "KSTVDesignWnd";   // the hub's hidden window
inline constexpr char kIpcHubTitle[] = "Duzodu Radovad";

// Command codes (wParam of the registered message).
constexpr int kIpcCmdRegister = 10;         // "%s %d" name, version -> reply "%lx %s"
constexpr int kIpcCmdUnregister = 11;       // none -> 1
constexpr int kIpcCmdFindProgram = 13;      // name or instance name -> id or 0
constexpr int kIpcCmdGetProgramName = 14;   // "%lx" -> reply instance name; 1 or 0
constexpr int kIpcCmdChildStarted = 15;     // notice to the parent, no text
constexpr int kIpcCmdListen = 16;           // "x%lx" (or "a"name) -> 1 or 0
constexpr int kIpcCmdProgramGone = 17;      // notice "%d,%lx,%s" to each listener
constexpr int kIpcCmdStartProgram = 18;     // "%d \"%s\" %s %s" -> 0, 2 or error code
constexpr int kIpcCmdSetEnvironment = 19;   // "NAME=value" -> 0 or -1
constexpr int kIpcCmdRequestFile = 20;      // "\"%s\" %i" -> 0 granted, else holder id
constexpr int kIpcCmdQueryFileHolder = 21;  // "\"%s\" %i" -> holder id or 0
constexpr int kIpcCmdReleaseFile = 22;      // "\"%s\" %i" -> 1
constexpr int kIpcCmdNothing = 23;          // any -> 0
constexpr int kIpcCmdLockFile = 24;         // "\"%s\" %i" -> own id or 0
constexpr int kIpcCmdUnlockFile = 25;       // "\"%s\" %i" -> own id or 0
constexpr int kIpcCmdQueryLock = 26;        // "\"%s\" %i %lx" -> reply "\"%s\" %i %lx"; id or 0
constexpr int kIpcCmdAppText = 30;          // control word / application text
constexpr int kIpcCmdIsRegistered = 31;     // "%lx" -> 1 or 0
constexpr int kIpcCmdStartAndFind = 71;     // as 18, and waits until the program is idle

// --- received records -----------------------------------------------------------
// A received message: a view of the slot bytes (IpcSlot's accessors read the
// header and the text). Outside the hub they are a private heap copy that
// remembers the pool slot it came from: the 20-byte header and the text
// field, terminated at its last byte whatever the sender left there, or, for
// a long text, the whole text read from its file. In the hub they are the
// pool slot itself. The slot's 32-bit link field stays 0: the pool
// slot is kept here, never in the shared block.
//
// Reply size: IpcReceive remembers the capacity the sender announced
// (Capacity(), -1 for a notice) and sets the record's reply size to 0 before
// the handler runs, so that a handler that writes no reply hands nothing
// back. A handler that answers writes its text and sets the reply size
// (WriteReply does both); a notice keeps reply size -1.
class IpcRecord : public IpcSlot {
 public:
  IpcRecord() = default;
  ~IpcRecord();  // frees a private copy that was never released
  IpcRecord(const IpcRecord&) = delete;
  IpcRecord& operator=(const IpcRecord&) = delete;

  // The pool slot the message arrived in (the same bytes in the hub).
  IpcSlot PoolSlot() const { return pool_; }
  bool IsPrivateCopy() const { return copy_ != nullptr; }
  // Bytes the sender's reply buffer holds (at most 1000); -1 for a notice.
  std::int32_t Capacity() const { return capacity_; }
  // Writes text as the reply, cut to the capacity (terminator included), and
  // sets the reply size to its length with terminator. Nothing for a notice.
  void WriteReply(const char* text);

 private:
  friend BOOL IpcReceive(UINT message, WPARAM wParam, LPARAM lParam, IpcRecord* record, int* command);
  friend void IpcReleaseMessage(IpcRecord* record);
  void Reset();

  IpcSlot pool_;
  std::int32_t capacity_ = -1;
  unsigned char* copy_ = nullptr;  // owned private copy, or null
};

// --- the client object ------------------------------------------------------------
// One per program (the hub's registry and each program's tool client derive
// from it). Making it registers; destroying it unregisters.
class CIpcClient {
 public:
  // answer: the caller's buffer for the instance name (capacity bytes), or
  // null: the client then uses a 61-byte buffer of its own (capacity 60).
  CIpcClient(const char* programName, HWND window, char* answer, int capacity, BOOL showFailure);
  virtual ~CIpcClient();
  CIpcClient(const CIpcClient&) = delete;
  CIpcClient& operator=(const CIpcClient&) = delete;

  virtual int Hook(int a, int b);  // 0
  // Handles a command addressed to this program; the result goes back to
  // the sender as the message result.
  virtual int OnMessage(int command, IpcRecord* record) = 0;

  // The instance name the hub gave ("name;N"; empty when not registered).
  const char* InstanceName() const { return m_name ? m_name : ""; }
  int InstanceNameLength() const { return m_nameLength; }

 protected:
  int m_nameLength = 0;
  char* m_name = nullptr;  // owned
};

// --- process-wide state ---------------------------------------------------------------
UINT IpcRegisteredMessage();  // 0 while not registered
LONG IpcOwnId();              // -1 at start, 0 in the hub, else the registered window
HWND IpcHubWindow();          // last hub window seen (the hub's own in hub mode)
DWORD IpcParentId();          // from PARENT at registration, 0 when none
// The hub calls this before making its registry: own id 0, so that
// registering only registers the message and maps the pool.
void IpcSetHubMode();
// The hub's hidden window of this desktop, or null.
HWND IpcFindHubWindow();

// --- operations -----------------------------------------------------------------------
// Own id, 0 on failure. capacity: in, the answer buffer's size; out, the
// length of the instance name copied (without terminator).
DWORD IpcRegister(const char* programName, HWND window, char* answer, int* capacity, BOOL showFailure);
LRESULT IpcUnregister();
// target null: the hub. replySize: in, the capacity of reply; out, the bytes
// of reply copied (0 when the receiver wrote none). reply/replySize may be
// null when no reply is wanted.
LRESULT IpcSend(int command, const char* text, HWND target, char* reply, int* replySize);
LRESULT IpcNotify(int command, const char* text, HWND target);
// The longest long text (terminator included) a message may carry: a sender
// refuses a longer one, and a receiver refuses a larger announced length
// before it allocates anything (another process writes the slot's header).
constexpr std::int32_t kIpcLongTextMax = 16 * 1024 * 1024;
// 1 when message is the registered one and a record was made (record and
// command set); 0 otherwise (also when a long text's copy cannot be made or
// its announced length exceeds kIpcLongTextMax: the handler is then not to
// be called).
BOOL IpcReceive(UINT message, WPARAM wParam, LPARAM lParam, IpcRecord* record, int* command);
void IpcReleaseMessage(IpcRecord* record);
BOOL StartAppManager(BOOL showFailure);
// A batch program's start: the hub is started (when none runs) without
// waiting for it to come up, and the program registers later, once
// IpcWaitForHub (real milliseconds) has seen its window.
BOOL IpcStartHubNoWait(BOOL showFailure);
BOOL IpcWaitForHub(DWORD milliseconds);

DWORD IpcFindProgram(const char* name);
// Whether a received text that opens files, changes a design or starts
// programs may be acted on: its sender is this program or a program the
// hub has registered. Anybody else on the desktop could write a slot.
bool IsSuiteProgram(DWORD sender);
BOOL IpcGetProgramName(DWORD id, char* buf, int* size);
BOOL IpcListen(DWORD id);
void IpcRequestFile(const char* path, int mode, BOOL* granted, DWORD* holder);
void IpcQueryFileHolder(const char* path, int mode, BOOL* isFree, DWORD* holder);
LRESULT IpcReleaseFile(const char* path, int mode);
LRESULT IpcLockFile(const char* path, int bits);
LRESULT IpcUnlockFile(const char* path, int bits);
void IpcQueryLock(const char* path, int* lockBits, DWORD* holder);
LRESULT IpcStartProgram(const char* command, const char* arguments, BOOL show);
// The start request of a program that the caller does not wait for (the
// message viewer's find in design): command 18 with "%d \"%s\" %s %s" (show
// flag, current directory, program, arguments). The hub answers at once:
// 0 started, else the system's error code (2 for a malformed text); 1 when
// the current directory cannot be read.
LRESULT IpcStartProgramNoWait(const char* program, const char* arguments, BOOL show);
DWORD IpcStartAndFind(const char* command, const char* arguments, BOOL show, const char* programName,
                      int* status);

// The command line that starts the hub: program, then each argument followed
// by a blank (arguments that would take the line past 1040 bytes, and all
// after them, are left out); always ends with a blank.
std::string IpcHubCommandLine(const char* program, int argc, const char* const* argv);
