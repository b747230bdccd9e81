// Back annotation from the board editor on a design read from its file with
// a cross reference of one 7400 in two gates (U1A, U1B): the backward file
// is reduced, previewed (the list's answer scripted), applied through the
// cross reference, reported in the ".blg" file and recorded in the design's
// status record. The cross-reference file is checked with awk, the report's
// date with Python's time.asctime at the fake clock; the other expected
// texts follow from the report layout and the description texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/changeorders/tests/eco_test_files.h"
#include "schematic/design/design_file.h"
#include "schematic/design/design_status.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/flow/layout_back_annotation.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace board_editor_back_annotation_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ListLines;

constexpr char kXrf[] = "1;10;\tU1:A\t7400\tDIP14\n1;11;\tU1:B\t7400\tDIP14\n";
constexpr std::int64_t kNow = 869000000;

class BoardBackAnnotation : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    KernelSetFakeTime(kNow);
    UseIni("[Tornvik]\n");
    dir.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50));
    dir.write("work/d.xrf", kXrf);
    ASSERT_EQ(GetSchematicList()->Open(dir.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    ASSERT_EQ(design->ReloadXref(), 0);
  }
  void TearDown() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    KernelClearFakeTime();
    DialogTest::TearDown();
  }
  // Runs the board editor's reader on body inside the cross-reference
  // bracket, the preview answered by script.
  int Annotate(const std::string& body, std::function<void(HWND)> script, int* full) {
    dir.write("work/d.bco", "*Kestrava backwardECO\n" + body);
    CManagedFile input(CPathName(dir.win("work/d.bco").c_str()), "rt");
    td::QueueDialogScript(std::move(script));
    auto reader = MakeTrazelonBackAnnotator(design, &input, "TRAZELON", nullptr);
    const int result = reader->Run(full);
    EXPECT_EQ(design->SaveXref(), 0);
    return result;
  }
  // Records the preview's lines ("list-id text") and presses button.
  static std::function<void(HWND)> Answer(int button, std::vector<std::string>* shown) {
    return [button, shown](HWND h) {
      for (int id : {401, 402, 403})
        for (const std::string& line : ListLines(h, id)) shown->push_back(std::to_string(id) + " " + line);
      // 503 (Unselect All) is followed by Apply.
      if (button == 503) Click(h, 503);
      Click(h, button == 503 ? IDOK : button);
    };
  }
  CStatusRecord* Record() { return design->statusRecords.Find('b', "TRAZELON"); }
  std::vector<std::string> Targets() {
    std::vector<std::string> out;
    for (CPtrDListNode* n = design->targets->GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      out.push_back(std::string(t->path) + " " + t->name + "=" + t->value);
    }
    return out;
  }
  CSchematic* design = nullptr;
};

