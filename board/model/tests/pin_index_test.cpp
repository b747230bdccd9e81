// The pin index over a design's components: the sort by "REFDES.PIN"
// without regard to case, the look-up, what the walk leaves out, and keys
// of long names compared whole; the item set's three lists.
#include <gtest/gtest.h>

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_item_set.h"
#include "board/model/pin.h"
#include "board/model/pin_index.h"
#include "board/model/tests/support/test_items.h"

namespace pin_index_test {

// A component as the index sees it: a REFDES property and a pin list that
// owns its terminals.
class TestComponent : public TestItem {
 public:
  // Pin ids count from 1 in the order the numbers are passed, which need not be sorted: {"2", "1"}
  // gives pin "2" the id 1 and pin "1" the id 2. The pins have no layers.
  TestComponent(const std::string& refdes, const std::vector<std::string>& numbers) {
    keys = {PCBKey::REFDES};
    properties[PCBKey::REFDES] = refdes;
    int id = 0;
    for (const std::string& number : numbers) {
      m_pins.AddTail(new PCBNetTerminal(0, 0, 0, number.c_str(), nullptr, nullptr, ++id, 0));
    }
  }
  // The list does not delete its terminals, so they go here, before m_pins itself is destroyed.
  // Each pointer goes back to PCBItem* first and only then down to the terminal.
  ~TestComponent() override {
    for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next) {
      delete static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    }
  }
  PCBItemList* GetPinList() override { return &m_pins; }
  // Counts from 0 in the order given to the constructor, not in index order. The index must be
  // below the number of pins, as the walk has no end check.
  PCBNetTerminal* Pin(int index) {
    CPtrDListNode* node = m_pins.GetHead();
    for (int i = 0; i < index; ++i) node = node->next;
    return static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
  }

 private:
  PCBItemList m_pins;
};

// The level is stamped before the component enters the history, because the index's walk compares
// it with the design's current level.
TestComponent* Add(PCBDesign& design, const std::string& refdes, const std::vector<std::string>& numbers) {
  auto* component = new TestComponent(refdes, numbers);
  component->level = design.GetEditLevel();
  design.AddToHistory(component);
  return component;
}

// The input is out of order on purpose: u2 is added before U1, and U1 lists "2" before "1". So
// entry 0, "U1.1", is U1's own pin 1, while entry 2 keeps the lower-case spelling "u2.1".
TEST(PinIndex, SortsByReferenceAndPinIgnoringCaseAndFindsEachPair) {
  PCBDesign design;
  TestComponent* u2 = Add(design, "u2", {"1"});
  TestComponent* u1 = Add(design, "U1", {"2", "1"});
  PinIndex index(&design);
  ASSERT_EQ(index.Count(), 3);
  EXPECT_EQ(index.KeyAt(0), "U1.1");
  EXPECT_EQ(index.KeyAt(1), "U1.2");
  EXPECT_EQ(index.KeyAt(2), "u2.1");
  EXPECT_EQ(index.PinAt(0), u1->Pin(1));
  EXPECT_EQ(index.ComponentAt(2), u2);

  // The field at is the position in the component's own pin list, so U1's pin "2" is 0. The
  // reference "U1.1" with an empty pin must miss although a key "U1.1" exists.
  struct {
    const char* refdes;
    const char* pin;
    TestComponent* component;
    int at;
  } cases[] = {{"u1", "2", u1, 0}, {"U1", "1", u1, 1}, {"U2", "1", u2, 0},
               {"U1", "3", nullptr, 0}, {"U3", "1", nullptr, 0}, {"U1.1", "", nullptr, 0}, {"", "", nullptr, 0}};
  for (const auto& c : cases) {
    PCBItem* component = nullptr;
    PCBNetTerminal* pin = nullptr;
    const int found = index.Find(c.refdes, c.pin, &component, &pin);
    EXPECT_EQ(found, c.component != nullptr ? 1 : 0) << c.refdes << "." << c.pin;
    if (c.component != nullptr) {
      EXPECT_EQ(component, c.component);
      EXPECT_EQ(pin, c.component->Pin(c.at));
    } else {
      EXPECT_EQ(component, nullptr);
      EXPECT_EQ(pin, nullptr);
    }
  }
}

TEST(PinIndex, TheWalkSkipsSupersededItemsAndStopsAboveTheCurrentLevel) {
  PCBDesign design;
  TestComponent* old = Add(design, "R1", {"1"});
  // The flag marks this R1 as superseded. If the walk took it, "R1.1" would appear twice and the
  // count would be 3.
  old->SetFlagged();
  Add(design, "R1", {"1", "2"});
  design.AddToHistory(new TestItem("no pins"));
  design.BeginEditStep();
  Add(design, "R9", {"1"});
  design.SetEditLevel(design.GetEditLevel() - 1);  // the step undone
  PinIndex index(&design);
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.KeyAt(0), "R1.1");
  EXPECT_EQ(index.KeyAt(1), "R1.2");
  // R9 lies one level above the current one after the undo. Both outputs may be null when only the
  // answer matters.
  EXPECT_EQ(index.Find("R9", "1", nullptr, nullptr), 0);
}

