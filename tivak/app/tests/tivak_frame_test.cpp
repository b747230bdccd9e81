// The stimulus editor's main window in this process, headless: its place
// from the keys (the system's when left equals top and width equals
// height), the keys its closing writes, the title while minimised, the
// MDI client between toolbar and status line with the Window menu's
// children from 5640, and the toolbar's value field driven through its
// edit box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/profile.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/app/tests/option_parse_fuzz.h"
#include "tivak/app/tivak_frame.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tivak_startup.h"
#include "tivak/app/tivak_toolbar.h"
#include "tivak/app/tv_menu.h"
#include "tivak/model/stim_options.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_status.h"

namespace {
namespace tivak_frame_test {

namespace td = kstv::testdriver;

RECT WindowRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(HWND w) {
  char text[1100] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

class TivakFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    app_ = std::make_unique<wlApp>(tivakProgramInstance(), nullptr, SW_SHOWNORMAL);
  }
  void TearDown() override {
    app_.reset();
    wlPlacementKeys& keys = tivakPlacement();
    keys.left.m_value = keys.top.m_value = keys.width.m_value = keys.height.m_value = keys.zoomed.m_value = 0;
    DesktopReset();
  }
  // Points the registry at an ini file of that text, section "Stimulus
  // Editor", and reads it.
  void Load(const std::string& text) {
    dir_.write("work/kstv.ini", text);
    ini_ = dir_.win("work/kstv.ini");
    ASSERT_TRUE(CSettingRegistry::Get().Load(ini_.c_str(), "Stimulus Editor", 0, nullptr, nullptr));
  }
  std::string Keys() {
    std::string out;
    for (const char* key : {"left", "top", "width", "height", "zoomed"}) {
      char value[64] = {};
      GetPrivateProfileString("Stimulus Editor BORDER", key, "<none>", value, sizeof value, ini_.c_str());
      out += std::string(out.empty() ? "" : " ") + value;
    }
    return out;
  }
  HINSTANCE instance() const { return tivakProgramInstance(); }