TEST_F(BoardBackAnnotation, RenamesComeBackThroughTheCrossReference) {
  const std::string awk = kstv::testing::FindTool("awk");
  KSTV_REQUIRE_TOOL(!awk.empty(), "awk");
  const std::string date = eco_test_files::AscTime(kNow);
  KSTV_REQUIRE_TOOL(!date.empty(), "python3");
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_EQ(Annotate("*refrename 1\nu1 u2\n*refrename 2\nU2 U3\n", Answer(IDOK, &shown), &full), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"403 Rename component with ref U1 to U3."}));
  EXPECT_EQ(full, 1);
  EXPECT_EQ(Targets(), (std::vector<std::string>{"1;10; pkgref=U3", "1;11; pkgref=U3"}));
  ASSERT_TRUE(Record());
  EXPECT_EQ(Record()->number, 2);
  EXPECT_EQ(Record()->time, kNow);
  EXPECT_TRUE(design->NeedsSave());

  // The cross-reference file as an outside reader sees it: both gates now
  // belong to U3.
  std::string designators;
  ASSERT_EQ(kstv::testing::RunCapture({awk, "-F", "\t", "{ printf \"%s \", $2 }", dir.host("work/d.xrf")},
                                      &designators),
            0);
  EXPECT_EQ(designators, "U3:A U3:B ");
  // The saved design keeps the occurrence records.
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  ASSERT_EQ(file->Save(CPathName(dir.win("work/saved.sch").c_str())), 0);
  const std::string saved = dir.read("work/saved.sch");
  // Its "@targets" section: one occurrence record per gate, "t", the path,
  // the display fields and name=value.
  const std::size_t from = saved.find("@targets\n"), to = saved.find("@attributes");
  ASSERT_NE(from, std::string::npos);
  std::vector<std::string> records;
  for (std::size_t at = from + 9; at < to;) {
    const std::size_t end = saved.find('\n', at);
    records.push_back(saved.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(records.size(), 2u) << saved;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(records[i].rfind(i == 0 ? "t 1;10; " : "t 1;11; ", 0), 0u) << records[i];
    EXPECT_EQ(records[i].substr(records[i].size() - 10), " PKGREF=U3") << records[i];
  }

  EXPECT_EQ(dir.read("work/d.blg"),
            "*Kestrava Backward ECO Report\n\nBackward ECO's incorporated: " + date +
                "\n\nBeginning of automatic changes.\n        Rename component with ref U1 to U3.\n"
                "End of automatic changes.\n\n");

  // Again: nothing newer than what was processed.
  shown.clear();
  EXPECT_EQ(Annotate("*refrename 1\nu1 u2\n*refrename 2\nU2 U3\n", Answer(IDOK, &shown), &full), 29452);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(full, 0);
  EXPECT_EQ(Record()->number, 2);
}

TEST_F(BoardBackAnnotation, DiscardAllReportsOnlyTheDiscardedChanges) {
  const std::string date = eco_test_files::AscTime(kNow);
  KSTV_REQUIRE_TOOL(!date.empty(), "python3");
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_EQ(Annotate("*refrename 1\nU1 U2\n*addnet 4\nN1\n", Answer(505, &shown), &full), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"402 Add a net N1.", "403 Rename component with ref U1 to U2."}));
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(Record()->number, 4);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(dir.read("work/d.blg"),
            "*Kestrava Backward ECO Report\n\nBackward ECO's incorporated: " + date +
                "\n\nBeginning of discarded changes.\n        Rename component with ref U1 to U2.\n"
                "        Add a net N1.\nEnd of discarded changes.\n\n");
}

TEST_F(BoardBackAnnotation, CancelChangesNothing) {
  std::vector<std::string> shown;
  int full = -1;
  design->SetFlags(design->GetFlags() & ~DESIGN_FILE_MODIFIED);
  EXPECT_EQ(Annotate("*refrename 1\nU1 U2\n", Answer(IDCANCEL, &shown), &full), 29452);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(full, 0);
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(Record(), nullptr);
  EXPECT_FALSE(dir.exists("work/d.blg"));
  EXPECT_FALSE(design->GetFlags() & DESIGN_FILE_MODIFIED);
}

// A pin swap across parts and a rename the cross reference refuses are
// left for the user; the refusal's code is the run's result.
TEST_F(BoardBackAnnotation, WhatTheCrossReferenceCannotCarryIsManual) {
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_EQ(Annotate("*pinswap 1\nU1.1 U2.2\n*refrename 2\nU7 U8\n*changecompattrval 3\nU1 VALUE=fast\n",
                     Answer(IDOK, &shown), &full),
            2884);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(Targets(), (std::vector<std::string>{"1;10; VALUE=FAST", "1;11; VALUE=FAST"}));
  const std::string blg = dir.read("work/d.blg");
  const std::string manual = blg.substr(blg.find("Beginning of manual changes required.\n"));
  EXPECT_EQ(manual,
            "Beginning of manual changes required.\n"
            "Please make these changes, save the schematic and generate a layout netlist.\n"
            "        Swap pin U1.1 and U2.2.\n        Rename component with ref U7 to U8.\nEnd of manual changes.\n\n");
  EXPECT_NE(blg.find("Beginning of automatic changes.\n        Change the attribute VALUE=FAST on the component with "
                     "ref U1.\nEnd of automatic changes.\n"),
            std::string::npos)
      << blg;
  EXPECT_EQ(Record()->number, 3);
}

