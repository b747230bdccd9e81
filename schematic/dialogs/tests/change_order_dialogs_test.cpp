// Back Annotate and the change-order list scripted through the test
// driver: the suggested file and the formats offered, a file that does not
// open keeping the dialog up; the records sorted into the three lists (kinds
// 1 to 3 nowhere), the choices and the records left unselected, the report
// lines as the wrapping rule gives them, written to a file, to the change
// log the text editor is started on, and refused for a file that cannot be
// made.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/change_order_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "platform/testing/argv_logger.h"

namespace {
namespace change_order_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;

// ---------------------------------------------------------------------------
// Report lines

TEST(EcoReportText, LongTextsBreakAfterTheLastSeparatorOrAfter81Characters) {
  const std::string a80(80, 'a'), a100(100, 'a'), a200(200, 'a');
  const std::string eight = "        ";
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // Worked out by hand from the rule: 80 characters fit; beyond them the
  // first line ends after the last separator among the first 81
  // characters, else after the 81st; continuation lines are indented by 8
  // and hold up to 72 (73 when nothing breaks them).
  const Case cases[] = {
      {a80, {a80}},
      {a100, {std::string(81, 'a'), eight + std::string(19, 'a')}},
      {a200, {std::string(81, 'a'), eight + std::string(73, 'a'), eight + std::string(46, 'a')}},
      {std::string(40, 'b') + " " + std::string(50, 'c'),
       {std::string(40, 'b') + " ", eight + std::string(50, 'c')}},
      {std::string(30, 'b') + "," + std::string(20, 'c') + "\t" + std::string(40, 'd'),
       {std::string(30, 'b') + "," + std::string(20, 'c') + "\t", eight + std::string(40, 'd')}},
      // A separator just past the 81st character does not count.
      {std::string(81, 'e') + " x", {std::string(81, 'e'), eight + " x"}},
      // A line end that breaks a line is not kept.
      {std::string(70, 'f') + "\n" + std::string(20, 'g'), {std::string(70, 'f'), eight + std::string(20, 'g')}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapEcoReportText(c.text), c.lines) << c.text;
}

TEST(EcoReportText, KindsOneToThreeAreNeverShown) {
  const struct {
    int kind;
    int group;
  } cases[] = {{1, -1}, {2, -1}, {3, -1}, {4, 0}, {7, 0}, {8, 2}, {15, 2}, {16, 1}, {20, 1}, {21, 2}, {98, 2}};
  for (const auto& c : cases) EXPECT_EQ(EcoListGroup(c.kind), c.group) << c.kind;
}

// ---------------------------------------------------------------------------
// The change-order list

std::vector<CEcoListRecord> SomeRecords() {
  return {
      {1, "*header"},            // 0: never shown
      {3, "*synchronized 7"},    // 1: never shown
      {4, "Delete component R1"},  // 2
      {6, "Delete pin U1.3 from net N2"},  // 3
      {5, ""},                   // 4: no description, not shown
      {8, "Change R2 value 1k to 2k"},  // 5
      {16, "Add component C9"},  // 6
      {20, "Add pin C9.1 to net GND"},  // 7
      {21, std::string(100, 'x')},  // 8: a change beyond 80 characters
  };
}

class EcoListTest : public dialog_test_support::DialogTest {
 protected:
  std::vector<CEcoListRecord> records = SomeRecords();
};

TEST_F(EcoListTest, RecordsGoIntoTheirListsAndTheSchematicFormSelectsThemAll) {
  CEcoListSetup setup;
  setup.variant = kEcoListSchematic;
  setup.captionId = kEcoPreviewCaption;
  setup.helpId = kEcoPreviewHelpId;
  setup.warningId = 31273;  // any text of the table stands for the caller's note
  setup.toPrinter = false;
  std::vector<std::string> deletions, additions, changes;
  int selected = 0;
  std::string title, warning;
  bool file = false;
  td::QueueDialogScript([&](HWND h) {
    deletions = ListLines(h, 401);
    additions = ListLines(h, 402);
    changes = ListLines(h, 403);
    for (int id : {401, 402, 403}) selected += static_cast<int>(SendDlgItemMessage(h, id, LB_GETSELCOUNT, 0, 0));
    title = dialog_test_support::Title(h);
    warning = Text(h, 601);
    file = IsChecked(h, 102) && !IsChecked(h, 101);
    Click(h, IDCANCEL);
  });
  std::vector<size_t> unselected;
  EXPECT_EQ(RunEcoListDialog(records, setup, nullptr, &unselected), CEcoListDlg::kChoiceCancel);
  EXPECT_EQ(deletions, (std::vector<std::string>{"Delete component R1", "Delete pin U1.3 from net N2"}));
  EXPECT_EQ(additions, (std::vector<std::string>{"Add component C9", "Add pin C9.1 to net GND"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"Change R2 value 1k to 2k", std::string(100, 'x')}));
  EXPECT_EQ(selected, 6);
  EXPECT_EQ(title, "Back Annotate Preview");
  EXPECT_EQ(warning, "ECO Preview Report");
  EXPECT_TRUE(file);
  EXPECT_EQ(unselected, (std::vector<size_t>{})) << "Cancel remembers the selection too";
}

// Apply answers whether a line stayed selected and which records were left
// out; Discard All leaves every record out.
TEST_F(EcoListTest, TheChoiceAndTheRecordsLeftUnselected) {
  struct Case {
    const char* name;
    std::function<void(HWND)> script;
    int choice;
    std::vector<size_t> unselected;
  };
  const Case cases[] = {
      {"apply all", [](HWND h) { Click(h, IDOK); }, CEcoListDlg::kChoiceApply, {}},
      {"apply without one",
       [](HWND h) {
         SendDlgItemMessage(h, 402, LB_SETSEL, FALSE, 1);
         Click(h, IDOK);
       },
       CEcoListDlg::kChoiceApply,
       {7}},
      {"apply none",
       [](HWND h) {
         Click(h, 503);
         Click(h, IDOK);
       },
       CEcoListDlg::kChoiceApplyNone,
       {2, 3, 5, 6, 7, 8}},
      {"select all again",
       [](HWND h) {
         Click(h, 503);
         Click(h, 502);
         Click(h, IDOK);
       },
       CEcoListDlg::kChoiceApply,
       {}},
      {"discard all", [](HWND h) { Click(h, 505); }, CEcoListDlg::kChoiceDiscardAll, {2, 3, 5, 6, 7, 8}},
      {"cancel", [](HWND h) { Click(h, IDCANCEL); }, CEcoListDlg::kChoiceCancel, {}},
  };
  CEcoListSetup setup;
  setup.variant = kEcoListSchematic;
  for (const Case& c : cases) {
    td::QueueDialogScript(c.script);
    std::vector<size_t> unselected;
    EXPECT_EQ(RunEcoListDialog(records, setup, nullptr, &unselected), c.choice) << c.name;
    EXPECT_EQ(unselected, c.unselected) << c.name;
  }
}

TEST_F(EcoListTest, ThePlainPreviewSelectsNothingAndAnEmptyListCannotPrint) {
  CEcoListSetup setup;
  int selected = -1;
  bool printable = false;
  td::QueueDialogScript([&](HWND h) {
    selected = 0;
    for (int id : {401, 402, 403}) selected += static_cast<int>(SendDlgItemMessage(h, id, LB_GETSELCOUNT, 0, 0));
    printable = IsEnabled(h, 501);
    Click(h, IDOK);
  });
  EXPECT_EQ(RunEcoListDialog(records, setup, nullptr, nullptr), CEcoListDlg::kChoiceApplyNone);
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(printable);

  const std::vector<CEcoListRecord> none;
  td::QueueDialogScript([&](HWND h) {
    printable = IsEnabled(h, 501);
    Click(h, IDCANCEL);
  });
  RunEcoListDialog(none, setup, nullptr, nullptr);
  EXPECT_FALSE(printable);
}

// The report holds every shown record whatever the selection, in record
// order, wrapped; kinds 1 to 3 and records without text are not in it.
const char kReport[] =
    "Delete component R1\n"
    "Delete pin U1.3 from net N2\n"
    "Change R2 value 1k to 2k\n"
    "Add component C9\n"
    "Add pin C9.1 to net GND\n"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
    "        xxxxxxxxxxxxxxxxxxx\n";

TEST_F(EcoListTest, PrintToAFileWritesTheReport) {
  CEcoListSetup setup;
  setup.variant = kEcoListSchematic;
  setup.outputPath = dir.win("work/preview.txt");
  dir.write("work/keep", "");
  td::QueueDialogScript([&](HWND h) {
    Click(h, 503);  // the selection does not matter
    Click(h, 102);
    Click(h, 501);
    Click(h, IDOK);
  });
  bool toPrinter = true;
  RunEcoListDialog(records, setup, nullptr, nullptr, &toPrinter);
  EXPECT_FALSE(toPrinter);
  EXPECT_EQ(dir.read("work/preview.txt"), kReport);

  // Without an output path the file is asked for.
  setup.outputPath.clear();
  td::CommonDialogAnswer answer;
  answer.files = {dir.win("work/asked.txt")};
  td::QueueCommonDialogAnswer(answer);
  td::QueueDialogScript([&](HWND h) {
    Click(h, 102);
    Click(h, 501);
    Click(h, IDCANCEL);
  });
  RunEcoListDialog(records, setup, nullptr, nullptr);
  EXPECT_EQ(dir.read("work/asked.txt"), kReport);

  // To the printer through a temporary file, which is gone afterwards
  // (whether or not a printer could take it).
  td::QueueDialogScript([&](HWND h) {
    Click(h, 101);
    Click(h, 501);
    Click(h, IDCANCEL);
  });
  RunEcoListDialog(records, setup, nullptr, nullptr, &toPrinter);
  EXPECT_TRUE(toPrinter);
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("tmp")))
    EXPECT_NE(entry.path().extension(), ".err") << entry.path();

