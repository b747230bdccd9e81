// The selection's membership: objects and records, handles for a single
// object, following versions after undo, extent and copies.
#include <gtest/gtest.h>

#include <memory>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/wire.h"

namespace {
namespace page_selection_test {

struct Picked : ::testing::Test {
  Picked() : symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20))) {
    AddTestPin(symbol.get(), "1", 0, 10);
    AddTestPage(&design, &page);
  }
  ~Picked() override {
    selection.Clear();
    page.Clear();
  }
  CPartInstance* Part(unsigned long id, int x, int y) { return AddTestPart(&page, symbol.get(), id, x, y); }
  CPlacedGraphic* Box(int x, int y) {
    CBoxItem item(x, y, x + 20, y + 10, DE_ANN_GRAPHICS);
    auto* g = new CPlacedGraphic(&item);
    g->SetId(page.NextObjectId() + 100, nullptr);
    page.GetGraphicList()->AddTail(g);
    return g;
  }
  static CAttribute* Value(CSchObject* o) { return FindAttrByName(o->GetAttributes(), "VALUE", 0); }

  std::unique_ptr<CSymbol> symbol;
  TestSchematic design;
  CSchPage page{&design, nullptr};
  CSelection selection;
};

TEST_F(Picked, SelectingAnObjectDropsItsRecordsAndItsAttributesAreNotPickedAgain) {
  CPartInstance* part = Part(1, 0, 0);
  CPartInstance* other = Part(2, 100, 0);
  selection.AddAttributeRecord(part, Value(part), nullptr);
  selection.AddAttributeRecord(other, Value(other), nullptr);
  // The symbol's attribute is shared by both parts: only the first owner
  // gets a record for it.
  EXPECT_EQ(selection.records.GetCount(), 1);
  ASSERT_NE(selection.FindRecord(part, Value(part), nullptr), nullptr);
  selection.Add(part, 0);
  EXPECT_EQ(selection.records.GetCount(), 0);
  EXPECT_EQ(part->GetSelectionState(), 1);
  // An attribute of an object selected as a whole is not recorded.
  selection.AddAttributeRecord(part, Value(part), nullptr);
  EXPECT_EQ(selection.records.GetCount(), 0);
  // Adding twice lists once; Remove makes it idle again.
  selection.Add(part, 0);
  EXPECT_EQ(selection.objects.GetCount(), 1);
  selection.Remove(part);
  EXPECT_EQ(selection.objects.GetCount(), 0);
  EXPECT_EQ(part->GetSelectionState(), 0);
}

TEST_F(Picked, HandlesExistForASingleObjectOnly) {
  CRecordingDevice device;  // handle squares are sized by the device
  CCurrentDeviceScope current(&device);
  CPlacedGraphic* first = Box(0, 0);
  CPlacedGraphic* second = Box(100, 0);
  selection.Add(first, 0);
  ASSERT_NE(selection.handles, nullptr);
  EXPECT_GT(selection.handles->GetCount(), 0);
  EXPECT_NE(selection.HandleAt(CSchPoint(20, 10)), nullptr);
  selection.Add(second, 0);
  EXPECT_EQ(selection.handles, nullptr);
  selection.Remove(first);
  EXPECT_NE(selection.handles, nullptr);
  selection.Clear();
  EXPECT_EQ(selection.handles, nullptr);
  EXPECT_EQ(second->GetSelectionState(), 0);
}

// The box (0, 0)-(20, 10) has its handles at its corners (codes 4 to 7),
// squares of 9 device pixels (half a side 4 on the recording device, one
// unit a pixel). Of a list, only the selected object has handles; it must
// be hit at the point (its edges, within the tolerance 2), and the handle
// is the one whose square holds the point.
TEST_F(Picked, TheHandleOwnerIsTheSelectedObjectHitAtThePoint) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  CPlacedGraphic* first = Box(0, 0);
  CPlacedGraphic* second = Box(100, 0);
  CPtrDList both, otherOnly;
  both.AddTail(second);
  both.AddTail(first);
  otherOnly.AddTail(second);
  EXPECT_EQ(selection.FindHandleOwner(&both, CSchPoint(0, 0), 2, nullptr, nullptr), nullptr) << "nothing selected";
  selection.Add(first, 0);
  const struct {
    CPtrDList* list;
    CSchPoint at;
    bool owner;
    int code;  // -1: no handle there
  } cases[] = {
      {&both, CSchPoint(0, 0), true, 4},      {&both, CSchPoint(21, 11), true, 7},
      {&both, CSchPoint(3, 10), true, 5},     {&both, CSchPoint(10, 0), true, -1},
      {&both, CSchPoint(10, 30), false, -1},  {&otherOnly, CSchPoint(100, 0), false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    CHandle* handle = nullptr;
    CSchObject* object = nullptr;
    CHandleList* set = selection.FindHandleOwner(c.list, c.at, 2, &handle, &object);
    EXPECT_EQ(set, c.owner ? selection.handles : nullptr);
    EXPECT_EQ(object, c.owner ? first : nullptr);
    ASSERT_EQ(handle != nullptr, c.code >= 0);
    if (handle) {
      EXPECT_EQ(handle->m_code, c.code);
    }
  }
  // With a second object selected there are no handles at all.
  selection.Add(second, 0);
  EXPECT_EQ(selection.FindHandleOwner(&both, CSchPoint(0, 0), 2, nullptr, nullptr), nullptr);
}

