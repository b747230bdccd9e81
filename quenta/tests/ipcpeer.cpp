// kstv-ipc-peer: a minimal suite program for the hub's multi-process tests.
//
//   kstv-ipc-peer <program name> <log file> [reply text] [trailing words]
//
// The trailing words stand for the arguments a started program is given:
// all are accepted, and these steer it (the rest are only logged):
//   --log-argv            logs the whole argument vector, program first, as
//                         "ARGV " and one JSON array of strings
//   --copy <from> <to>    once registered, copies the file from to the path
//                         to (logged "COPIED" or "COPY-FAILED <reason>"), as
//                         a program that writes its result file
//   --quit-after <ms>     ends the program that long after registering, so
//                         that it stays registered for a while and then goes
// It registers under the name through the messaging client and appends one
// line per event to the log file:
//   "REGISTERED <id> <instance name>" or "REGISTER-FAILED"
//   "RECV <command> <capacity> <length> <text>" for every record received
//   "SENT <result> <reply size> <reply>", "NOTIFIED <result>", "LISTEN <result>"
//   "EXIT"
// A record that wants a reply (capacity above 0) is answered with the reply
// text (default "reply:" and the instance name). Command 30 texts beginning
// with "peer:" steer it:
//   "peer:quit"                                  ends the program
//   "peer:send <hex id> <command> <capacity> <text>"   sends to that program
//   "peer:notify <hex id> <command> <text>"      posts a notice through the hub
//   "peer:listen <hex id>"                       watches that program
//   "peer:answer30 <text>"                       from now on answers every other
//                                                command 30 with a notice of the
//                                                text to its sender (logged
//                                                "ANSWERED <result>"), as the
//                                                simulator answers live-update
//                                                requests
//   "peer:onclose <steering text>"               from now on runs that steering
//                                                text (without "peer:") when a
//                                                command 30 text beginning
//                                                "File Close" arrives, as the
//                                                viewer lets go of its data file
// WM_CLOSE (also by the system close command, logged "SYSCLOSE") ends it as
// well.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/ipcclient.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

