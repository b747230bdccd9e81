// The symbol editor's selection, on a test window and document that record
// what the selection asks of them; drawing goes to the recording device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/objects/text_item.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_selection.h"

namespace {
namespace symbol_selection_test {

// Drives a real `CSymbolSelection` over a real `CSymbol`, with fakes in place of the document and
// the window. The selection reads origin, pin type and tool mode from the window and reaches the
// document through it; both fakes only store what they are asked to do. A test adds items through
// the fixture's helpers, picks them, runs one command and then compares selection lists, item
// marks, recorded requests and drawing calls. Drawing ends up in a recording device that the
// fixture installs as the current one, so a test clears that device just before the step whose
// calls it wants to see.
class TestDocument : public CSymbolDocument {
 public:
  explicit TestDocument(CSymbol* s) : symbol(s) {}
  CSymbol* GetSymbol() override { return symbol; }
  CSymbolLibrary* GetLibrary() override { return nullptr; }
  // Stores the request and moves nothing, so a test sees the reference point and direction letter
  // the selection worked out while the items keep their places.
  void AlignItems(const CSchPoint& reference, char letter) override { aligned.emplace_back(reference, letter); }
  void RefreshModifiedMark() override {}
  void RedrawOriginMark() override {}
  // The offset is kept exactly as passed, which lets the drag test tell it from the pushed-back
  // box of `DragBox`.
  void MoveOriginMark(const CSchPoint& offset) override { originMoves.push_back(offset); }
  void SetMode(int) override {}

  CSymbol* symbol;
  std::vector<std::pair<CSchPoint, char>> aligned;
  std::vector<CSchPoint> originMoves;
};

class TestWindow : public CSymbolEditWindow {
 public:
  explicit TestWindow(TestDocument* d) : document(d) {}
  CSymbolDocument* GetSymbolDocument() override { return document; }
  CSchPoint GetOrigin() override { return origin; }
  char GetPinType() override { return pinType; }
  int GetToolMode() override { return toolMode; }
  void RefreshToolState() override {}
  // Addresses are kept for comparison only. `DeleteItems` may already have deleted the object
  // behind one, so an entry must not be dereferenced.
  void ForgetItem(const void* item) override { forgotten.push_back(item); }

  TestDocument* document;
  CSchPoint origin;
  char pinType = 'n';
  int toolMode = 0;
  std::vector<const void*> forgotten;
};

// A symbol with its document, its window and a selection of that window,
// drawing on a recording device.
class SymbolSelectionTest : public ::testing::Test {
 protected:
  // Each object gets the address of the one before it: symbol, document, window, selection. This
  // relies on the members being declared in that same order.
  SymbolSelectionTest() : document_(&symbol_), window_(&document_), selection_(&window_) {
    previous_ = SetCurrentOutputDevice(&device_);
  }
  ~SymbolSelectionTest() override {
    // The selection lets go of its items while symbol, window and recording device all still
    // exist; member destruction starts only after this body.
    selection_.ClearSelection(0);
    // The current device is a global setting that outlives the test. Left unrestored, it would
    // point at the destroyed `device_`.
    SetCurrentOutputDevice(previous_);
  }

  // In these tests 'h' is a pin whose line runs 10 units to the right of its position, 'u' one
  // pointing left and 'v' one pointing up, towards smaller y.
  CSymbolPin* AddPin(const char* name, int x, int y, char direction = 'h') {
    auto* pin = new CSymbolPin(name, 'n', nullptr);
    pin->SetDirection(direction);
    pin->MoveTo(CSchPoint(x, y));
    symbol_.AddPin(pin);
    return pin;
  }
  CBoxItem* AddBox(int x1, int y1, int x2, int y2) {
    auto* box = new CBoxItem(x1, y1, x2, y2, DE_SYMBOLS);
    symbol_.AddGraphic(box);
    return box;
  }
  CAttribute* AddAttribute(const char* name, int x, int y) {
    auto* a = new CAttribute(name, "1");
    a->SetPosition(CSchPoint(x, y));
    symbol_.GetAttributes()->AddTail(a);
    return a;
  }
  // The drawing calls so far, "inverted" marking the inverting mode.
  std::string Log() const {
    // Keeps the order of the calls but drops those whose names begin with neither "Draw" nor
    // "Erase", so a comparison does not depend on other device calls.
    std::string log;
    for (const RecordedCall& call : device_.Calls())
      if (call.name.rfind("Draw", 0) == 0 || call.name.rfind("Erase", 0) == 0)
        log += call.Describe() + (call.drawMode == DRAWMODE_INVERT ? " inverted\n" : "\n");
    return log;
  }
  // Builds a line in the format of `Log`, so the two can be compared as text: "DrawRect" with (2,
  // 3, 12, 13) gives "DrawRect 2 3 12 13 inverted" and a line end.
  static std::string Rect(const char* name, const CSchRect& r) {
    return std::string(name) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom) + " inverted\n";
  }
  // Reads the mark from the item itself rather than from the selection's lists, so a mark left
  // behind on a dropped item shows up. Pins are asked through `IsSelected` instead.
  static bool IsMarked(CGraphicItem* item) { return (item->GetStateWord() & CSymbolSelection::kSelectedFlag) != 0; }

