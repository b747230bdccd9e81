#include "parts/app/pt_menu.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "parts/app/app_texts.h"
#include "parts/commands/file_commands.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_status.h"

namespace {

constexpr char kCaption[] = "Varad";
constexpr char kHelpFileName[] = "parts.hlp";
constexpr char kLibraryRefHelp[] = "libref.hlp";

constexpr UINT kGroupEdit = 512;
constexpr UINT kGroupTrace = 768;
constexpr UINT kGroupPlot = 1024;
constexpr UINT kGroupView = 1280;
constexpr UINT kGroupWindow = 1792;
constexpr UINT kGroupHelp = 2048;
constexpr UINT kGroupPart = 2304;
constexpr UINT kGroupExtract = 2560;
constexpr UINT kGroupListKeys = 2816;
constexpr UINT kGroupOptions = 3072;
constexpr UINT kGroupFile = 4096;

bool knownGroup(UINT group) {
  switch (group) {
    case kGroupEdit: case kGroupTrace: case kGroupPlot: case kGroupView: case kGroupWindow:
    case kGroupHelp: case kGroupPart: case kGroupExtract: case kGroupListKeys: case kGroupOptions:
    case kGroupFile:
      return true;
    default:
      return false;
  }
}

struct LogRow {
  UINT command;
  const char* line;
};
// The lines the dispatcher writes before the handler runs; the other
// commands' handlers write their own (or none).
constexpr LogRow kLogLines[] = {
    {513, "Edit Cut\n"},
    {769, "Trace Add\n"},
    {1025, "Plot X_Axis_Settings\n"},
    {1026, "Plot Y_Axis_Settings\n"},
    {1286, "View Redraw\n"},
    {1793, "Window Close\n"},
    {1794, "Window Arrange\n"},
    {1795, "Window Tile\n"},
    {1796, "Window Tile_Horizontal\n"},
    {1797, "Window Tile_Vertical\n"},
    {1798, "Window Cascade\n"},
    {2305, "Part New_Part\n"},
    {2306, "Part Get_Part\n"},
    {2309, "Part Import\n"},
    {2310, "Part Export\n"},
    {2311, "Part Ibis\n"},
    {2312, "Part Copy_Part\n"},
    {2314, "Part CreatePart\n"},
    {2561, "Extract Parameter\n"},
    {2562, "Extract Option\n"},
    {4097, "File OpenLib\n"},
    {4098, "File SaveLib\n"},
    {4099, "File SaveAsLib\n"},
    {4100, "File Print\n"},
    {4101, "File Setup\n"},
    {4105, "File Exit\n"},
};

// The commands that run a handler (the dispatcher's table); a listed
// command without a registered handler says it is not available.
bool isHandlerCommand(UINT command) {
  switch (command) {
    case 513: case 769: case 770: case 1025: case 1026: case 1027: case 1075:
    case 1076: case 1281: case 1282: case 1283: case 1284: case 1285: case 1286: case 1287:
    case 1793: case 1794: case 1799: case 2305: case 2306: case 2307: case 2308: case 2309:
    case 2310: case 2311: case 2312: case 2314: case 2561: case 2562:
    case 3073: case 3074: case 4097: case 4098: case 4099: case 4100: case 4101: case 4102:
    case 4103: case 4104: case 4106: case 4107: case 4108: case 4109: case 4146:
      return true;
    default:
      return false;
  }
}

struct HelpRow {
  UINT command;
  UINT text;
};
constexpr HelpRow kHelpTexts[] = {
    {513, 12109},  {514, 12136},  {515, 12135},  {769, 12118},  {1025, 12119}, {1026, 12120},
    {1027, 12137}, {1075, kTextHelpToggleX}, {1076, kTextHelpToggleY}, {1281, 12121}, {1282, 12122},
    {1283, 12123}, {1284, 12124}, {1285, 12125}, {1286, 12126}, {1287, 12127}, {1793, 12128},
    {1794, 12129}, {1795, kTextHelpTile}, {1796, kTextHelpTileHorizontal}, {1797, kTextHelpTileVertical},
    {1798, kTextHelpCascade}, {2049, 12130}, {2050, 12131}, {2051, 12269}, {2054, 12271},
    {2055, 12266}, {2056, 12267}, {2057, 12268}, {2058, 12270}, {2059, 12272}, {2060, 12273},
    {2305, 12110}, {2306, 12111}, {2307, 12112}, {2308, 12113}, {2309, 12114}, {2310, 12115},
    {2311, 12138}, {2312, 12139}, {2313, kTextHelpStress}, {2561, 12116}, {2562, 12117},
    {3073, kTextHelpToolbar}, {3074, 12264}, {4097, 12101}, {4098, 12133}, {4099, 12134},
    {4100, 12102}, {4101, 12103}, {4102, 12104}, {4103, 12105}, {4104, 12106}, {4105, 12107},
    {4106, 12108}, {4107, 12108}, {4108, 12108}, {4109, 12108}, {4146, kTextHelpPrintPlot},
};

// Every item of the menu, the refreshed ones without a menu item too (the
// toolbar shows them), in their state at start; ended by command 0.
constexpr struct {
  UINT command;
  bool enabled;
} kStartStates[] = {
    {4097, true},  {4098, false}, {4099, false}, {4100, true},  {4101, false}, {4102, true},
    {4103, true},  {4104, true},  {4105, true},  {513, false},  {514, false},  {515, false},
    {2305, true},  {2312, true},  {2306, false}, {2307, false}, {2308, false}, {2311, true},
    {2310, true},  {2309, true},  {769, false},  {1027, false}, {1025, false}, {1026, false},
    {1281, false}, {1282, false}, {1283, false}, {1284, false}, {1285, false}, {1286, false},
    {1287, false}, {3073, true},  {2561, false}, {2562, false}, {3074, true},  {1793, false},
    {1794, false}, {1795, false}, {1796, false}, {1797, false}, {1798, false}, {2055, true},
    {2051, true},  {2059, true},  {2060, true},  {2058, true},  {2054, true},  {2050, true},
};
constexpr int kStateCount = static_cast<int>(sizeof kStartStates / sizeof kStartStates[0]);

void writeLog(const char* line) {
  if (g_playback.commandLog) g_playback.commandLog->Printf("%s", line);
}

std::string loadText(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

// The command's name as its command line reads ("Trace Add"), else its help
// text, else its number.
std::string commandName(UINT command) {
  const MenuTableRow* groups = kPartsMenuTable;
  for (const MenuTableRow* g = groups; g->word; ++g) {
    for (const MenuTableRow* r = groups + g->items; r->word; ++r) {
      if (r->command != command) continue;
      std::string name = std::string(g->word) + " " + r->word;
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      const std::size_t item = std::strlen(g->word) + 1;
      name[item] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[item])));
      return name;
    }
  }
  char buffer[512];
  if (ptMenu::helpText(command, buffer, sizeof buffer) && buffer[0] != ' ') return buffer;
  return std::to_string(command);
}

}  // namespace

