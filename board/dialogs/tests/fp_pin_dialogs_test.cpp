// The pin tools' dialogs run headless from their templates: what they show
// from the settings record, what OK stores, the fields they refuse (the
// warning 10457 with the text, the dialog staying open with the fields
// checked before kept), and the program-wide number of pins.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/dialogs/fp_pin_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fp_pin_dialogs_test {

namespace td = kstv::testdriver;

std::string Field(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// What one run saw and did.
struct Shown {
  std::string caption;
  std::vector<std::string> fields;  // 301.. as opened
  std::vector<bool> checks;         // the asked check boxes as opened
  std::vector<bool> enabled;        // the asked controls' enabling as opened
  bool focusOnFirst = false;
  bool stillOpen = false;  // after the OK
  int result = 0;
};

// Runs dialog: records fields 301..300+fieldCount, the check boxes and the
// enabling of the given ids; types texts, sets checks, presses OK; a
// dialog still open afterwards is cancelled.
Shown RunDialog(CDlgBase& dialog, int fieldCount, const std::vector<int>& checkIds, const std::vector<int>& enableIds,
              const std::vector<std::pair<int, const char*>>& texts, const std::vector<std::pair<int, int>>& checks) {
  Shown run;
  td::QueueDialogScript([&](HWND hwnd) {
    char caption[64] = "";
    GetWindowText(hwnd, caption, sizeof caption);
    run.caption = caption;
    for (int i = 0; i < fieldCount; ++i) run.fields.push_back(Field(hwnd, 301 + i));
    for (int id : checkIds) run.checks.push_back(Checked(hwnd, id));
    for (int id : enableIds) run.enabled.push_back(IsWindowEnabled(GetDlgItem(hwnd, id)) != 0);
    run.focusOnFirst = GetFocus() == GetDlgItem(hwnd, 301);
    for (const auto& [id, text] : texts) SetDlgItemText(hwnd, id, text);
    for (const auto& [id, on] : checks) CheckDlgButton(hwnd, id, on ? BST_CHECKED : BST_UNCHECKED);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
  });
  td::QueueDialogScript([&](HWND hwnd) {
    run.stillOpen = true;
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  run.result = dialog.DoModal(nullptr);
  td::ClearDialogScripts();
  return run;
}

class PinDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    FPPinSettings::pinCount = 7;
    td::ClearMessageBoxLog();
  }
  void TearDown() override { FPPinSettings::pinCount = 7; }
  // The one warning shown, "" when none.
  static std::string Warning() {
    const auto& log = td::MessageBoxLog();
    if (log.empty()) return "";
    EXPECT_EQ(log.size(), 1u);
    const std::string& line = log.back();
    const std::size_t bar = line.find('|');
    return bar == std::string::npos ? line : line.substr(bar + 1);
  }
};

// "Draw Pins" opens with the record and the program's number of pins (7 at
// the start); the sides are greyed without SMT and follow its box.
TEST_F(PinDialogs, DrawPinsShowsTheRecordAndGreysTheSidesWithoutSmt) {
  FPPinSettings settings;
  std::snprintf(settings.startPin, sizeof settings.startPin, "%s", "A13");
  DrawPinsDialog dialog(&settings);
  const Shown run = RunDialog(dialog, 2, {201, 202, 101, 102}, {101, 102}, {}, {});
  EXPECT_EQ(run.caption, "Draw Pins");
  EXPECT_EQ(run.fields, (std::vector<std::string>{"A13", "7"}));
  EXPECT_EQ(run.checks, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(run.enabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(run.focusOnFirst);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(DrawPinsDialog::kHelpId, 4156);

  // A click on SMT enables the sides, a second greys them again.
  std::vector<bool> enabled;
  DrawPinsDialog again(&settings);
  td::QueueDialogScript([&](HWND hwnd) {
    for (int on : {1, 0}) {
      CheckDlgButton(hwnd, DrawPinsDialog::kSmt, on ? BST_CHECKED : BST_UNCHECKED);
      SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(DrawPinsDialog::kSmt), 0);
      enabled.push_back(IsWindowEnabled(GetDlgItem(hwnd, DrawPinsDialog::kTop)) != 0);
      enabled.push_back(IsWindowEnabled(GetDlgItem(hwnd, DrawPinsDialog::kBottom)) != 0);
    }
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
  });
  EXPECT_EQ(again.DoModal(nullptr), IDCANCEL);
  td::ClearDialogScripts();
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));
}

