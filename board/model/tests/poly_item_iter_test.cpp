// A component's pin list: copies with private attribute lists, the loops
// over the pins, the net reassignment, and the "@pinAttributes" block read
// and written through real files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace poly_item_iter_test {

// Each test gets a fresh list, layer table, design and context. The destructor deletes the pins
// left in the list and in the footprint, while copies handed back by the list methods are for each
// test to delete.
class PinList : public ::testing::Test {
 protected:
  PinList() : table(0, 1) {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
  }
  ~PinList() override {
    // Deleting a list does not delete its pins, so they go here by hand. Members are destroyed
    // after this body, so the design and the table are still alive at this point.
    pins.DeleteAll();
    DeleteAllPins(&footprint);
  }

  // The list takes the pin over, so a test must not delete the result. Each pin sits at the origin
  // with padstack RND60, and the padstack lines in the write test depend on that name.
  PCBNetTerminal* Add(const char* number, std::int32_t id, std::int32_t net = 0, PCBLayer* start = nullptr,
                      PCBLayer* end = nullptr) {
    auto* pin = new PCBNetTerminal(0, 0, design.PadstackIdByName("RND60"), number, start, end, id, 0);
    pin->SetNetId(net);
    pins.Append(pin);
    return pin;
  }

  // Reads text from its first line as a "@pinAttributes" block; the status
  // and the line handed back.
  int Read(const std::string& text, std::string* next) {
    dir.write("work/in.tza", text);
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    char line[512];
    int code = 0;
    // ReadPinAttributes expects its caller to have read the current line already, so the first
    // line is fetched here and passed in.
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    // The answer may point into the local buffer, so its text is copied into next before the
    // buffer goes away. Null, meaning no line is left, becomes "<end>".
    char* after = pins.ReadPinAttributes(&ctx, &file, first, sizeof line, &status);
    *next = after != nullptr ? after : "<end>";
    return status;
  }

  // Writes the block to a file and returns its text. The footprint is the list the padstacks are
  // compared with, so tests fill it before calling. The file is closed before it is read back.
  std::string Written() {
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(pins.WritePinAttributes(&ctx, &out, &footprint), 0);
      out.Close();
    }
    return dir.read("work/out.tza");
  }

  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  PolyItemIter pins;
  CPtrDList footprint;
  kstv::testing::TestDir dir;
};

TEST_F(PinList, AnEmptyListAnswersNothing) {
  EXPECT_EQ(pins.Count(), 0);
  EXPECT_EQ(pins.GetList()->GetCount() - 1, -1);
  EXPECT_EQ(pins.AnySelected(), 0);
  PCBPoint point{1, 1};
  EXPECT_EQ(pins.Distance(&ctx, &point), kPCBNoDistance);
  EXPECT_EQ(pins.FindByNumber("1"), nullptr);
}

TEST_F(PinList, LookupsFindTheFirstMatchingPin) {
  PCBNetTerminal* a1 = Add("a1", 10, 3);
  PCBNetTerminal* b = Add("B", 11, 4);
  Add("A1", 12, 3);
  // Numbers compare without regard to case and list order decides: "a1" was added first, so it
  // wins over the exact "A1" with id 12.
  EXPECT_EQ(pins.FindByNumber("A1"), a1);
  EXPECT_EQ(pins.FindByNumber("b"), b);
  EXPECT_EQ(pins.FindByNumber("C"), nullptr);
  EXPECT_EQ(pins.FindById(11), b);
  EXPECT_EQ(pins.FindById(99), nullptr);
  EXPECT_EQ(pins.FindByNetId(3), a1);
  b->SetSelected(1);
  EXPECT_EQ(pins.AnySelected(), 1);
}

