// The model editor's menu and dispatcher: the refresh table, the log lines
// written before the handlers, the help texts, File Exit and the question
// before another library opens, the command words, and the log's title.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_status.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"

namespace pt_menu_test {

namespace td = kstv::testdriver;

// What the frame would answer, set by each test.
struct FakeHost : ptMenuHost {
  HWND frameWindow() override { return nullptr; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return library; }
  int libraryModified() override { return modified; }
  const char* libraryName() override { return "m.lib"; }
  int partCurrent() override { return part; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return partWindow; }
  int toolbarShown() override { return toolbar; }
  void updatePlotMenus(ptMenu&) override { ++plotRefreshes; }
  void applyDisplayOptions() override { ++displayApplied; }
  int closeChecks(const char* libraryTitle) override {
    ++closeAsked;
    closeTitle = libraryTitle ? libraryTitle : "(null)";
    return closeOk;
  }
  const char* simulatorHelpFile() override { return "sorvan.hlp"; }

  int library = 0, modified = 0, part = 0, partWindow = 0, toolbar = 1, closeOk = 1;
  int plotRefreshes = 0, displayApplied = 0, closeAsked = 0;
  std::string closeTitle;  // the library question's title the last close checks were given
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PartsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    g_partsQuiet = 0;
  }
  void TearDown() override {
    if (g_playback.commandLog) {
      g_playback.commandLog->Finish();
      delete g_playback.commandLog;
      g_playback.commandLog = nullptr;
    }
    g_partsQuiet = 0;
    DesktopReset();
  }
  // Starts the log in the test's folder.
  std::string StartLog() {
    const std::string path = dir.win("rec.cmd");
    // As the File menu's Log Commands starts it.
    g_playback.commandLog = CommandLogFile::Open(path.c_str(), kPartsVersion, kPartsProgramName);
    EXPECT_NE(g_playback.commandLog, nullptr);
    return path;
  }
  // The log's lines after its title, the log closed.
  std::vector<std::string> LogBody(const std::string& path) {
    g_playback.commandLog->Finish();
    delete g_playback.commandLog;
    g_playback.commandLog = nullptr;
    std::vector<std::string> lines = ReadLines(dir.host("rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    (void)path;
    return lines;
  }
  bool Enabled(ptMenu& menu, UINT command) {
    const bool table = menu.itemFlags(command & 0xFF00u, command & 0xFFu, kMenuItemEnabled) != 0;
    // The menu bar agrees with the table wherever the bar has the item.
    const UINT state = GetMenuState(menu.handle(), command, MF_BYCOMMAND);
    if (state != static_cast<UINT>(-1)) {
      EXPECT_EQ((state & MF_GRAYED) == 0, table) << command;
    }
    return table;
  }
  bool Checked(ptMenu& menu, UINT command) {
    return menu.itemFlags(command & 0xFF00u, command & 0xFFu, kMenuItemChecked) != 0;
  }

  kstv::testing::TestDir dir;
  FakeHost host;
};

TEST_F(PartsMenu, TheMenuLoadsWithItsStartStatesAndAppliesTheDisplayOptions) {
  ptMenu menu(host);
  ASSERT_NE(menu.handle(), nullptr);
  EXPECT_EQ(host.displayApplied, 1);
  EXPECT_EQ(GetMenuItemCount(menu.handle()), 10);
  EXPECT_TRUE(Enabled(menu, 4097));
  EXPECT_FALSE(Enabled(menu, 4098));
  EXPECT_FALSE(Enabled(menu, 2306));
  EXPECT_TRUE(Enabled(menu, 2305));
  EXPECT_TRUE(Checked(menu, 3073));
  char text[80] = "";
  GetMenuString(menu.handle(), 4097, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open/Create Library...\tCtrl+O");
}

// Each popup's items in order, 0 where a separator stands, as the menu's
// table and its separator list give them.
TEST_F(PartsMenu, ThePopupsHoldTheirItemsAndSeparators) {
  ptMenu menu(host);
  const std::vector<std::vector<UINT>> expected = {
      {4097, 4098, 4099, 0, 4100, 4101, 4102, 0, 4103, 4104, 0, 4105},
      {513, 0, 514, 515},
      {2305, 2312, 2306, 0, 2311, 0, 2310, 2309},
      {769},
      {1027, 1025, 1026},
      {1281, 1282, 1283, 1284, 1285, 1286, 1287, 0, 3073},
      {2561},
      {3074},
      {1793, 0, 1795, 1796, 1797, 1798},
      {2055, 0, 2051, 2059, 2060, 0, 2058, 0, 2054, 0, 2050},
  };
  const char* titles[] = {"&File", "&Edit", "&Part", "&Trace", "P&lot", "&View", "E&xtract", "&Options", "&Window",
                          "&Help"};
  ASSERT_EQ(GetMenuItemCount(menu.handle()), 10);
  for (int i = 0; i < 10; ++i) {
    char title[40] = "";
    GetMenuString(menu.handle(), static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, titles[i]);
    HMENU popup = GetSubMenu(menu.handle(), i);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    for (int k = 0; k < GetMenuItemCount(popup); ++k) ids.push_back(GetMenuItemID(popup, k));
    EXPECT_EQ(ids, expected[static_cast<std::size_t>(i)]) << titles[i];
  }
}

// The refresh rules, worked from the menu's table: Save Library with a
// part, SaveAs with a library, Part New/Get with a library, the part's
// items and Extract with a part, Window Close/Arrange with a part window,
// the two check marks with the log and the toolbar.
TEST_F(PartsMenu, TheRefreshFollowsTheLibraryThePartAndTheWindows) {
  struct Case {
    int library, part, partWindow, toolbar, log;
    bool save, saveAs, newGet, partItems, windowClose;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, false, false, false, false, false},
      {1, 0, 0, 1, 0, false, true, true, false, false},  // a library open, no part
      {1, 1, 1, 0, 1, true, true, true, true, true},
      {0, 1, 0, 1, 1, true, false, false, true, false},  // a part without library
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.library << c.part << c.partWindow << c.toolbar << c.log);
    host.library = c.library;
    host.part = c.part;
    host.partWindow = c.partWindow;
    host.toolbar = c.toolbar;
    if (c.log) StartLog();
    ptMenu menu(host);
    const int before = host.plotRefreshes;
    menu.refresh();
    EXPECT_EQ(host.plotRefreshes, before + 1);
    EXPECT_EQ(Enabled(menu, 4098), c.save);
    EXPECT_EQ(Enabled(menu, 4099), c.saveAs);
    for (UINT command : {2305u, 2306u}) EXPECT_EQ(Enabled(menu, command), c.newGet) << command;
    for (UINT command : {2307u, 2308u, 2310u, 514u, 515u, 1027u, 2561u, 2562u})
      EXPECT_EQ(Enabled(menu, command), c.partItems) << command;
    for (UINT command : {1793u, 1794u}) EXPECT_EQ(Enabled(menu, command), c.windowClose) << command;
    EXPECT_EQ(Checked(menu, 4103), c.log != 0);
    EXPECT_EQ(Checked(menu, 3073), c.toolbar != 0);
    // Items the refresh does not name keep their state.
    EXPECT_TRUE(Enabled(menu, 4097));
    EXPECT_TRUE(Enabled(menu, 2309));
    if (g_playback.commandLog) {
      g_playback.commandLog->Finish();
      delete g_playback.commandLog;
      g_playback.commandLog = nullptr;
    }
  }
}

TEST_F(PartsMenu, TheLogLineComesBeforeTheHandlerAndMissingHandlersSaySo) {
  const std::string path = StartLog();
  ptMenu menu(host);
  std::vector<UINT> ran;
  auto handler = [&](ptCommandCall& call) {
    ran.push_back(call.command);
    g_playback.commandLog->Printf("handled %u\n", call.command);
  };
  for (UINT command : {4098u, 2309u, 2307u, 1286u, 4103u}) menu.setHandler(command, handler);
  menu.dispatch(4096, 2);   // File Save Library
  menu.dispatch(2304, 5);   // Part Import
  menu.dispatch(2304, 3);   // Part Save: its handler logs
  menu.dispatch(1280, 6);   // View Redraw
  menu.dispatch(4096, 3);   // SaveAs: no handler
  menu.dispatch(1280, 8);   // an item View does not have
  menu.dispatch(1792, 3);   // Window Tile: the dispatcher's own
  menu.dispatch(2048, 52);  // Help: nothing for 2052
  EXPECT_EQ(ran, (std::vector<UINT>{4098, 2309, 2307, 1286}));
  EXPECT_EQ(LogBody(path), (std::vector<std::string>{"File SaveLib", "handled 4098", "Part Import", "handled 2309",
                                                      "handled 2307", "View Redraw", "handled 1286",
                                                      "File SaveAsLib", "Window Tile"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The command \"File Saveaslib\" is not available in this program."),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_FALSE(menu.closing());
}

// The wait cursor for the whole command, the status line's default pane
// cleared first, the cursor before put back after, or the one a handler
// leaves for a pending click.
TEST_F(PartsMenu, TheWaitCursorLastsTheCommandAndTheStatusLineIsCleared) {
  std::vector<std::string> status;
  wlStatusLine::setSink([&](const char* text) { status.push_back(text ? text : ""); });
  wlStatusLine::setText("Ready", -1, 0);
  ptMenu menu(host);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  SetCursor(arrow);
  HCURSOR during = nullptr;
  std::string statusDuring = "unset";
  menu.setHandler(2305, [&](ptCommandCall&) {
    during = GetCursor();
    statusDuring = wlStatusLine::text();
  });
  menu.setHandler(1282, [&](ptCommandCall& call) { call.restoreCursor = cross; });
  menu.dispatch(2304, 1);
  EXPECT_EQ(during, LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(statusDuring, "");
  EXPECT_EQ(GetCursor(), arrow);
  menu.dispatch(1280, 2);
  EXPECT_EQ(GetCursor(), cross);
  EXPECT_EQ(status, (std::vector<std::string>{"Ready", ""}));
  wlStatusLine::setSink(nullptr);
}

TEST_F(PartsMenu, FileExitRunsTheCloseChecksAndNoRefreshAfterIt) {
  const std::string path = StartLog();
  ptMenu menu(host);
  host.closeOk = 0;
  int refreshes = host.plotRefreshes;
  menu.dispatch(4096, 9);
  EXPECT_EQ(host.closeAsked, 1);
  // File Exit's library question is titled plainly, unlike the close box's.
  EXPECT_EQ(host.closeTitle, "Warning");
  EXPECT_FALSE(menu.closing());
  EXPECT_EQ(host.plotRefreshes, refreshes + 1);
  host.closeOk = 1;
  refreshes = host.plotRefreshes;
  menu.dispatch(4096, 9);
  EXPECT_TRUE(menu.closing());
  EXPECT_EQ(host.plotRefreshes, refreshes);
  MSG msg{};
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(LogBody(path), (std::vector<std::string>{"File Exit", "File Exit"}));
}

TEST_F(PartsMenu, OpeningAnotherLibraryAsksAboutTheModifiedOne) {
  const std::string path = StartLog();
  host.library = 1;
  host.modified = 1;
  ptMenu menu(host);
  std::vector<UINT> ran;
  auto handler = [&](ptCommandCall& call) { ran.push_back(call.command); };
  menu.setHandler(4097, handler);
  menu.setHandler(4098, handler);
  td::QueueMessageBoxAnswer(MSGBOX_YES);
  menu.dispatch(4096, 1);
  td::QueueMessageBoxAnswer(MSGBOX_NO);
  menu.dispatch(4096, 1);
  // While a command file plays nobody is asked: No.
  g_partsQuiet = 1;
  menu.dispatch(4096, 1);
  EXPECT_EQ(ran, (std::vector<UINT>{4098, 4097, 4097, 4097}));
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Library m.lib has not been saved.  Save library?"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[0].find("Warning"), std::string::npos);
  // The save is logged before the open's line, so that the open's answers
  // follow its line when the log plays.
  EXPECT_EQ(LogBody(path),
            (std::vector<std::string>{"File SaveLib", "File OpenLib", "File OpenLib", "File OpenLib"}));
  // Without changes nobody is asked.
  host.modified = 0;
  g_partsQuiet = 0;
  menu.dispatch(4096, 1);
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
}

TEST_F(PartsMenu, HelpTextsByCommand) {
  struct Case {
    UINT command;
    const char* text;  // null: no text
  };
  const Case cases[] = {
      {513, "Delete selected trace"},
      {1287, "Pan so that the selected point becomes the center of the plot"},
      {1795, "Arrange Windows to tile."},
      {1798, "Arrange windows to cascade"},
      {2313, "Input Stress Data for model/subckt"},
      {3073, "Display/Hide toolbar"},
      {4107, "Load recent data file"},
      {4146, "Print current plot to printer"},
      {1076, "Toggle Y axis between Log and Linear Scale"},
      {1288, "                                        "},  // known group, unknown item
      {770, "                                        "},
      {2052, nullptr},
      {1799, nullptr},
      {1801, nullptr},
      {0x5001, nullptr},  // a group the menu does not have
  };
  for (const Case& c : cases) {
    char buffer[128] = "x";
    const char* text = ptMenu::helpText(c.command, buffer, sizeof buffer);
    if (!c.text) {
      EXPECT_EQ(text, nullptr) << c.command;
      continue;
    }
    ASSERT_NE(text, nullptr) << c.command;
    EXPECT_STREQ(text, c.text) << c.command;
  }
}

// The keys as the menu's texts and the key list give them: letter keys
// alone for the View commands, Ctrl letters, F1, Insert and Delete with and
// without Shift.
TEST_F(PartsMenu, TheAcceleratorTableGivesEachKeyItsCommand) {
  HACCEL table = LoadAccelerators(nullptr, kPartsAcceleratorsName);
  ASSERT_NE(table, nullptr);
  const int count = CopyAcceleratorTable(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<std::size_t>(count));
  CopyAcceleratorTable(table, entries.data(), count);
  std::vector<std::string> got;
  for (const ACCEL& a : entries) {
    EXPECT_TRUE(a.fVirt & FVIRTKEY);
    std::string key;
    if (a.fVirt & FSHIFT) key += "Shift+";
    if (a.fVirt & FCONTROL) key += "Ctrl+";
    if (a.key == VK_F1) key += "F1";
    else if (a.key == VK_INSERT) key += "Insert";
    else if (a.key == VK_DELETE) key += "Delete";
    else key += static_cast<char>(a.key);
    got.push_back(key + " " + std::to_string(a.cmd));
  }
  const std::vector<std::string> expected = {
      "F1 2049",      "A 1284",       "Ctrl+B 2311",  "Ctrl+C 2312",  "Ctrl+D 1027",  "Ctrl+E 2561",
      "F 1281",       "Ctrl+G 2306",  "I 1282",       "Ctrl+K 2819",  "L 1286",       "Ctrl+M 2307",
      "Ctrl+N 4097",  "O 1283",       "Ctrl+O 4097",  "P 1285",       "Ctrl+P 4100",  "Ctrl+Q 515",
      "Ctrl+R 514",   "Ctrl+S 4098",  "Ctrl+T 769",   "Ctrl+V 2818",  "Ctrl+X 513",   "Ctrl+Y 1026",
      "Ctrl+Z 1025",  "Shift+Insert 769", "Insert 769", "Shift+Delete 513", "Delete 513"};
  EXPECT_EQ(got, expected);
  DestroyAcceleratorTable(table);
}

// The list keys over the part window's two lists: Ctrl+V clears the curve
// list's selections and selects the line after a single one (the first
// after the last, or after several); Ctrl+K steps the parameter list,
// wrapping.
TEST_F(PartsMenu, TheListKeysMoveTheSelections) {
  ASSERT_TRUE(InitStandardControls());
  struct ListHost : FakeHost {
    HWND specList() override { return specs; }
    HWND paramList() override { return params; }
    HWND specs = nullptr, params = nullptr;
  } lists;
  lists.specs = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS | LBS_EXTENDEDSEL, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  lists.params = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(lists.specs, nullptr);
  ASSERT_NE(lists.params, nullptr);
  for (const char* line : {"a", "b", "c", "d"}) SendMessage(lists.specs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  for (const char* line : {"IS", "N", "RS"}) SendMessage(lists.params, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  ptMenu menu(lists);
  auto selectedSpecs = [&] {
    std::vector<int> lines;
    for (int i = 0; i < 4; ++i)
      if (SendMessage(lists.specs, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) lines.push_back(i);
    return lines;
  };
  const std::pair<std::vector<int>, std::vector<int>> specCases[] = {
      {{1, 2, 3}, {0}}, {{1}, {2}}, {{3}, {0}}, {{}, {0}}, {{0, 3}, {0}},
  };
  for (const auto& [before, after] : specCases) {
    SendMessage(lists.specs, LB_SETSEL, FALSE, -1);
    for (int line : before) SendMessage(lists.specs, LB_SETSEL, TRUE, line);
    menu.dispatch(2816, 2);
    EXPECT_EQ(selectedSpecs(), after) << before.size();
  }
  const std::pair<int, int> paramCases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}};
  for (const auto& [before, after] : paramCases) {
    SendMessage(lists.params, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
    menu.dispatch(2816, 3);
    EXPECT_EQ(SendMessage(lists.params, LB_GETCURSEL, 0, 0), after) << before;
  }
  // Without a part window the keys do nothing, and say nothing.
  FakeHost none;
  ptMenu bare(none);
  bare.dispatch(2816, 2);
  bare.dispatch(2816, 3);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  DestroyWindow(lists.specs);
  DestroyWindow(lists.params);
}

// A part of two parameters whose spec editor says which spec it opened,
// and a parameter dialog that accepts a change.
struct EditedPart : device {
  EditedPart() : device("D1") { setParams(kParams, 2); }
  int editSpec(int index) override {
    edited.push_back(index);
    return 1;
  }
  int extract() override { return 0; }
  static constexpr modelParam kParams[] = {{"IS", 1e-14, 1e-14, 1e-20, .1, 0, 0}, {"N", 1, 1, .1, 10, 0, 0}};
  std::vector<int> edited;
};
struct AcceptingDialog : paramEditDialog {
  int run(modelParam& param, bool& changed) override {
    names.push_back(param.name);
    param.value = 2;
    changed = true;
    return 1;
  }
  std::vector<std::string> names;
};

// Edit Spec opens the one selected spec and refuses several; Edit
// Parameter edits the selected line's parameter (its "*" taken off) and
// rewrites the line; while a command file plays both read their line from
// it instead.
TEST_F(PartsMenu, EditSpecAndEditParameterWorkOnTheSelectionOrTheCommandFile) {
  ASSERT_TRUE(InitStandardControls());
  struct PartHost : FakeHost {
    device* currentPart() override { return partInHand; }
    HWND specList() override { return specs; }
    HWND paramList() override { return params; }
    device* partInHand = nullptr;
    HWND specs = nullptr, params = nullptr;
  } partHost;
  EditedPart part;
  AcceptingDialog dialog;
  useParamEditDialog(&dialog);
  partHost.partInHand = &part;
  partHost.part = 1;
  partHost.specs = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS | LBS_EXTENDEDSEL, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
  partHost.params = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
  for (const char* line : {"Forward Current", "Capacitance", "Reverse Recovery"})
    SendMessage(partHost.specs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  const int marked[] = {0};
  part.fillParamList(partHost.params, marked, 1);
  ptMenu menu(partHost);

  SendMessage(partHost.specs, LB_SETSEL, TRUE, 0);
  SendMessage(partHost.specs, LB_SETSEL, TRUE, 2);
  menu.dispatch(512, 3);
  EXPECT_TRUE(part.edited.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Only 1 spec may be selected for edit"), std::string::npos);
  SendMessage(partHost.specs, LB_SETSEL, FALSE, 0);
  menu.dispatch(512, 3);
  EXPECT_EQ(part.edited, (std::vector<int>{2}));

  SendMessage(partHost.params, LB_SETCURSEL, 0, 0);
  menu.dispatch(512, 2);
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"IS"}));
  EXPECT_EQ(part.paramValue(0), 2);
  char line[64] = "";
  SendMessage(partHost.params, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  // Rewritten with the curve list's selection (line 2), which IS (of curve
  // 0) is not marked by: no asterisk now.
  EXPECT_STREQ(line, "IS\t2");

  // Played: the parameter line sets N, the curve line is taken from the file
  // (this part has no curves to give it to), no dialog opens.
  dir.write("play.cmd", "  N=3.5 \t\nFORWARD CURRENT (1,2)\nlast\n");
  CommandFile file(dir.win("play.cmd").c_str());
  g_playback.active = &file;
  menu.dispatch(512, 2);
  menu.dispatch(512, 3);
  EXPECT_EQ(part.paramValue(1), 3.5);
  EXPECT_EQ(dialog.names.size(), 1u);
  EXPECT_EQ(part.edited.size(), 1u);
  char next[64] = "";
  ASSERT_NE(file.ReadLine(next, sizeof next), nullptr);
  EXPECT_STREQ(next, "last");
  g_playback.active = nullptr;
  useParamEditDialog(nullptr);
  DestroyWindow(partHost.specs);
  DestroyWindow(partHost.params);
}

// A played line longer than 133 characters is refused whole: cut at 133 it
// would still read as a parameter line (here N=3.5 without the IS that
// follows), so nothing of it is applied and the next line plays as usual.
TEST_F(PartsMenu, APlayedLineLongerThanTheEditorsLineIsRefusedWhole) {
  ASSERT_TRUE(InitStandardControls());
  struct PartHost : FakeHost {
    device* currentPart() override { return partInHand; }
    HWND paramList() override { return params; }
    device* partInHand = nullptr;
    HWND params = nullptr;
  } partHost;
  EditedPart part;
  partHost.partInHand = &part;
  partHost.params = CreateWindowEx(0, "ListBox", "", WS_OVERLAPPED | LBS_HASSTRINGS, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
  part.fillParamList(partHost.params, nullptr, 0);
  ptMenu menu(partHost);
  // 133 characters are taken: "N=2" padded to 133 with blanks inside the
  // line; 134 are refused.
  const std::string fits = "N=2" + std::string(129, ' ') + "x";
  const std::string tooLong = "N=3.5" + std::string(128, ' ') + "IS=1";
  ASSERT_EQ(fits.size(), 133u);
  ASSERT_EQ(tooLong.size(), 137u);
  dir.write("long.cmd", tooLong + "\n" + fits + "\nlast\n");
  CommandFile file(dir.win("long.cmd").c_str());
  g_playback.active = &file;
  menu.dispatch(512, 2);
  EXPECT_EQ(part.paramValue(1), 1);
  EXPECT_EQ(part.paramValue(0), 1e-14);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Command file line is longer than 133 characters:\n" + tooLong),
            std::string::npos)
      << td::MessageBoxLog()[0];
  menu.dispatch(512, 2);
  EXPECT_EQ(part.paramValue(1), 2);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  char next[64] = "";
  ASSERT_NE(file.ReadLine(next, sizeof next), nullptr);
  EXPECT_STREQ(next, "last");
  g_playback.active = nullptr;
  DestroyWindow(partHost.params);
}

// Playback's lookup of a line's two words, as the command-file reader does
// it (the last row of a word counts).
UINT CommandOf(const std::string& line) {
  std::istringstream words(line);
  std::string group, item;
  words >> group >> item;
  for (char& ch : group) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (char& ch : item) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const MenuTableRow* menu = nullptr;
  for (const MenuTableRow* r = kPartsMenuTable; r->word; ++r)
    if (group == r->word) menu = r;
  if (!menu) return 0;
  UINT found = 0;
  for (const MenuTableRow* r = kPartsMenuTable + menu->items; r->word; ++r)
    if (item == r->word) found = r->command;
  return found;
}

TEST_F(PartsMenu, CommandWordsGiveTheGroupBasePlusTheItem) {
  const std::pair<const char*, UINT> cases[] = {
      {"File OpenLib", 4097},        {"file last4", 4109},           {"FILE RUN", 4104},
      {"Edit Spec", 515},            {"Part New_Part", 2305},        {"Part Create_Part", 2314},
      {"Part Stress_Data", 2313},    {"Part Ibis", 2311},            {"Trace Select", 770},
      {"Plot Display", 1027},        {"Extract Option", 2562},       {"Options Symbol_Option", 3074},
      {"View Pan_New_Center", 1287}, {"View DisplayToolbar", 3073},  {"Window Select_PlotWindow", 1799},
      {"Window Cascade", 1798},      {"Help About", 0},              {"File Nothing", 0},
  };
  for (const auto& [line, command] : cases) EXPECT_EQ(CommandOf(line), command) << line;
  // The lines the part commands log play those commands again.
  EXPECT_EQ(CommandOf("Part Save_Part"), 2307u);
  EXPECT_EQ(CommandOf("Part SaveAs_Part"), 2308u);
  // Every line the dispatcher logs plays its own command, but Create Part's,
  // which only command files give.
  for (UINT command = 1; command < 0x5000; ++command) {
    const char* line = ptLogLine(command);
    if (!line || command == 2314) continue;
    EXPECT_EQ(CommandOf(line), command) << line;
  }
}

// The title's time is the C library's ctime of the suite clock; the
// expected text comes from Python's time.ctime of the same second.
TEST_F(PartsMenu, TheLogIsTitledWithTheProgramVersionAndTime) {
  constexpr long long kSecond = 1700000000;
  KernelSetFakeTime(kSecond);
  const std::string path = StartLog();
  KernelClearFakeTime();
  ptMenu menu(host);
  menu.setHandler(2305, [](ptCommandCall&) {});
  menu.dispatch(2304, 1);
  g_playback.commandLog->Finish();
  delete g_playback.commandLog;
  g_playback.commandLog = nullptr;

  std::string command = "python3 -c 'import time; print(time.ctime(" + std::to_string(kSecond) + "))'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char when[64] = "";
  ASSERT_NE(std::fgets(when, sizeof when, pipe), nullptr);
  ASSERT_EQ(pclose(pipe), 0);
  std::string expected = when;
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  ASSERT_EQ(expected.size(), 24u);
  const std::vector<std::string> lines = ReadLines(dir.host("rec.cmd"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "*Command file created by Varad version 8.0 -- " + expected);
  EXPECT_EQ(lines[1], "Part New_Part");
}

}  // namespace pt_menu_test

namespace pt_menu_frame_test {

namespace td = kstv::testdriver;

constexpr UINT kFirstWindowItem = 1800;
HWND g_client = nullptr;

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, m, w, l); }
LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

// A frame with its MDI client and two children, as the program's frame
// gives them to the menu.
struct FrameHost : pt_menu_test::FakeHost {
  HWND frameWindow() override { return frame; }
  HWND mdiClient() override { return g_client; }
  HWND frame = nullptr;
};

class PartsMenuFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PtMenuTestFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "PtMenuTestChild";
    RegisterClass(&wc);
    host.frame = CreateWindow("PtMenuTestFrame", "Varad", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 319, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(host.frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, kFirstWindowItem};
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300,
                            host.frame, nullptr, nullptr, &ccs);
    ASSERT_NE(g_client, nullptr);
    for (const char* title : {"A", "B"}) {
      MDICREATESTRUCT cs{"PtMenuTestChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, 0, 0};
      children.push_back(reinterpret_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
      ASSERT_NE(children.back(), nullptr);
    }
  }
  void TearDown() override {
    DestroyWindow(host.frame);
    g_client = nullptr;
    DesktopReset();
  }
  HWND Active() { return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); }
  RECT Place(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  kstv::testing::TestDir dir;
  FrameHost host;
  std::vector<HWND> children;
};

// The Window menu's child list (1800 up) and unknown groups reach the
// frame's default processing, which activates the child of that number.
TEST_F(PartsMenuFrame, WindowListItemsActivateTheirChild) {
  ptMenu menu(host);
  ASSERT_EQ(Active(), children[1]);
  menu.dispatch(1792, 8);  // 1800: the first child
  EXPECT_EQ(Active(), children[0]);
  menu.dispatch(1792, 9);
  EXPECT_EQ(Active(), children[1]);
  // 1799 has a row of its own (a handler, absent here): no activation.
  menu.dispatch(1792, 7);
  EXPECT_EQ(Active(), children[1]);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
}

// Tile (vertical), Tile Horizontal, Tile Vertical and Cascade arrange the
// two children: vertical tiles stand side by side over the client's 400 x
// 300, horizontal ones are stacked, a cascade offsets the second child.
TEST_F(PartsMenuFrame, TileAndCascadeArrangeTheChildren) {
  ptMenu menu(host);
  for (UINT item : {3u, 5u}) {
    menu.dispatch(1792, item);
    const RECT a = Place(children[0]), b = Place(children[1]);
    EXPECT_EQ(a.top, b.top) << item;
    EXPECT_NE(a.left, b.left) << item;
    EXPECT_EQ(a.bottom - a.top, 300) << item;
  }
  menu.dispatch(1792, 4);
  RECT a = Place(children[0]), b = Place(children[1]);
  EXPECT_EQ(a.left, b.left);
  EXPECT_NE(a.top, b.top);
  EXPECT_EQ(a.right - a.left, 400);
  menu.dispatch(1792, 6);
  a = Place(children[0]);
  b = Place(children[1]);
  EXPECT_NE(a.left, b.left);
  EXPECT_NE(a.top, b.top);
}

TEST_F(PartsMenuFrame, HelpCommandsOpenTheirFilesAtTheirContexts) {
  ptMenu menu(host);
  struct Case {
    UINT command;
    const char* file;
    const char* what;
  };
  const Case cases[] = {
      {2049, "parts.hlp", " contents"},       {2051, "parts.hlp", " context 49153"},
      {2056, "parts.hlp", " context 36865"}, {2057, "parts.hlp", " context 36866"},
      {2058, "parts.hlp", " context 36867"}, {2059, "sorvan.hlp", " context 1"},
      {2060, "libref.hlp", " context 1"},     {2054, "parts.hlp", " help on help"},
      {2055, "parts.hlp", " keyword \"\""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    menu.dispatchCommand(c.command);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string path = HelpFile(nullptr, c.file).GetPath();
    EXPECT_EQ(said, "Help: " + path + c.what + "\n") << c.command;
  }
  // 2052 and 2053 do nothing.
  for (UINT command : {2052u, 2053u}) {
    testing::internal::CaptureStderr();
    menu.dispatchCommand(command);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << command;
  }
  menu.dispatchCommand(2050);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("About Varad"), std::string::npos) << td::MessageBoxLog()[0];
}

}  // namespace pt_menu_frame_test
