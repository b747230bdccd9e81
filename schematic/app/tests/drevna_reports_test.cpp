// Edit > Reports... in the running application: the reports dialog makes
// the bill of materials from the layout netlist written for the design,
// displays it in the list dialog, takes set-up changes without netlisting
// again, asks before reporting on a design that is not packaged, and saves
// a new design before it reports on it. The dialog's cases run on a layout
// netlist the test writes (through the report's runner seam); the report
// on an example design runs the program's own netlister and is checked
// against the parts an independent reader counts in the design file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/report_dialogs.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/objects/tool_output.h"
#include "common/bom_report.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_reports_test {

namespace td = kstv::testdriver;

constexpr UINT kReportsCommand = 4113;

// The layout netlist the stand-in netlister writes, and what it was asked.
// Three components: two 1k resistors given as R2, R1 and a capacitor.
const char kNetlist[] =
    "*Trazelon Netlist\n"
    "*component RES RC05 R2\n"
    "@attribute VALUE=1k\n"
    "*component RES RC05 R1\n"
    "@attribute VALUE=1k\n"
    "*component CAP CC10 C1\n"
    "@attribute VALUE=10n\n";
std::vector<std::string> g_netlistPaths;
int g_netlistResult = 0;
const kstv::testing::TestDir* g_dir = nullptr;

// Writes the netlist into the test's work folder, under the name asked for.
// The interface it is given: the board editor's, as a layout netlist.
std::vector<std::string> g_netlistTargets;
int WriteNetlist(CSchematic*, const CToolInterface* target, const char* path) {
  g_netlistPaths.push_back(path);
  g_netlistTargets.push_back(target ? target->name + " " + std::to_string(target->kind) + " " + target->ext + " " +
                                          target->mapFile
                                    : "");
  const std::string name = path;
  std::ofstream(g_dir->host("work/" + name.substr(name.find_last_of("\\/") + 1)), std::ios::binary) << kNetlist;
  return g_netlistResult;
}

std::vector<std::string> ListRows(HWND dlg, int id) {
  std::vector<std::string> rows;
  HWND list = GetDlgItem(dlg, id);
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.emplace_back(text);
  }
  return rows;
}

