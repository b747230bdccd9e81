// The attribute: marks, keys, names and values, copies, the "@attribute"
// line read and written, and the add-or-replace rule of an item's list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/footprint_text.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/tests/support/test_items.h"
#include "board/geometry/placement.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace attribute_test {

// The marks an attribute carries, as kind numbers.
std::vector<int> MarkKinds(PCBAttribute& attr) {
  std::vector<int> kinds;
  for (int kind = 1; kind <= 13; ++kind)
    if (attr.Flag(PCB_MARK_TEST, kind)) kinds.push_back(kind);
  return kinds;
}

TEST(Attribute, MarkBitsByKind) {
  // kind -> bit, as the mark table gives them.
  const std::uint32_t bits[14] = {0, 0x100, 0x200, 0x800, 0x400, 0x1000, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80};
  for (int kind = 1; kind <= 13; ++kind) {
    PCBAttribute attr(0);
    EXPECT_EQ(attr.Flag(PCB_MARK_SET, kind), 0);
    EXPECT_EQ(attr.GetMarks(), bits[kind]) << kind;
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, kind), 1);
    EXPECT_EQ(attr.Flag(PCB_MARK_CLEAR, kind), 0);
    EXPECT_EQ(attr.GetMarks(), 0u);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, kind), 0);
  }
}

TEST(Attribute, FlagKind14ClearsAllOnlyWithOp2) {
  PCBAttribute attr(0);
  for (int kind = 1; kind <= 13; ++kind) attr.Flag(PCB_MARK_SET, kind);
  EXPECT_EQ(attr.GetMarks(), 0x1FFFu);
  // Other combinations do nothing and answer 0.
  EXPECT_EQ(attr.Flag(PCB_MARK_SET, 14), 0);
  EXPECT_EQ(attr.Flag(PCB_MARK_TEST, 14), 0);
  EXPECT_EQ(attr.Flag(4, 1), 0);
  EXPECT_EQ(attr.Flag(PCB_MARK_CLEAR, 0), 0);
  EXPECT_EQ(attr.Flag(PCB_MARK_CLEAR, 15), 0);
  EXPECT_EQ(attr.GetMarks(), 0x1FFFu);
  EXPECT_EQ(attr.Flag(PCB_MARK_CLEAR, 14), 0);
  EXPECT_EQ(attr.GetMarks(), 0u);
  attr.Flag(PCB_MARK_SET, 14);
  EXPECT_EQ(attr.GetMarks(), 0u);
}

TEST(Attribute, SetKeyMarksBuiltInAndStoredKeys) {
  struct Case {
    int key;
    std::vector<int> marks;
  };
  const Case cases[] = {
      {0, {}},
      {PCBKey::SEG_WIDTH, {11}},
      {PCBKey::GRPH_LAYER, {11}},
      {PCBKey::NET_CLEARANCE, {7, 12}},
      {PCBKey::NET_TRACE_WIDTH, {7, 12}},
      {PCBKey::PIN_ERC, {12}},
      {PCBKey::VALUE, {12, 13}},
      {PCBKey::TOLERANCE, {12, 13}},
      {PCBKey::REFDES, {11}},
  };
  for (const Case& c : cases) {
    PCBAttribute attr(c.key);
    EXPECT_EQ(MarkKinds(attr), c.marks) << c.key;
  }
  // A new key clears 11 and 12 first; other marks stay.
  PCBAttribute attr(PCBKey::VALUE);
  attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  attr.SetKey(PCBKey::SEG_WIDTH);
  EXPECT_EQ(MarkKinds(attr), (std::vector<int>{1, 11, 13}));
}

TEST(Attribute, NamesValuesAndCopies) {
  PCBAttribute keyed(PCBKey::SEG_WIDTH);
  EXPECT_EQ(keyed.SetName("MINE"), 0);
  EXPECT_STREQ(keyed.GetName(), "SEG_WIDTH");
  PCBAttribute user(0);
  EXPECT_STREQ(user.GetName(), "");
  EXPECT_EQ(user.SetName(nullptr), -1);
  EXPECT_EQ(user.SetName("Part"), 0);
  EXPECT_STREQ(user.GetName(), "Part");
  EXPECT_EQ(user.SetName(user.GetName()), 0);  // its own name
  EXPECT_STREQ(user.GetName(), "Part");
  EXPECT_STREQ(user.GetValue(), "");
  EXPECT_EQ(user.HasValue(), 0);
  EXPECT_EQ(user.SetValue("a b"), 0);
  EXPECT_STREQ(user.GetValue(), "a b");
  EXPECT_EQ(user.SetValue(nullptr), 0);
  EXPECT_EQ(user.HasValue(), 0);
  user.SetValue("1k");
  user.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);

  PCBAttribute target(PCBKey::REFDES);
  target.SetValue("old");
  EXPECT_EQ(user.CopyTo(&target), 0);
  EXPECT_EQ(target.GetKey(), 0);
  EXPECT_STREQ(target.GetName(), "Part");
  EXPECT_STREQ(target.GetValue(), "1k");
  EXPECT_EQ(target.GetMarks(), user.GetMarks());
  EXPECT_EQ(user.CopyTo(nullptr), -1);

  // A keyed copy keeps no name; the displays are copied deeply.
  auto* displays = new PCBAttributeDisplayList;
  auto* display = new PCBAttributeDisplay;
  display->x = 0.5;
  displays->Add(display);
  keyed.SetDisplays(displays);
  PCBAttribute copy(0);
  copy.SetName("stale");
  EXPECT_EQ(keyed.CopyTo(&copy), 0);
  EXPECT_STREQ(copy.GetName(), "SEG_WIDTH");
  ASSERT_NE(copy.GetDisplays(), nullptr);
  EXPECT_NE(copy.GetDisplays(), keyed.GetDisplays());
  EXPECT_EQ(PCBAttribute::DisplayListsDiffer(copy.GetDisplays(), keyed.GetDisplays()), 0);
  static_cast<PCBAttributeDisplay*>(copy.GetDisplays()->Items().GetHead()->data)->height = 0.1;
  EXPECT_EQ(PCBAttribute::DisplayListsDiffer(copy.GetDisplays(), keyed.GetDisplays()), 1);
  EXPECT_EQ(PCBAttribute::DisplayListsDiffer(nullptr, keyed.GetDisplays()), 1);
  EXPECT_EQ(PCBAttribute::DisplayListsDiffer(nullptr, nullptr), 0);

  copy.Clear();
  EXPECT_EQ(copy.GetKey(), 0);
  EXPECT_EQ(copy.GetDisplays(), nullptr);
  EXPECT_EQ(copy.GetMarks(), 0u);
  EXPECT_STREQ(copy.GetName(), "");
}

