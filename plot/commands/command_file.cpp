// Command-file playback and the command log.
#include "plot/commands/command_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "common/timestamp.h"
#include "platform/kernel/clock.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"

PlaybackState g_playback;

// The viewer's menus: the menu rows first (word, 0, first item row), then
// each menu's items (word, command), each list ended by an empty row.
const MenuTableRow kViewerMenuTable[] = {
    {"file", 0, 8},      {"edit", 0, 20},   {"trace", 0, 30},  {"plot", 0, 43},
    {"view", 0, 56},     {"tools", 0, 64},  {"window", 0, 88}, {nullptr, 0, 0},
    // file (8)
    {"open", 57601, 0}, {"append", 32774, 0}, {"close", 57602, 0}, {"print", 57608, 0},
    {"setup", 57605, 0}, {"log", 0, 0}, {"run", 0, 0}, {"exit", 57665, 0},
    {"auto_update", 3401, 0}, {"open_no_move", 32933, 0}, {"open_append", 32948, 0}, {nullptr, 0, 0},
    // edit (20)
    {"undo", 0, 0}, {"cut", 57635, 0}, {"copy", 57634, 0}, {"paste", 57637, 0}, {"paste_special", 0, 0},
    {"delete", 32771, 0}, {"select_special", 0, 0}, {"modify_object", 32772, 0}, {"modify_title", 32773, 0},
    {nullptr, 0, 0},
    // trace (30)
    {"add", 32817, 0}, {"delete_all", 32818, 0}, {"undelete", 32824, 0}, {"fourier", 32820, 0},
    {"performance_analysis", 32823, 0}, {"performance_direct", 32947, 0}, {"macro", 32822, 0},
    {"goal_functions", 32821, 0}, {"eval_goal", 32819, 0}, {"select", 32929, 0}, {"shift_select", 32930, 0},
    {"report_goal", 32928, 0}, {nullptr, 0, 0},
    // plot (43)
    {"ac", 32784, 0}, {"dc", 32787, 0}, {"transient", 32791, 0}, {"add_plot", 32785, 0},
    {"delete_plot", 32788, 0}, {"unsync_plot", 32792, 0}, {"digital_size", 32790, 0},
    {"x_axis_settings", 32793, 0}, {"y_axis_settings", 32794, 0}, {"add_y_axis", 32786, 0},
    {"delete_y_axis", 32789, 0}, {"select", 32931, 0}, {nullptr, 0, 0},
    // view (56)
    {"fit", 32826, 0}, {"in", 32827, 0}, {"out", 32828, 0}, {"area", 32825, 0}, {"previous", 32830, 0},
    {"redraw", 32831, 0}, {"pan_new_center", 32829, 0}, {nullptr, 0, 0},
    // tools (64)
    {"label_text", 32814, 0}, {"label_line", 32811, 0}, {"label_poly", 32813, 0}, {"label_arrow", 32807, 0},
    {"label_box", 32808, 0}, {"label_circle", 32809, 0}, {"label_ellipse", 32810, 0}, {"label_mark", 32812, 0},
    {"cursor_display", 32796, 0}, {"cursor_freeze", 32919, 0}, {"cursor_peak", 32800, 0},
    {"cursor_trough", 32805, 0}, {"cursor_slope", 32804, 0}, {"cursor_min", 32798, 0}, {"cursor_max", 32797, 0},
    {"cursor_next_point", 32801, 0}, {"cursor_search", 32803, 0}, {"cursor_next", 32799, 0},
    {"cursor_previous", 32802, 0}, {"simulation_errors", 32816, 0}, {"display_control", 32806, 0},
    {"clipboard", 32795, 0}, {"options", 32815, 0}, {nullptr, 0, 0},
    // window (88)
    {"new", 57648, 0}, {"close", 32832, 0}, {"cascade", 57650, 0}, {"tile_horizontal", 57651, 0},
    {"tile_vertical", 57652, 0}, {"select_plotwindow", 32932, 0}, {"select_by_file", 32946, 0}, {nullptr, 0, 0},
};

