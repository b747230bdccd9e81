// "Apertures" over a working set, lengths in mil: the two lists' lines, Auto
// numbering from D10 (one definition for usages one definition serves),
// the refusals of Add and Change, Delete, and Export then Import through
// the file dialog seam (a failed export leaves no file and names the path;
// a long line is cut; a bad record ends the import).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/aperture_dialog.h"
#include "board/model/apertures.h"
#include "board/model/environment.h"
#include "board/output/aperture_usage.h"
#include "common/file_choice_record.h"
#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace aperture_dialog_test {

namespace td = kstv::testdriver;
using D = ApertureDialog;
using Lines = std::vector<std::string>;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Choose(HWND dialog, int list, int line) {
  SendDlgItemMessage(dialog, list, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
}
void Type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
void Pick(HWND dialog, int combo, const char* text) {
  SendDlgItemMessage(dialog, combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}
std::string Field(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
std::string ComboText(HWND dialog, int id) {
  char text[128] = "";
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (at >= 0) SendDlgItemMessage(dialog, id, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}
Lines ListLines(HWND dialog, int id) {
  Lines lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's file dialog: answers the next path queued ("" cancels) and
// keeps what it was asked for.
class FileDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* r) override {
    auto* record = static_cast<CFileChoiceRecord*>(r);
    EXPECT_STREQ(templateName, CFileChoiceRecord::kTemplate);
    EXPECT_EQ(record->kind, 0);
    asked.push_back(std::to_string(record->titleId) + " " + std::to_string(record->mode));
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.erase(answers.begin());
      return IDCANCEL;
    }
    record->path = answers.front();
    answers.erase(answers.begin());
    return IDOK;
  }
  Lines answers;
  Lines asked;
};

class Apertures : public testing::Test {
 protected:
  void SetUp() override {
    units.SetUnits(1);
    td::ClearMessageBoxLog();
    set.units = &units;
    set.usages = &usages;
    set.definitions = std::make_unique<PCBApertureList>();
    set.dialogs = &files;
  }
  void TearDown() override { td::ClearMessageBoxLog(); }
  void AddUsage(std::int32_t kind, int usage, int shape, double height, double width, double angle) {
    auto* entry = new PCBApertureUsage(kind, std::make_unique<PCBAperture>(0, usage, shape, height, width, angle));
    if (!usages.AddIfNew(entry)) delete entry;
  }
  void Define(int dCode, int usage, int shape, double height, double width, double angle = 0) {
    auto* aperture = new PCBAperture(dCode, usage, shape, height, width, angle);
    ASSERT_EQ(set.definitions->InsertSorted(aperture), 1);
  }
  std::vector<int> DCodes() const {
    std::vector<int> codes;
    for (int i = 0; i < set.definitions->GetCount(); ++i) codes.push_back(set.definitions->GetAt(i)->GetDCode());
    return codes;
  }
  // Runs the dialog with script, then end; answers the result.
  int Run(const std::function<void(HWND)>& script, int end = IDOK) {
    ApertureDialog dialog(&set);
    td::QueueDialogScript([&, end](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
    });
    return dialog.DoModal(nullptr);
  }
  PCBEnvironment units;
  PCBApertureUsageList usages;
  FileDialogs files;
  PCBApertureSetRecord set;
  kstv::testing::TestDir dir;
};

// The lines as the tab stops split them; a width is cut to 6 characters
// and a height to 5 ("12.5mil": "12.5mi", "12.5m"); an unserved usage has
// an empty D code column. Opening selects Drawn and Round, writes the
// unit's name and leaves Change and Delete off until a definition line is
// chosen, which fills the edit area.
TEST_F(Apertures, OpensWithBothListsTheUnitAndTheEditAreaEmpty) {
  AddUsage(PCB_USAGE_FLASH, PCB_APERTURE_FLASHED, PCB_PAD_RECTANGULAR, 0.0125, 0.05, 0);
  AddUsage(PCB_USAGE_LINE, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.01, 0.01, 0);
  Define(11, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.01, 0.01);
  Define(12, PCB_APERTURE_FLASHED, PCB_PAD_RECTANGULAR, 0.0125, 0.0125 * 2, 30);
  MatchUsagesToDefinitions(&usages, set.definitions.get());
  Lines usageLines, definitionLines, fields;
  std::string usage, shape, unit, unit2, caption;
  bool change = true, del = true, exported = false, autoOn = false;
  Lines shown;
  EXPECT_EQ(Run([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    usageLines = ListLines(hwnd, D::kUsagesId);
    definitionLines = ListLines(hwnd, D::kDefinitionsId);
    usage = ComboText(hwnd, D::kUsageId);
    shape = ComboText(hwnd, D::kShapeId);
    unit = Field(hwnd, D::kUnitId);
    unit2 = Field(hwnd, D::kUnitId2);
    for (int id = D::kWidthId; id <= D::kDCodeId; ++id) fields.push_back(Field(hwnd, id));
    change = Enabled(hwnd, D::kChangeId);
    del = Enabled(hwnd, D::kDeleteId);
    exported = Enabled(hwnd, D::kExportId);
    autoOn = Enabled(hwnd, D::kAutoId);
    Choose(hwnd, D::kDefinitionsId, 1);
    shown = {ComboText(hwnd, D::kUsageId), ComboText(hwnd, D::kShapeId), Field(hwnd, D::kWidthId),
             Field(hwnd, D::kHeightId), Field(hwnd, D::kAngleId), Field(hwnd, D::kDCodeId),
             Enabled(hwnd, D::kChangeId) ? "change on" : "change off"};
  }, IDCANCEL), IDCANCEL);
  EXPECT_EQ(caption, "Apertures");
  EXPECT_EQ(usageLines, (Lines{"pad\tRectangular\t50mil\t12.5m\t0\t", "line\tRound\t10mil\t10mil\t0\t11"}));
  EXPECT_EQ(definitionLines, (Lines{"Drawn\tRound\t10mil\t10mil\t0\t11", "Flashed\tRectangular\t25mil\t12.5m\t30\t12"}));
  EXPECT_EQ(usage, "Drawn");
  EXPECT_EQ(shape, "Round");
  EXPECT_EQ(unit, "mil");
  EXPECT_EQ(unit2, "mil");
  EXPECT_EQ(fields, (Lines{"", "", "", ""}));
  EXPECT_FALSE(change);
  EXPECT_FALSE(del);
  EXPECT_TRUE(exported);
  EXPECT_TRUE(autoOn);
  EXPECT_EQ(shown, (Lines{"Flashed", "Rectangular", "25mil", "12.5mil", "30", "12", "change on"}));
}

// Auto numbers from the highest definition on, never below 10: three new
// apertures from an empty list get 10, 11, 12; after 10..14 the next is
// 15; beside a lone D5 it starts at 10. Served usages get none.
TEST_F(Apertures, AutoNumbersTheUnservedUsagesFromTen) {
  struct Case {
    std::vector<int> present;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{}, {10, 11, 12}},
      {{10, 11, 12, 13, 14}, {10, 11, 12, 13, 14, 15, 16, 17}},
      {{5}, {5, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    usages.DeleteAll();
    set.definitions = std::make_unique<PCBApertureList>();
    // Definitions no usage matches (drawn squares of odd sizes).
    for (int code : c.present) Define(code, PCB_APERTURE_DRAWN, PCB_PAD_SQUARE, 0.001 * code, 0.001 * code);
    AddUsage(PCB_USAGE_FLASH, PCB_APERTURE_FLASHED, PCB_PAD_ROUND, 0.06, 0.06, 0);
    AddUsage(PCB_USAGE_LINE, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.012, 0.012, 0);
    AddUsage(PCB_USAGE_FLASH, PCB_APERTURE_FLASHED, PCB_PAD_OVAL, 0.05, 0.08, 0);
    Lines usageLines;
    Run([&](HWND hwnd) {
      Press(hwnd, D::kAutoId);
      usageLines = ListLines(hwnd, D::kUsagesId);
    });
    EXPECT_EQ(DCodes(), c.after);
    const int first = c.after[c.after.size() - 3];
    EXPECT_EQ(usageLines, (Lines{"pad\tRound\t60mil\t60mil\t0\t" + std::to_string(first),
                                 "line\tRound\t12mil\t12mil\t0\t" + std::to_string(first + 1),
                                 "pad\tOval\t80mil\t50mil\t0\t" + std::to_string(first + 2)}));
  }
}

// A square flashed at 0 and as a spoke turned by 90 degrees: one
// definition serves both, so Auto makes one and both lines show it.
TEST_F(Apertures, AutoGivesASquareAtZeroAndNinetyDegreesOneDefinition) {
  AddUsage(PCB_USAGE_FLASH, PCB_APERTURE_FLASHED, PCB_PAD_SQUARE, 0.05, 0.05, 0);
  AddUsage(PCB_USAGE_SPOKE, PCB_APERTURE_FLASHED, PCB_PAD_SQUARE, 0.05, 0.05, 90);
  ASSERT_EQ(usages.GetCount(), 2);
  Lines usageLines;
  Run([&](HWND hwnd) {
    Press(hwnd, D::kAutoId);
    usageLines = ListLines(hwnd, D::kUsagesId);
  });
  EXPECT_EQ(DCodes(), (std::vector<int>{10}));
  EXPECT_EQ(usageLines, (Lines{"pad\tSquare\t50mil\t50mil\t0\t10", "spoke\tSquare\t50mil\t50mil\t0\t10"}));
}

// Add refuses a missing D code, a D code in use and an aperture another
// definition already is (whatever D code was typed); else it inserts in
// D code order. The edit area reads "mm" typed and normalises (a 90 degree
// rectangle becomes its sides exchanged).
TEST_F(Apertures, AddRefusesWhatWouldBreakTheTableAndInsertsInOrder) {
  Define(12, PCB_APERTURE_FLASHED, PCB_PAD_ROUND, 0.05, 0.05);
  Define(20, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.01, 0.01);
  struct Case {
    const char* usage;
    const char* shape;
    const char* width;
    const char* height;
    const char* angle;
    const char* dCode;
    const char* box;  // "" none
  };
  const Case cases[] = {
      {"Flashed", "Square", "30", "30", "0", "", "No dCode specified"},
      {"Flashed", "Square", "30", "30", "0", "abc", "No dCode specified"},
      {"Flashed", "Square", "30", "30", "0", "20", "Aperture definition for dCode 20 already exists"},
      {"Flashed", "Round", "50", "50", "0", "33", "This definition is defined as dCode 12"},
      {"Both", "Round", "1.27mm", "1.27mm", "45", "34", "This definition is defined as dCode 12"},
      {"Flashed", "Rectangular", "10", "40", "90", "15", ""},
  };
  for (const Case& c : cases) {
    Run([&](HWND hwnd) {
      Pick(hwnd, D::kUsageId, c.usage);
      Pick(hwnd, D::kShapeId, c.shape);
      Type(hwnd, D::kWidthId, c.width);
      Type(hwnd, D::kHeightId, c.height);
      Type(hwnd, D::kAngleId, c.angle);
      Type(hwnd, D::kDCodeId, c.dCode);
      Press(hwnd, D::kAddId);
    });
    EXPECT_EQ(TakeBoxes(), std::string(c.box).empty() ? Lines{} : Lines{c.box}) << c.dCode;
  }
  ASSERT_EQ(DCodes(), (std::vector<int>{12, 15, 20}));
  const PCBAperture* added = set.definitions->GetAt(1);
  EXPECT_EQ(added->GetShape(), PCB_PAD_RECTANGULAR);
  EXPECT_DOUBLE_EQ(added->GetWidth(), 0.04);
  EXPECT_DOUBLE_EQ(added->GetHeight(), 0.01);
  EXPECT_DOUBLE_EQ(added->GetAngle(), 0.0);
}

// Change moves the selected definition to a new free D code (re-sorted),
// may keep its own aperture, and refuses a D code or an aperture of
// another definition. Delete drops the selected line; both then leave no
// definition selected (Change and Delete off again).
TEST_F(Apertures, ChangeAndDeleteActOnTheSelectedDefinition) {
  Define(10, PCB_APERTURE_FLASHED, PCB_PAD_ROUND, 0.05, 0.05);
  Define(11, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.01, 0.01);
  Define(12, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.02, 0.02);
  Lines boxes;
  bool changeOn = true;
  Run([&](HWND hwnd) {
    Choose(hwnd, D::kDefinitionsId, 0);
    Type(hwnd, D::kDCodeId, "11");
    Press(hwnd, D::kChangeId);
    Type(hwnd, D::kDCodeId, "30");
    Type(hwnd, D::kWidthId, "10");
    Type(hwnd, D::kHeightId, "10");
    Pick(hwnd, D::kUsageId, "Drawn");
    Press(hwnd, D::kChangeId);
    boxes = TakeBoxes();
    Choose(hwnd, D::kDefinitionsId, 0);
    Type(hwnd, D::kDCodeId, "40");
    Press(hwnd, D::kChangeId);
    changeOn = Enabled(hwnd, D::kChangeId);
  });
  EXPECT_EQ(boxes, (Lines{"Aperture definition for dCode 11 already exists", "This definition is defined as dCode 11"}));
  EXPECT_EQ(DCodes(), (std::vector<int>{11, 12, 40}));
  EXPECT_DOUBLE_EQ(set.definitions->GetAt(2)->GetWidth(), 0.05);
  EXPECT_FALSE(changeOn);

  bool deleteOn = true;
  Run([&](HWND hwnd) {
    Choose(hwnd, D::kDefinitionsId, 1);
    Press(hwnd, D::kDeleteId);
    deleteOn = Enabled(hwnd, D::kDeleteId);
  });
  EXPECT_EQ(DCodes(), (std::vector<int>{11, 40}));
  EXPECT_FALSE(deleteOn);
}

// Export writes the records, then the photoplot statements (worked out
// from the RS-274X aperture forms: a circle "C" and a rectangle "R" in
// inches); Import of that file after the table was emptied gives the same
// definitions back. A file without "*aperture" lines, or a cancelled
// choice, keeps the table.
TEST_F(Apertures, ExportThenImportRestoresTheDefinitions) {
  Define(10, PCB_APERTURE_FLASHED, PCB_PAD_ROUND, 0.05, 0.05);
  Define(11, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.012, 0.012);
  Define(14, PCB_APERTURE_FLASHED, PCB_PAD_RECTANGULAR, 0.05, 0.04);
  const std::string adf = dir.win("out/table.adf");
  dir.write("out/.keep", "");
  dir.write("out/none.adf", "# no records\n%ADD10C,0.0500*%\n");
  files.answers = {adf, "", dir.win("out/none.adf"), adf};
  Lines after, kept;
  Run([&](HWND hwnd) {
    Press(hwnd, D::kExportId);
    Press(hwnd, D::kImportId);  // cancelled
    Press(hwnd, D::kImportId);  // no records
    kept = ListLines(hwnd, D::kDefinitionsId);
    for (int i = 0; i < 3; ++i) {
      Choose(hwnd, D::kDefinitionsId, 0);
      Press(hwnd, D::kDeleteId);
    }
    Press(hwnd, D::kImportId);
    after = ListLines(hwnd, D::kDefinitionsId);
  });
  EXPECT_EQ(files.asked, (Lines{"32236 0", "32235 1", "32235 1", "32235 1"}));
  EXPECT_EQ(Slurp(dir.host("out/table.adf")),
            "*aperture flashed round 0.05 0.05 0 10\n"
            "*aperture drawn round 0.012 0.012 0 11\n"
            "*aperture flashed rectangular 0.04 0.05 0 14\n"
            "%ADD10C,0.05*%\n"
            "%ADD11C,0.012*%\n"
            "%ADD14R,0.04X0.05*%\n");
  EXPECT_EQ(DCodes(), (std::vector<int>{10, 11, 14}));
  EXPECT_EQ(kept.size(), 3u);
  EXPECT_EQ(after, (Lines{"Flashed\tRound\t50mil\t50mil\t0\t10", "Drawn\tRound\t12mil\t12mil\t0\t11",
                          "Flashed\tRectangular\t40mil\t50mil\t0\t14"}));
  EXPECT_EQ(TakeBoxes(), Lines{});
}

// Bad input: a line over 1023 characters is cut (what follows on it is
// not read as a line of its own, and one of 1022 is whole), a record D code 0 or in use is left
// out, and a record cut short ends the import with what came before it.
TEST_F(Apertures, ImportCutsLongLinesAndStopsAtABadRecord) {
  Define(50, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.03, 0.03);
  std::string lineA = "*aperture drawn round 0.01 0.01 0 12";
  lineA += std::string(1023 - lineA.size(), ' ') + "*aperture drawn round 0.02 0.02 0 13";
  dir.write("in.adf", lineA + "\n" +
                          "*APERTURE flashed square 0.03 0.03 0 15\n"
                          "*aperture flashed square 0.04 0.04 0 0\n"
                          "*aperture flashed square 0.05 0.05 0 15\n"
                          "*aperture flashed square 0.06\n"
                          "*aperture flashed square 0.07 0.07 0 17\n");
  files.answers = {dir.win("in.adf")};
  Run([&](HWND hwnd) { Press(hwnd, D::kImportId); });
  EXPECT_EQ(DCodes(), (std::vector<int>{12, 15}));
  EXPECT_DOUBLE_EQ(set.definitions->GetAt(1)->GetWidth(), 0.03);

  // A skipped line of 1022 characters ended by "\r\n" is not over the
  // limit: the record after it is read.
  const std::string statement = "%ADD10C,0.0100*%";
  dir.write("crlf.adf", statement + std::string(1022 - statement.size(), ' ') + "\r\n" +
                            "*aperture drawn round 0.02 0.02 0 13\r\n");
  files.answers = {dir.win("crlf.adf")};
  Run([&](HWND hwnd) { Press(hwnd, D::kImportId); });
  EXPECT_EQ(DCodes(), (std::vector<int>{13}));
}

// A failed export says so with the path and leaves the target as it was,
// with no temporary beside it; the table is kept. 805: the folder does not
// exist. 801: the records do not fit under a file size limit of 64 bytes
// (three "*aperture" lines are over 100), so a write or the close fails.
TEST_F(Apertures, AFailedExportNamesThePathAndLeavesNoFile) {
  Define(10, PCB_APERTURE_FLASHED, PCB_PAD_ROUND, 0.05, 0.05);
  Define(11, PCB_APERTURE_DRAWN, PCB_PAD_ROUND, 0.012, 0.012);
  Define(14, PCB_APERTURE_FLASHED, PCB_PAD_RECTANGULAR, 0.05, 0.04);
  struct Case {
    const char* target;
    unsigned long sizeLimit;  // 0: none
    const char* box;          // followed by the path
    const char* folderAfter;  // the target's folder's files, "" none
  };
  const Case cases[] = {
      {"missing/table.adf", 0, "Cannot open file: ", ""},
      {"out/table.adf", 64, "Unable to write to disk:  check if disk is full ", "table.adf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    dir.write("out/table.adf", "earlier\n");
    const std::string target = dir.win(c.target);
    files.answers = {target};
    Run([&](HWND hwnd) {
      if (c.sizeLimit != 0)
        EXPECT_TRUE(kstv::testing::WithFileSizeLimit(c.sizeLimit, [&] { Press(hwnd, D::kExportId); }));
      else
        Press(hwnd, D::kExportId);
    });
    EXPECT_EQ(TakeBoxes(), (Lines{c.box + target}));
    const std::filesystem::path folder = std::filesystem::path(dir.host(c.target)).parent_path();
    std::string names;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += (names.empty() ? "" : " ") + entry.path().filename().string();
    EXPECT_EQ(names, c.folderAfter);
    EXPECT_EQ(Slurp(dir.host("out/table.adf")), "earlier\n");
    EXPECT_EQ(DCodes(), (std::vector<int>{10, 11, 14}));
  }
}

}  // namespace aperture_dialog_test
