// The main window: display settings of the ini file, the recent-file list
// and its menu items, menu states, the caption while paused, the display
// timer's refresh modes and a headless capture of the message area.
#include "simulator/program/main_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_area.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/util/memory.h"

namespace {
namespace main_window_test {

namespace td = kstv::testdriver;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellStateReset();
    MruClear();
    ini_ = dir_.win("work/sim.ini");
  }
  void TearDown() override {
    g_job = nullptr;
    g_runRecords.summary = nullptr;
    DestroyMainWindow();
    MruClear();
    MsgAreaClear();
    KernelClearFakeTime();
  }
  void Put(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, ini_.c_str());
  }
  std::string Get(const char* section, const char* key, const std::string& ini) {
    char buffer[512] = {};
    GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, ini.c_str());
    return buffer;
  }
  // A window of known placement: 640 x 400 at 10, 20, not maximised.
  HWND OpenWindow() {
    Put("SORVAN BORDER", "width", "640");
    Put("SORVAN BORDER", "height", "400");
    Put("SORVAN BORDER", "left", "10");
    Put("SORVAN BORDER", "top", "20");
    Put("SORVAN BORDER", "zoomed", "0");
    LoadDisplaySettings(ini_.c_str());
    EXPECT_EQ(RegisterMainClass(), 1);
    EXPECT_EQ(CreateMainWindow(SW_SHOWNORMAL), 1);
    td::RunUntilIdle();
    return MainWindow();
  }
  kstv::testing::TestDir dir_;
  std::string ini_;
};

TEST_F(MainWindowTest, DisplaySettingsRoundTripThroughSectionSorvan) {
  Put("SORVAN", "b1_r", "10");
  Put("SORVAN", "b1_g", "20");
  Put("SORVAN", "b1_b", "30");
  Put("SORVAN", "t2_g", "128");
  Put("SORVAN", "Font", "-13 400 1 Arial");
  Put("SORVAN", "display", "503");
  Put("SORVAN", "xs", "5");
  Put("SORVAN", "y0", "7");
  Put("KESTRAVA", "LIBPATH", "C:\\lib;D:\\more");
  Put("KESTRAVA", "INKVARETCMD", "myedit");
  LoadDisplaySettings(ini_.c_str());
  EXPECT_EQ(DisplayColour(0), RGB(10, 20, 30));
  EXPECT_EQ(DisplayColour(1), RGB(0, 0, 0));
  EXPECT_EQ(DisplayColour(2), RGB(255, 255, 255));
  EXPECT_EQ(DisplayColour(3), RGB(255, 128, 0));
  EXPECT_EQ(MessageLogFont().lfHeight, -13);
  EXPECT_EQ(MessageLogFont().lfWeight, 400);
  EXPECT_EQ(MessageLogFont().lfItalic, 1);
  EXPECT_STREQ(MessageLogFont().lfFaceName, "Arial");
  EXPECT_NE(MessageFont(), nullptr);
  EXPECT_EQ(DisplayRefreshMode(), 503);
  EXPECT_TRUE(DisplayZoomedSetting());  // default 1
  EXPECT_STREQ(SettingLibPath(), "C:\\lib;D:\\more");
  EXPECT_STREQ(SettingTextEditorCommand(), "myedit");
  EXPECT_STREQ(SettingViewerCommand(), "zovad");
  EXPECT_EQ(Get("SORVAN", "xs", ini_), "<none>");  // obsolete keys deleted
  EXPECT_EQ(Get("SORVAN", "y0", ini_), "<none>");
  EXPECT_EQ(Get("SORVAN", "b1_r", ini_), "10");

  // Saved without a window: colours, font, refresh mode; no placement.
  const std::string out = dir_.win("work/out.ini");
  SaveDisplaySettings(out.c_str());
  EXPECT_EQ(Get("SORVAN", "b1_g", out), "20");
  EXPECT_EQ(Get("SORVAN", "t2_r", out), "255");
  EXPECT_EQ(Get("SORVAN", "t2_g", out), "128");
  EXPECT_EQ(Get("SORVAN", "Font", out), "-13 400 1 Arial");
  EXPECT_EQ(Get("SORVAN", "display", out), "503");
  EXPECT_EQ(Get("SORVAN BORDER", "width", out), "<none>");

  // Reading the saved file gives the same settings back.
  const std::string empty = dir_.win("work/empty.ini");
  LoadDisplaySettings(empty.c_str());
  EXPECT_EQ(DisplayColour(0), RGB(255, 255, 255));  // defaults from an empty file
  EXPECT_EQ(DisplayRefreshMode(), 502);
  EXPECT_STREQ(MessageLogFont().lfFaceName, "MS Sans Serif");
  LoadDisplaySettings(out.c_str());
  EXPECT_EQ(DisplayColour(0), RGB(10, 20, 30));
  EXPECT_EQ(DisplayColour(3), RGB(255, 128, 0));
  EXPECT_STREQ(MessageLogFont().lfFaceName, "Arial");
  EXPECT_EQ(DisplayRefreshMode(), 503);
}

