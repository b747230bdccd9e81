// The Find, Where, selection list, Global Edit Attributes and Replace Part
// dialogs scripted through their templates with the test driver, the
// program's dialog seam of the Find commands, and the location list's one
// operation. Expected criteria follow from the edits each case makes by
// hand; the symbol kinds from the type letters of the fixture libraries.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/mvrecord.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/find_commands.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace find_dialogs_test {

namespace td = kstv::testdriver;

using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using dialog_test_support::Title;
using FindDialogs = dialog_test_support::DialogTest;

using Criteria = std::vector<std::pair<std::string, std::string>>;

// Replaces the whole text of a control in one call, without keystrokes. A limit on what a user can
// type is therefore tested with SendKey instead, as the hundred-character case below does.
void Type(HWND dlg, int id, const char* text) { SetDlgItemText(dlg, id, text); }

// Gives the id of the focused control only when that control is a direct child of dlg. No focus,
// or a focus in another window, gives -1, which matches none of the ids the tests expect.
int FocusId(HWND dlg) {
  HWND focus = GetFocus();
  return focus && GetParent(focus) == dlg ? GetDlgCtrlID(focus) : -1;
}

// Builds the set a dialog opens with. The defaults mean Select Next, this page only and the old
// selection cleared, so a case that passes just criteria starts from the same switches as a new
// search.
CAttributeSet Set(Criteria criteria, int selectAll = 0, int allPages = 0, int clearSelection = 1) {
  CAttributeSet set;
  set.criteria = std::move(criteria);
  set.selectAll = selectAll;
  set.allPages = allPages;
  set.clearSelection = clearSelection;
  return set;
}

// ---- Find ----

