// Edit > Find, Replace and the global attribute edit in the real
// application, with the test driver typing into the editor's own dialogs:
// the three-page example holds one part, R1 of
// examples/libraries/symbols.slb (VALUE=1k), on page 1, so a search for
// VALUE=1* selects that part alone, one for PART=C* selects nothing, and
// replacing R1 by CAP (a part symbol of the same library) changes that one
// part.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_find_test {

namespace td = kstv::testdriver;

constexpr int kFindCommand = 57636;
constexpr int kReplaceCommand = 57641;

class DrevnaFind : public drevna_program::ThreePagesProgram {
 protected:
  // Edit > Find with the dialog answered: name and value typed over what
  // it shows (which *shown receives as "name=value"), then button.
  void Find(const char* name, const char* value, int button, std::string* shown) {
    td::QueueDialogScript([=](HWND dlg) {
      char text[256] = "";
      GetDlgItemText(dlg, 301, text, sizeof text);
      *shown = text;
      GetDlgItemText(dlg, 302, text, sizeof text);
      *shown += std::string("=") + text;
      SetDlgItemText(dlg, 301, name);
      SetDlgItemText(dlg, 302, value);
      SendMessage(GetDlgItem(dlg, button), BM_CLICK, 0, 0);
    });
    app_->mainFrame->SendMessage(WM_COMMAND, kFindCommand, 0);
    td::RunUntilIdle();
  }
};

TEST_F(DrevnaFind, FindSelectsThePartThroughTheDialogAndReopensWithItsCriterion) {
  std::string shown;
  Find("VALUE", "1*", IDOK, &shown);
  EXPECT_EQ(shown, "=");
  ASSERT_EQ(Context()->selection.objects.GetCount(), 1);
  auto* found = static_cast<CSchObject*>(Context()->selection.objects.GetHead()->data);
  auto* part = dynamic_cast<CPartInstance*>(found);
  ASSERT_NE(part, nullptr);
  CAttribute* partName = FindAttrByName(part->GetAttributes(), "PART", 0);
  ASSERT_NE(partName, nullptr);
  EXPECT_STREQ(partName->GetValue(), "R1");
  EXPECT_EQ(app_->GetStatusBar()->prompt, "1 item(s) selected");

  // Reopened: the last criterion is in the fields. Cancel keeps the
  // request and the selection.
  Find("PART", "C*", IDCANCEL, &shown);
  EXPECT_EQ(shown, "VALUE=1*");
  EXPECT_EQ(Context()->selection.objects.GetCount(), 1);
  ASSERT_EQ(Context()->findRequest.criteria.size(), 1u);
  EXPECT_EQ(Context()->findRequest.criteria[0].second, "1*");

  // A criterion no part meets: the selection is emptied first.
  Find("PART", "C*", IDOK, &shown);
  EXPECT_EQ(shown, "VALUE=1*");
  EXPECT_EQ(Context()->selection.objects.GetCount(), 0);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "0 item(s) selected");
}

// Select Next (the dialog's default) through the real dialog: the shown
// criterion typed again in another case is the same search, which goes on
// past R1 and finds nothing more; a changed value starts from the first
// object again.
TEST_F(DrevnaFind, TheShownCriterionTypedAgainInAnotherCaseGoesOnFromTheLastMatch) {
  std::string shown;
  Find("VALUE", "1*", IDOK, &shown);
  ASSERT_EQ(Context()->selection.objects.GetCount(), 1);
  Find("value", "1*", IDOK, &shown);
  EXPECT_EQ(shown, "VALUE=1*");
  ASSERT_EQ(Context()->findRequest.criteria.size(), 1u);
  EXPECT_EQ(Context()->findRequest.criteria[0].first, "value");
  EXPECT_EQ(Context()->selection.objects.GetCount(), 0);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "0 item(s) selected");
  Find("value", "1k", IDOK, &shown);
  EXPECT_EQ(Context()->selection.objects.GetCount(), 1);
  EXPECT_EQ(app_->GetStatusBar()->prompt, "1 item(s) selected");
}

TEST_F(DrevnaFind, GlobalEditSetsTheTypedValueOnTheSelectedPart) {
  std::string shown;
  Find("PART", "R1", IDOK, &shown);
  ASSERT_EQ(Context()->selection.objects.GetCount(), 1);
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "value");
    SetDlgItemText(dlg, 302, "4k7");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(app_->schematicCommands->GlobalEditAttributes(Context()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(app_->GetStatusBar()->prompt, "1 item(s) updated");
  auto* part = static_cast<CSchObject*>(Context()->selection.objects.GetHead()->data);
  CAttribute* value = FindAttrByName(part->GetAttributes(), "VALUE", 0);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetValue(), "4k7");
}

TEST_F(DrevnaFind, ReplaceGivesThePartTheSymbolNamedInTheDialog) {
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "R1");
    SetDlgItemText(dlg, 302, "CAP");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, kReplaceCommand, 0);
  td::RunUntilIdle();
  EXPECT_EQ(app_->GetStatusBar()->prompt, "1 item(s) replaced");
  CPtrDList* parts = Context()->currentPage->GetPartList();
  ASSERT_EQ(parts->GetCount(), 1);
  auto* part = static_cast<CPartInstance*>(parts->GetHead()->data);
  EXPECT_STREQ(part->GetSymbolName(), "CAP");
}

}  // namespace drevna_find_test
}  // namespace
