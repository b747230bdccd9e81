// The Attributes dialog and the view lists driven through their templates:
// the lines they list, what Save, Delete and the filters do to the working
// list, the question before an unsaved change is lost, and what the symbol's
// views become.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/attribute_list_dialog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/dialogs/view_list_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace attribute_list_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::AttrRow;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::SaveAttr;
using dialog_test_support::Text;

// Sets the instance flag on top of the flags the constructor gave, and returns the same pointer so
// that the call can wrap a new attribute inside AddTail.
CAttribute* Local(CAttribute* a) {
  a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
  return a;
}
// Clears only the changeable bit and leaves the others, so it combines with Local in either order:
// Fixed(Local(a)) is an instance attribute that can't be changed.
CAttribute* Fixed(CAttribute* a) {
  a->SetAttrFlags(a->GetAttrFlags() & ~CAttribute::kChangeable);
  return a;
}

// Flattens a list to "NAME=VALUE" strings in list order, so one comparison checks content and
// order together. A null value gives "NAME=" with nothing after it. The cast is unchecked: every
// node must hold a CAttribute, which is true of the working list and of a symbol's views.
std::vector<std::string> Pairs(CPtrDList* list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    out.push_back(std::string(a->GetName()) + "=" + (a->GetValue() ? a->GetValue() : ""));
  }
  return out;
}

// A part whose symbol gives REFDES and VALUE=1k, with a working list that
// overrides VALUE and holds one attribute of each marker.
class AttributeListTest : public dialog_test_support::DialogTest {
 protected:
  // Builds the state each test starts from. Both filter settings are globals and are turned on
  // here, so the dialog lists all attributes unless a test clears the check boxes.
  void SetUp() override {
    DialogTest::SetUp();
    g_attrShowSystem.m_value = 1;
    g_attrShowNonChange.m_value = 1;
    symbol.reset(MakeTestSymbol("R", 'p', {{"REFDES", "R?"}, {"VALUE", "1k"}}));
    part = std::make_unique<CTestPart>("R", symbol.get());
    // Overrides the symbol's VALUE=1k. REFDES gets no entry here, so the dialog can show it only
    // from the symbol.
    list.AddTail(Local(new CAttribute("VALUE", "10k")));
    list.AddTail(new CPathAttribute("\\TOP\\U1", "COST", "5"));
    list.AddTail(Fixed(new CPathAttribute("\\TOP\\U1", "NOTE", "n")));
    list.AddTail(Fixed(Local(new CAttribute("FIXED", "x"))));
  }
  // Frees the working list by hand, since its nodes hold plain pointers. An entry may be the
  // symbol's own attribute, as after an override is deleted, and that one still belongs to the
  // symbol.
  void TearDown() override {
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      // Compares pointers, not names: an override VALUE=10k has the symbol's name but is a
      // separate object and must be deleted, while the shared VALUE=1k must not be.
      if (a != symbol->FindAttributeNamedLike(a->GetName())) delete a;
    }
    list.RemoveAll();
    // The part was built on the symbol's raw pointer, so it goes first. The symbol itself stays
    // until the next SetUp replaces it or the fixture is destroyed.
    part.reset();
    // The dialog writes its check boxes back to these globals, so they are set to 1 again for
    // whatever test runs next.
    g_attrShowSystem.m_value = 1;
    g_attrShowNonChange.m_value = 1;
    DialogTest::TearDown();
  }
  // Runs the dialog on the working list and returns the button that closed it. The script is
  // queued first because Run doesn't return until the dialog closes; for the same reason scripts
  // may capture a test's locals by reference.
  int Run(const std::function<void(HWND)>& script) {
    td::QueueDialogScript(script);
    CAttributeListDlg dlg(part.get(), nullptr, &list, "R1", 1);
    return dlg.Run(nullptr);
  }
  // Declared before the part so that it is destroyed after it.
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CTestPart> part;
  CPtrDList list;
};

