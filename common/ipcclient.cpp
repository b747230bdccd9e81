// The messaging client: registration with the hub, synchronous sends with a
// reply, notices posted through the hub, received records and their release,
// long texts through temporary files, starting the hub, and the hub's file
// sharing requests.
//
// The process keeps one set of state: the registered message number, its own
// id (-1 unregistered, 0 in the hub), the hub window last seen and the id of
// the program that started it (PARENT).

#include "common/ipcclient.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"

namespace {

struct IpcState {
  UINT message = 0;     // "kstvMsg", 0 while not registered
  LONG ownId = -1;      // -1 unregistered, 0 the hub, else the registered window
  HWND hub = nullptr;   // the hub's hidden window as last seen
  DWORD parent = 0;     // the program that asked the hub to start this one
};
IpcState g_ipc;

constexpr int kHubLineMax = 1040;          // longest command line for the hub
constexpr int kHubLookups = 50;            // tries to find a freshly started hub
constexpr DWORD kHubLookupPauseMs = 600;
constexpr DWORD kHubIdleWaitMs = 5000;
constexpr int kHubAppearPollMs = 2;          // IpcWaitForHub's look-up interval
constexpr int kSmallReply = 2;             // reply buffer of the small requests
constexpr int kQueryLockReply = 1000;
constexpr int kOwnAnswerCapacity = 60;
constexpr int kIdPrefixRoom = 9;           // "%lx " of a 32-bit id     // the client's own answer buffer holds 61 bytes

constexpr char kStartFailedText[] = "Cannot start Kestrava Application Manager.";
constexpr char kStartFailedCaption[] = "Error %x";
constexpr char kHubProgram[] = "quenta.exe";
constexpr char kTempPrefix[] = "IPC";

bool IsHub() { return g_ipc.ownId == 0; }

// Reads a "%lx" number (blanks before it skipped, an optional 0x) that must
// fit 32 bits; p moves past it. False when there is none or it is too big.
bool ParseHexId(const char*& p, DWORD* out) {
  const char* s = p;
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && std::isxdigit(static_cast<unsigned char>(s[2]))) s += 2;
  std::uint64_t v = 0;
  int digits = 0;
  while (std::isxdigit(static_cast<unsigned char>(*s))) {
    int c = static_cast<unsigned char>(*s);
    int d = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    v = v * 16 + static_cast<std::uint64_t>(d);
    if (v > 0xFFFFFFFFull) return false;
    ++digits;
    ++s;
  }
  if (digits == 0) return false;
  *out = static_cast<DWORD>(v);
  p = s;
  return true;
}

// The name part of a path (after the last separator).
const char* NamePart(const char* path) {
  const char* name = path;
  for (const char* s = path; *s; ++s)
    if (*s == '\\' || *s == '/' || *s == ':') name = s + 1;
  return name;
}

// A receiver deletes the file a long text came in, but only one of ours: the
// slot's text is written by another process and must not make this one
// delete an arbitrary file.
void DeleteLongTextFile(const char* path) {
  if (strncasecmp(NamePart(path), kTempPrefix, sizeof kTempPrefix - 1) == 0) DeleteFile(path);
}

// The path in a slot's text field, read only within the field.
std::string SlotPath(const IpcSlot& slot) {
  const char* t = slot.Text();
  return std::string(t, strnlen(t, kIpcTextSize - 1));
}

// A message on its way out: its slot and the temporary file of a long text.
struct Outgoing {
  IpcSlot slot;
  std::string tempFile;
};

// Writes a long text whole, terminator included, to a new temporary file.
// False (nothing left behind) when no file can be made or written.
bool WriteLongText(const char* text, std::size_t bytes, std::string* fileName) {
  char dir[MAX_PATH * 4];
  if (GetTempPath(sizeof dir, dir) == 0 || dir[0] == '\0') std::strcpy(dir, ".");
  char name[MAX_PATH * 4] = "";
  if (GetTempFileName(dir, kTempPrefix, 0, name) == 0) return false;  // creates it exclusively
  if (std::strlen(name) >= static_cast<std::size_t>(kIpcTextSize)) {
    DeleteFile(name);
    return false;
  }
  FILE* f = kfopen(name, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(text, 1, bytes, f) == bytes;
    if (std::fclose(f) != 0) ok = false;
  }
  // A short file would hand the receiver a cut text without a word; the send
  // fails instead.
  if (!ok) {
    DeleteFile(name);
    return false;
  }
  *fileName = name;
  return true;
}