namespace {

constexpr char kWarningCaption[] = "Warning!";
constexpr char kTryToContinue[] = "\nTry to continue processing it?";
constexpr char kMenuItemMissing[] = "Menu item, '%s %s', found on line %d does not exist";
constexpr char kUnrecognized[] = "Unrecognized command, '%s', found on line %d";
constexpr char kTitleFormat[] = "Command file created by %s version %s -- %s";

const char* SkipBelowBang(const char* p) {
  while (*p && static_cast<unsigned char>(*p) < '!') ++p;
  return p;
}

// The next word (characters from "!" upwards), at most kCommandWordRoom
// kept; answers the position after the whole word.
const char* TakeWord(const char* p, char* word) {
  p = SkipBelowBang(p);
  int n = 0;
  while (*p && static_cast<unsigned char>(*p) >= '!') {
    if (n < kCommandWordRoom) word[n++] = *p;
    ++p;
  }
  word[n] = '\0';
  return p;
}

// Suspends playback and recording around a box that interrupts the file.
class Suspended {
 public:
  explicit Suspended(bool recordingToo) : active_(g_playback.active), log_(g_playback.commandLog), both_(recordingToo) {
    g_playback.active = nullptr;
    if (both_) g_playback.commandLog = nullptr;
  }
  ~Suspended() {
    g_playback.active = active_;
    if (both_) g_playback.commandLog = log_;
  }
  Suspended(const Suspended&) = delete;
  Suspended& operator=(const Suspended&) = delete;

 private:
  CommandSource* active_;
  TextOutFile* log_;
  bool both_;
};

// A program without the plot engine's host (the model editor) plays command
// files too: the suite's own boxes and the program's main window serve it.
int AskOkCancel(const char* caption, const char* text) {
  if (PlotHost* host = GetPlotHost()) return host->MessageBoxOkCancel(caption, text, nullptr, 1);
  return MsgBoxOkCancel(caption, text, nullptr, 1);
}

void TellInfo(const char* caption, const char* text) {
  if (PlotHost* host = GetPlotHost()) {
    host->MessageBoxInfo(caption, text, nullptr);
    return;
  }
  MsgBoxInfo(caption, text, nullptr);
}

void PumpMessages() {
  if (PlotHost* host = GetPlotHost()) {
    host->ProcessPendingMessages();
    return;
  }
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the program's own loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
}

HWND CommandWindow() {
  if (PlotHost* host = GetPlotHost()) return host->MainWindow();
  return GetProgramMainWindow();
}

}  // namespace

// --- sources ------------------------------------------------------------------------------

CommandSource::~CommandSource() = default;

void CommandSource::PushBack(const char* line) {
  std::snprintf(pushedBackLine, sizeof pushedBackLine, "%s", line ? line : "");
  pushedBack = true;
}

MenuCommandRunner::~MenuCommandRunner() = default;

MenuWordMatch LookupMenuWords(const MenuTableRow* table, const std::string& lowerLine) {
  MenuWordMatch match;
  const char* line = lowerLine.c_str();
  const char* rest = TakeWord(line, match.menuWord);
  match.rest = static_cast<std::size_t>(rest - line);
  for (const MenuTableRow* r = table; r->word; ++r)
    if (std::strcmp(r->word, match.menuWord) == 0) match.menu = r;
  if (!match.menu) return match;
  TakeWord(rest, match.itemWord);
  for (const MenuTableRow* r = table + match.menu->items; r->word; ++r)
    if (std::strcmp(r->word, match.itemWord) == 0) match.item = r;
  return match;
}

