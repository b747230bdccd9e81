// Command logs, command files and the display-state block.
#include "tivak/commands/command_files.h"

#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "simulator/util/engineering_text.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/command_words.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_object.h"
#include "tivak/view/stim_document.h"
#include "winlayer/wl_menu.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr UINT kTextLogTitle = 8059;
constexpr UINT kTextCommandExtension = 8237;
constexpr UINT kTextCommandFilter = 8238;
constexpr UINT kTextRunTitle = 8239;
constexpr UINT kTextNoFrame = 12642;

tvCommandFileFrame* g_frame = nullptr;

void setLogCheck(bool on) {
  wlMenu* menu = g_frame ? g_frame->menu() : nullptr;
  if (!menu) return;
  if (on)
    menu->checkItem(kTivakFileGroup, kTivakLogCommandsItem);
  else
    menu->uncheckItem(kTivakFileGroup, kTivakLogCommandsItem);
}

// The recorder set aside while something runs that must leave no line.
// A log the commands started meanwhile goes on when none was set aside;
// else it ends (one log at a time) and the one set aside goes on.
class LogAside {
 public:
  LogAside() : m_log(g_playback.commandLog) { g_playback.commandLog = nullptr; }
  ~LogAside() {
    if (g_playback.commandLog && !m_log) return;
    if (g_playback.commandLog) StopCommandLog();
    g_playback.commandLog = m_log;
    setLogCheck(m_log != nullptr);
  }
  LogAside(const LogAside&) = delete;
  LogAside& operator=(const LogAside&) = delete;

 private:
  TextOutFile* m_log;
};

void refreshMenus() {
  if (g_frame) g_frame->refreshMenus();
}

HWND owner() { return g_frame ? g_frame->mainWindow() : nullptr; }

// The file a command dialog chose, or empty after Cancel.
std::string chooseCommandFile(UINT titleId, int flags) {
  // The two commands' dialogs start in the current directory.
  const FileSelectState state = FileSelectInCurrentDirectory(stimText(kTextCommandExtension), flags);
  CFileSelectDialog dialog(nullptr, &state, stimText(titleId), kTextCommandFilter, 1);
  if (dialog.DoModal(owner()) != MSGBOX_OK) return std::string();
  const CPathName path = dialog.GetPathName();
  return path.IsEmpty() ? std::string() : std::string(static_cast<const char*>(path.GetFullPath()));
}

// Plays file through the frame's interpreter as the command file run as a
// whole; the caller keeps or sets aside the log.
int playAsRunningFile(const char* path) {
  if (!g_frame) {
    MsgBoxWarning(tvTextWith(kTextNoFrame, path ? path : "").c_str(), nullptr);
    return -1;
  }
  CommandFile file(path);
  g_playback.active = g_playback.running = &file;
  const int answer = g_frame->play(file);
  g_playback.active = g_playback.running = nullptr;
  return answer;
}

std::string number(double value, char unit) { return EngToText(value, unit, 13); }

std::string pair(double low, double high, char unit) { return number(low, unit) + " " + number(high, unit); }

// The axis's user display range when one is set (either end non-zero),
// else its current range, low end first.
std::string shownRange(const PlotAxis& axis, char unit) {
  double low = axis.worldStart, high = axis.worldEnd;
  if (axis.userMin != 0 || axis.userMax != 0) {
    low = axis.userMin;
    high = axis.userMax;
  }
  if (high < low) std::swap(low, high);
  return pair(low, high, unit);
}

}  // namespace

void useCommandFileFrame(tvCommandFileFrame* frame) { g_frame = frame; }
tvCommandFileFrame* commandFileFrame() { return g_frame; }

tvMenuCommandFiles::tvMenuCommandFiles(tvMenu& menu) : m_menu(menu) {
  useCommandFileFrame(this);
  m_menu.setHandler(kTvFileLogCommands, [](tvCommandCall&) { cmdLogCommands(); });
  m_menu.setHandler(kTvFileRunCommands, [](tvCommandCall&) { cmdRunCommands(); });
}

tvMenuCommandFiles::~tvMenuCommandFiles() {
  m_menu.setHandler(kTvFileLogCommands, nullptr);
  m_menu.setHandler(kTvFileRunCommands, nullptr);
  if (g_frame == this) useCommandFileFrame(nullptr);
}

HWND tvMenuCommandFiles::mainWindow() {
  return m_menu.host().frameWindow ? m_menu.host().frameWindow() : nullptr;
}

wlMenu* tvMenuCommandFiles::menu() { return &m_menu; }

void tvMenuCommandFiles::refreshMenus() {
  if (!m_menu.closing()) m_menu.refreshFrameMenus();
}

int tvMenuCommandFiles::play(CommandSource& source) { return CmdFileRunMenuText(source, kTivakCommandTable, m_menu); }