// The threshold is the recorded stamp number (not the record's time), and
// an Apply with nothing chosen applies and discards nothing (no report, the
// result 29452) but records the highest stamp read as processed: the
// records are not offered again.
TEST_F(BoardBackAnnotation, ApplyWithNothingChosenStillRecordsTheHighestStamp) {
  auto* record = new CStatusRecord;
  record->Set(kNow - 1000, nullptr, "b", 1, "TRAZELON", 0);
  design->statusRecords.AddTail(record);
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_EQ(Annotate("*refrename 1\nU1 U2\n*changecompattrval 2\nU1 VALUE=5\n", Answer(503, &shown), &full), 29452);
  EXPECT_EQ(shown, (std::vector<std::string>{"403 Change the attribute VALUE=5 on the component with ref U1."}));
  EXPECT_EQ(full, 0);
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(Record()->number, 2);
  EXPECT_FALSE(dir.exists("work/d.blg"));
  // Not offered again.
  shown.clear();
  EXPECT_EQ(Annotate("*refrename 1\nU1 U2\n*changecompattrval 2\nU1 VALUE=5\n", Answer(IDOK, &shown), &full), 29452);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Record()->number, 2);
  EXPECT_EQ(full, 0);
}

// Each change group reaches the cross-reference file before the next: when
// it cannot be written at the group change, the first group stays applied,
// the run ends with 2003 and the status record is left as it was.
TEST_F(BoardBackAnnotation, ACrossReferenceFailingBetweenGroupsKeepsWhatWasApplied) {
  std::filesystem::remove(dir.host("work/d.xrf"));
  std::filesystem::create_directory(dir.host("work/d.xrf"));
  dir.write("work/d.bco", "*Kestrava backwardECO\n*changecompattrval 5\nU1 VALUE=1\n*changecompattrval 6\nU1 TOL=2\n");
  CManagedFile input(CPathName(dir.win("work/d.bco").c_str()), "rt");
  std::vector<std::string> shown;
  td::QueueDialogScript(Answer(IDOK, &shown));
  int full = -1;
  EXPECT_EQ(MakeTrazelonBackAnnotator(design, &input, "TRAZELON", nullptr)->Run(&full), 2003);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(Targets(), (std::vector<std::string>{"1;10; VALUE=1", "1;11; VALUE=1"}));
  EXPECT_EQ(Record(), nullptr);
  EXPECT_FALSE(dir.exists("work/d.blg"));
}

TEST_F(BoardBackAnnotation, AFileThatDoesNotReadChangesNothing) {
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_EQ(Annotate("*refrename 1\nU1 U2\n*movecomp 2\nU1\n", Answer(IDOK, &shown), &full), 1066);
  td::ClearDialogScripts();
  EXPECT_TRUE(shown.empty()) << "no preview";
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(Record(), nullptr);
}