  // A file that cannot be made: 805 with its name.
  setup.outputPath = dir.win("missing/folder/preview.txt");
  td::ClearMessageBoxLog();
  td::QueueDialogScript([&](HWND h) {
    Click(h, 102);
    Click(h, 501);
    Click(h, IDCANCEL);
  });
  RunEcoListDialog(records, setup, nullptr, nullptr);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Cannot open file: " + setup.outputPath), std::string::npos)
      << td::MessageBoxLog().back();

  // A write the disk does not take (every write past the file size limit
  // 0, as on a full disk): the file layer's 801, and the report an earlier
  // save left stays as it was, with no temporary beside it.
  dir.write("saved/preview.txt", "last report\n");
  setup.outputPath = dir.win("saved/preview.txt");
  td::ClearMessageBoxLog();
  td::QueueDialogScript([&](HWND h) {
    Click(h, 102);
    Click(h, 501);
    Click(h, IDCANCEL);
  });
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { RunEcoListDialog(records, setup, nullptr, nullptr); }));
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Unable to write to disk:  check if disk is full " + setup.outputPath),
            std::string::npos)
      << td::MessageBoxLog().back();
  EXPECT_EQ(dir.read("saved/preview.txt"), "last report\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.host("saved")), {}), 1);
}

// View PCB Changes writes the report into the change log and starts the
// text editor on it, the file one argument (the program started logs its
// argument vector, as Python's sys.argv shows it).
TEST_F(EcoListTest, ViewPcbChangesOpensTheChangeLogInTheTextEditor) {
  ArgvLogger argv;
  ASSERT_TRUE(argv.Available()) << "python3 is needed: " << argv.python;
  argv.Make(dir);
  const std::string saved = g_inkvaretCmd.m_value;
  g_inkvaretCmd.Set(argv.Command(" -f %f").c_str());
  CEcoListSetup setup;
  setup.variant = kEcoListForward;
  setup.changeLog = true;
  std::string title;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    Click(h, 504);
    Click(h, IDOK);
  });
  CEcoListDlg dialog(&records, setup);
  dialog.Run(nullptr);
  g_inkvaretCmd.Set(saved.c_str());
  g_inkvaretCmd.m_changed = 0;
  EXPECT_EQ(title, "Forward ECO");
  ASSERT_FALSE(dialog.ChangeLogPath().empty());
  EXPECT_NE(dialog.ChangeLogPath().find("bcolog"), std::string::npos) << dialog.ChangeLogPath();
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].rfind("[\"-f\", \"", 0), 0u) << runs[0];
  EXPECT_NE(runs[0].find("bcolog"), std::string::npos) << runs[0];
  std::string text;
  CManagedFile log(CPathName(dialog.ChangeLogPath().c_str()), "r");
  char line[256];
  while (log.ReadLine(line, sizeof line, nullptr, true)) text += line;
  log.Close();
  EXPECT_EQ(text, kReport);

  // Given the board's own changes, the change log holds those, not the
  // records listed.
  {
    CEcoListSetup board = setup;
    board.changeRecords = std::vector<CEcoListRecord>{{8, "Rename component with ref R2 to R9."}, {2, "header"}};
    g_inkvaretCmd.Set(argv.Command(" -f %f").c_str());
    td::QueueDialogScript([&](HWND h) {
      Click(h, 504);
      Click(h, IDOK);
    });
    CEcoListDlg own(&records, board);
    own.Run(nullptr);
    g_inkvaretCmd.Set(saved.c_str());
    g_inkvaretCmd.m_changed = 0;
    ASSERT_EQ(argv.WaitForRuns(2).size(), 2u);
    std::string changes;
    CManagedFile written(CPathName(own.ChangeLogPath().c_str()), "r");
    while (written.ReadLine(line, sizeof line, nullptr, true)) changes += line;
    written.Close();
    // A group header is never shown, so never written.
    EXPECT_EQ(changes, "Rename component with ref R2 to R9.\n");
  }

  // One never shown goes with its dialog.
  std::string unused;
  {
    CEcoListDlg idle(&records, setup);
    unused = idle.ChangeLogPath();
    td::QueueDialogScript([](HWND h) { Click(h, IDCANCEL); });
    idle.Run(nullptr);
    ASSERT_FALSE(unused.empty());
    CManagedFile probe(CPathName(unused.c_str()), "r");
    EXPECT_NE(probe.m_state, MF_STATE_FAILED) << "made while the dialog runs";
    probe.Close();
  }
  CManagedFile gone(CPathName(unused.c_str()), "r");
  EXPECT_EQ(gone.m_state, MF_STATE_FAILED) << unused;
  gone.Close();

  // Without a change log the button is disabled.
  setup.changeLog = false;
  bool enabled = true;
  td::QueueDialogScript([&](HWND h) {
    enabled = IsEnabled(h, 504);
    Click(h, IDCANCEL);
  });
  RunEcoListDialog(records, setup, nullptr, nullptr);
  EXPECT_FALSE(enabled);
}