// Reads the attribute lines of text the way an item reader does: the first
// line, then ReadLine; gathers what each attribute held and the status.
struct ReadOne {
  std::unique_ptr<PCBAttribute> attr = std::make_unique<PCBAttribute>();
  int status = 0;
  std::string next;  // the line returned, "<eof>" for none
};

ReadOne ReadAttribute(const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("work/in.tza", text);
  CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
  char line[256];
  int code = 0;
  ReadOne r;
  char* first = file.ReadLine(line, sizeof line, &code);
  char* next = r.attr->ReadLine(nullptr, &file, first, sizeof line, &r.status);
  r.next = next != nullptr ? next : "<eof>";
  return r;
}

std::string WriteAttribute(const kstv::testing::TestDir& dir, PCBAttribute& attr, int* result) {
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    *result = attr.WriteLine(nullptr, &out);
  }
  return dir.exists("work/out.tza") ? dir.read("work/out.tza") : "";
}

TEST(AttributeLine, ReadCases) {
  kstv::testing::TestDir dir;
  struct Case {
    const char* text;
    int key;
    const char* name;
    const char* value;
    int status;
    const char* next;
  };
  const Case cases[] = {
      // The alias is read as the key it stands for.
      {"@attribute LAYER=Top\n@seg 1\n", 1, "GRPH_LAYER", "Top", 0, "@seg 1"},
      // VALUE keeps the whole rest of the line, blanks included.
      {"@attribute VALUE=10k 5%  X7R \n", PCBKey::VALUE, "VALUE", "10k 5%  X7R ", 0, "<eof>"},
      {"@attribute TEXT=two words\n", PCBKey::TEXT, "TEXT", "two words", 0, "<eof>"},
      // Any other key takes one token.
      {"@attribute NET_CLEARANCE=0.010 extra\n", PCBKey::NET_CLEARANCE, "NET_CLEARANCE", "0.010", 0, "<eof>"},
      {"@attribute\tPIN_ERC\t=\tYES\n", PCBKey::PIN_ERC, "PIN_ERC", "YES", 0, "<eof>"},
      // A user attribute keeps its name and may have an empty value.
      {"@attribute Part Number=AB 12\n", 0, "Part", "Number=AB 12", 0, "<eof>"},
      {"@attribute MyNote=\n", 0, "MyNote", "", 0, "<eof>"},
      {"@attribute MyNote=x y\r\n", 0, "MyNote", "x y", 0, "<eof>"},
      // A keyed attribute without a value is reported.
      {"@attribute SEG_WIDTH=\n", PCBKey::SEG_WIDTH, "SEG_WIDTH", "", 10331, "<eof>"},
      {"@attribute VALUE=\n*next\n", PCBKey::VALUE, "VALUE", "", 10331, "*next"},
      // No name: a syntax error, and the reader has moved to the next line.
      {"@attribute\n*next\n", 0, "", "", 10323, "*next"},
      {"@attribute =value\n*next\n", 0, "", "", 10323, "*next"},
  };
  for (const Case& c : cases) {
    ReadOne r = ReadAttribute(dir, c.text);
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_EQ(r.next, c.next) << c.text;
    if (c.status == 10323) continue;
    EXPECT_EQ(r.attr->GetKey(), c.key) << c.text;
    EXPECT_STREQ(r.attr->GetName(), c.name) << c.text;
    EXPECT_STREQ(r.attr->GetValue(), c.value) << c.text;
    EXPECT_EQ(r.attr->Flag(PCB_MARK_TEST, PCB_MARK_FROM_FILE), 1) << c.text;
    EXPECT_EQ(r.attr->GetDisplays(), nullptr) << c.text;
  }
  // A user attribute with an empty value has one, and no message.
  ReadOne empty = ReadAttribute(dir, "@attribute MyNote=\n");
  EXPECT_EQ(empty.attr->HasValue(), 1);
  EXPECT_EQ(empty.status, 0);
}