// Steps shared by sends and notices: long text to a file, a slot, the header
// and the text. False when nothing can be sent (the file is gone again).
bool PrepareOutgoing(const char* text, HWND target, std::int32_t replySize, Outgoing* out) {
  if (!text) text = "";
  std::size_t bytes = std::strlen(text) + 1;
  std::int32_t longLength = 0;
  if (bytes > static_cast<std::size_t>(kIpcTextSize)) {
    if (bytes > static_cast<std::size_t>(kIpcLongTextMax)) return false;
    if (!WriteLongText(text, bytes, &out->tempFile)) return false;
    longLength = static_cast<std::int32_t>(bytes);
  }
  out->slot = IpcAllocSlot();
  if (!out->slot) {
    if (!out->tempFile.empty()) DeleteFile(out->tempFile.c_str());
    out->tempFile.clear();
    return false;
  }
  IpcSlot s = out->slot;
  s.SetTarget(IdFromHwnd(target));
  s.SetSender(static_cast<DWORD>(g_ipc.ownId));
  s.SetReplySize(replySize);
  s.SetLongTextLength(longLength);
  s.SetLink(0);
  s.SetText(longLength ? out->tempFile.c_str() : text);
  return true;
}

// The hub window for a send: the own one in the hub, else looked up anew.
HWND CurrentHub() {
  if (IsHub()) return g_ipc.hub;
  HWND hub = IpcFindHubWindow();
  if (hub) g_ipc.hub = hub;
  return hub;
}

// This program's own arguments (after the program name).
std::vector<std::string> OwnArguments() {
  std::vector<std::string> args;
  int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return args;
  std::string all;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::size_t pos = all.find('\0');  // past the program name
  if (pos == std::string::npos) return args;
  ++pos;
  while (pos < all.size()) {
    std::size_t end = all.find('\0', pos);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(pos, end - pos));
    pos = end + 1;
  }
  return args;
}

// waitIdle: wait (up to kHubIdleWaitMs) until the hub has come up.
BOOL StartHubProcess(const char* program, const std::vector<const char*>& argv, bool waitIdle) {
  std::string line = IpcHubCommandLine(program, static_cast<int>(argv.size()), argv.data());
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
    return FALSE;
  if (waitIdle) WaitForInputIdle(pi.hProcess, kHubIdleWaitMs);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return TRUE;
}

// A request "\"path\" mode".
std::string PathRequest(const char* path, int number) {
  std::string text = "\"";
  text += path ? path : "";
  char tail[32];
  std::snprintf(tail, sizeof tail, "\" %i", number);
  return text + tail;
}

// A start request "%d \"%s\" %s %s": show flag, working directory (this
// program's current one), command, arguments. False when the current
// directory cannot be read.
bool StartRequest(const char* command, const char* arguments, BOOL show, std::string* text) {
  // The program the hub starts reads the settings this one still holds back.
  FlushProfileWrites();
  char cwd[MAX_PATH * 4];
  DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
  if (n == 0 || n >= sizeof cwd) return false;
  *text = std::to_string(show) + " \"" + cwd + "\" " + (command ? command : "") + " " +
          (arguments ? arguments : "");
  return true;
}

LRESULT SmallRequest(int command, const char* text) {
  char reply[kSmallReply] = "";
  int size = kSmallReply;
  return IpcSend(command, text, nullptr, reply, &size);
}

}  // namespace

// --- IpcRecord ---------------------------------------------------------------------

IpcRecord::~IpcRecord() { Reset(); }

void IpcRecord::Reset() {
  std::free(copy_);
  copy_ = nullptr;
  static_cast<IpcSlot&>(*this) = IpcSlot();
  pool_ = IpcSlot();
  capacity_ = -1;
}

void IpcRecord::WriteReply(const char* text) {
  if (!bytes() || capacity_ <= 0) return;
  if (!text) text = "";
  std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(capacity_ - 1));
  std::memmove(Text(), text, n);
  Text()[n] = '\0';
  SetReplySize(static_cast<std::int32_t>(n + 1));
}

// --- CIpcClient ----------------------------------------------------------------------