// ---------------------------------------------------------------------------
// Back Annotate

class BackAnnotateTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Add("PADS", ".asc", "");
    Add("TRAZELON", ".pcb", ".bco");
    Add("OTHER", ".net", ".eco");
    dir.write("work/keep", "");
    design = dir.win("work/top.sch");
  }
  void Add(const char* name, const char* ext, const char* eco) {
    auto row = std::make_unique<CToolInterface>(name, kToolLayoutFormat);
    row->ext = ext;
    row->ecoExt = eco;
    table.rows.push_back(std::move(row));
  }
  CToolInterfaceList table;
  std::string design;
};

TEST_F(BackAnnotateTest, SuggestsTheDesignsChangeOrderFileAndOffersTheFormatsThatHaveOne) {
  struct Case {
    const char* format;
    std::string file;
    int selected;
    bool enabled;
  };
  const Case cases[] = {
      {"trazelon", dir.win("work/top.bco"), 0, true},
      {"PADS", dir.win("work/top"), -1, false},  // a row without a change-order extension
      {"NONE", dir.win("work/top.eco"), -1, true},   // no row at all
  };
  for (const Case& c : cases) {
    std::vector<std::string> formats;
    std::string file;
    int selected = -2;
    bool ok = false, browse = false, okAfterChoice = false;
    td::QueueDialogScript([&](HWND h) {
      formats = ComboLines(h, 401);
      file = Text(h, 301);
      selected = static_cast<int>(SendDlgItemMessage(h, 401, CB_GETCURSEL, 0, 0));
      ok = IsEnabled(h, IDOK);
      browse = IsEnabled(h, 501);
      SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
      Notify(h, 401, CBN_SELCHANGE);
      okAfterChoice = IsEnabled(h, IDOK) && IsEnabled(h, 501);
      Click(h, IDCANCEL);
    });
    std::string format = c.format;
    std::unique_ptr<CManagedFile> opened;
    EXPECT_EQ(RunBackAnnotateDialog(&table, design.c_str(), &format, &opened, nullptr), IDCANCEL);
    EXPECT_EQ(formats, (std::vector<std::string>{"TRAZELON", "OTHER"})) << c.format;
    EXPECT_EQ(file, c.file) << c.format;
    EXPECT_EQ(selected, c.selected) << c.format;
    EXPECT_EQ(ok, c.enabled) << c.format;
    EXPECT_EQ(browse, c.enabled) << c.format;
    EXPECT_TRUE(okAfterChoice) << c.format;
    EXPECT_EQ(format, c.format) << "Cancel changes nothing";
    EXPECT_EQ(opened, nullptr);
  }
}