namespace {

constexpr char kPeerClass[] = "KSTVIpcPeer";
constexpr WPARAM kSysCmdClose = 0xF060;

std::string g_logPath;
std::string g_replyText;
bool g_replyGiven = false;
std::string g_answer30;  // empty: command 30 texts get no answer
std::string g_onClose;   // empty: a "File Close" text only goes to the log
// Posted to the peer's own window to send the command 30 answer (wParam:
// the sender) after the incoming notice has been handled.
constexpr UINT kAnswerMessage = WM_APP + 1;
constexpr std::uintptr_t kQuitTimer = 1;

void Log(const std::string& line) {
  FILE* f = std::fopen(g_logPath.c_str(), "ab");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

// Skips n blank-separated words of text and answers the rest.
const char* AfterWords(const char* text, int n) {
  const char* p = text;
  for (int i = 0; i < n; ++i) {
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  if (*p == ' ') ++p;
  return p;
}

std::string g_programName;

int Control(HWND wnd, const char* what);

// Records are handled alike whether they come before or after the
// registration's answer: a starter told of the registration by the hub may
// send while this program still waits inside its registration.
int HandleRecord(HWND wnd, const char* instanceName, int command, IpcRecord* record) {
  const std::string text = record->Text();
  char head[64];
  std::snprintf(head, sizeof head, "RECV %d %d %zu ", command, static_cast<int>(record->Capacity()), text.size());
  Log(head + text);
  if (command == kIpcCmdAppText && text.rfind("peer:", 0) == 0) return Control(wnd, text.c_str() + 5);
  if (command == kIpcCmdAppText && !g_onClose.empty() && text.rfind("File Close", 0) == 0)
    Control(wnd, g_onClose.c_str());
  if (command == kIpcCmdAppText && !g_answer30.empty())
    PostMessage(wnd, kAnswerMessage, static_cast<WPARAM>(record->GetSender()), 0);
  if (record->Capacity() > 0) {
    const std::string reply = g_replyGiven ? g_replyText : std::string("reply:") + instanceName;
    record->WriteReply(reply.c_str());
  }
  return 1;
}

int Control(HWND wnd, const char* what) {
  unsigned long id = 0;
  int command = 0;
  int capacity = 0;
  char buf[64];
  if (std::strcmp(what, "quit") == 0) {
    PostMessage(wnd, WM_CLOSE, 0, 0);
    return 1;
  }
  if (std::sscanf(what, "send %lx %d %d", &id, &command, &capacity) == 3) {
    std::string reply(static_cast<size_t>(capacity > 0 ? capacity : 0) + 1, '\0');
    int size = capacity;
    LRESULT result = IpcSend(command, AfterWords(what, 4), HwndFromId(static_cast<DWORD>(id)),
                             capacity > 0 ? reply.data() : nullptr, capacity > 0 ? &size : nullptr);
    reply.resize(capacity > 0 && size > 0 ? strnlen(reply.data(), static_cast<size_t>(size)) : 0);
    std::snprintf(buf, sizeof buf, "SENT %ld %d ", static_cast<long>(result), size);
    Log(buf + reply);
    return 1;
  }
  if (std::sscanf(what, "notify %lx %d", &id, &command) == 2) {
    LRESULT result = IpcNotify(command, AfterWords(what, 3), HwndFromId(static_cast<DWORD>(id)));
    std::snprintf(buf, sizeof buf, "NOTIFIED %ld", static_cast<long>(result));
    Log(buf);
    return 1;
  }
  if (std::strncmp(what, "answer30 ", 9) == 0) {
    g_answer30 = what + 9;
    return 1;
  }
  if (std::strncmp(what, "onclose ", 8) == 0) {
    g_onClose = what + 8;
    return 1;
  }
  if (std::sscanf(what, "listen %lx", &id) == 1) {
    BOOL result = IpcListen(static_cast<DWORD>(id));
    std::snprintf(buf, sizeof buf, "LISTEN %d", result);
    Log(buf);
    return 1;
  }
  Log(std::string("UNKNOWN ") + what);
  return 0;
}

class CPeerClient : public CIpcClient {
 public:
  CPeerClient(const char* name, HWND wnd, char* answer, int capacity)
      : CIpcClient(name, wnd, answer, capacity, FALSE), m_wnd(wnd) {}

  int OnMessage(int command, IpcRecord* record) override {
    return HandleRecord(m_wnd, InstanceName(), command, record);
  }

 private:
  HWND m_wnd;
};

CPeerClient* g_client = nullptr;

LRESULT PeerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (IpcReceive(msg, wParam, lParam, &record, &command)) {
    int result = g_client ? g_client->OnMessage(command, &record)
                          : HandleRecord(hwnd, g_programName.c_str(), command, &record);
    IpcReleaseMessage(&record);
    return result;
  }
  switch (msg) {
    case kAnswerMessage: {
      LRESULT result = IpcNotify(kIpcCmdAppText, g_answer30.c_str(), HwndFromId(static_cast<DWORD>(wParam)));
      Log("ANSWERED " + std::to_string(static_cast<long>(result)));
      return 0;
    }
    case WM_TIMER:
      if (wParam == kQuitTimer) {
        KillTimer(hwnd, kQuitTimer);
        PostMessage(hwnd, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The close command becomes a close request, as the default
      // processing of a suite window does.
      if ((wParam & 0xFFF0) == kSysCmdClose) {
        Log("SYSCLOSE");
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// argv as a JSON array of strings: quotes, backslashes and control
// characters escaped, other bytes as they are (the paths are UTF-8).
std::string JsonArgv(int argc, char** argv) {
  std::string out = "[";
  for (int i = 0; i < argc; ++i) {
    if (i) out += ", ";
    out += '"';
    for (const unsigned char c : std::string(argv[i])) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\u%04x", c);
        out += esc;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  }
  return out + "]";
}

struct TrailingWords {
  bool logArgv = false;
  std::string copyFrom, copyTo;
  int quitAfterMs = -1;  // -1: stays until told to quit
};

bool IsSteeringWord(const char* word) {
  return std::strcmp(word, "--log-argv") == 0 || std::strcmp(word, "--copy") == 0 ||
         std::strcmp(word, "--quit-after") == 0;
}

TrailingWords ReadTrailingWords(int first, int argc, char** argv) {
  TrailingWords words;
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--log-argv") == 0) {
      words.logArgv = true;
    } else if (std::strcmp(argv[i], "--copy") == 0 && i + 2 < argc) {
      words.copyFrom = argv[i + 1];
      words.copyTo = argv[i + 2];
      i += 2;
    } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
      words.quitAfterMs = std::atoi(argv[++i]);
    }
  }
  return words;
}

void CopyResultFile(const TrailingWords& words) {
  if (words.copyFrom.empty()) return;
  std::error_code error;
  std::filesystem::copy_file(words.copyFrom, words.copyTo, std::filesystem::copy_options::overwrite_existing, error);
  Log(error ? "COPY-FAILED " + error.message() : std::string("COPIED"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kstv-ipc-peer <program name> <log file> [reply text] [trailing words]\n");
    return 2;
  }
  g_logPath = argv[2];
  g_programName = argv[1];
  int trailing = 3;
  if (argc > 3 && !IsSteeringWord(argv[3])) {
    g_replyText = argv[3];
    g_replyGiven = true;
    trailing = 4;
  }
  const TrailingWords words = ReadTrailingWords(trailing, argc, argv);
  if (words.logArgv) Log("ARGV " + JsonArgv(argc, argv));

  WNDCLASS wc{};
  wc.lpfnWndProc = PeerWndProc;
  wc.lpszClassName = kPeerClass;
  if (!RegisterClass(&wc)) return 1;
  HWND wnd = CreateWindow(kPeerClass, argv[1], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  if (!wnd) return 1;

  char answer[128] = "";
  g_client = new CPeerClient(argv[1], wnd, answer, sizeof answer);
  if (IpcOwnId() <= 0) {
    Log("REGISTER-FAILED");
  } else {
    char line[200];
    std::snprintf(line, sizeof line, "REGISTERED %lx %s", static_cast<unsigned long>(IpcOwnId()), answer);
    Log(line);
    CopyResultFile(words);
  }
  if (words.quitAfterMs >= 0) SetTimer(wnd, kQuitTimer, static_cast<UINT>(words.quitAfterMs), nullptr);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  delete g_client;  // unregisters
  g_client = nullptr;
  Log("EXIT");
  return 0;
}
