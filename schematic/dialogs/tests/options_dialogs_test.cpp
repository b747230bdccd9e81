// The simulator options dialog and the digital set-up dialog, driven
// through their templates on copies of an options record. The option names
// and defaults are the string table's; the name order is checked against
// std::sort of the names the record gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace options_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using OptionsTest = dialog_test_support::DialogTest;

int ValueIndex(const char* name) { return COptionsDlg::FindOptionIndex(name, 0); }

// The row of list 402 that shows the option.
int RowOf(HWND h, const char* name) {
  const std::vector<std::string> lines = ListLines(h, 402);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(std::string(name) + " ", 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST(OptionNames, FindOptionIndexTakesTheFirstWordInExactCase) {
  EXPECT_EQ(COptionsDlg::FindOptionIndex("ABSTOL         \t1pA", 0), 0);
  EXPECT_EQ(COptionsDlg::FindOptionIndex("DISTRIBUTION\tUNIFORM", 0), 31);
  EXPECT_EQ(COptionsDlg::FindOptionIndex("abstol\t1pA", 0), -1);
  EXPECT_EQ(COptionsDlg::FindOptionIndex("STEPGMIN\tN", 1), 14);
  EXPECT_EQ(COptionsDlg::FindOptionIndex("STEPGMIN\tN", 0), -1);  // a flag option is not a valued one
  char name[32];
  EXPECT_STREQ(COptionsDlg::GetOptionName(10, name, sizeof name, 0), "DIGMNTYMX");
  EXPECT_STREQ(COptionsDlg::GetOptionName(0, name, sizeof name, 1), "ACCT");
}

TEST_F(OptionsTest, ListsStandInNameOrderAndAcceptMarksEvenADefault) {
  COptionsAnalysis record;
  COptionsDlg dlg(record);
  std::vector<std::string> values, flags;
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    values = ListLines(h, 402);
    flags = ListLines(h, 401);
    const int row = RowOf(h, "RELTOL");
    ChooseLine(h, 402, row);
    shown = Text(h, 301);
    SetDlgItemText(h, 301, "0.001");  // its default
    Click(h, 101);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  ASSERT_EQ(values.size(), 32u);
  ASSERT_EQ(flags.size(), 15u);
  std::vector<std::string> names, sorted;
  for (int i = 0; i < COptionsAnalysis::kValueCount; ++i) names.push_back(COptionsAnalysis::ValueName(i));
  sorted = names;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "%-15s\t%s", sorted[i].c_str(), record.values[ValueIndex(sorted[i].c_str())].c_str());
    EXPECT_EQ(values[i], line);
  }
  EXPECT_EQ(values.front(), "ABSTOL         \t1pA");
  EXPECT_EQ(flags.front(), "ACCT           \tN");
  EXPECT_EQ(shown, "0.001");
  const int reltol = ValueIndex("RELTOL");
  EXPECT_EQ(dlg.GetValues().values[reltol], "0.001");
  EXPECT_EQ(dlg.GetValues().setFlags[reltol], 1);
  for (int i = 0; i < COptionsAnalysis::kValueCount; ++i)
    if (i != reltol) {
      EXPECT_EQ(dlg.GetValues().setFlags[i], 0) << i;
    }
}

TEST_F(OptionsTest, AFlagTogglesOnADoubleClickOnlyAndResetAllClearsEverything) {
  COptionsAnalysis record;
  record.values[ValueIndex("GMIN")] = "1n";
  record.setFlags[ValueIndex("GMIN")] = 1;
  COptionsDlg dlg(record);
  std::vector<std::string> afterClick, afterDouble, afterReset;
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 1);  // EXPAND, one click
    afterClick = ListLines(h, 401);
    ChooseLine(h, 401, 1, LBN_DBLCLK);
    afterDouble = ListLines(h, 401);
    Click(h, 502);
    afterReset = ListLines(h, 401);
    EXPECT_EQ(Text(h, 301), "");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(afterClick[1], "EXPAND         \tN");
  EXPECT_EQ(afterDouble[1], "EXPAND         \tY");
  EXPECT_EQ(afterReset[1], "EXPAND         \tN");
  const COptionsAnalysis& out = dlg.GetValues();
  EXPECT_EQ(out.values[ValueIndex("GMIN")], "1p");
  for (int i = 0; i < COptionsAnalysis::kValueCount; ++i) EXPECT_EQ(out.setFlags[i], 0);
  for (int flag : out.flags) EXPECT_EQ(flag, 0);
}