TEST_F(MainWindowTest, BadFontOrRefreshTextsGiveTheDefaults) {
  struct Case {
    const char* font;
    const char* display;
  };
  for (const Case& c : {Case{"Arial", "777"}, Case{"-13 400 Arial", "abc"}, Case{"", "0"}}) {
    Put("SORVAN", "Font", c.font);
    Put("SORVAN", "display", c.display);
    LoadDisplaySettings(ini_.c_str());
    EXPECT_EQ(MessageLogFont().lfHeight, -11) << c.font;
    EXPECT_EQ(MessageLogFont().lfWeight, 700) << c.font;
    EXPECT_EQ(MessageLogFont().lfItalic, 0) << c.font;
    EXPECT_STREQ(MessageLogFont().lfFaceName, "MS Sans Serif") << c.font;
    EXPECT_EQ(DisplayRefreshMode(), 502) << c.display;
  }
  Put("SORVAN", "b1_r", "999");  // out of range: clamped, not wrapped
  LoadDisplaySettings(ini_.c_str());
  EXPECT_EQ(GetRValue(DisplayColour(0)), 255);
}

TEST_F(MainWindowTest, PlacementIsSavedOnlyWhenNotMinimised) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  char caption[64] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "Sorvan");
  const std::string out = dir_.win("work/out.ini");
  SaveDisplaySettings(out.c_str());
  EXPECT_EQ(Get("SORVAN BORDER", "width", out), "640");
  EXPECT_EQ(Get("SORVAN BORDER", "height", out), "400");
  EXPECT_EQ(Get("SORVAN BORDER", "left", out), "10");
  EXPECT_EQ(Get("SORVAN BORDER", "top", out), "20");
  EXPECT_EQ(Get("SORVAN BORDER", "zoomed", out), "0");

  ShowWindow(w, SW_MINIMIZE);
  td::RunUntilIdle();
  ASSERT_TRUE(MainWindowMinimised());
  const std::string out2 = dir_.win("work/out2.ini");
  SaveDisplaySettings(out2.c_str());
  EXPECT_EQ(Get("SORVAN BORDER", "width", out2), "<none>");
  EXPECT_EQ(Get("SORVAN BORDER", "zoomed", out2), "<none>");
  EXPECT_EQ(Get("SORVAN", "Font", out2), "-11 700 0 MS Sans Serif");
  EXPECT_EQ(Get("SORVAN", "display", out2), "502");
}