TEST_F(PinList, CopiesHaveTheirOwnPinsAndAttributeLists) {
  PCBNetTerminal* first = Add("1", 1, 5);
  Add("2", 2, 5);
  PolyItemIter* copy = nullptr;
  ASSERT_EQ(pins.Copy(&copy), 0);
  // The smart pointer frees only the list object. The copied pins need the DeleteAll at the end of
  // the test.
  std::unique_ptr<PolyItemIter> held(copy);
  ASSERT_EQ(copy->Count(), 2);
  PCBNetTerminal* copied = copy->First();
  EXPECT_NE(copied, first);
  EXPECT_NE(copied->GetAttributes(), first->GetAttributes());
  EXPECT_STREQ(copied->GetPinNumber(), "1");
  EXPECT_EQ(copied->GetNetId(), 5);
  // Nothing shared: this list itself.
  EXPECT_EQ(pins.UnsharePins(), &pins);
  // A clone sharing a list makes the copy needed.
  std::unique_ptr<PCBItem> sharing(first->Clone());
  // The clone holds the same attribute list as the first pin, so the answer is now a new list. As
  // the answer can also be the list itself, a caller must compare the two before deleting
  // anything.
  PolyItemIter* unshared = pins.UnsharePins();
  ASSERT_NE(unshared, nullptr);
  ASSERT_NE(unshared, &pins);
  EXPECT_NE(unshared->First()->GetAttributes(), first->GetAttributes());
  // The second pin needed nothing: the same object, still this list's.
  unshared->First();
  PCBNetTerminal* keptSecond = unshared->Next();
  // Each list keeps its own position for First and Next, so this one is put back to its start
  // before stepping to the second pin.
  pins.First();
  EXPECT_EQ(keptSecond, pins.Next());
  // Only the first pin was made for the new list. DeleteAll here would also delete the second one,
  // which the fixture's list deletes again later.
  delete unshared->First();
  delete unshared;
  copy->DeleteAll();
}

TEST_F(PinList, UnsharingKeepsEveryPinThatNeedsNoPrivateListAsTheSameObject) {
  PCBNetTerminal* a = Add("1", 1, 5);
  PCBNetTerminal* b = Add("2", 2, 5);
  PCBNetTerminal* c = Add("3", 3, 6);
  // Sharing the middle pin's list shows that order is kept: the private copy takes the second
  // place between two untouched pins.
  std::unique_ptr<PCBItem> sharing(b->Clone());
  PolyItemIter* unshared = pins.UnsharePins();
  ASSERT_NE(unshared, nullptr);
  ASSERT_NE(unshared, &pins);
  std::vector<PCBNetTerminal*> held;
  for (PCBNetTerminal* pin = unshared->First(); pin != nullptr; pin = unshared->Next()) held.push_back(pin);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0], a);
  EXPECT_NE(held[1], b);
  EXPECT_EQ(held[2], c);
  EXPECT_STREQ(held[1]->GetPinNumber(), "2");
  EXPECT_NE(held[1]->GetAttributes(), b->GetAttributes());
  // The one new pin is deleted singly, since a and c still belong to the fixture's list.
  delete held[1];
  delete unshared;
}

TEST_F(PinList, ASecondMeasureThatTakesNoHitAnswersNoDistance) {
  auto* pin = Add("1", 1);
  *pin->GetFlagWord() |= PCB_PICKABLE;
  const PCBPoint point{0.25, 0};
  // The first measure also stores the pin as the hit in the context, and that stored hit changes
  // the answer of the second call.
  EXPECT_NEAR(pins.Distance(&ctx, &point), 0.2495, 1e-12);
  EXPECT_EQ(ctx.hitItem, pin);
  // The same pick measures again: the pin still holds the hit but did not
  // take it now.
  EXPECT_EQ(pins.Distance(&ctx, &point), kPCBNoDistance);
  EXPECT_EQ(ctx.hitItem, pin);
}

TEST_F(PinList, ARectanglePickTestsThePinsThroughTheComponentsPlacement) {
  // Pins of a component's own list have no owner: the component passes
  // its placement, here moved to (1, 0) and turned by 90 degrees.
  auto* a = new PCBNetTerminal(0.25, 0.5, 0, "1", nullptr, nullptr, 1, 0);
  auto* b = new PCBNetTerminal(0.5, 0.25, 0, "2", nullptr, nullptr, 2, 0);
  pins.Append(a);
  pins.Append(b);
  *a->GetFlagWord() |= PCB_PICKABLE;
  *b->GetFlagWord() |= PCB_PICKABLE;
  PCBItemContext placed;
  placed.originX = 1;
  placed.sine = 1;
  placed.cosine = 0;
  // a lands at (0.5, 0.25), b at (0.75, 0.5); locally a would be at
  // (0.25, 0.5) and b at (0.5, 0.25), inside the first rectangle.
  const PCBRect aOnly{0.45, 0.3, 0.55, 0.2};
  // The count alone proves little: without the placement b would lie inside and also give 1. The
  // IsPicked checks below show that it was a.
  EXPECT_EQ(pins.CountPickedInRect(&placed, &aOnly), 1);
  EXPECT_EQ(a->IsPicked(), 1);
  EXPECT_EQ(b->IsPicked(), 0);
  const PCBRect both{0.5, 0.5, 0.75, 0.25};  // edges count
  // a at (0.5, 0.25) and b at (0.75, 0.5) are exactly opposite corners. a counts again although
  // the call before already picked it.
  EXPECT_EQ(pins.CountPickedInRect(&placed, &both), 2);
}