TEST(AttributeLine, WrittenOnlyWithDisplaysOrStoredKeys) {
  kstv::testing::TestDir dir;
  int result = -1;

  // Read as the alias, written back with the key's name (it needs a
  // display to be written at all).
  ReadOne layer = ReadAttribute(dir, "@attribute LAYER=Top\n");
  EXPECT_EQ(WriteAttribute(dir, *layer.attr, &result), "");
  EXPECT_EQ(result, 0);
  auto* displays = new PCBAttributeDisplayList;
  auto* display = new TestDisplay;
  display->x = 1.5;
  displays->Add(display);
  layer.attr->SetDisplays(displays);
  EXPECT_EQ(WriteAttribute(dir, *layer.attr, &result), "@attribute GRPH_LAYER=Top\ndisplay  test 1.5 0\n");
  EXPECT_EQ(result, 0);

  // A built-in key without displays writes nothing; with one it writes its
  // line and the display's.
  PCBAttribute width(PCBKey::SEG_WIDTH);
  width.SetValue("0.01");
  EXPECT_EQ(WriteAttribute(dir, width, &result), "");
  auto* widthDisplays = new PCBAttributeDisplayList;
  widthDisplays->Add(new TestDisplay);
  width.SetDisplays(widthDisplays);
  EXPECT_EQ(WriteAttribute(dir, width, &result), "@attribute SEG_WIDTH=0.01\ndisplay  test 0 0\n");

  // A stored key and a user attribute are written without displays.
  PCBAttribute clearance(PCBKey::NET_CLEARANCE);
  clearance.SetValue("0.012");
  EXPECT_EQ(WriteAttribute(dir, clearance, &result), "@attribute NET_CLEARANCE=0.012\n");
  PCBAttribute user(0);
  user.SetName("Note");
  EXPECT_EQ(WriteAttribute(dir, user, &result), "@attribute Note=\n");
  ReadOne value = ReadAttribute(dir, "@attribute VALUE=10k 5%\n");
  EXPECT_EQ(WriteAttribute(dir, *value.attr, &result), "@attribute VALUE=10k 5%\n");

  EXPECT_EQ(user.WriteLine(nullptr, nullptr), 1);
}

TEST(AttributeList, CaseDifferentUserNamesReplace) {
  kstv::testing::TestDir dir;
  PCBAttributeList list;
  ReadOne first = ReadAttribute(dir, "@attribute Part=A\n");
  ReadOne second = ReadAttribute(dir, "@attribute PART=B\n");
  EXPECT_EQ(list.AddOrReplace(first.attr.release()), 1);
  EXPECT_EQ(list.AddOrReplace(second.attr.release()), 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.First()->GetName(), "PART");
  EXPECT_STREQ(list.First()->GetValue(), "B");
  EXPECT_EQ(list.FindByName("part"), list.First());
}

// The add-or-replace rule, one row per combination that decides.
TEST(AttributeList, AddOrReplaceTable) {
  struct Case {
    const char* what;
    int key;
    bool displays;
    std::vector<int> marks;
    bool existing;
    int result;
    int count;  // entries afterwards
  };
  const Case cases[] = {
      {"keyed, nothing replaced, not from file", PCBKey::VALUE, false, {}, false, 0, 0},
      {"keyed from file", PCBKey::VALUE, false, {1}, false, 1, 1},
      {"keyed with displays, not from file, nothing replaced", PCBKey::SEG_WIDTH, true, {}, false, 0, 0},
      {"keyed replaces, not from file, no mark 2 or 3", PCBKey::VALUE, false, {}, true, 2, 0},
      {"keyed replaces with mark 2", PCBKey::VALUE, false, {2}, true, 1, 1},
      {"keyed replaces with mark 3", PCBKey::VALUE, false, {3}, true, 1, 1},
      {"removal request removes", PCBKey::VALUE, false, {1, 4}, true, 2, 0},
      {"removal request with nothing to remove", PCBKey::VALUE, false, {1, 4}, false, 0, 0},
      {"always stored", PCBKey::VALUE, false, {10}, false, 1, 1},
      {"always stored beats removal", PCBKey::VALUE, false, {4, 10}, true, 1, 1},
      {"user, not from file, new", 0, false, {}, false, 0, 0},
      {"user from file", 0, false, {1}, false, 1, 1},
      {"user replaces with mark 2", 0, false, {2}, true, 1, 1},
      {"user replaces, no mark", 0, false, {}, true, 2, 0},
  };
  for (const Case& c : cases) {
    PCBAttributeList list;
    PCBAttribute* existing = nullptr;
    if (c.existing) {
      existing = new PCBAttribute(c.key);
      existing->SetName("User");
      existing->SetValue("old");
      list.Append(existing);
    }
    auto offered = std::make_unique<PCBAttribute>(c.key);
    offered->SetName("USER");
    offered->SetValue("new");
    for (int kind : c.marks) offered->Flag(PCB_MARK_SET, kind);
    if (c.displays) {
      auto* displays = new PCBAttributeDisplayList;
      displays->Add(new PCBAttributeDisplay);
      offered->SetDisplays(displays);
    }
    int result = list.AddOrReplace(offered.get());
    if (result == 1) offered.release();
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(list.Count(), c.count) << c.what;
    if (c.count == 1) {
      EXPECT_STREQ(list.First()->GetValue(), "new") << c.what;
    }
  }
}

TEST(AttributeList, AnEntryOfferedAgainStaysOnce) {
  PCBAttributeList list;
  auto* entry = new PCBAttribute(0);
  entry->SetName("Note");
  entry->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  EXPECT_EQ(list.AddOrReplace(entry), 1);
  EXPECT_EQ(list.AddOrReplace(entry), 1);
  EXPECT_EQ(list.Count(), 1);
}

TEST(Attribute, SetKeyBitsAndTheKindThreeBit) {
  // The raw bits, from the key rules: a stored key sets 0x40 (and 0x80 for
  // VALUE and TOLERANCE), any other key 0x20, NET_CLEARANCE also 0x2.
  struct Case {
    int key;
    std::uint32_t bits;
  } cases[] = {{76, 0x40 | 0x80}, {26, 0x20}, {60, 0x2 | 0x40}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PCBAttribute(c.key).GetMarks(), c.bits) << c.key;
  PCBAttribute attr(0);
  attr.Flag(PCB_MARK_SET, 3);
  EXPECT_EQ(attr.GetMarks(), 0x800u);
  EXPECT_EQ(attr.Flag(PCB_MARK_TEST, 3), 1);
  EXPECT_EQ(attr.Flag(PCB_MARK_TEST, 4), 0);  // kind 4 is 0x400
  EXPECT_EQ(KeyByName("width"), 7);
}

// A list of user attributes named by names, each marked as read from a
// file so that offers keep them.
PCBAttribute* UserAttribute(const char* name, const char* value) {
  auto* attr = new PCBAttribute(0);
  attr->SetName(name);
  attr->SetValue(value);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  return attr;
}

