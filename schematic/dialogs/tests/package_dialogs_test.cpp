// The Package dialog and the class priorities driven through their
// templates: the number fields' checks by table, the radio buttons, and the
// priority list's Add, Delete and Insert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/package_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace package_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::IsChecked;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using PackageDialogsTest = dialog_test_support::DialogTest;

// Each row runs in a fresh options record and a fresh dialog with an emptied message box log, so
// one row's typed text or refusal can't colour the next.
TEST_F(PackageDialogsTest, TheNumberFieldsTakeWholeNumbersInTheirRanges) {
  // The string is declared ahead of the table because a row keeps its c_str(), which would dangle
  // if the string went first. Forty nines overflow every built-in integer type, yet they are
  // digits, so the range message is expected and not "Improper integer".
  const std::string digits40(40, '9');
  struct Case {
    int field;
    const char* typed;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {301, "0", "Invalid number, must be between 1 and 61439."},
      {301, "61440", "Invalid number, must be between 1 and 61439."},
      {301, "61439", nullptr},
      {301, "1", nullptr},
      {302, "0", nullptr},
      {302, "61440", "Invalid number, must be between 0 and 61439."},
      {303, "abc", "Improper integer abc"},
      {303, "1e99", "Improper integer 1e99"},
      {303, "-1", "Improper integer -1"},
      {303, digits40.c_str(), "Invalid number, must be between 0 and 61439."},
      {302, "", nullptr},  // empty: the record's value stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    td::ClearMessageBoxLog();
    CPackageOptions options;
    // 5 tells the two accepted rows of field 302 apart: a typed "0" stores 0, an empty field
    // leaves the 5.
    options.pageIncrement = 5;
    CPackageOptionsDlg dlg(&options);
    // The script is queued before Run because Run returns only once the dialog has been closed,
    // and the clicks that close it come from the script.
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, c.field, c.typed);
      Click(h, IDOK);
      // A refused OK leaves the dialog open, so Cancel has to end Run. That is why a refusal shows
      // up as IDCANCEL and an accepted value as IDOK.
      if (c.message) Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), c.message ? IDCANCEL : IDOK);
    if (c.message) {
      // ASSERT stops the test here when no box came up; an EXPECT would go on to index an empty
      // log.
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      EXPECT_NE(td::MessageBoxLog()[0].find(c.message), std::string::npos) << td::MessageBoxLog()[0];
    } else {
      EXPECT_TRUE(td::MessageBoxLog().empty());
      // Field 303 has no branch because its rows are all refused; std::stoi meets only "61439" and
      // "1".
      if (c.field == 301) {
        EXPECT_EQ(options.start, std::stoi(c.typed));
      } else if (c.field == 302) {
        EXPECT_EQ(options.pageIncrement, *c.typed ? 0 : 5);
      }
    }
  }
}

TEST_F(PackageDialogsTest, TheButtonsShowAndTakeFunctionAndScope) {
  CPackageOptions options;
  options.function = 7;  // out of range: package and assign
  options.scope = 2;
  options.priorities = {"IC", "RES"};
  bool package = false, all = false;
  std::vector<std::string> combo;
  // The states are copied into locals while the window exists; after Run there are no controls
  // left to ask.
  td::QueueDialogScript([&](HWND h) {
    package = IsChecked(h, 101);
    all = IsChecked(h, 106);
    combo = ComboLines(h, 401);
    Click(h, 103);
    Click(h, 105);
    Click(h, IDOK);
  });
  CPackageOptionsDlg dlg(&options);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(package);
  EXPECT_TRUE(all);
  EXPECT_EQ(combo, (std::vector<std::string>{"IC", "RES"}));
  // The start values 7 and 2 differ from the expected 2 and 0, so a dialog that stored nothing on
  // OK would fail here.
  EXPECT_EQ(options.function, 2);
  EXPECT_EQ(options.scope, 0);
}

TEST_F(PackageDialogsTest, PrioritiesAddMovesAClassToTheEndAndInsertPutsItBeforeTheSelection) {
  CPackageOptions options;
  options.classes = {"CAP", "IC", "RES"};
  options.priorities = {"IC", "RES"};
  std::vector<std::string> afterAdd, afterInsert, afterDelete, combo;
  // The scripts are used in the order the dialogs open: this one for the Package dialog, the next
  // for the one that button 501 opens over it. Click(501) returns after the inner dialog has
  // closed, so the combo is read with the new list.
  td::QueueDialogScript([&](HWND h) {
    Click(h, 501);  // opens the priorities over the Package dialog
    combo = ComboLines(h, 401);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::ChooseLine(h, 401, 1);  // IC, already listed: to the end
    Click(h, 501);
    afterAdd = ListLines(h, 402);
    dialog_test_support::ChooseLine(h, 401, 0);  // CAP before RES
    dialog_test_support::ChooseLine(h, 402, 0);
    Click(h, 503);
    afterInsert = ListLines(h, 402);
    dialog_test_support::ChooseLine(h, 402, 2);
    Click(h, 502);
    afterDelete = ListLines(h, 402);
    Click(h, IDOK);
  });
  CPackageOptionsDlg dlg(&options);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(afterAdd, (std::vector<std::string>{"RES", "IC"}));
  EXPECT_EQ(afterInsert, (std::vector<std::string>{"CAP", "RES", "IC"}));
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"CAP", "RES"}));
  EXPECT_EQ(options.priorities, (std::vector<std::string>{"CAP", "RES"}));
  EXPECT_EQ(options.prioritiesChanged, 1);
  EXPECT_EQ(combo, (std::vector<std::string>{"CAP", "RES"}));
}

TEST_F(PackageDialogsTest, ThePriorityComboShowsItsFirstEntryAfterThePrioritiesDialogWhateverItsEnd) {
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    CPackageOptions options;
    options.classes = {"IC", "RES"};
    options.priorities = {"IC", "RES"};
    // -1 is no valid entry index, so a script that never ran can't pass for a selection.
    LRESULT before = -1, after = -1;
    td::QueueDialogScript([&](HWND h) {
      // Entry 1 is chosen first because a combo already at entry 0 could not show that the dialog
      // moved it back.
      SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
      before = SendDlgItemMessage(h, 401, CB_GETCURSEL, 0, 0);
      Click(h, 501);
      after = SendDlgItemMessage(h, 401, CB_GETCURSEL, 0, 0);
      Click(h, IDCANCEL);
    });
    td::QueueDialogScript([&](HWND h) { Click(h, button); });
    CPackageOptionsDlg dlg(&options);
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    // The flag follows the inner dialog's button: OK sets it although no priority was edited, and
    // cancelling the Package dialog afterwards does not clear it.
    EXPECT_EQ(options.prioritiesChanged, button == IDOK ? 1 : 0);
  }
}

// The number checks' texts are looked up by the ids the packaging dialog's
// callers know them by (ids and texts as the packaging dialog documents
// them).
TEST(PackageDialogTexts, NumberCheckTextsHaveTheirIds) {
  // The texts are compared raw, with %d unfilled and the blank after "integer" in place; the typed
  // text follows that blank, as in "Improper integer abc".
  const struct {
    UINT id;
    const char* text;
  } rows[] = {{13046, "Improper integer "}, {13092, "Invalid number, must be between %d and %d."}};
  for (const auto& row : rows) {
    // Zeroed, so an id without a string compares as an empty text and fails cleanly instead of
    // reading stray bytes.
    char buffer[128] = {};
    LoadString(nullptr, row.id, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, row.text) << row.id;
  }
}

}  // namespace package_dialogs_test
}  // namespace