TEST_F(PinList, SelectedPinsOfferTheirPositionsAndShapesThroughThePlacement) {
  // Placement: moved to (1, 0), turned by 90 degrees; (x, y) lands at
  // (1 - y, x).
  auto* a = new PCBNetTerminal(0.0, 0.5, 0, "1", nullptr, nullptr, 1, 0);   // at (0.5, 0)
  auto* b = new PCBNetTerminal(0.0, 0.25, 0, "2", nullptr, nullptr, 2, 0);  // at (0.75, 0)
  auto* c = new PCBNetTerminal(0.0, 0.0, 0, "3", nullptr, nullptr, 3, 0);   // at (1, 0)
  pins.Append(a);
  pins.Append(b);
  pins.Append(c);
  a->SetSelected(1);
  c->SetSelected(1);
  PCBItemContext placed;
  placed.originX = 1;
  placed.sine = 1;
  placed.cosine = 0;
  // From (0.8, 0): b is nearest but not selected; c (0.2 away) beats a
  // (0.3 away).
  PCBPoint point{0.8, 0};
  // The point goes in as the place to measure from and comes out as the position of the winning
  // pin, while the context receives the pin and its distance.
  pins.NearestSelectedPoint(&placed, &point);
  EXPECT_EQ(placed.hitItem, c);
  EXPECT_NEAR(placed.bestDistance, 0.2, 1e-12);
  EXPECT_EQ(point.x, 1.0);
  EXPECT_EQ(point.y, 0.0);
  // Nothing nearer than the hit so far: the point stays.
  placed.bestDistance = 0.1;
  // The earlier call moved the point to (1, 0), so it is set back. From here c is 0.2 away, which
  // does not beat 0.1.
  point = PCBPoint{0.8, 0};
  pins.NearestSelectedPoint(&placed, &point);
  EXPECT_EQ(point.x, 0.8);
  EXPECT_EQ(placed.hitItem, c);

  PCBShapeList shapes;
  // Figures follow list order with b skipped: a gives figure 0 at x 0.5 and c gives figure 1 at x
  // 1.
  pins.AddSelectedShapes(&placed, &shapes, nullptr);
  ASSERT_EQ(shapes.figures.size(), 2u);
  EXPECT_EQ(shapes.figures[0].kind, PCB_FIGURE_CIRCLE);
  EXPECT_NEAR(shapes.figures[0].first.x, 0.5, 1e-12);
  EXPECT_NEAR(shapes.figures[0].first.y, 0.0, 1e-12);
  EXPECT_NEAR(shapes.figures[1].first.x, 1.0, 1e-12);
  // Shapes are appended without clearing the list: 2 from before plus 3 makes 5, so index 3 is b
  // at x 0.75.
  pins.AddShapes(&placed, &shapes, nullptr);
  ASSERT_EQ(shapes.figures.size(), 5u);
  EXPECT_NEAR(shapes.figures[3].first.x, 0.75, 1e-12);
  EXPECT_EQ(shapes.figures[3].radius, 0.01);
}

