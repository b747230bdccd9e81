// Command files played against a window that records the menu commands it
// receives, and the text output file of the command log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/tests/test_host.h"

namespace {
namespace command_file_test {

// MainProc is a plain function with no fixture to reach, so the received command ids go to this
// global in order of arrival. It outlives each test and has to be cleared before a new
// expectation.
std::vector<WPARAM> g_commands;

// Swallows WM_COMMAND after recording its wParam, so a played menu command has no further effect
// here; other messages get default handling.
LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    g_commands.push_back(w);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class CommandFiles : public ::testing::Test {
 protected:
  // The list is cleared last, which drops both the previous test's commands and anything that
  // arrived while the window was being created.
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "KstvPlaybackMain";
    RegisterClass(&wc);
    host.mainWindow = CreateWindow("KstvPlaybackMain", "main", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    g_commands.clear();
  }
  // Some tests point g_playback at a CommandFile on their own stack. Resetting the whole state
  // keeps such a pointer from reaching the next test.
  void TearDown() override {
    DestroyWindow(host.mainWindow);
    g_playback = PlaybackState{};
    DesktopReset();
  }
  // Overwrites the same file on each call and passes on the result of RunCommandFile: 0 when the
  // file was played to its end, 2 when a box was cancelled, -1 when another run is active.
  int Play(const std::string& text) {
    dir.write("work/test.cmd", text);
    return RunCommandFile(dir.win("work/test.cmd").c_str(), kViewerMenuTable);
  }

  kstv::testing::TestDir dir;
  plottest::TestPlotHost host;
};

TEST_F(CommandFiles, TheMenuTableListsEachMenusItems) {
  // Each menu row points at the first row after an empty row.
  int menus = 0;
  // Menus and items share one array: the menu rows come first, up to a row with a null word, and
  // items is an index into that same array. It must be at least 1, since the row before it is read
  // too.
  for (const MenuTableRow* r = kViewerMenuTable; r->word; ++r, ++menus) {
    EXPECT_EQ(kViewerMenuTable[r->items - 1].word, nullptr) << r->word;
    EXPECT_NE(kViewerMenuTable[r->items].word, nullptr) << r->word;
  }
  EXPECT_EQ(menus, 7);
}

TEST_F(CommandFiles, EdgeCases) {
  const int fit = 32826;
  struct Case {
    const char* name;
    std::string file;
    std::vector<int> answers;
    std::vector<WPARAM> commands;
    std::vector<std::string> boxes;
    int result;
  } cases[] = {
      {"commands in any case and spacing", "VIEW FIT\n  view   fit\r\nTools Cursor_Next\n", {}, {fit, fit, 32799}, {}, 0},
      {"line numbers count the comments", "* a comment\nbogus word\n", {}, {},
       {"Warning!|Unrecognized command, 'bogus', found on line 2"}, 0},
      {"a known item without a command", "file log\nview fit\n", {}, {fit},
       {"Warning!|Menu item, 'file log', found on line 1 does not exist"}, 0},
      {"a menu word alone", "\n\nplot\n", {}, {}, {"Warning!|Unrecognized command, '', found on line 3"}, 0},
      {"pause shows the rest of the line", "pause Check The Plot\nview in\n", {}, {32827},
       {"Pause|check the plot"}, 0},
      {"cancel stops the playback", "bogus\nview fit\n", {2}, {}, {"Warning!|Unrecognized command, 'bogus', found on line 1"},
       2},
      {"the last line without a newline", "view fit\nview out", {}, {fit, 32828}, {}, 0},
      {"a line cut at its room", "view fit " + std::string(1500, 'x') + "\nbogus\n", {}, {fit},
       {"Warning!|Unrecognized command, 'bogus', found on line 2"}, 0},
      {"words compared on 24 characters", "tools cursor_previousXXXXXXXXXXXXX\n", {}, {},
       {"Warning!|Unrecognized command, 'cursor_previousxxxxxxxxx', found on line 1"}, 0},
      {"an empty file", "", {}, {}, {}, 0},
      {"a blank before the star", " * not a comment\n", {}, {},
       {"Warning!|Unrecognized command, '*', found on line 1"}, 0},
  };
  for (const Case& c : cases) {
    // All cases run in one fixture, so what the case before left behind is dropped first.
    g_commands.clear();
    host.boxes.clear();
    host.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(Play(c.file), c.result) << c.name;
    EXPECT_EQ(g_commands, c.commands) << c.name;
    EXPECT_EQ(host.boxes, c.boxes) << c.name;
    // Both pointers must be null after every ending, the cancelled one included; a running pointer
    // left set would make the next case return -1.
    EXPECT_EQ(g_playback.active, nullptr) << c.name;
    EXPECT_EQ(g_playback.running, nullptr) << c.name;
  }
  // The count is not reset between cases, so this covers the whole table rather than one file.
  EXPECT_GT(host.pumped, 0);  // waiting window messages were handled between lines
}

TEST_F(CommandFiles, AMissingFilePlaysNothingAndASecondRunIsRefused) {
  // A file that cannot be found gives the same result as an empty one, with no warning box.
  EXPECT_EQ(RunCommandFile(dir.win("work/none.cmd").c_str(), kViewerMenuTable), 0);
  EXPECT_TRUE(g_commands.empty());
  EXPECT_TRUE(host.boxes.empty());
  CommandFile running(dir.win("work/none.cmd").c_str());
  // Any non-null running pointer refuses the new run; this file need not exist or be read.
  g_playback.running = &running;
  EXPECT_EQ(Play("view fit\n"), -1);
  EXPECT_TRUE(g_commands.empty());
}

// The pause line goes to the log lower-cased, as the interpreter reads it.
TEST_F(CommandFiles, PauseIsLoggedWhileRecording) {
  // The name is given without an extension; the log appears as rec.cmd.
  CommandLogFile* log = CommandLogFile::Start(dir.win("work/rec").c_str(), "8.0");
  ASSERT_NE(log, nullptr);
  g_playback.commandLog = log;
  Play("Pause Look HERE\n");
  EXPECT_EQ(g_playback.commandLog, log);  // back after the box
  // The log is deleted before its file is read back, and the global pointer is cleared because it
  // would dangle.
  delete log;
  g_playback.commandLog = nullptr;
  std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
  ASSERT_EQ(lines.size(), 2u);
  // Only the start is compared, since the text after the dashes varies. The leading star makes the
  // header a comment if the log is played back.
  EXPECT_EQ(lines[0].rfind("*Command file created by Zovad version 8.0 -- ", 0), 0u);
  EXPECT_EQ(lines[1], "pause look here");
}

// Lines another program sends: line number 0, bad lines skipped silently.
class Lines : public CommandSource {
 public:
  explicit Lines(std::vector<std::string> l) : lines_(std::move(l)) {}
  // Null ends the playback. A line longer than the buffer is cut to size - 1 characters and still
  // terminated.
  char* ReadLine(char* buffer, int size) override {
    if (next_ >= lines_.size()) return nullptr;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", lines_[next_++].c_str());
    return buffer;
  }
  int LineNumber() override { return 0; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

TEST_F(CommandFiles, LinesFromAnotherProgramSkipBadOnesSilently) {
  // The first two lines would each raise a warning box from a file; here only "view area" has an
  // effect.
  Lines lines({"bogus", "file log", "view area"});
  EXPECT_EQ(lines.Play(kViewerMenuTable), 0);
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{32825}));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CommandFiles, DialogsReadTheirClosingWord) {
  dir.write("work/d.cmd", "OK\nTransient\njunk\nview fit\n");
  CommandFile file(dir.win("work/d.cmd").c_str());
  // OutOfSync is called directly, without RunCommandFile, so the test sets up the playback state
  // itself.
  g_playback.active = g_playback.running = &file;
  char line[kCommandLineRoom];
  // Each call takes the next line and turns a closing word in any case into its button id: OK
  // gives 1, Transient 903. A word it does not know raises the question and gives 0.
  EXPECT_EQ(file.OutOfSync(line, sizeof line), 1);
  EXPECT_EQ(file.OutOfSync(line, sizeof line), 903);
  host.answers = {1};  // try to continue: the line comes again
  EXPECT_EQ(file.OutOfSync(line, sizeof line), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], "Warning!|Command file has gotten out of sync on:\njunk\nTry to continue processing it?");
  EXPECT_EQ(g_playback.active, &file);
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "junk");
  // Ends the playback by hand, which also drops the pointers to the local file.
  g_playback = PlaybackState{};
  // Without playback the warning is an information box.
  host.boxes.clear();
  EXPECT_EQ(CmdFileWarning("x", "Bad line"), 1);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Warning!|Bad line"}));
}

