// The main frame in this process, headless: its place from the keys, the
// client laid out between toolbar and status line, the caption while
// minimised, the keys its closing writes (maximised, minimised, normal),
// the toolbar's first states, and the option table of the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "parts/app/parts_frame.h"
#include "parts/app/parts_program.h"
#include "parts/app/parts_startup.h"
#include "parts/app/parts_toolbar.h"
#include "parts/app/pt_menu.h"
#include "parts/app/tests/option_parse_fuzz.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/profile.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_menu.h"
#include "winlayer/wl_settings.h"
#include "winlayer/wl_status.h"

namespace {
namespace parts_frame_test {

namespace td = kstv::testdriver;

class PartsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    app_ = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
  }
  void TearDown() override {
    app_.reset();
    // The keys back to their defaults for the next test.
    ptPlacementKeys& keys = framePlacement();
    keys.left.m_value = keys.top.m_value = 20;
    keys.width.m_value = keys.height.m_value = 500;
    keys.zoomed.m_value = 0;
    DesktopReset();
  }
  // Points the registry at an ini file of that text and reads it.
  void Load(const std::string& text) {
    dir_.write("work/kstv.ini", text);
    ini_ = dir_.win("work/kstv.ini");
    ASSERT_TRUE(wlLoadSettings(ini_.c_str(), nullptr, nullptr));
  }
  std::string Key(const char* key) {
    char value[64] = {};
    GetPrivateProfileString("Varad BORDER", key, "<none>", value, sizeof value, ini_.c_str());
    return value;
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<wlApp> app_;
  std::string ini_;
};

RECT WindowRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

TEST_F(PartsFrame, KeysPlaceTheFrameAndBadValuesKeepTheDefaults) {
  struct Case {
    const char* ini;
    RECT expected;  // left, top, right, bottom
  };
  const Case cases[] = {
      {"", {20, 20, 520, 520}},
      {"[Varad BORDER]\nleft=30\ntop=40\nwidth=300\nheight=200\n", {30, 40, 330, 240}},
      // Not numbers, or out of range: each keeps its default.
      {"[Varad BORDER]\nleft=abc\ntop=99999\nwidth=-5\nheight=12x\n", {20, 20, 520, 520}},
  };
  for (const Case& c : cases) {
    Load(c.ini);
    ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    ASSERT_NE(frame.window(), nullptr) << c.ini;
    const RECT r = WindowRect(frame.window());
    EXPECT_EQ(r.left, c.expected.left) << c.ini;
    EXPECT_EQ(r.top, c.expected.top) << c.ini;
    EXPECT_EQ(r.right, c.expected.right) << c.ini;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.ini;
    EXPECT_NE(frame.m_mdiClient, nullptr);
    frame.closing();
    TearDown();
    SetUp();
  }
}

// The frame's class carries the program's icon; the part and plot windows'
// icons are in the program too, under the names their classes load.
TEST_F(PartsFrame, TheFrameAndItsChildWindowsHaveTheirIcons) {
  Load("");
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  ASSERT_NE(frame.window(), nullptr);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, "ZirarAva", &wc));
  EXPECT_EQ(wc.hIcon, LoadIcon(nullptr, "VedivErar"));
  for (const char* name : {"VedivErar", "PartWindow", "PlotWindow"}) {
    const ImagePixels* icon = GetIconPixels(LoadIcon(nullptr, name));
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->width, 32) << name;
    EXPECT_EQ(icon->height, 32) << name;
  }
  frame.closing();
}

TEST_F(PartsFrame, AllZeroKeysTakeTheSystemPlace) {
  Load("[Varad BORDER]\nleft=0\ntop=0\nwidth=0\nheight=0\n");
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  ASSERT_NE(frame.window(), nullptr);
  const RECT r = WindowRect(frame.window());
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.bottom - r.top, 0);
}