TEST_F(MainWindowTest, RecentFilesKeepFourMostRecentFirst) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  char cwd[MAX_PATH + 1] = {};
  GetCurrentDirectory(sizeof cwd, cwd);
  const std::string here = std::string(cwd) + "/";
  auto path = [&](const char* name) { return here + name; };

  MruAdd(path("a.cir").c_str());
  MruAdd(path("b.cir").c_str());
  MruAdd(path("A.CIR").c_str());  // the same file, other letter case: moves to the top
  ASSERT_EQ(MruCount(), 2);
  EXPECT_EQ(MruEntry(0), path("A.CIR"));
  EXPECT_EQ(MruEntry(1), path("b.cir"));
  MruAdd("");
  EXPECT_EQ(MruCount(), 2);
  for (const char* n : {"c.cir", "d.cir", "e.cir"}) MruAdd(path(n).c_str());
  ASSERT_EQ(MruCount(), 4);  // b.cir, the oldest, is gone
  EXPECT_EQ(MruEntry(0), path("e.cir"));
  EXPECT_EQ(MruEntry(3), path("A.CIR"));

  // Menu items 610..613 behind a separator, named by the bare file name here.
  HMENU file = GetSubMenu(GetMenu(w), 0);
  ASSERT_NE(file, nullptr);
  char text[128] = {};
  GetMenuString(file, 610, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&1 e.cir");
  GetMenuString(file, 613, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&4 A.CIR");
  const int count = GetMenuItemCount(file);
  EXPECT_EQ(GetMenuState(file, static_cast<UINT>(count - 5), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

  // Elsewhere: the path, shortened to 60 characters with "...".
  const std::string far = "C:\\projects\\very long folder name\\another folder level\\deeper still\\amp.cir";
  MruAdd(far.c_str());
  GetMenuString(file, 610, text, sizeof text, MF_BYCOMMAND);
  const std::string shown = text;
  EXPECT_EQ(shown.substr(0, 3), "&1 ");
  EXPECT_LE(shown.size(), 3u + 60u);
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_NE(shown.find("amp.cir"), std::string::npos);

  // Saved as LastFile1..4 and read back in the same order.
  MruSave(ini_.c_str());
  EXPECT_EQ(Get("SORVAN", "LastFile1", ini_), far);
  EXPECT_EQ(Get("SORVAN", "LastFile4", ini_), path("c.cir"));
  MruClear();
  EXPECT_EQ(MruCount(), 0);
  MruLoad(ini_.c_str());
  ASSERT_EQ(MruCount(), 4);
  EXPECT_EQ(MruEntry(0), far);
  EXPECT_EQ(MruEntry(1), path("e.cir"));
  EXPECT_EQ(MruEntry(3), path("c.cir"));
  EXPECT_EQ(GetMenuItemCount(file), count);  // one separator, four items
}

TEST_F(MainWindowTest, CaptionWhilePausedAndMenuStates) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  SetMainCaption("C:\\work\\amp.cir", 1);
  char caption[128] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "<amp.cir - SorvanAD>");
  SetMainCaption(nullptr, 0);
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "SorvanAD");

  // Idle: Pause and Terminate are grayed; the refresh mode is checked.
  UpdateRunMenu();
  HMENU bar = GetMenu(w);
  EXPECT_TRUE(GetMenuState(bar, kMenuPause, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, kMenuTerminate, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, kMenuRefreshFast, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(td::PickMenuCommand(w, kMenuPause));
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuRefreshSlow));
  td::RunUntilIdle();
  EXPECT_EQ(DisplayRefreshMode(), 503);
  EXPECT_TRUE(GetMenuState(bar, kMenuRefreshSlow, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(bar, kMenuRefreshFast, MF_BYCOMMAND) & MF_CHECKED);
  // No run has been executed: Examine Output and Run Zovad stay grayed.
  EXPECT_FALSE(td::PickMenuCommand(w, kMenuExamineOutput));
  EXPECT_FALSE(td::PickMenuCommand(w, kMenuRunViewer));

  // Closing while idle ends the program.
  PostMessage(w, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(ShellQuitFlag());
}

TEST_F(MainWindowTest, RefreshModesDecideWhenChangedRowsAreDrawn) {
  KernelSetFakeTime(1700000000);
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const StatusRect lines{9, 6, 70, 9};
  // A field waits to be drawn while its changed flag is set.
  auto pending = [] { return StatusFieldAt(17, 1).changed != 0; };
  ShowStatusField(2, 'C', lines, "", "first", 0, 1);  // an empty field: drawn at once
  EXPECT_FALSE(pending());
  DisplayTimerStart();
  ASSERT_TRUE(DisplayTimerRunning());

  SetDisplayRefreshMode(kMenuRefreshFast);
  ShowStatusField(2, 'C', lines, "", "second", 0, 1);
  EXPECT_TRUE(pending());  // waits for the next tick
  td::AdvanceTime(500);
  EXPECT_FALSE(pending());
  EXPECT_EQ(StatusFittedField(17, 1).valueLength, 6);

  SetDisplayRefreshMode(kMenuRefreshSlow);
  ShowStatusField(2, 'C', lines, "", "third", 0, 1);
  td::AdvanceTime(1500);  // three ticks
  EXPECT_TRUE(pending());
  td::AdvanceTime(500);  // the fourth
  EXPECT_FALSE(pending());

  SetDisplayRefreshMode(kMenuRefreshImmediate);
  ShowStatusField(2, 'C', lines, "", "fourth", 0, 1);
  EXPECT_FALSE(pending());
  SetDisplayRefreshMode(kMenuRefreshFast);
  ShowStatusField(2, 'C', lines, "", "fifth", 0, 1);
  EXPECT_TRUE(pending());
  DisplayTimerStop();
  EXPECT_FALSE(DisplayTimerRunning());
  ShowStatusField(2, 'C', lines, "", "sixth", 0, 1);  // no timer: at once
  EXPECT_FALSE(pending());
}

TEST_F(MainWindowTest, ColourAndFontCommandsChangeTheDisplaySettings) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  // Text colour: a red above 255 is refused with a box, the dialog stays;
  // then valid numbers are stored.
  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, 101, "300");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    SetDlgItemText(dialog, 101, "12");
    SetDlgItemText(dialog, 102, "34");
    SetDlgItemText(dialog, 103, "56");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuTextColour));
  td::RunUntilIdle();
  EXPECT_EQ(DisplayColour(1), RGB(12, 34, 56));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Display Colors|Enter a number from 0 to 255.");
  // Cancel leaves the error background as it was.
  td::QueueDialogScript([](HWND dialog) {
    SetDlgItemText(dialog, 101, "0");
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuErrorBackColour));
  td::RunUntilIdle();
  EXPECT_EQ(DisplayColour(2), RGB(255, 255, 255));

  // Fonts: the chosen face, weight and slant become the message font.
  td::CommonDialogAnswer font;
  font.faceName = "Arial";
  font.pointSize = 10;
  font.weight = 400;
  font.italic = true;
  td::QueueCommonDialogAnswer(font);
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuFonts));
  td::RunUntilIdle();
  EXPECT_STREQ(MessageLogFont().lfFaceName, "Arial");
  EXPECT_EQ(MessageLogFont().lfWeight, 400);
  EXPECT_EQ(MessageLogFont().lfItalic, 1);
  EXPECT_GT(LargestWidth(), 0);
}

