// The stimulus editor's menu: the pop-ups, the item table's start state,
// the enabled states after a library opens, changes and closes, the lines
// logged before the handlers, the help lines, Edit Add posted again, the
// recent files and the frame's default processing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "tivak/app/tv_menu.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_window.h"
#include "plot/model/plot_records.h"
#include "winlayer/wl_status.h"

namespace tv_menu_test {

namespace td = kstv::testdriver;

// The 63 commands of the item table, as the dispatch table lists them.
const std::vector<UINT> kTableCommands = {
    4097, 4098, 4099, 4100, 4101, 4102, 4103, 4104, 4147, 4105, 4106, 4107, 4108, 4109, 4110, 4111,
    4353, 4354, 4355, 4356, 4357, 4609, 4610, 4611, 4612, 4613, 4614, 4659, 4660, 4865, 4866, 4867,
    4868, 4870, 5121, 5122, 5123, 5124, 5125, 5126, 5127, 5378, 5379, 5380, 5381, 5382, 5383, 5384,
    5385, 5386, 5633, 5634, 5635, 5636, 5637, 5638, 5639, 5889, 5890, 5891, 5892, 5893, 5894};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TivakMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    host.libraryOpen = [this] { return library; };
    host.libraryHasStimuli = [this] { return stimuli; };
    host.plotPresent = [this] { return plot; };
    host.zoomHistory = [this] { return zoomBack; };
    host.setFrameTitle = [this](const char* title) { titles.push_back(title); };
  }
  void TearDown() override {
    StopLog();
    DesktopReset();
  }
  // Every command of the table handled, each run noted.
  void HandleAll(tvMenu& menu) {
    for (UINT command : kTableCommands)
      menu.setHandler(command, [this](tvCommandCall& call) {
        ran.push_back(call.command);
        if (g_playback.commandLog) g_playback.commandLog->Printf("handled %u\n", call.command);
      });
  }
  bool Enabled(tvMenu& menu, UINT command) {
    const bool table = menu.itemEnabled(command);
    // The menu bar agrees with the table wherever the bar has the item.
    const UINT state = GetMenuState(menu.handle(), command, MF_BYCOMMAND);
    if (state != static_cast<UINT>(-1)) EXPECT_EQ((state & MF_GRAYED) == 0, table) << command;
    return table;
  }
  // The check mark of the bar's item, or of the table's entry for a
  // command without an item (the toolbar-only ones).
  bool Checked(tvMenu& menu, UINT command) {
    const UINT state = GetMenuState(menu.handle(), command, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return menu.itemFlags(command & 0xFF00u, command & 0xFFu, kMenuItemChecked) != 0;
    return (state & MF_CHECKED) != 0;
  }
  std::set<UINT> EnabledSet(tvMenu& menu) {
    std::set<UINT> on;
    for (UINT command : kTableCommands)
      if (Enabled(menu, command)) on.insert(command);
    return on;
  }
  void StartLog() {
    g_playback.commandLog = CommandLogFile::Open(dir.win("rec.cmd").c_str(), "8.0", "Stimulus Editor");
    ASSERT_NE(g_playback.commandLog, nullptr);
  }
  void StopLog() {
    if (!g_playback.commandLog) return;
    g_playback.commandLog->Finish();
    delete g_playback.commandLog;
    g_playback.commandLog = nullptr;
  }
  // The log's lines after its title line.
  std::vector<std::string> LogBody() {
    StopLog();
    std::vector<std::string> lines = ReadLines(dir.host("rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  kstv::testing::TestDir dir;
  tvMenuHost host;
  bool library = false, stimuli = false, plot = false, zoomBack = false;
  std::vector<std::string> titles;
  std::vector<UINT> ran;
};

// The eight pop-ups in their order (Window the seventh, for the MDI
// client's window list), each with its items as the dispatch table lists
// them; View Toolbar and View Status Line close the View menu.
TEST_F(TivakMenu, TheMenuBarHoldsItsEightPopupsInOrder) {
  tvMenu menu;
  ASSERT_NE(menu.handle(), nullptr);
  const char* titles[] = {"File", "Edit", "Stimulus", "Plot", "View", "Tools", "Window", "Help"};
  const std::vector<std::vector<UINT>> items = {
      {4097, 4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106, 4107},
      {4353, 4354, 4355, 4356},
      {4609, 4610, 4611, 4612, 4613, 4614},
      {4865, 4866, 4867, 4868, 4870},
      {5121, 5122, 5123, 5124, 5125, 5126, 5127, 5128, 5129},
      {5378, 5379, 5380, 5381, 5382, 5383, 5384, 5385, 5386},
      {5633, 5634, 5635, 5636, 5637, 5638, 5639},
      {5889, 5890, 5891, 5892, 5893, 5894},
  };
  ASSERT_EQ(GetMenuItemCount(menu.handle()), 8);
  for (int i = 0; i < 8; ++i) {
    char title[40] = "";
    GetMenuString(menu.handle(), static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, titles[i]);
    HMENU popup = GetSubMenu(menu.handle(), i);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    for (int k = 0; k < GetMenuItemCount(popup); ++k) ids.push_back(GetMenuItemID(popup, k));
    EXPECT_EQ(ids, items[static_cast<std::size_t>(i)]) << titles[i];
  }
  char text[80] = "";
  GetMenuString(menu.handle(), 5127, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Pan - New Center");
  GetMenuString(menu.handle(), 5894, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "About Stimulus Editor");
}

// The start state: File New, Open, Log Commands, Run Commands, Page Setup,
// Printer Select, Exit, the four recent files, the six Help items and
// Tools Options enabled, every other of the 63 grey, no check mark but the
// two display settings' on View Toolbar and Status Line. An item without a
// handler stays grey whatever its rule, and turns on when one registers.
TEST_F(TivakMenu, TheStartStateEnablesItsItemsThatHaveHandlers) {
  const std::set<UINT> expected = {4097, 4098, 4102, 4103, 4106, 4105, 4107, 4108, 4109, 4110, 4111,
                                   5889, 5890, 5891, 5892, 5893, 5894, 5386};
  {
    tvMenu menu;
    int entries = 0;
    for (const wlMenuItem* e = menu.itemTable(); e->command != 0; ++e) ++entries;
    EXPECT_EQ(entries, 63);
    HandleAll(menu);
    menu.applyStartState(true, false);
    EXPECT_EQ(EnabledSet(menu), expected);
    for (UINT command : kTableCommands) EXPECT_FALSE(Checked(menu, command)) << command;
    EXPECT_TRUE(Checked(menu, 5128));
    EXPECT_FALSE(Checked(menu, 5129));
  }
  tvMenu menu;
  menu.applyStartState(false, true);
  EXPECT_TRUE(EnabledSet(menu).empty());
  EXPECT_FALSE(Checked(menu, 5128));
  EXPECT_TRUE(Checked(menu, 5129));
  menu.setHandler(4098, [](tvCommandCall&) {});
  EXPECT_TRUE(Enabled(menu, 4098));
  menu.setHandler(4099, [](tvCommandCall&) {});  // grey by its rule
  EXPECT_FALSE(Enabled(menu, 4099));
  menu.setHandler(4098, nullptr);
  EXPECT_FALSE(Enabled(menu, 4098));
}

// The refresh, worked from the rules: with a library the opening set
// (Close, Save, Save As, Print, 4147, Stimulus New), Get/Remove/Rename
// exactly with stimuli, Copy, 4659/4660, the seven Window items, Tools
// Parameters and the View items of a plot (Previous with a zoom history);
// without one those off, the Edit and Plot items and the View items but
// Redraw off, and the main window titled "Stimulus Editor" again. Log
// Commands is checked exactly while a log records.
TEST_F(TivakMenu, TheRefreshFollowsTheLibraryItsStimuliAndTheZoomHistory) {
  const std::set<UINT> opening = {4099, 4100, 4101, 4104, 4147, 4609};
  const std::set<UINT> withLibrary = {4611, 4659, 4660, 5385, 5633, 5634, 5635, 5636, 5637, 5638, 5639,
                                      5121, 5122, 5123, 5124, 5127};
  const std::set<UINT> withStimuli = {4610, 4612, 4613};
  struct Case {
    bool library, stimuli, zoomBack, log;
  };
  const Case cases[] = {
      {true, false, false, false}, {true, true, false, true}, {true, true, true, false}, {false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.library << c.stimuli << c.zoomBack << c.log);
    tvMenu menu;
    menu.setHost(host);
    HandleAll(menu);
    menu.applyStartState(true, true);
    // Everything the refresh may turn off is on first.
    for (UINT command : kTableCommands) menu.enableItem(command & 0xFF00u, command & 0xFFu);
    library = c.library;
    stimuli = c.stimuli;
    zoomBack = c.zoomBack;
    plot = c.library;
    if (c.log) StartLog();
    titles.clear();
    menu.refreshFrameMenus();
    const std::set<UINT> on = EnabledSet(menu);
    auto has = [&](UINT command) { return on.count(command) != 0; };
    for (UINT command : opening) EXPECT_EQ(has(command), c.library) << command;
    for (UINT command : withLibrary) EXPECT_EQ(has(command), c.library) << command;
    for (UINT command : withStimuli) EXPECT_EQ(has(command), c.library && c.stimuli) << command;
    EXPECT_EQ(has(5125), c.library && c.zoomBack);
    if (!c.library) {
      for (UINT command : {4353u, 4354u, 4355u, 4356u, 4357u, 4614u, 4865u, 4866u, 4867u, 4868u, 4870u, 5378u,
                           5384u})
        EXPECT_FALSE(has(command)) << command;
      // Redraw is not among the items a missing plot greys.
      EXPECT_TRUE(has(5126));
      EXPECT_EQ(titles, std::vector<std::string>{"Stimulus Editor"});
    } else {
      EXPECT_TRUE(has(5126));
      EXPECT_TRUE(titles.empty());
    }
    // Items no rule names keep their state.
    for (UINT command : {4097u, 4098u, 4102u, 5386u, 5889u}) EXPECT_TRUE(has(command)) << command;
    EXPECT_EQ(Checked(menu, 4102), c.log);
    StopLog();
  }
}

// The lines written before the handler runs, in the dispatch table's
// words (Save As its own word, so that it plays back as Save As); the
// commands whose handlers log their own lines get none here. A command of
// the table without a handler says so and runs nothing.
TEST_F(TivakMenu, TheDispatcherLogsEachCommandsLineBeforeItsHandler) {
  tvMenu menu;
  menu.setHost(host);
  HandleAll(menu);
  StartLog();
  for (UINT command : {4097u, 4101u, 4100u, 4106u, 4147u, 4355u, 4868u, 4614u, 5126u, 5637u, 4102u, 5121u,
                       4108u, 4357u, 5894u})
    menu.dispatchCommand(command);
  EXPECT_EQ(LogBody(), (std::vector<std::string>{
                           "File New", "handled 4097", "File Save_As", "handled 4101", "File Save", "handled 4100",
                           "File Setup", "handled 4106", "File Print", "handled 4147", "Edit ActivatePWL",
                           "handled 4355", "Plot Digital_size", "handled 4868", "Stimulus Change_Type",
                           "handled 4614", "View Redraw", "handled 5126", "Window Tile_Horizontal", "handled 5637",
                           "handled 4102", "handled 5121", "handled 4108", "handled 4357", "handled 5894"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());

  menu.setHandler(4610, nullptr);
  ran.clear();
  menu.dispatchCommand(4610);
  EXPECT_TRUE(ran.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Warning|The command \"Stimulus Get\" is not available in this program.");
}

// The handler's call: the command and the menu; the cursor it leaves in
// restoreCursor is the one after the command; the status line is cleared
// before it runs.
TEST_F(TivakMenu, AHandlerRunsWithTheStatusLineClearedAndSetsTheCursorAfter) {
  std::vector<std::string> status;
  wlStatusLine::setSink([&](const char* text) { status.push_back(text ? text : ""); });
  wlStatusLine::setText("Ready", -1, 0);
  tvMenu menu;
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  SetCursor(arrow);
  std::string during = "unset";
  tvMenu* seen = nullptr;
  menu.setHandler(4098, [&](tvCommandCall& call) {
    during = wlStatusLine::text();
    seen = &call.menu;
    EXPECT_EQ(call.restoreCursor, arrow);
    EXPECT_FALSE(call.busyBefore);
  });
  menu.setHandler(5122, [&](tvCommandCall& call) { call.restoreCursor = cross; });
  menu.dispatch(4096, 2);
  EXPECT_EQ(during, "");
  EXPECT_EQ(seen, &menu);
  EXPECT_EQ(GetCursor(), arrow);
  menu.dispatch(5120, 2);
  EXPECT_EQ(GetCursor(), cross);
  wlStatusLine::setSink(nullptr);
}

// Help lines of the selected item: the table's texts, the recent files'
// shared one, the value field's; an id without one clears the line.
TEST_F(TivakMenu, TheSelectedItemsHelpLineShowsOnTheStatusLine) {
  std::vector<std::string> status;
  wlStatusLine::setSink([&](const char* text) { status.push_back(text ? text : ""); });
  tvMenu menu;
  const struct {
    UINT command;
    const char* line;
  } cases[] = {
      {4097, "Create a new stimulus file"},
      {4110, "Load recent stimulus library"},
      {4357, "Add a repeat loop to a stimulus"},
      {5383, "Add a poly-line to graph"},
      {5636, "Tile plot windows"},
      {5892, "Show Technical Support Help Page"},
      {40960, "Digital value to use when adding transitions"},
      {4659, ""},
      {0, ""},
  };
  for (const auto& c : cases) {
    wlStatusLine::setText("x", -1, 1);
    menu.showHelp(c.command);
    EXPECT_EQ(wlStatusLine::text(), c.line) << c.command;
  }
  wlStatusLine::setSink(nullptr);
}

// A frame with its MDI client and two children, as the program's frame
// gives them to the menu.
HWND g_client = nullptr;
std::vector<UINT> g_frameCommands;
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) g_frameCommands.push_back(static_cast<UINT>(w & 0xFFFFu));
  return DefFrameProc(h, g_client, m, w, l);
}
LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

class TivakMenuFrame : public TivakMenu {
 protected:
  void SetUp() override {
    TivakMenu::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "TvMenuTestFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "TvMenuTestChild";
    RegisterClass(&wc);
    frame = CreateWindow("TvMenuTestFrame", "Stimulus Editor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 319, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, kTvWindowFirstChild};
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, frame,
                            nullptr, nullptr, &ccs);
    ASSERT_NE(g_client, nullptr);
    for (const char* title : {"a.stl", "b.stl"}) {
      MDICREATESTRUCT cs{"TvMenuTestChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, 0, 0};
      children.push_back(reinterpret_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
      ASSERT_NE(children.back(), nullptr);
    }
    host.frameWindow = [this] { return frame; };
    host.mdiClient = [] { return g_client; };
    host.setFrameTitle = nullptr;
    g_frameCommands.clear();
  }
  void TearDown() override {
    DestroyWindow(frame);
    g_client = nullptr;
    TivakMenu::TearDown();
  }
  HWND Active() { return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); }

  HWND frame = nullptr;
  std::vector<HWND> children;
};

// Ids the table does not hold reach the frame's default processing: the
// Window menu's list from 5640 activates its child; nothing is logged.
TEST_F(TivakMenuFrame, WindowListIdsReachTheFramesDefaultProcessing) {
  tvMenu menu;
  menu.setHost(host);
  HandleAll(menu);
  StartLog();
  ASSERT_EQ(Active(), children[1]);
  menu.dispatch(kTvGroupWindow, 8);  // 5640: the first child
  EXPECT_EQ(Active(), children[0]);
  menu.dispatch(kTvGroupWindow, 9);
  EXPECT_EQ(Active(), children[1]);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(LogBody().empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Edit Add is posted, not run: it comes after the current message. The
// refresh without a host title hook gives the window its title back.
TEST_F(TivakMenuFrame, EditAddIsPostedToRunAfterTheCurrentMessage) {
  tvMenu menu;
  menu.setHost(host);
  SetWindowText(frame, "Stimulus Editor - a.stl");
  menu.postEditAdd();
  EXPECT_TRUE(g_frameCommands.empty());
  td::RunUntilIdle();
  EXPECT_EQ(g_frameCommands, std::vector<UINT>{kTvEditAdd});
  menu.refreshFrameMenus();
  char title[80] = "";
  GetWindowText(frame, title, sizeof title);
  EXPECT_STREQ(title, "Stimulus Editor");
}

// A handler that ends the program and takes the main window leaves no
// refresh behind; File Exit's handler may also mark the menu closing.
TEST_F(TivakMenuFrame, NoRefreshRunsAfterTheMainWindowIsGone) {
  tvMenu menu;
  menu.setHost(host);
  HandleAll(menu);
  menu.applyStartState(true, true);
  menu.enableItem(kTvGroupFile, kTvFileClose & 0xFFu);
  menu.setHandler(kTvFileExit, [this](tvCommandCall&) { DestroyWindow(frame); });
  menu.dispatchCommand(kTvFileExit);
  EXPECT_TRUE(menu.itemEnabled(kTvFileClose));  // a refresh without a library would grey it
  frame = CreateWindow("TvMenuTestFrame", "Stimulus Editor", WS_OVERLAPPED, 0, 0, 400, 319, nullptr, nullptr,
                       nullptr, nullptr);
  menu.setHandler(kTvFileExit, [](tvCommandCall& call) { call.menu.setClosing(); });
  menu.dispatchCommand(kTvFileExit);
  EXPECT_TRUE(menu.closing());
  EXPECT_TRUE(menu.itemEnabled(kTvFileClose));
}

// The recent files of the display keys follow Exit as items 4108 on, as
// many as hold a file.
TEST_F(TivakMenu, TheRecentFilesFollowExitInTheFileMenu) {
  CStringSetting first("tvtestlast1", "(none)", nullptr, 0), second("tvtestlast2", "(none)", nullptr, 0),
      third("tvtestlast3", "(none)", nullptr, 0), fourth("tvtestlast4", "(none)", nullptr, 0);
  first.Set("C:\\lib\\clocks.stl");
  second.Set("C:\\lib\\buses.stl");
  CStringSetting* keys[] = {&first, &second, &third, &fourth};
  tvMenu menu(keys);
  HMENU file = GetSubMenu(menu.handle(), 0);
  std::vector<UINT> ids;
  for (int k = 0; k < GetMenuItemCount(file); ++k) ids.push_back(GetMenuItemID(file, k));
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(std::vector<UINT>(ids.end() - 3, ids.end()), (std::vector<UINT>{0, 4108, 4109}));
  EXPECT_EQ(menu.recentItemsShown(), 2);
}

// The document's readers, which the menu starts with and a frame's host
// leaves in place: no state, a state without library, a library without
// stimuli, one with a stimulus; the refresh follows the current state.
TEST_F(TivakMenu, TheConnectedHostReadsTheCurrentWindowsLibrary) {
  tvMenu menu;
  tvMenuHost frameOnly;
  frameOnly.setFrameTitle = [this](const char* title) { titles.push_back(title); };
  menu.setHost(frameOnly);
  HandleAll(menu);
  menu.applyStartState(true, true);
  auto refreshed = [&] {
    menu.refreshFrameMenus();
    return std::make_pair(Enabled(menu, kTvFileClose), Enabled(menu, kTvStimulusGet));
  };
  EXPECT_EQ(refreshed(), std::make_pair(false, false));
  auto state = std::make_unique<stimWindowState>();
  EXPECT_EQ(refreshed(), std::make_pair(false, false));
  auto library = std::make_shared<stimLibrary>();
  state->setLibrary(library);
  EXPECT_EQ(refreshed(), std::make_pair(true, false));
  dir.write("work/one.stl", ".STIMULUS V1 PULSE( 0 1 0 1n 1n 5n 10n )\n");
  ASSERT_EQ(library->read(dir.win("work/one.stl").c_str()), 0);
  EXPECT_EQ(refreshed(), std::make_pair(true, true));
  EXPECT_FALSE(menu.host().plotPresent());
  state.reset();
  EXPECT_EQ(refreshed(), std::make_pair(false, false));
  EXPECT_FALSE(titles.empty());
}

// View Previous follows the current plot's zoom history, and a change of
// a window's history refreshes the View items at once.
TEST_F(TivakMenu, ViewPreviousFollowsTheCurrentPlotsZoomHistory) {
  tvMenu menu;
  HandleAll(menu);
  menu.applyStartState(true, true);
  auto state = std::make_unique<stimWindowState>();
  state->setLibrary(std::make_shared<stimLibrary>());
  PlotWindowData records;
  Plot plot{};
  ViewHistory history{nullptr, 0, 0};
  plot.viewHistory = &history;
  records.plots[1] = &plot;
  records.plotCount = 2;
  records.currentPlot = 1;
  state->records = &records;
  menu.refreshFrameMenus();
  EXPECT_TRUE(Enabled(menu, kTvViewFit));
  EXPECT_FALSE(Enabled(menu, kTvViewPrevious));
  history.count = 1;  // a zoom recorded the view before it
  ASSERT_NE(stimPlotWindow::zoomHistoryChanged, nullptr);
  stimPlotWindow::zoomHistoryChanged();
  EXPECT_TRUE(Enabled(menu, kTvViewPrevious));
  history.count = 0;
  stimPlotWindow::zoomHistoryChanged();
  EXPECT_FALSE(Enabled(menu, kTvViewPrevious));
  state->records = nullptr;
}

}  // namespace tv_menu_test
