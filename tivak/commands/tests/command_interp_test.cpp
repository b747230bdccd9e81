// The command words and the interpreter: words in any case, Trace Select
// as Stimulus Select, enabled items run through the menu's dispatcher, a
// disabled or unknown item stops a command file with its question and is
// skipped in a text from another program, the optional name and answer
// of File New, the quiet rule, and bad lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/command_words.h"

namespace command_interp_test {

namespace td = kstv::testdriver;

// Lines and the commands their words name, worked from the word table
// (group base or-ed with the item's index).
TEST(TivakCommandWords, WordsInAnyCaseNameTheirCommands) {
  const struct {
    const char* line;
    unsigned command;
  } cases[] = {
      {"File Open", 4098},
      {"FILE OPEN", 4098},
      {"fIlE oPeN", 4098},
      {"  \tfile   open  trailing words", 4098},
      {"Trace Select", 4659},
      {"Stimulus Select", 4659},
      {"TRACE SHIFT_SELECT", 4660},
      {"Window Cascade", 5639},
      {"Window Tile_Vertical", 5638},
      {"Edit ActivatePWL", 4355},
      {"Tools Options", 5386},
      {"File Save_As", 4101},
      {"File Last4", 4111},
      {"Plot Grid_Settings", 4869},
      {"Window Select_Plot_Win", 5683},
      {"Help About", 5894},
      {"File Setup", 4106},  // the line the log writes for Page Setup
      {"File", 0},
      {"File Bogus", 0},
      {"Bogus Open", 0},
      {"Trace Add", 0},
      {"", 0},
      // A word is cut to 24 characters before the look-up: the cut word is
      // no table word.
      {"Window Tile_Horizontal_And_More_Letters", 0},
      {"File Printer_Select", 4105},
  };
  for (const auto& c : cases) EXPECT_EQ(tvLookupCommand(c.line), c.command) << c.line;
}

// Every line the dispatcher logs names its own command when played back,
// but the toolbar's Print, which logs the menu's.
TEST(TivakCommandWords, EveryLoggedLinePlaysBackItsCommand) {
  int lines = 0;
  for (unsigned command = 4096; command < 6144; ++command) {
    const char* line = tvMenu::logLine(command);
    if (!line) continue;
    ++lines;
    const unsigned expected = command == kTvFilePrintShortcut ? kTvFilePrint : command;
    EXPECT_EQ(tvLookupCommand(line), expected) << line;
  }
  EXPECT_EQ(lines, 34);
}

class TivakInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    tvMenuHost host;
    host.libraryOpen = [] { return true; };
    host.libraryHasStimuli = [] { return true; };
    host.plotPresent = [] { return true; };
    menu.setHost(host);
    for (unsigned command : {4097u, 4353u, 4659u, 4660u, 5386u, 5636u, 5638u, 5639u, 4107u})
      menu.setHandler(command, [this](tvCommandCall& call) {
        ran.push_back(call.command);
        quiet.push_back(tvFromOtherProgram());
        if (call.command == kTvFileNew) {
          std::string name;
          answers.push_back(tvReadNameAndAnswer(name));
          names.push_back(name);
        }
      });
    menu.applyStartState(true, true);
    menu.refreshFrameMenus();
    // Edit Delete follows the selection: none here.
    ASSERT_FALSE(menu.itemEnabled(kTvEditDelete));
    ASSERT_TRUE(menu.itemEnabled(kTvWindowCascade));
  }
  void TearDown() override {
    td::ClearMessageBoxAnswers();
    DesktopReset();
  }
  int PlayFile(const std::string& text) {
    dir.write("run.cmd", text);
    CommandFile file(dir.win("run.cmd").c_str());
    return tvPlayCommands(file, true, menu);
  }
  int PlayText(const std::string& text) {
    CIpcTextSource source(text.c_str());
    return tvPlayCommands(source, false, menu);
  }

  kstv::testing::TestDir dir;
  tvMenu menu;
  std::vector<unsigned> ran;
  std::vector<bool> quiet;
  std::vector<int> answers;
  std::vector<std::string> names;
};

// Each found command runs through the dispatcher as a menu choice would,
// in any case, Trace Select as Stimulus Select; the playback ends with 0
// when the file runs out, and the playback state is as before.
TEST_F(TivakInterpreter, EnabledItemsRunThroughTheDispatcherInAnyCase) {
  EXPECT_EQ(PlayFile("WINDOW CASCADE\n* a comment\n\nwindow tile_vertical\nTrace Select\nstimulus SELECT\n"
                     "Trace Shift_Select\nTools Options\n"),
            0);
  EXPECT_EQ(ran, (std::vector<unsigned>{5639, 5638, 4659, 4659, 4660, 5386}));
  EXPECT_EQ(quiet, std::vector<bool>(6, false));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(g_playback.active, nullptr);
  EXPECT_EQ(g_playback.running, nullptr);
}