TEST_F(PartsFrame, ClosingWritesThePlaceUnlessMinimised) {
  Load("[Varad BORDER]\nleft=30\ntop=40\nwidth=300\nheight=200\n");
  {
    ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    MoveWindow(frame.window(), 50, 60, 400, 350, TRUE);
    td::RunUntilIdle();
    EXPECT_EQ(frame.closing(), 1);
    EXPECT_EQ(Key("left") + " " + Key("top") + " " + Key("width") + " " + Key("height") + " " + Key("zoomed"),
              "50 60 400 350 0");
  }
  {
    // Maximised: zoomed 1, the other four as they were.
    ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, false);
    ShowWindow(frame.window(), SW_SHOWMAXIMIZED);
    td::RunUntilIdle();
    ASSERT_TRUE(IsZoomed(frame.window()));
    frame.closing();
    EXPECT_EQ(Key("left") + " " + Key("top") + " " + Key("width") + " " + Key("height") + " " + Key("zoomed"),
              "50 60 400 350 1");
  }
  {
    // Minimised: nothing written.
    dir_.write("work/kstv.ini", "");
    ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, false);
    ShowWindow(frame.window(), SW_MINIMIZE);
    td::RunUntilIdle();
    frame.closing();
    EXPECT_EQ(Key("left"), "<none>");
    EXPECT_EQ(Key("zoomed"), "<none>");
  }
}

