// The Compare to Netlist dialog: each combination of differences and pending
// changes gives its verdict, template and preselected direction; the file
// times are those Python's time.asctime(time.localtime(mtime)) writes (run
// here as the independent reference), empty for a missing file; Print
// writes the report to the chosen file, or prints it through a temporary
// file that is gone afterwards.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/dialogs/netlist_compare_dialog.h"
#include "common/file_choice_record.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace netlist_compare_dialog_test {

namespace td = kstv::testdriver;
using D = CompareNetlistDialog;

bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }
std::string Text(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The file dialog's double: answers the path it was given.
class AnswerPath : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    if (choice == nullptr || std::string(templateName) != CFileChoiceRecord::kTemplate) return IDCANCEL;
    proposed = choice->path;
    kind = choice->kind;
    if (answer.empty()) return IDCANCEL;
    choice->path = answer;
    return IDOK;
  }
  std::string answer;
  std::string proposed;
  int kind = 0;
};

class CompareNetlistDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    dir.write("tmp/keep", "");
    setenv("TMPDIR", dir.host("tmp").c_str(), 1);
    dir.write("work/board.tza", "board");
    dir.write("work/board.bnl", "netlist");
    // A fixed modification time, far from any daylight-saving change.
    SetTime(dir.host("work/board.tza"), 1700000000);
    SetTime(dir.host("work/board.bnl"), 1700003600);
    record.databasePath = dir.host("work/board.tza");
    record.netlistPath = dir.host("work/board.bnl");
  }
  void TearDown() override {
    td::ClearDialogScripts();
    unsetenv("TMPDIR");
  }
  static void SetTime(const std::string& path, long seconds) {
    utimbuf times{};
    times.actime = seconds;
    times.modtime = seconds;
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
  // Python's own text for a time, the reference the dialog must match.
  static std::string PythonTime(long seconds) {
    std::string out;
    const std::string code = "import time; print(time.asctime(time.localtime(" + std::to_string(seconds) + ")))";
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), "-c", code}, &out), 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  kstv::testing::TestDir dir;
  PCBNetlistCompareRecord record;
};

TEST_F(CompareNetlistDialogTest, EachComparisonResultHasItsVerdictTemplateAndPreselectedDirection) {
  struct Case {
    bool differences, forward, backward;
    const char* verdict;
    const char* templateName;
    int preselected;  // the direction "Preview..." gives untouched (2: none, Close ends)
  };
  const Case cases[] = {
      {true, true, true, "The layout and schematic are out of sync.", "DLGCOMPARE", 1},
      {true, true, false, "Forward ECO's should be applied to the layout database.", "DLGCOMPARE", 1},
      {true, false, true, "Back annotation should be applied to the schematic.", "DLGCOMPARE", 0},
      {true, false, false, "There are differences between the layout and the netlist.", "DLGCOMPARE", 0},
      {false, true, true, "There are no differences between the layout and the netlist.", "DLGCOMPARE_SAME", 2},
      {false, false, false, "There are no differences between the layout and the netlist.", "DLGCOMPARE_SAME", 2},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.verdict) + (c.forward ? " F" : "") + (c.backward ? " B" : "");
    record.differences = c.differences;
    record.forwardPending = c.forward;
    record.backwardPending = c.backward;
    EXPECT_STREQ(D(record).TemplateName(), c.templateName) << name;
    std::string verdict, caption, cancel, databaseTime, netlistTime;
    bool forward = false, backward = false, previewOn = false, radiosOn = false, file = false;
    td::QueueDialogScript([&](HWND h) {
      char title[128] = "";
      GetWindowText(h, title, sizeof title);
      caption = title;
      verdict = Text(h, D::kMessageId);
      cancel = Text(h, IDCANCEL);
      databaseTime = Text(h, D::kDatabaseTimeId);
      netlistTime = Text(h, D::kNetlistTimeId);
      forward = Checked(h, D::kForwardRadioId);
      backward = Checked(h, D::kBackwardRadioId);
      previewOn = Enabled(h, IDOK);
      radiosOn = Enabled(h, D::kForwardRadioId) && Enabled(h, D::kBackwardRadioId);
      file = Checked(h, D::kFileRadioId) && !Checked(h, D::kPrinterRadioId);
      Click(h, c.preselected == 2 ? IDCANCEL : IDOK);
    });
    const int answer = RunNetlistCompareDialog(&record, nullptr);
    EXPECT_EQ(answer, c.preselected == 2 ? IDCANCEL : IDOK) << name;
    EXPECT_EQ(caption, "Compare to Netlist") << name;
    EXPECT_EQ(verdict, c.verdict) << name;
    EXPECT_EQ(cancel, c.differences ? "Cancel" : "Close") << name;
    EXPECT_EQ(forward, c.preselected == 1) << name;
    EXPECT_EQ(backward, c.preselected == 0) << name;
    EXPECT_EQ(previewOn, c.differences) << name;
    EXPECT_EQ(radiosOn, c.differences) << name;
    EXPECT_TRUE(file) << name;
    EXPECT_EQ(record.direction, c.preselected) << name;
    EXPECT_EQ(databaseTime, PythonTime(1700000000)) << name;
    EXPECT_EQ(netlistTime, PythonTime(1700003600)) << name;
  }
}

