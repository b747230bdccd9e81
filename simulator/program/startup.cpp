// WINMAIN: the program's start-up and its command line.
//
// One simulator per desktop: a second start brings the first window forward.
// The command line gives, in any order, the ini file (-I), libraries to index
// (*.lib, library-index mode), run-time settings (-w...), the run options
// that every run applies (-t, -s, ...), command files (@file) and circuit
// files or patterns, which are queued at once. Then the main window is made,
// the program registers with the hub and the run loop takes over.
#include "simulator/program/startup.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"
#include "simulator/program/version.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/help.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_area.h"
#include "simulator/program/message_items.h"
#include "simulator/program/message_viewer_link.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/hub_link.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/device_routines.h"
#include "simulator/reader/libraries.h"
#include "simulator/output/title_block.h"

namespace {

constexpr int kListCapacity = 20;  // run arguments and run-time settings

const char kSubtitle[] = "Analog/Digital Simulator";
const char kHelpFileName[] = "sorvanad.hlp";
const char kStartupCaption[] = "Startup Failure";

// Process-wide start-up state; lives until the program ends.
struct StartupState {
  std::string iniPath;
  std::string startDirectory;
  std::vector<std::string> runArgs;   // [0] the program's own path
  std::vector<std::string> settings;  // "-w" words
  bool noManager = false;
  bool queueFailed = false;  // a circuit name on the command line matched nothing
  int exitCode = kExitOk;
};
StartupState g_start;

// Splits a line into words at the separators; double quotes group words and
// are removed from them.
std::vector<std::string> SplitWords(const std::string& line, const char* separators) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
      continue;
    }
    if (!quoted && std::strchr(separators, c) && c != '\0') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord) words.push_back(word);
  return words;
}

// A word of a rebuilt command line: quoted when it holds a blank (or is
// empty, so that it stays a word).
std::string QuoteWord(const std::string& word) {
  if (word.empty() || word.find_first_of(" \t") != std::string::npos) return "\"" + word + "\"";
  return word;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) line += ' ';
    line += QuoteWord(words[i]);
  }
  return line;
}

bool FileExists(const std::string& path) {
  DWORD attr = GetFileAttributes(path.c_str());
  return attr != 0xFFFFFFFFu && !(attr & 0x10u);  // not a directory
}

std::string FileNamePart(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string DirectoryPart(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string JoinDir(std::string dir, const std::string& name) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
  return dir + name;
}

std::string WindowsDirectory() {
  char buf[1024];
  UINT n = GetWindowsDirectory(buf, sizeof buf);
  return (n == 0 || n >= sizeof buf) ? std::string() : std::string(buf, n);
}

std::string FullPathOf(const std::string& name) {
  char buf[1024];
  DWORD n = GetFullPathName(name.c_str(), sizeof buf, buf, nullptr);
  return (n == 0 || n >= sizeof buf) ? name : std::string(buf, n);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool HasExtensionNoCase(const std::string& word, const char* ext) {
  size_t dot = word.rfind('.');
  if (dot == std::string::npos) return false;
  size_t sep = word.find_last_of("\\/:");
  if (sep != std::string::npos && sep > dot) return false;
  return strcasecmp(word.c_str() + dot + 1, ext) == 0;
}

// The system's text for an error number (what the platform's message
// table would say for the common ones).
std::string SystemErrorText(DWORD error) {
  switch (error) {
    case 2: return "The system cannot find the file specified.";
    case 3: return "The system cannot find the path specified.";
    case 5: return "Access is denied.";
    case 32: return "The process cannot access the file because it is being used by another process.";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "Error %lu.", static_cast<unsigned long>(error));
      return buf;
    }
  }
}

// A start-up failure: the box, and the program ends with kExitStartup.
int StartupFailure(const char* text) {
  StartupMessage(text, kStartupCaption);
  return kExitStartup;
}

// The main window cannot be made: when the desktop folder was refused, the
// text names the folder and the reason on a second line.
std::string InstanceFailureText() {
  std::string text = "Failure to initialize instance";
  std::string problem = DesktopDirProblem();
  if (!problem.empty()) text += "\n" + problem;
  return text;
}

