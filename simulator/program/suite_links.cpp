// Links to the waveform viewer and the other programs of the suite.
#include "simulator/program/suite_links.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/ipcclient.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "simulator/program/version.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/startup.h"

namespace {

constexpr int kCmdProgramGone = 17;
constexpr int kCmdAppText = 30;
constexpr int kCmdViewerGone = 60;
constexpr size_t kTextMax = 1000;
constexpr char kViewerName[] = "Zovad";
constexpr int kRunPriority = 3;
// Bound of the wait for the viewer to give a data file back: a viewer that
// never answers must not hang the run start.
constexpr int kViewerCloseTries = 100;
constexpr DWORD kViewerCloseStepMs = 100;

struct LinkState {
  DWORD viewer = 0;
  int autoMode = 0;
  int autoSeconds = 0;
  double autoFraction = 0;
};
LinkState g_ls;

// Words of a text split at blanks and tabs; double quotes group words (and
// are dropped).
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  const char* p = text ? text : "";
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string w;
    bool quoted = false;
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '"')
        quoted = !quoted;
      else
        w += *p;
      ++p;
    }
    words.push_back(w);
  }
  return words;
}

// One argument in the form that the Win32 command-line rules split back into
// exactly that argument.
std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string Quoted(const std::string& s) {
  return s.find(' ') != std::string::npos ? "\"" + s + "\"" : s;
}

bool BeginsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

std::string FullPath(const std::string& name) {
  char buf[1024];
  DWORD n = GetFullPathName(name.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return name;
  return std::string(buf, n);
}

std::string CurrentDataPath() {
  if (gCurrentRun && !gCurrentRun->dataPath.empty()) return gCurrentRun->dataPath;
  return RunFilePath(kSlotData);
}

void DispatchPending() {
  MSG m;
  for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// True when a program whose name begins with "Zovad" holds path for reading
// (it then becomes the viewer).
bool ViewerHolds(const std::string& path) {
  if (IsLibIndexRun() || path.empty() || !SimManagerLinked()) return false;
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path.c_str(), 1, &isFree, &holder);
  if (isFree || holder == 0 || holder == SimOwnId()) return false;
  char name[130] = "";
  int size = 128;
  if (!IpcGetProgramName(holder, name, &size)) return false;
  name[size >= 0 && size < 129 ? size : 128] = '\0';
  if (!BeginsNoCase(name, kViewerName)) return false;
  g_ls.viewer = holder;
  return true;
}

int CloseInViewer(const std::string& path) {
  std::string text = "File Close\n" + path + "\nOK";
  IpcNotify(kCmdAppText, text.c_str(), HwndFromId(g_ls.viewer));
  for (int i = 0; i < kViewerCloseTries && ViewerHolds(path); ++i) {
    DispatchPending();
    Sleep(kViewerCloseStepMs);
  }
  return 1;
}

// Whether a requested run may write path: a run truncates its output and
// data files, so a request must not name the circuit itself, a file the
// user may not write, or anything but a plain file (a link, a directory, a
// device).
bool RequestedOutputAcceptable(const std::string& path, const std::string& circuit) {
  if (path.empty()) return true;
  if (NamesEqualNoCase(path.c_str(), circuit.c_str())) return false;
  std::string host;
  if (!HostPathFromName(path.c_str(), host)) return false;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0) return true;  // made by the run
  return S_ISREG(st.st_mode) && access(host.c_str(), W_OK) == 0;
}

void QueueRequestedRun(DWORD sender, const std::vector<std::string>& words) {
  // Only a program registered with the hub may ask for a run.
  char name[130] = "";
  int size = sizeof name;
  if (!IpcGetProgramName(sender, name, &size)) return;
  std::string saved = CurrentDirPath();
  std::string circuit = FullPath(words[0]);
  SetCurrentDirToPath(circuit.c_str());  // the circuit's directory
  std::string output = words.size() > 1 ? FullPath(words[1]) : "";
  std::string data = words.size() > 2 ? FullPath(words[2]) : "";
  SetCurrentDirToPath(saved.c_str());
  for (const std::string* file : {&output, &data}) {
    if (!RequestedOutputAcceptable(*file, circuit)) {
      ShowMessageDialog("\033rUnable to open file", file->c_str(), nullptr, nullptr, "OK");
      return;
    }
  }
  ShellSetRequester(sender);
  const char* out = output.empty() ? nullptr : output.c_str();
  const char* dat = data.empty() ? nullptr : data.c_str();
  QueueRun(circuit.c_str(), out, dat, dat, kRunPriority, sender);
}

}  // namespace

// ---------------------------------------------------------------------------
// Incoming messages

UINT SuiteMessageId() { return IpcRegisteredMessage(); }