// The commands hand the dialog paths in the drive form the file dialog
// gives: their times are shown all the same (Python's text for the same
// second); a file that is not there shows none.
TEST_F(CompareNetlistDialogTest, FileTimesOfDriveFormPathsAreShown) {
  EXPECT_EQ(CompareFileTime(dir.win("work/board.bnl").c_str()), PythonTime(1700003600));
  EXPECT_EQ(CompareFileTime(dir.host("work/board.tza").c_str()), PythonTime(1700000000));
  EXPECT_EQ(CompareFileTime(dir.win("work/none.bnl").c_str()), "");
  EXPECT_EQ(CompareFileTime(""), "");
}

TEST_F(CompareNetlistDialogTest, TheChosenDirectionComesBackOnlyAfterPreview) {
  record.differences = true;
  record.forwardPending = true;
  struct Case {
    const char* name;
    int pick;    // the radio clicked first (0: none)
    int button;  // the button that ends
    int answer;
    int direction;
  };
  const Case cases[] = {
      {"backward chosen though forward is due", D::kBackwardRadioId, IDOK, IDOK, 0},
      {"forward as preselected", 0, IDOK, IDOK, 1},
      {"cancel", D::kBackwardRadioId, IDCANCEL, IDCANCEL, 2},
  };
  for (const Case& c : cases) {
    td::QueueDialogScript([&](HWND h) {
      if (c.pick != 0) Click(h, c.pick);
      Click(h, c.button);
    });
    EXPECT_EQ(RunNetlistCompareDialog(&record, nullptr), c.answer) << c.name;
    EXPECT_EQ(record.direction, c.direction) << c.name;
  }
}

TEST_F(CompareNetlistDialogTest, AMissingNetlistHasNoTimeAndPrintWritesTheReport) {
  record.differences = true;
  record.netlistPath = dir.host("work/missing.bnl");
  AnswerPath files;
  files.answer = dir.host("work/report.txt");
  record.dialogs = &files;
  std::string netlistTime;
  bool open = false;
  td::QueueDialogScript([&](HWND h) {
    netlistTime = Text(h, D::kNetlistTimeId);
    Click(h, D::kFileRadioId);
    Click(h, D::kPrintId);
    open = IsWindow(h) != FALSE;  // Print leaves the dialog open
    Click(h, IDCANCEL);
  });
  RunNetlistCompareDialog(&record, nullptr);
  EXPECT_EQ(netlistTime, "");
  EXPECT_TRUE(open);
  // The board's path with ".txt" is proposed, as a text file (kind 23).
  EXPECT_EQ(files.proposed, dir.host("work/board.txt"));
  EXPECT_EQ(files.kind, 23);
  // The report by hand from its format: full paths, the times, the verdict.
  const std::string expected = "Layout database:\n  " + dir.host("work/board.tza") + "\n  Created:  " +
                               PythonTime(1700000000) + "\n\nLayout netlist:\n  " + dir.host("work/missing.bnl") +
                               "\n  Created:  \n\nThere are differences between the layout and the netlist.\n";
  EXPECT_EQ(dir.read("work/report.txt"), expected);
}