TEST_F(PinList, GrowingTheExtentCountsThePinsThatWentIntoIt) {
  auto* a = new PCBNetTerminal(0.5, 0.25, 0, "1", nullptr, nullptr, 1, 0);
  auto* b = new PCBNetTerminal(-0.5, 1.0, 0, "2", nullptr, nullptr, 2, 0);
  pins.Append(a);
  pins.Append(b);
  PCBItemContext placed;
  placed.originX = 1;  // moved to (1, 0)
  // Moved by 1 in x, the pins lie at (1.5, 0.25) and (0.5, 1). The box spans just these positions,
  // with no pad size added.
  EXPECT_EQ(pins.GrowExtent(&placed), 2);
  ASSERT_EQ(placed.hasExtent, 1);
  EXPECT_EQ(placed.extent.left, 0.5);
  EXPECT_EQ(placed.extent.right, 1.5);
  EXPECT_EQ(placed.extent.bottom, 0.25);
  EXPECT_EQ(placed.extent.top, 1.0);
  // A highlight pass takes the selected pin alone.
  b->SetSelected(1);
  // The copy brings the finished box along, so hasExtent is cleared to start anew. With b alone
  // the box has no width: left and right are both 0.5.
  PCBItemContext lit = placed;
  lit.hasExtent = 0;
  lit.highlightOnly = 1;
  EXPECT_EQ(pins.GrowExtent(&lit), 1);
  EXPECT_EQ(lit.extent.left, 0.5);
  EXPECT_EQ(lit.extent.right, 0.5);
}

TEST_F(PinList, ReassigningANetCopiesOnlyWhenAPinIsOnIt) {
  Add("1", 1, 3);
  Add("2", 2, 4);
  Add("3", 3, 5);
  PolyItemIter* out = nullptr;
  std::vector<std::string> told;
  auto notify = [&](PCBNetTerminal* pin) { told.push_back(pin->GetPinNumber()); };
  // No pin is on net 7 or 8. The status is 0 whether or not anything changed, so a caller must
  // look at the out pointer to know.
  EXPECT_EQ(pins.ReassignNet(9, 7, 8, &out, notify, 0), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(pins.ReassignNet(9, 3, 4, &out, notify, 0), 0);
  ASSERT_NE(out, nullptr);
  std::vector<int> nets;
  for (PCBNetTerminal* pin = out->First(); pin != nullptr; pin = out->Next()) nets.push_back(pin->GetNetId());
  // Pins on either old net, 3 or 4, move to 9, and net 5 stays. Only pin 2, which was on net 4, is
  // reported to the callback.
  EXPECT_EQ(nets, (std::vector<int>{9, 9, 5}));
  EXPECT_EQ(told, (std::vector<std::string>{"2"}));
  EXPECT_EQ(pins.FindByNumber("1")->GetNetId(), 3);  // the list itself is kept
  out->DeleteAll();
  delete out;
}

TEST_F(PinList, SurfacePadsFlipInACopyAndIdsRenumber) {
  Add("1", 1, 0, table.GetTop(), table.GetBottom());
  // A pin from top to bottom is no surface pad, so there is nothing to flip and the list itself
  // comes back, not a copy to delete.
  EXPECT_EQ(pins.FlipSurfacePads(&ctx), &pins);
  Add("2", 2, 0, table.GetTop(), table.GetTop());
  PolyItemIter* flipped = pins.FlipSurfacePads(&ctx);
  ASSERT_NE(flipped, &pins);
  ASSERT_NE(flipped, nullptr);
  EXPECT_EQ(flipped->FindByNumber("2")->GetStartLayer(), table.GetBottom());
  EXPECT_EQ(flipped->FindByNumber("1")->GetEndLayer(), table.GetBottom());
  EXPECT_EQ(pins.FindByNumber("2")->GetStartLayer(), table.GetTop());
  // The flipped list has its own pins, the unflipped one included, so deleting them leaves the
  // original list usable below.
  flipped->DeleteAll();
  delete flipped;
  design.SetItemIdCounter(40);
  // Ids are handed out in list order from the number after the counter: 40 gives 41 and 42.
  EXPECT_EQ(pins.RenumberIds(&design), 0);
  EXPECT_EQ(pins.FindByNumber("1")->GetId(), 41);
  EXPECT_EQ(pins.FindByNumber("2")->GetId(), 42);
  EXPECT_EQ(pins.RenumberIds(nullptr), -1);
  pins.ResetAll();
  // ResetAll sets the ids to 0, so a search for 0 stops at the first pin.
  EXPECT_EQ(pins.FindById(0), pins.First());
}

TEST_F(PinList, PinAttributeLinesGiveEachPinItsWord) {
  Add("1", 1);
  Add("3", 3);
  std::string next;
  // Each value is a pin number, a comma and a word. Text after the word, such as "extra", is
  // ignored.
  EXPECT_EQ(Read("@pinAttributes\n"
                 "@attribute PIN_ERC=3,source\n"
                 "@attribute PIN_TESTPOINT=1,both extra\n"
                 "@attribute PIN_PADSTACK=3,SQ40\n"
                 "*end\n",
                 &next),
            0);
  // The line that ends the block is handed back unprocessed, so the caller can go on from it. Only
  // its start is compared, which leaves a line ending out of the test.
  EXPECT_EQ(next.substr(0, 4), "*end");
  PCBNetTerminal* three = pins.FindByNumber("3");
  PCBAttribute erc(PCBKey::PIN_ERC);
  EXPECT_EQ(three->GetAttribute(&erc), 1);
  EXPECT_STREQ(erc.GetValue(), "source");
  // "top" alone sets 0x40 within this mask, and "both" sets the two bits.
  EXPECT_EQ(*pins.FindByNumber("1")->GetFlagWord() & 0xC0, 0xC0u);
  EXPECT_EQ(three->GetPadstack(), design.PadstackIdByName("SQ40"));

  // Faulty entries end the block at the line after them.
  struct {
    const char* text;
    const char* next;
    int status;
  } cases[] = {
      {"@pinAttributes\n@attribute PIN_ERC=source\nafter\n", "after", 0},
      {"@pinAttributes\n@attribute PIN_ERC=3,\nafter\n", "after", 0},
      {"@pinAttributes\n@attribute PIN_ERC=9,source\nafter\n", "after", 0},
      {"@component U1\n", "@component U1", 0},
      // Empty lines never reach the reader; lines of blanks do.
      {"   \nafter\n", "after", 10258},
      {"@pinAttributes\n \t \nafter\n", "after", 10258},
  };
  // An entry with no pin number, no word or an unknown pin is passed over with status 0. A first
  // line other than the header comes back as it is. Only a line of blanks gives an error status,
  // and the line after it is still handed back.
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text, &next), c.status) << c.text;
    EXPECT_EQ(next.substr(0, std::string(c.next).size()), c.next) << c.text;
  }
}