// The program reads the file first (to decide whether to preview at all)
// and hands the change-order reader it read with to the job: only the
// records after the stamp the design last took count, and the job applies
// them without reading the file again.
TEST_F(BoardBackAnnotation, TheProgramsChangeFileHandsItsReadRecordsToTheJob) {
  CStatusRecord* record = new CStatusRecord;
  record->Set(0, nullptr, "b", 1, "TRAZELON", 0);
  design->statusRecords.AddTail(record);
  dir.write("work/d.bco", "*Kestrava backwardECO\n*refrename 1\nU1 U5\n*refrename 2\nU1 U2\n*addnet 2\nN1\n");
  CLayoutBackAnnotationTools tools;
  std::unique_ptr<IChangeOrderFile> file;
  ASSERT_EQ(tools.OpenChangeOrders(dir.win("work/d.bco").c_str(), &file), 0);
  ASSERT_EQ(file->ReadSection(Record()->number), 0);
  EXPECT_EQ(file->PendingCount(), 2);  // the rename and the net of stamp 2
  EXPECT_EQ(file->LastItemNumber(), 2);
  std::vector<std::string> shown;
  td::QueueDialogScript(Answer(IDOK, &shown));
  int changes = -1;
  EXPECT_EQ(tools.Apply(design, file.get(), "TRAZELON", &changes), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"402 Add a net N1.", "403 Rename component with ref U1 to U2."}));
  EXPECT_EQ(Targets(), (std::vector<std::string>{"1;10; pkgref=U2", "1;11; pkgref=U2"}));
  EXPECT_EQ(changes, 0);  // the net is left to the user
  EXPECT_EQ(Record()->number, 2);
  // A file that does not read gives its reader's code.
  dir.write("work/bad.bco", "*Kestrava backwardECO\n*refrename 3\n");
  ASSERT_EQ(tools.OpenChangeOrders(dir.win("work/bad.bco").c_str(), &file), 0);
  EXPECT_NE(file->ReadSection(0), 0);
}

// The number recorded is the highest stamp the file held, whether or not
// its record survived the reduction: two renames that undo each other
// (stamps 10 and 11) leave nothing to apply yet record 11; a group header
// (stamp 20) after a rename of stamp 10 records 20.
TEST_F(BoardBackAnnotation, TheHighestStampReadIsRecorded) {
  const struct {
    const char* body;
    int result;
    int number;
  } cases[] = {
      {"*refrename 10\nU1 U2\n*refrename 11\nU2 U1\n", 29452, 11},
      {"*refrename 10\nU1 U2\n\n*ECOgroupheader 20\n7\n", 0, 20},
  };
  for (const auto& c : cases) {
    design->statusRecords.Clear();
    std::vector<std::string> shown;
    int full = -1;
    EXPECT_EQ(Annotate(c.body, Answer(IDOK, &shown), &full), c.result) << c.body;
    ASSERT_TRUE(Record()) << c.body;
    EXPECT_EQ(Record()->number, c.number) << c.body;
  }
}

// A preview row is the record's description into 132 characters: a net
// record's pin summary is cut to what fits and keeps its closing "...)".
// Worked by hand: "Add attribute A=<45 V> to net <40 N>." is 110
// characters, with its NUL 111, leaving 21 for the summary; the first four
// pins with their commas (20) plus 5 do not fit, so the text is cut at the
// last ',' at or before position 16 (after U3.3) and "..." added.
TEST_F(BoardBackAnnotation, ALongNetRowIsDescribedToFitThePreview) {
  const std::string net(40, 'N'), value(45, 'V');
  std::vector<std::string> shown;
  int full = -1;
  Annotate("*addattrtonet 1\n" + net + " A=" + value + "\nU1.1\nU2.2\nU3.3\nU4.4\nU5.5\nU6.6\nU7.7\nU8.8\n",
           Answer(IDCANCEL, &shown), &full);
  EXPECT_EQ(shown, (std::vector<std::string>{"402 Add attribute A=" + value + " to net " + net +
                                             "(U1.1,U2.2,U3.3,...)."}));
}

// A report that cannot be written (a folder stands where it goes) is not
// success: the changes stay applied and recorded, and the run answers the
// file failure.
TEST_F(BoardBackAnnotation, AReportThatCannotBeWrittenIsTheResult) {
  std::filesystem::create_directory(dir.host("work/d.blg"));
  std::vector<std::string> shown;
  int full = -1;
  EXPECT_NE(Annotate("*refrename 1\nU1 U2\n", Answer(IDOK, &shown), &full), 0);
  EXPECT_EQ(Targets(), (std::vector<std::string>{"1;10; pkgref=U2", "1;11; pkgref=U2"}));
  ASSERT_TRUE(Record());
  EXPECT_EQ(Record()->number, 1);
}

}  // namespace board_editor_back_annotation_test
}  // namespace