// A typed value not accepted: the question on OK. Yes takes it, No drops
// it, and Cancel goes back to the dialog with the value still typed.
TEST_F(OptionsTest, OkAsksAboutATypedValueAndCancelKeepsTheDialogOpen) {
  struct Case {
    int answer;
    const char* kept;  // TNOM afterwards
  };
  const Case cases[] = {{IDYES, "50"}, {IDNO, "27"}};
  for (const Case& c : cases) {
    COptionsAnalysis record;
    COptionsDlg dlg(record);
    td::ClearMessageBoxLog();
    std::string typedAfterCancel;
    td::QueueDialogScript([&](HWND h) {
      ChooseLine(h, 402, RowOf(h, "TNOM"));
      SetDlgItemText(h, 301, "50");
      td::QueueMessageBoxAnswer(IDCANCEL);
      Click(h, IDOK);
      typedAfterCancel = Text(h, 301);
      td::QueueMessageBoxAnswer(c.answer);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    EXPECT_EQ(typedAfterCancel, "50");
    ASSERT_EQ(td::MessageBoxLog().size(), 2u);
    EXPECT_EQ(td::MessageBoxLog()[0], "Save|Save changes before quitting?");
    EXPECT_EQ(dlg.GetValues().values[ValueIndex("TNOM")], c.kept);
    EXPECT_EQ(dlg.GetValues().setFlags[ValueIndex("TNOM")], c.answer == IDYES ? 1 : 0);
  }
}

TEST_F(OptionsTest, AnAcceptedValueIsCutAtItsField) {
  COptionsAnalysis record;
  COptionsDlg dlg(record);
  const std::string typed(150, '7');
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 402, RowOf(h, "WIDTH"));
    SetDlgItemText(h, 301, typed.c_str());
    Click(h, 101);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(dlg.GetValues().values[ValueIndex("WIDTH")], typed.substr(0, 99));
}

TEST_F(OptionsTest, CancelClosesWithoutTheQuestion) {
  COptionsAnalysis record;
  COptionsDlg dlg(record);
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 402, 0);
    SetDlgItemText(h, 301, "9pA");
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// ---- digital set-up ----

// Stored values select radios as read by atoi and clamped; OK writes the
// choice back, marking only the options it changed.
TEST_F(OptionsTest, StoredDigitalValuesSelectTheirRadiosAndOkWritesTheChoice) {
  struct Case {
    const char* timing;
    const char* level;
    const char* flipFlop;
    int timingRadio, levelRadio, flipFlopRadio;
    const char* timingOut;
    int timingMarked;
  };
  const Case cases[] = {
      {"9", "1", "2", 104, 105, 111, "4", 1},    // above 4: worst case, rewritten as 4
      {"-3", "0", "-1", 101, 105, 109, "1", 1},  // 0 or less: minimum; level counts as 1; All 0
      {"abc", "7", "5", 101, 108, 111, "1", 1},  // no number reads as 0
      {"2", "3", "0", 102, 107, 109, "2", 0},    // the default stays unmarked
  };
  for (const Case& c : cases) {
    COptionsAnalysis record;
    record.values[ValueIndex("DIGMNTYMX")] = c.timing;
    record.values[ValueIndex("DIGIOLVL")] = c.level;
    record.values[ValueIndex("DIGINITSTATE")] = c.flipFlop;
    CDigitalSetupDlg dlg(record, nullptr);
    std::vector<int> checked;
    td::QueueDialogScript([&](HWND h) {
      for (int id = 101; id <= 111; ++id)
        if (IsChecked(h, id)) checked.push_back(id);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK) << c.timing;
    EXPECT_EQ(checked, (std::vector<int>{c.timingRadio, c.levelRadio, c.flipFlopRadio})) << c.timing;
    EXPECT_EQ(dlg.GetValues().values[ValueIndex("DIGMNTYMX")], c.timingOut) << c.timing;
    EXPECT_EQ(dlg.GetValues().setFlags[ValueIndex("DIGMNTYMX")], c.timingMarked) << c.timing;
  }
}

TEST_F(OptionsTest, CaptureNeedsASampleWindowAndOffShowsZero) {
  COptionsAnalysis record;
  CImplSetup impl;
  impl.capture = 0;
  impl.texts[CImplSetup::kSampleWindow] = "5us";
  CDigitalSetupDlg dlg(record, &impl);
  std::string shownOff;
  bool stayed = false;
  td::QueueDialogScript([&](HWND h) {
    shownOff = Text(h, 301);
    Click(h, 201);  // capture on
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    stayed = !td::MessageBoxLog().empty();
    Click(h, 201);  // off again: an empty window is taken
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(shownOff, "0");
  EXPECT_TRUE(stayed);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Warning: data is required for field 'Sample Window'."), std::string::npos);
  EXPECT_EQ(dlg.GetImpl().capture, 0);
  EXPECT_EQ(dlg.GetImpl().texts[CImplSetup::kSampleWindow], "");
}

// Advanced runs the logic-synthesis set-up over the dialog on its copy of
// the implementation record; a node name longer than its field is cut.
TEST_F(OptionsTest, AdvancedEditsTheImplementationCopy) {
  COptionsAnalysis record;
  CImplSetup impl;
  impl.capture = 1;
  impl.texts[CImplSetup::kSampleWindow] = "10ns";
  CDigitalSetupDlg dlg(record, &impl);
  const std::string longName(120, 'P');
  std::string sample;
  std::vector<int> nestedChecked;
  td::QueueDialogScript([&](HWND h) {
    sample = Text(h, 301);
    Click(h, 501);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    for (int id = 101; id <= 110; ++id)
      if (IsChecked(h, id)) nestedChecked.push_back(id);
    SetDlgItemText(h, 301, longName.c_str());
    Click(h, 105);  // worst case
    Click(h, 110);  // level 4
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(sample, "10ns");
  EXPECT_EQ(nestedChecked, (std::vector<int>{101, 106}));  // system defaults
  EXPECT_EQ(dlg.GetImpl().texts[CImplSetup::kPowerNode], longName.substr(0, 99));
  EXPECT_EQ(dlg.GetImpl().timingMode, 4);
  EXPECT_EQ(dlg.GetImpl().adLevel, 4);
  EXPECT_EQ(dlg.GetImpl().capture, 1);
  EXPECT_EQ(dlg.GetImpl().texts[CImplSetup::kSampleWindow], "10ns");
}

}  // namespace options_dialogs_test
}  // namespace
