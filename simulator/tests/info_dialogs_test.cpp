// Information dialogs: colour prefixes, labels, results, the auto-close after
// the pause seconds; the About box; the plug-in version texts; the reader's
// message dialog and warning box.
#include "simulator/program/info_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_loop.h"

namespace {
namespace info_dialogs_test {

namespace td = kstv::testdriver;

// Dialog scripts, run options and the kernel clock outlive a single test, so both SetUp and
// TearDown reset them. The fixed clock makes the auto-close times exact to the millisecond.
class InfoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearDialogScripts();
    RunOptionsReset();
    KernelSetFakeTime(1700000000);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    RunOptionsReset();
    KernelClearFakeTime();
  }
  // Clears all run options first, so at most one -wPause entry exists when ReadPauseSetting runs.
  // A null argument leaves none.
  void SetPause(const char* seconds) {
    RunOptionsReset();
    if (seconds) g_runOptions.settings.push_back(std::string("-wPause=") + seconds);
    ReadPauseSetting();
  }
  kstv::testing::TestDir dir_;
};

// The buffer starts zeroed, so an item that yields no text gives an empty string; text beyond 255
// characters is cut.
std::string ItemText(HWND dialog, int id) {
  char buffer[256] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

TEST_F(InfoDialogTest, ColourPrefixesPickTheLineColour) {
  struct Case {
    const char* text;
    const char* shown;
    COLORREF colour;
  };
  // An escape character followed by a letter is stripped, and r, b and G choose a colour, with r
  // also accepted as R. An unknown letter such as x is still stripped but leaves black, while an
  // escape before a non-letter stays in the text. An octal escape takes at most three digits, so
  // "\0339" is the escape character followed by '9'.
  const Case cases[] = {
      {"\033rSimulation aborted", "Simulation aborted", RGB(255, 0, 0)},
      {"\033RSimulation errors occurred", "Simulation errors occurred", RGB(255, 0, 0)},
      {"\033bSimulation completed successfully", "Simulation completed successfully", RGB(0, 0, 255)},
      {"\033GGreen", "Green", RGB(0, 255, 0)},
      {"\033xOther letter", "Other letter", RGB(0, 0, 0)},
      {"Plain", "Plain", RGB(0, 0, 0)},
      {"\0339 not a letter", "\0339 not a letter", RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // The first argument lands in slot 1, because slot 0 holds the OK label and slot 5 the Cancel
    // label.
    SetInfoDialogTexts(c.text, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(InfoDialogText(1), c.shown) << c.shown;
    EXPECT_EQ(InfoDialogColour(1), c.colour) << c.shown;
  }
  EXPECT_STREQ(InfoDialogText(0), "OK");  // default OK label, green
  EXPECT_EQ(InfoDialogColour(0), RGB(0, 255, 0));
  EXPECT_EQ(InfoDialogText(2), nullptr);
  EXPECT_EQ(InfoDialogText(5), nullptr);  // no Cancel label
}

TEST_F(InfoDialogTest, DialogShowsTheTextsAndButtonLabels) {
  SetPause("0");
  std::string lines[4], ok, cancel;
  COLORREF colourAsked = 0;
  // The script must be queued before the dialog is shown: it runs while ShowInfoDialog2 is still
  // waiting, so the captured locals are filled by the time that call returns.
  td::QueueDialogScript([&](HWND dialog) {
    for (int i = 0; i < 4; ++i) lines[i] = ItemText(dialog, 701 + i);
    ok = ItemText(dialog, IDOK);
    cancel = ItemText(dialog, IDCANCEL);
    // The dialog colours its line 4 red when the control asks.
    HDC dc = GetDC(dialog);
    // Plays the part of the static control asking its parent for colours. The answer is left in
    // the device context, so it has to be read before the context is released.
    SendMessage(dialog, 0x0138 /*WM_CTLCOLORSTATIC*/, reinterpret_cast<WPARAM>(dc),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, 704)));
    colourAsked = GetTextColor(dc);
    ReleaseDC(dialog, dc);
    // Posted rather than sent, so the dialog handles the command from its queue after the script
    // has finished.
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const int result = ShowInfoDialog2("Simulation Completed", "C:\\work\\amp.cir", "",
                                     "\033rSimulation aborted", "OK", "Exit");
  EXPECT_EQ(result, 1);  // Cancel ("Exit")
  EXPECT_EQ(lines[0], "Simulation Completed");
  EXPECT_EQ(lines[1], "C:\\work\\amp.cir");
  EXPECT_EQ(lines[3], "Simulation aborted");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Exit");
  EXPECT_EQ(colourAsked, RGB(255, 0, 0));
  EXPECT_FALSE(InfoDialogOpen());

  // Nobody there: the default button, OK, gives 0 at once.
  EXPECT_EQ(ShowInfoDialog1("Only line", nullptr, nullptr, nullptr, nullptr), 0);
  td::QueueDialogScript([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(ShowInfoDialog2("a", nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(InfoDialogText(5), "Cancel");  // the default Cancel label
}

TEST_F(InfoDialogTest, ClosesItselfAfterThePauseSeconds) {
  SetPause("3");
  ASSERT_EQ(PauseSeconds(), 3);
  DWORD opened = 0, closeAt = 0;
  // Both flags start at the opposite of the expected value, so a script that never ran would fail
  // the test.
  bool postedEarly = true, postedLate = false;
  td::QueueDialogScript([&](HWND dialog) {
    opened = GetTickCount();
    closeAt = InfoDialogAutoCloseTime();
    MSG msg{};
    // 2999 ms is one short of the 3 s pause, so the check must post nothing; one more millisecond
    // reaches the deadline exactly.
    KernelAdvanceFakeTime(2999);
    InfoDialogIdleCheck();
    postedEarly = PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) != 0;
    KernelAdvanceFakeTime(1);
    InfoDialogIdleCheck();
    // PM_NOREMOVE leaves the OK command in the queue, where it goes on to close the dialog and
    // give the result 0.
    postedLate = PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) != 0 && msg.wParam == IDOK;
  });
  EXPECT_EQ(ShowInfoDialog2("Simulation Completed", nullptr, nullptr, nullptr, "OK", "Exit"), 0);
  EXPECT_EQ(closeAt, opened + 3000);
  EXPECT_FALSE(postedEarly);
  EXPECT_TRUE(postedLate);
  EXPECT_EQ(InfoDialogAutoCloseTime(), 0u);

  // The dialog's own check runs on its timer: advancing the clock closes it.
  DWORD leftAfter = 1;
  td::QueueDialogScript([&](HWND) {
    // The 3 s pause is still in force; the extra 300 ms leaves room for a timer tick after the
    // deadline.
    td::AdvanceTime(3300);
    leftAfter = InfoDialogAutoCloseTime();
  });
  EXPECT_EQ(ShowInfoDialog1("again", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(leftAfter, 0u);
}

TEST_F(InfoDialogTest, PauseZeroNeverClosesByItself) {
  SetPause("0");
  bool posted = true;
  DWORD closeAt = 1;
  td::QueueDialogScript([&](HWND dialog) {
    // A close time of 0 means that no deadline is set.
    closeAt = InfoDialogAutoCloseTime();
    td::AdvanceTime(60000);
    InfoDialogIdleCheck();
    MSG msg{};
    posted = PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) != 0;
    // Closing with Cancel gives 1, which tells this ending apart from an automatic close, whose
    // result is 0.
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(ShowInfoDialog2("stays", nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(closeAt, 0u);
  EXPECT_FALSE(posted);
}

TEST_F(InfoDialogTest, AboutBoxFillsItsTwoColumns) {
  std::string first, right;
  td::QueueDialogScript([&](HWND dialog) {
    first = ItemText(dialog, 801);
    right = ItemText(dialog, 807);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  ShowAboutBox(nullptr);
  EXPECT_EQ(first, "SorvanAD");
  EXPECT_FALSE(right.empty());
}

TEST_F(InfoDialogTest, VersionInfoKeepsFourLinesOfAtMostFortyOne) {
  const std::string l41(41, 'a');
  const std::string l45 = std::string(40, 'b') + "cdefg";
  // Blank lines are skipped, leaving five entries, of which "five" is dropped. The cut is uneven:
  // 41 characters stay whole, but the line of 45 is shortened to 40, not 41.
  const std::string list = "\n\n" + l41 + "\n\n\n" + l45 + "\nthree\nfour\nfive\n";
  MekwaVersionInfo(list.c_str(), "t1", "t2", nullptr, "t4");
  ASSERT_EQ(MekwaVersionLineCount(), 4);
  EXPECT_EQ(MekwaVersionLine(0), l41);  // 41 characters stay whole
  EXPECT_EQ(MekwaVersionLine(1), std::string(40, 'b'));
  EXPECT_STREQ(MekwaVersionLine(2), "three");
  EXPECT_STREQ(MekwaVersionLine(3), "four");
  EXPECT_STREQ(MekwaVersionText(0), "t1");
  EXPECT_STREQ(MekwaVersionText(2), "");
  // A second call replaces the earlier lines, and a list of nothing but line breaks counts as
  // none.
  MekwaVersionInfo("\n\n", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(MekwaVersionLineCount(), 0);
  EXPECT_EQ(IsPluginActive(), 0);
}

TEST_F(InfoDialogTest, ReaderDialogsAreRecordedAndAnswered) {
  ShownDialogsClear();
  td::ClearMessageBoxLog();
  EXPECT_EQ(ShowMessageDialog("Unable to open file", "C:\\x.cir", nullptr, nullptr, "OK"), 1);
  EXPECT_EQ(ShowWarningBox("Out of disk space", "Sorvan"), 0);
  ASSERT_EQ(ShownDialogs().size(), 2u);
  // The null lines add nothing to the recorded text; the two given ones are joined by a line
  // break.
  EXPECT_EQ(ShownDialogs()[0].text, "Unable to open file\nC:\\x.cir");
  // For a warning box the record's button field holds the title.
  EXPECT_EQ(ShownDialogs()[1].button, "Sorvan");
  // Both calls are recorded as shown dialogs, but only the warning box reaches the message box
  // log, as title, bar, text.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Sorvan|Out of disk space");
}

}  // namespace info_dialogs_test
}  // namespace