// File New's optional name and answer: a name and OK, OK alone, Cancel;
// two lines that are no answer give the out-of-sync warning with the
// second, and the command does nothing further; OK to the warning reads
// that line again as a command, Cancel ends the playback.
TEST_F(TivakInterpreter, FileNewReadsAnOptionalNameAndItsAnswer) {
  EXPECT_EQ(PlayFile("File New\nc.stl\nOK\nFile New\n ok \nFile New\nCancel\nWindow Tile\n"), 0);
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(names, (std::vector<std::string>{"c.stl", "", ""}));
  EXPECT_EQ(ran, (std::vector<unsigned>{4097, 4097, 4097, 5636}));
  EXPECT_TRUE(td::MessageBoxLog().empty());

  ran.clear();
  answers.clear();
  td::QueueMessageBoxAnswer(IDCANCEL);
  PlayFile("File New\nfirst\nsecond\nWindow Tile\n");
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(ran, std::vector<unsigned>{4097});
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Warning!|Command file has gotten out of sync on:\nsecond\nTry to continue processing it?");

  ran.clear();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueMessageBoxAnswer(IDOK);
  PlayFile("File New\nfirst\nsecond\nWindow Tile\n");
  EXPECT_EQ(ran, (std::vector<unsigned>{4097, 5636}));
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(td::MessageBoxLog()[1], "Warning!|Unrecognized command, 'second', found on line 3");
}

// A greyed item, and items the state table does not hold (Edit Select,
// the Window menu's child), stop a command file with the question; Cancel
// ends the playback with its answer, OK goes on. Comments and blank lines
// count in the line numbers.
TEST_F(TivakInterpreter, ADisabledItemInACommandFileAsksWhetherToGoOn) {
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(PlayFile("Window Cascade\n* note\n\nEdit Delete\nWindow Tile\n"), 2);
  EXPECT_EQ(ran, std::vector<unsigned>{5639});
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Warning!|Menu item, 'edit delete', found on line 4 is disabled");

  ran.clear();
  td::ClearMessageBoxLog();
  for (int i = 0; i < 3; ++i) td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(PlayFile("Edit Delete\nEdit Select\nWindow Child\nWindow Tile\n"), 0);
  EXPECT_EQ(ran, std::vector<unsigned>{5636});
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{
                                     "Warning!|Menu item, 'edit delete', found on line 1 is disabled",
                                     "Warning!|Menu item, 'edit select', found on line 2 is disabled",
                                     "Warning!|Menu item, 'window child', found on line 3 is disabled"}));
}

// The same lines from another program have no line numbers: disabled and
// unknown items are skipped without a word, and the handlers see the
// command as received (quiet) while the text has lines left; a command on
// its last line finds the source run out, as any handler that starts
// after its source ended.
TEST_F(TivakInterpreter, DisabledAndUnknownItemsFromAnotherProgramAreSkippedSilently) {
  EXPECT_EQ(PlayText("Window Cascade\nEdit Delete\nBogus Words\nFile Bogus\nFile New\nd.stl\nOK\nWindow Tile\n"), 0);
  EXPECT_EQ(ran, (std::vector<unsigned>{5639, 4097, 5636}));
  EXPECT_EQ(quiet, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(names, std::vector<std::string>{"d.stl"});
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A display block played while a received text runs is a command file of
// its own: its commands are not quiet, and the received text's state comes
// back after it.
TEST_F(TivakInterpreter, ANestedCommandFileRunsAsAFileAndGivesTheStateBack) {
  std::vector<bool> after;
  dir.write("block.cmd", "Window Tile\n");
  menu.setHandler(kTvWindowTileVertical, [&](tvCommandCall&) {
    CommandFile block(dir.win("block.cmd").c_str());
    tvPlayCommands(block, true, menu);
    after.push_back(tvFromOtherProgram());
  });
  PlayText("Window Tile_Vertical\nWindow Cascade\nWindow Tile\n");
  EXPECT_EQ(ran, (std::vector<unsigned>{5636, 5639, 5636}));
  EXPECT_EQ(quiet, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(after, std::vector<bool>{true});
}

// Bad lines: unknown words and lines of 1,000 characters or more give the
// interpreter's warning with the word cut to 24 characters; the rest of a
// long line is dropped, never run as a command of its own.
TEST_F(TivakInterpreter, UnknownWordsAndLongLinesAreReportedAndNothingRunsOutOfStep) {
  const std::string longWord(1200, 'a');
  const std::string padded = "Window Cascade" + std::string(1000, ' ') + "File Exit";
  for (int i = 0; i < 2; ++i) td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(PlayFile("Bogus line\n" + longWord + "\n" + padded + "\nWindow Tile\n"), 0);
  EXPECT_EQ(ran, (std::vector<unsigned>{5639, 5636}));
  EXPECT_EQ(td::MessageBoxLog(),
            (std::vector<std::string>{"Warning!|Unrecognized command, 'bogus', found on line 1",
                                      "Warning!|Unrecognized command, '" + std::string(24, 'a') +
                                          "', found on line 2"}));
  ran.clear();
  td::ClearMessageBoxLog();
  EXPECT_EQ(PlayText("Bogus line\n" + longWord + "\n" + padded + "\nWindow Tile\n"), 0);
  EXPECT_EQ(ran, (std::vector<unsigned>{5639, 5636}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace command_interp_test