int CommandSource::Play(const MenuTableRow* table, MenuCommandRunner* runner) {
  char line[kCommandLineRoom];
  while (ReadLine(line, sizeof line)) {
    if (!line[0]) continue;
    PumpMessages();
    const bool silent = LineNumber() < 1;
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const MenuWordMatch match = LookupMenuWords(table, lower);
    const char* word = match.menuWord;
    const char* item = match.itemWord;
    const char* rest = lower.c_str() + match.rest;

    const char* unmatched = word;
    if (match.menu) {
      const MenuTableRow* found = match.item;
      if (found && found->command && runner) {
        if (runner->Run(found->command, word, item, LineNumber()) == 2) return 2;
        continue;
      }
      if (found && found->command) {
        SendMessage(CommandWindow(), WM_COMMAND, found->command, 0);
        continue;
      }
      if (found) {
        if (silent) continue;
        char message[200];
        std::snprintf(message, sizeof message, kMenuItemMissing, word, item, LineNumber());
        int answer = AskOkCancel(kWarningCaption, message);
        if (answer == 2) return answer;
        continue;
      }
      unmatched = item;
    } else if (std::strcmp(word, "pause") == 0) {
      // Recorded as it is looked up: lower-cased.
      if (g_playback.commandLog) g_playback.commandLog->Printf("%s\n", lower.c_str());
      Suspended suspended(true);
      int answer = AskOkCancel("Pause", SkipBelowBang(rest));
      if (answer == 2) return answer;
      continue;
    }
    if (silent) continue;
    char message[200];
    std::snprintf(message, sizeof message, kUnrecognized, unmatched, LineNumber());
    int answer;
    {
      Suspended suspended(true);
      answer = AskOkCancel(kWarningCaption, message);
    }
    if (answer == 2) return answer;
  }
  return 0;
}

int CommandSource::OutOfSync(char* buffer, int size) {
  if (!ReadLine(buffer, size)) buffer[0] = '\0';
  char word[kCommandLineRoom];
  std::snprintf(word, sizeof word, "%s", buffer);
  int code = LookupAnswerWord(word);
  if (code) return code;
  std::string message = GetErrorText(kTextOutOfSync);
  message += buffer;
  CmdFileWarning(buffer, message.c_str());
  return 0;
}

CommandFile::CommandFile(const char* path) {
  file = new CManagedFile(CPathName(path ? path : "", nullptr), "rt");
  ReadNext();
}

CommandFile::~CommandFile() { delete file; }

void CommandFile::ReadNext() {
  lookAheadValid = false;
  if (atEnd) return;
  char chunk[kCommandLineRoom];
  for (;;) {
    if (file->m_state != 0 && file->m_state != 1) {
      atEnd = true;
      return;
    }
    if (!file->ReadLine(chunk, sizeof chunk, nullptr, true)) {
      atEnd = true;
      return;
    }
    ++lineCount;
    std::size_t n = std::strlen(chunk);
    bool complete = n > 0 && chunk[n - 1] == '\n';
    // A line longer than the room is cut: the rest of it is read and dropped.
    char rest[kCommandLineRoom];
    while (!complete && n == sizeof chunk - 1 && file->ReadLine(rest, sizeof rest, nullptr, true)) {
      std::size_t m = std::strlen(rest);
      complete = m > 0 && rest[m - 1] == '\n';
    }
    while (n > 0 && (chunk[n - 1] == '\n' || chunk[n - 1] == '\r')) chunk[--n] = '\0';
    // A comment has its "*" first: after a blank it is a command line.
    if (chunk[0] == '*') continue;
    const char* text = SkipBelowBang(chunk);
    if (!*text) continue;  // a blank line
    std::snprintf(lookAhead, sizeof lookAhead, "%s", text);
    lookAheadValid = true;
    return;
  }
}

char* CommandFile::ReadLine(char* buffer, int size) {
  if (!g_playback.active && delivered) return nullptr;
  if (pushedBack) {
    pushedBack = false;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", pushedBackLine);
    return buffer;
  }
  if (!lookAheadValid) return nullptr;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", lookAhead);
  lastLine = lineCount;
  delivered = true;
  ReadNext();
  if (!lookAheadValid && g_playback.active == this) g_playback.active = nullptr;  // the last line
  return buffer;
}