// Adds the ini file's library path as the setting SIMLIBPATH (once).
void AddLibPathSetting() {
  const char* lib = SettingLibPath();
  if (!lib || !*lib) return;
  for (const std::string& s : g_start.settings)
    if (StartsWithNoCase(s.substr(1), "wSIMLIBPATH=")) return;
  g_start.settings.push_back(std::string("-wSIMLIBPATH=") + lib);
}

// The exit code from the runs' worst end code (see SorvanadMain).
int ExitCodeFromRuns() {
  int worst = ShellWorstEndCode();
  int code = kExitOk;
  if (worst > 0) code = worst;  // 1..4 map onto the exit codes of the same number
  if (g_start.queueFailed && code < kExitRunFailed) code = kExitRunFailed;
  return code;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up state

const char* SimIniPath() { return g_start.iniPath.c_str(); }
const char* SimStartDirectory() { return g_start.startDirectory.c_str(); }
bool SimNoManager() { return g_start.noManager; }
const char* SimSubtitle() { return kSubtitle; }

int RunArgCount() { return static_cast<int>(g_start.runArgs.size()); }
const char* RunArg(int index) {
  return (index >= 0 && index < RunArgCount()) ? g_start.runArgs[index].c_str() : nullptr;
}
int RunSettingCount() { return static_cast<int>(g_start.settings.size()); }
const char* RunSetting(int index) {
  return (index >= 0 && index < RunSettingCount()) ? g_start.settings[index].c_str() : nullptr;
}

void PublishRunSettings() { g_runOptions.settings = g_start.settings; }

void StartupStateReset() {
  g_start = StartupState();
  SetLibIndexRun(false);
}

void StoreProgramPath() {
  char path[1024];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  g_start.runArgs.clear();
  g_start.runArgs.push_back((n == 0 || n >= sizeof path) ? std::string(kProgramName)
                                                         : std::string(path, n));
}

void StartupMessage(const char* text, const char* caption) {
  MessageBox(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// ---------------------------------------------------------------------------
// Command line

std::string TakeIniFileArg(std::string& commandLine) {
  std::string ini = FullPathOf("kstv.ini");
  if (!FileExists(ini)) ini = JoinDir(WindowsDirectory(), "kstv.ini");

  std::vector<std::string> words = SplitWords(commandLine, " \t");
  std::vector<std::string> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // (A '/' word with a further separator is a rooted path on this host,
    // not the option: "/Images/a.cir" stays a circuit name.)
    if (!IsOptionWord(w.c_str()) || !StartsWithNoCase(w.substr(1), "I")) {
      kept.push_back(w);
      continue;
    }
    std::string given;
    if (w.size() > 2)
      given = w.substr(2);
    else if (i + 1 < words.size())
      given = words[++i];
    else
      continue;  // "-I" as the last word names nothing: the default stays
    // A path that does not exist is looked for under its name in the
    // Windows directory, then in the current directory; the last candidate
    // stays even when it does not exist either.
    // Kept in full: the current directory changes with every run.
    ini = FullPathOf(given);
    if (!FileExists(ini)) {
      ini = JoinDir(WindowsDirectory(), FileNamePart(given));
      if (!FileExists(ini)) ini = FullPathOf(FileNamePart(given));
    }
  }
  commandLine = JoinWords(kept);
  return ini;
}

bool MakeLibIndexArgs(std::string& commandLine) {
  std::vector<std::string> words = SplitWords(commandLine, " ");
  for (std::string& w : words) {
    if (w.empty() || IsOptionWord(w.c_str()) || !HasExtensionNoCase(w, "lib")) continue;
    UtlPath found = FindLibraryFile(w.c_str());
    if (!found.IsFile()) {
      MessageBox(nullptr, ("Couldn't find " + w).c_str(), kProgramWord, MB_OK);
      g_start.exitCode = kExitStartup;
      return false;
    }
    std::string library = found.GetText();
    SetCurrentDirToPath(library.c_str());
    SetLibIndexRun(true);
    g_start.noManager = true;
    std::string libName = FileNamePart(library);
    std::string circuit = DirectoryPart(library) + libName;
    circuit.back() = 'r';
    // Written in full and only then put in place, so a failed write leaves
    // no half circuit behind.
    FILE* f = kfopen(circuit.c_str(), "w");
    if (!f) {
      MessageBox(nullptr, ("Couldn't open " + circuit).c_str(), kProgramWord, MB_OK);
      g_start.exitCode = kExitStartup;
      return false;
    }
    std::fprintf(f, "*\nx x\n.lib %s\n.end\n", PathArgForCommand(library.c_str(), 1));
    bool ok = std::fclose(f) == 0;
    if (!ok) {
      kremove(circuit.c_str());
      MessageBox(nullptr, ("Couldn't open " + circuit).c_str(), kProgramWord, MB_OK);
      g_start.exitCode = kExitStartup;
      return false;
    }
    // The word names the circuit just written. The library's directory is
    // current now, so a word with a directory of its own would no longer
    // lead there: it becomes the circuit's full path.
    w = circuit;
  }
  commandLine = JoinWords(words);
  return true;
}

int ProcessRunArgs(const char* text, FILE* commandFile) {
  if (!text || !*text) return 0;
  char line[1024];
  for (;;) {
    std::string current;
    if (commandFile) {
      if (!std::fgets(line, sizeof line, commandFile)) {
        std::fclose(commandFile);
        return 0;
      }
      current = line;
    } else {
      current = text;
    }
    for (const std::string& word : SplitWords(current, " \t\r\n")) {
      if (commandFile && word[0] == '#') break;  // the rest of the line is a comment
      if (!commandFile && word[0] == '@' && word.size() > 1) {
        std::string name = word.substr(1);
        FILE* f = kfopen(name.c_str(), "rt");
        if (!f) return 1;
        std::string saved = CurrentDirPath();
        SetCurrentDirToPath(FullPathOf(name).c_str());
        int rc = ProcessRunArgs(name.c_str(), f);
        SetCurrentDirectory(saved.c_str());
        if (rc != 0) return 1;
        continue;
      }
      if (IsOptionWord(word.c_str()) && (word[1] == 'w' || word[1] == 'W')) {
        g_start.settings.push_back(word);
        if (RunSettingCount() >= kListCapacity) return 1;
        continue;
      }
      if (IsOptionWord(word.c_str())) {
        g_start.runArgs.push_back(word);
        if (RunArgCount() >= kListCapacity) return 1;
        continue;
      }
      // The settings given so far (out, dat, csd ...) name the run's files.
      PublishRunSettings();
      if (!QueueCircuitFiles(word.c_str(), 1)) {
        // Nothing matched: the file is missing, or its directory is (the
        // last-error value is not kept across the queue's own dialog).
        std::string dir = DirectoryPart(FullPathOf(word));
        DWORD attr = dir.empty() ? 0x10u : GetFileAttributes(dir.c_str());
        DWORD error = (attr != 0xFFFFFFFFu && (attr & 0x10u)) ? 2 : 3;
        std::string msg = "Cannot open \"" + word + "\": " + SystemErrorText(error);
        MessageBox(nullptr, msg.c_str(), kProgramWord, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        g_start.queueFailed = true;
      }
    }
    if (!commandFile) return 0;
  }
}

// ---------------------------------------------------------------------------
// Math errors and the platform

std::string MathErrorText(const SimMathError& e) {
  static const char* const kKinds[] = {"Domain error", "Singularity", "Overflow range",
                                       "Underflow",    "Total loss",  "Partial loss"};
  const char* name = e.name ? e.name : "";
  if (std::strcmp(name, "tanh") == 0) return {};
  const char* kind = (e.type >= 1 && e.type <= 6) ? kKinds[e.type - 1] : "Math error";
  char buf[512];
  const char* device = CurrentDeviceName;
  if (device && *device)
    std::snprintf(buf, sizeof buf, "%s: %s(%le,%le)=%le, device=%s", kind, name, e.arg1, e.arg2,
                  e.retval, device);
  else
    std::snprintf(buf, sizeof buf, "%s: %s(%le,%le)=%le", kind, name, e.arg1, e.arg2, e.retval);
  return buf;
}

int MathErrorHandler(SimMathError* error) {
  if (!error) return 1;
  std::string text = MathErrorText(*error);
  if (!text.empty()) SimError(SE_ABORT | SE_INTERNAL, "%s", text.c_str());
  return 1;
}

int GetWindowsMajorVersion() { return static_cast<int>(GetVersion() & 0xFF); }

// ---------------------------------------------------------------------------
// The program

int SimWinMain(const char* commandText, int showMode) {
  std::string commandLine = commandText ? commandText : "";
  // Shell state, the program's path, the edition's names.
  ShellStateReset();
  g_start.exitCode = kExitOk;
  StoreProgramPath();

  // One simulator per desktop.
  if (HWND other = FindWindow(kMainWindowClass, nullptr)) {
    ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(other);
    return kExitOk;
  }
  // The window class (the 3-D controls library has no counterpart here).
  if (!RegisterMainClass()) return StartupFailure("Failed to register window class");
  // Ini file, display settings, message area.
  g_start.iniPath = TakeIniFileArg(commandLine);
  LoadDisplaySettings(g_start.iniPath.c_str());
  AddLibPathSetting();
  if (MsgAreaAlloc() != 0) return StartupFailure("Memory initialization failure");
  // Start directory, library-index mode, the run arguments.
  g_start.startDirectory = CurrentDirPath();
  if (!MakeLibIndexArgs(commandLine)) return g_start.exitCode;
  if (IsLibIndexRun()) showMode = SW_HIDE;
  if (ProcessRunArgs(commandLine.c_str(), nullptr) != 0)
    return StartupFailure("Failure processing runtime arguments");
  PublishRunSettings();
  // Main window, pause seconds, scratch names, device routines.
  if (!CreateMainWindow(showMode)) return StartupFailure(InstanceFailureText().c_str());
  ReadPauseSetting();
  RunFilesTempNames();
  InstallDeviceKinds();
  SetMainCaption(nullptr, 0);
  // The hub.
  // A batch run starts on its circuits while a hub it had to start comes up.
  const bool batch = GetSimEnv("only") != nullptr;
  if (!g_start.noManager && !(batch ? SimIpcBeginRegistration(MainWindow())
                                    : SimIpcRegister(MainWindow(), g_start.iniPath.c_str()))) {
    DestroyMainWindow();
    FreeRunQueue();
    return StartupFailure("Failure to register with Duzodu Radovad");
  }
  // Recent files, menus, showing the window, help.
  if (!IsLibIndexRun()) {
    MruLoad(g_start.iniPath.c_str());
    UpdateRunMenu();
  }
  ShowWindow(MainWindow(), showMode);
  if (!MainWindowMinimised() && !IsLibIndexRun() && DisplayZoomedSetting())
    ShowWindow(MainWindow(), SW_SHOWMAXIMIZED);
  HelpInit(MainWindow(), kHelpFileName);

  // The runs.
  SimRunLoop();
  SimIpcFinishRegistration();

  // Shut-down.
  SaveDisplaySettings(g_start.iniPath.c_str());
  FreeRunQueue();
  ViewerLinkClose();
  DestroyMainWindow();
  g_start.exitCode = ExitCodeFromRuns();
  return g_start.exitCode;
}

// Exit codes of sorvanad:
//   0  every run ended without errors (also: no run, or a second start that
//      only brought the first simulator forward)
//   1  a run reported errors in its circuit (end code 1)
//   2  a run could not start or was aborted by a fatal error (option errors,
//      run files that cannot be opened, a fatal report); also when a circuit
//      name of the command line matched no file
//   3  a run was terminated by the user or ran out of memory
//   4  the program was closed during a run
//   10 start-up failed (a "Startup Failure" box, or a library of the
//      library-index mode that cannot be found or indexed)
// With several runs the highest of 1..4 wins.
int SorvanadMain(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
  // The settings files are read once and written once, at the end (or
  // before a program is started that may read them).
  SetProfileWriteBack(TRUE);
  kstv::display::StartDisplay();
  int code = SimWinMain(JoinWords(words).c_str(), SW_SHOWNORMAL);
  FlushProfileWrites();
  return code;
}