TEST(PinIndex, ADesignWithoutPinsBuildsNothing) {
  PinIndex none;
  // Each way of having no pins is answered with -1: no design, an empty design, and a component
  // with an empty pin list. The index stays usable afterwards, finding nothing and giving an empty
  // key.
  EXPECT_EQ(none.Build(nullptr), -1);
  PCBDesign design;
  EXPECT_EQ(none.Build(&design), -1);
  Add(design, "J1", {});
  EXPECT_EQ(none.Build(&design), -1);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Find("J1", "1", nullptr, nullptr), 0);
  EXPECT_EQ(none.KeyAt(0), "");
}

// Keys cut to a fixed length would make every pin of a 98-character
// reference the same "RRR...R." key; whole keys keep them apart.
TEST(PinIndex, LongNamesNeverFindAnotherPin) {
  PCBDesign design;
  const std::string longRef(98, 'R');
  const std::string longPin(150, '7');
  // The longest keys have 98 + 1 + 150 = 249 characters and one more, differing only in the final
  // "8". "12", "1" and "2" share the whole reference, so only the part after the dot separates
  // them.
  TestComponent* part = Add(design, longRef, {"12", "1", "2", longPin, longPin + "8"});
  TestComponent* other = Add(design, longRef + "X", {"1"});
  PinIndex index(&design);
  ASSERT_EQ(index.Count(), 6);
  struct {
    std::string refdes, pin;
    TestComponent* component;
    int at;
  } cases[] = {{longRef, "1", part, 1},       {longRef, "12", part, 0},          {longRef, "2", part, 2},
               {longRef, longPin, part, 3},   {longRef, longPin + "8", part, 4}, {longRef + "x", "1", other, 0},
               {longRef, "123", nullptr, 0},  {longRef, longPin + "9", nullptr, 0}};
  for (const auto& c : cases) {
    PCBItem* component = nullptr;
    PCBNetTerminal* pin = nullptr;
    EXPECT_EQ(index.Find(c.refdes.c_str(), c.pin.c_str(), &component, &pin), c.component != nullptr ? 1 : 0)
        << c.pin;
    if (c.component != nullptr) {
      EXPECT_EQ(component, c.component) << c.pin;
      EXPECT_EQ(pin, c.component->Pin(c.at)) << c.pin;
    }
  }
}

TEST(PinIndex, TheShellSortOrdersManyKeys) {
  PCBDesign design;
  std::vector<std::string> numbers;
  // Numbers run from 40 down to 1, so the sort has to move nearly every key.
  for (int i = 40; i > 0; --i) numbers.push_back(std::to_string(i));
  Add(design, "C", numbers);
  Add(design, "b", {"9", "10"});
  Add(design, "A", {"z", "Y", "x"});
  PinIndex index(&design);
  ASSERT_EQ(index.Count(), 45);
  for (int i = 1; i < index.Count(); ++i) {
    // Strictly less, so equal neighbours would fail as well as swapped ones.
    EXPECT_LT(strcasecmp(index.KeyAt(i - 1).c_str(), index.KeyAt(i).c_str()), 0) << i;
  }
  // Keys sort as text: A.x, A.Y, A.z fill 0 to 2, then b.10 comes before b.9, and C.1 before C.10.
  EXPECT_EQ(index.KeyAt(0), "A.x");
  EXPECT_EQ(index.KeyAt(3), "b.10");
  EXPECT_EQ(index.KeyAt(5), "C.1");
  EXPECT_EQ(index.KeyAt(6), "C.10");
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(index.Find("c", std::to_string(i).c_str(), nullptr, nullptr), 1) << i;
}

}  // namespace pin_index_test

namespace pin_index_test {

TEST(ItemSet, OnlyTheThirdListsItemsGoWithTheSet) {
  // Live items are counted against this starting value, so items alive elsewhere do not disturb
  // the test.
  const int before = TestItem::Live();
  auto* borrowed1 = new TestItem("first");
  auto* borrowed2 = new TestItem("second");
  {
    PCBItemSet set;
    ASSERT_NE(set.List(0), nullptr);
    ASSERT_NE(set.List(2), nullptr);
    EXPECT_EQ(set.List(3), nullptr);
    EXPECT_EQ(set.List(-1), nullptr);
    EXPECT_NE(set.List(0), set.List(1));
    set.List(0)->GetList()->AddTail(static_cast<PCBItem*>(borrowed1));
    set.List(1)->GetList()->AddTail(static_cast<PCBItem*>(borrowed2));
    set.List(2)->GetList()->AddTail(static_cast<PCBItem*>(new TestItem("owned")));
    set.List(2)->GetList()->AddTail(static_cast<PCBItem*>(new TestItem("owned too")));
    // The array takes the same two borrowed items, and they must survive it too: only the two
    // items of list 2 go when the set ends, from before + 4 to before + 2.
    set.Array()->Add(borrowed1, borrowed2);
    EXPECT_EQ(TestItem::Live(), before + 4);
  }
  EXPECT_EQ(TestItem::Live(), before + 2);
  delete borrowed1;
  delete borrowed2;
  EXPECT_EQ(TestItem::Live(), before);
}

}  // namespace pin_index_test