std::string Title(HWND hwnd) {
  char text[128] = "";
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

void Press(HWND dlg, int id) { PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class DrevnaReports : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini",
               "[Tornvik]\nAUTOSAVE=10\n[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco MAPFILE:C:\\m.xnt\n");
    const std::string demo = drevna_program::ExampleDesignText("demo.sch");
    dir_.write("work/demo.sch", demo);
    // The same design with a packaging status record.
    std::string packaged = demo;
    const std::size_t status = packaged.find("@status\n");
    packaged.insert(status + 8, "p 01:02:03:04:05:06;0\n");
    dir_.write("work/packaged.sch", packaged);
    g_dir = &dir_;
    previous_ = SetLayoutNetlistRunner(WriteNetlist);
    g_netlistPaths.clear();
    g_netlistTargets.clear();
    g_netlistResult = 0;
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    SetLayoutNetlistRunner(previous_);
    g_bomAttrs.Set("@PKGTYPE,@VALUE");
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  bool Start(const std::string& design) {
    bool started = false;
    std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini")};
    if (!design.empty()) words.push_back(dir_.win("work/" + design));
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }
  void RunReports() {
    app_->PostCommand(kReportsCommand);
    td::RunUntilIdle();
  }
  bool BoxShown(const std::string& fragment) {
    for (const std::string& box : td::MessageBoxLog())
      if (box.find(fragment) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  LayoutNetlistRunner previous_ = nullptr;
};

TEST_F(DrevnaReports, DisplayShowsTheBillOfMaterialsAndSetupTakesEffectWithoutNetlistingAgain) {
  ASSERT_TRUE(Start("packaged.sch"));
  std::vector<std::string> titles, first, second;
  // Display; the list; Setup with new columns; Display again; Close.
  td::QueueDialogScript([&](HWND dlg) {
    titles.push_back(Title(dlg));
    Press(dlg, kReportsDisplay);
  });
  td::QueueDialogScript([&](HWND dlg) {
    titles.push_back(Title(dlg));
    first = ListRows(dlg, 401);
    Press(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsSetup); });
  td::QueueDialogScript([&](HWND dlg) {
    titles.push_back(Title(dlg));
    SetDlgItemText(dlg, 301, "Val=@VALUE");
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsDisplay); });
  td::QueueDialogScript([&](HWND dlg) {
    second = ListRows(dlg, 401);
    Press(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();

  EXPECT_EQ(titles, (std::vector<std::string>{"Reports", "Bill of Materials", "Report Setup"}));
  // One netlist, beside the design with the extension ".tmp".
  ASSERT_EQ(g_netlistPaths.size(), 1u);
  EXPECT_EQ(g_netlistPaths[0], dir_.win("work/packaged.tmp"));
  // For the board editor's row of [INTERFACES], as a temporary layout
  // netlist with the report's extension.
  EXPECT_EQ(g_netlistTargets, (std::vector<std::string>{"TRAZELON 4 .tmp C:\\m.xnt"}));
  // Worked out from the report's rules: the items sorted by part name (no
  // description file, so the Mfg ID is the part name), CAP before RES; R2
  // and R1 group into one item with the designators in natural order; the
  // default columns give the package and the value, each value on a line
  // of its own, a line without designators showing 16 blanks in their
  // place.
  const std::string noRefDes(16, ' ');
  const std::string heading = "Item\tCount\tMfg ID\t\tAttributes\t\t\tRefDes";
  EXPECT_EQ(first, (std::vector<std::string>{heading, "1\t1\tCAP\tCC10 \tC1", " \t \t \t10n \t" + noRefDes,
                                             "2\t2\tRES\tRC05 \tR1, R2", " \t \t \t1k \t" + noRefDes}));
  // The one column now: its heading before the value.
  EXPECT_EQ(second, (std::vector<std::string>{heading, "1\t1\tCAP\tVal=10n \tC1", "2\t2\tRES\tVal=1k \tR1, R2"}));
  EXPECT_STREQ(g_bomAttrs.m_value, "Val=@VALUE");
}

TEST_F(DrevnaReports, ADesignThatIsNotPackagedIsReportedOnlyWhenTheUserGoesOn) {
  ASSERT_TRUE(Start("demo.sch"));
  int displayed = 0;
  // No: the dialog stays, nothing is netlisted; Yes: the report is made.
  td::QueueDialogScript([&](HWND dlg) {
    td::QueueMessageBoxAnswer(IDNO);
    Press(dlg, kReportsDisplay);
  });
  td::QueueDialogScript([&](HWND dlg) {
    EXPECT_TRUE(g_netlistPaths.empty());
    EXPECT_EQ(Title(dlg), "Reports");
    td::QueueMessageBoxAnswer(IDYES);
    Press(dlg, kReportsDisplay);
  });
  td::QueueDialogScript([&](HWND dlg) {
    displayed = static_cast<int>(ListRows(dlg, 401).size());
    Press(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();
  EXPECT_TRUE(BoxShown("Warning:  the schematic has not been packaged.  Continue?"));
  EXPECT_EQ(g_netlistPaths.size(), 1u);
  EXPECT_EQ(displayed, 5);
}

TEST_F(DrevnaReports, AFailedNetlistEndsTheDialogWithoutAMessageOfItsOwn) {
  ASSERT_TRUE(Start("packaged.sch"));
  // 2669 is a text the program has: "Operation canceled by user". The
  // netlister tells its own errors (the case on the program's netlister
  // below): the dialog does not repeat the code.
  g_netlistResult = 2669;
  int scripts = 0;
  td::QueueDialogScript([&](HWND dlg) {
    ++scripts;
    Press(dlg, kReportsPrint);
  });
  RunReports();
  EXPECT_EQ(scripts, 1);
  EXPECT_FALSE(BoxShown("Operation canceled by user"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // The dialog ended by itself: nothing of it is left open.
  EXPECT_TRUE(td::FindWindows(nullptr, "Reports").empty());
}

TEST_F(DrevnaReports, ErcWarningsOfTheNetlistStillGiveTheReport) {
  ASSERT_TRUE(Start("packaged.sch"));
  g_netlistResult = kNetlistErcWarnings;
  int rows = 0;
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsDisplay); });
  td::QueueDialogScript([&](HWND dlg) {
    rows = static_cast<int>(ListRows(dlg, 401).size());
    Press(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();
  EXPECT_EQ(rows, 5);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The netlister's warnings went to the design's message window: that one
// comes to the front before the report is made, once.
TEST_F(DrevnaReports, ErcWarningsBringTheDesignsMessageWindowForward) {
  ASSERT_TRUE(Start("packaged.sch"));
  CSchematic* root = app_->GetActiveSchematicView()->GetPageContext()->shownSchematic->Top();
  CRecordingViewer designs;
  CMessageViewerClient* own = root->diagRecord;
  root->diagRecord = &designs;
  g_netlistResult = kNetlistErcWarnings;
  int rows = 0;
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsDisplay); });
  td::QueueDialogScript([&](HWND dlg) {
    rows = static_cast<int>(ListRows(dlg, 401).size());
    Press(dlg, IDCANCEL);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();
  root->diagRecord = own;
  int onTop = 0;
  for (const std::string& word : designs.words)
    if (word.find("MW_ON_TOP") != std::string::npos) ++onTop;
  EXPECT_EQ(onTop, 1);
  EXPECT_EQ(rows, 5);
}

TEST_F(DrevnaReports, SaveAsWritesTheOutputTypeTheSetupChose) {
  ASSERT_TRUE(Start("packaged.sch"));
  bool textChecked = false;
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsSetup); });
  td::QueueDialogScript([&](HWND dlg) {
    textChecked = IsDlgButtonChecked(dlg, 101) == BST_CHECKED;
    CheckRadioButton(dlg, 101, 102, 102);
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    td::CommonDialogAnswer answer;
    answer.files = {g_dir->win("work/bom.csv")};
    td::QueueCommonDialogAnswer(answer);
    Press(dlg, kReportsSaveAs);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();
  g_bomOutputType.Set("Text");
  EXPECT_TRUE(textChecked);
  // One record per designator and column value, in item order (worked out
  // from the database format: Mfg ID, designator, attribute, value).
  std::ifstream in(dir_.host("work/bom.csv"), std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written,
            "CAP,C1,PKGTYPE,CC10;\nCAP,C1,VALUE,10n;\n"
            "RES,R1,PKGTYPE,RC05;\nRES,R1,VALUE,1k;\nRES,R2,PKGTYPE,RC05;\nRES,R2,VALUE,1k;\n");
  // Read back by Python's csv module, the record end ";" taken off the
  // last field: four fields a record.
  const char* script =
      "import csv, sys\n"
      "for row in csv.reader(open(sys.argv[1], newline='')):\n"
      "    assert row[-1].endswith(';'), row\n"
      "    print('|'.join(row[:-1] + [row[-1][:-1]]))\n";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, dir_.host("work/bom.csv")}, &out, true), 0)
      << out;
  EXPECT_EQ(out,
            "CAP|C1|PKGTYPE|CC10\nCAP|C1|VALUE|10n\nRES|R1|PKGTYPE|RC05\nRES|R1|VALUE|1k\n"
            "RES|R2|PKGTYPE|RC05\nRES|R2|VALUE|1k\n");
}

TEST_F(DrevnaReports, ANewDesignIsSavedFirstAndAnUnnamedOneIsNotReported) {
  ASSERT_TRUE(Start(""));
  // The save dialog is cancelled: the design stays unnamed, no dialog runs.
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  int scripts = 0;
  td::QueueDialogScript([&](HWND dlg) {
    ++scripts;
    Press(dlg, IDCANCEL);
  });
  RunReports();
  EXPECT_TRUE(BoxShown("New schematics must first be saved."));
  EXPECT_EQ(scripts, 0);
  td::ClearDialogScripts();

  // Named in the save dialog, the design is saved and reported on.
  td::CommonDialogAnswer named;
  named.files = {dir_.win("work/fresh.sch")};
  td::QueueCommonDialogAnswer(named);
  td::QueueMessageBoxAnswer(IDYES);  // not packaged: go on
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsDisplay); });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  RunReports();
  EXPECT_TRUE(std::ifstream(dir_.host("work/fresh.sch")).good());
  ASSERT_EQ(g_netlistPaths.size(), 1u);
  EXPECT_EQ(g_netlistPaths[0], dir_.win("work/fresh.tmp"));
}

// ---- the program's own netlister ----

// The report's rows as "<Mfg ID>|<count>|<attribute words>|<designators>"
// (designators joined by ","), read from the text report: after the
// headings, every item starts with its number in the first field of 8 and
// runs to the empty line after it; the count, Mfg ID, attributes and
// designators stand in fields of 8, 16, 32 and 16 characters, the later
// lines of an item continuing the attributes and the designators.
std::vector<std::string> ReportRows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line) && line.rfind("Item", 0) != 0) {
  }
  auto field = [](const std::string& l, std::size_t at, std::size_t width) {
    std::string f = at < l.size() ? l.substr(at, width) : "";
    while (!f.empty() && f.back() == ' ') f.pop_back();
    while (!f.empty() && f.front() == ' ') f.erase(0, 1);
    return f;
  };
  std::string count, id, words, designators;
  auto flush = [&] {
    if (id.empty()) return;
    std::string joined;
    for (std::size_t at = 0; at < designators.size();) {
      const std::size_t comma = designators.find(", ", at);
      joined += (joined.empty() ? "" : ",") + designators.substr(at, comma - at);
      at = comma == std::string::npos ? designators.size() : comma + 2;
    }
    rows.push_back(id + "|" + count + "|" + words + "|" + joined);
    id.clear();
  };
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      flush();
      continue;
    }
    if (!field(line, 0, 8).empty()) {
      flush();
      count = field(line, 8, 8);
      id = field(line, 16, 16);
      words.clear();
      designators.clear();
    }
    const std::string w = field(line, 32, 32);
    if (!w.empty()) words += (words.empty() ? "" : " ") + w;
    // A designator field that ends in ", " goes on on the next line.
    designators += line.size() > 64 ? line.substr(64) : "";
    while (!designators.empty() && designators.back() == ' ' && designators.substr(designators.size() - 2) != ", ")
      designators.pop_back();
  }
  flush();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The program on a copy of examples/designs/layout.sch (four 10k resistors
// and a 7400 whose two gates share U1) with its libraries, making the
// report with its own netlister: no runner of the test's.
class DrevnaReportsOnTheNetlist : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_on_display::PrepareExamples(dir_, "[Tornvik]\n",
                                       {"designs/layout.sch", "designs/layout.xrf", "libraries/layout.slb",
                                        "libraries/layout.plb"});
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  // Reports on the design, Save As into report; the design is not
  // packaged, which the user goes on with.
  void SaveReport(const std::string& design, const std::string& report) {
    bool started = false;
    app_ = drevna_program::StartProgram({dir_.win("work/designs/" + design)}, &started);
    ASSERT_TRUE(started);
    td::QueueDialogScript([&](HWND dlg) {
      td::QueueMessageBoxAnswer(IDYES);
      td::CommonDialogAnswer answer;
      answer.files = {dir_.win("work/designs/" + report)};
      td::QueueCommonDialogAnswer(answer);
      Press(dlg, kReportsSaveAs);
    });
    td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
    app_->PostCommand(kReportsCommand);
    td::RunUntilIdle();
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaReportsOnTheNetlist, TheReportsRowsAreThePartsAnIndependentReaderCountsInTheDesignFile) {
  ASSERT_NO_FATAL_FAILURE(SaveReport("layout.sch", "bom.txt"));
  // The netlist the report was made from: the board editor's layout
  // netlist, beside the design.
  const std::string netlist = dir_.read("work/designs/layout.tmp");
  EXPECT_EQ(netlist.rfind("*Trazelon Netlist", 0), 0u) << netlist;
  const std::string report = dir_.read("work/designs/bom.txt");
  ASSERT_FALSE(report.empty()) << "no report written";
  EXPECT_EQ(report.rfind("Bill of Materials\n", 0), 0u) << report;
  // The expected rows come from the design file and its symbol library
  // alone, read by count_design_parts.py (the symbol RES gives the value
  // 10k that the resistors do not carry themselves).
  std::string counted;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/schematic/app/tests/count_design_parts.py",
                                       dir_.host("work/designs/layout.sch")},
                                      &counted, true),
            0)
      << counted;
  std::vector<std::string> expected;
  std::istringstream lines(counted);
  for (std::string line; std::getline(lines, line);) expected.push_back(line);
  EXPECT_EQ(expected, (std::vector<std::string>{"7400|1|DIP14|U1", "RES|4|AXIAL 10k|R1,R2,R3,R4"}));
  EXPECT_EQ(ReportRows(report), expected) << report;
}

