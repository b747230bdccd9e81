// The Change Attribute dialog driven through its template: what it shows,
// the layer question, renaming, the owner's objection and the display it
// stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/attribute_display_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/text_item.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace attribute_display_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using ChangeAttributeTest = dialog_test_support::DialogTest;

// CB_SETCURSEL moves the selection without sending CBN_SELCHANGE to the parent, so the
// notification is sent by hand; without it the dialog's handler would not hear of the new row.
void ChooseLayerRow(HWND h, int row) {
  SendDlgItemMessage(h, 404, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  dialog_test_support::Notify(h, 404, CBN_SELCHANGE);
}

TEST_F(ChangeAttributeTest, ShowsTheAttributeAndStoresTheDisplayChosen) {
  CAttribute a("COST", "5");
  // The first argument places the value and the second the name and value together; 0 means not
  // shown that way.
  a.SetDisplayProps(13, 0, 'h', 'l', 'n', 100);  // value only, layer 13
  std::string name, value, size;
  bool valueOnly = false, changeable = false;
  // Run is modal, so the script has to be queued first and runs while the dialog is open. What it
  // reads goes into locals captured by reference, since the controls are gone once Run returns.
  td::QueueDialogScript([&](HWND h) {
    name = Text(h, 301);
    value = Text(h, 302);
    size = Text(h, 303);
    valueOnly = IsChecked(h, 101);
    changeable = IsChecked(h, 201);
    // The edits come after the reads above, which must see what the dialog loaded from the
    // attribute.
    SetDlgItemText(h, 302, "6");
    SetDlgItemText(h, 303, "0");
    Click(h, 103);
    Click(h, IDOK);
  });
  CChangeAttributeDlg dlg(&a, nullptr, nullptr, 0);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(name, "COST");
  EXPECT_EQ(value, "5");
  EXPECT_EQ(size, "100");
  EXPECT_TRUE(valueOnly);
  EXPECT_TRUE(changeable);
  EXPECT_STREQ(a.GetValue(), "6");
  // The starting values differ from the expected ones, so a GetDisplayProps that wrote nothing
  // would fail the checks.
  int shown = -1, element = -1, stored = 0;
  char o = 0, hj = 0, vj = 0;
  a.GetDisplayProps(&shown, &element, &o, &hj, &vj, &stored);
  EXPECT_EQ(shown, 13);
  EXPECT_EQ(element, 13) << "both name and value on the layer";
  EXPECT_EQ(stored, 100) << "a size of 0 stores 100";
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ChangeAttributeTest, TheLayerQuestionIsAskedOnlyWhenSomethingIsShownOnAnotherLayer) {
  struct Case {
    const char* what;
    int display;     // button
    // 0 can mark "no question" because it is none of the button ids a message box answers with.
    int answer;      // of the question, 0: none expected
    int closed;      // the dialog's result
    // -1 skips the check of the stored element, as the cancelled case does not look at it.
    int shownAfter;  // the value element stored
  };
  const Case cases[] = {
      {"None: no question", 105, 0, IDOK, 0},
      {"value shown, No: the default layer", 101, IDNO, IDOK, 13},
      {"value shown, Cancel: the dialog stays", 101, IDCANCEL, IDCANCEL, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, so the count below covers this case's box alone.
    td::ClearMessageBoxLog();
    CAttribute a("NOTE", "x");
    a.SetDisplayProps(13, 0, 'h', 'l', 'n', 100);
    // The answer is queued ahead of Run, because the box opens inside the script's click on OK.
    if (c.answer) td::QueueMessageBoxAnswer(c.answer);
    td::QueueDialogScript([&](HWND h) {
      Click(h, c.display);
      // The last layer of the list: not 13 and not one of 5 to 8.
      const int rows = static_cast<int>(SendDlgItemMessage(h, 404, CB_GETCOUNT, 0, 0));
      // Rows count from 0, so a list of 20 rows has its last at 19.
      ChooseLayerRow(h, rows - 1);
      Click(h, IDOK);
      // After the Cancel answer the dialog is still open, and the script has to close it for Run
      // to return IDCANCEL. IsWindow guards against clicking in a window that OK has already
      // destroyed.
      if (IsWindow(h) && c.closed == IDCANCEL) Click(h, IDCANCEL);
    });
    CChangeAttributeDlg dlg(&a, nullptr, nullptr, 0);
    EXPECT_EQ(dlg.Run(nullptr), c.closed);
    if (c.answer) {
      // ASSERT leaves the test here when the log is empty, before [0] would read past its end.
      ASSERT_EQ(td::MessageBoxLog().size(), 1u);
      // A log entry is the caption, a bar and the text.
      EXPECT_EQ(td::MessageBoxLog()[0],
                "Change Attributes|This layer is normally used for system attribute.  Use anyway?");
    } else {
      EXPECT_TRUE(td::MessageBoxLog().empty());
    }
    if (c.shownAfter >= 0) {
      EXPECT_EQ(a.GetShownElement(), c.shownAfter);
    }
  }
}

// Three presses of OK in one run: the empty name and "A=B" each bring a box and leave the dialog
// open, and "pkgref" closes it. The lower-case spelling still has to give the well-known index,
// and the value has to survive the rename.
TEST_F(ChangeAttributeTest, RenamingToAWellKnownNameTakesItsIndexAndRefusesBadNames) {
  CAttribute a("NOTE", "1k");
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "A=B");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "pkgref");
    // With nothing displayed there is no layer question, which keeps the log at the two refusals.
    Click(h, 105);
    Click(h, IDOK);
  });
  CChangeAttributeDlg dlg(&a, nullptr, nullptr, 0);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|Invalid name"), std::string::npos);
  EXPECT_NE(td::MessageBoxLog()[1].find("|Attribute names can not have equal signs (=) in them."), std::string::npos);
  EXPECT_EQ(a.GetIndex(), CAttribute::WK_PKGREF);
  EXPECT_STREQ(a.GetValue(), "1k");
}

