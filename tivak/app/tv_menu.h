// The stimulus editor's main menu "TIVAKMENU" and its command dispatcher:
// every menu item, accelerator key, toolbar button, command file line and
// text from another program ends in tvMenu::dispatch. A command id is the
// pop-up's group (File 4096, Edit 4352, Stimulus 4608, Plot 4864, View 5120,
// Tools 5376, Window 5632, Help 5888) plus the item number.
//
// The menu keeps one state table of the menu's items (enabled, checked),
// which the toolbar mirrors through wlMenu. dispatch clears the status
// line, writes the command's logged line to the command log when one
// records, runs the handler registered for the command and brings the
// enabled states up to date. The handlers live with their commands
// (tivak/commands, tivak/view) and register themselves with setHandler; a
// command of the table without a handler says so in a box, and its item
// stays grey. What the refresh reads of the library and the plot comes
// through tvMenuHost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/window/wintypes_ui.h"
#include "winlayer/wl_menu.h"

class CStringSetting;
class tvMenu;

// The resource names of the menu and the accelerator table.
constexpr const char* kTivakMenuName = "TIVAKMENU";
constexpr const char* kTivakAcceleratorsName = "TivakAccel";

// The pop-ups' groups.
enum : UINT {
  kTvGroupFile = 4096,
  kTvGroupEdit = 4352,
  kTvGroupStimulus = 4608,
  kTvGroupPlot = 4864,
  kTvGroupView = 5120,
  kTvGroupTools = 5376,
  kTvGroupWindow = 5632,
  kTvGroupHelp = 5888,
};

// Command ids the dispatcher and the handlers name.
enum : UINT {
  kTvFileNew = 4097,
  kTvFileOpen = 4098,
  kTvFileClose = 4099,
  kTvFileSave = 4100,
  kTvFileSaveAs = 4101,
  kTvFileLogCommands = 4102,
  kTvFileRunCommands = 4103,
  kTvFilePrint = 4104,
  kTvFilePrinterSelect = 4105,
  kTvFilePageSetup = 4106,
  kTvFileExit = 4107,
  kTvFileRecent1 = 4108,  // to 4111
  kTvFileRecent4 = 4111,
  kTvFilePrintShortcut = 4147,  // the toolbar's Print: no menu item
  kTvEditDelete = 4353,
  kTvEditAttributes = 4354,
  kTvEditActivatePwl = 4355,
  kTvEditAdd = 4356,
  kTvEditAddRepeat = 4357,  // Ctrl+R and the toolbar: no menu item
  kTvStimulusNew = 4609,
  kTvStimulusGet = 4610,
  kTvStimulusCopy = 4611,
  kTvStimulusRemove = 4612,
  kTvStimulusRename = 4613,
  kTvStimulusChangeType = 4614,
  kTvStimulusSelect = 4659,       // the toolbar's and Trace Select
  kTvStimulusShiftSelect = 4660,  // the same, added to the selection
  kTvPlotAdd = 4865,
  kTvPlotAxisSettings = 4866,
  kTvPlotDelete = 4867,
  kTvPlotDigitalSize = 4868,
  kTvPlotUnsync = 4870,
  kTvViewFit = 5121,
  kTvViewIn = 5122,
  kTvViewOut = 5123,
  kTvViewArea = 5124,
  kTvViewPrevious = 5125,
  kTvViewRedraw = 5126,
  kTvViewPan = 5127,
  kTvViewToolbar = 5128,
  kTvViewStatusLine = 5129,
  kTvToolsLabelArrow = 5378,
  kTvToolsLabelBox = 5379,
  kTvToolsLabelCircle = 5380,
  kTvToolsLabelEllipse = 5381,
  kTvToolsLabelLine = 5382,
  kTvToolsLabelPolyline = 5383,
  kTvToolsLabelText = 5384,
  kTvToolsParameters = 5385,
  kTvToolsOptions = 5386,
  kTvWindowNew = 5633,
  kTvWindowClose = 5634,
  kTvWindowTitle = 5635,
  kTvWindowTile = 5636,
  kTvWindowTileHorizontal = 5637,
  kTvWindowTileVertical = 5638,
  kTvWindowCascade = 5639,
  kTvWindowFirstChild = 5640,  // the MDI client's window list
  kTvHelpSearch = 5889,
  kTvHelpKeyboard = 5890,
  kTvHelpUsersGuides = 5891,
  kTvHelpTechSupport = 5892,
  kTvHelpUsingHelp = 5893,
  kTvHelpAbout = 5894,
  kTvValueField = 40960,  // the toolbar's value field for new transitions
};

