// The viewer's dialog base (button words, replay, remembered places) and
// the file question replayed from lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/cmd_dialog.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/tests/dialog_replay_fixture.h"

namespace {
namespace cmd_dialog_test {

namespace td = kstv::testdriver;

class DialogReplay : public dialog_replay_fixture::DialogReplayTest<> {};

TEST(CmdDialogButtons, WordsAndCodes) {
  struct Case {
    const char* line;
    int code;
  } cases[] = {{"ok", 1},     {"  oK \t", 1}, {"OK x", 0},         {"Cancel", 2}, {"yes", 701},
               {"NO", 702},   {"exit", 3},    {"do not skip sections", 905},   {"", 0},       {"OKAY", 0}};
  for (const Case& c : cases) {
    char line[64];
    std::strcpy(line, c.line);
    EXPECT_EQ(CmdButtonCode(line), c.code) << c.line;
  }
  EXPECT_STREQ(CmdButtonWord(904), "Skip Inconsistent Sections");
  EXPECT_STREQ(CmdButtonWord(903), "Transient");
  EXPECT_EQ(CmdButtonWord(5), nullptr);
}

// A dialog that takes no part in command files, on a template of the suite.
class PlainDialog : public CCmdDialog {
 public:
  PlainDialog() { SetTemplate("DLGABRT"); }
  DlgPosition* GetPositionRecord() override { return &place; }
  static DlgPosition place;
};
DlgPosition PlainDialog::place;

TEST_F(DialogReplay, ADialogWithoutReplayReadsNoLine) {
  Lines("OK\nview fit");
  PlainDialog dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), 0);
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // no window during playback
  EXPECT_EQ(Next(), "OK");
}

TEST_F(DialogReplay, RememberedPlaces) {
  RECT seen{};
  const auto shown = [&](int left, int top) {
    PlainDialog::place = DlgPosition{left, top};
    td::QueueDialogScript([&](HWND dlg) {
      GetWindowRect(dlg, &seen);
      SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    });
    PlainDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  };
  shown(kDlgNeverPlaced, 40);  // -30000: where the template puts it
  const RECT templ = seen;
  const int w = templ.right - templ.left;
  shown(kDlgNeverPlaced + 1, 40);  // -29999 is a place: kept half on the screen
  EXPECT_EQ(seen.left, -w / 2);
  EXPECT_EQ(seen.top, 40);
  EXPECT_EQ(PlainDialog::place.left, -w / 2);  // stored by OK
  shown(120, 90);
  EXPECT_EQ(seen.left, 120);
  EXPECT_EQ(seen.top, 90);
  EXPECT_NE(templ.left, -w / 2);
}

TEST_F(DialogReplay, FileNamesFromLines) {
  struct Case {
    const char* lines;
    int result;
    const char* path;  // null: no path
    const char* next;  // the line left for the next reader
  } cases[] = {
      {"\"C:\\my runs\\a b.dat\" and more\nOK\nview fit", 1, "C:\\my runs\\a b.dat", "view fit"},
      {"  C:\\my runs\\a b.dat\nok\n", 1, "C:\\my runs\\a b.dat", "<end>"},
      {"Cancel\nC:\\x.dat\nOK", 2, nullptr, "C:\\x.dat"},  // Cancel reads no path
      {"C:\\x.dat", 0, "C:\\x.dat", "<end>"},               // no button word before the end
      // One quote mark only: nothing lies between it and the last one.
      {"\"C:\\x.dat\nOK\n", 1, "", "<end>"},
  };
  for (const Case& c : cases) {
    Lines(c.lines);
    CFileSelectDialog question(".dat", nullptr, "Open", kFilterDataFiles, 1);
    EXPECT_EQ(question.DoModal(nullptr), c.result) << c.lines;
    if (c.path) {
      EXPECT_STREQ(question.chosen, c.path) << c.lines;
    }
    EXPECT_EQ(Next(), c.next) << c.lines;
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DialogReplay, FetchingThePath) {
  ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);

  // OK without a name: the current directory with one separator, "*" and
  // the extension.
  Lines("OK");
  CFileSelectDialog fallback(".dat", nullptr, "Open", kFilterDataFiles, 1);
  ASSERT_EQ(fallback.DoModal(nullptr), 1);
  char buffer[kFilePathRoom];
  EXPECT_EQ(std::string(fallback.GetPathBuffer(buffer, sizeof buffer)), dir.win("work") + "\\*.dat");

  // A name longer than the room: refused with the warning, nothing logged.
  const std::string longName = "C:\\" + std::string(300, 'n') + ".dat";
  Lines((longName + "\nOK").c_str());
  CFileSelectDialog tooLong(".dat", nullptr, "Open", kFilterDataFiles, 1);
  ASSERT_EQ(tooLong.DoModal(nullptr), 1);
  EXPECT_EQ(tooLong.GetPathBuffer(buffer, sizeof buffer), nullptr);
  EXPECT_TRUE(tooLong.GetPathName().IsEmpty());
  EXPECT_EQ(host.boxes, (std::vector<std::string>(2, "|Please specify a valid file name")));

  // A wildcard pattern names no one file: refused the same way.
  host.boxes.clear();
  Lines("C:\\w\\*.dat\nOK");
  CFileSelectDialog pattern(".dat", nullptr, "Open", kFilterDataFiles, 1);
  ASSERT_EQ(pattern.DoModal(nullptr), 1);
  EXPECT_TRUE(pattern.GetPathName().IsEmpty());
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"|Please specify a valid file name"}));
  host.boxes.clear();

  // A chosen file: its full path is logged when it is fetched.
  Lines("data.dat\nOK");
  CFileSelectDialog chosen(".dat", nullptr, "Open", kFilterDataFiles, 1);
  ASSERT_EQ(chosen.DoModal(nullptr), 1);
  EXPECT_EQ(std::string(chosen.GetPathName().GetFullPath()), dir.win("work/data.dat"));

  // A second line that is no button word is out of sync: OK in the warning
  // puts it back.
  host.boxes.clear();
  Lines("data.dat\nview fit\nview out");
  CFileSelectDialog outOfSync(".dat", nullptr, "Open", kFilterDataFiles, 1);
  EXPECT_EQ(outOfSync.DoModal(nullptr), 0);
  const std::string warning =
      "Warning!|Command file has gotten out of sync on:\nview fit\nTry to continue processing it?";
  EXPECT_EQ(host.boxes, (std::vector<std::string>{warning}));
  EXPECT_EQ(Next(), "view fit");

  g_playback.active = nullptr;
  StopCommandLog();
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], dir.win("work") + "\\*.dat");
  EXPECT_EQ(lines[2], dir.win("work/data.dat"));
}