LRESULT OnSuiteMessage(WPARAM command, LPARAM slotOffset) {
  IpcRecord record;
  int code = 0;
  if (!IpcReceive(SuiteMessageId(), command, slotOffset, &record, &code)) return 0;
  std::string text = record.Text() ? std::string(record.Text(), strnlen(record.Text(), kTextMax)) : "";
  DWORD sender = record.GetSender();
  // The text is copied: the slot goes back before anything is sent, so that
  // a nested request never finds the pool short of this one.
  IpcReleaseMessage(&record);

  if (code == kCmdProgramGone) {
    int number = 0;
    unsigned long id = 0;
    if (std::sscanf(text.c_str(), "%d,%lx", &number, &id) == 2) {
      if (id != 0 && id == g_ls.viewer) {
        g_ls.autoMode = 0;
        g_ls.viewer = 0;
      }
    }
  } else if (code == kCmdAppText && !text.empty()) {
    std::vector<std::string> words = SplitWords(text.c_str());
    if (!words.empty()) {
      if (words[0] == ".AutoUpdate.") {
        g_ls.viewer = sender;
        IpcListen(sender);
        SetAutoUpdateModeWord(words.size() > 1 ? words[1].c_str() : "",
                              words.size() > 2 ? words[2].c_str() : nullptr);
      } else {
        QueueRequestedRun(sender, words);
      }
    }
  } else if (code == kCmdViewerGone) {
    g_ls.autoMode = 0;
    g_ls.viewer = 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Auto-update

int AutoUpdateMode() { return g_ls.autoMode; }
void SetAutoUpdateMode(int mode) { g_ls.autoMode = mode; }
int AutoUpdateSeconds() { return g_ls.autoSeconds; }
double AutoUpdateFraction() { return g_ls.autoFraction; }

void SetAutoUpdateModeWord(const char* word, const char* argument) {
  std::string w = word ? word : "";
  if (w == "STOP") {
    g_ls.autoMode = 0;
    return;
  }
  if (ShellRunState() != 2) {
    // No run: the request is answered at once with the end of data.
    g_ls.autoMode = kAutoStop;
    NotifyViewer(0, 0, 0);
    return;
  }
  // Only a mode word changes the mode; the first-request bit comes with one
  // that switches auto-update on.
  int mode = 0;
  if (w == "SECONDS") {
    mode = kAutoSeconds;
    g_ls.autoSeconds = argument ? std::atoi(argument) : 0;
  } else if (w == "PERCENT") {
    mode = kAutoPercent;
    g_ls.autoFraction = (argument ? std::atof(argument) : 0) * 0.01;
  } else if (w == "AUTO") {
    mode = kAutoAuto;
  }
  if (mode != 0) {
    if ((g_ls.autoMode & kAutoModeMask) == 0) g_ls.autoMode |= kAutoFirst;
    g_ls.autoMode = (g_ls.autoMode & ~kAutoModeMask) | mode;
  }
  if (ShellPaused() && gCurrentRun && gCurrentRun->dataReady) NotifyViewer(0, 0, 0);
}

void NotifyViewer(int analogRows, int digitalRows, double digitalTime) {
  if (g_ls.autoMode & kAutoAnnounce) {
    DWORD requester = gCurrentRun && gCurrentRun->requester ? gCurrentRun->requester : ShellRequester();
    std::string text = "StartZovadFile " + Quoted(CurrentDataPath());
    if (requester) IpcNotify(kCmdAppText, text.c_str(), HwndFromId(requester));
    return;
  }
  std::string suffix;
  if (analogRows > 0 || digitalRows > 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "\nLimit Rows: Analog = %ld Digital = %ld DigTime = %18le",
                  static_cast<long>(analogRows > 0 ? analogRows : 0),
                  static_cast<long>(digitalRows > 0 ? digitalRows : 0), digitalTime);
    suffix = buf;
  }
  if (g_ls.autoMode & kAutoStop) {
    suffix = "\nstop";
    g_ls.autoMode = 0;
  }
  std::string text = "file auto_update" + suffix;
  if (g_ls.viewer) IpcNotify(kCmdAppText, text.c_str(), HwndFromId(g_ls.viewer));
  MSG m;
  PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

// ---------------------------------------------------------------------------
// The viewer

bool FindViewer() {
  if (IsLibIndexRun()) return false;
  DWORD id = IpcFindProgram(kViewerName);
  if (id) g_ls.viewer = id;
  return id != 0;
}

DWORD ViewerId() { return g_ls.viewer; }

bool ViewerHoldsDataFile() { return ViewerHolds(CurrentDataPath()); }

int CloseDataInViewer() { return CloseInViewer(CurrentDataPath()); }

void ViewerReleaseDataFile(const char* path) {
  std::string p = path ? path : "";
  if (ViewerHolds(p)) CloseInViewer(p);
}

void RunViewer() {
  if (!FindViewer()) {
    const char* command = SettingViewerCommand();
    int r = StartProgramCommand(command, 1);
    if (r != 0) {
      std::string reason;
      char buf[400];
      switch (r) {
        case 2:
        case 3:
          std::snprintf(buf, sizeof buf, "Cannot find %s", command ? command : "");
          reason = buf;
          break;
        case 5: reason = "Sharing or network-protection error."; break;
        case 8: reason = "Insufficient memory to start the application."; break;
        case 10: reason = "Windows version was incorrect."; break;
        case 11: reason = "Executable file was invalid."; break;
        default: reason = "Please check your installation."; break;
      }
      std::string text = "Unable to start Zovad.\n" + reason;
      MessageBox(MainWindow(), text.c_str(), kProgramWord, MB_OK | MB_ICONERROR);
      return;
    }
  }
  bool found = false;
  for (int i = 0; i < 300 && !(found = FindViewer()); ++i) Sleep(100);
  if (!found || IsLibIndexRun() || !gCurrentRun) return;
  std::string text = "File Open\n" + CurrentDataPath() + "\nOK";
  IpcNotify(kCmdAppText, text.c_str(), HwndFromId(g_ls.viewer));
}

// ---------------------------------------------------------------------------
// The stimulus editor and the translator

void SaveStimulusInEditor(const char* path) {
  if (IsLibIndexRun() || !path || !SimManagerLinked()) return;
  std::string full = FullPath(path);
  int bits = 1;
  DWORD holder = 0;
  IpcQueryLock(full.c_str(), &bits, &holder);
  if (!(bits & 1) || holder == 0) return;
  char name[130] = "";
  int size = 128;
  if (!IpcGetProgramName(holder, name, &size)) return;
  name[size >= 0 && size < 129 ? size : 128] = '\0';
  if (!BeginsNoCase(name, "Tivak")) return;
  std::string text = "File Save\n" + full + "\nOK";
  IpcNotify(kCmdAppText, text.c_str(), HwndFromId(holder));
  Sleep(100);
  bits = 1;
  holder = 0;
  IpcQueryLock(full.c_str(), &bits, &holder);
  if (!(bits & 1)) Sleep(100);
}

int RunKavroTranslator(const char* input, const char* output, int timeZero) {
  // The names come from the circuit file: every one is its own argument of
  // the program, quoted so that the command-line split gives it back whole,
  // and no shell sees them.
  const char* ini = SimIniPath();
  char command[261] = "";
  char options[133] = "";
  GetPrivateProfileString("KAVRO", "KavroTrnCmd", "kavrotrn.exe", command, sizeof command, ini);
  GetPrivateProfileString("KAVRO", "KavroTrnOpt", "", options, sizeof options, ini);
  std::vector<std::string> args{command, input ? input : "", output ? output : "", "-i", ini ? ini : ""};
  // The options are the installation's own setting: their words are split
  // as a command line would split them.
  char** words = nullptr;
  const int count = SplitWinCommandLine(options, &words);
  for (int i = 0; i < count; ++i) args.emplace_back(words[i]);
  if (words) FreeWinArgv(words);
  if (timeZero) args.emplace_back("-t0");
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += QuoteArgument(a);
  }
  STARTUPINFO startup{sizeof(STARTUPINFO), 0, 0};
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION info{};
  // The translator writes its results to files; its standard streams are
  // /dev/null, never ours.
  if (!CreateProcess(args[0].c_str(), line.c_str(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                     &startup, &info))
    return 0;
  // Wait for its end, keeping the program responsive; a stop request of the
  // user ends the translator.
  while (WaitForSingleObject(info.hProcess, 50) == WAIT_TIMEOUT) {
    DispatchPending();
    if (ShellTerminateRequested()) {
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, INFINITE);
      break;
    }
  }
  CloseHandle(info.hProcess);
  if (info.hThread) CloseHandle(info.hThread);
  return 1;
}

// ---------------------------------------------------------------------------
// Starting programs and the requester

int StartProgramCommand(const char* command, int show) {
  std::vector<std::string> words = SplitWords(command);
  if (words.empty()) return 2;
  // Without the manager nothing can be started (an unsent request would
  // read as a success).
  if (!SimManagerLinked()) return 1;
  std::string args;
  for (size_t i = 1; i < words.size(); ++i) args += Quoted(words[i]) + " ";
  return static_cast<int>(IpcStartProgram(words[0].c_str(), args.c_str(), show ? TRUE : FALSE));
}

int StartProgram(int show, const char* program, const char* arguments) {
  std::string line = program ? program : "";
  line += " ";
  line += arguments ? arguments : "";
  return StartProgramCommand(line.c_str(), show);
}

int SendToRequester(const char* text) {
  DWORD requester = ShellRequester();
  if (!requester) return 0;
  IpcNotify(kCmdAppText, text ? text : "", HwndFromId(requester));
  return 1;
}

void SimLinkReset() { g_ls = LinkState(); }