CIpcClient::CIpcClient(const char* programName, HWND window, char* answer, int capacity,
                       BOOL showFailure) {
  char own[kOwnAnswerCapacity + 1] = "";
  char* buf = answer ? answer : own;
  int size = answer ? capacity : kOwnAnswerCapacity;
  if (size > 0) buf[0] = '\0';
  int cap = size;
  IpcRegister(programName, window, size > 0 ? buf : nullptr, &cap, showFailure);
  std::size_t len = size > 0 ? strnlen(buf, static_cast<std::size_t>(size - 1)) : 0;
  m_name = new char[len + 1];
  std::memcpy(m_name, buf, len);
  m_name[len] = '\0';
  m_nameLength = static_cast<int>(len);
}

CIpcClient::~CIpcClient() {
  IpcUnregister();
  delete[] m_name;
}

int CIpcClient::Hook(int, int) { return 0; }

// --- state --------------------------------------------------------------------------

UINT IpcRegisteredMessage() { return g_ipc.message; }
LONG IpcOwnId() { return g_ipc.ownId; }
HWND IpcHubWindow() { return g_ipc.hub; }
DWORD IpcParentId() { return g_ipc.parent; }
void IpcSetHubMode() { g_ipc.ownId = 0; }
HWND IpcFindHubWindow() { return FindWindow(kIpcHubClass, kIpcHubTitle); }

// --- registration ----------------------------------------------------------------------

DWORD IpcRegister(const char* programName, HWND window, char* answer, int* capacity, BOOL showFailure) {
  if (IsHub()) {
    g_ipc.message = RegisterWindowMessage(kIpcMessageName);
    if (IpcMapPool()) g_ipc.hub = window;
    return 0;
  }
  g_ipc.ownId = static_cast<LONG>(IdFromHwnd(window));

  HWND hub = IpcFindHubWindow();
  if (!hub) {
    if (!StartAppManager(showFailure)) return 0;
    for (int i = 0; i < kHubLookups; ++i) {
      MSG msg;
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(1);
          return 0;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      hub = IpcFindHubWindow();
      if (hub) break;
      Sleep(kHubLookupPauseMs);
    }
  }
  if (!hub) return 0;
  g_ipc.hub = hub;

  g_ipc.message = RegisterWindowMessage(kIpcMessageName);
  if (!IpcMapPool()) return 0;

  bool wantAnswer = answer && capacity && *capacity > 0;
  std::string request = programName ? programName : "";
  request += ' ';
  request += std::to_string(kIpcVersion);
  char reply[kIpcTextSize + 1] = "";
  // The reply carries the id ("%lx " takes at most 9 bytes) before the
  // instance name; room for it is added so that only the caller's buffer cuts
  // the name.
  int size = wantAnswer ? std::min(*capacity, kIpcTextSize - kIdPrefixRoom) + kIdPrefixRoom : kIpcTextSize;
  if (IpcSend(kIpcCmdRegister, request.c_str(), nullptr, reply, &size) == 0 || size == 0) return 0;
  reply[std::min(size, kIpcTextSize)] = '\0';

  // "%lx %s": the id, then the instance name (only that goes to the caller).
  const char* p = reply;
  DWORD id = 0;
  if (!ParseHexId(p, &id)) return 0;
  while (*p == ' ' || *p == '\t') ++p;
  if (wantAnswer) {
    std::size_t n = 0;
    while (p[n] && !std::isspace(static_cast<unsigned char>(p[n])) && n + 1 < static_cast<std::size_t>(*capacity)) ++n;
    std::memcpy(answer, p, n);
    answer[n] = '\0';
    *capacity = static_cast<int>(n);
  }
  g_ipc.ownId = static_cast<LONG>(id);

  // Tell the program that asked for this one to be started, and keep the
  // variable from reaching the programs this one starts.
  char parent[64];
  DWORD len = GetEnvironmentVariable("PARENT", parent, sizeof parent);
  if (len > 0) {
    if (len < sizeof parent) {
      const char* q = parent;
      DWORD parentId = 0;
      if (ParseHexId(q, &parentId)) {
        g_ipc.parent = parentId;
        if (parentId) IpcNotify(kIpcCmdChildStarted, nullptr, HwndFromId(parentId));
      }
    }
    kputenv("PARENT=");
  }
  return static_cast<DWORD>(g_ipc.ownId);
}

LRESULT IpcUnregister() {
  LRESULT result = 0;
  if (g_ipc.hub && g_ipc.ownId != 0) result = SmallRequest(kIpcCmdUnregister, nullptr);
  IpcUnmapPool();
  g_ipc.ownId = -1;
  g_ipc.message = 0;
  g_ipc.parent = 0;
  return result;
}