// The report's netlist is a temporary one: its run is recorded apart from
// the board editor's netlist, which a design never netlisted for the board
// editor still lacks afterwards (the layout commands would otherwise take
// a netlist file that no run wrote for this state of the design as
// current). The run's record is the temporary layout netlist's, with the
// interface's name and the result 0.
TEST_F(DrevnaReportsOnTheNetlist, TheReportsNetlistLeavesTheBoardEditorsNetlistOutOfDate) {
  ASSERT_NO_FATAL_FAILURE(SaveReport("layout.sch", "bom.txt"));
  ASSERT_FALSE(dir_.read("work/designs/bom.txt").empty()) << "no report written";
  CSchematic* design = GetSchematicList()->FindByFileName(dir_.win("work/designs/layout.sch").c_str());
  ASSERT_NE(design, nullptr);
  // The board editor's interface as the layout commands take it from the
  // interface table: a layout format of that name.
  CToolOutput layout("TRAZELON");
  layout.kind = kToolLayoutFormat;
  EXPECT_FALSE(design->IsNetlistCurrent(&layout));
  EXPECT_EQ(design->statusRecords.Find('i', "TRAZELON"), nullptr);
  CStatusRecord* temporary = design->statusRecords.Find('u', "TRAZELON");
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->number, 0);
}

