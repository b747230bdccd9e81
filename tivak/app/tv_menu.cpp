#include "tivak/app/tv_menu.h"

#include <cstdio>
#include <string>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/app/tv_menu_texts.h"
#include "winlayer/wl_status.h"

namespace {

// The caption of the editor's warning boxes (the string table's "Warning").
constexpr UINT kTextWarningCaption = 8226;
// The recent files are the File menu's items 12 to 15.
constexpr UINT kFirstRecentItem = 12;

// Every item of the pop-ups (the toolbar-only commands too, which the
// toolbar shows), in its state when the program starts: 63 entries.
constexpr struct {
  UINT command;
  bool enabled;
} kStartStates[] = {
    // File
    {kTvFileNew, true}, {kTvFileOpen, true}, {kTvFileClose, false}, {kTvFileSave, false},
    {kTvFileSaveAs, false}, {kTvFileLogCommands, true}, {kTvFileRunCommands, true}, {kTvFilePrint, false},
    {kTvFilePrintShortcut, false}, {kTvFilePrinterSelect, true}, {kTvFilePageSetup, true}, {kTvFileExit, true},
    {4108, true}, {4109, true}, {4110, true}, {4111, true},
    // Edit
    {kTvEditDelete, false}, {kTvEditAttributes, false}, {kTvEditActivatePwl, false}, {kTvEditAdd, false},
    {kTvEditAddRepeat, false},
    // Stimulus
    {kTvStimulusNew, false}, {kTvStimulusGet, false}, {kTvStimulusCopy, false}, {kTvStimulusRemove, false},
    {kTvStimulusRename, false}, {kTvStimulusChangeType, false}, {kTvStimulusSelect, false},
    {kTvStimulusShiftSelect, false},
    // Plot
    {kTvPlotAdd, false}, {kTvPlotAxisSettings, false}, {kTvPlotDelete, false}, {kTvPlotDigitalSize, false},
    {kTvPlotUnsync, false},
    // View
    {kTvViewFit, false}, {kTvViewIn, false}, {kTvViewOut, false}, {kTvViewArea, false},
    {kTvViewPrevious, false}, {kTvViewRedraw, false}, {kTvViewPan, false},
    // Tools
    {kTvToolsLabelArrow, false}, {kTvToolsLabelBox, false}, {kTvToolsLabelCircle, false},
    {kTvToolsLabelEllipse, false}, {kTvToolsLabelLine, false}, {kTvToolsLabelPolyline, false},
    {kTvToolsLabelText, false}, {kTvToolsParameters, false}, {kTvToolsOptions, true},
    // Window
    {kTvWindowNew, false}, {kTvWindowClose, false}, {kTvWindowTitle, false}, {kTvWindowTile, false},
    {kTvWindowTileHorizontal, false}, {kTvWindowTileVertical, false}, {kTvWindowCascade, false},
    // Help
    {kTvHelpSearch, true}, {kTvHelpKeyboard, true}, {kTvHelpUsersGuides, true}, {kTvHelpTechSupport, true},
    {kTvHelpUsingHelp, true}, {kTvHelpAbout, true},
};
constexpr int kStateCount = static_cast<int>(sizeof kStartStates / sizeof kStartStates[0]);
static_assert(kStateCount == 63);

struct LogRow {
  UINT command;
  const char* line;
};
// The lines written to the command log before the handler runs; the other
// commands' handlers write their own lines, or none. Save As logs its own
// word: logged as "File Save" it played back as a Save under the old name,
// and the dialog's lines that follow were read as commands.
constexpr LogRow kLogLines[] = {
    {kTvFileNew, "File New\n"},
    {kTvFileOpen, "File Open\n"},
    {kTvFileClose, "File Close\n"},
    {kTvFileSave, "File Save\n"},
    {kTvFileSaveAs, "File Save_As\n"},
    {kTvFilePrint, "File Print\n"},
    {kTvFilePrintShortcut, "File Print\n"},
    {kTvFilePageSetup, "File Setup\n"},
    {kTvFileExit, "File Exit\n"},
    {kTvEditDelete, "Edit Delete\n"},
    {kTvEditAttributes, "Edit Attributes\n"},
    {kTvEditActivatePwl, "Edit ActivatePWL\n"},
    {kTvEditAdd, "Edit Add\n"},
    {kTvStimulusNew, "Stimulus New\n"},
    {kTvStimulusGet, "Stimulus Get\n"},
    {kTvStimulusCopy, "Stimulus Copy\n"},
    {kTvStimulusRemove, "Stimulus Remove\n"},
    {kTvStimulusRename, "Stimulus Rename\n"},
    {kTvStimulusChangeType, "Stimulus Change_Type\n"},
    {kTvPlotAdd, "Plot Add_Plot\n"},
    {kTvPlotAxisSettings, "Plot Axis_Settings\n"},
    {kTvPlotDelete, "Plot Delete_Plot\n"},
    {kTvPlotDigitalSize, "Plot Digital_size\n"},
    {kTvPlotUnsync, "Plot Unsync_Plot\n"},
    {kTvViewRedraw, "View Redraw\n"},
    {kTvToolsParameters, "Tools Parameters\n"},
    {kTvToolsOptions, "Tools Options\n"},
    {kTvWindowNew, "Window New\n"},
    {kTvWindowClose, "Window Close\n"},
    {kTvWindowTitle, "Window Title\n"},
    {kTvWindowTile, "Window Tile\n"},
    {kTvWindowTileHorizontal, "Window Tile_Horizontal\n"},
    {kTvWindowTileVertical, "Window Tile_Vertical\n"},
    {kTvWindowCascade, "Window Cascade\n"},
};

struct HelpRow {
  UINT command;
  UINT text;
};
constexpr HelpRow kHelpLines[] = {
    {4097, 8077}, {4098, 8078}, {4099, 8073}, {4100, 8083}, {4101, 8084}, {4102, 8076}, {4103, 8082},
    {4104, 8080}, {4147, 8080}, {4105, 8081}, {4106, 8079}, {4107, 8074}, {4108, 8075}, {4109, 8075},
    {4110, 8075}, {4111, 8075}, {4353, 8069}, {4354, 8066}, {4355, 8063}, {4356, 8064}, {4357, 8065},
    {4609, 8095}, {4610, 8094}, {4611, 8093}, {4612, 8096}, {4613, 8097}, {4614, 8273}, {4865, 8088},
    {4866, 8089}, {4867, 8090}, {4868, 8091}, {4870, 8092}, {5121, 8117}, {5122, 8118}, {5123, 8119},
    {5124, 8116}, {5125, 8121}, {5126, 8122}, {5127, 8120}, {5128, 8279}, {5129, 8280}, {5378, 8106},
    {5379, 8107}, {5380, 8108}, {5381, 8109}, {5382, 8110}, {5383, 8112}, {5384, 8113}, {5385, 8115},
    {5386, 8114}, {5633, 8125}, {5634, 8124}, {5635, 8126}, {5636, 8262}, {5637, 8263}, {5638, 8264},
    {5639, 8261}, {5889, 8086}, {5890, 8267}, {5891, 8268}, {5892, 8282}, {5893, 8087}, {5894, 8085},
    {kTvValueField, 8232},
};

// The commands the dispatcher runs through a handler: every item of the
// state table, and View Toolbar and View Status Line, which have check
// marks but no table entry.
bool isTableCommand(UINT command) {
  for (const auto& row : kStartStates)
    if (row.command == command) return true;
  return command == kTvViewToolbar || command == kTvViewStatusLine;
}

std::string loadText(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

void writeLog(const char* line) {
  if (line && g_playback.commandLog) g_playback.commandLog->Printf("%s", line);
}

}  // namespace

tvMenu::tvMenu(CStringSetting* const* recentFiles) : wlMenu(kTivakMenuName) {
  m_items = new wlMenuItem[kStateCount + 1]();
  for (int i = 0; i < kStateCount; ++i) {
    m_items[i].command = static_cast<std::uint16_t>(kStartStates[i].command & 0xFF00u);
    m_items[i].sub = static_cast<std::uint16_t>(kStartStates[i].command & 0xFFu);
    m_items[i].flags = 0;
    m_wanted[kStartStates[i].command] = kStartStates[i].enabled;
  }
  if (recentFiles) {
    setRecentFiles(recentFiles, kTvGroupFile, kFirstRecentItem);
    rebuildRecentFiles();
  }
  tvConnectMenuHost(*this);
}

void tvMenu::setHost(const tvMenuHost& host) {
  if (host.frameWindow) m_host.frameWindow = host.frameWindow;
  if (host.mdiClient) m_host.mdiClient = host.mdiClient;
  if (host.libraryOpen) m_host.libraryOpen = host.libraryOpen;
  if (host.libraryHasStimuli) m_host.libraryHasStimuli = host.libraryHasStimuli;
  if (host.plotPresent) m_host.plotPresent = host.plotPresent;
  if (host.zoomHistory) m_host.zoomHistory = host.zoomHistory;
  if (host.setFrameTitle) m_host.setFrameTitle = host.setFrameTitle;
}

tvMenu::~tvMenu() {
  tvDisconnectMenuHost(*this);
  applyItemTable(nullptr);
  delete[] m_items;
}

HWND tvMenu::frame() const { return m_host.frameWindow ? m_host.frameWindow() : nullptr; }

void tvMenu::applyStartState(bool toolbarShown, bool statusLineShown) {
  for (int i = 0; i < kStateCount; ++i) {
    const UINT command = kStartStates[i].command;
    const bool on = m_wanted[command] && hasHandler(command);
    m_items[i].flags = on ? kMenuItemEnabled : 0;
  }
  applyItemTable(m_items);
  if (toolbarShown)
    checkItem(kTvGroupView, kTvViewToolbar & 0xFFu);
  else
    uncheckItem(kTvGroupView, kTvViewToolbar & 0xFFu);
  if (statusLineShown)
    checkItem(kTvGroupView, kTvViewStatusLine & 0xFFu);
  else
    uncheckItem(kTvGroupView, kTvViewStatusLine & 0xFFu);
}

void tvMenu::setEnabled(UINT command, bool on) {
  m_wanted[command] = on;
  if (on && hasHandler(command))
    enableItem(command & 0xFF00u, command & 0xFFu);
  else
    disableItem(command & 0xFF00u, command & 0xFFu);
}

void tvMenu::setHandler(UINT command, tvHandler handler) {
  if (handler)
    m_handlers[command] = std::move(handler);
  else
    m_handlers.erase(command);
  auto wanted = m_wanted.find(command);
  if (wanted != m_wanted.end()) setEnabled(command, wanted->second);
}

bool tvMenu::hasHandler(UINT command) const { return m_handlers.count(command) != 0; }

bool tvMenu::itemEnabled(UINT command) const {
  return itemFlags(command & 0xFF00u, command & 0xFFu, kMenuItemEnabled) != 0;
}

const char* tvMenu::logLine(UINT command) {
  for (const LogRow& row : kLogLines)
    if (row.command == command) return row.line;
  return nullptr;
}

UINT tvMenu::helpTextId(UINT command) {
  for (const HelpRow& row : kHelpLines)
    if (row.command == command) return row.text;
  return 0;
}

void tvMenu::showHelp(UINT command) {
  if (const UINT id = helpTextId(command))
    wlStatusLine::setTextId(id, -1, 1);
  else
    wlStatusLine::setText("", -1, 1);
}

void tvMenu::dispatch(UINT group, UINT item) {
  const UINT command = (group & 0xFF00u) | (item & 0xFFu);
  wlStatusLine::setText("", 0, 0);
  wlStatusLine::setText("", 1, 0);
  if (!isTableCommand(command)) {
    passToFrame(command);
    return;
  }
  HCURSOR restore = GetCursor();
  const bool busy = restore != nullptr && restore == LoadCursor(nullptr, IDC_WAIT);
  writeLog(logLine(command));
  auto found = m_handlers.find(command);
  if (found == m_handlers.end()) {
    showUnavailable(command);
  } else {
    tvCommandCall call{command, restore, busy, *this};
    // A copy: the handler may replace or remove itself.
    tvHandler handler = found->second;
    handler(call);
    SetCursor(restore);
  }
  // A handler that ended the program may have taken the main window, and
  // the menu bar with it.
  const bool frameGone = m_host.frameWindow && !IsWindow(frame());
  if (!m_closing && !frameGone) refreshFrameMenus();
}

void tvMenu::passToFrame(UINT command) {
  HWND window = frame();
  if (window) DefFrameProc(window, m_host.mdiClient ? m_host.mdiClient() : nullptr, WM_COMMAND, command, 0);
}

void tvMenu::showUnavailable(UINT command) {
  std::string name;
  if (const char* line = logLine(command)) {
    name = line;
    name.pop_back();
  } else if (const UINT help = helpTextId(command)) {
    name = loadText(help);
  } else {
    name = std::to_string(command);
  }
  char text[600];
  std::snprintf(text, sizeof text, loadText(kTextTvCommandUnavailable).c_str(), name.c_str());
  MsgBoxInfo(loadText(kTextWarningCaption).c_str(), text, frame());
}

void tvMenu::postEditAdd() {
  if (HWND window = frame()) PostMessage(window, WM_COMMAND, kTvEditAdd, 0);
}

void tvMenu::updatePlotMenu(bool enable) {
  const bool plot = enable && m_host.plotPresent && m_host.plotPresent();
  const int plots = plot && m_host.plotCount ? m_host.plotCount() : 0;
  setEnabled(kTvPlotAxisSettings, plot);
  setEnabled(kTvPlotAdd, plot && plots < kMaxPlots && m_host.roomForPlot && m_host.roomForPlot());
  setEnabled(kTvPlotDelete, plot && plots > 1);
  setEnabled(kTvPlotUnsync, plot && plots > 1);
  setEnabled(kTvPlotDigitalSize, plot && m_host.plotHasDigitalRows && m_host.plotHasDigitalRows());
}

void tvMenu::refreshViewMenus() { applyViewState(m_host.plotPresent && m_host.plotPresent()); }

void tvMenu::applyViewState(bool plot) {
  if (plot) {
    for (UINT command : {kTvViewFit, kTvViewIn, kTvViewOut, kTvViewArea, kTvViewPan, kTvViewRedraw})
      setEnabled(command, true);
    setEnabled(kTvViewPrevious, m_host.zoomHistory && m_host.zoomHistory());
    return;
  }
  for (UINT command : {kTvViewFit, kTvViewIn, kTvViewOut, kTvViewArea, kTvViewPrevious, kTvViewPan})
    setEnabled(command, false);
  for (UINT command = kTvToolsLabelArrow; command <= kTvToolsLabelText; ++command) setEnabled(command, false);
}

void tvMenu::refreshFrameMenus() {
  const bool library = m_host.libraryOpen && m_host.libraryOpen();
  if (library) {
    // What opening a library enables, so that the state is one of the
    // library alone, whoever refreshes.
    for (UINT command : {kTvFileClose, kTvFileSave, kTvFileSaveAs, kTvFilePrint, kTvFilePrintShortcut,
                         kTvStimulusNew})
      setEnabled(command, true);
    const bool stimuli = m_host.libraryHasStimuli && m_host.libraryHasStimuli();
    for (UINT command : {kTvStimulusGet, kTvStimulusRemove, kTvStimulusRename}) setEnabled(command, stimuli);
    for (UINT command : {kTvStimulusCopy, kTvStimulusSelect, kTvStimulusShiftSelect, kTvToolsParameters})
      setEnabled(command, true);
    for (UINT command = kTvWindowNew; command <= kTvWindowCascade; ++command) setEnabled(command, true);
    // A library's window always has its first plot.
    applyViewState(true);
    updatePlotMenu(true);
  } else {
    for (UINT command : {kTvFileClose, kTvFileSave, kTvFileSaveAs, kTvFilePrint, kTvFilePrintShortcut})
      setEnabled(command, false);
    for (UINT command = kTvEditDelete; command <= kTvEditAddRepeat; ++command) setEnabled(command, false);
    for (UINT command = kTvStimulusNew; command <= kTvStimulusChangeType; ++command) setEnabled(command, false);
    for (UINT command : {kTvStimulusSelect, kTvStimulusShiftSelect, kTvPlotAdd, kTvPlotAxisSettings, kTvPlotDelete,
                         kTvPlotDigitalSize, kTvPlotUnsync, kTvToolsParameters})
      setEnabled(command, false);
    for (UINT command = kTvWindowNew; command <= kTvWindowCascade; ++command) setEnabled(command, false);
    applyViewState(false);
    const std::string title = loadText(kTextTvProgramTitle);
    if (m_host.setFrameTitle)
      m_host.setFrameTitle(title.c_str());
    else if (HWND window = frame())
      SetWindowText(window, title.c_str());
  }
  if (g_playback.commandLog)
    checkItem(kTvGroupFile, kTvFileLogCommands & 0xFFu);
  else
    uncheckItem(kTvGroupFile, kTvFileLogCommands & 0xFFu);
}