// --- starting the hub -------------------------------------------------------------------

std::string IpcHubCommandLine(const char* program, int argc, const char* const* argv) {
  std::string line = program ? program : "";
  line += ' ';
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    std::size_t len = std::strlen(arg);
    if (len + line.size() + 2 > static_cast<std::size_t>(kHubLineMax)) break;
    line += arg;
    line += ' ';
  }
  return line;
}

namespace {

BOOL StartHub(BOOL showFailure, bool waitIdle) {
  if (IpcFindHubWindow()) return TRUE;

  // The hub lives beside this program.
  char self[MAX_PATH * 4] = "";
  DWORD n = GetModuleFileName(nullptr, self, sizeof self);
  std::string dir(self, std::min<std::size_t>(n, sizeof self - 1));
  dir.resize(static_cast<std::size_t>(NamePart(dir.c_str()) - dir.c_str()));
  std::string program = dir + kHubProgram;
  // A blank in the directory would split the program name off the line.
  if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";

  std::vector<std::string> args = OwnArguments();
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  if (StartHubProcess(program.c_str(), argv, waitIdle) || StartHubProcess(kHubProgram, argv, waitIdle)) return TRUE;
  DWORD err = GetLastError();
  if (showFailure) {
    char caption[32];
    std::snprintf(caption, sizeof caption, kStartFailedCaption, static_cast<unsigned>(err));
    MessageBox(nullptr, kStartFailedText, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  }
  return FALSE;
}

}  // namespace

BOOL StartAppManager(BOOL showFailure) { return StartHub(showFailure, true); }

BOOL IpcStartHubNoWait(BOOL showFailure) { return StartHub(showFailure, false); }

BOOL IpcWaitForHub(DWORD milliseconds) {
  // Real time: the kernel clock may be fixed by a test, the hub's start is not.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!IpcFindHubWindow()) {
    if (std::chrono::steady_clock::now() >= end) return FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHubAppearPollMs));
  }
  return TRUE;
}

// --- sending -----------------------------------------------------------------------------

LRESULT IpcSend(int command, const char* text, HWND target, char* reply, int* replySize) {
  int capacity = (reply && replySize) ? *replySize : 0;
  if (replySize) *replySize = 0;
  if (g_ipc.message == 0) return 0;
  HWND hub = CurrentHub();
  if (!hub) return 0;

  // The announced capacity is never 0: a record arriving with 0 belongs to
  // its receiver, which would free the slot while this sender still uses it.
  std::int32_t announced = std::clamp(capacity, 1, kIpcTextSize);
  Outgoing out;
  if (!PrepareOutgoing(text, target, announced, &out)) return 0;

  HWND to = target ? target : hub;
  LRESULT result = SendMessage(to, g_ipc.message, static_cast<WPARAM>(command & 0xFFFF),
                               static_cast<LPARAM>(IpcSlotOffset(out.slot)));
  // A window that is gone never saw the slot: its fields are still ours.
  bool delivered = result != 0 || IsWindow(to);
  std::int32_t got = out.slot.GetReplySize();
  if (delivered && got > 0 && capacity > 0) {
    int n = std::min({static_cast<int>(got), capacity, kIpcTextSize});
    std::memcpy(reply, out.slot.Text(), static_cast<std::size_t>(n));
    if (std::memchr(reply, 0, static_cast<std::size_t>(n)) == nullptr) {
      if (n < capacity) reply[n] = '\0';
      else reply[n - 1] = '\0';
    }
    *replySize = n;
  }
  if (!out.tempFile.empty()) DeleteFile(out.tempFile.c_str());
  IpcFreeSlot(out.slot);
  return result;
}

LRESULT IpcNotify(int command, const char* text, HWND target) {
  if (g_ipc.message == 0) return 0;
  HWND hub = CurrentHub();
  if (!hub) return 0;
  Outgoing out;
  if (!PrepareOutgoing(text, target, -1, &out)) return 0;
  LRESULT result = SendMessage(hub, g_ipc.message, static_cast<WPARAM>(command & 0xFFFF),
                               static_cast<LPARAM>(IpcSlotOffset(out.slot)));
  IpcFreeSlot(out.slot);
  // The final receiver deletes a long text's file. When the hub posted
  // nothing (result 0), or the notice was for the hub, which never reads
  // long texts, nobody will: the file goes now.
  if (!out.tempFile.empty() && (result == 0 || !target)) DeleteFile(out.tempFile.c_str());
  return result;
}