// An owner that objects to the value "BAD".
class ObjectingOwner : public CTestPart {
 public:
  explicit ObjectingOwner(CSymbol* symbol) : CTestPart("P", symbol) {}
  // A result other than 0 is the objection. A null value is tested first, since std::string cannot
  // be built from null, and counts as no objection.
  int CheckAttributeValue(CAttribute* a, int, int* out) override {
    if (out) *out = 0;
    return a->GetValue() && std::string(a->GetValue()) == "BAD" ? 2824 : 0;
  }
};

TEST_F(ChangeAttributeTest, AnOwnersObjectionIsShownOnceAndOkAgainCloses) {
  // Declared before the owner, which gets a bare pointer to it, so the symbol is destroyed after
  // the owner.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("P", 'p', {}));
  ObjectingOwner owner(symbol.get());
  CAttribute a("NOTE", "ok");
  bool changeableEnabled = true;
  int resultAfterFirst = -1;
  // The dialog is built before the script is queued because the script reads its m_result.
  CChangeAttributeDlg dlg(&a, &owner, nullptr, 0);
  td::QueueDialogScript([&](HWND h) {
    changeableEnabled = IsEnabled(h, 201);
    SetDlgItemText(h, 302, "BAD");
    Click(h, IDOK);
    // Still 0 here: the first OK showed the objection and did not end the dialog. The second
    // press, with "BAD" unchanged, is accepted without another box.
    resultAfterFirst = dlg.m_result;
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(changeableEnabled);
  EXPECT_EQ(resultAfterFirst, 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(
                "This label is already in use on the page.  Change attribute or press OK in dialog to continue"),
            std::string::npos);
  EXPECT_STREQ(a.GetValue(), "BAD");
}

TEST_F(ChangeAttributeTest, ChangeTextRefusesABlankTextAndStoresSize100ForZero) {
  CTextItem item("Title");
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    shown = Text(h, 301);
    SetDlgItemText(h, 301, "   ");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "New title");
    SetDlgItemText(h, 302, "0");
    SendDlgItemMessage(h, 402, CB_SETCURSEL, 2, 0);  // the third horizontal justification
    // As with the layer list, setting the selection alone tells the dialog nothing.
    dialog_test_support::Notify(h, 402, CBN_SELCHANGE);
    Click(h, IDOK);
  });
  CChangeTextDlg dlg(&item, 0);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(shown, "Title");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|You must specify text.  To delete text, use Edit/Delete"),
            std::string::npos);
  EXPECT_STREQ(item.GetText(), "New title");
  EXPECT_EQ(item.GetSize(), 100);
  // The expected letter is looked up by the same row, 2, that the script chose, so the check
  // follows the order of the list.
  EXPECT_EQ(item.GetHAlign(), CChoiceLists::LetterAt(CChoiceLists::kHJustify, 2));

  // Read-only: OK cannot be pressed.
  bool okEnabled = true;
  td::QueueDialogScript([&](HWND h) {
    okEnabled = IsEnabled(h, IDOK);
    Click(h, IDCANCEL);
  });
  CChangeTextDlg shownOnly(&item, 1);
  EXPECT_EQ(shownOnly.Run(nullptr), IDCANCEL);
  EXPECT_FALSE(okEnabled);
}