// --- the command log --------------------------------------------------------------------------

CommandLogFile::CommandLogFile(const char* path, const char* title) : TextOutFile(path, title) {}

CommandLogFile::~CommandLogFile() = default;

int CommandLogFile::VPrintf(const char* format, va_list args) { return TextOutFile::VPrintf(format, args); }

CommandLogFile* CommandLogFile::Start(const char* path, const char* version, const char* program) {
  std::string name(path ? path : "");
  if (PathGetFileName(name.c_str()).Find('.') < 0) name += ".cmd";
  return Open(name.c_str(), version, program);
}

CommandLogFile* CommandLogFile::Open(const char* path, const char* version, const char* program) {
  // The header's date is the C library's fixed 24 characters, read from the
  // suite's clock so that a fixed clock fixes it.
  char when[64] = "";
  FormatTimeText(KernelTime(), when, sizeof when);
  std::size_t n = std::strlen(when);
  if (n > 0 && when[n - 1] == '\n') when[n - 1] = '\0';
  char title[200];
  std::snprintf(title, sizeof title, kTitleFormat, program ? program : "", version ? version : "", when);
  auto* log = new CommandLogFile(path ? path : "", title);
  if (log->openState != 0) {
    delete log;
    return nullptr;
  }
  return log;
}

// --- warnings and running a file ---------------------------------------------------------------

int CmdFileWarning(const char* line, const char* message) {
  CommandSource* source = g_playback.active;
  if (!source) {
    TellInfo(kWarningCaption, message);
    return 1;
  }
  std::string text = std::string(message) + kTryToContinue;
  g_playback.active = nullptr;
  int answer = AskOkCancel(kWarningCaption, text.c_str());
  if (answer == 1) {
    g_playback.active = source;
    source->PushBack(line);
  }
  return 1;
}

int CmdFileQuestion(const char* caption, const char* text) { return AskOkCancel(caption, text); }

int RunCommandFile(const char* path, const MenuTableRow* table) {
  if (g_playback.running) return -1;
  auto* file = new CommandFile(path);
  g_playback.active = g_playback.running = file;
  int result = file->Play(table);
  delete file;
  g_playback.active = g_playback.running = nullptr;
  return result;
}

// --- texts from other programs -------------------------------------------------------------

namespace {
bool IsBelowBang(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }
}  // namespace

CIpcTextSource::CIpcTextSource(const char* text) : text_(text ? text : "") {}

char* CIpcTextSource::ReadLine(char* buffer, int size) {
  if (!buffer || size < 1) return nullptr;
  if (pushedBack) {
    pushedBack = false;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", pushedBackLine);
    return buffer;
  }
  while (next_ < text_.size() && IsBelowBang(text_[next_])) ++next_;
  if (next_ >= text_.size()) {
    if (g_playback.active == this) g_playback.active = nullptr;
    return nullptr;
  }
  const std::size_t end = text_.find_first_of("\r\n", next_);
  const std::size_t stop = end == std::string::npos ? text_.size() : end;
  // A line longer than the room is cut, and the rest of it is dropped with
  // it: it never becomes a command of its own.
  const std::size_t room = static_cast<std::size_t>(size > kCommandLineRoom ? kCommandLineRoom : size) - 1;
  const std::size_t length = stop - next_ < room ? stop - next_ : room;
  std::memcpy(buffer, text_.data() + next_, length);
  buffer[length] = '\0';
  next_ = stop == text_.size() ? stop : stop + 1;
  while (next_ < text_.size() && IsBelowBang(text_[next_])) ++next_;
  if (next_ >= text_.size() && g_playback.active == this) g_playback.active = nullptr;  // the last line
  return buffer;
}