// --- receiving ------------------------------------------------------------------------------

BOOL IpcReceive(UINT message, WPARAM wParam, LPARAM lParam, IpcRecord* record, int* command) {
  if (!record) return FALSE;
  record->Reset();
  if (message == 0 || message != g_ipc.message) return FALSE;
  IpcSlot slot = IpcSlotAt(static_cast<std::int64_t>(lParam));
  if (!slot) return FALSE;

  // 0 or -1: a notice, owned by this receiver. Otherwise a sender waits with
  // a buffer of that many bytes.
  std::int32_t announced = slot.GetReplySize();
  bool notice = announced <= 0;
  std::int32_t capacity = notice ? -1 : std::min(announced, static_cast<std::int32_t>(kIpcTextSize));

  std::int32_t longLength = slot.GetLongTextLength();
  if (longLength > 0 && !IsHub()) {
    std::string path = SlotPath(slot);
    unsigned char* copy = nullptr;
    if (longLength <= kIpcLongTextMax)
      copy = static_cast<unsigned char*>(
          std::calloc(1, static_cast<std::size_t>(kIpcHeaderSize) + static_cast<std::size_t>(longLength)));
    if (!copy) {
      // Nobody will handle it; what the receiver owns goes now.
      if (notice) {
        DeleteLongTextFile(path.c_str());
        IpcFreeSlot(slot);
      }
      return FALSE;
    }
    std::memcpy(copy, slot.bytes(), kIpcHeaderSize);
    if (FILE* f = kfopen(path.c_str(), "rb")) {
      std::size_t got = std::fread(copy + kIpcHeaderSize, 1, static_cast<std::size_t>(longLength), f);
      (void)got;  // a short file gives a shorter text
      std::fclose(f);
    }
    copy[kIpcHeaderSize + longLength - 1] = 0;
    DeleteLongTextFile(path.c_str());
    IpcSlot view(copy);
    view.SetLink(0);
    static_cast<IpcSlot&>(*record) = view;
    record->copy_ = copy;
    // The reply goes back on release; until then the sender sees none.
    if (!notice) slot.SetReplySize(0);
  } else if (!IsHub()) {
    // Another process wrote the slot and may have left the text without a
    // terminator: the handler reads a copy of at most the text field, cut
    // to 999 bytes, so that no reader runs past the slot.
    auto* copy = static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(kIpcHeaderSize) + static_cast<std::size_t>(kIpcTextSize)));
    if (!copy) {
      if (notice) IpcFreeSlot(slot);
      return FALSE;
    }
    std::memcpy(copy, slot.bytes(), static_cast<std::size_t>(kIpcHeaderSize) + kIpcTextSize);
    copy[kIpcHeaderSize + kIpcTextSize - 1] = 0;
    IpcSlot view(copy);
    view.SetLink(0);
    static_cast<IpcSlot&>(*record) = view;
    record->copy_ = copy;
    if (!notice) slot.SetReplySize(0);
  } else {
    // The hub reads its texts bounded (strnlen) and forwards them from the
    // slot itself.
    static_cast<IpcSlot&>(*record) = slot;
  }
  record->pool_ = slot;
  record->capacity_ = capacity;
  // The handler sets the reply size when it writes a reply; one that writes
  // none hands nothing back.
  record->SetReplySize(notice ? -1 : 0);
  if (command) *command = static_cast<int>(wParam);
  return TRUE;
}

void IpcReleaseMessage(IpcRecord* record) {
  if (!record || !record->bytes()) return;
  IpcSlot pool = record->pool_;
  std::int32_t reply = std::clamp(record->GetReplySize(), 0, std::max(record->capacity_, 0));
  if (record->copy_) {
    if (record->capacity_ < 0) {
      IpcFreeSlot(pool);
    } else {
      pool.SetTarget(record->GetTarget());
      pool.SetSender(record->GetSender());
      pool.SetReplySize(reply);
      pool.SetLongTextLength(record->GetLongTextLength());
      pool.SetLink(0);
      std::memcpy(pool.Text(), record->Text(), static_cast<std::size_t>(reply));
    }
  } else if (record->capacity_ < 0) {
    // The hub never frees on release: what it receives comes by a send whose
    // sender frees the slot.
    if (!IsHub()) IpcFreeSlot(pool);
  } else {
    record->SetReplySize(reply);
  }
  record->Reset();
}