TEST_F(MainWindowTest, OpenQueuesTheChosenFilesAndExamineNeedsAnEditor) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  dir_.write("work/a.cir", "* a\n.end\n");
  dir_.write("work/b.cir", "* b\n.end\n");
  // Nobody answers: Cancel, nothing queued and no box.
  td::ClearMessageBoxLog();
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuOpen));
  td::RunUntilIdle();
  EXPECT_EQ(QueueHead(), nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());

  td::CommonDialogAnswer open;
  open.files = {dir_.host("work/a.cir"), dir_.host("work/b.cir")};
  td::QueueCommonDialogAnswer(open);
  ASSERT_TRUE(td::PickMenuCommand(w, kMenuOpen));
  td::RunUntilIdle();
  std::vector<std::string> queued;
  for (RunRequest* r = QueueHead(); r; r = r->next) {
    queued.push_back(r->circuitPath);
    EXPECT_EQ(r->priority, 2);
    EXPECT_EQ(r->requester, 0u);
  }
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_NE(queued[0].find("a.cir"), std::string::npos);
  EXPECT_NE(queued[1].find("b.cir"), std::string::npos);

  // Examine Output: without the manager the editor cannot be started.
  RunRequest done;
  done.outputPath = "C:\\work\\a.out";
  gCurrentRun = &done;
  ExamineOutput();
  gCurrentRun = nullptr;
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().back(), "Sorvan|Couldn't start inkvaret");
  FreeRunQueue();
}

TEST_F(MainWindowTest, MinimisedWindowShowsTheStateIcon) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  // The icons are drawn here: a 1-pixel frame from (2, 2), black on the
  // idle icon, red (200, 0, 0) on the busy one.
  auto frame = [&] {
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, 2, 2);
    ReleaseDC(w, dc);
    return c;
  };
  DrawStateIcon(1);  // not minimised: nothing drawn
  EXPECT_EQ(frame(), DisplayColour(0));
  ShowWindow(w, SW_MINIMIZE);
  td::RunUntilIdle();
  ASSERT_TRUE(MainWindowMinimised());
  DrawStateIcon(1);  // idle
  EXPECT_EQ(frame(), RGB(0, 0, 0));
  DrawStateIcon(130);  // no blink pending: unchanged
  EXPECT_EQ(frame(), RGB(0, 0, 0));
  DrawStateIcon(129);  // idle again, and a blink is pending
  EXPECT_EQ(frame(), RGB(0, 0, 0));
  DrawStateIcon(130);  // the blink switches icons once
  EXPECT_EQ(frame(), RGB(200, 0, 0));
  DrawStateIcon(128);
  EXPECT_EQ(frame(), RGB(0, 0, 0));
  DrawStateIcon(130);
  EXPECT_EQ(frame(), RGB(0, 0, 0));
}