TEST_F(AttributeListTest, ListsTheSymbolsAttributesFirstWithMarkersAndDeletingTheOverrideBringsTheSymbolsBack) {
  std::vector<std::string> before, after;
  // Both start as the opposite of what is expected, so a script that never ran can't pass.
  bool inheritedDeletable = true, overrideDeletable = false;
  std::string shownName, shownValue, title;
  ASSERT_EQ(Run([&](HWND h) {
              title = dialog_test_support::Title(h);
              before = ListLines(h, 401);
              ChooseLine(h, 401, AttrRow(h, "REFDES"));
              // REFDES comes from the symbol alone, so the working list has nothing to delete and
              // button 503 stays disabled. For the overridden VALUE it is enabled.
              inheritedDeletable = IsEnabled(h, 503);
              ChooseLine(h, 401, AttrRow(h, "VALUE"));
              overrideDeletable = IsEnabled(h, 503);
              shownName = Text(h, 301);
              shownValue = Text(h, 302);
              Click(h, 503);
              after = ListLines(h, 401);
              Click(h, IDOK);
            }),
            IDOK);
  EXPECT_EQ(title, "R1");
  // "%-3s  %s=%s": a path attribute "a", not changeable "*"; the symbol's
  // order first, the override in VALUE's place.
  EXPECT_EQ(before, (std::vector<std::string>{"     REFDES=R?", "     VALUE=10k", "a    COST=5", "a*   NOTE=n",
                                              "*    FIXED=x"}));
  EXPECT_FALSE(inheritedDeletable);
  EXPECT_TRUE(overrideDeletable);
  EXPECT_EQ(shownName, "VALUE");
  EXPECT_EQ(shownValue, "10k");
  // Row 1 is still VALUE: with the override 10k gone, the symbol's 1k takes the same place.
  EXPECT_EQ(after[1], "     VALUE=1k");
  CAttribute* value = FindAttrByName(&list, "VALUE", 0);
  ASSERT_NE(value, nullptr);
  // Pointer equality, not just equal text. This sharing is why TearDown must not delete every
  // entry.
  EXPECT_EQ(value, symbol->FindAttributeNamedLike("VALUE")) << "the working list shares the symbol's VALUE";
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(AttributeListTest, FiltersOffHideSystemAndFixedAttributesWhichOkStillKeeps) {
  std::vector<std::string> filtered;
  bool checkedAtStart = false;
  ASSERT_EQ(Run([&](HWND h) {
              checkedAtStart = IsChecked(h, 201) && IsChecked(h, 202);
              Click(h, 201);
              Click(h, 202);
              filtered = ListLines(h, 401);
              Click(h, IDOK);
            }),
            IDOK);
  EXPECT_TRUE(checkedAtStart);
  // NOTE and FIXED go because they aren't changeable. REFDES carries no "*" marker, so it is the
  // system filter that hides it.
  EXPECT_EQ(filtered, (std::vector<std::string>{"     VALUE=10k", "a    COST=5"}));
  // Filtering affects only what is shown: NOTE and FIXED are still in the working list after OK.
  // REFDES is absent because it was never in it.
  EXPECT_EQ(Pairs(&list), (std::vector<std::string>{"VALUE=10k", "COST=5", "NOTE=n", "FIXED=x"}));
  // The settings follow the check boxes.
  EXPECT_EQ(g_attrShowSystem.m_value, 0);
  EXPECT_EQ(g_attrShowNonChange.m_value, 0);
}

TEST_F(AttributeListTest, SaveAddsAndChangesAndRefusesBadNames) {
  std::vector<std::string> lines;
  std::vector<std::string> boxes;
  ASSERT_EQ(Run([&](HWND h) {
              // The first three saves are refused, each with its own message box, in the order
              // checked below. The last two succeed.
              SaveAttr(h, "", "1");
              SaveAttr(h, "A=B", "1");
              SaveAttr(h, "FIXED", "y");
              SaveAttr(h, "TOL 5%", "1");  // only the first word names it
              SaveAttr(h, "COST", "6");
              lines = ListLines(h, 401);
              Click(h, IDOK);
            }),
            IDOK);
  // Log entries read "title|text", and only the text is kept. Without a '|', find gives npos, npos
  // + 1 wraps to 0 and the whole entry is kept.
  for (const std::string& box : td::MessageBoxLog()) boxes.push_back(box.substr(box.find('|') + 1));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Please specify a name",
                                             "Attribute names can not have equal signs (=) in them.",
                                             "This attribute is not changeable from the schematic editor"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"     REFDES=R?", "     VALUE=10k", "a    COST=6", "a*   NOTE=n",
                                             "*    FIXED=x", "     TOL=1"}));
  // The order differs from the dialog's lines: there COST=6 keeps its row, while in the working
  // list the changed COST stands at the end, behind TOL, which was saved before it.
  EXPECT_EQ(Pairs(&list), (std::vector<std::string>{"VALUE=10k", "NOTE=n", "FIXED=x", "TOL=1", "COST=6"}));
  CAttribute* cost = FindAttrByName(&list, "COST", 0);
  // Changing the value keeps COST a path attribute and marks it as having a user value; the newly
  // added TOL is an instance attribute instead.
  EXPECT_TRUE(cost->IsPathAttribute());
  EXPECT_NE(cost->GetAttrFlags() & CAttribute::kUserValue, 0u);
  EXPECT_NE(FindAttrByName(&list, "TOL", 0)->GetAttrFlags() & CAttribute::kInstance, 0u);
}