// R4 renamed 4R: a designator that begins with a digit, which the layout
// netlist refuses. The netlister's message shows, the reports dialog ends,
// and neither a report nor a netlist is left.
TEST_F(DrevnaReportsOnTheNetlist, ADesignThatCannotBeNetlistedGivesTheNetlistersMessageAndNoReport) {
  std::string design = dir_.read("work/designs/layout.sch");
  for (const char* field : {"REFDES=R4", "PKGREF=R4"}) {
    const std::size_t at = design.find(field);
    ASSERT_NE(at, std::string::npos);
    design.replace(at + 7, 2, "4R");
  }
  dir_.write("work/designs/bad.sch", design);
  ASSERT_NO_FATAL_FAILURE(SaveReport("bad.sch", "bom.txt"));
  // The question, then the netlister's message, once.
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_TRUE(drevna_program::MessageBoxShown("Netlist/ERC errors - netlist not created."));
  EXPECT_FALSE(std::filesystem::exists(dir_.host("work/designs/bom.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir_.host("work/designs/bad.tmp")));
  EXPECT_TRUE(td::FindWindows(nullptr, "Reports").empty());
}

// A report that could not be made ends the dialog with "&Display": the
// message window of the design (where its netlist run reported) comes to
// the front, not the program's.
TEST_F(DrevnaReports, DisplayAfterAFailedReportBringsTheDesignsMessageWindowForward) {
  ASSERT_TRUE(Start("packaged.sch"));
  CSchematic* root = app_->GetActiveSchematicView()->GetPageContext()->shownSchematic->Top();
  CRecordingViewer designs;
  CMessageViewerClient* own = root->diagRecord;
  root->diagRecord = &designs;
  g_netlistResult = 2669;
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, kReportsDisplay); });
  RunReports();
  root->diagRecord = own;
  int onTop = 0;
  for (const std::string& word : designs.words)
    if (word.find("MW_ON_TOP") != std::string::npos) ++onTop;
  EXPECT_EQ(onTop, 1);
}

}  // namespace drevna_reports_test
}  // namespace