// --- requests to the hub -----------------------------------------------------------------

DWORD IpcFindProgram(const char* name) {
  return static_cast<DWORD>(SmallRequest(kIpcCmdFindProgram, name));
}

bool IsSuiteProgram(DWORD sender) {
  if (!sender) return false;
  const LONG self = IpcOwnId();
  if (self > 0 && sender == static_cast<DWORD>(self)) return true;
  char name[81] = "";
  int size = 80;
  return IpcGetProgramName(sender, name, &size) != 0;
}

BOOL IpcGetProgramName(DWORD id, char* buf, int* size) {
  char text[16];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(id));
  return IpcSend(kIpcCmdGetProgramName, text, nullptr, buf, size) != 0 ? TRUE : FALSE;
}

BOOL IpcListen(DWORD id) {
  char text[16];
  std::snprintf(text, sizeof text, "x%lx", static_cast<unsigned long>(id));
  return SmallRequest(kIpcCmdListen, text) != 0 ? TRUE : FALSE;
}

void IpcRequestFile(const char* path, int mode, BOOL* granted, DWORD* holder) {
  LRESULT r = SmallRequest(kIpcCmdRequestFile, PathRequest(path, mode).c_str());
  if (granted) *granted = r == 0 ? TRUE : FALSE;
  if (r != 0 && holder) *holder = static_cast<DWORD>(r);
}

void IpcQueryFileHolder(const char* path, int mode, BOOL* isFree, DWORD* holder) {
  LRESULT r = SmallRequest(kIpcCmdQueryFileHolder, PathRequest(path, mode).c_str());
  if (isFree) *isFree = r == 0 ? TRUE : FALSE;
  if (r != 0 && holder) *holder = static_cast<DWORD>(r);
}

LRESULT IpcReleaseFile(const char* path, int mode) {
  return SmallRequest(kIpcCmdReleaseFile, PathRequest(path, mode).c_str());
}

LRESULT IpcLockFile(const char* path, int bits) {
  return SmallRequest(kIpcCmdLockFile, PathRequest(path, bits).c_str());
}

LRESULT IpcUnlockFile(const char* path, int bits) {
  return SmallRequest(kIpcCmdUnlockFile, PathRequest(path, bits).c_str());
}

void IpcQueryLock(const char* path, int* lockBits, DWORD* holder) {
  std::string text = PathRequest(path, lockBits ? *lockBits : 0);
  char id[16];
  std::snprintf(id, sizeof id, " %lx", static_cast<unsigned long>(holder ? *holder : 0));
  text += id;
  char reply[kQueryLockReply + 1] = "";
  int size = kQueryLockReply;
  LRESULT r = IpcSend(kIpcCmdQueryLock, text.c_str(), nullptr, reply, &size);
  if (r == 0) {
    if (lockBits) *lockBits = 0;
    return;
  }
  reply[std::min(size, kQueryLockReply)] = '\0';
  int bits = 0;
  unsigned long who = 0;
  int got = std::sscanf(reply, "%*[ \"] %*[^\"] %*c %i %lx", &bits, &who);
  if (got >= 1 && lockBits) *lockBits = bits;
  if (got >= 2 && holder && who <= 0xFFFFFFFFul) *holder = static_cast<DWORD>(who);
}

LRESULT IpcStartProgram(const char* command, const char* arguments, BOOL show) {
  std::string text;
  if (!StartRequest(command, arguments, show, &text)) return 1;
  return SmallRequest(kIpcCmdStartProgram, text.c_str());
}

LRESULT IpcStartProgramNoWait(const char* program, const char* arguments, BOOL show) {
  // The plain start request is already the one nobody waits for.
  return IpcStartProgram(program, arguments, show);
}

DWORD IpcStartAndFind(const char* command, const char* arguments, BOOL show, const char* programName,
                      int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  // Nothing can be sent: not started (a send that goes nowhere answers 0,
  // which would read as "started").
  if (g_ipc.message == 0 || !CurrentHub()) {
    *status = 1;
    return 0;
  }
  std::string text;
  if (!StartRequest(command, arguments, show, &text)) {
    *status = 1;
    return 0;
  }
  if (SmallRequest(kIpcCmdStartAndFind, text.c_str()) != 0) {
    *status = 1;
    return 0;
  }
  DWORD id = IpcFindProgram(programName);
  *status = id ? 0 : 2;
  return id;
}