TEST(AttributeIter, WalksByPositionAndIndexAndFindsByNameAndKey) {
  PCBAttributeList list;
  AttributeIter none;
  EXPECT_EQ(none.First(), nullptr);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.CopyAllTo(&list), -1);

  AttributeIter at(&list);
  at.Append(UserAttribute("Note", "1"));
  at.Append(UserAttribute("Part", "2"));
  auto* value = new PCBAttribute(PCBKey::VALUE);
  value->SetValue("10k");
  at.Append(value);
  EXPECT_EQ(at.Count(), 3);
  // Each append leaves the position on the attribute it added.
  EXPECT_EQ(at.Current(), value);
  EXPECT_EQ(at.Next(), nullptr);
  EXPECT_STREQ(at.First()->GetName(), "Note");
  EXPECT_STREQ(at.Next()->GetName(), "Part");
  EXPECT_EQ(at.Current(), list.FindByName("Part"));
  EXPECT_EQ(at.Last(), value);
  EXPECT_EQ(at.Next(), nullptr);
  EXPECT_EQ(at.At(0), list.FindByName("Note"));
  EXPECT_EQ(at.At(2), value);
  EXPECT_EQ(at.At(3), nullptr);  // the count is past the end
  EXPECT_EQ(at.At(-1), nullptr);

  // HasName is exact; Contains matches a key by number, a user name
  // without case.
  EXPECT_EQ(at.HasName("Part"), 1);
  EXPECT_EQ(at.HasName("PART"), 0);
  EXPECT_EQ(at.HasName("VALUE"), 1);
  PCBAttribute part(0), other(0), keyed(PCBKey::VALUE), tolerance(PCBKey::TOLERANCE);
  part.SetName("PART");
  other.SetName("Other");
  EXPECT_EQ(at.Contains(&part), 1);
  EXPECT_EQ(at.Contains(&other), 0);
  EXPECT_EQ(at.Contains(&keyed), 1);
  EXPECT_EQ(at.Contains(&tolerance), 0);

  PCBAttributeList copies;
  EXPECT_EQ(at.CopyAllTo(&copies), 0);
  EXPECT_EQ(copies.Count(), 3);
  EXPECT_STREQ(copies.FindByKey(PCBKey::VALUE)->GetValue(), "10k");

  at.DeleteAll();
  EXPECT_EQ(at.Count(), 0);
  EXPECT_EQ(at.Current(), nullptr);
}

TEST(AttributeIter, MergeReplacingTheCurrentAttributeMovesOn) {
  PCBAttributeList list;
  AttributeIter at(&list);
  at.Append(UserAttribute("Note", "old"));
  at.Append(UserAttribute("Part", "P1"));
  EXPECT_STREQ(at.First()->GetName(), "Note");
  // The offer replaces the entry the walk stands on: the walk goes on at
  // the next one, and the new entry is appended at the end.
  EXPECT_EQ(at.Merge(UserAttribute("NOTE", "new")), 1);
  ASSERT_NE(at.Current(), nullptr);
  EXPECT_STREQ(at.Current()->GetName(), "Part");
  EXPECT_STREQ(at.Next()->GetValue(), "new");
  EXPECT_EQ(at.Count(), 2);
  // The offer rules are the list's: a keyed attribute without displays
  // that replaces nothing is not stored.
  PCBAttribute value(PCBKey::VALUE);
  EXPECT_EQ(at.Merge(&value), 0);
  EXPECT_EQ(at.Count(), 2);
}

TEST(AttributeList, CopiesAndWrites) {
  kstv::testing::TestDir dir;
  PCBAttributeList list;
  for (const char* text : {"@attribute A=1\n", "@attribute SEG_WIDTH=2\n", "@attribute NET_PRIORITY=3\n"}) {
    ReadOne r = ReadAttribute(dir, text);
    list.Append(r.attr.release());
  }
  PCBAttributeList copy;
  EXPECT_EQ(list.CopyAllTo(&copy), 0);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.First(), list.First());
  EXPECT_EQ(copy.HasKey(PCBKey::SEG_WIDTH), 1);
  EXPECT_EQ(copy.HasName("a"), 1);
  {
    CManagedFile out(CPathName(dir.win("work/list.tza").c_str()), "wb");
    EXPECT_EQ(copy.WriteAll(nullptr, &out), 0);
  }
  // The built-in key without displays is left out.
  EXPECT_EQ(dir.read("work/list.tza"), "@attribute A=1\n@attribute NET_PRIORITY=3\n");

  EXPECT_EQ(list.AnySelected(), 0);
  auto* displays = new PCBAttributeDisplayList;
  auto* display = new PCBAttributeDisplay;
  display->SetSelected(1);
  displays->Add(display);
  list.First()->SetDisplays(displays);
  EXPECT_EQ(list.AnySelected(), 1);
  std::unique_ptr<PCBAttributeList> unselected(list.CopyUnselected());
  ASSERT_NE(unselected, nullptr);
  EXPECT_EQ(unselected->Count(), 2);
  EXPECT_EQ(unselected->HasName("A"), 0);

  PCBAttribute* second = list.FindByKey(PCBKey::SEG_WIDTH);
  EXPECT_EQ(list.Remove(second), 1);
  EXPECT_EQ(list.Remove(second), 0);
  delete second;
  EXPECT_EQ(list.Count(), 2);
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