TEST_F(PinDialogs, DrawPinsOkChecksTheStartAndReadsTheCountUpToABlank) {
  struct Case {
    const char* what;
    const char* start;
    const char* count;
    std::vector<std::pair<int, int>> checks;
    bool accepted;
    const char* startAfter;
    int countAfter;
    int smt, top, autoComplete;
    std::string warning;
  } cases[] = {
      {"plain", "5", "12", {{201, 1}}, true, "5", 12, 0, 1, 1, ""},
      {"count with a word", "B1", "9 pins", {}, true, "B1", 9, 0, 1, 0, ""},
      {"count no number", "1", "many", {}, true, "1", 7, 0, 1, 0, ""},
      {"count empty", "1", "", {}, true, "1", 7, 0, 1, 0, ""},
      {"SMT bottom", "1", "4", {{202, 1}, {101, 0}, {102, 1}}, true, "1", 4, 1, 0, 0, ""},
      {"SMT top", "1", "4", {{202, 1}, {101, 1}, {102, 0}}, true, "1", 4, 1, 1, 0, ""},
      {"empty start", "", "12", {{202, 1}, {101, 0}, {102, 1}}, false, "old", 7, 1, 0, 0,
       "Bad format for pin number: "},
      {"blank in start", "A 1", "12", {}, false, "old", 7, 0, 1, 0, "Bad format for pin number: A 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FPPinSettings::pinCount = 7;
    td::ClearMessageBoxLog();
    FPPinSettings settings;
    std::snprintf(settings.startPin, sizeof settings.startPin, "%s", "old");
    DrawPinsDialog dialog(&settings);
    const Shown run = RunDialog(dialog, 2, {}, {}, {{301, c.start}, {302, c.count}}, c.checks);
    EXPECT_EQ(run.result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(run.stillOpen, !c.accepted);
    EXPECT_STREQ(settings.startPin, c.startAfter);
    EXPECT_EQ(FPPinSettings::pinCount, c.countAfter);
    // The flags are stored before the name is checked.
    EXPECT_EQ(settings.smt, c.smt);
    EXPECT_EQ(settings.top, c.top);
    EXPECT_EQ(settings.autoComplete, c.autoComplete);
    EXPECT_EQ(Warning(), c.warning);
  }
}

// The number of pins outlives the dialog and the record: the next run
// shows it.
TEST_F(PinDialogs, TheNumberOfPinsPersistsIntoTheNextRun) {
  FPPinSettings first;
  std::snprintf(first.startPin, sizeof first.startPin, "%s", "1");
  DrawPinsDialog one(&first);
  ASSERT_EQ(RunDialog(one, 2, {}, {}, {{302, "16"}}, {}).result, IDOK);
  FPPinSettings second;
  std::snprintf(second.startPin, sizeof second.startPin, "%s", "1");
  DrawPinsDialog two(&second);
  const Shown run = RunDialog(two, 2, {}, {}, {}, {});
  EXPECT_EQ(run.fields[1], "16");
}

// "Draw Pin Array" opens with the record (24 x 24, skips on).
TEST_F(PinDialogs, DrawPinArrayShowsTheRecord) {
  FPPinSettings settings;
  std::snprintf(settings.startPin, sizeof settings.startPin, "%s", "A");
  std::snprintf(settings.columnStart, sizeof settings.columnStart, "%s", "1");
  settings.autoComplete = 1;
  settings.skip[2] = 0;
  DrawPinArrayDialog dialog(&settings);
  const Shown run = RunDialog(dialog, 4, {201, 202, 203, 204, 205, 206, 207, 208}, {}, {}, {});
  EXPECT_EQ(run.caption, "Draw Pin Array");
  EXPECT_EQ(run.fields, (std::vector<std::string>{"A", "1", "24", "24"}));
  EXPECT_EQ(run.checks, (std::vector<bool>{true, false, true, true, false, true, true, true}));
  EXPECT_TRUE(run.focusOnFirst);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(DrawPinArrayDialog::kHelpId, 4157);
}

TEST_F(PinDialogs, DrawPinArrayOkChecksBothStartsThenReadsRowsAndColumns) {
  struct Case {
    const char* what;
    const char* row;
    const char* column;
    const char* rows;
    const char* columns;
    bool accepted;
    const char* rowAfter;
    const char* columnAfter;
    int rowsAfter, columnsAfter;
    std::string warning;
  } cases[] = {
      {"plain", "H", "1", "3", "2", true, "H", "1", 3, 2, ""},
      // An empty rows field accepts at once: the columns are not read.
      {"rows empty", "B", "4", "", "9", true, "B", "4", 24, 24, ""},
      {"rows with a word, columns no number", "A", "1", "4 x", "zz", true, "A", "1", 4, 24, ""},
      // The flags are stored before the refusal.
      {"blank in row", "A B", "1", "3", "2", false, "old", "oldc", 24, 24, "Bad format for pin number: A B"},
      {"empty column", "C", "", "3", "2", false, "C", "oldc", 24, 24, "Bad format for pin number: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    FPPinSettings settings;
    std::snprintf(settings.startPin, sizeof settings.startPin, "%s", "old");
    std::snprintf(settings.columnStart, sizeof settings.columnStart, "%s", "oldc");
    settings.smt = 1;
    settings.top = 0;
    DrawPinArrayDialog dialog(&settings);
    const Shown run = RunDialog(dialog, 4, {}, {}, {{301, c.row}, {302, c.column}, {303, c.rows}, {304, c.columns}},
                              {{203, 0}, {208, 0}, {202, 0}});
    EXPECT_EQ(run.result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(run.stillOpen, !c.accepted);
    EXPECT_STREQ(settings.startPin, c.rowAfter);
    EXPECT_STREQ(settings.columnStart, c.columnAfter);
    EXPECT_EQ(settings.rows, c.rowsAfter);
    EXPECT_EQ(settings.columns, c.columnsAfter);
    EXPECT_EQ(settings.skip[0], 0);
    EXPECT_EQ(settings.skip[1], 1);
    EXPECT_EQ(settings.skip[5], 0);
    // Unchecking SMT turns it off; the array's pins are on the top side.
    EXPECT_EQ(settings.smt, 0);
    EXPECT_EQ(settings.top, 1);
    EXPECT_EQ(Warning(), c.warning);
  }
}

TEST(PinFieldChecks, NameAndCountTexts) {
  EXPECT_TRUE(IsPinNameText("A1"));
  EXPECT_FALSE(IsPinNameText(""));
  EXPECT_FALSE(IsPinNameText(" A"));
  EXPECT_FALSE(IsPinNameText(nullptr));
  struct Case {
    const char* text;
    bool read;
    int count;
  } cases[] = {{"12", true, 12}, {"12 pins", true, 12}, {"", false, 5}, {" 3", false, 5},
               {"x", false, 5},  {"3x", false, 5},      {"-2", true, -2},
               // Too large for a count: 4294967298 would wrap to 2.
               {"4294967298", false, 5}, {"99999999999999999999", false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int count = 5;
    EXPECT_EQ(ReadPinCountText(c.text, &count), c.read);
    EXPECT_EQ(count, c.count);
  }
}

}  // namespace fp_pin_dialogs_test