TEST_F(PinList, PinAttributeLinesAreWrittenUnderOneHeader) {
  footprint.AddTail(new PCBPin(0, 0, "1", design.PadstackIdByName("RND60"), 0, 0));
  footprint.AddTail(new PCBPin(0, 0, "3", design.PadstackIdByName("OTHER"), 0, 0));
  PCBNetTerminal* one = Add("1", 1);
  Add("2", 2);
  // Pin 1 has the footprint's padstack and pin 2 has no footprint pin to differ from, so not even
  // the header is written.
  EXPECT_EQ(Written(), "");
  // This pin has RND60 where the footprint's pin 3 has OTHER, and that difference yields the
  // PIN_PADSTACK line.
  Add("3", 3);
  PCBAttribute erc(PCBKey::PIN_ERC);
  erc.SetValue("source");
  erc.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  one->SetAttribute(&erc);
  // This attribute has key 0 and is known by its name, which is what appears in the written line.
  PCBAttribute user(0);
  user.SetName("NOTE");
  user.SetValue("x");
  user.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  one->SetAttribute(&user);
  *one->GetFlagWord() |= PCB_PAD_TESTPOINT_BOTTOM;
  // The order is not that of the calls: the test point was set last but comes first, and the
  // padstack follows the attributes.
  EXPECT_EQ(Written(),
            "@pinAttributes\n"
            "@attribute PIN_TESTPOINT=1,bottom\n"
            "@attribute PIN_ERC=1,source\n"
            "@attribute NOTE=1,x\n"
            "@attribute PIN_PADSTACK=3,RND60\n");
  // What is written reads back to the same lines.
  PolyItemIter* copy = nullptr;
  ASSERT_EQ(pins.Copy(&copy), 0);
  const std::string first = Written();
  for (PCBNetTerminal* pin = pins.First(); pin != nullptr; pin = pins.Next()) {
    *pin->GetFlagWord() &= ~0xC0u;
  }
  // New pins with the same numbers start without attributes or test points, so what the second
  // write shows must come from the file.
  pins.DeleteAll();
  Add("1", 1);
  Add("2", 2);
  Add("3", 3);
  std::string next;
  // The added "*end" gives the reader a line that closes the block.
  EXPECT_EQ(Read(first + "*end\n", &next), 0);
  EXPECT_EQ(Written(), first);
  copy->DeleteAll();
  delete copy;
}

}  // namespace poly_item_iter_test