  // The order counts in both directions: the selection is built last and destroyed first, before
  // the window, document and symbol it refers to.
  CRecordingDevice device_;
  COutputDevice* previous_ = nullptr;
  CSymbol symbol_{"SYM"};
  TestDocument document_;
  TestWindow window_;
  CSymbolSelection selection_;
};

TEST_F(SymbolSelectionTest, APinTakesOverItsSelectedName) {
  CSymbolPin* pin = AddPin("IN", 0, 10);
  CTextItem* name = pin->GetNameText();
  const CSchRect box = pin->GetBox(nullptr, nullptr, 0, 0, 0, 0);

  // The third argument names the pin that owns the text. It is what makes the selection outline
  // the pin and report the pin's type.
  selection_.SelectGraphic(name, nullptr, pin);
  EXPECT_EQ(selection_.ItemCount(), 1);
  EXPECT_TRUE(IsMarked(name));
  // `rfind` with start position 0 can match only at the beginning, so this checks the first
  // drawing call and leaves the later ones open.
  EXPECT_EQ(Log().rfind(Rect("DrawRect", box), 0), 0u) << "the owner's outline box first:\n" << Log();
  EXPECT_EQ(selection_.CommonPinType(nullptr), 'n') << "the owner pin's type";

  device_.Clear();
  selection_.SelectPin(pin, nullptr);
  // Still one item: the name goes out of the graphics list as its pin comes in. If both stayed, a
  // command on the selection would reach the name twice, once by itself and once through the pin.
  EXPECT_EQ(selection_.ItemCount(), 1);
  ASSERT_EQ(selection_.GetPins().size(), 1u);
  EXPECT_EQ(selection_.GetGraphics().GetCount(), 0);
  EXPECT_FALSE(IsMarked(name));
  EXPECT_EQ(pin->IsSelected(), 1);
  // In inverting mode a second identical rectangle restores the pixels under the first, so
  // removing the box is recorded as the same `DrawRect` again.
  EXPECT_EQ(Log().rfind(Rect("DrawRect", box), 0), 0u) << "the box is taken off again:\n" << Log();
  const std::vector<RecordedCall> lines = device_.CallsNamed("DrawLine");
  ASSERT_EQ(lines.size(), 3u) << "the pin line and its X mark";
  EXPECT_EQ(lines[0].lineColor, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);

  selection_.SelectGraphic(name, nullptr, pin);
  EXPECT_EQ(selection_.ItemCount(), 1) << "a selected pin's items are not picked";
  selection_.SelectPin(pin, nullptr);
  EXPECT_EQ(selection_.GetPins().size(), 1u) << "added once";

  selection_.DeselectPin(pin, nullptr);
  EXPECT_EQ(selection_.ItemCount(), 0);
  EXPECT_EQ(pin->IsSelected(), 0);
}

TEST_F(SymbolSelectionTest, ClearingDrawsOnlyTheShownBox) {
  selection_.ClearSelection(1);
  EXPECT_TRUE(device_.Calls().empty()) << "an empty selection changes nothing and draws nothing";

  CBoxItem* box = AddBox(0, 0, 40, 20);
  CAttribute* attr = AddAttribute("VALUE", 5, 5);
  selection_.SelectGraphic(box, nullptr, nullptr);
  selection_.SelectAttribute(attr, nullptr, nullptr);
  const CSchRect area(2, 3, 12, 13);
  selection_.SetBox(&area);
  // Drops the calls made while picking the items and showing the box, leaving only those of
  // `ClearSelection`.
  device_.Clear();
  selection_.ClearSelection(1);
  // Compares the whole log, not just its start: one rectangle and nothing more, although a box
  // item and an attribute were selected as well.
  EXPECT_EQ(Log(), Rect("DrawRect", area));
  EXPECT_FALSE(IsMarked(box));
  EXPECT_FALSE(IsMarked(attr));
  EXPECT_FALSE(selection_.IsBoxShown());
  EXPECT_EQ(selection_.ItemCount(), 0);
}

// The symbol's origin (0, 0) as the limit. A turn about (10, 10) maps (x, y) to
// (10 + y - 10, 10 - x + 10): A at (10, 10) stays and points up to
// (10, 9); B at (20, 10) would go to (10, 0) pointing to (10, -1), C at
// (25, 10) to (10, -5): both refused.
TEST_F(SymbolSelectionTest, PinsThatWouldLeaveTheAreaStayUnturned) {
  CSymbolPin* a = AddPin("A", 10, 10);
  CSymbolPin* b = AddPin("B", 20, 10);
  CSymbolPin* c = AddPin("C", 25, 10);
  // The picking order matters: the first pin, A, sets the anchor, and `Rotate` without a point
  // turns about it.
  for (CSymbolPin* pin : {a, b, c}) selection_.SelectPin(pin, nullptr);
  EXPECT_EQ(selection_.GetAnchor(), CSchPoint(10, 10)) << "the first picked item";
  // The result counts the refused pins, here B and C. Each pin is judged separately, so A turns
  // although the others do not.
  EXPECT_EQ(selection_.Rotate(nullptr, nullptr), 2);
  EXPECT_EQ(a->GetDirection(), 'v');
  EXPECT_EQ(b->GetDirection(), 'h');
  EXPECT_EQ(b->GetLocalPosition(), CSchPoint(20, 10));
  EXPECT_EQ(c->GetLocalPosition(), CSchPoint(25, 10));

  // Mirrored about x = 30: B goes to (40, 10) pointing left, C to (35, 10).
  const CSchPoint about(30, 10);
  // Mirroring about x = 30 maps x to 60 - x: A goes from 10 to 50, B from 20 to 40, C from 25 to
  // 35. None falls below 0, so none is refused.
  EXPECT_EQ(selection_.Mirror(&about, nullptr), 0);
  EXPECT_EQ(b->GetLocalPosition(), CSchPoint(40, 10));
  EXPECT_EQ(b->GetDirection(), 'u');

  // The window's origin is where the symbol is drawn, not a limit of the
  // symbol's items: with it further in, the mirror back about x = 30 still
  // brings all three back (A to (10, 10), B to (20, 10) facing right, C
  // to (25, 10)), where a limit at the window's origin (45, 0) would refuse
  // them all.
  window_.origin = CSchPoint(45, 0);
  EXPECT_EQ(selection_.Mirror(&about, nullptr), 0);
  EXPECT_EQ(a->GetLocalPosition(), CSchPoint(10, 10));
  EXPECT_EQ(b->GetLocalPosition(), CSchPoint(20, 10));
  EXPECT_EQ(b->GetDirection(), 'h');
  EXPECT_EQ(c->GetLocalPosition(), CSchPoint(25, 10));
}

TEST_F(SymbolSelectionTest, DeletingTakesOnlyTheSymbolsOwnItems) {
  CAttribute* own = AddAttribute("VALUE", 5, 5);
  CAttribute* inherited = AddAttribute("PART", 5, 15);
  // The flag is added to the existing ones. It marks the attribute as inherited, which is what
  // keeps `RemoveFromSymbol` from taking it.
  inherited->SetAttrFlags(inherited->GetAttrFlags() | CAttribute::kNotWritten);
  CBoxItem* box = AddBox(0, 0, 40, 20);
  CSymbolPin* p = AddPin("P", 0, 10);
  CSymbolPin* q = AddPin("Q", 50, 10, 'u');
  auto* swap = new CAttribute("SWAP", "1");
  q->GetAttributes()->AddTail(swap);

  selection_.SelectAttribute(own, nullptr, nullptr);
  selection_.SelectAttribute(inherited, nullptr, nullptr);
  selection_.SelectGraphic(box, nullptr, nullptr);
  selection_.SelectPin(p, nullptr);
  // Only the attribute is picked; its pin Q is passed as the owner and stays unselected. That is
  // the case where the attribute has to stay on its pin.
  selection_.SelectAttribute(swap, nullptr, q);
  EXPECT_EQ(selection_.ItemCount(), 5);

  // Taking items off the symbol and deleting them are two steps. The removed ones remain in the
  // selection until `DeleteItems`, so this call has to come first.
  selection_.RemoveFromSymbol(&symbol_, nullptr);
  EXPECT_FALSE(PtrListHolds(symbol_.GetAttributes(), own));
  EXPECT_TRUE(PtrListHolds(symbol_.GetAttributes(), inherited)) << "the base's attribute stays";
  EXPECT_EQ(symbol_.GetGraphicCount(), 0);
  EXPECT_EQ(symbol_.GetPinCount(), 1);
  EXPECT_EQ(symbol_.GetPin(0), q);
  EXPECT_TRUE(PtrListHolds(q->GetAttributes(), swap)) << "an item of an unselected pin stays with it";

  selection_.DeleteItems(nullptr);
  EXPECT_EQ(selection_.ItemCount(), 0);
  // Only the three items taken off the symbol are reported to the window. The inherited attribute
  // and Q's attribute live on in their lists, so their marks can still be read below.
  EXPECT_EQ(window_.forgotten, (std::vector<const void*>{own, box, p}));
  EXPECT_FALSE(IsMarked(inherited));
  EXPECT_FALSE(IsMarked(swap));
}

TEST_F(SymbolSelectionTest, ADerivedSymbolKeepsItsBasesDrawing) {
  CSymbol base("BASE");
  base.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  auto* pin = new CSymbolPin("A", 'n', nullptr);
  base.AddPin(pin);
  // From here the symbol draws the base's box and pin as its own, while the objects still belong
  // to `base`.
  ASSERT_EQ(symbol_.SetAkoBase("BASE", nullptr, &base), 0);
  CAttribute* own = AddAttribute("VALUE", 5, 5);
  CGraphicItem* shared = base.GetGraphic(0);

  selection_.SelectGraphic(shared, nullptr, nullptr);
  EXPECT_EQ(selection_.GetHandles(), nullptr) << "no handles on the base's drawing";
  selection_.SelectPin(pin, nullptr);
  selection_.SelectAttribute(own, nullptr, nullptr);
  // 0 means that no pin was refused, not that anything turned, so the pin's direction is checked
  // separately.
  EXPECT_EQ(selection_.Rotate(nullptr, nullptr), 0);
  EXPECT_EQ(pin->GetDirection(), 'h') << "nothing turns";
  selection_.Align('h', nullptr);
  ASSERT_EQ(document_.aligned.size(), 1u);
  EXPECT_EQ(document_.aligned[0].first, CSchPoint(0, 0)) << "only the graphic item counts: the box at (0, 0)";

  selection_.RemoveFromSymbol(&symbol_, nullptr);
  selection_.DeleteItems(nullptr);
  // Only the derived symbol's own attribute is deleted. The box and the pin are just deselected,
  // since deleting them would leave the base with dangling entries.
  EXPECT_EQ(window_.forgotten, (std::vector<const void*>{own}));
  EXPECT_EQ(base.GetGraphicCount(), 1);
  EXPECT_EQ(base.GetPinCount(), 1);
  EXPECT_EQ(pin->IsSelected(), 0);
  EXPECT_FALSE(IsMarked(shared));
  symbol_.ReleaseAkoBase(true);  // the base goes first
}

TEST_F(SymbolSelectionTest, ClipboardCopies) {
  CAttribute* inherited = AddAttribute("PART", 5, 15);
  inherited->SetAttrFlags(inherited->GetAttrFlags() | CAttribute::kNotWritten);
  CBoxItem* box = AddBox(0, 0, 40, 20);
  CSymbolPin* pin = AddPin("P", 0, 10);
  selection_.SelectAttribute(inherited, nullptr, nullptr);
  selection_.SelectGraphic(box, nullptr, nullptr);
  selection_.SelectPin(pin, nullptr);
  const CSchRect area(0, 0, 40, 20);
  selection_.SetBox(&area);

  // Built without a window, so the selection serves as a plain container for copies.
  CSymbolSelection clipboard;
  selection_.CopyTo(&clipboard);
  EXPECT_EQ(clipboard.ItemCount(), 3);
  EXPECT_TRUE(clipboard.IsBoxShown());
  EXPECT_EQ(clipboard.GetAnchor(), selection_.GetAnchor());
  auto* copy = static_cast<CAttribute*>(clipboard.GetAttributes().GetHead()->data);
  EXPECT_NE(copy, inherited);
  EXPECT_STREQ(copy->GetName(), "PART");
  // With the flag kept, the copy would still count as inherited and `RemoveFromSymbol` would leave
  // it in place.
  EXPECT_EQ(copy->GetAttrFlags() & CAttribute::kNotWritten, 0u) << "the copy is an attribute of its own";
  EXPECT_NE(clipboard.GetPins()[0], pin);
  EXPECT_STREQ(clipboard.GetPins()[0]->GetName(), "P");
  clipboard.DeleteItems(nullptr);  // no window: the copies are simply deleted
  EXPECT_EQ(clipboard.ItemCount(), 0);
}

// Dragged without a box, the rubber band leaves the old offset (drawn again
// inverted) and shows at the new one; with the box shown the symbol's
// origin mark follows instead.
TEST_F(SymbolSelectionTest, DraggingMovesTheRubberBandOrTheOriginMark) {
  CSymbolPin* pin = AddPin("", 0, 10);
  selection_.SelectPin(pin, nullptr);
  window_.origin = CSchPoint(100, 100);
  device_.Clear();
  selection_.DragTo(CSchPoint(5, 0), nullptr);
  const std::vector<RecordedCall> lines = device_.CallsNamed("DrawLine");
  // Each showing takes three lines, the pin line and two for the X mark, so the erased and the new
  // band make six.
  ASSERT_EQ(lines.size(), 6u) << "line and mark at the old offset, then at the new";
  // The pin at (0, 10) plus the origin (100, 100) gives (100, 110), with the line ending 10 to the
  // right. The new band starts 5 further right, at 105.
  EXPECT_EQ(lines[0].Describe(), "DrawLine 100 110 110 110");
  EXPECT_EQ(lines[3].Describe(), "DrawLine 105 110 115 110");
  EXPECT_EQ(lines[3].drawMode, DRAWMODE_INVERT);
  EXPECT_EQ(selection_.GetDragOffset(), CSchPoint(5, 0));
  device_.Clear();
  selection_.DragTo(CSchPoint(5, 0), nullptr);
  EXPECT_TRUE(device_.Calls().empty()) << "the same offset draws nothing";

  // The box moved by the offset and pushed back to x, y >= 0.
  const CSchRect area(5, 5, 15, 15);
  selection_.SetBox(&area);
  device_.Clear();
  selection_.DragTo(CSchPoint(-10, 2), nullptr);
  EXPECT_TRUE(device_.Calls().empty());
  // The document gets the offset as dragged, even though it would carry the box past x = 0.
  EXPECT_EQ(document_.originMoves, (std::vector<CSchPoint>{CSchPoint(-10, 2)}));
  int dx = 0, dy = 0;
  // Left is 5 - 10 = -5, so the box is pushed back by dx = 5 to run from 0 to 10. Top is 5 + 2 =
  // 7, already inside, so dy stays 0.
  const CSchRect dragged = selection_.DragBox(&dx, &dy);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(dragged.left, 0);
  EXPECT_EQ(dragged.top, 7);
  EXPECT_EQ(dragged.right, 10);
  EXPECT_EQ(dragged.bottom, 17);
}

TEST_F(SymbolSelectionTest, AlignmentTakesTheLeftmostOrTopmostItem) {
  CAttribute* attr = AddAttribute("VALUE", 30, 40);
  CSymbolPin* pin = AddPin("P", 10, 50);
  CBoxItem* box = AddBox(20, 5, 60, 25);
  selection_.SelectAttribute(attr, nullptr, nullptr);
  selection_.SelectPin(pin, nullptr);
  selection_.SelectGraphic(box, nullptr, nullptr);
  // The x values are 30, 10 and 20, so the pin decides for 'h'; the y values are 40, 50 and 5, so
  // the box decides for 'v'. The attribute was picked first and decides neither. The coordinate
  // that does not matter is passed as 0.
  selection_.Align('h', nullptr);
  selection_.Align('v', nullptr);
  ASSERT_EQ(document_.aligned.size(), 2u);
  EXPECT_EQ(document_.aligned[0], std::make_pair(CSchPoint(0, 50), 'h')) << "the pin lies leftmost: its y";
  EXPECT_EQ(document_.aligned[1], std::make_pair(CSchPoint(20, 0), 'v')) << "the box lies topmost: its x";
}

TEST_F(SymbolSelectionTest, PinTypesAndWhatCommandsApply) {
  CSymbolSelection orphan;
  EXPECT_EQ(orphan.CommonPinType(nullptr), 'n') << "no window at all";
  window_.pinType = 'r';
  EXPECT_EQ(selection_.CommonPinType(nullptr), 'r') << "nothing selected: the window's";

  CSymbolPin* pin = AddPin("P", 0, 10);
  // A copy of the point, not the pointer, so that a moved text could not be compared with itself.
  const CSchPoint name = *pin->GetNameText()->GetPosition();
  selection_.SelectPin(pin, nullptr);
  selection_.ChangePinType(nullptr);
  EXPECT_EQ(pin->GetType(), 'r');
  EXPECT_EQ(*pin->GetNameText()->GetPosition(), name) << "the texts stay";
  EXPECT_EQ(symbol_.GetState(), CSymbol::kChanged);
  EXPECT_EQ(selection_.CommonPinType(nullptr), 'r');
  EXPECT_EQ(selection_.CanApply(&CGraphicItem::CanRotate, nullptr), 1) << "any pin";
  EXPECT_EQ(selection_.CommonItemKind(), 0);
  selection_.ClearSelection(0);

  EXPECT_EQ(selection_.CanApply(&CGraphicItem::CanRotate, nullptr), 0);
  window_.toolMode = 22;
  EXPECT_EQ(selection_.CanApply(&CGraphicItem::CanRotate, nullptr), 1) << "always while dragging";
  // Back to no tool, or the later `CanApply` would answer 1 whatever is selected.
  window_.toolMode = 0;

  CBoxItem* a = AddBox(0, 0, 10, 10);
  CBoxItem* b = AddBox(20, 0, 30, 10);
  selection_.SelectGraphic(a, nullptr, nullptr);
  ASSERT_NE(selection_.GetHandles(), nullptr);
  EXPECT_EQ(selection_.GetHandles()->GetCount(), 4) << "the box's corners";
  selection_.SelectGraphic(b, nullptr, nullptr);
  EXPECT_EQ(selection_.GetHandles(), nullptr) << "handles only for one graphic item";
  // The kind is 1 for drawings only and 2 for texts only; a mixture, or a pin as above, gives 0.
  EXPECT_EQ(selection_.CommonItemKind(), 1);
  EXPECT_EQ(selection_.CanApply(&CGraphicItem::CanRotate, nullptr), 1);
  auto* text = new CTextItem("note");
  symbol_.AddGraphic(text);
  selection_.SelectGraphic(text, nullptr, nullptr);
  EXPECT_EQ(selection_.CommonItemKind(), 0) << "drawings and texts mixed";
  selection_.DeselectGraphic(a, nullptr);
  selection_.DeselectGraphic(b, nullptr);
  EXPECT_EQ(selection_.CommonItemKind(), 2);
  EXPECT_FALSE(IsMarked(a));
}

TEST_F(SymbolSelectionTest, HitsAreTakenRelativeToTheWindowOrigin) {
  window_.origin = CSchPoint(100, 100);
  CSymbolPin* pin = AddPin("", 10, 10);
  selection_.SelectPin(pin, nullptr);
  // Less the origin, the point is (15, 11), one unit off the line and within the tolerance of 2.
  // The next call passes (15, 11) itself, which becomes (-85, -89) and misses.
  EXPECT_EQ(selection_.HitTest(nullptr, CSchPoint(115, 111), 2), 1) << "on the pin line (10, 10)-(20, 10)";
  EXPECT_EQ(selection_.HitTest(nullptr, CSchPoint(15, 11), 2), 0);
  const CSchRect area(0, 0, 5, 5);
  selection_.SetBox(&area);
  EXPECT_EQ(selection_.HitTest(nullptr, CSchPoint(102, 103), 0), 1) << "inside the box";
  // Unlike `HitTest`, `InBox` takes a point already relative to the symbol: (2, 3) is the (102,
  // 103) above less the origin.
  EXPECT_EQ(selection_.InBox(CSchPoint(2, 3)), 1);

  auto* other = new CAttribute("NOTE", "x");
  symbol_.GetAttributes()->AddTail(other);
  // The attribute is in the symbol's list but was never picked; the result 1 reports that there
  // was nothing to replace.
  EXPECT_EQ(selection_.ReplaceAttribute(other, other), 1) << "not selected";
}

}  // namespace symbol_selection_test
}  // namespace
