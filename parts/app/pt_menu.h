// The model editor's menu bar "VevovEdav" and its command dispatcher: every
// menu item, accelerator key and toolbar button ends here. A command number
// is a group (high byte times 256) and an item (low byte, from 1). The
// dispatcher shows the wait cursor, clears the status line, writes the
// command's line to the command log when one is recorded, runs the
// command's handler and then brings the menu and toolbar states up to date.
//
// The handlers live with their menus (the File menu in parts/commands, the
// part, plot and window commands with the part and plot windows) and are
// registered with setHandler; a command whose handler is not registered
// says so in a box. What the refresh reads of the program comes from the
// frame through ptMenuHost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/window/wintypes_ui.h"
#include "winlayer/wl_menu.h"

class device;
class ptMenu;
struct MenuTableRow;

// The resource names of the menu and the accelerator table.
constexpr const char* kPartsMenuName = "VevovEdav";
constexpr const char* kPartsAcceleratorsName = "DirivIrudo";

// Command numbers the dispatcher and its callers name (the File menu's are
// parts/commands/file_commands.h's).
enum : UINT {
  kCmdEditCut = 513,
  kCmdEditParameter = 514,
  kCmdEditSpec = 515,
  kCmdTraceAdd = 769,
  kCmdTraceSelect = 770,
  kCmdPlotXAxis = 1025,
  kCmdPlotYAxis = 1026,
  kCmdPlotDisplay = 1027,
  kCmdToggleXLog = 1075,
  kCmdToggleYLog = 1076,
  kCmdViewFit = 1281,
  kCmdViewPan = 1287,
  kCmdViewRedraw = 1286,
  kCmdWindowClose = 1793,
  kCmdWindowArrange = 1794,
  kCmdWindowTile = 1795,
  kCmdWindowTileHorizontal = 1796,
  kCmdWindowTileVertical = 1797,
  kCmdWindowCascade = 1798,
  kCmdWindowSelectPlot = 1799,
  kCmdHelpContents = 2049,
  kCmdHelpAbout = 2050,
  kCmdPartNew = 2305,
  kCmdPartGet = 2306,
  kCmdPartSave = 2307,
  kCmdPartSaveAs = 2308,
  kCmdPartImport = 2309,
  kCmdPartExport = 2310,
  kCmdPartIbis = 2311,
  kCmdPartCopy = 2312,
  kCmdPartStress = 2313,
  kCmdPartCreate = 2314,
  kCmdExtractParameters = 2561,
  kCmdExtractOptions = 2562,
  kCmdSpecListNext = 2818,
  kCmdParamListNext = 2819,
  kCmdToolbar = 3073,
  kCmdSymbolOptions = 3074,
  kCmdPrintPlot = 4146,
};

// The model editor's command words for command files and other programs'
// command texts (group word, then item word; any case).
extern const MenuTableRow kPartsMenuTable[];

// What the menu reads of the program and asks of its frame.
class ptMenuHost {
 public:
  virtual ~ptMenuHost() = default;
  // The main frame and its MDI client (default processing, tiling).
  virtual HWND frameWindow() = 0;
  virtual HWND mdiClient() = 0;
  virtual int libraryOpen() = 0;
  virtual int libraryModified() = 0;
  // The open library's name as the question about it shows it.
  virtual const char* libraryName() = 0;
  virtual int partCurrent() = 0;
  // The part in hand (the device manager's), null without one.
  virtual device* currentPart() = 0;
  virtual int partWindowOpen() = 0;
  virtual int toolbarShown() = 0;
  // The plot-window group of the refresh (Trace, Plot, View, Edit Cut).
  virtual void updatePlotMenus(ptMenu& menu) = 0;
  // The program's display options brought to the windows (once, when the
  // menu is made).
  virtual void applyDisplayOptions() = 0;
  // The close checks before the program ends (File Exit, the close box):
  // the part in hand settled, then a modified library offered for saving
  // under the question box titled libraryTitle; 1 when the program may end.
  virtual int closeChecks(const char* libraryTitle) = 0;
  // The simulator's help file chosen at start-up (Help > User's Guide).
  virtual const char* simulatorHelpFile() = 0;
  // The part window's spec list (a list box of several selections) and
  // parameter list, which the list keys move in; null while the program
  // has no part window, and then the keys do nothing.
  virtual HWND specList() { return nullptr; }
  virtual HWND paramList() { return nullptr; }
};

// One run of a handler: the command, and the cursor the dispatcher puts
// back when the command ends (a handler that leaves a click pending sets
// its own).
struct ptCommandCall {
  UINT command;
  HCURSOR& restoreCursor;
  ptMenu& menu;
};
using ptHandler = std::function<void(ptCommandCall&)>;

class ptMenu : public wlMenu {
 public:
  explicit ptMenu(ptMenuHost& host);
  ~ptMenu() override;

  // Runs menu command group + item (group a multiple of 256).
  virtual void dispatch(UINT group, UINT item);
  void dispatchCommand(UINT command) { dispatch(command & 0xFF00u, command & 0xFFu); }

  // Brings the enabled, grey and checked states up to date.
  void refresh();

  // The status-line help text of command: buffer (filled, size bytes), or
  // null when the command's group has no texts.
  static const char* helpText(UINT command, char* buffer, int size);

  // The handler of command (an empty one takes it away).
  void setHandler(UINT command, ptHandler handler);
  bool hasHandler(UINT command) const;

  // Set by File Exit: no refresh runs while the program ends.
  int closing() const { return m_closing; }

  ptMenuHost& host() { return m_host; }

 private:
  // The command's row: its log line (null: none written here) and how it
  // runs.
  void runCommand(UINT command, HCURSOR& restoreCursor);
  bool runHandler(UINT command, HCURSOR& restoreCursor);
  void showUnavailable(UINT command);
  void passToFrame(UINT command);
  void runHelp(UINT command);
  void openLibrary(HCURSOR& restoreCursor);
  void exitProgram(HCURSOR& restoreCursor);
  void nextSpecLine();
  void editParameter();
  void editSpec();
  void nextParamLine();

  ptMenuHost& m_host;
  wlMenuItem* m_items = nullptr;  // the state table, ended by command 0
  std::map<UINT, ptHandler> m_handlers;
  int m_closing = 0;
};

// The command log's line for command when the dispatcher writes one before
// the handler runs (null: the handler writes its own, or none).
const char* ptLogLine(UINT command);

// The next line of the command file that plays, at most 133 characters,
// blanks, tabs and line ends trimmed at both ends into out; false at its
// end, and after a warning over owner for a longer line.
bool ptReadCommandLine(std::string& out, HWND owner);

// The selected lines of the part window's spec list (a list box of several
// selections), the first ten looked at: their indexes into marked (room for
// ten), and their number.
constexpr int kPtMostMarkedSpecs = 10;
int ptMarkedSpecs(HWND list, int* marked);