const char* ptLogLine(UINT command) {
  for (const LogRow& row : kLogLines)
    if (row.command == command) return row.line;
  return nullptr;
}

ptMenu::ptMenu(ptMenuHost& host) : wlMenu(kPartsMenuName), m_host(host) {
  m_items = new wlMenuItem[kStateCount + 1]();
  for (int i = 0; i < kStateCount; ++i) {
    m_items[i].command = static_cast<std::uint16_t>(kStartStates[i].command & 0xFF00u);
    m_items[i].sub = static_cast<std::uint16_t>(kStartStates[i].command & 0xFFu);
    m_items[i].flags = kStartStates[i].enabled ? kMenuItemEnabled : 0;
    if (kStartStates[i].command == kCmdToolbar) m_items[i].flags |= kMenuItemChecked;
  }
  applyItemTable(m_items);
  m_host.applyDisplayOptions();
}

ptMenu::~ptMenu() {
  applyItemTable(nullptr);
  delete[] m_items;
}

void ptMenu::setHandler(UINT command, ptHandler handler) {
  if (handler)
    m_handlers[command] = std::move(handler);
  else
    m_handlers.erase(command);
}

bool ptMenu::hasHandler(UINT command) const { return m_handlers.count(command) != 0; }

void ptMenu::dispatch(UINT group, UINT item) {
  const UINT command = (group & 0xFF00u) | (item & 0xFFu);
  HCURSOR restore = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  wlStatusLine::setText("", -1, 0);
  runCommand(command, restore);
  if (!m_closing) refresh();
  SetCursor(restore);
}