TEST_F(BackAnnotateTest, AFileThatDoesNotOpenKeepsTheDialogOpen) {
  bool open = false;
  std::string box;
  td::QueueDialogScript([&](HWND h) {
    Click(h, IDOK);  // top.bco does not exist
    open = IsWindow(h) != FALSE;
    box = LastBox();
    dir.write("work/changes.bco", "backwardECO\n");
    // Browse chooses the file; the other format is chosen before OK.
    td::CommonDialogAnswer answer;
    answer.files = {dir.win("work/changes.bco")};
    td::QueueCommonDialogAnswer(answer);
    Click(h, 501);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
    Notify(h, 401, CBN_SELCHANGE);
    Click(h, IDOK);
  });
  std::string format = "TRAZELON", path;
  std::unique_ptr<CManagedFile> opened;
  EXPECT_EQ(RunBackAnnotateDialog(&table, design.c_str(), &format, &opened, nullptr, &path), IDOK);
  EXPECT_TRUE(open);
  EXPECT_NE(box.find("Could not open ECO file"), std::string::npos) << box;
  EXPECT_EQ(format, "OTHER");
  EXPECT_EQ(path, dir.win("work/changes.bco"));
  ASSERT_NE(opened, nullptr);
  char line[64] = "";
  ASSERT_NE(opened->ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "backwardECO");
  opened->Close();
}

}  // namespace change_order_dialogs_test
}  // namespace