TEST_F(FindDialogs, FindReopenedShowsTheLastCriterionInTheFieldsAndTheSwitches) {
  struct Case {
    CAttributeSet previous;
    bool selectAll, selectNext, currentPage, allPages, selectButtonsEnabled, clear;
  };
  // The last criterion goes to the fields and the ones before it to the list. In the first case
  // REFDES and R1 fill 301 and 302, while list 402 shows PART=R* and VALUE=10k. The second case
  // has one criterion, so its list must be empty.
  const Case cases[] = {
      {Set({{"PART", "R*"}, {"VALUE", "10k"}, {"REFDES", "R1"}}, 0, 0, 1), false, true, true, false, true, true},
      {Set({{"REFDES", "R1"}}, 1, 0, 0), true, false, true, false, true, false},
      // Every page: Select All is forced and both select buttons are off,
      // whatever the set said.
      {Set({{"PART", "C*"}}, 0, 1, 1), true, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    CFindDlg dlg(&c.previous);
    std::string title, name, value;
    std::vector<std::string> lines;
    // Holds the state of buttons 101 to 104 and then of box 201, in that order; the checks below
    // go by these positions.
    bool checks[5] = {}, enabled = false;
    int focus = -1;
    // The script must be queued before Run, because Run returns only once the dialog has ended and
    // the script is what ends it. It writes to the locals by reference, so they are read after
    // Run.
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      name = Text(h, 301);
      value = Text(h, 302);
      lines = ListLines(h, 402);
      checks[0] = IsChecked(h, 101);
      checks[1] = IsChecked(h, 102);
      checks[2] = IsChecked(h, 103);
      checks[3] = IsChecked(h, 104);
      checks[4] = IsChecked(h, 201);
      enabled = IsEnabled(h, 101) && IsEnabled(h, 102);
      focus = FocusId(h);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    // back() needs at least one criterion, so a case added to the table must not have an empty
    // set.
    const auto& last = c.previous.criteria.back();
    EXPECT_EQ(title, "Find");
    EXPECT_EQ(name, last.first);
    EXPECT_EQ(value, last.second);
    std::vector<std::string> expected;
    // Written as i + 1 < size() because size() is unsigned: size() - 1 would wrap to a huge number
    // for an empty set. The last criterion is left out since the fields show it.
    for (size_t i = 0; i + 1 < c.previous.criteria.size(); ++i)
      expected.push_back(c.previous.criteria[i].first + "=" + c.previous.criteria[i].second);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(checks[0], c.selectAll);
    EXPECT_EQ(checks[1], c.selectNext);
    EXPECT_EQ(checks[2], c.currentPage);
    EXPECT_EQ(checks[3], c.allPages);
    EXPECT_EQ(checks[4], c.clear);
    EXPECT_EQ(enabled, c.selectButtonsEnabled);
    EXPECT_EQ(focus, 301);
  }
}

TEST_F(FindDialogs, AllPagesForcesSelectAllAndCurrentPageOnlyLetsItBeChangedAgain) {
  const CAttributeSet previous = Set({{"VALUE", "1k"}}, 0, 0);
  CFindDlg dlg(&previous);
  bool forced = false, nextOff = false, disabled = false, stillAll = false, enabledAgain = false;
  td::QueueDialogScript([&](HWND h) {
    Click(h, 104);
    forced = IsChecked(h, 101);
    nextOff = !IsChecked(h, 102);
    disabled = !IsEnabled(h, 101) && !IsEnabled(h, 102);
    // Going back to the current page enables the two select buttons again but does not restore the
    // earlier choice: Select All stays on until the user picks Select Next.
    Click(h, 103);
    stillAll = IsChecked(h, 101) && !IsChecked(h, 102);
    enabledAgain = IsEnabled(h, 101) && IsEnabled(h, 102);
    // Comes after the click on 103, since both select buttons are disabled while every page is
    // chosen.
    Click(h, 102);
    // The set was opened with clearSelection 1, the default of Set, so one click turns the box off
    // and the result is 0.
    Click(h, 201);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(forced);
  EXPECT_TRUE(nextOff);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(stillAll);
  EXPECT_TRUE(enabledAgain);
  // The switches as the user left them: Select Next, this page, the
  // selection kept.
  EXPECT_EQ(dlg.GetCriteria().selectAll, 0);
  EXPECT_EQ(dlg.GetCriteria().allPages, 0);
  EXPECT_EQ(dlg.GetCriteria().clearSelection, 0);
  // The criterion was left alone and only switches were moved, which does not count as a change of
  // criteria.
  EXPECT_EQ(dlg.GetCriteria().criteria, (Criteria{{"VALUE", "1k"}}));
  EXPECT_FALSE(dlg.CriteriaChanged());
}

// What OK keeps of the edited criterion, and when the criteria count as
// changed.
TEST_F(FindDialogs, OkTakesTheFieldsAsTheLastCriterion) {
  struct Case {
    const char* what;
    Criteria previous;
    const char* name;  // typed into the fields (null: left as shown)
    const char* value;
    bool deleteAllFirst;
    Criteria expected;
    bool changed;
  };
  // The last criterion is replaced by what the fields hold at OK. With VALUE=10k in the fields,
  // typing 22k gives PART=R*, VALUE=22k; emptying both fields drops that criterion and leaves
  // PART=R*. A name without a value is accepted, as the last case shows with PART and an empty
  // text.
  const Case cases[] = {
      {"left as shown", {{"PART", "R*"}, {"VALUE", "10k"}}, nullptr, nullptr, false,
       {{"PART", "R*"}, {"VALUE", "10k"}}, false},
      // Typed again in another case: taken as typed, yet no change.
      {"case only", {{"PART", "R*"}, {"VALUE", "10k"}}, "value", "10K", false,
       {{"PART", "R*"}, {"value", "10K"}}, false},
      {"value edited", {{"PART", "R*"}, {"VALUE", "10k"}}, "VALUE", "22k", false,
       {{"PART", "R*"}, {"VALUE", "22k"}}, true},
      {"fields emptied", {{"PART", "R*"}, {"VALUE", "10k"}}, "", "", false, {{"PART", "R*"}}, true},
      {"all deleted, one typed", {{"PART", "R*"}, {"VALUE", "10k"}}, "REFDES", "C3", true, {{"REFDES", "C3"}}, true},
      {"a first search", {}, "PART", "", false, {{"PART", ""}}, true},
  };
  for (const Case& c : cases) {
    CAttributeSet previous = Set(c.previous);
    CFindDlg dlg(&previous);
    // Starts with a text that the expected result does not contain, so the comparison fails if the
    // delete step did not run.
    std::vector<std::string> afterDelete{"x"};
    td::QueueDialogScript([&](HWND h) {
      if (c.deleteAllFirst) {
        Click(h, 502);
        afterDelete = ListLines(h, 402);
        // The fields are added as one more line. An empty list and two empty fields therefore give
        // exactly one entry, "|", and a listed criterion left behind would show up as an extra
        // entry.
        afterDelete.push_back(Text(h, 301) + "|" + Text(h, 302));
      }
      // A null pointer leaves the field as the dialog filled it, whereas an empty string clears
      // it; the table relies on this difference.
      if (c.name) Type(h, 301, c.name);
      if (c.value) Type(h, 302, c.value);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK) << c.what;
    EXPECT_EQ(dlg.GetCriteria().criteria, c.expected) << c.what;
    EXPECT_EQ(dlg.CriteriaChanged(), c.changed) << c.what;
    if (c.deleteAllFirst) {
      EXPECT_EQ(afterDelete, std::vector<std::string>{"|"}) << c.what;
    }
  }
}

TEST_F(FindDialogs, OkRefusesAValueWithoutANameAndNoCriteriaAtAll) {
  struct Case {
    Criteria previous;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {{{"PART", "R*"}, {"VALUE", "10k"}}, "10k", "Please specify a name"},
      {{}, "", "Please enter search criteria or press CANCEL"},
      // The only criterion emptied out of the fields: nothing is left.
      {{{"VALUE", "10k"}}, "", "Please enter search criteria or press CANCEL"},
  };
  for (const Case& c : cases) {
    // The loop shares one message log, so it is emptied for each case. Otherwise a box from the
    // case before could pass for the refusal expected here.
    td::ClearMessageBoxLog();
    CAttributeSet previous = Set(c.previous);
    CFindDlg dlg(&previous);
    bool stayed = false;
    std::string box;
    int focus = -1;
    td::QueueDialogScript([&](HWND h) {
      Type(h, 301, "");
      Type(h, 302, c.value);
      Click(h, IDOK);
      // m_result stays 0 until a button ends the dialog. It has to be read before the Cancel click
      // below, which sets it.
      stayed = dlg.m_result == 0;
      box = LastBox();
      focus = FocusId(h);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_NE(box.find(c.message), std::string::npos) << box;
    EXPECT_EQ(focus, 301);
  }
}

TEST_F(FindDialogs, AddCriterionNeedsANameAndListsThePair) {
  // With no earlier set to show, the dialog opens with empty fields and an empty list.
  CFindDlg dlg(nullptr);
  std::string refused;
  std::vector<std::string> lines;
  std::string fields;
  int focus = -1;
  td::QueueDialogScript([&](HWND h) {
    Type(h, 302, "1k");
    Click(h, 501);
    refused = LastBox();
    // Only the name is typed now. The refused click must have left 1k in the value field, or the
    // first listed line would not be VALUE=1k.
    Type(h, 301, "VALUE");
    Click(h, 501);
    Type(h, 301, "PART");
    Type(h, 302, "R*");
    Click(h, 501);
    lines = ListLines(h, 402);
    fields = Text(h, 301) + "|" + Text(h, 302);
    focus = FocusId(h);
    // Nothing in the fields: the listed criteria are the search.
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_NE(refused.find("Please specify a name"), std::string::npos) << refused;
  EXPECT_EQ(lines, (std::vector<std::string>{"VALUE=1k", "PART=R*"}));
  EXPECT_EQ(fields, "|");
  EXPECT_EQ(focus, 301);
  EXPECT_EQ(dlg.GetCriteria().criteria, (Criteria{{"VALUE", "1k"}, {"PART", "R*"}}));
  EXPECT_TRUE(dlg.CriteriaChanged());
  // A new set starts from the defaults: clear the selection, Select Next,
  // this page only.
  EXPECT_EQ(dlg.GetCriteria().clearSelection, 1);
  EXPECT_EQ(dlg.GetCriteria().selectAll, 0);
  EXPECT_EQ(dlg.GetCriteria().allPages, 0);
}

TEST_F(FindDialogs, AddCriterionTakesTheEditedCriterionAsTyped) {
  CAttributeSet previous = Set({{"PART", "R*"}, {"VALUE", "10k"}});
  CFindDlg dlg(&previous);
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND h) {
    Type(h, 301, "value");
    Type(h, 302, "10K");
    // The list held just PART=R*, as the edited criterion was in the fields. Adding it puts it
    // back at the end with the new spelling, and empties the fields, so OK finds nothing further
    // to append.
    Click(h, 501);
    lines = ListLines(h, 402);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"PART=R*", "value=10K"}));
  EXPECT_EQ(dlg.GetCriteria().criteria, (Criteria{{"PART", "R*"}, {"value", "10K"}}));
  // The same edit confirmed by OK alone is no change, since the two criteria differ only in case.
  // Once the criterion has gone through Add, the set counts as changed.
  EXPECT_TRUE(dlg.CriteriaChanged());
}

TEST_F(FindDialogs, NameFieldHoldsAHundredCharacters) {
  CFindDlg dlg(nullptr);
  td::QueueDialogScript([&](HWND h) {
    HWND edit = GetDlgItem(h, 301);
    SetFocus(edit);
    // Sent key by key so that the field's own limit applies. Of the 105 characters the last five
    // must be dropped.
    for (int i = 0; i < 105; ++i) td::SendKey(edit, 'A', 'a');
    // Lets pending input be handled before OK reads the field.
    td::RunUntilIdle();
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  // An ASSERT, because the next line indexes the first criterion and an empty list would be read
  // out of bounds.
  ASSERT_EQ(dlg.GetCriteria().criteria.size(), 1u);
  EXPECT_EQ(dlg.GetCriteria().criteria[0].first, std::string(100, 'a'));
}

// The program's seam: the Find record comes back with the dialog's
// criteria and changed mark after OK, untouched after Cancel; a template
// it has no dialog for is answered Cancel.
TEST_F(FindDialogs, TheProgramSeamRunsTheFindDialogOnTheRecord) {
  // Both passes type C* over R*, so the button alone decides the outcome: OK gives PART=C* and
  // changed 1, Cancel leaves PART=R* and changed 0.
  for (int button : {IDOK, IDCANCEL}) {
    CFindRecord record;
    record.request = Set({{"PART", "R*"}}, 1);
    td::QueueDialogScript([&](HWND h) {
      Type(h, 302, "C*");
      Click(h, button);
    });
    EXPECT_EQ(GetFindDialogs()->RunDialog(kFindDialog, &record), button);
    const Criteria expected = button == IDOK ? Criteria{{"PART", "C*"}} : Criteria{{"PART", "R*"}};
    EXPECT_EQ(record.request.criteria, expected);
    EXPECT_EQ(record.changed, button == IDOK ? 1 : 0);
  }
  CFindRecord record;
  EXPECT_EQ(GetFindDialogs()->RunDialog("DLGNOSUCH", &record), IDCANCEL);
}

// ---- Where ----

TEST_F(FindDialogs, WhereShowsTheDesignPathAndLevelsWithTheFocusOnOk) {
  CWhereDlg dlg("top.sch", "\\HB1\\X2", {"top.sch", "amp.sch", "stage.sch"});
  std::string design, path, title;
  std::vector<std::string> levels;
  int focus = -1;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    design = Text(h, 301);
    path = Text(h, 302);
    levels = ListLines(h, 401);
    focus = FocusId(h);
    Click(h, IDOK);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Where");
  EXPECT_EQ(design, "top.sch");
  EXPECT_EQ(path, "\\HB1\\X2");
  EXPECT_EQ(levels, (std::vector<std::string>{"top.sch", "amp.sch", "stage.sch"}));
  EXPECT_EQ(focus, IDOK);
}

// ---- the selection list ----

void SelectLine(HWND dlg, int row, bool on) {
  // LB_SETSEL changes one row of a multiple-selection list but sends no LBN_SELCHANGE to the
  // dialog. The notification is therefore sent by hand; without it the dialog would not learn of
  // the change and could not update its OK button.
  SendDlgItemMessage(dlg, 401, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(row));
  Notify(dlg, 401, LBN_SELCHANGE);
}

TEST_F(FindDialogs, TheSelectionListConfirmsOnlyASelectionInListOrder) {
  // 13032 serves as a prompt and 13031 as a title: any string-table text.
  CSelectListDlg dlg(13032, 13031, {"A1", "B2", "C3", "D4"});
  // Each flag starts at the opposite of the value expected below, so a script that did not run
  // cannot pass.
  bool okAtFirst = true, okWithOne = false, okAfterDeselect = true;
  std::string prompt, title;
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND h) {
    prompt = Text(h, 1201);
    title = Title(h);
    lines = ListLines(h, 401);
    okAtFirst = IsEnabled(h, IDOK);
    SelectLine(h, 2, true);
    okWithOne = IsEnabled(h, IDOK);
    SelectLine(h, 2, false);
    okAfterDeselect = IsEnabled(h, IDOK);
    // Row 3 is selected before row 0 on purpose. The result must still be A1, D4, which shows that
    // it follows the list and not the order of the clicks.
    SelectLine(h, 3, true);
    SelectLine(h, 0, true);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(prompt, "Please enter search criteria or press CANCEL");
  EXPECT_EQ(title, "Please specify a name");
  EXPECT_EQ(lines, (std::vector<std::string>{"A1", "B2", "C3", "D4"}));
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okWithOne);
  EXPECT_FALSE(okAfterDeselect);
  EXPECT_EQ(dlg.GetSelected(), (std::vector<std::string>{"A1", "D4"}));
}

TEST_F(FindDialogs, ADoubleClickConfirmsTheSelectionAndNoIdsLeaveTheTextsEmpty) {
  CSelectListDlg dlg(0, 0, {"pin1", "pin2", "pin3"});
  // Both start as "x" because the expected texts are empty; a variable the script did not set
  // would otherwise look right.
  std::string prompt = "x", title = "x";
  td::QueueDialogScript([&](HWND h) {
    prompt = Text(h, 1201);
    title = Title(h);
    // A double click with nothing selected does nothing.
    Notify(h, 401, LBN_DBLCLK);
    // Here no LBN_SELCHANGE follows. The double click alone must find the selected row, so the
    // dialog has to look at the list at that moment.
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 1);
    Notify(h, 401, LBN_DBLCLK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(prompt, "");
  EXPECT_EQ(title, "");
  EXPECT_EQ(dlg.GetSelected(), (std::vector<std::string>{"pin2"}));
}

// ---- the location list ----

struct RecordingViewer : CMessageViewerClient {
  RecordingViewer() : CMessageViewerClient("kstv.ini", "help.hlp", "top.sch") {}
  // Copies the text into sent, so the test can compare it after the call without depending on the
  // caller's buffer.
  int SendRecord(const char* record) override {
    sent.emplace_back(record);
    return 1;
  }
  bool IsViewerRunning() override { return true; }
  std::vector<std::string> sent;
};

TEST_F(FindDialogs, TheLocationListBringsTheViewerUpOnlyWithAClient) {
  CLocationListDlg list(10, 'i');
  // The result is 0 with and without a client, so it cannot tell the two cases apart. What differs
  // is the record that reaches the viewer.
  EXPECT_EQ(list.ShowMessageWindow(nullptr), 0);
  RecordingViewer viewer;
  EXPECT_EQ(list.ShowMessageWindow(&viewer), 0);
  // One call must send exactly one record; this also guards the index in the next check.
  ASSERT_EQ(viewer.sent.size(), 1u);
  EXPECT_EQ(viewer.sent[0], MvShortRecord(MW_ON_TOP, viewer.GetAppName(), viewer.GetDesign()));
}

// ---- Global Edit Attributes ----

TEST_F(FindDialogs, GlobalEditMarksTheNamedEntryWhateverItsCase) {
  struct Case {
    const char* name;
    const char* value;
    int button;
    std::vector<CGlobalEditRecord::Entry> expected;
  };
  const std::vector<CGlobalEditRecord::Entry> shown{{"VALUE", "", 0}, {"TOLERANCE", "5%", 0}};
  // A name is matched without regard to case: "value" finds VALUE, which keeps its spelling, takes
  // 4k7 and is marked changed. RATING matches no entry, so it is appended, already marked. After
  // Cancel the entries are as they were, though TOLERANCE had been typed with 1%.
  const Case cases[] = {
      {"value", "4k7", IDOK, {{"VALUE", "4k7", 1}, {"TOLERANCE", "5%", 0}}},
      {"RATING", "1W", IDOK, {{"VALUE", "", 0}, {"TOLERANCE", "5%", 0}, {"RATING", "1W", 1}}},
      {"TOLERANCE", "1%", IDCANCEL, shown},
  };
  for (const Case& c : cases) {
    CGlobalEditRecord record;
    record.entries = shown;
    std::string title;
    int focus = -1;
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      focus = FocusId(h);
      Type(h, 301, c.name);
      Type(h, 302, c.value);
      Click(h, c.button);
    });
    EXPECT_EQ(GetFindDialogs()->RunDialog(kGlobalEditDialog, &record), c.button);
    EXPECT_EQ(title, "Global Edit Attributes");
    EXPECT_EQ(focus, 301);
    // Stops this test on a size mismatch, because the loop below indexes both lists up to the
    // expected size.
    ASSERT_EQ(record.entries.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(record.entries[i].name, c.expected[i].name);
      EXPECT_EQ(record.entries[i].value, c.expected[i].value);
      EXPECT_EQ(record.entries[i].changed, c.expected[i].changed);
    }
  }
}

TEST_F(FindDialogs, GlobalEditBrowsePicksAPairOfTheSelection) {
  // Browse lists the selection's pairs under "Select Attribute"; the pair
  // picked fills both fields and the focus goes to the value. Cancel in the
  // list leaves the fields as typed.
  struct Case {
    int pickButton;
    const char* name;
    const char* value;
  };
  const Case cases[] = {{IDOK, "TOLERANCE", "5%"}, {IDCANCEL, "typed", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pickButton);
    CGlobalEditRecord record;
    record.entries = {{"VALUE", "", 0}, {"TOLERANCE", "5%", 0}};
    std::string pickTitle, name, value;
    std::vector<std::string> lines;
    int focus = -1;
    td::QueueDialogScript([&](HWND h) {
      Type(h, 301, "typed");
      Type(h, 302, "x");
      // Opens the pick list, which takes the second queued script. The click returns after that
      // list has closed, so the fields and focus read next already show the outcome of the pick.
      Click(h, 501);
      name = Text(h, 301);
      value = Text(h, 302);
      focus = FocusId(h);
      Click(h, IDCANCEL);
    });
    // Scripts are used up in the order they were queued: the first drives the edit dialog, this
    // one the list opened from inside it. Swapping the two would run each against the wrong
    // window.
    td::QueueDialogScript([&](HWND h) {
      pickTitle = Title(h);
      lines = ListLines(h, 401);
      // Row 1 is the second entry, TOLERANCE. It is chosen before Cancel too, so the second case
      // proves that a highlighted row is ignored unless the list is confirmed.
      dialog_test_support::ChooseLine(h, 401, 1);
      Click(h, c.pickButton);
    });
    EXPECT_EQ(GetFindDialogs()->RunDialog(kGlobalEditDialog, &record), IDCANCEL);
    EXPECT_EQ(pickTitle, "Select Attribute");
    ASSERT_EQ(lines.size(), 2u);
    // Looks for the pair within the line, so other text around it in the list does not matter.
    EXPECT_NE(lines[1].find("TOLERANCE=5%"), std::string::npos) << lines[1];
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
    if (c.pickButton == IDOK) EXPECT_EQ(focus, 302);
  }
}

// ---- Replace Part ----

// The examples' symbols.slb (R1 and CAP of type p, FILTER of type b) and
// a library holding one port symbol INPORT (R1's body with type g).
class ReplacePartDialog : public FindDialogs {
 protected:
  // Writes both library files and then adds them to the list. The second file is cut out of the
  // first, so that the port symbol differs from R1 in nothing but its name and type.
  void SetUp() override {
    FindDialogs::SetUp();
    const std::string symbols = package_test_support::Fixture("symbols.slb");
    dir.write("work/symbols.slb", symbols);
    // The text from here up to "*symbol CAP" is taken as R1's definition, which requires R1 to
    // stand directly before CAP in the fixture. If a marker were missing, find would give npos and
    // the cut or the replacements below would go wrong.
    const size_t start = symbols.find("*symbol R1");
    const size_t end = symbols.find("*symbol CAP");
    std::string body = symbols.substr(start, end - start);
    // The lengths 10 and 7 are those of "*symbol R1" and "@type p". They must be changed together
    // with the search texts.
    body.replace(body.find("*symbol R1"), 10, "*symbol INPORT");
    body.replace(body.find("@type p"), 7, "@type g");
    // The index line carries the length of the symbol's text, so the size is taken after the
    // replacements: INPORT is four characters longer than R1.
    dir.write("work/ports.slb", "*version 8.0 0\n@index\nsymloc INPORT 0 " + std::to_string(body.size()) + "\n" + body);
    ASSERT_EQ(libraries.Add(dir.win("work/symbols.slb").c_str(), 0), 0);
    ASSERT_EQ(libraries.Add(dir.win("work/ports.slb").c_str(), 0), 0);
  }
  // A record that looks names up in the two libraries.
  void Fill(CReplaceRecord* record) { libraries.AppendLibraries(&record->libraries, 0); }
  // Removes the library registry after each test, so that the libraries of one test do not carry
  // over into the next.
  void TearDown() override {
    FindDialogs::TearDown();
    DestroySymbolLibraryRegistry();
  }
  // Filled in SetUp and destroyed with the fixture object, which happens after TearDown has run.
  CSymbolLibraryList libraries;
};

TEST_F(ReplacePartDialog, ASelectionChoosesSelectedPartsOnlyAndDisablesTheTarget) {
  struct Case {
    int selected, scope;
    int checked;
    bool targetEnabled, selectedEnabled;
    int focus;
  };
  // With parts selected, button 101 is chosen even though the record asks for scope 2. Without a
  // selection 101 is disabled, scope 0 falls to 102 and scope 2 gives 103. The focus goes to the
  // target field 301, or to the replacement 302 when the target is disabled.
  const Case cases[] = {
      {2, 2, 101, false, true, 302},
      {0, 0, 102, true, false, 301},
      {0, 2, 103, true, false, 301},
  };
  for (const Case& c : cases) {
    CReplaceRecord record;
    Fill(&record);
    record.selectedCount = c.selected;
    record.scope = c.scope;
    record.keepAttributeValues = 0;
    record.target = "R1";
    record.replacement = "CAP";
    int checked = 0, focus = -1;
    bool targetEnabled = false, labelEnabled = false, selectedEnabled = false, keep = true;
    bool offAfter101 = false, onAfter103 = false;
    std::string names;
    td::QueueDialogScript([&](HWND h) {
      for (int id : {101, 102, 103})
        if (IsChecked(h, id)) checked = id;
      targetEnabled = IsEnabled(h, 301);
      labelEnabled = IsEnabled(h, 601);
      selectedEnabled = IsEnabled(h, 101);
      keep = IsChecked(h, 201);
      focus = FocusId(h);
      names = Text(h, 301) + "|" + Text(h, 302);
      // Skipped without a selection, since button 101 is disabled then and the switch back could
      // not be tried. Field 301 and its label 601 must change state together.
      if (c.selected) {
        Click(h, 103);
        onAfter103 = IsEnabled(h, 301) && IsEnabled(h, 601);
        Click(h, 101);
        offAfter101 = !IsEnabled(h, 301) && !IsEnabled(h, 601);
      }
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(GetFindDialogs()->RunDialog(kReplaceDialog, &record), IDCANCEL);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(targetEnabled, c.targetEnabled);
    EXPECT_EQ(labelEnabled, c.targetEnabled);
    EXPECT_EQ(selectedEnabled, c.selectedEnabled);
    EXPECT_FALSE(keep);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(names, "R1|CAP");
    if (c.selected) {
      EXPECT_TRUE(onAfter103);
      EXPECT_TRUE(offAfter101);
    }
  }
}

TEST_F(ReplacePartDialog, OkLooksBothNamesUpAndKeepsEachSymbolToItsKind) {
  struct Case {
    int selected;
    const char* target;
    const char* replacement;
    int result;             // IDOK: closed; 0: refused
    const char* message;    // the refusal's text
  };
  // The types decide the refusals. R1 and CAP are both p and pass; R1 against FILTER compares p
  // with b and gives the part message; INPORT against CAP compares g with p and gives the port
  // message.
  const Case cases[] = {
      {0, "", "CAP", 0, "You must enter the name of the part to replace"},
      {0, "R1", "NOSUCH", 0, "Part not found"},
      {0, "R1", "FILTER", 0, "Part symbols must be replaced by another part symbol"},
      {0, "INPORT", "CAP", 0, "Port symbols must be replaced by another port symbol"},
      {0, "R1", "CAP", IDOK, nullptr},
      // A target no library holds is not compared.
      {0, "GONE", "FILTER", IDOK, nullptr},
      // A wildcard replacement that names nothing is the page's to resolve.
      {0, "R*", "X*", IDOK, nullptr},
      // Selected parts need no target.
      {3, "", "CAP", IDOK, nullptr},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    CReplaceRecord record;
    Fill(&record);
    record.selectedCount = c.selected;
    // Built directly instead of through RunDialog, because the script needs the dialog object to
    // read m_result.
    CReplacePartDlg dlg(&record, c.selected > 0);
    bool stayed = false;
    td::QueueDialogScript([&](HWND h) {
      Type(h, 301, c.target);
      Type(h, 302, c.replacement);
      Click(h, IDOK);
      // No result yet: the dialog is still open; the Cancel button ends it.
      stayed = dlg.m_result == 0;
      // Clicked only after a refusal, so that an accepted OK keeps its own result.
      if (stayed) Click(h, IDCANCEL);
    });
    const int result = dlg.Run(nullptr);
    if (c.result == IDOK) {
      EXPECT_EQ(result, IDOK) << c.target << " " << c.replacement << " " << LastBox();
      EXPECT_EQ(record.target, c.target);
      EXPECT_EQ(record.replacement, c.replacement);
      // The scope is not set by the cases. It comes back as 0 when parts are selected and as 1
      // when none are.
      EXPECT_EQ(record.scope, c.selected ? 0 : 1);
      // Not set by the case either: a fresh record comes back asking to keep the attribute values.
      EXPECT_EQ(record.keepAttributeValues, 1);
      EXPECT_TRUE(td::MessageBoxLog().empty());
    } else {
      EXPECT_TRUE(stayed) << c.target << " " << c.replacement;
      EXPECT_EQ(result, IDCANCEL);
      // message is null in the accepted cases and must not reach find; the branch on c.result
      // keeps them out.
      EXPECT_NE(LastBox().find(c.message), std::string::npos) << LastBox();
    }
  }
}

TEST(ReplacePartKinds, OnlyTheKindsOfTheTableReplaceEachOther) {
  struct Case {
    char target, replacement;
    UINT refusal;
  };
  // The refusal number follows the target's type: k against v gives 13056, while v against c gives
  // 13055. Types x and y may replace each other and e may replace itself, yet e to x and y to e
  // are refused, both with 13069.
  const Case cases[] = {
      {'g', 'h', 0},     {'o', 'p', 13054}, {'r', 'g', 13054}, {'c', 's', 0},
      {'i', 'a', 13055}, {'b', 'k', 0},     {'k', 'v', 13056}, {'j', 'v', 0},
      {'v', 'c', 13055}, {'x', 'y', 0},     {'e', 'e', 0},     {'e', 'x', 13069}, {'y', 'e', 13069},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CReplacePartDlg::KindRefusal(c.target, c.replacement), c.refusal) << c.target << c.replacement;
  // Ties the number to its text. The two libraries above hold no marker symbol, so the dialog test
  // does not reach this message.
  EXPECT_EQ(DialogText(13069), "Marker symbols must be replaced by another marker symbol");
}

}  // namespace find_dialogs_test
}  // namespace
