// The selection's edit walks that run the editor's attribute dialogs,
// with the editor installed behind the model's dialog seams.
#include <gtest/gtest.h>

#include "schematic/app/edit_window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/sheets/tests/selection_commands_fixture.h"

namespace {
namespace selection_commands_test {

// The same fixture under a suite of its own (a fixture class is one
// per suite, and this one is this file's copy).
class EditWalkDialogs : public Commands {};

TEST_F(EditWalkDialogs, AnEditWalkCancelledAtTheSecondOfThreeKeepsTheFirstChange) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  for (unsigned long id = 1; id <= 3; ++id) selection.Add(Part(id, static_cast<int>(id) * 100, 0), 0);
  int calls = 0;
  td::QueueDialogScript([&](HWND h) {
    ++calls;
    SetDlgItemText(h, 301, "VALUE");
    SetDlgItemText(h, 302, "2k");
    SendMessage(GetDlgItem(h, 501), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueDialogScript([&](HWND h) {
    ++calls;  // the second item: the dialog is cancelled
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  td::QueueMessageBoxAnswer(IDCANCEL);  // "Continue editing selected items?"
  const int level = page.GetEditLevel();
  EXPECT_EQ(selection.EditAttributesOfEachItem(view.shownSchematic, view.currentPage), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Values(), (std::vector<std::string>{"2k", "1k", "1k"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Tornvik|Continue editing selected items?    "), std::string::npos)
      << td::MessageBoxLog()[0];
  // One new level holds the change; the other two parts are the originals.
  EXPECT_EQ(page.GetEditLevel(), level + 1);
  EXPECT_EQ(selection.objects.GetHead()->next->data, page.FindObjectById(2));
  EXPECT_EQ(page.GetPartList()->CountVisible(), 3);
}

TEST_F(EditWalkDialogs, SelectedTextsAreEditedOnEditCopiesAndTextsOfVanishedOwnersDrop) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CPartInstance* kept = Part(1, 0, 0);
  CPartInstance* vanished = Part(2, 100, 0);
  for (CPartInstance* p : {kept, vanished}) {
    auto* note = new CAttribute("NOTE", "old");
    Append(p->GetAttributes(), note);
    selection.AddAttributeRecord(p, note, nullptr);
  }
  PtrListRemove(page.GetPartList(), vanished);
  std::unique_ptr<CPartInstance> gone(vanished);
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 302, "new");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 1);
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_NE(record->owner, kept);
  EXPECT_EQ(record->owner, page.FindObjectById(1));
  EXPECT_STREQ(record->attribute->GetValue(), "new");
  EXPECT_STREQ(GetAttrValueByName(kept->GetAttributes(), "NOTE", 0), "old");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A selected label of a segment shows its leader while highlighted: the
// line from the segment's nearest point (20, 10) to the text's place (20,
// 8), 2 above the middle of (0, 10)-(40, 10). Renamed through the edit
// walk, the label keeps its place on the segment's edit copy, and the walk
// ends by taking that leader off again. (A bus: its segments have edit
// copies of their own.)
TEST_F(EditWalkDialogs, AnEditWalkTakesTheLeaderOfAnEditedTextOff) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto* bus = new CBusSeg;
  bus->SetId(1, nullptr);
  const CSchPoint start(0, 10);
  auto* segment = new CNamedConnPoint(&start);
  segment->SetEnd(CSchPoint(40, 10));
  segment->SetId(2, nullptr);
  bus->AddSegment(segment);
  page.AddBus(bus);
  int accepted = 0, emptied = 0;
  segment->EditLabel(nullptr, &page, "D[0-3]", &accepted, &emptied);
  CAttribute* label = FindAttrById(segment->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(*label->GetPosition(), CSchPoint(20, 8));
  selection.AddAttributeRecord(segment, label, nullptr);
  selection.HighlightAll();
  // The segment's exclusive-or image comes first, then the leader.
  std::vector<std::string> lines;
  for (const auto& call : device.CallsNamed("DrawLine")) lines.push_back(call.Describe());
  EXPECT_EQ(lines, (std::vector<std::string>{"DrawLine 0 10 40 10", "DrawLine 20 10 20 8"})) << device.Log();
  device.Clear();
  dialog_test_support::QueueAttributeValue("E[0-3]");
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 1);
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_STREQ(record->attribute->GetValue(), "E[0-3]");
  EXPECT_NE(record->owner, segment);
  const auto erased = device.CallsNamed("EraseLine");
  ASSERT_EQ(erased.size(), 1u) << device.Log();
  EXPECT_EQ(erased[0].Describe(), "EraseLine 20 10 20 8");
}

TEST_F(EditWalkDialogs, AWalkThatChangesNothingTakesItsLevelBack) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  selection.Add(Part(1, 0, 0), 0);
  const int level = page.GetEditLevel();
  td::QueueDialogScript([](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 0);  // the dialog cancels
  EXPECT_EQ(page.GetEditLevel(), level);
  EXPECT_EQ(page.GetPartList()->GetCount(), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty());  // a single item asks nothing
}

// A double click on a graphic of a selection that has no window (and no
// active one) still gives it the editor's Graphics Properties dialog
// (template 158) before its own edit; cancelled, the walk changes nothing.
struct AskedDialogs : CCommandDialogs {
  int RunDialog(const char* templateName, CDialogRecord*) override {
    asked.push_back(templateName);
    return IDCANCEL;
  }
  std::vector<std::string> asked;
};
TEST_F(EditWalkDialogs, AGraphicOfASelectionWithoutAWindowGetsItsPropertiesDialog) {
  schematic_test::CEditorSeams editor;  // the editor's tools behind the model
  AskedDialogs dialogs;
  CCommandDialogs* previous = SetEditCommandDialogs(&dialogs);
  ASSERT_EQ(selection.window, nullptr);
  CBoxItem item(0, 0, 20, 20, DE_ANN_GRAPHICS);
  auto* box = new CPlacedGraphic(&item);
  box->SetId(1, nullptr);
  box->AttachToPage(&page, 0);
  selection.Add(box, 0);
  const int level = page.GetEditLevel();
  EXPECT_EQ(selection.EditEachItem(view.shownSchematic, view.currentPage), 0);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"158"});
  EXPECT_EQ(page.GetEditLevel(), level);
  EXPECT_EQ(selection.objects.GetHead()->data, box);
  SetEditCommandDialogs(previous);
}

}  // namespace selection_commands_test
}  // namespace