void ptMenu::runCommand(UINT command, HCURSOR& restoreCursor) {
  const UINT group = command & 0xFF00u;
  if (!knownGroup(group)) {
    passToFrame(command);
    return;
  }
  if (group == kGroupHelp) {
    runHelp(command);
    passToFrame(command);
    return;
  }
  switch (command) {
    case kCmdWindowTile:
    case kCmdWindowTileHorizontal:
    case kCmdWindowTileVertical:
      writeLog(ptLogLine(command));
      if (HWND client = m_host.mdiClient())
        SendMessage(client, WM_MDITILE, command == kCmdWindowTileHorizontal ? MDITILE_HORIZONTAL : 0, 0);
      return;
    case kCmdWindowCascade:
      writeLog(ptLogLine(command));
      if (HWND client = m_host.mdiClient()) SendMessage(client, WM_MDICASCADE, 0, 0);
      return;
    case kCmdPartStress:
      return;
    case kCmdEditParameter:
      editParameter();
      return;
    case kCmdEditSpec:
      editSpec();
      return;
    case kCmdSpecListNext:
      nextSpecLine();
      return;
    case kCmdParamListNext:
      nextParamLine();
      return;
    case kFileOpenLibrary:
      openLibrary(restoreCursor);
      return;
    case kFileExit:
      exitProgram(restoreCursor);
      return;
    default:
      break;
  }
  if (isHandlerCommand(command)) {
    if (const char* line = ptLogLine(command)) writeLog(line);
    if (!runHandler(command, restoreCursor)) showUnavailable(command);
    return;
  }
  // An item of a known group that no row names: only the Window menu's
  // child list (1800 up) and the like reach the frame.
  if (group == kGroupWindow) passToFrame(command);
}

bool ptMenu::runHandler(UINT command, HCURSOR& restoreCursor) {
  auto found = m_handlers.find(command);
  if (found == m_handlers.end()) return false;
  ptCommandCall call{command, restoreCursor, *this};
  // A copy: the handler may replace itself.
  ptHandler handler = found->second;
  handler(call);
  return true;
}

void ptMenu::showUnavailable(UINT command) {
  char text[600];
  std::snprintf(text, sizeof text, loadText(kTextCommandUnavailable).c_str(), commandName(command).c_str());
  MsgBoxInfo(kCaption, text, m_host.frameWindow());
}

void ptMenu::passToFrame(UINT command) {
  HWND frame = m_host.frameWindow();
  if (frame) DefFrameProc(frame, m_host.mdiClient(), WM_COMMAND, command, 0);
}

void ptMenu::runHelp(UINT command) {
  HWND owner = m_host.frameWindow();
  HelpFile help(owner, kHelpFileName);
  switch (command) {
    case kCmdHelpContents: help.contents(); break;
    case kCmdHelpAbout: {
      const std::string title = loadText(kTextAboutTitle);
      MsgBoxInfo(loadText(kTextAboutCaption).c_str(), title.c_str(), owner);
      break;
    }
    case 2051: help.context(49153); break;
    case 2054: help.helpOnHelp(); break;
    case 2055: help.search(""); break;
    case 2056: help.context(36865); break;
    case 2057: help.context(36866); break;
    case 2058: help.context(36867); break;
    case 2059: {
      const char* file = m_host.simulatorHelpFile();
      if (file && *file) HelpFile(owner, file).context(1);
      break;
    }
    case 2060: HelpFile(owner, kLibraryRefHelp).context(1); break;
    default: break;  // 2052, 2053 and the unknown items: nothing
  }
}