// What the menu reads of the program. A reader left unset means the
// program has no such thing (no main window, no library, no plot). The
// frame fills the windows; the library and plot readers are the
// document's (the current window's state) unless a host replaces them.
struct tvMenuHost {
  std::function<HWND()> frameWindow;
  std::function<HWND()> mdiClient;
  // The current plot window shows a library.
  std::function<bool()> libraryOpen;
  // That library holds at least one stimulus.
  std::function<bool()> libraryHasStimuli;
  // The current window has a plot.
  std::function<bool()> plotPresent;
  // The current plot's zoom history holds a level to go back to.
  std::function<bool()> zoomHistory;
  // The current window's number of plots, and whether another plot fits.
  std::function<int()> plotCount;
  std::function<bool()> roomForPlot;
  // The current plot shows digital rows.
  std::function<bool()> plotHasDigitalRows;
  // Gives the main window title (the frame keeps its own title text);
  // unset: the window's text is set.
  std::function<void(const char*)> setFrameTitle;
};

// One run of a handler: the command, the cursor the dispatcher puts back
// when the command ends (a handler that leaves a tool running sets its
// own), whether the busy cursor was on when the command came, and the menu.
struct tvCommandCall {
  UINT command;
  HCURSOR& restoreCursor;
  bool busyBefore;
  tvMenu& menu;
};
using tvHandler = std::function<void(tvCommandCall&)>;

class tvMenu : public wlMenu {
 public:
  // Loads "TIVAKMENU" and the state table in its start state; recentFiles
  // are the four display keys lastfile1..lastfile4 (null: no recent files),
  // appended to the File menu as 4108 to 4111.
  explicit tvMenu(CStringSetting* const* recentFiles = nullptr);
  ~tvMenu() override;

  // The readers host sets replace the menu's; those it leaves unset stay
  // (the menu starts with the document's: tv_menu_host.h).
  void setHost(const tvMenuHost& host);
  tvMenuHost& host() { return m_host; }

  // Once after the main window exists: the table's states on the menu and
  // toolbar, View Toolbar and View Status Line checked as the two display
  // settings say.
  void applyStartState(bool toolbarShown, bool statusLineShown);

  // Runs command group + item (group a multiple of 256).
  void dispatch(UINT group, UINT item);
  void dispatchCommand(UINT command) { dispatch(command & 0xFF00u, command & 0xFFu); }

  // The enabled states after a library opened, changed or closed, and
  // after windows opened or closed.
  void refreshFrameMenus();
  // The View items (and the Tools label items) as the current plot allows:
  // after a zoom, and while a pick is pending.
  void refreshViewMenus();

  // The Plot items: with enable and a current plot, Axis_Settings on, Add
  // while the window has fewer than 20 plots and room for one, Delete and
  // Unsync with more than one plot, Digital_Size while the plot shows
  // digital rows; all off otherwise.
  void updatePlotMenu(bool enable);

  // Posts Edit Add to the main window, to run after the current message.
  void postEditAdd();

  // The status-line help line of command while its item is selected; an id
  // without one clears the line.
  void showHelp(UINT command);
  // The help line's string id, 0 for none.
  static UINT helpTextId(UINT command);

  // The handler of command (an empty one takes it away). Registering
  // brings the item's state up to date.
  void setHandler(UINT command, tvHandler handler);
  bool hasHandler(UINT command) const;

  // Whether the item's table entry is enabled; false for an id the table
  // does not hold.
  bool itemEnabled(UINT command) const;

  // The command's logged line ("File New\n"), written before the handler
  // runs; null when the handler writes its own or none is written.
  static const char* logLine(UINT command);

  // The state table (ended by command 0), for the toolbar.
  wlMenuItem* itemTable() { return m_items; }

  // Set by File Exit's handler while the program ends: no refresh runs.
  void setClosing() { m_closing = true; }
  bool closing() const { return m_closing; }

 private:
  // Enables command when the rule says so and a handler can run it.
  void setEnabled(UINT command, bool on);
  void applyViewState(bool plot);
  void passToFrame(UINT command);
  void showUnavailable(UINT command);
  HWND frame() const;

  tvMenuHost m_host;
  wlMenuItem* m_items = nullptr;
  std::map<UINT, tvHandler> m_handlers;
  // The enabled state each item's rule asked for last, before the handler
  // check.
  std::map<UINT, bool> m_wanted;
  bool m_closing = false;
};