bool ReadPicture(const std::string& hostPath, ImagePixels* out) {
  std::ifstream in(hostPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !bytes.empty() && DecodePng(bytes.data(), bytes.size(), out);
}

TEST_F(MainWindowTest, CaptureShowsTheMessageAreaRows) {
  HWND w = OpenWindow();
  ASSERT_NE(w, nullptr);
  JobCtx job;
  g_job = &job;
  CircuitSummary summary{};
  std::snprintf(summary.title, sizeof summary.title, "%s", "Amp");
  summary.deviceCount['r' - 'a'] = 2;
  g_runRecords.summary = &summary;
  ShowBanner(kBannerSeed);
  ShowSimulatingCircuit();
  SetStatusText(1, "Bias point calculated", 0);
  InvalidateRect(w, nullptr, TRUE);
  td::RunUntilIdle();

  const std::string png = dir_.host("work/main.png");
  ASSERT_TRUE(SaveWindowPng(w, png.c_str()));
  ImagePixels pic;
  ASSERT_TRUE(ReadPicture(png, &pic));
  RECT client{};
  GetClientRect(w, &client);
  ASSERT_EQ(pic.width, client.right);
  ASSERT_EQ(pic.height, client.bottom);
  auto rgb = [&](int x, int y) { return pic.pixels[static_cast<std::size_t>(y) * pic.width + x] & 0xFFFFFF; };
  const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000;

  // Where the rows are: 24 lines above a 2-pixel bottom margin, row r at
  // origin + r * line height (origin = client height - 23 lines - 2).
  const int lh = StatusLineHeight();
  const int cw = StatusCharWidth();
  auto top = [&](int row) { return client.bottom - 23 * lh - 2 + row * lh; };
  ASSERT_GE(top(2), 0);

  // Row 16, status line 1 (colour pair 2): the value is drawn reversed, white
  // glyphs on the red of the error text; the row's ends stay background.
  int red = 0, white = 0, other = 0;
  const int mid = client.right / 2;
  for (int y = top(16); y < top(16) + lh; ++y)
    for (int x = mid - 20; x < mid + 20; ++x) {
      const uint32_t p = rgb(x, y);
      (p == kRed ? red : p == kWhite ? white : other)++;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(red, white);
  EXPECT_GT(white, 0);
  EXPECT_EQ(rgb(1, top(16) + lh / 2), kWhite);
  EXPECT_EQ(rgb(client.right - 2, top(16) + lh / 2), kWhite);

  // Row 11: "Simulating circuit:" in black on white from one character in;
  // its value "Amp" reversed, white on black, after the label.
  const StatusFieldView label = StatusFittedField(11, 0);
  ASSERT_GT(label.labelLength, 0);
  int blackInLabel = 0, whiteInLabel = 0;
  for (int y = top(11); y < top(11) + lh; ++y)
    for (int x = cw; x < cw + 5 * cw; ++x) (rgb(x, y) == kBlack ? blackInLabel : whiteInLabel)++;
  EXPECT_GT(blackInLabel, 0);
  EXPECT_GT(whiteInLabel, blackInLabel);
  // Row 12: "Devices: 2  (Types:R)" left, "Memory Used:" right.
  int blackRight = 0;
  for (int y = top(12); y < top(12) + lh; ++y)
    for (int x = client.right - cw - 3 * cw; x < client.right - cw; ++x) blackRight += rgb(x, y) == kBlack;
  EXPECT_GT(blackRight, 0);  // the memory value's black cell
  // Row 14 holds nothing: background across the whole width.
  for (int x = 0; x < client.right; ++x) ASSERT_EQ(rgb(x, top(14) + lh / 2), kWhite) << x;
  // Banner row 2: the first line, centred on the first quarter.
  int blackBanner = 0;
  for (int y = top(2); y < top(2) + lh; ++y)
    for (int x = client.right / 4 - 30; x < client.right / 4 + 30; ++x) blackBanner += rgb(x, y) == kBlack;
  EXPECT_GT(blackBanner, 0);
}

}  // namespace main_window_test
}  // namespace
