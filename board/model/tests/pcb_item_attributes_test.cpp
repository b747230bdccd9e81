// The attribute walks every item kind shares: get, set, collect with merge,
// refresh, the find-list match and selection by attribute patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_list.h"
#include "board/model/tests/support/test_items.h"

namespace pcb_item_attributes_test {

// A trace-segment-like item: two built-in properties and a list.
std::unique_ptr<TestItem> MakeSegment() {
  auto item = std::make_unique<TestItem>("s");
  item->keys = {PCBKey::SEG_WIDTH, PCBKey::SEG_LAYER, PCBKey::VALUE};
  item->properties = {{PCBKey::SEG_WIDTH, "0.010"}, {PCBKey::SEG_LAYER, "Top"}};
  item->attributes = new PCBAttributeList;
  return item;
}

TEST(PCBItemAttributes, GetAnswersPropertiesThenTheList) {
  auto item = MakeSegment();
  PCBAttribute width(PCBKey::SEG_WIDTH);
  EXPECT_EQ(item->GetAttribute(&width), 1);
  EXPECT_STREQ(width.GetValue(), "0.010");

  auto* note = new PCBAttribute(0);
  note->SetName("Note");
  note->SetValue("keep");
  item->attributes->Append(note);
  PCBAttribute asked(0);
  asked.SetName("NOTE");
  const char* text = nullptr;
  EXPECT_EQ(item->GetAttributeValue(&asked, &text), 1);
  EXPECT_STREQ(text, "keep");
  EXPECT_STREQ(asked.GetName(), "Note");

  PCBAttribute missing(PCBKey::REFDES);
  EXPECT_EQ(item->GetAttributeValue(&missing, &text), 0);
  EXPECT_STREQ(text, "");
  delete item->attributes;  // and its entry
  item->attributes = nullptr;
  EXPECT_EQ(item->GetAttribute(&asked), 0);
}

TEST(PCBItemAttributes, SetRefusesKeysOutsideTheTableAndTakesUserAttributes) {
  auto item = MakeSegment();
  PCBAttribute refdes(PCBKey::REFDES);
  refdes.SetValue("U1");
  refdes.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  EXPECT_EQ(item->SetAttribute(&refdes), 0);
  EXPECT_EQ(item->attributes->Count(), 0);
  EXPECT_TRUE(item->changed.empty());

  // A property the item has: set, not stored (no displays, nothing
  // replaced, not from a file).
  PCBAttribute width(PCBKey::SEG_WIDTH);
  width.SetValue("0.020");
  EXPECT_EQ(item->SetAttribute(&width), 1);
  EXPECT_EQ(item->properties[PCBKey::SEG_WIDTH], "0.020");
  EXPECT_EQ(item->attributes->Count(), 0);

  // A user attribute is taken whatever the key table (here from a file).
  PCBAttribute user(0);
  user.SetName("Vendor");
  user.SetValue("ACME 1");
  user.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  EXPECT_EQ(item->SetAttribute(&user), 1);
  ASSERT_EQ(item->attributes->Count(), 1);
  EXPECT_NE(item->attributes->First(), &user);  // a copy is stored
  EXPECT_STREQ(item->attributes->First()->GetValue(), "ACME 1");
  EXPECT_EQ(item->changed, (std::vector<int>{PCBKey::SEG_WIDTH, 0}));

  // Replacing it counts once more; without marks 2 or 3 nothing new stays.
  PCBAttribute again(0);
  again.SetName("VENDOR");
  again.SetValue("other");
  EXPECT_EQ(item->SetAttribute(&again), 1);
  EXPECT_EQ(item->attributes->Count(), 0);

  // A stored key read from a file is kept in the list: property 0, list 1.
  PCBAttribute value(PCBKey::VALUE);
  value.SetValue("10k");
  value.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  EXPECT_EQ(item->SetAttribute(&value), 1);
  EXPECT_EQ(item->attributes->HasKey(PCBKey::VALUE), 1);
}

TEST(PCBItemAttributes, SettingAnEntryOfTheItemsOwnList) {
  // The request is the entry the list replaces (a caller walking the list):
  // the entry is freed by the replacement, so the change must not be told
  // with it (the address sanitizer build sees a use after free otherwise).
  auto item = MakeSegment();
  auto* note = new PCBAttribute(0);
  note->SetName("Note");
  note->SetValue("a");
  note->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  item->attributes->Append(note);
  EXPECT_EQ(item->SetAttribute(note), 1);
  ASSERT_EQ(item->attributes->Count(), 1);
  EXPECT_STREQ(item->attributes->First()->GetValue(), "a");
  EXPECT_EQ(item->changed, (std::vector<int>{0}));
}

TEST(PCBItemAttributes, DerivedValuesAndDisplaysPlacedAtTheOrigin) {
  auto item = MakeSegment();
  item->hasOrigin = true;
  item->origin = PCBPoint{2.0, 3.0};
  PCBAttribute width(PCBKey::SEG_WIDTH);
  width.Flag(PCB_MARK_SET, PCB_MARK_DERIVE_VALUE);
  width.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  auto* displays = new PCBAttributeDisplayList;
  displays->Add(new PCBAttributeDisplay);
  width.SetDisplays(displays);
  // Property set (1) and appended (1).
  EXPECT_EQ(item->SetAttribute(&width), 2);
  PCBAttribute* stored = item->attributes->FindByKey(PCBKey::SEG_WIDTH);
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->GetValue(), "0.010");  // filled from the item
  auto* display = static_cast<PCBAttributeDisplay*>(stored->GetDisplays()->Items().GetHead()->data);
  EXPECT_EQ(display->x, 2.0);
  EXPECT_EQ(display->y, 3.0);
  EXPECT_EQ(display->state & kPCBDisplayPlaced, kPCBDisplayPlaced);
  // The caller's request is untouched.
  EXPECT_STREQ(width.GetValue(), "");
  auto* asked = static_cast<PCBAttributeDisplay*>(width.GetDisplays()->Items().GetHead()->data);
  EXPECT_EQ(asked->x, 0.0);
}