namespace poly_item_iter_test {

TEST_F(PinList, DisconnectingPinsHandsBackTheCopiesInTheirPlace) {
  Add("1", 1, 3);
  Add("2", 2, 3);
  PCBNetTerminal other(0, 0, 0, "9", nullptr, nullptr, 77, 0);
  PCBItemList wanted;
  wanted.AddTail(static_cast<PCBItem*>(&other));
  EXPECT_EQ(pins.DisconnectPins(nullptr, &wanted), nullptr);
  // Wanted entries are matched by id, not by number or address: this probe is called "x" but has
  // id 2, as pin 2 does. The entry with id 77 matches nothing, and alone it gave null.
  PCBNetTerminal probe(0, 0, 0, "x", nullptr, nullptr, 2, 0);
  wanted.AddTail(static_cast<PCBItem*>(&probe));
  std::vector<std::string> told;
  PolyItemIter* copy = pins.DisconnectPins([&](PCBNetTerminal* pin) { told.push_back(pin->GetPinNumber()); }, &wanted);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"2"}));
  // The matched entry now points at the copy's pin. It is cast back to PCBItem first, the type it
  // was added as, and only then to the pin type.
  auto* taken = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(wanted.GetTail()->data));
  EXPECT_EQ(taken, copy->FindByNumber("2"));
  EXPECT_EQ(taken->GetNetId(), 0);
  EXPECT_EQ(copy->FindByNumber("1")->GetNetId(), 3);
  EXPECT_EQ(pins.FindByNumber("2")->GetNetId(), 3);
  // This also deletes the pin that the tail of wanted points at, so that entry must not be used
  // afterwards.
  copy->DeleteAll();
  delete copy;
}

TEST_F(PinList, SelectedPinsTakeAppliedAttributesAndMatchPatterns) {
  PCBNetTerminal* one = Add("1", 1);
  Add("2", 2);
  one->SetSelected(1);
  PCBAttributeList apply;
  auto* side = new PCBAttribute(PCBKey::PIN_TESTPOINT);
  side->SetValue("top");
  apply.Append(side);
  PolyItemIter* out = nullptr;
  int count = 0;
  ASSERT_EQ(pins.ApplyAttributesToPins(&ctx, &apply, &out, &count), 0);
  ASSERT_NE(out, nullptr);
  // Only the selected pin is counted and changed, and only in the copy: the original keeps its
  // flag word.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*out->FindByNumber("1")->GetFlagWord() & 0xC0, 0x40u);
  EXPECT_EQ(*out->FindByNumber("2")->GetFlagWord() & 0xC0, 0u);
  EXPECT_EQ(*one->GetFlagWord() & 0xC0, 0u);
  out->DeleteAll();
  delete out;

  // The first pin is still selected from the step above, and marking is to start from no
  // selection.
  pins.SetSelected(0);
  PCBAttributeList pattern;
  auto* number = new PCBAttribute(PCBKey::PINNUMBER);
  number->SetValue("?");
  pattern.Append(number);
  // "?" stands for exactly one character, so both "1" and "2" match.
  EXPECT_EQ(pins.MarkMatching(&pattern, &ctx), 2);
  // Without this reset pin 1 would stay selected from the "?" pass and fail the check below.
  pins.SetSelected(0);
  // The pattern list holds this very object, so a new value here changes the pattern. "*" also
  // matches nothing at all, so "2*" finds "2".
  number->SetValue("2*");
  EXPECT_EQ(pins.MarkMatching(&pattern, &ctx), 1);
  EXPECT_EQ(pins.FindByNumber("2")->IsSelected(), 1);
  EXPECT_EQ(pins.FindByNumber("1")->IsSelected(), 0);
  // The description is matched by position, and text after it is ignored. Both pins lie at the
  // origin, so the first in the list is the answer. A pin number in place of the position finds
  // nothing.
  EXPECT_EQ(pins.MatchDescription("PIN 0.000000 0.000000   more"), pins.FindByNumber("1"));
  EXPECT_EQ(pins.MatchDescription("PIN 1"), nullptr);
}

}  // namespace poly_item_iter_test