// An attribute of a part's pin record has the pin's leader: the part at
// (100, 100) has its pin 1 at (0, 10), so the line runs from the text's
// place, (20, 5) from the part, moved by (5, 0), to the pin's connection
// point (100, 110); taken off, the line is erased.
TEST_F(Picked, APinAttributesLeaderRunsToItsPin) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  CPartInstance* part = Part(1, 100, 100);
  auto* pinRecord = static_cast<CPartPin*>(part->GetPinRecord(0));
  ASSERT_NE(pinRecord, nullptr);
  CAttribute note("NOTE", "x");
  note.SetPosition(CSchPoint(20, 5));
  CSelRecord record(part, &note, pinRecord);
  record.DrawLeader(5, 0);
  ASSERT_EQ(device.CallsNamed("DrawLine").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawLine")[0].Describe(), "DrawLine 125 105 105 110");
  device.Clear();
  record.EraseLeader(5, 0);
  ASSERT_EQ(device.CallsNamed("EraseLine").size(), 1u);
  EXPECT_EQ(device.CallsNamed("EraseLine")[0].Describe(), "EraseLine 125 105 105 110");
  // A symbol pin's record has no leader.
  device.Clear();
  CSelRecord pinOnly(part, part->GetSymbol()->GetPin(0));
  pinOnly.DrawLeader(0, 0);
  EXPECT_TRUE(device.CallsNamed("DrawLine").empty());
}

TEST_F(Picked, AWholeNetSelectsEverySegment) {
  auto* wire = new CWireSeg;
  for (int x : {0, 10, 20}) {
    CSchPoint a(x, 0);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(x + 10, 0));
    wire->AddSegment(s);
  }
  page.GetWireList()->AddTail(wire);
  auto* first = static_cast<CSchObject*>(wire->GetSegments()->GetHead()->data);
  selection.Add(first, 1);
  EXPECT_EQ(selection.objects.GetCount(), 3);
  for (CPtrDListNode* n = wire->GetSegments()->GetHead(); n; n = n->next)
    EXPECT_EQ(static_cast<CSchObject*>(n->data)->GetSelectionState(), 1);
}

TEST_F(Picked, AfterAnUndoTheSelectionHoldsTheVersionShownAndDropsWhatIsGone) {
  CPartInstance* part = Part(1, 0, 0);
  CPartInstance* gone = Part(2, 100, 0);
  CSchObject* copy = nullptr;
  {
    CPageEditScope scope(&page);
    copy = part->BeginEdit(&page);
    scope.Accept();
  }
  ASSERT_NE(copy, nullptr);
  selection.Add(copy, 0);
  selection.Add(gone, 0);
  selection.AddAttributeRecord(copy, Value(copy), nullptr);  // refused: selected as a whole
  PtrListRemove(page.GetPartList(), gone);
  gone->AddFlags(SCHOBJ_RETIRED);
  ASSERT_EQ(page.Undo(nullptr), 1);
  EXPECT_EQ(selection.Revalidate(&page), 1);
  ASSERT_EQ(selection.objects.GetCount(), 1);
  EXPECT_EQ(selection.objects.GetHead()->data, part);
  EXPECT_EQ(part->GetSelectionState(), 1);
  EXPECT_EQ(selection.Revalidate(&page), 0);
  delete gone;
}