TEST(PCBItemAttributes, ADerivedValueComesFromTheListAndTheRequestKeepsItsDisplays) {
  // VALUE is no property of this item: the value to derive is the list
  // entry's. Only the value is taken over; the request's displays and marks
  // are what is stored in place of the entry.
  auto item = MakeSegment();
  item->hasOrigin = true;
  item->origin = PCBPoint{1.0, -1.0};
  auto* entry = new PCBAttribute(PCBKey::VALUE);
  entry->SetValue("10k");
  entry->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  item->attributes->Append(entry);

  PCBAttribute show(PCBKey::VALUE);
  show.Flag(PCB_MARK_SET, PCB_MARK_DERIVE_VALUE);
  auto* displays = new PCBAttributeDisplayList;
  displays->Add(new PCBAttributeDisplay);
  show.SetDisplays(displays);
  // No property (0); the entry replaced by a request carrying mark 3 (1).
  EXPECT_EQ(item->SetAttribute(&show), 1);
  ASSERT_EQ(item->attributes->Count(), 1);
  PCBAttribute* stored = item->attributes->First();
  EXPECT_STREQ(stored->GetValue(), "10k");
  ASSERT_NE(stored->GetDisplays(), nullptr);
  ASSERT_EQ(stored->GetDisplays()->Count(), 1);
  auto* display = static_cast<PCBAttributeDisplay*>(stored->GetDisplays()->Items().GetHead()->data);
  EXPECT_EQ(display->x, 1.0);
  EXPECT_EQ(display->y, -1.0);
  EXPECT_EQ(stored->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE), 1);
  EXPECT_EQ(stored->Flag(PCB_MARK_TEST, PCB_MARK_FROM_FILE), 0);
}

TEST(PCBItemAttributes, GetByNameFindsAKeyedEntryAndGivesItsKey) {
  auto item = MakeSegment();
  auto* entry = new PCBAttribute(PCBKey::VALUE);
  entry->SetValue("4u7");
  item->attributes->Append(entry);
  PCBAttribute asked(0);
  asked.SetName("value");
  EXPECT_EQ(item->GetAttribute(&asked), 1);
  EXPECT_EQ(asked.GetKey(), PCBKey::VALUE);
  EXPECT_STREQ(asked.GetValue(), "4u7");
  EXPECT_STREQ(asked.GetName(), "VALUE");
}