// Paths that together pass any fixed buffer still reach the report whole
// (a netlist path of over 4,000 characters; the file need not exist), while
// the dialog shows the path shortened.
TEST_F(CompareNetlistDialogTest, AReportWithLongPathsIsWrittenWhole) {
  record.differences = true;
  std::string deep = dir.host("work");
  for (int i = 0; i < 20; ++i) deep += "/" + std::string(200, 'n');
  record.netlistPath = deep + "/board.bnl";
  AnswerPath files;
  files.answer = dir.host("work/report.txt");
  record.dialogs = &files;
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    shown = Text(h, D::kNetlistPathId);
    Click(h, D::kPrintId);
    Click(h, IDCANCEL);
  });
  RunNetlistCompareDialog(&record, nullptr);
  // On screen the path is cut to 36 characters, its leading folders giving
  // way to "..." so that the file's name stays.
  ASSERT_GE(shown.size(), 9u) << shown;
  EXPECT_LE(shown.size(), 36u) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 9), "board.bnl") << shown;
  const std::string expected = "Layout database:\n  " + dir.host("work/board.tza") + "\n  Created:  " +
                               PythonTime(1700000000) + "\n\nLayout netlist:\n  " + record.netlistPath +
                               "\n  Created:  \n\nThere are differences between the layout and the netlist.\n";
  EXPECT_EQ(dir.read("work/report.txt"), expected);
}

// A report that cannot be written says so with the path and loses nothing:
// a missing folder is "Cannot open file: ", a full disk (a file size limit
// below the report's length) the disk-full text, and an earlier report at
// the chosen path stays as it was, with no temporary beside it.
TEST_F(CompareNetlistDialogTest, AReportThatCannotBeWrittenLeavesTheEarlierFile) {
  record.differences = true;
  struct Case {
    const char* target;
    unsigned long sizeLimit;  // 0: none
    const char* box;          // followed by the path
    const char* folderAfter;  // the target folder's files, "" none
  };
  const Case cases[] = {
      {"missing/report.txt", 0, "Cannot open file: ", ""},
      {"out/report.txt", 40, "Unable to write to disk:  check if disk is full ", "report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    dir.write("out/report.txt", "earlier\n");
    AnswerPath files;
    files.answer = dir.host(c.target);
    record.dialogs = &files;
    td::ClearMessageBoxLog();
    td::QueueDialogScript([&](HWND h) {
      if (c.sizeLimit != 0)
        EXPECT_TRUE(kstv::testing::WithFileSizeLimit(c.sizeLimit, [&] { Click(h, D::kPrintId); }));
      else
        Click(h, D::kPrintId);
      Click(h, IDCANCEL);
    });
    RunNetlistCompareDialog(&record, nullptr);
    std::vector<std::string> boxes;
    for (const std::string& box : td::MessageBoxLog()) boxes.push_back(box.substr(box.find('|') + 1));
    EXPECT_EQ(boxes, (std::vector<std::string>{c.box + dir.host(c.target)}));
    const std::filesystem::path folder = std::filesystem::path(dir.host(c.target)).parent_path();
    std::string names;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += (names.empty() ? "" : " ") + entry.path().filename().string();
    EXPECT_EQ(names, c.folderAfter);
    EXPECT_EQ(dir.read("out/report.txt"), "earlier\n");
  }
}

// Whether or not a printer takes it, the temporary file is gone afterwards
// (the printed pages are checked where the program runs,
// ChangeOrderDialogsProgram.TheComparisonPrintsItsReportOnThePrinter).
TEST_F(CompareNetlistDialogTest, PrintingToThePrinterLeavesNoTemporaryFile) {
  record.differences = true;
  td::QueueDialogScript([&](HWND h) {
    Click(h, D::kPrinterRadioId);
    Click(h, D::kPrintId);
    Click(h, IDCANCEL);
  });
  RunNetlistCompareDialog(&record, nullptr);
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("tmp")))
    EXPECT_EQ(entry.path().filename(), "keep") << entry.path();
}

}  // namespace netlist_compare_dialog_test