// The save a Yes asks for is logged as a command of its own before the open
// command's line, so that the log plays back as save, then open: the open's
// file dialog reads its answers straight after its line.
void ptMenu::openLibrary(HCURSOR& restoreCursor) {
  if (m_host.libraryOpen() && m_host.libraryModified()) {
    char text[1200];
    std::snprintf(text, sizeof text, loadText(kTextSaveLibraryFirst).c_str(), m_host.libraryName());
    // While a command file plays no box is shown: the question counts as
    // No, as the device manager's questions do.
    const int answer = g_partsQuiet || g_playback.active ? MSGBOX_NO
                                                         : MsgBoxYesNo("Warning", text, m_host.frameWindow(), 1);
    if (answer == MSGBOX_YES) {
      writeLog(ptLogLine(kFileSaveLibrary));
      if (!runHandler(kFileSaveLibrary, restoreCursor)) showUnavailable(kFileSaveLibrary);
    }
  }
  writeLog(ptLogLine(kFileOpenLibrary));
  if (!runHandler(kFileOpenLibrary, restoreCursor)) showUnavailable(kFileOpenLibrary);
}

void ptMenu::exitProgram(HCURSOR& restoreCursor) {
  (void)restoreCursor;
  writeLog(ptLogLine(kFileExit));
  if (!m_host.closeChecks("Warning")) return;
  m_closing = 1;
  PostQuitMessage(0);
}

// The next line of the command file that plays (at most 133 characters),
// blanks, tabs and line ends taken off both ends; false at its end. A
// longer line is refused with a warning over owner rather than cut into a
// shorter parameter or spec line that reads as valid; playback goes on
// with the line after it.
namespace {
constexpr std::size_t kMostLineChars = 133;
}  // namespace

bool ptReadCommandLine(std::string& out, HWND owner) {
  char line[kCommandLineRoom] = "";
  if (!g_playback.active || !g_playback.active->ReadLine(line, sizeof line)) return false;
  if (std::strlen(line) > kMostLineChars) {
    MsgBoxWarning((loadText(kTextLineTooLong) + line).c_str(), owner);
    return false;
  }
  std::string text(line);
  const char* const kTrim = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kTrim);
  out = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(kTrim) - first + 1);
  return true;
}

int ptMarkedSpecs(HWND list, int* marked) {
  if (!list) return 0;
  const LRESULT n = SendMessage(list, LB_GETSELITEMS, kPtMostMarkedSpecs, reinterpret_cast<LPARAM>(marked));
  return n > 0 ? static_cast<int>(n) : 0;
}