TEST(PCBItemAttributes, CollectWithMergeEmptiesDifferingValues) {
  auto first = MakeSegment();
  auto second = MakeSegment();
  second->properties[PCBKey::SEG_WIDTH] = "0.020";
  second->properties[PCBKey::SEG_LAYER] = "TOP";  // the same ignoring case
  auto* note = new PCBAttribute(0);
  note->SetName("Note");
  note->SetValue("x");
  second->attributes->Append(note);

  PCBAttributeList list;
  EXPECT_EQ(first->CollectAttributes(&list, 1), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(second->CollectAttributes(&list, 1), 0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_STREQ(list.FindByKey(PCBKey::SEG_WIDTH)->GetValue(), "");
  EXPECT_STREQ(list.FindByKey(PCBKey::SEG_LAYER)->GetValue(), "Top");
  EXPECT_STREQ(list.FindByName("note")->GetValue(), "x");
  EXPECT_EQ(list.FindByKey(PCBKey::SEG_WIDTH)->Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), 0);

  // Mark 8 on the newcomer marks the entry with 9.
  second->differencesMatter = true;
  PCBAttributeList marked;
  first->CollectAttributes(&marked, 1);
  second->CollectAttributes(&marked, 1);
  EXPECT_EQ(marked.FindByKey(PCBKey::SEG_WIDTH)->Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), 1);
  EXPECT_EQ(marked.FindByKey(PCBKey::SEG_LAYER)->Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), 0);

  // Without merge every answer is appended.
  PCBAttributeList all;
  first->CollectAttributes(&all, 0);
  second->CollectAttributes(&all, 0);
  EXPECT_EQ(all.Count(), 5);
}

TEST(PCBItemAttributes, RefreshCallsAttributeChangedForEveryKey) {
  auto item = MakeSegment();
  item->RefreshAttributes();
  EXPECT_EQ(item->changed, item->keys);
}

TEST(PCBItemAttributes, MatchDescriptionNeedsTheBlank) {
  TestItem item("a");
  PCBItem* out = nullptr;
  struct Case {
    const char* line;
    int match;
  };
  const Case cases[] = {
      {"TESTITEM a 1 2", 1}, {"TESTITEM a ", 1}, {"TESTITEM a", 0}, {"TESTITEM ab 1", 0},
      {"TESTITEM a\t1", 0},  {"testitem a 1", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    out = nullptr;
    EXPECT_EQ(item.MatchDescription(c.line, 0, &out), c.match) << c.line;
    EXPECT_EQ(out, c.match ? &item : nullptr) << c.line;
  }
  EXPECT_EQ(item.MatchDescription(nullptr, 0, &out), 0);
}

TEST(PCBItemAttributes, SelectIfAttributesMatchPatterns) {
  struct Case {
    const char* refdes;
    const char* pattern;
    int selected;
  };
  const Case cases[] = {
      {"r12", "R*", 1}, {"R12", "r?2", 1}, {"R12", "U*", 0},  {"*", "\\*", 1},
      {"r12", "\\*", 0}, {"R1", "R1*", 1}, {"R1", "R12", 0}, {"a?c", "a\\?c", 1}, {"abc", "a\\?c", 0},
  };
  for (const Case& c : cases) {
    TestItem item("c");
    item.keys = {PCBKey::REFDES};
    item.properties = {{PCBKey::REFDES, c.refdes}};
    PCBAttributeList wanted;
    auto* attr = new PCBAttribute(PCBKey::REFDES);
    attr->SetValue(c.pattern);
    wanted.Append(attr);
    EXPECT_EQ(item.SelectIfAttributesMatch(nullptr, &wanted), c.selected) << c.refdes << " " << c.pattern;
    EXPECT_EQ(item.IsSelected(), c.selected) << c.refdes << " " << c.pattern;
  }
}

TEST(PCBItemAttributes, SelectIfAttributesMatchPassesTheRestToTheParts) {
  TestItem item("c");
  item.keys = {PCBKey::REFDES};
  item.properties = {{PCBKey::REFDES, "U3"}};
  item.SetSelected(1);
  PCBAttributeList wanted;
  auto* refdes = new PCBAttribute(PCBKey::REFDES);
  refdes->SetValue("U*");
  wanted.Append(refdes);
  auto* pin = new PCBAttribute(PCBKey::PINNUMBER);
  pin->SetValue("1");
  wanted.Append(pin);

  // In scope: the selection stays and the parts get the unanswered keys.
  PCBItemList scope;
  scope.AddTail(&item);
  EXPECT_EQ(item.SelectIfAttributesMatch(&scope, &wanted), 1);
  EXPECT_EQ(item.marked, (std::vector<std::string>{"PINNUMBER=1"}));
  EXPECT_EQ(item.IsSelected(), 1);

  // Out of scope: deselected first.
  item.marked.clear();
  PCBItemList other;
  EXPECT_EQ(item.SelectIfAttributesMatch(&other, &wanted), 1);
  EXPECT_EQ(item.IsSelected(), 0);

  // A mismatch of an answered key ends it before the parts are asked.
  item.marked.clear();
  refdes->SetValue("R*");
  EXPECT_EQ(item.SelectIfAttributesMatch(&scope, &wanted), 0);
  EXPECT_TRUE(item.marked.empty());
}

}  // namespace pcb_item_attributes_test