  kstv::testing::TestDir dir_;
  std::unique_ptr<wlApp> app_;
  std::string ini_;
};

TEST_F(TivakFrame, KeysPlaceTheWindowUnlessLeftEqualsTopAndWidthEqualsHeight) {
  Load("");
  RECT systemPlace{};
  {
    tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
    ASSERT_NE(frame.window(), nullptr);
    systemPlace = WindowRect(frame.window());
    EXPECT_GT(systemPlace.right - systemPlace.left, 0);
    EXPECT_GT(systemPlace.bottom - systemPlace.top, 0);
    EXPECT_EQ(Text(frame.window()), "Stimulus Editor");
  }
  struct Case {
    const char* ini;
    bool system;
    RECT expected;
  };
  const Case cases[] = {
      {"[Stimulus Editor BORDER]\nleft=30\ntop=40\nwidth=300\nheight=200\n", false, {30, 40, 330, 240}},
      // Left equal to top and width to height: the system's place again.
      {"[Stimulus Editor BORDER]\nleft=15\ntop=15\nwidth=350\nheight=350\n", true, {}},
  };
  for (const Case& c : cases) {
    Load(c.ini);
    tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
    ASSERT_NE(frame.window(), nullptr) << c.ini;
    const RECT r = WindowRect(frame.window());
    if (c.system) {
      // The system cascades its places; its size is the first one's.
      EXPECT_EQ(r.right - r.left, systemPlace.right - systemPlace.left) << c.ini;
      EXPECT_EQ(r.bottom - r.top, systemPlace.bottom - systemPlace.top) << c.ini;
      EXPECT_FALSE(SameRect(r, RECT{15, 15, 365, 365})) << c.ini;
    } else {
      EXPECT_TRUE(SameRect(r, c.expected)) << c.ini;
    }
  }
}

TEST_F(TivakFrame, ClosingWritesTheRectangleOrOnlyZoomedWhenMaximisedAndNothingMinimised) {
  Load("[Stimulus Editor BORDER]\nleft=30\ntop=40\nwidth=300\nheight=200\n");
  {
    tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
    MoveWindow(frame.window(), 50, 60, 400, 350, TRUE);
    td::RunUntilIdle();
    EXPECT_EQ(frame.closing(), 1);
    EXPECT_EQ(Keys(), "50 60 400 350 0");
  }
  {
    // Maximised: zoomed becomes 1, the rectangle stays as it was.
    tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
    ShowWindow(frame.window(), SW_SHOWMAXIMIZED);
    td::RunUntilIdle();
    ASSERT_TRUE(IsZoomed(frame.window()));
    frame.closing();
    EXPECT_EQ(Keys(), "50 60 400 350 1");
  }
  {
    dir_.write("work/kstv.ini", "");
    tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
    ShowWindow(frame.window(), SW_MINIMIZE);
    td::RunUntilIdle();
    frame.closing();
    EXPECT_EQ(Keys(), "<none> <none> <none> <none> <none>");
  }
}

TEST_F(TivakFrame, MinimisedItIsTitledTivakAndRestoredItsTitleComesBack) {
  Load("");
  tvFrameWindow frame("Stimulus Editor", nullptr, instance(), SW_SHOWNORMAL, true);
  frame.setTitle("Stimulus Editor - clocks.stl");
  SendMessage(frame.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(IsIconic(frame.window()));
  EXPECT_EQ(Text(frame.window()), "Tivak");
  SendMessage(frame.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  td::RunUntilIdle();
  EXPECT_EQ(Text(frame.window()), "Stimulus Editor - clocks.stl");
}

TEST_F(TivakFrame, TheClientLiesBetweenToolbarAndStatusLineAndTheWindowMenuListsChildrenFrom5640) {
  Load("");
  tvMenu menu;
  tvFrameWindow frame("Stimulus Editor", menu.handle(), instance(), SW_SHOWNORMAL, true);
  ASSERT_NE(frame.window(), nullptr);
  tvToolbar toolbar(frame.window(), frame.m_mdiClient, true);
  const int weights[] = {1};
  wlStatusLine status(frame.window(), 1, 1, weights, 0);
  frame.setToolbar(&toolbar);
  frame.setStatusLine(&status);
  frame.layoutClient();
  RECT client{};
  GetClientRect(frame.window(), &client);
  RECT mdi = WindowRect(frame.m_mdiClient);
  POINT corner{mdi.left, mdi.top};
  ScreenToClient(frame.window(), &corner);
  EXPECT_EQ(corner.y, toolbar.layoutHeight());
  EXPECT_EQ(mdi.bottom - mdi.top, client.bottom - toolbar.layoutHeight() - status.m_height);

  // A child of the MDI client takes id 5640 and enters the seventh pop-up.
  HMENU window = GetSubMenu(menu.handle(), 6);
  ASSERT_NE(window, nullptr);
  const int itemsBefore = GetMenuItemCount(window);
  MDICREATESTRUCT mc{};
  mc.szClass = "MDICLIENT_TESTCHILD";
  WNDCLASS wc{};
  wc.lpfnWndProc = DefMDIChildProc;
  wc.lpszClassName = mc.szClass;
  RegisterClass(&wc);
  mc.szTitle = "a.stl";
  mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
  HWND child = reinterpret_cast<HWND>(SendMessage(frame.m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 5640);
  EXPECT_GT(GetMenuItemCount(window), itemsBefore);
  frame.setStatusLine(nullptr);
  frame.setToolbar(nullptr);
}

// The value field: what is typed is read when the box loses the focus and
// shown again normalised; Escape puts the stored value back; Enter gives
// the focus to the current plot window. A hidden toolbar hears no keys.
TEST_F(TivakFrame, TheValueFieldReadsWhatIsTypedAndEscapeBringsBackTheStoredValue) {
  Load("");
  stimOptions options;
  options.busRadixDefault.m_value = kRadixDec;
  setStimEditorOptions(&options);
  tvMenu menu;
  tvFrameWindow frame("Stimulus Editor", menu.handle(), instance(), SW_SHOWNORMAL, true);
  tvToolbar toolbar(frame.window(), frame.m_mdiClient, true);
  frame.setToolbar(&toolbar);
  ASSERT_EQ(tvToolbar::kRecordCount, 18);
  EXPECT_EQ(tvToolbar::records()[17].command, 40960);
  HWND edit = toolbar.editBox();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetDlgCtrlID(edit), 40960);
  // Shown on the toolbar, 160 pixels wide (the first toolbar of the
  // process: its control classes are registered by the toolbar itself).
  UpdateWindow(toolbar.window());
  td::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(edit));
  RECT box = WindowRect(edit), bar = WindowRect(toolbar.window());
  EXPECT_TRUE(box.left >= bar.left && box.right <= bar.right && box.top >= bar.top && box.bottom <= bar.bottom);
  EXPECT_EQ(box.right - box.left, 160);
  // The empty value: all bits 0, a single state, written by its name.
  EXPECT_EQ(Text(edit), "0");

  struct Case {
    const char* typed;
    const char* shown;
    int sign;
    int radix;
  };
  const Case cases[] = {
      // +5 in the default radix, decimal: an increment, shown with D.
      {"+5", "+5;D", 2, kRadixDec},
      // The radix letter typed becomes the field's.
      {"  -f0;h ", "-F0;H", 3, 1},
      {"1010:b", "1010;B", 1, kRadixBin},
  };
  auto loseFocus = [&] {
    SendMessage(frame.window(), WM_COMMAND, MAKEWPARAM(40960, 512), reinterpret_cast<LPARAM>(edit));
  };
  for (const Case& c : cases) {
    SetWindowText(edit, c.typed);
    loseFocus();
    EXPECT_EQ(Text(edit), c.shown) << c.typed;
    EXPECT_EQ(toolbar.field().signMode(), c.sign) << c.typed;
    EXPECT_EQ(toolbar.field().radix(), c.radix) << c.typed;
  }
  // Escape: the text typed is dropped.
  SetWindowText(edit, "77");
  SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(Text(edit), "1010;B");

  // Enter gives the focus to the active plot window.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefMDIChildProc;
  wc.lpszClassName = "TIVAK_TESTPLOT";
  RegisterClass(&wc);
  MDICREATESTRUCT mc{};
  mc.szClass = wc.lpszClassName;
  mc.szTitle = "plot";
  mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
  HWND plot = reinterpret_cast<HWND>(SendMessage(frame.m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
  ASSERT_NE(plot, nullptr);
  SetFocus(edit);
  SendMessage(edit, WM_KEYUP, VK_RETURN, 1);
  EXPECT_EQ(GetFocus(), plot);

  // Hidden, the toolbar is out of the table: Escape changes nothing.
  toolbar.hide(0);
  SetWindowText(edit, "77");
  SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(Text(edit), "77");
  frame.setToolbar(nullptr);
  setStimEditorOptions(nullptr);
}

// View Status Line switches the line: hidden, the client takes its room,
// the item loses its check and statuslineon its value (its changed mark
// flipped, and flipped back when the line comes back). A menu item's help
// line shows while it is selected; activating the window gives the focus
// to the active plot window.
TEST_F(TivakFrame, TheStatusLineSwitchesAndShowsTheSelectedItemsHelpAndActivationFocusesThePlot) {
  Load("");
  stimOptions options;
  tvProgram program(ini_, options);
  EXPECT_EQ(tivakProgram(), &program);
  tvMenu menu;
  tvFrameWindow frame("Stimulus Editor", menu.handle(), instance(), SW_SHOWNORMAL, true);
  frame.setMenu(&menu);
  const int weights[] = {1};
  wlStatusLine status(frame.window(), 1, 1, weights, 0);
  frame.setStatusLine(&status);
  frame.layoutClient();
  program.setFrame(&frame);
  program.setMenu(&menu);
  program.setStatusLine(&status);
  program.registerViewBars();
  menu.applyStartState(false, true);
  RECT client{};
  GetClientRect(frame.window(), &client);
  auto clientHeight = [&] {
    const RECT r = WindowRect(frame.m_mdiClient);
    return r.bottom - r.top;
  };
  auto checked = [&] { return (GetMenuState(menu.handle(), kTvViewStatusLine, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  ASSERT_EQ(options.statusLineOn.m_value, 1);
  const int mark = options.statusLineOn.m_changed;
  EXPECT_TRUE(checked());
  EXPECT_EQ(clientHeight(), client.bottom - status.m_height);
  menu.dispatchCommand(kTvViewStatusLine);
  td::RunUntilIdle();
  EXPECT_EQ(options.statusLineOn.m_value, 0);
  EXPECT_NE(options.statusLineOn.m_changed, mark);
  EXPECT_FALSE(checked());
  EXPECT_FALSE(IsWindowVisible(status.m_hwnd));
  EXPECT_EQ(clientHeight(), client.bottom);
  menu.dispatchCommand(kTvViewStatusLine);
  td::RunUntilIdle();
  EXPECT_EQ(options.statusLineOn.m_value, 1);
  EXPECT_EQ(options.statusLineOn.m_changed, mark);
  EXPECT_TRUE(checked());
  EXPECT_EQ(clientHeight(), client.bottom - status.m_height);

  // File New's help line while its item is selected.
  SendMessage(frame.window(), WM_MENUSELECT, MAKEWPARAM(kTvFileNew, 0), reinterpret_cast<LPARAM>(menu.handle()));
  EXPECT_EQ(wlStatusLine::text(), "Create a new stimulus file");

  WNDCLASS wc{};
  wc.lpfnWndProc = DefMDIChildProc;
  wc.lpszClassName = "TIVAK_TESTPLOT";
  RegisterClass(&wc);
  MDICREATESTRUCT mc{};
  mc.szClass = wc.lpszClassName;
  mc.szTitle = "plot";
  mc.x = mc.y = mc.cx = mc.cy = CW_USEDEFAULT;
  HWND plot = reinterpret_cast<HWND>(SendMessage(frame.m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
  ASSERT_NE(plot, nullptr);
  // Activating the main window, or giving it the focus, hands the focus
  // on to the plot window.
  SetFocus(status.m_hwnd);
  SendMessage(frame.window(), WM_ACTIVATE, 1, 0);
  EXPECT_EQ(GetFocus(), plot);
  SetFocus(status.m_hwnd);
  ASSERT_EQ(GetFocus(), status.m_hwnd);
  SetFocus(frame.window());
  EXPECT_EQ(GetFocus(), plot);

  program.setStatusLine(nullptr);
  program.setFrame(nullptr);
  program.setMenu(nullptr);
  frame.setStatusLine(nullptr);
  frame.setMenu(nullptr);
}

TEST(TivakOptions, TheTableHoldsICAndLWithOneArgumentEach) {
  const std::vector<ZovadOption> table = tivakOptionTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_STREQ(table[kTivakOptI].name, "i");
  EXPECT_STREQ(table[kTivakOptC].name, "c");
  EXPECT_STREQ(table[kTivakOptL].name, "l");
  for (const ZovadOption& o : table) EXPECT_EQ(o.argumentCount, 1) << o.name;
  std::vector<ZovadOption> given = tivakOptionTable();
  given[kTivakOptI].given = true;
  given[kTivakOptI].arguments = {"C:\\x\\my.ini"};
  EXPECT_EQ(tivakIniFile(given), "C:\\x\\my.ini");
  EXPECT_EQ(tivakIniFile(tivakOptionTable()), "kstv.ini");
}

TEST(TivakOptions, FuzzCorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("tivak/app/tests/option_parse_corpus", 8, TivakOptionParseFuzzOne);
}

}  // namespace tivak_frame_test
}  // namespace