TEST_F(CommandFiles, TextOutFileWritesItsTitleFirst) {
  dir.write("work/log.txt", "old contents\n");
  {
    // The inner block destroys the writer before the file is read back. Opening replaces the old
    // contents, and the title goes out as a starred line.
    TextOutFile out(dir.win("work/log.txt").c_str(), "My title");
    EXPECT_EQ(out.openState, 0);
    EXPECT_EQ(out.Printf("Plot Select\n%d\n", 2), 0);
    EXPECT_EQ(out.Printf("%.15g, ", 0.5), 0);  // no newline: the line goes on
    EXPECT_EQ(out.Printf("%.15g\n", 1.25), 0);
  }
  EXPECT_EQ(dir.read("work/log.txt"), "*My title\nPlot Select\n2\n0.5, 1.25\n");
  // Missing folders are not created: the writer reports a nonzero openState, while
  // CommandLogFile::Start returns null for the same failure.
  TextOutFile nowhere(dir.win("work/no/such/dir/log.txt").c_str(), "T");
  EXPECT_NE(nowhere.openState, 0);
  EXPECT_FALSE(dir.exists("work/no/such/dir/log.txt"));
  EXPECT_EQ(CommandLogFile::Start(dir.win("work/no/such/dir/x").c_str(), "8.0"), nullptr);
}

}  // namespace command_file_test
}  // namespace