// A symbol's attribute list over an AKO base that gives VALUE=1k: the
// symbol overrides VALUE with 2k and inherits PART (flag 0x008).
class SymbolAttributesTest : public ChangeAttributeTest {
 protected:
  void SetUp() override {
    ChangeAttributeTest::SetUp();
    base.reset(MakeTestSymbol("BASE", 'p', {{"VALUE", "1k"}}));
    // The list holds bare pointers; TearDown deletes what is in it at the end, including
    // attributes a dialog added.
    list.AddTail(new CAttribute("VALUE", "2k"));
    auto* part = new CAttribute("PART", "R");
    // Or-ing the bit in keeps the flags the constructor set.
    part->SetAttrFlags(part->GetAttrFlags() | 0x008);
    list.AddTail(part);
    // The record points at the fixture's own list, so a dialog's changes can be checked there
    // after Run.
    record.list = &list;
  }
  void TearDown() override {
    // The attributes are deleted while the nodes still lead to them; RemoveAll first would lose
    // the pointers.
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
    list.RemoveAll();
    ChangeAttributeTest::TearDown();
  }
  std::unique_ptr<CSymbol> base;
  CPtrDList list;
  CSymbolAttributeRecord record;
};

TEST_F(SymbolAttributesTest, SaveAddsDeleteRestoresTheBaseAndAnInheritedOneIsKept) {
  std::vector<std::string> before, after;
  td::QueueDialogScript([&](HWND h) {
    before = dialog_test_support::ListLines(h, 401);
    SetDlgItemText(h, 301, "COST 5");  // the name up to its blank
    SetDlgItemText(h, 302, "5");
    Click(h, 501);
    SetDlgItemText(h, 301, "PART");
    Click(h, 502);  // inherited: refused
    SetDlgItemText(h, 301, "NOPE");
    Click(h, 502);  // no such attribute
    SetDlgItemText(h, 301, "VALUE");
    Click(h, 502);  // the base's 1k comes back
    after = dialog_test_support::ListLines(h, 401);
    // The delete emptied the name field: OK asks, and No closes.
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);
  });
  CSymbolAttributeDlg dlg(&record, base.get());
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(before, (std::vector<std::string>{"VALUE=2k", "PART=R"}));
  // VALUE is restored in its old place, while the new COST goes to the end.
  EXPECT_EQ(after, (std::vector<std::string>{"VALUE=1k", "PART=R", "COST=5"}));
  // Two refused deletes and the question at OK make three; saving COST and deleting VALUE bring no
  // box.
  ASSERT_EQ(td::MessageBoxLog().size(), 3u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|This is an AKO attribute and can be overridden, but not deleted"),
            std::string::npos);
  EXPECT_NE(td::MessageBoxLog()[1].find("|There is no attribute of that name in the list"), std::string::npos);
  EXPECT_EQ(td::MessageBoxLog()[2], "Save|Save changes to current attribute?");
  CAttribute* value = FindAttrByName(&list, "VALUE", 0);
  // SetUp left this bit off VALUE, so finding it set shows that the delete turned the override
  // back into an inherited attribute.
  EXPECT_NE(value->GetAttrFlags() & 0x008, 0u) << "inherited again";
  EXPECT_NE(FindAttrByName(&list, "COST", 0)->GetAttrFlags() & CAttribute::kFromSymbol, 0u);
}

TEST_F(SymbolAttributesTest, OkWithAnUnsavedAttributeAsks) {
  // No has to come before Yes: both rounds share the fixture's list, and a TOL saved by Yes would
  // still be there when No expects none.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(answer);
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, "TOL");
      SetDlgItemText(h, 302, "5%");
      Click(h, IDOK);
    });
    CSymbolAttributeDlg dlg(&record, base.get());
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_EQ(td::MessageBoxLog()[0], "Save|Save changes to current attribute?");
    // Both sides are bools: after No the search must find nothing, after Yes it must find TOL.
    EXPECT_EQ(FindAttrByName(&list, "TOL", 0) != nullptr, answer == IDYES);
  }
}

// A name field left empty names no attribute of the list either: OK asks
// as well. Cancel stays (a second OK asks again, answered No); No and Yes
// close, Yes saving nothing for no name.
TEST_F(SymbolAttributesTest, OkWithAnEmptyNameFieldAsksToo) {
  for (int answer : {IDCANCEL, IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(answer);
    td::QueueDialogScript([&](HWND h) {
      Click(h, IDOK);
      if (answer == IDCANCEL) {
        // The second answer is queued once the first has been used up by the OK above.
        td::QueueMessageBoxAnswer(IDNO);
        Click(h, IDOK);
      }
    });
    CSymbolAttributeDlg dlg(&record, base.get());
    EXPECT_EQ(dlg.Run(nullptr), IDOK);
    // Cancel makes two boxes, one for each OK; No and Yes make one.
    ASSERT_EQ(td::MessageBoxLog().size(), answer == IDCANCEL ? 2u : 1u);
    for (const std::string& box : td::MessageBoxLog()) EXPECT_EQ(box, "Save|Save changes to current attribute?");
    // Still the VALUE and PART from SetUp, so even Yes added no nameless attribute, and the order
    // of the rounds does not matter here.
    EXPECT_EQ(list.GetCount(), 2);
  }
}

}  // namespace attribute_display_dialogs_test
}  // namespace
