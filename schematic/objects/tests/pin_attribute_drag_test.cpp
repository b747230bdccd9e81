// A selected pin attribute of a placed part, through its selection record:
// the drag image, the drop, where it is placed, the repaint of its place
// and the refused value edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window/testdriver.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/selection.h"

namespace {
namespace pin_attribute_drag_test {

namespace td = kstv::testdriver;

// A part placed at (100, 200) whose only pin "1" carries a NOTE attribute;
// the attribute's text is put at (10, 0) in symbol coordinates.
struct PartWithPinNote {
  PartWithPinNote() {
    symbol.reset(MakeTestSymbol("P", 'p', {}));
    CSymbolPin* pin = AddTestPin(symbol.get(), "1", 0, 0, 'i', 0);
    pin->GetAttributes()->AddTail(new CAttribute("NOTE", "x"));
    part = std::make_unique<CTestPart>("P", symbol.get());
    const int delta[2] = {100, 200};
    part->Move(delta);
    record = static_cast<CPartPin*>(part->GetPinRecord(0));
    note = static_cast<CAttribute*>(record->attributes->GetHead()->data);
    note->SetPosition(CSchPoint(10, 0));
    note->UpdateExtent();
  }
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CTestPart> part;
  CPartPin* record = nullptr;
  CAttribute* note = nullptr;
};

// The first drawn text's point.
CSchPoint FirstTextAt(const CRecordingDevice& device) {
  const std::vector<RecordedCall> texts = device.CallsNamed("DrawText");
  if (texts.empty() || texts[0].args.size() < 2) return CSchPoint(-1, -1);
  return CSchPoint(static_cast<int>(texts[0].args[0]), static_cast<int>(texts[0].args[1]));
}

TEST(PinAttributeDrag, DragImageFollowsTheOffsetAndTheDropMovesTheText) {
  PartWithPinNote f;
  ASSERT_NE(f.record, nullptr);
  ASSERT_EQ(f.part->GetSymbol()->GetOrigin()->x, 0);
  ASSERT_EQ(f.part->GetSymbol()->GetOrigin()->y, 0);
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CSelRecord selected(f.part.get(), f.note, f.record);

  // The placed text sits at the part's position plus its own: (110, 200).
  CSchPoint at;
  f.part->GetPinAttributePosition(f.record, f.note, &at);
  EXPECT_EQ(at, CSchPoint(110, 200));

  // The drag image at offset 0 and at (5, 7): the same text, 5 right and 7
  // down.
  selected.DrawDragImage(CSchPoint(0, 0));
  const CSchPoint still = FirstTextAt(device);
  ASSERT_NE(still, CSchPoint(-1, -1)) << "no drag image drawn";
  device.Clear();
  selected.DrawDragImage(CSchPoint(5, 7));
  const CSchPoint dragged = FirstTextAt(device);
  EXPECT_EQ(dragged, CSchPoint(still.x + 5, still.y + 7));
  device.Clear();
  selected.EraseDragImage(CSchPoint(5, 7));
  EXPECT_EQ(FirstTextAt(device), dragged) << "the image is taken off where it was drawn";

  // The drop: the record holds a private copy moved by (5, 7), placed at
  // (110 + 5, 200 + 7).
  selected.MoveBy(CSchPoint(5, 7));
  ASSERT_EQ(f.record->attributes->GetCount(), 1);
  CAttribute* moved = static_cast<CAttribute*>(f.record->attributes->GetHead()->data);
  EXPECT_EQ(*moved->GetPosition(), CSchPoint(15, 7));
  f.part->GetPinAttributePosition(f.record, moved, &at);
  EXPECT_EQ(at, CSchPoint(115, 207));

  // Its place is handed to the view for repainting.
  device.Clear();
  selected.Invalidate();
  EXPECT_FALSE(device.CallsNamed("Invalidate").empty());
  SetCurrentOutputDevice(previous);
}

// Editing is refused with the record's own warning: the attribute is
// neither changed nor reported gone, and stays in the record.
TEST(PinAttributeDrag, EditIsRefusedAndTheAttributeStays) {
  PartWithPinNote f;
  td::ClearMessageBoxLog();
  CSelRecord selected(f.part.get(), f.note, f.record);
  int deleted = 7;
  EXPECT_EQ(selected.Edit(nullptr, nullptr, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  ASSERT_EQ(f.record->attributes->GetCount(), 1);
  EXPECT_EQ(f.record->attributes->GetHead()->data, f.note);
  EXPECT_STREQ(f.note->GetValue(), "x");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Attribute value cannot be changed: NOTE"), std::string::npos)
      << td::MessageBoxLog()[0];
}

// A part turned or mirrored: the drop moves the placed text by the page
// offset, as the drag image showed it. Placed points by hand: the part at
// (100, 200), symbol origin (0, 0), the text at (10, 0) in the symbol;
// turned a quarter the symbol's (x, y) shows at (100 + y, 200 - x), a half
// at (100 - x, 200 - y), three quarters at (100 - y, 200 + x), and the
// mirror then takes x to 200 - x.
class CTurnedTestPart : public CTestPart {
 public:
  using CTestPart::CTestPart;
  void Turn(int rotation, int mirror) {
    m_rotation = rotation;
    m_mirror = mirror;
    UpdatePinPositions();
  }
};

TEST(PinAttributeDrag, DropOnATurnedOrMirroredPartMovesByThePageOffset) {
  struct Case {
    int rotation, mirror;
    CSchPoint placed;
  };
  const Case cases[] = {
      {0, 0, CSchPoint(110, 200)},    {900, 0, CSchPoint(100, 190)}, {1800, 0, CSchPoint(90, 200)},
      {2700, 0, CSchPoint(100, 210)}, {0, 1, CSchPoint(90, 200)},    {900, 1, CSchPoint(100, 190)},
      {2700, 1, CSchPoint(100, 210)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " mirror " << c.mirror);
    std::unique_ptr<CSymbol> symbol(MakeTestSymbol("P", 'p', {}));
    CSymbolPin* pin = AddTestPin(symbol.get(), "1", 0, 0, 'i', 0);
    pin->GetAttributes()->AddTail(new CAttribute("NOTE", "x"));
    CTurnedTestPart part("P", symbol.get());
    const int delta[2] = {100, 200};
    part.Move(delta);
    part.Turn(c.rotation, c.mirror);
    CPartPin* record = static_cast<CPartPin*>(part.GetPinRecord(0));
    ASSERT_NE(record, nullptr);
    CAttribute* note = static_cast<CAttribute*>(record->attributes->GetHead()->data);
    note->SetPosition(CSchPoint(10, 0));
    note->UpdateExtent();
    CSchPoint at;
    part.GetPinAttributePosition(record, note, &at);
    EXPECT_EQ(at, c.placed);

    CSelRecord selected(&part, note, record);
    selected.MoveBy(CSchPoint(5, 7));
    ASSERT_EQ(record->attributes->GetCount(), 1);
    CAttribute* moved = static_cast<CAttribute*>(record->attributes->GetHead()->data);
    part.GetPinAttributePosition(record, moved, &at);
    EXPECT_EQ(at, CSchPoint(c.placed.x + 5, c.placed.y + 7));
  }
}

}  // namespace pin_attribute_drag_test
}  // namespace