TEST(AttributeItem, ForwardsToDisplaysWithTheValueInTheContext) {
  PCBAttribute attr(PCBKey::REFDES);
  PCBItemContext ctx;
  PCBPoint point{0.0, 0.0};
  EXPECT_EQ(attr.DistanceToPoint(&ctx, &point), kPCBNoDistance);
  auto* displays = new PCBAttributeDisplayList;
  auto* near = new TestDisplay;
  near->distance = 0.25;
  auto* far = new TestDisplay;
  far->distance = 0.5;
  displays->Add(far);
  displays->Add(near);
  attr.SetDisplays(displays);
  // Without a value nothing is picked.
  EXPECT_EQ(attr.DistanceToPoint(&ctx, &point), kPCBNoDistance);
  attr.SetValue("U7");
  ctx.valueText = "outer";
  EXPECT_EQ(attr.DrawLit(&ctx, nullptr), 1);
  EXPECT_EQ(near->seenValue, "U7");
  EXPECT_EQ(far->seenValue, "U7");
  EXPECT_STREQ(ctx.valueText, "outer");
  EXPECT_EQ(attr.DistanceToPoint(&ctx, &point), 0.25);
  EXPECT_EQ(ctx.hitItem, near);
  EXPECT_STREQ(ctx.valueText, "outer");

  EXPECT_EQ(attr.IsSelected(), 0);
  attr.SetSelected(1);
  EXPECT_EQ(attr.IsSelected(), 1);
  EXPECT_EQ(near->IsSelected(), 1);
  attr.SetSelected(0);
  near->state |= PCB_PICKED | PCB_PICKABLE;
  far->state |= PCB_PICKED;  // picked but not pickable: stays unselected
  EXPECT_EQ(attr.SelectPicked(&ctx), 0);
  EXPECT_EQ(near->IsSelected(), 1);
  EXPECT_EQ(far->IsSelected(), 0);
  attr.ClearPicked();
  EXPECT_EQ(near->IsPicked(), 0);
  EXPECT_EQ(attr.PassesFilterIn(&ctx, nullptr), 2);

  std::unique_ptr<PCBItem> clone(attr.Clone());
  auto* copy = static_cast<PCBAttribute*>(clone.get());
  EXPECT_STREQ(copy->GetValue(), "U7");
  EXPECT_EQ(copy->GetDisplays()->Count(), 2);
  EXPECT_EQ(attr.Duplicate(0, nullptr, nullptr), -1);
}

TEST(AttributeItem, DisplayBoundsAreTheUnionOfTheDisplays) {
  PCBAttribute attr(PCBKey::REFDES);
  attr.SetValue("U1");
  PCBItemContext ctx;
  ctx.originX = 10.0;
  ctx.hasExtent = 1;
  ctx.extent = PCBRect{-5.0, 5.0, 5.0, -5.0};
  PCBRect box;
  EXPECT_EQ(attr.GetDisplayBounds(&ctx, &box), 0);
  EXPECT_EQ(box.left, 1e6);
  EXPECT_EQ(box.right, -1e6);
  EXPECT_EQ(box.top, -1e6);
  EXPECT_EQ(box.bottom, 1e6);
  auto* displays = new PCBAttributeDisplayList;
  auto* a = new TestDisplay;
  a->height = 0.1;
  auto* b = new TestDisplay;
  b->height = 0.1;
  b->x = 1.0;
  b->y = -2.0;
  displays->Add(a);
  displays->Add(b);
  attr.SetDisplays(displays);
  EXPECT_EQ(attr.GetDisplayBounds(&ctx, &box), 1);
  // a: 9.9..10.3 x -0.1..0.1; b: 10.9..11.3 x -2.1..-1.9 (two characters).
  EXPECT_DOUBLE_EQ(box.left, 9.9);
  EXPECT_DOUBLE_EQ(box.right, 11.3);
  EXPECT_DOUBLE_EQ(box.top, 0.1);
  EXPECT_DOUBLE_EQ(box.bottom, -2.1);
  // The caller's own extent is left alone.
  EXPECT_EQ(ctx.extent.left, -5.0);
}

TEST(AttributeItem, UnshareDisplays) {
  PCBAttribute attr(0);
  attr.SetName("N");
  attr.SetValue("v");
  attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  EXPECT_EQ(attr.UnshareDisplays(true), &attr);  // no displays: nothing shared
  auto* displays = new PCBAttributeDisplayList;
  displays->Add(new PCBAttributeDisplay);
  attr.SetDisplays(displays);
  EXPECT_EQ(attr.UnshareDisplays(false), &attr);
  std::unique_ptr<PCBAttribute> own(attr.UnshareDisplays(true));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own.get(), &attr);
  EXPECT_NE(own->GetDisplays(), attr.GetDisplays());
  EXPECT_EQ(own->GetDisplays()->Count(), 1);
  EXPECT_STREQ(own->GetName(), "N");
  EXPECT_STREQ(own->GetValue(), "v");
  EXPECT_EQ(own->GetMarks(), attr.GetMarks());
}

TEST(AttributeItem, DisplayOutputsAreTheKeepoutsOfTheValue) {
  kstv::testing::TestDir dir;
  PCBLayerTable table(0, 1);
  PCBItemContext ctx;
  ctx.layers = &table;
  PCBAttribute value(PCBKey::VALUE);
  value.SetValue("A");
  // One display on the silk layer (no keep-out there), one on the top
  // signal layer: the box of "A" at unit 0.01 is 0.18 long, 0.32 high.
  auto* displays = new PCBAttributeDisplayList;
  auto* silk = new PCBAttributeDisplay;
  table.GetMirrorPair(table.GetSilkTop(), silk->layers);
  displays->Add(silk);
  auto* top = new PCBAttributeDisplay;
  top->x = 1.0;
  top->y = 2.0;
  top->height = 0.21;
  top->justification = 6;
  table.GetMirrorPair(table.GetTop(), top->layers);
  displays->Add(top);
  {
    CManagedFile out(CPathName(dir.win("work/k.dsn").c_str()), "wb");
    EXPECT_EQ(value.WriteDisplayOutputs(0, &out, &ctx), 0);  // no displays: nothing
    value.SetDisplays(displays);
    EXPECT_EQ(value.WriteDisplayOutputs(0, &out, &ctx), 0);
  }
  EXPECT_EQ(dir.read("work/k.dsn"),
            "    (keepout (polygon Component 0\n"
            "      1.000000 2.000000\n"
            "      1.180000 2.000000\n"
            "      1.180000 2.320000\n"
            "      1.000000 2.320000\n"
            "      1.000000 2.000000\n"
            "    ))");
}