TEST_F(Picked, RecordsArePointedAtTheEditCopiesOfTheirOwners) {
  CPartInstance* part = Part(1, 0, 0);
  CPartInstance* other = Part(2, 100, 0);
  // A segment's attribute: the segment has a companion, its net.
  auto* wire = new CWireSeg;
  wire->SetId(3, nullptr);
  CSchPoint a(0, 50);
  auto* segment = new CWireConnPoint(&a);
  segment->SetEnd(CSchPoint(40, 50));
  segment->SetId(4, nullptr);
  wire->AddSegment(segment);
  page.GetWireList()->AddTail(wire);
  auto* label = new CAttribute("NOTE", "bus side");
  Append(segment->GetAttributes(), label);
  CAttribute stray("STRAY", "x");  // an item no copy of part 2 holds
  selection.AddAttributeRecord(part, Value(part), nullptr);
  selection.AddAttributeRecord(segment, label, nullptr);
  selection.records.AddTail(new CSelRecord(other, &stray, nullptr));
  CSchObject* copy = nullptr;
  {
    CPageEditScope scope(&page);
    EXPECT_EQ(page.RetargetSelection(&selection), 0);
    copy = page.FindObjectById(1);
    scope.Accept();
  }
  ASSERT_NE(copy, part);
  EXPECT_NE(part->GetFlags() & SCHOBJ_SUPERSEDED, 0u);
  EXPECT_EQ(page.GetEditLevel(), 2);
  // In their order: the part's record on its copy's VALUE; the segment's
  // where it was; the stray one dropped.
  ASSERT_EQ(selection.records.GetCount(), 2);
  auto* first = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  auto* second = static_cast<CSelRecord*>(selection.records.GetTail()->data);
  EXPECT_EQ(first->owner, copy);
  EXPECT_EQ(first->ownerId, 1u);
  EXPECT_EQ(first->attribute, Value(copy));
  EXPECT_EQ(second->owner, segment);
  EXPECT_EQ(second->attribute, label);
  // Undone, the record follows the part back.
  ASSERT_EQ(page.Undo(nullptr), 1);
  page.ReleaseWorkSet();
  EXPECT_EQ(selection.Revalidate(&page), 1);
  EXPECT_EQ(static_cast<CSelRecord*>(selection.records.GetHead()->data)->owner, part);
}

TEST_F(Picked, RecordsFollowTheirOwnersByName) {
  CPartInstance* part = Part(1, 0, 0);
  CPartInstance* other = Part(2, 100, 0);
  CSelRecord record(part, Value(part), nullptr);
  std::unique_ptr<CSelRecord> made(record.MakeFor(other));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->owner, other);
  EXPECT_EQ(made->attribute, Value(other));
  EXPECT_EQ(made->ownerId, 2u);
  // A name the other object lacks: nothing made, Retarget clears.
  CAttribute note("NOTE", "x");
  CSelRecord lonely(part, &note, nullptr);
  EXPECT_EQ(lonely.MakeFor(other), nullptr);
  EXPECT_EQ(lonely.Retarget(other), 1);
  EXPECT_EQ(lonely.owner, other);
  EXPECT_EQ(lonely.attribute, nullptr);
  EXPECT_EQ(record.Retarget(other), 0);
  EXPECT_EQ(record.attribute, Value(other));
  EXPECT_EQ(page.FindObjectById(2), record.FindOwner(&page));
}

TEST_F(Picked, ExtentAndCopies) {
  CSchRect box;
  EXPECT_EQ(selection.GetSelectionExtent(&box), 0);
  CPartInstance* left = Part(1, 10, 20);
  CPartInstance* right = Part(2, 100, 0);
  selection.Add(left, 0);
  selection.Add(right, 0);
  ASSERT_EQ(selection.GetSelectionExtent(&box), 1);
  CSchRect a, b;
  left->GetBounds(&a);
  right->GetBounds(&b);
  EXPECT_EQ(box, CSchRect(a.left, b.top, b.right, a.bottom));
  selection.reference = CSchPoint(5, 5);
  selection.offset = CSchPoint(1, 2);
  CSelection copied;
  selection.CopyInto(&copied);
  EXPECT_EQ(copied.objects.GetCount(), 2);
  EXPECT_EQ(copied.reference, CSchPoint(5, 5));
  // Clones taken back: the reference becomes the last clone's place while
  // the box is not shown.
  CSelection pasted;
  pasted.AssignClones(&copied);
  ASSERT_EQ(pasted.objects.GetCount(), 2);
  EXPECT_EQ(pasted.reference, CSchPoint(100, 0));
  EXPECT_EQ(pasted.offset, CSchPoint(1, 2));
  EXPECT_EQ(static_cast<CSchObject*>(pasted.objects.GetHead()->data)->GetSelectionState(), 1);
  for (CSelection* s : {&copied, &pasted}) {
    for (CPtrDListNode* n = s->objects.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
    s->objects.RemoveAll();
  }
}

}  // namespace page_selection_test
}  // namespace