bool tvHasExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

bool openCommandLog(const char* path) {
  if (g_playback.commandLog) StopCommandLog();
  g_playback.commandLog = CommandLogFile::Open(path ? path : "", kTivakLogVersion, kTivakLogProgram);
  refreshMenus();
  // Checked while the log exists, however it was started.
  setLogCheck(g_playback.commandLog != nullptr);
  return g_playback.commandLog != nullptr;
}

void closeCommandLog() {
  if (!g_playback.commandLog) return;
  StopCommandLog();
  setLogCheck(false);
}

void cmdLogCommands() {
  if (g_playback.commandLog) {
    closeCommandLog();
    refreshMenus();
    return;
  }
  std::string path = chooseCommandFile(kTextLogTitle, kFileSelectSave);
  if (path.empty()) return;
  if (!tvHasExtension(path)) path += stimText(kTextCommandExtension);
  openCommandLog(path.c_str());
}

void cmdRunCommands() {
  if (g_playback.running) return;
  // Neither the dialog's answer nor the file's commands are recorded.
  LogAside aside;
  const std::string path = chooseCommandFile(kTextRunTitle, kFileSelectMustExist);
  if (path.empty()) return;
  playAsRunningFile(path.c_str());
}

int runCommandFile(const char* path) {
  if (g_playback.running) return -1;
  return playAsRunningFile(path);
}

// ---------------------------------------------------------------- display state

stimDisplayState displayStateOf(const tvPlotDisplay& plot) {
  stimDisplayState state;
  for (const std::string& name : plot.digitalRows) state.shown.push_back({name, true});
  for (const std::string& name : plot.analogRows) state.shown.push_back({name, false});
  if (!plot.xAxis) return state;
  // The axis settings dialog's own order: the universe mode after the
  // ranges.
  const bool analog = plot.yAxis != nullptr;
  const char yUnit = analog ? plot.yAxis->unit : ' ';
  state.axis.emplace_back("Xrange", shownRange(*plot.xAxis, 's'));
  if (analog) state.axis.emplace_back("Yrange", shownRange(*plot.yAxis, yUnit));
  state.universe = plot.autoUniverse ? "AutoUniverse" : "ManualUniverse";
  state.universeAt = state.axis.size();
  if (!plot.autoUniverse) {
    state.axis.emplace_back("Xuniverse", number(plot.xUniverseEnd, 's'));
    if (analog) state.axis.emplace_back("Yuniverse", pair(plot.yUniverseLow, plot.yUniverseHigh, yUnit));
  }
  state.axis.emplace_back("XminRes", number(plot.xMinResolution, 's'));
  state.axis.emplace_back("YminRes", number(plot.yMinResolution, yUnit));
  return state;
}

void WriteDisplayState(stimLibrary& library, const tvPlotDisplay& plot) { library.m_display = displayStateOf(plot); }

tvPlotDisplay displayOfCurrentPlot(const stimWindowState& state) {
  tvPlotDisplay display;
  const PlotWindowData* records = state.records;
  if (!records || records->currentPlot < 0 || records->currentPlot >= kMaxPlots) return display;
  const int index = records->currentPlot;
  const Plot* plot = records->plots[index];
  if (!plot) return display;
  const stimPlotState& rows = state.plot(index);
  for (const stimRowEntry& row : rows.digital)
    if (row.stimulus) display.digitalRows.push_back(row.stimulus->name);
  for (const stimBase* stimulus : rows.analog)
    if (stimulus) display.analogRows.push_back(stimulus->name);
  display.xAxis = plot->xAxis;
  if (!display.analogRows.empty() && plot->yAxisCount > 0) display.yAxis = plot->yAxes[0];
  const stimPlotLimits& limits = rows.limits;
  display.autoUniverse = limits.autoUniverse != 0;
  display.xUniverseEnd = limits.xUniverseMax;
  display.yUniverseLow = limits.yUniverseMin;
  display.yUniverseHigh = limits.yUniverseMax;
  display.xMinResolution = limits.xResolution;
  display.yMinResolution = limits.yResolution;
  return display;
}

void WriteDisplayState(stimWindowState& state) {
  if (stimLibrary* library = state.library()) WriteDisplayState(*library, displayOfCurrentPlot(state));
}

int runDisplayCommands(stimLibrary& library) {
  std::string temp;
  if (library.extractCommands(temp) != 1) return 0;
  // The file may be opened by a command that itself plays from a command
  // file or came from another program: that source goes on afterwards.
  CommandSource* const active = g_playback.active;
  CommandSource* const running = g_playback.running;
  int answer = 0;
  {
    LogAside aside;
    answer = playAsRunningFile(temp.c_str());
  }
  g_playback.active = active;
  g_playback.running = running;
  kremove(temp.c_str());
  library.setModified(false);
  return answer;
}
