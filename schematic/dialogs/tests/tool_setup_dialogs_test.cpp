// The viewer set-up, the result choice, the optimizer parameters and the
// restricted operations, driven through their templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace tool_setup_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using ToolSetupTest = dialog_test_support::DialogTest;

// A check box or radio changed by the program, then its click notice (as
// the box sends it when the user clicks).
void SetAndNotify(HWND h, int id, bool on) {
  // BM_SETCHECK changes the box without sending the dialog any notice, so the click notice has to
  // follow. The state goes first, because a handler that reads the box must find the new value.
  SendDlgItemMessage(h, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  dialog_test_support::Notify(h, id, BN_CLICKED);
}

// ---- viewer set-up ----

TEST_F(ToolSetupTest, TextFormatWhileMonitoringSwitchesToRunAfterSimulation) {
  CZovadSetup record;
  record.autoUpdate = 1;
  record.autoRun = 0;
  record.textFormat = 0;
  record.collection = 1;
  CZovadSetupDlg dlg(record);
  // Each flag starts at the opposite of the value expected below, so a script that never ran, or
  // stopped early, fails the test instead of passing by default.
  bool monitorOpened = false, textEnabledOpened = true;
  bool monitorAfter = true, runAfter = false, monitorEnabledAfter = true;
  // The script is queued before Run because Run returns only once the dialog has closed. The
  // lambda writes to locals by reference, which is sound as long as they outlive the Run call.
  td::QueueDialogScript([&](HWND h) {
    monitorOpened = IsChecked(h, 106);
    textEnabledOpened = IsEnabled(h, 201);
    // Box 201 is still disabled here. The messages go straight to the box and the dialog, so the
    // disabled state doesn't stop them as it would a mouse click.
    SetAndNotify(h, 201, true);
    monitorAfter = IsChecked(h, 106);
    runAfter = IsChecked(h, 105);
    monitorEnabledAfter = IsEnabled(h, 106);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(monitorOpened);
  EXPECT_FALSE(textEnabledOpened);
  EXPECT_FALSE(monitorAfter);
  EXPECT_TRUE(runAfter);
  EXPECT_FALSE(monitorEnabledAfter);
  const CZovadSetup& out = dlg.GetValues();
  EXPECT_EQ(out.textFormat, 1);
  EXPECT_EQ(out.autoRun, 1);
  EXPECT_EQ(out.autoUpdate, 0);
  EXPECT_EQ(out.collection, 1);
}

TEST_F(ToolSetupTest, ViewerSetUpRadiosFollowTheRecordAndAnOddStartUpModeIsKept) {
  struct Case {
    int collection, allData, startup;
    int collectionRadio;
    int startupRadio;  // 0: none
  };
  // allData matters only with collection 0, where it decides between radio 102 (1) and 103 (0).
  // Start-up values 3, 2 and 0 check 108, 109 and 111, while 5 matches no radio and must still
  // come back as 5.
  const Case cases[] = {{0, 1, 3, 102, 108}, {0, 0, 0, 103, 111}, {2, 1, 5, 104, 0}, {1, 0, 2, 101, 109}};
  for (const Case& c : cases) {
    CZovadSetup record;
    record.collection = c.collection;
    record.allData = c.allData;
    record.startupShow = c.startup;
    CZovadSetupDlg dlg(record);
    std::vector<int> checked;
    td::QueueDialogScript([&](HWND h) {
      // The ids are visited in ascending order, collection radios before start-up radios, so the
      // list found can be compared directly with the expected one. A second radio checked in
      // either group would make it too long.
      for (int id : {101, 102, 103, 104, 108, 109, 110, 111})
        if (IsChecked(h, id)) checked.push_back(id);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    std::vector<int> expected{c.collectionRadio};
    if (c.startupRadio) expected.push_back(c.startupRadio);
    EXPECT_EQ(checked, expected) << c.startup;
    EXPECT_EQ(dlg.GetValues().startupShow, c.startup);
    EXPECT_EQ(dlg.GetValues().collection, c.collection);
    // The third case goes in with collection 2 and allData 1 and comes out with allData 0: the
    // flag is dropped unless collection 0 is chosen.
    EXPECT_EQ(dlg.GetValues().allData, c.collection == 0 ? c.allData : 0);
  }
}

TEST_F(ToolSetupTest, RunZovadAnswersTheChosenResults) {
  // 0 stands for clicking no radio at all, which must answer 2; radio 101 answers 0 and radio 102
  // answers 1.
  for (int radio : {0, 101, 102}) {
    CRunZovadDlg dlg;
    td::QueueDialogScript([&](HWND h) {
      if (radio) Click(h, radio);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    EXPECT_EQ(dlg.m_value, radio == 101 ? 0 : radio == 102 ? 1 : 2);
  }
}

// ---- optimizer parameters ----

void AddParams(COptParamList* list, int count) {
  for (int i = 0; i < count; ++i) {
    // Names count up from P0, so the parameter at index i is always called "P" followed by i, and
    // the tests below use the two interchangeably.
    const std::string name = "P" + std::to_string(i);
    list->Add(std::make_unique<COptParam>(name.c_str(), 1, "1", "2", "0", "10", "0.1"));
  }
}

TEST_F(ToolSetupTest, AddParamIsDisabledAtEightParameters) {
  COptParamList list;
  // Seven is one below the limit: the first click on 501 adds the eighth parameter, and that is
  // the moment the button must turn disabled.
  AddParams(&list, 7);
  COptParamDlg dlg(list, "Devuzerev Parameters: U1");
  bool enabledAtSeven = false, enabledAtEight = true;
  std::string shownName, title;
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    shownName = Text(h, 301);
    enabledAtSeven = IsEnabled(h, 501);
    SetDlgItemText(h, 301, "GAIN extra words");
    SetDlgItemText(h, 302, "5");
    SetDlgItemText(h, 303, "");
    Click(h, 501);
    enabledAtEight = IsEnabled(h, 501);
    SetDlgItemText(h, 301, "NINTH");
    Click(h, 501);  // as the button would if it were pressed: nothing
    lines = ListLines(h, 401);
    // OK with no parameter selected would ask the save question, so the new line, index 7, is
    // chosen first.
    ChooseLine(h, 401, 7);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Devuzerev Parameters: U1");
  EXPECT_EQ(shownName, "P0");  // the first parameter's values, no line highlighted
  EXPECT_TRUE(enabledAtSeven);
  EXPECT_FALSE(enabledAtEight);
  // This has to be an ASSERT: with fewer lines, reading lines[7] below would run past the end of
  // the vector.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], "GAIN\t5\t0");  // only the first word names it; an empty value is "0"
  ASSERT_EQ(dlg.GetParams().size(), 8u);
  EXPECT_EQ(dlg.GetParams()[7].enabled, 1);
}

TEST_F(ToolSetupTest, AnExistingNameInOtherCaseUpdatesThatParameter) {
  COptParamList list;
  AddParams(&list, 2);
  // A flag of 0 tells an update from a replacement: if the dialog built a new parameter in place
  // of P1, this value could be lost.
  list.At(1)->enabled = 0;
  COptParamDlg dlg(list, nullptr);
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "p1");
    SetDlgItemText(h, 302, "7");
    Click(h, 501);
    lines = ListLines(h, 401);
    SetDlgItemText(h, 301, "");
    Click(h, 501);  // an empty name is refused
    ChooseLine(h, 401, 1);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"P0\t1\t2", "P1\t7\t2"}));
  ASSERT_EQ(dlg.GetParams().size(), 2u);
  EXPECT_EQ(dlg.GetParams()[1].name, "P1");
  EXPECT_EQ(dlg.GetParams()[1].initialValue, "7");
  EXPECT_EQ(dlg.GetParams()[1].enabled, 0);  // its flag kept
  ASSERT_FALSE(td::MessageBoxLog().empty());
  // A log entry holds the box's caption as well as its text, so the wording is searched for rather
  // than compared whole.
  EXPECT_NE(td::MessageBoxLog().back().find("Please specify a name"), std::string::npos);
}

// With no parameter selected the edits count as changed, even when nothing
// is typed: OK on an empty dialog asks the save question; Cancel keeps the
// dialog open and No closes it with nothing stored.
TEST_F(ToolSetupTest, OkWithNoParameterSelectedAsksTheSaveQuestion) {
  COptParamList list;
  COptParamDlg dlg(list, nullptr);
  bool openAfterCancel = false;
  td::QueueDialogScript([&](HWND h) {
    // Each answer is queued before the click that raises its box, because the box is answered
    // while that click is still being handled.
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, IDOK);
    openAfterCancel = IsWindow(h) && IsWindowVisible(h);
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  for (const std::string& box : td::MessageBoxLog())
    EXPECT_NE(box.find("Save changes to current optimizer parameter?"), std::string::npos) << box;
  EXPECT_TRUE(openAfterCancel);
  // Answering No still ends the dialog with IDOK, so the result alone can't show that the edit was
  // dropped; the empty list does.
  EXPECT_TRUE(dlg.GetParams().empty());
}

// Moving the selection away from edited values asks first; Cancel keeps
// the selection and the edits.
TEST_F(ToolSetupTest, MovingAwayFromEditedValuesAsksAndCancelStays) {
  COptParamList list;
  AddParams(&list, 3);
  COptParamDlg dlg(list, nullptr);
  int selAfterCancel = -1;
  std::string edited;
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 302, "99");
    td::QueueMessageBoxAnswer(IDCANCEL);
    ChooseLine(h, 401, 2);
    selAfterCancel = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0));
    edited = Text(h, 302);
    td::QueueMessageBoxAnswer(IDNO);
    ChooseLine(h, 401, 2);
    Click(h, 503);  // deletes P2; the selection stays at the last index
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(selAfterCancel, 0);
  EXPECT_EQ(edited, "99");
  ASSERT_EQ(dlg.GetParams().size(), 2u);
  EXPECT_EQ(dlg.GetParams()[0].initialValue, "1");  // No dropped the edit
  // CopyOut fills a list owned by the caller. Three parameters less the deleted P2 must leave two
  // there as well.
  COptParamList out;
  dlg.CopyOut(&out);
  EXPECT_EQ(out.Count(), 2);
}

// ---- restricted operations ----

TEST_F(ToolSetupTest, ClearingAutomaticStimulusDisablesAndClearsItsWarningBox) {
  CRestrictedOps ops;
  for (int& flag : ops.flags) flag = 1;
  // Box 202 opens unchecked but enabled: whether it can be used depends on box 201 being checked,
  // not on its own flag.
  ops.flags[CRestrictedOps::kLocalLabels] = 0;
  CRestrictedOpsDlg dlg(ops);
  bool warnAfter = true, warnEnabledAfter = true, localEnabledOpened = false, localEnabledAfter = true;
  td::QueueDialogScript([&](HWND h) {
    localEnabledOpened = IsEnabled(h, 202);
    Click(h, 204);
    warnAfter = IsChecked(h, 205);
    warnEnabledAfter = IsEnabled(h, 205);
    // Unchecking 201 must disable 202, the same kind of dependence as that of 205 on 204 just
    // above.
    Click(h, 201);
    localEnabledAfter = IsEnabled(h, 202);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(localEnabledOpened);
  EXPECT_FALSE(warnAfter);
  EXPECT_FALSE(warnEnabledAfter);
  EXPECT_FALSE(localEnabledAfter);
  EXPECT_EQ(dlg.GetOps().flags[CRestrictedOps::kConnectLabels], 0);
  // This flag belongs to a box the script never clicks, so it shows that the two clicks cleared
  // nothing beyond their own flags and the dependent one.
  EXPECT_EQ(dlg.GetOps().flags[CRestrictedOps::kUnconnectedPinWarnings], 1);
  EXPECT_EQ(dlg.GetOps().flags[CRestrictedOps::kAutoGenStim], 0);
  EXPECT_EQ(dlg.GetOps().flags[CRestrictedOps::kWarnNoStim], 0);
  // OK asks nothing here because the local labels flag is 0; the next test sets it and gets the
  // question.
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ToolSetupTest, PageNumberedLabelsAskAndCancelKeepsTheDialogOpen) {
  CRestrictedOps ops;
  // Connected labels must be on, or box 202 would open disabled.
  ops.flags[CRestrictedOps::kConnectLabels] = 1;
  CRestrictedOpsDlg dlg(ops);
  bool stayed = false;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 202);
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, IDOK);
    // Exactly one box after the first OK means the question was asked once. The second OK can
    // raise it again only if Cancel left the dialog open, which the count of 2 below confirms.
    stayed = td::MessageBoxLog().size() == 1;
    td::QueueMessageBoxAnswer(IDOK);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The 'Append Page number to wire labels' option was put in for compatibility"),
            std::string::npos);
  EXPECT_EQ(dlg.GetOps().flags[CRestrictedOps::kLocalLabels], 1);
}

}  // namespace tool_setup_dialogs_test
}  // namespace