// A dialog of fields "x=..." replayed through the shared protocol, shown
// on a template of the suite when no file plays.
class FieldsDialog : public CCmdDialog {
 public:
  FieldsDialog() { SetTemplate("DLGABRT"); }
  void Replay() override { ReplayLines(); }
  bool TakeReplayLine(const char* line) override {
    if (std::strncmp(line, "x=", 2) != 0) return false;
    fields.push_back(line);
    return true;
  }
  std::vector<std::string> fields;
};

// The lines play from a real command file, which hands each line on with
// its line end and its leading blanks taken off; the room is 128
// characters, so 127 is the longest line a dialog takes.
TEST_F(DialogReplay, SharedReplayEndsOnItsAnswerKeepsWhatItReadAndRefusesLongLines) {
  const std::string longest = "x=" + std::string(125, 'y');     // 127 characters
  const std::string tooLong = "x=" + std::string(126, 'y');     // 128
  const std::string okCut = "OK" + std::string(130, ' ') + "x"; // "OK" if it were cut
  const std::string retry = "\nTry to continue processing it?";
  const struct {
    const char* name;
    std::string text;
    int result;
    std::vector<std::string> fields;
    std::string box;   // the one warning, or none
    std::string next;  // what the command reader gets next
  } cases[] = {
      {"answer with blanks and CR", "x=1\r\n  x=2\r\n OK\r\nview fit\r\n", 1, {"x=1", "x=2"}, "", "view fit"},
      {"cancel", "x=1\nCANCEL\n", 2, {"x=1"}, "", "<end>"},
      {"data line trimmed", "x=1 \t\nOK\n", 1, {"x=1"}, "", "<end>"},
      {"no answer", "x=1\nx=2\n", 0, {"x=1", "x=2"}, "", "<end>"},
      {"bad line read again", "x=1\njunk\nOK\n", 0, {"x=1"},
       "Warning!|Command file has gotten out of sync on:\njunk" + retry, "junk"},
      {"other answer word is data", "AC\nOK\n", 0, {},
       "Warning!|Command file has gotten out of sync on:\nAC" + retry, "AC"},
      {"longest line", longest + "\nOK\n", 1, {longest}, "", "<end>"},
      {"line too long", "x=1\n" + tooLong + "\nOK\n", 0, {"x=1"},
       "Warning!|Command file line is too long for the dialog:\n" + tooLong + retry, tooLong},
      {"never cut into a word", okCut + "\nOK\n", 0, {},
       "Warning!|Command file line is too long for the dialog:\n" + okCut + retry, okCut},
  };
  for (const auto& c : cases) {
    dir.write("work/play.cmd", c.text);
    CommandFile file(dir.win("work/play.cmd").c_str());
    g_playback.active = &file;
    host.boxes.clear();
    FieldsDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), c.result) << c.name;
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.name;  // no window while a file plays
    EXPECT_EQ(dialog.fields, c.fields) << c.name;
    EXPECT_EQ(host.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.name;
    EXPECT_EQ(Next(), c.next) << c.name;
    g_playback.active = nullptr;
  }
}

}  // namespace cmd_dialog_test
}  // namespace
