// The viewer's side of the command language: its state, received texts,
// window identifiers and the argument lines of the selection commands.
#include "zovad/commands/command_language.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/textops.h"
#include "platform/controls/dialog.h"
#include "plot/texts/plot_texts.h"

namespace {

// Borrowed pointer: the setter only stores it, so the host must outlive its use here or be
// replaced by null. Every use below tests for null first.
CommandLanguageHost* g_host = nullptr;

constexpr char kInvalidWindow[] = "Invalid Plot Window Identifier '%s'";
constexpr char kInvalidPlot[] = "Invalid plot '%s'";
constexpr char kInvalidAxis[] = "Invalid Y axis '%s'";
constexpr int kDigitalArea = 4;

// Works in place and changes only A to Z; other bytes stay as they are.
void LowerCase(char* text) {
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

// The number after the first word of line, as "%d" reads it; false when
// there is none.
bool NumberAfterWord(const char* line, int* number) {
  // Skips leading blanks, then the first word whatever it says: "Plot 2" gives 2, while "Plot2"
  // leaves nothing to read and gives false.
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  return std::sscanf(p, "%d", number) == 1;
}

}  // namespace

CommandLanguageHost::~CommandLanguageHost() = default;
bool CommandLanguageHost::ActivateWindowOfDataFile(const char*) { return false; }

void SetCommandLanguageHost(CommandLanguageHost* host) { g_host = host; }
CommandLanguageHost* GetCommandLanguageHost() { return g_host; }

TextOutFile* CommandLog() { return g_playback.commandLog; }
CommandSource* RunningCommandFile() { return g_playback.running; }
CommandSource* CurrentCmdSource() { return g_playback.active; }
bool PlayingReceivedText() { return g_playback.active && !g_playback.running; }

bool RefusedAnswerRetry::Again() {
  // Both values are sampled before each run, so the next call can tell whether the playback ended
  // or a box went unanswered in between.
  const bool playing = CurrentCmdSource() != nullptr;
  const unsigned long nobody = ModalDialogsAnsweredByNobody();
  // The first call passes because ran_ is still false. If a file's last line gave the refused
  // answer, played_ is true and playing is now false, so the retry stops; after a typed answer
  // played_ is false and the dialog returns.
  if (ran_ && ((played_ && !playing) || nobody != answeredByNobody_)) return false;
  ran_ = true;
  played_ = playing;
  answeredByNobody_ = nobody;
  return true;
}

void CommandLogPrintf(const char* format, ...) {
  if (!g_playback.commandLog) return;
  va_list args;
  va_start(args, format);
  g_playback.commandLog->VPrintf(format, args);
  va_end(args);
}

char* ReadArgumentLine(char* buffer, int size) {
  if (!g_playback.active || !buffer || size < 1) return nullptr;
  return g_playback.active->ReadLine(buffer, size);
}

int CommandLanguageOnCommand(unsigned id) {
  switch (id) {
    case kCmdLogCommands:
      OnLogCommands();
      return 1;
    case kCmdRunCommands:
      OnRunCommands();
      return 1;
    case kCmdSelectPlotWindow:
      SelectPlotWindowCommand();
      return 1;
    default:
      return 0;
  }
}

int CommandLanguageMenuState(unsigned id, int* checked) {
  if (id != kCmdLogCommands && id != kCmdRunCommands) return 0;
  const bool on = id == kCmdLogCommands ? g_playback.commandLog != nullptr : g_playback.running != nullptr;
  if (checked) *checked = on ? 1 : 0;
  return 1;
}

// --- received texts ----------------------------------------------------------------------

int PlayReceivedText(const char* text) {
  // The source lives on this stack frame, so the active pointer must be put back before returning
  // or it would dangle. Saving the previous one also lets a text play while another source is
  // active.
  CIpcTextSource source(text);
  CommandSource* previous = g_playback.active;
  g_playback.active = &source;
  const int answer = source.Play(kViewerMenuTable);
  g_playback.active = previous;
  return answer;
}

// --- window identifiers ---------------------------------------------------------------------

std::string PlotWindowIdentifier(int number) {
  if (number < 1) return "";
  if (number <= 26) return std::string(1, static_cast<char>('A' + number - 1));
  std::string id;
  // For 53 the first letter is 'A' + 26 / 26 = 'B' and the second 'A' + 52 % 26 = 'A', giving
  // "BA".
  id += static_cast<char>('A' + (number - 27) / 26);
  id += static_cast<char>('A' + (number - 1) % 26);
  return id;
}

int PlotWindowNumber(const char* line) {
  if (!line) return 0;
  std::string text(line);
  TrimWhitespace(text.data());
  // The trim edits the characters but not the string's length, and the size tests below need the
  // real length.
  text.resize(std::strlen(text.c_str()));
  LowerCase(text.data());
  const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
  if (text.size() == 1 && letter(text[0])) return text[0] - 'a' + 1;
  // Inverse of PlotWindowIdentifier: "ba" gives 2 * 26 + 1 = 53.
  if (text.size() == 2 && letter(text[0]) && letter(text[1])) return (text[0] - 'a' + 1) * 26 + (text[1] - 'a' + 1);
  return 0;
}

void RecordPlotWindowActivated(int number) {
  // Writes the command and its argument line in the order SelectPlotWindowCommand reads them back
  // on replay.
  CommandLogPrintf("Window Select_PlotWindow\n%s\n", PlotWindowIdentifier(number).c_str());
}

void SelectPlotWindowCommand() {
  char line[kCommandLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return;  // a selection exists only for replay
  std::string shown(line);
  TrimWhitespace(shown.data());
  shown.resize(std::strlen(shown.c_str()));
  LowerCase(shown.data());
  // Takes the raw line, since PlotWindowNumber trims and lower-cases its own copy; shown serves
  // only the message.
  const int number = PlotWindowNumber(line);
  if (number == 0) {
    MessageBufferPrintf(kInvalidWindow, shown.c_str());
    MessageBufferShow();
    return;
  }
  if (g_host) g_host->ActivatePlotWindow(number);
}

int ReadTraceSelection(TraceSelectionLines* out) {
  *out = TraceSelectionLines{};
  char line[kCommandLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return 0;
  char* first = line;
  while (*first == ' ' || *first == '\t') ++first;
  LowerCase(first);
  // Three letters are enough, so any first line starting with "sea" selects the search form.
  if (std::strncmp(first, "sea", 3) == 0) {
    out->search = true;
    if (!ReadArgumentLine(line, sizeof line)) return 0;
    out->searchLine = line;
    return 1;
  }
  // Without a host the count is 0, so every plot number is refused.
  const int plots = g_host ? g_host->PlotCount() : 0;
  if (!NumberAfterWord(first, &out->plot) || out->plot < 1 || out->plot > plots) {
    MessageBufferPrintf(kInvalidPlot, first);
    return 0;
  }
  // Overwrites the buffer that first points into, so the plot must be checked and reported before
  // this read.
  if (!ReadArgumentLine(line, sizeof line)) return 0;
  LowerCase(line);
  const char* word = line;
  while (*word == ' ' || *word == '\t') ++word;
  const char* value = word;
  while (*value && *value != ' ' && *value != '\t') ++value;
  while (*value == ' ' || *value == '\t') ++value;
  if (std::strncmp(value, "digital", 7) == 0) {
    out->axis = kDigitalArea;
  } else if (!NumberAfterWord(line, &out->axis) || out->axis < 1 || out->axis > kDigitalArea) {
    MessageBufferPrintf(kInvalidAxis, line);
    return 0;
  }
  if (!ReadArgumentLine(line, sizeof line)) return 0;
  const char* name = line;
  while (*name == ' ' || *name == '\t') ++name;
  // Only leading blanks go; an empty line still succeeds, with an empty name.
  out->name = name;
  return 1;
}

int ReadPointArgument(double* x, double* y) {
  char line[kCommandLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return 0;
  double a = 0, b = 0;
  // The comma is required: "1.5 2" converts one number and is refused. "%lg" also accepts "inf"
  // and "nan", hence the finite tests; x and y are written only on success.
  if (std::sscanf(line, "%lg, %lg", &a, &b) != 2 || !std::isfinite(a) || !std::isfinite(b)) return 0;
  *x = a;
  *y = b;
  return 1;
}

int ReadPlotNumber(int* plot) {
  char line[kCommandLineRoom];
  if (!ReadArgumentLine(line, sizeof line)) return 0;
  int number = 0;
  if (std::sscanf(line, "%d", &number) != 1) return 0;
  // With 3 plots, 1 to 3 pass; on refusal *plot keeps its old value.
  if (number < 1 || number > (g_host ? g_host->PlotCount() : 0)) return 0;
  *plot = number;
  return 1;
}