TEST(AttributeItem, DeselectIfCurrentCountsTheDisplaysStillSelected) {
  PCBAttribute attr(PCBKey::REFDES);
  attr.SetValue("U1");
  auto* displays = new PCBAttributeDisplayList;
  auto* hit = new PCBAttributeDisplay;
  auto* other = new PCBAttributeDisplay;
  auto* plain = new PCBAttributeDisplay;
  displays->Add(hit);
  displays->Add(other);
  displays->Add(plain);
  attr.SetDisplays(displays);
  hit->SetSelected(1);
  other->SetSelected(1);
  PCBItemContext ctx;
  // No current hit: both selected ones stay.
  EXPECT_EQ(attr.DeselectIfCurrent(&ctx), 2);
  EXPECT_EQ(attr.DeselectIfCurrent(nullptr), 2);
  // The context's current hit item loses its selection.
  ctx.hitItem = hit;
  EXPECT_EQ(attr.DeselectIfCurrent(&ctx), 1);
  EXPECT_EQ(hit->IsSelected(), 0);
  EXPECT_EQ(other->IsSelected(), 1);
  EXPECT_EQ(plain->IsSelected(), 0);
}

TEST(AttributeItem, DuplicatePartsMovesTheSelectedDisplaysOrAllWhenTheChangeAsks) {
  // a at x 1 is selected, b at x 2 is not; both 0.1 high. The change
  // moves by +1 in x (dx -1) or scales by 2 about the origin; isf asks for
  // every display.
  struct {
    std::int32_t isf;
    double dx, s;
    double ax, bx, aHeight, bHeight;
  } cases[] = {
      {0, -1.0, 1.0, 2.0, 2.0, 0.1, 0.1},
      {1, -1.0, 1.0, 2.0, 3.0, 0.1, 0.1},
      {1, 0.0, 2.0, 2.0, 4.0, 0.2, 0.2},
      {0, 0.0, 2.0, 2.0, 2.0, 0.2, 0.1},
  };
  for (const auto& c : cases) {
    PCBAttribute attr(PCBKey::REFDES);
    attr.SetValue("U1");
    auto* displays = new PCBAttributeDisplayList;
    auto* a = new PCBAttributeDisplay;
    auto* b = new PCBAttributeDisplay;
    a->x = 1.0, b->x = 2.0;
    a->height = b->height = 0.1;
    displays->Add(a);
    displays->Add(b);
    attr.SetDisplays(displays);
    a->SetSelected(1);
    PCBPlacement change;
    change.isf = c.isf;
    change.dx = c.dx;
    change.s = c.s;
    attr.DuplicateParts(&change, nullptr);
    EXPECT_DOUBLE_EQ(a->x, c.ax) << c.isf << " " << c.s;
    EXPECT_DOUBLE_EQ(b->x, c.bx) << c.isf << " " << c.s;
    EXPECT_DOUBLE_EQ(a->height, c.aHeight) << c.isf << " " << c.s;
    EXPECT_DOUBLE_EQ(b->height, c.bHeight) << c.isf << " " << c.s;
    EXPECT_DOUBLE_EQ(a->y, 0.0);
    // Without a change nothing moves.
    attr.DuplicateParts(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(a->x, c.ax);
  }
}

TEST(AttributeItem, MakeEditorItemGivesAFootprintTextOfTheAttribute) {
  PCBLayerTable table(1, 1);
  PCBLayer* silk = table.GetSilkTop();
  struct {
    int key;
    const char* name;
    int textKey;
  } cases[] = {
      {PCBKey::REFDES_TEMPLATE, nullptr, PCBKey::REFDES_TEMPLATE},
      {PCBKey::CTN_TEMPLATE, nullptr, PCBKey::CTN_TEMPLATE},
      {PCBKey::TEXT, nullptr, PCBKey::TEXT},
      {0, "VENDOR", PCBKey::TEXT},  // a user attribute: a plain text of its value
  };
  for (const auto& c : cases) {
    PCBAttribute attr(c.key);
    if (c.name != nullptr) attr.SetName(c.name);
    attr.SetValue("RRRR");
    auto* displays = new PCBAttributeDisplayList;
    auto* display = new PCBAttributeDisplay;
    display->x = 0.25;
    display->y = -0.5;
    display->height = 0.08;
    display->layers[0] = display->layers[1] = silk;
    displays->Add(display);
    attr.SetDisplays(displays);

    std::unique_ptr<PCBItem> made(attr.MakeEditorItem(nullptr));
    auto* text = dynamic_cast<PCBFootprintText*>(made.get());
    ASSERT_NE(text, nullptr) << c.key;
    EXPECT_NE(made.get(), &attr);
    EXPECT_EQ(text->GetTextKey(), c.textKey) << c.key;
    ASSERT_NE(text->GetTextAttribute(), nullptr) << c.key;
    EXPECT_EQ(text->GetTextAttribute()->GetKey(), c.textKey) << c.key;
    EXPECT_STREQ(text->GetText(), "RRRR");
    EXPECT_EQ(text->GetLayer(), silk);
    PCBPoint origin;
    ASSERT_EQ(text->GetOrigin(&origin), 1);
    EXPECT_DOUBLE_EQ(origin.x, 0.25);
    EXPECT_DOUBLE_EQ(origin.y, -0.5);
    // A copy: the attribute keeps its own displays.
    EXPECT_NE(text->GetTextAttribute()->GetDisplays(), attr.GetDisplays());
    EXPECT_EQ(PCBAttribute::DisplayListsDiffer(text->GetTextAttribute()->GetDisplays(), attr.GetDisplays()), 0);
  }
}

TEST(FootprintText, TemplateCodesAreOnlyTheTwoTemplateKeys) {
  struct {
    std::int32_t code;
    std::int32_t textKey;
  } cases[] = {{PCBKey::REFDES_TEMPLATE, PCBKey::REFDES_TEMPLATE},
               {PCBKey::CTN_TEMPLATE, PCBKey::CTN_TEMPLATE},
               {PCBKey::TEXT, PCBKey::TEXT},
               {PCBKey::REFDES, PCBKey::TEXT},
               {0, PCBKey::TEXT}};
  for (const auto& c : cases) {
    PCBLayerTable table(1, 1);
    PCBFootprintText text(0.0, 0.0, "CCCCCCC", nullptr, table.GetSilkTop(), nullptr);
    text.SetTemplateCode(c.code);
    EXPECT_EQ(text.GetTextKey(), c.textKey) << c.code;
    ASSERT_NE(text.GetTextAttribute(), nullptr);
    // The text answers under its key, the attribute carries it too.
    EXPECT_EQ(text.GetTextAttribute()->GetKey(), c.textKey) << c.code;
    PCBAttribute asked(c.textKey);
    EXPECT_NE(text.GetProperty(&asked), 0) << c.code;
    EXPECT_STREQ(asked.GetValue(), "CCCCCCC");
  }
}

TEST(FootprintText, ItsCopiesStayFootprintTextsOfItsTemplate) {
  PCBLayerTable table(1, 1);
  PCBFootprintText text(0.5, 0.25, "RRRR", nullptr, table.GetSilkTop(), nullptr);
  text.SetTemplateCode(PCBKey::REFDES_TEMPLATE);
  // Every road to a copy: a clone shares the attribute, a duplicate and a
  // group copy take the text's.
  struct {
    const char* road;
    bool sharesAttribute;
  } cases[] = {{"clone", true}, {"duplicate", false}, {"group", true}};
  for (const auto& c : cases) {
    PCBItem* raw = nullptr;
    if (std::strcmp(c.road, "clone") == 0) raw = text.Clone();
    if (std::strcmp(c.road, "duplicate") == 0) ASSERT_EQ(text.DuplicateInto(nullptr, &raw, nullptr), 0);
    if (std::strcmp(c.road, "group") == 0) ASSERT_EQ(text.MakeGroup(&raw, 0), 0);
    std::unique_ptr<PCBItem> copy(raw);
    auto* made = dynamic_cast<PCBFootprintText*>(copy.get());
    ASSERT_NE(made, nullptr) << c.road;
    EXPECT_EQ(made->GetTextKey(), PCBKey::REFDES_TEMPLATE) << c.road;
    ASSERT_NE(made->GetTextAttribute(), nullptr) << c.road;
    EXPECT_EQ(made->GetTextAttribute() == text.GetTextAttribute(), c.sharesAttribute) << c.road;
    EXPECT_EQ(made->GetTextAttribute()->GetKey(), PCBKey::REFDES_TEMPLATE) << c.road;
    EXPECT_STREQ(made->GetText(), "RRRR") << c.road;
    EXPECT_EQ(made->GetLayer(), table.GetSilkTop()) << c.road;
  }
}

TEST(Attribute, ValueStorageReusedWithoutLeakingOldText) {
  PCBAttribute attr(PCBKey::REFDES);
  EXPECT_EQ(attr.HasValue(), 0);
  EXPECT_STREQ(attr.GetValue(), "");
  struct Step {
    const char* text;
    int has;
    const char* seen;
  };
  const Step steps[] = {{"LONGER_VALUE", 1, "LONGER_VALUE"}, {"ab", 1, "ab"}, {"", 1, ""},
                        {nullptr, 0, ""}, {"xyz", 1, "xyz"}, {"a much longer value than before", 1, "a much longer value than before"}};
  for (const Step& s : steps) {
    EXPECT_EQ(attr.SetValue(s.text), 0);
    EXPECT_EQ(attr.HasValue(), s.has) << (s.text ? s.text : "(null)");
    EXPECT_STREQ(attr.GetValue(), s.seen);
  }
  // The value's own text, or its tail, as the new value.
  EXPECT_EQ(attr.SetValue(attr.GetValue()), 0);
  EXPECT_STREQ(attr.GetValue(), "a much longer value than before");
  EXPECT_EQ(attr.SetValue(attr.GetValue() + 2), 0);
  EXPECT_STREQ(attr.GetValue(), "much longer value than before");
  PCBAttribute copy;
  EXPECT_EQ(attr.CopyTo(&copy), 0);
  EXPECT_STREQ(copy.GetValue(), "much longer value than before");
  attr.SetValue(nullptr);
  EXPECT_EQ(attr.CopyTo(&copy), 0);
  EXPECT_EQ(copy.HasValue(), 0);
}

TEST(Attribute, ResetMakesAFreshAttributeOfTheKey) {
  const int keys[] = {PCBKey::REFDES, PCBKey::NETNAME, PCBKey::NET_CLEARANCE, PCBKey::VALUE, 0};
  for (int key : keys) {
    PCBAttribute used(PCBKey::TEXT);
    used.SetValue("old text");
    used.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    used.Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
    used.SetDisplays(new PCBAttributeDisplayList);
    used.Reset(key);
    const PCBAttribute fresh(key);
    EXPECT_EQ(used.GetKey(), key);
    EXPECT_EQ(used.GetMarks(), fresh.GetMarks()) << key;
    EXPECT_EQ(used.HasValue(), 0);
    EXPECT_STREQ(used.GetValue(), "");
    EXPECT_STREQ(used.GetName(), fresh.GetName());
    EXPECT_EQ(used.GetDisplays(), nullptr);
    EXPECT_EQ(used.SetValue("new"), 0);
    EXPECT_STREQ(used.GetValue(), "new");
  }
  PCBAttribute named;
  EXPECT_EQ(named.SetName("USER_ATTR"), 0);
  named.Reset(0);
  EXPECT_STREQ(named.GetName(), "");
}

// Each display is a TestDisplay of height 0.1 at x = its index: with the
// two-character value its box runs from x - 0.1 to x + 0.1 + 0.2, so the
// union's right edge is (count - 1) + 0.3. Component stacks at order 1 and
// Solder at 2; side 1 shows a display on its second layer.
TEST(AttributeItem, DisplayBoundsNameTheLowestAndHighestDisplays) {
  PCBLayerTable table(0, 1);
  PCBLayer* component = table.FindByName("Component", 0);
  PCBLayer* solder = table.FindByName("Solder", 0);
  ASSERT_NE(component, nullptr);
  ASSERT_NE(solder, nullptr);
  component->SetOrder(1);
  solder->SetOrder(2);
  struct Shown {
    PCBLayer* first;
    PCBLayer* second;
    int side;
  };
  struct Case {
    std::vector<Shown> displays;
    int bottom;  // index of the expected bottom display, -1: none
    int top;
    double right;
  } cases[] = {
      {{}, -1, -1, -1e6},
      {{{component, solder, 0}}, 0, 0, 0.3},
      // Orders 2, 1, 2: the first of the two highest is the top.
      {{{solder, component, 0}, {component, solder, 0}, {solder, component, 0}}, 1, 0, 2.3},
      // Orders 1, 2 (its second layer), 1.
      {{{component, component, 0}, {component, solder, 1}, {component, solder, 0}}, 0, 1, 2.3},
  };
  for (const Case& c : cases) {
    PCBAttribute attr(PCBKey::REFDES);
    attr.SetValue("U1");
    std::vector<PCBAttributeDisplay*> made;
    if (!c.displays.empty()) {
      auto* list = new PCBAttributeDisplayList;
      for (const Shown& shown : c.displays) {
        auto* d = new TestDisplay;
        d->height = 0.1;
        d->x = static_cast<double>(made.size());
        d->layers[0] = shown.first;
        d->layers[1] = shown.second;
        d->side = shown.side;
        list->Add(d);
        made.push_back(d);
      }
      attr.SetDisplays(list);
    }
    PCBItemContext ctx;
    PCBRect box;
    // Both answers start as something else, so a missing answer shows.
    TestDisplay stale;
    PCBAttributeDisplay* bottom = &stale;
    PCBAttributeDisplay* top = &stale;
    EXPECT_EQ(attr.GetDisplayBounds(&ctx, &box, &bottom, &top), c.displays.empty() ? 0 : 1);
    EXPECT_EQ(bottom, c.bottom < 0 ? nullptr : made[c.bottom]);
    EXPECT_EQ(top, c.top < 0 ? nullptr : made[c.top]);
    EXPECT_DOUBLE_EQ(box.right, c.right);
    // The union alone answers the same box.
    PCBRect unionOnly;
    attr.GetDisplayBounds(&ctx, &unionOnly);
    EXPECT_DOUBLE_EQ(unionOnly.right, box.right);
  }
}

// Displays at distances 0.5, 0.05, none, 2.0 and 0 from the point, a hit
// being no further than 0.1: steps from the start hit index 1, then 4, then
// run out; the display without a distance is no hit even for a huge range.
TEST(AttributeItem, FindNextHitResumesAfterTheLastHit) {
  PCBAttribute attr(PCBKey::REFDES);
  attr.SetValue("R5");
  auto* list = new PCBAttributeDisplayList;
  std::vector<TestDisplay*> made;
  for (double distance : {0.5, 0.05, kPCBNoDistance, 2.0, 0.0}) {
    auto* d = new TestDisplay;
    d->distance = distance;
    list->Add(d);
    made.push_back(d);
  }
  attr.SetDisplays(list);
  PCBItemContext ctx;
  TestDisplay callersHit;
  ctx.hitItem = &callersHit;
  ctx.bestDistance = 0.75;

  struct Step {
    int startAt;
    double range;
    int answer;
    int positionAfter;
    bool owned;
  } steps[] = {
      {0, 0.1, 1, 2, true},
      {2, 0.1, 1, 5, true},
      {5, 0.1, 0, 5, false},
      {2, 1.0, 1, 5, true},    // 2.0 is out of range, 0 is in
      {2, 1e9, 1, 4, true},    // no distance is no hit, 2.0 now is
      {1, 0.1, 1, 2, true},
  };
  for (const Step& step : steps) {
    PCBDisplaySearch search;
    search.displays = attr.GetDisplays();
    search.position = step.startAt;
    search.range = step.range;
    EXPECT_EQ(attr.FindNextHit(&ctx, &search), step.answer) << step.startAt << " " << step.range;
    EXPECT_EQ(search.position, step.positionAfter) << step.startAt << " " << step.range;
    EXPECT_EQ(search.foundOwner, step.owned ? &attr : nullptr);
  }
  EXPECT_EQ(made[1]->seenValue, "R5");
  EXPECT_EQ(ctx.hitItem, &callersHit);
  EXPECT_EQ(ctx.bestDistance, 0.75);

  // A search over another list, or none, is not this attribute's.
  PCBAttributeDisplayList foreign;
  PCBDisplaySearch search;
  search.displays = &foreign;
  search.position = 1;
  EXPECT_EQ(attr.FindNextHit(&ctx, &search), 0);
  EXPECT_EQ(search.position, 1);
  EXPECT_EQ(search.foundOwner, nullptr);
  EXPECT_EQ(attr.FindNextHit(&ctx, nullptr), 0);
}

}  // namespace attribute_test
