// The start-up command and log files: names resolved against the disk, the
// reports of a command file that cannot be opened (the program's texts),
// the log started before the command file plays. A frame double takes the
// played lines (and logs them, as the dispatcher would).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "tivak/commands/command_files.h"
#include "tivak/commands/startup_files.h"
#include "zovad/app/option_parse.h"
#include "zovad/commands/command_language.h"

namespace {

using namespace kstv::testdriver;

class PlayingFrame : public tvCommandFileFrame {
 public:
  HWND mainWindow() override { return nullptr; }
  wlMenu* menu() override { return nullptr; }
  void refreshMenus() override {}
  int play(CommandSource& source) override {
    char line[kCommandLineRoom];
    while (source.ReadLine(line, sizeof line)) {
      lines.push_back(line);
      CommandLogPrintf("%s\n", line);
    }
    return 0;
  }
  std::vector<std::string> lines;
};

class StartupFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useCommandFileFrame(&frame);
    ClearMessageBoxLog();
  }
  void TearDown() override {
    closeCommandLog();
    useCommandFileFrame(nullptr);
  }
  // The options as the program's table gives them, i first.
  static std::vector<ZovadOption> Options(std::vector<std::pair<const char*, std::string>> given) {
    std::vector<ZovadOption> table = {{"i", 1}, {"c", 1}, {"l", 1}};
    for (auto& [name, argument] : given)
      for (ZovadOption& o : table)
        if (std::string(o.name) == name) {
          o.given = true;
          o.arguments.push_back(argument);
        }
    return table;
  }
  // The two boxes of a command file that cannot be opened.
  static std::vector<std::string> Reports(const std::string& name) {
    return {"Kestrava|Unable to open the command file: '" + name + "'\n",
            "Stimulus Editor|Either:\n  1) the file-name is misspelled,\n  2) the file doesn't exist, or\n"
            "  3) is in a different directory.\n"};
  }

  kstv::testing::TestDir dir;
  PlayingFrame frame;
};

TEST_F(StartupFilesTest, NamesResolveAgainstTheDisk) {
  dir.write("work/run.cmd", "File New\n");
  dir.write("work/bare", "");
  const std::string w = dir.win("work") + "\\";
  struct Case {
    std::string name;
    bool acceptNew;
    std::string result;
    bool ok;
  };
  const std::vector<Case> cases = {
      {w + "run", false, w + "run.cmd", true},          // the extension added
      {w + "run.cmd", false, w + "run.cmd", true},      // as given
      {w + "bare", false, w + "bare", true},            // a readable name keeps no extension
      {w + "none", false, w + "none.cmd", false},       // neither exists: the name with it
      {w + "none", true, w + "none.cmd", true},         // accepted new
      {w + "run.txt", false, w + "run.txt", false},     // an extension is never added to
      {w + "run.txt", true, w + "run.txt", true},
      {w + "dir.d\\run", false, w + "dir.d\\run.cmd", false},  // a dot before the last separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tvResolvedName r = resolveFileName(c.name.c_str(), "cmd", c.acceptNew);
    EXPECT_EQ(r.name, c.result);
    EXPECT_EQ(r.ok, c.ok);
  }
}

TEST_F(StartupFilesTest, TheLogStartsFirstAndRecordsWhatTheCommandFilePlays) {
  dir.write("work/run1.cmd", "File New\nOK\n");
  applyStartupFileOptions(Options({{"c", dir.win("work/run1")}, {"l", dir.win("work/rec")}}));
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"File New", "OK"}));
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
  ASSERT_NE(g_playback.commandLog, nullptr);
  closeCommandLog();
  ASSERT_TRUE(dir.exists("work/rec.log"));
  const std::string log = dir.read("work/rec.log");
  EXPECT_EQ(log.rfind("*Command file created by Stimulus Editor version 8.0 -- ", 0), 0u) << log;
  EXPECT_EQ(log.substr(log.find('\n') + 1), "File New\nOK\n");
}

TEST_F(StartupFilesTest, AMissingCommandFileIsReportedWithItsReasonsAndNothingPlays) {
  struct Case {
    std::string argument, named;
  };
  const std::string w = dir.win("work") + "\\";
  for (const Case& c : {Case{w + "run", w + "run.cmd"}, Case{w + "run.txt", w + "run.txt"}}) {
    SCOPED_TRACE(c.argument);
    ClearMessageBoxLog();
    applyStartupFileOptions(Options({{"c", c.argument}, {"l", w + "trace"}}));
    EXPECT_EQ(MessageBoxLog(), Reports(c.named));
    EXPECT_TRUE(frame.lines.empty());
    // The log is still started, under its name with ".log".
    EXPECT_NE(g_playback.commandLog, nullptr);
    closeCommandLog();
    EXPECT_TRUE(dir.exists("work/trace.log"));
  }
}

// Two command files (a table that takes repeated options): each that cannot
// be opened has its reports, numbered 1 to 3 each time; the last good one
// plays.
TEST_F(StartupFilesTest, EachFailingCommandFileHasItsOwnReports) {
  std::vector<ZovadOption> table = {{"c", 1}};
  table[0].given = true;
  const std::string w = dir.win("work") + "\\";
  dir.write("work/good.cmd", "File Open\n");
  table[0].arguments = {w + "a", w + "good", w + "b"};
  applyStartupFileOptions(table);
  std::vector<std::string> expected = Reports(w + "a.cmd");
  for (const std::string& box : Reports(w + "b.cmd")) expected.push_back(box);
  EXPECT_EQ(MessageBoxLog(), expected);
  EXPECT_EQ(frame.lines, std::vector<std::string>{"File Open"});
  EXPECT_EQ(g_playback.commandLog, nullptr);
}

}  // namespace