// The program's end finishes a command log that still records: its lines
// are in the file and recording is off, minimised or not.
TEST_F(PartsFrame, ClosingFinishesTheCommandLog) {
  Load("");
  for (const int show : {SW_SHOWNORMAL, SW_MINIMIZE}) {
    ptFrameWindow frame("Varad", nullptr, nullptr, show, true);
    const std::string log = dir_.win("work/log.cmd");
    g_playback.commandLog = CommandLogFile::Open(log.c_str(), "8.0", "Varad");
    ASSERT_NE(g_playback.commandLog, nullptr);
    g_playback.commandLog->Printf("File Exit\n");
    frame.closing();
    EXPECT_EQ(g_playback.commandLog, nullptr) << show;
    const std::string text = dir_.read("work/log.cmd");
    EXPECT_EQ(text.rfind("*Command file created by Varad version 8.0 -- ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 10), "File Exit\n") << show;
    if (g_playback.commandLog) {
      delete g_playback.commandLog;
      g_playback.commandLog = nullptr;
    }
  }
}

TEST_F(PartsFrame, MinimisedItShowsTheProgramNameAndRestoredItsTitle) {
  Load("");
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  frame.setTitle("Varad - m.lib");
  char text[64] = {};
  GetWindowText(frame.window(), text, sizeof text);
  EXPECT_STREQ(text, "Varad - m.lib");
  SendMessage(frame.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(IsIconic(frame.window()));
  GetWindowText(frame.window(), text, sizeof text);
  EXPECT_STREQ(text, "Varad");
  // A title set while minimised waits for the restore.
  frame.setTitle("Varad - n.lib");
  GetWindowText(frame.window(), text, sizeof text);
  EXPECT_STREQ(text, "Varad");
  SendMessage(frame.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  td::RunUntilIdle();
  GetWindowText(frame.window(), text, sizeof text);
  EXPECT_STREQ(text, "Varad - n.lib");
  frame.setTitle(nullptr);
  GetWindowText(frame.window(), text, sizeof text);
  EXPECT_STREQ(text, "Varad");
}

// The frame's toolbar (shown) and status line, the client laid out between
// them; taken from the frame again as they go.
struct FrameBars {
  static constexpr int kWeights[] = {1};
  explicit FrameBars(ptFrameWindow& f) : frame(f), toolbar(f.window(), nullptr), status(f.window(), 1, 1, kWeights, 0) {
    toolbar.show();
    frame.setToolbar(&toolbar);
    frame.setStatusLine(&status);
    frame.layoutClient();
  }
  ~FrameBars() {
    frame.setStatusLine(nullptr);
    frame.setToolbar(nullptr);
  }
  // The MDI client's top in the frame's client area, and its height.
  std::pair<int, int> clientTopAndHeight() const {
    RECT mdi = WindowRect(frame.m_mdiClient);
    POINT corner{mdi.left, mdi.top};
    ScreenToClient(frame.window(), &corner);
    return {corner.y, mdi.bottom - mdi.top};
  }
  ptFrameWindow& frame;
  ptToolbar toolbar;
  wlStatusLine status;
};

TEST_F(PartsFrame, TheClientLiesBetweenToolbarAndStatusLineAndOnlyOpenStartsEnabled) {
  Load("");
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  FrameBars bars(frame);
  ptToolbar& toolbar = bars.toolbar;
  ASSERT_NE(toolbar.window(), nullptr);
  RECT client{};
  GetClientRect(frame.window(), &client);
  EXPECT_EQ(bars.clientTopAndHeight(), (std::pair<int, int>(toolbar.layoutHeight(), client.bottom -
                                                            toolbar.layoutHeight() - bars.status.m_height)));
  // Hiding the toolbar gives its room to the client at once.
  toolbar.hide(1);
  td::RunUntilIdle();
  EXPECT_EQ(bars.clientTopAndHeight(), (std::pair<int, int>(0, client.bottom - bars.status.m_height)));
  toolbar.show();
  // Of the thirteen buttons only Open Library is enabled at first.
  const int commands[] = {4097, 4098, 2305, 2306, 1027, 4146, 1282, 1283, 1284, 1281, 1075, 1076, 2561};
  for (int command : commands)
    EXPECT_EQ(SendMessage(toolbar.window(), wlToolMsg::kIsEnabled, static_cast<WPARAM>(command), 0) != 0,
              command == 4097)
        << command;
}

// The toolbar switch through the dispatcher: each run flips the toolbar,
// stores the new state in the displaytoolbar setting (marked changed while
// it differs from the start), checks the Options menu's Toolbar item while
// the toolbar shows, and gives the client the toolbar's room or takes it
// back (the rectangles as the layout test above derives them).
TEST_F(PartsFrame, TheToolbarSwitchHidesAndShowsTheToolbarWithItsSettingAndCheck) {
  Load("");
  CDisplayOptions options;
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  FrameBars bars(frame);
  ASSERT_NE(bars.toolbar.window(), nullptr);
  RECT client{};
  GetClientRect(frame.window(), &client);
  const int toolbarHeight = bars.toolbar.layoutHeight(), statusHeight = bars.status.m_height;
  {
    // The menu outlives the program, which takes its handlers back as it
    // goes.
    std::unique_ptr<ptMenu> menuOwner;
    ptProgram program(ini_, options, "");
    menuOwner = std::make_unique<ptMenu>(program);
    ptMenu& menu = *menuOwner;
    program.attach(&frame, &bars.toolbar, &menu);
    ASSERT_EQ(options.displayToolbar.m_value, 1);
    const int startMark = options.displayToolbar.m_changed;
    auto checked = [&] { return menu.itemFlags(3072, 1, kMenuItemChecked) != 0; };
    menu.dispatchCommand(3073);
    td::RunUntilIdle();
    EXPECT_FALSE(bars.toolbar.isVisible());
    EXPECT_EQ(options.displayToolbar.m_value, 0);
    EXPECT_NE(options.displayToolbar.m_changed, startMark);
    EXPECT_FALSE(checked());
    EXPECT_EQ(bars.clientTopAndHeight(), (std::pair<int, int>(0, client.bottom - statusHeight)));
    menu.dispatchCommand(3073);
    td::RunUntilIdle();
    EXPECT_TRUE(bars.toolbar.isVisible());
    EXPECT_EQ(options.displayToolbar.m_value, 1);
    EXPECT_EQ(options.displayToolbar.m_changed, startMark);
    EXPECT_TRUE(checked());
    EXPECT_EQ(bars.clientTopAndHeight(),
              (std::pair<int, int>(toolbarHeight, client.bottom - toolbarHeight - statusHeight)));
    EXPECT_TRUE(td::MessageBoxLog().empty());
  }
  g_plotWindowCounters = PlotWindowCounters{};
}

// A rename titles every plot window again: the part's name (NONAME while
// none is in hand), " - " and the spec title the window had, behind the
// window's letter.
TEST_F(PartsFrame, TheProgramRetitlesItsPlotWindowsWithThePartsName) {
  Load("");
  CDisplayOptions options;
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  {
    ptProgram program(ini_, options, "");
    program.attach(&frame, nullptr, nullptr);
    ASSERT_EQ(program.showPlotWindow("D1 - Forward Current"), 1);
    ASSERT_EQ(program.showPlotWindow("D1 - Junction Capacitance"), 1);
    program.retitlePlotWindows();
    tracePlotWindows& windows = tracePlotWindowsInUse();
    ASSERT_EQ(windows.windowCount(), 2);
    EXPECT_EQ(windows.caption(0), "NONAME - Junction Capacitance");
    EXPECT_EQ(windows.caption(1), "NONAME - Forward Current");
    std::vector<std::string> shown;
    for (HWND child = GetWindow(frame.m_mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char text[128] = {};
      GetWindowText(child, text, sizeof text);
      shown.push_back(text);
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "(A) NONAME - Forward Current"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "(B) NONAME - Junction Capacitance"), shown.end());
  }
  g_plotWindowCounters = PlotWindowCounters{};
}

// The close box asks the program's close checks (the part in hand) first:
// refused, the frame stays and the program runs on; agreed, the place is
// written, the window goes and the quit message follows.
struct CloseCheckHost : ptMenuHost {
  HWND frameWindow() override { return nullptr; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return 0; }
  int libraryModified() override { return 0; }
  const char* libraryName() override { return ""; }
  int partCurrent() override { return 1; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return 0; }
  int toolbarShown() override { return 0; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  int closeChecks(const char* libraryTitle) override {
    ++asked;
    title = libraryTitle ? libraryTitle : "(null)";
    return answer;
  }
  const char* simulatorHelpFile() override { return "sorvan.hlp"; }
  int answer = 0, asked = 0;
  std::string title;
};

TEST_F(PartsFrame, TheCloseBoxEndsTheProgramOnlyWhenTheCloseChecksAgree) {
  Load("");
  CloseCheckHost host;
  ptMenu menu(host);
  ptFrameWindow frame("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
  frame.setMenu(&menu);
  MSG msg{};
  for (const UINT message : {UINT(WM_CLOSE), UINT(WM_SYSCOMMAND)}) {
    host.asked = 0;
    SendMessage(frame.window(), message, message == WM_SYSCOMMAND ? SC_CLOSE : 0, 0);
    EXPECT_EQ(host.asked, 1) << message;
    // The close box's library question has a title of its own.
    EXPECT_EQ(host.title, "Warning: library not saved") << message;
    EXPECT_TRUE(IsWindow(frame.window())) << message;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << message;
    EXPECT_EQ(Key("left"), "<none>") << message;
  }
  host.answer = 1;
  const HWND window = frame.window();
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(Key("left") + " " + Key("top"), "20 20");
  frame.setMenu(nullptr);
}

// The option table in this process: what each option takes and leaves.
TEST(PartsOptions, TheTableTakesOptionsByPrefixInItsOrder) {
  struct Case {
    std::vector<std::string> words;
    int result;
    std::vector<std::string> left;
    std::string ini;  // option i's path, "" when not given
  };
  const Case cases[] = {
      {{"-i", "a.ini", "m.lib"}, 0, {"m.lib"}, "a.ini"},
      {{"-ia.ini", "m.lib"}, 0, {"m.lib"}, "a.ini"},
      {{"/I", "a.ini"}, 0, {}, "a.ini"},
      {{"-n", "m.lib"}, 0, {"m.lib"}, ""},
      // "bs" before "c" ... : "-bsx" is bs with x; "-BN", "-C", "-G", "-M",
      // "-S", "-L" in any case take their argument.
      {{"-bsx", "-BN", "1", "-C", "r.cmd", "-G", "g", "-M", "m", "-S", "s", "-L", "l", "lib"}, 0, {"lib"}, ""},
      {{"\"with blank\".lib"}, 0, {"\"with blank\".lib"}, ""},
      {{"-b"}, 1, {}, ""},  // no option is named b alone
      {{"-nfoo"}, 1, {}, ""},
      {{"-i"}, 1, {}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<ZovadOption> table = partsOptionTable();
    std::vector<std::string> messages;
    EXPECT_EQ(ParseOptionWords(&words, &table, &messages) == 0 ? 0 : 1, c.result) << c.words[0];
    if (c.result != 0) continue;
    EXPECT_EQ(words, c.left) << c.words[0];
    EXPECT_EQ(table[kPartsOptI].given ? table[kPartsOptI].arguments[0] : "", c.ini) << c.words[0];
  }
  // Without option i the suite's ini file is text 32001.
  EXPECT_EQ(partsIniFile(partsOptionTable()), "kstv.ini");
}

TEST(PartsOptions, FuzzCorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("parts/app/tests/option_parse_corpus", 8, OptionParseFuzzOne);
}

}  // namespace parts_frame_test
}  // namespace