// An unsaved change asks before OK: No drops it, Cancel keeps the dialog
// open, Yes stores it. A new value typed for the current attribute counts
// as a change too (it was lost without a word before).
TEST_F(AttributeListTest, AnUnsavedChangeAsksBeforeOk) {
  // One round: the text typed over the selected COST, the answer to the question, and the values
  // expected afterwards. A null tol means that no TOL may exist.
  struct Case {
    const char* what;
    const char* name;
    const char* value;
    int answer;
    const char* cost;
    const char* tol;
  };
  const Case cases[] = {
      {"new name, No", "TOL", "1", IDNO, "5", nullptr},
      {"new value of the current one, Yes", "COST", "7", IDYES, "7", nullptr},
      {"new name, Yes", "TOL", "2", IDYES, "5", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each round a fresh list with COST=5 and no TOL. The pairs stay balanced: this TearDown
    // ends the SetUp already run, and the last SetUp is ended by the framework's own TearDown.
    TearDown();
    SetUp();
    td::QueueMessageBoxAnswer(c.answer);
    ASSERT_EQ(Run([&](HWND h) {
                // Save is never clicked, so the typed text is still pending when OK comes.
                ChooseLine(h, 401, AttrRow(h, "COST"));
                SetDlgItemText(h, 301, c.name);
                SetDlgItemText(h, 302, c.value);
                Click(h, IDOK);
              }),
              IDOK);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_EQ(td::MessageBoxLog()[0], "Save|Save changes to current attribute?");
    // Typing another name over COST doesn't rename it: in the third round COST stays 5 and TOL=2
    // is added beside it.
    EXPECT_STREQ(GetAttrValueByName(&list, "COST", 0), c.cost);
    if (c.tol)
      EXPECT_STREQ(GetAttrValueByName(&list, "TOL", 0), c.tol);
    else
      EXPECT_EQ(FindAttrByName(&list, "TOL", 0), nullptr);
  }
  // Cancel: the dialog stays with the user's text.
  TearDown();
  SetUp();
  td::QueueMessageBoxAnswer(IDCANCEL);
  bool stayed = false;
  std::string kept;
  EXPECT_EQ(Run([&](HWND h) {
              SetDlgItemText(h, 301, "TOL");
              SetDlgItemText(h, 302, "1");
              Click(h, IDOK);
              // Read right after OK, while the script still runs: the question's Cancel must leave
              // the window and its list in place. Run then returns IDCANCEL from the second click,
              // not IDOK from the first.
              stayed = IsWindow(h) && GetDlgItem(h, 401) != nullptr;
              kept = Text(h, 301);
              SetDlgItemText(h, 301, "");
              Click(h, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(kept, "TOL");
  EXPECT_EQ(FindAttrByName(&list, "TOL", 0), nullptr);
}

TEST_F(AttributeListTest, ChangeDisplayReplacesTheCurrentAttributeWithTheEditedCopy) {
  std::vector<std::string> lines;
  // Two dialogs run here, one inside the other, so their answers are queued in the order they
  // open: this script first, then the value for the inner dialog. The Run helper leaves no room
  // for the second one.
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, AttrRow(h, "COST"));
    Click(h, 502);  // the Change Attribute dialog, answered below
    // The click on 502 returns only when the inner dialog has closed, so these lines already show
    // the replacement.
    lines = ListLines(h, 401);
    Click(h, IDOK);
  });
  dialog_test_support::QueueAttributeValue("8");
  CAttributeListDlg dlg(part.get(), nullptr, &list, "R1", 1);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  // Stops the test before back() is called on an empty vector.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "a    COST=8");  // the replacement goes to the end of the list
  EXPECT_STREQ(GetAttrValueByName(&list, "COST", 0), "8");
  EXPECT_NE(FindAttrByName(&list, "COST", 0)->GetAttrFlags() & CAttribute::kUserValue, 0u);
}

// ---- the view lists ----

class ViewListTest : public dialog_test_support::DialogTest {};

TEST_F(ViewListTest, EditViewsStartsWithDefaultAndSavesByTheTypedName) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BLK", 'b', {}));
  std::string startName, title;
  bool focusOnValue = false;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    startName = Text(h, 301);
    // The name is already filled in with DEFAULT, so the focus starts on the value.
    focusOnValue = GetFocus() == GetDlgItem(h, 302);
    // An empty value is refused, which accounts for the single message box checked below, and X
    // never becomes a view.
    SaveAttr(h, "X", "");
    SaveAttr(h, "DEFAULT", "top.sch");
    SaveAttr(h, "GATE", "gate.sch");
    // Another line selected: saving DEFAULT changes DEFAULT.
    ChooseLine(h, 401, 1);
    SaveAttr(h, "DEFAULT", "top2.sch");
    SaveAttr(h, "RTL LEVEL", "rtl.sch");  // the name up to its blank
    // Puts the name of the stored view back in the field, so OK finds no unsaved change to ask
    // about; a question would add a second box to the log.
    SetDlgItemText(h, 301, "RTL");
    Click(h, IDOK);
  });
  // Answers 0 when the views were stored and 1 when the dialog was cancelled. The symbol's views
  // change only with OK, so the GATE deleted in the second run is still there.
  EXPECT_EQ(symbol->EditImplementations(0, "Set Schematic"), 0);
  EXPECT_EQ(title, "Set Schematic");
  EXPECT_EQ(startName, "DEFAULT");
  EXPECT_TRUE(focusOnValue);
  EXPECT_EQ(Pairs(symbol->GetViews()),
            (std::vector<std::string>{"DEFAULT=top2.sch", "GATE=gate.sch", "RTL=rtl.sch"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|Please specify a Value"), std::string::npos);

  // Cancel leaves the views.
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::DeleteAttr(h, "GATE");
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(symbol->EditImplementations(0, "Set Schematic"), 1);
  EXPECT_EQ(Pairs(symbol->GetViews()),
            (std::vector<std::string>{"DEFAULT=top2.sch", "GATE=gate.sch", "RTL=rtl.sch"}));
}

TEST_F(ViewListTest, ShowViewsNeverChangesTheSymbol) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {}));
  symbol->SetDefaultImplementation("r.sch");
  for (int button : {IDOK, IDCANCEL}) {
    std::vector<std::string> lines;
    std::string note;
    td::QueueDialogScript([&](HWND h) {
      lines = ListLines(h, 401);
      note = Text(h, 603);
      SetDlgItemText(h, 302, "other.sch");
      // Sends the button's command straight to the dialog, so it arrives whether or not the button
      // could be clicked.
      SendMessage(h, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    // The read-only dialog answers 1 for OK as well as for Cancel, and the value typed over r.sch
    // is dropped without a question.
    EXPECT_EQ(symbol->EditImplementations(CSymbol::kDialogReadOnly, "Show Views"), 1);
    EXPECT_EQ(lines, std::vector<std::string>{"     DEFAULT=r.sch"});
    EXPECT_EQ(note, "For non-blocks, views must be changed using the the Symbol Editor.");
    EXPECT_EQ(Pairs(symbol->GetViews()), std::vector<std::string>{"DEFAULT=r.sch"});
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ViewListTest, SelectViewRefusesAnEntryWithoutASchematicAndADoubleClickChooses) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BLK", 'b', {}));
  // The "*" entry names no schematic. It is still listed, as row 0, but OK is disabled while it is
  // selected.
  symbol->SetImplementation("DEFAULT", "*");
  symbol->SetImplementation("GATE", "gate.sch");
  symbol->SetImplementation("RTL", "rtl.sch");
  bool okForStar = true, okForGate = false;
  td::QueueDialogScript([&](HWND h) {
    ChooseLine(h, 401, 0);
    okForStar = IsEnabled(h, IDOK);
    ChooseLine(h, 401, 1);
    okForGate = IsEnabled(h, IDOK);
    // The double click closes the dialog by itself, with no click on OK.
    ChooseLine(h, 401, 2, LBN_DBLCLK);
  });
  // The answer is the zero-based position in the view list, here 2 for RTL; Cancel gives -1, which
  // can't be mistaken for a row.
  EXPECT_EQ(ChooseViewDialog(*symbol->GetViews()), 2);
  EXPECT_FALSE(okForStar);
  EXPECT_TRUE(okForGate);
  td::QueueDialogScript([&](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(ChooseViewDialog(*symbol->GetViews()), -1);
}

}  // namespace attribute_list_dialog_test
}  // namespace