// Edit Parameter: a command file's line is a parameter line for the part;
// otherwise the parameter of the list's selected line is edited with the
// selected specs marked.
void ptMenu::editParameter() {
  device* part = m_host.currentPart();
  if (!part) return;
  int marked[kPtMostMarkedSpecs] = {};
  const int markedCount = ptMarkedSpecs(m_host.specList(), marked);
  HWND params = m_host.paramList();
  if (g_playback.active) {
    std::string line;
    if (!ptReadCommandLine(line, m_host.frameWindow())) return;
    part->parseParam(line.c_str());
    part->refreshParamList(params, marked, markedCount);
    return;
  }
  if (!params) return;
  const LRESULT selected = SendMessage(params, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  char text[256] = "";
  if (SendMessage(params, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0) >= static_cast<LRESULT>(sizeof text)) return;
  SendMessage(params, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
  std::string name(text, std::strcspn(text, " \t"));
  if (!name.empty() && name.back() == '*') name.pop_back();
  if (part->editParam(name.c_str()) == 1) part->updateParam(name.c_str(), params, marked, markedCount);
}

// Edit Spec: a command file's line is a spec line for the part's specs;
// otherwise the one selected spec is edited (several: a warning).
void ptMenu::editSpec() {
  device* part = m_host.currentPart();
  if (!part) return;
  if (g_playback.active) {
    std::string line;
    if (!ptReadCommandLine(line, m_host.frameWindow())) return;
    if (part->specs) part->specs->parseSpec(line.c_str());
    return;
  }
  int marked[kPtMostMarkedSpecs] = {};
  const int markedCount = ptMarkedSpecs(m_host.specList(), marked);
  if (markedCount > 1) {
    MsgBoxWarning(loadText(kTextOneSpecOnly).c_str(), m_host.frameWindow());
    return;
  }
  if (markedCount == 1) part->editSpec(marked[0]);
}

// Ctrl+V: every selection of the curve list cleared (the first 64 looked
// at), then the line after the one selected, when exactly one was, else the
// first line, also when no line follows.
void ptMenu::nextSpecLine() {
  HWND list = m_host.specList();
  if (!list) return;
  constexpr int kMostSelected = 64;
  int selected[kMostSelected] = {};
  const LRESULT n = SendMessage(list, LB_GETSELITEMS, kMostSelected, reinterpret_cast<LPARAM>(selected));
  const int count = n > 0 ? static_cast<int>(n) : 0;
  for (int i = 0; i < count; ++i) SendMessage(list, LB_SETSEL, FALSE, selected[i]);
  int next = count == 1 ? selected[0] + 1 : 0;
  if (next >= SendMessage(list, LB_GETCOUNT, 0, 0)) next = 0;
  SendMessage(list, LB_SETSEL, TRUE, next);
}

// Ctrl+K: the parameter list's next line, the first after the last.
void ptMenu::nextParamLine() {
  HWND list = m_host.paramList();
  if (!list) return;
  const LRESULT lines = SendMessage(list, LB_GETCOUNT, 0, 0);
  if (lines <= 0) return;
  const LRESULT current = SendMessage(list, LB_GETCURSEL, 0, 0);
  SendMessage(list, LB_SETCURSEL, current < 0 || current + 1 >= lines ? 0 : current + 1, 0);
}

void ptMenu::refresh() {
  auto set = [this](UINT command, bool on) {
    if (on)
      enableItem(command & 0xFF00u, command & 0xFFu);
    else
      disableItem(command & 0xFF00u, command & 0xFFu);
  };
  auto check = [this](UINT command, bool on) {
    if (on)
      checkItem(command & 0xFF00u, command & 0xFFu);
    else
      uncheckItem(command & 0xFF00u, command & 0xFFu);
  };
  const bool part = m_host.partCurrent() != 0;
  const bool library = m_host.libraryOpen() != 0;
  set(kFileSaveLibrary, part);
  set(kFileSaveLibraryAs, library);
  set(kCmdPartNew, library);
  set(kCmdPartGet, library);
  for (UINT command : {kCmdPartSave, kCmdPartSaveAs, kCmdPartExport, kCmdEditParameter, kCmdEditSpec,
                       kCmdPlotDisplay})
    set(command, part);
  m_host.updatePlotMenus(*this);
  set(kCmdExtractParameters, part);
  set(kCmdExtractOptions, part);
  const bool partWindow = m_host.partWindowOpen() != 0;
  set(kCmdWindowClose, partWindow);
  set(kCmdWindowArrange, partWindow);
  check(kFileLogCommands, g_playback.commandLog != nullptr);
  check(kCmdToolbar, m_host.toolbarShown() != 0);
}

const char* ptMenu::helpText(UINT command, char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  buffer[0] = '\0';
  const UINT group = command & 0xFF00u;
  if (!knownGroup(group)) return nullptr;
  if (command == 2052 || command == 2053 || (group == kGroupWindow && command > kCmdWindowCascade)) return nullptr;
  UINT id = kTextBlankHelp;
  for (const HelpRow& row : kHelpTexts)
    if (row.command == command) id = row.text;
  AppLoadText(id, buffer, size);
  return buffer;
}
