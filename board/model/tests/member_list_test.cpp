// The member lists: borrowed members in front of owned ones, each freed
// exactly once (counted by the live test items, and checked under the
// address sanitizer when the build has it), the copies, the record reader
// and writer, and the broadcasts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "board/model/member_list.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace member_list_test {

using ViaList = PCBMemberList<TestItem, PCBViaListTraits>;
using SegList = PCBMemberList<TestItem, PCBSegmentListTraits>;
using FillList = PCBMemberList<TestItem, PCBShapeListTraits>;

// The members' labels, head to tail, with "|" after the front mark (the
// last node holding it: a list may hold one item twice).
template <class List>
std::string Labels(List& list) {
  int markAt = -1;
  int index = 0;
  for (TestItem* item = list.First(); item != nullptr; item = list.Next(), ++index)
    if (item == list.GetFrontMark()) markAt = index;
  std::string text;
  index = 0;
  for (TestItem* item = list.First(); item != nullptr; item = list.Next(), ++index) {
    if (!text.empty() && text.back() != '|') text += ",";
    text += item->label;
    if (index == markAt) text += "|";
  }
  return text;
}

TEST(MemberList, CloneListReversesAndBorrowsEverything) {
  const int before = TestItem::Live();
  {
    ViaList list;
    list.AddOwned(new TestItem("a"));
    list.AddOwned(new TestItem("b"));
    list.AddOwned(new TestItem("c"));
    EXPECT_EQ(Labels(list), "a,b,c");
    std::unique_ptr<ViaList> clone(list.CloneList(nullptr, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Labels(*clone), "c,b,a|");
    clone->DeleteOwned();  // frees nothing: all borrowed
    EXPECT_EQ(TestItem::Live(), before + 3);
    EXPECT_EQ(clone->Count(), 0);
    EXPECT_EQ(clone->GetFrontMark(), nullptr);
  }
  EXPECT_EQ(TestItem::Live(), before);
}

TEST(MemberList, DeleteOwnedFreesExactlyTheOwned) {
  const int before = TestItem::Live();
  TestItem x("x"), y("y");
  {
    ViaList list;
    list.AddBorrowed(&x);
    list.AddBorrowed(&y);
    list.AddOwned(new TestItem("p"));
    list.AddOwned(new TestItem("q"));
    EXPECT_EQ(Labels(list), "y,x|p,q");
    EXPECT_EQ(TestItem::Live(), before + 4);
    list.DeleteOwned();
    EXPECT_EQ(TestItem::Live(), before + 2);
    list.AddOwned(new TestItem("r"));  // a list with nothing borrowed
  }
  EXPECT_EQ(TestItem::Live(), before + 2);
}

TEST(MemberList, DeleteAllFreesBorrowedAndOwnedAlike) {
  const int before = TestItem::Live();
  SegList list;
  list.AddBorrowed(new TestItem("x"));
  list.AddBorrowed(new TestItem("y"));
  list.AddOwned(new TestItem("p"));
  EXPECT_EQ(Labels(list), "y,x|p");
  list.DeleteAll();
  EXPECT_EQ(TestItem::Live(), before);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetFrontMark(), nullptr);
  EXPECT_EQ(list.First(), nullptr);
}

// A fill list made from a version's three fills and one fill of its own
// deletes only its own one; an empty one answers no pick distance.
TEST(MemberList, AFillListCopiedFromAVersionDeletesOnlyItsOwnFill) {
  const int before = TestItem::Live();
  {
    FillList older;
    older.AddOwned(new TestItem("f1"));
    older.AddOwned(new TestItem("f2"));
    older.AddOwned(new TestItem("f3"));
    FillList own;
    own.AddBorrowed(new TestItem("n"));  // handed over below, freed by the copy
    std::unique_ptr<FillList> copy(older.CloneList(&own, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Labels(*copy), "f3,f2,f1|n");
    own.First();
    own.RemoveCurrent();  // own lets n go: the copy owns it now
    EXPECT_EQ(own.Count(), 0);
    copy->DeleteOwned();
    EXPECT_EQ(TestItem::Live(), before + 3);
    EXPECT_EQ(older.Count(), 3);
    FillList empty;
    PCBItemContext ctx;
    PCBPoint point{0.0, 0.0};
    EXPECT_EQ(empty.PickDistanceMembers(&ctx, &point), kPCBNoDistance);
  }
  EXPECT_EQ(TestItem::Live(), before);
}

TEST(MemberList, RemovingTheMarkMovesItBack) {
  TestItem a("a"), b("b"), c("c");
  ViaList list;
  list.AddBorrowed(&a);
  list.AddBorrowed(&b);
  list.AddBorrowed(&c);
  list.AddOwned(new TestItem("o"));
  EXPECT_EQ(Labels(list), "c,b,a|o");
  // The cursor on a, the marked member.
  list.First();
  list.Next();
  list.Next();
  ASSERT_EQ(list.Current(), &a);
  list.RemoveCurrent();
  EXPECT_EQ(list.Current()->label, "o");
  EXPECT_EQ(Labels(list), "c,b|o");
  list.First();
  list.RemoveCurrent();  // c, not marked
  EXPECT_EQ(Labels(list), "b|o");
  list.First();
  list.RemoveCurrent();  // the only borrowed one
  EXPECT_EQ(list.GetFrontMark(), nullptr);
  EXPECT_EQ(Labels(list), "o");
}

TEST(MemberList, TakeOwnershipClonesTheBorrowed) {
  const int before = TestItem::Live();
  TestItem a("a"), b("b");
  {
    ViaList list;
    list.AddBorrowed(&a);
    list.AddBorrowed(&b);
    list.AddOwned(new TestItem("o"));
    EXPECT_EQ(list.TakeOwnership(), 0);
    EXPECT_EQ(Labels(list), "o,b,a");
    EXPECT_EQ(list.GetFrontMark(), nullptr);
    EXPECT_EQ(TestItem::Live(), before + 5);
    list.First();
    EXPECT_NE(list.Next(), &b);  // a copy now
  }
  EXPECT_EQ(TestItem::Live(), before + 2);
}

// The connection list keeps the order members come in: the borrowed ones,
// "|", then the owned ones, the first of which carries the mark.
using ConnectionList = PCBMemberList<TestItem, PCBConnectionListTraits>;

std::string Parts(ConnectionList& list) {
  const int borrowed = list.BorrowedCount();
  std::string text;
  int index = 0;
  for (TestItem* item = list.First(); item != nullptr; item = list.Next(), ++index) {
    if (index == borrowed) text += "|";
    else if (index > 0) text += ",";
    text += item->label;
  }
  if (index == borrowed) text += "|";
  return text;
}

TEST(ConnectionMemberList, BorrowedInOrderInFrontOfTheOwnedTheFirstOwnedMarked) {
  const int before = TestItem::Live();
  TestItem a("a"), b("b"), e("e");
  {
    ConnectionList list;
    list.Append(&a);
    list.Append(&b);
    EXPECT_EQ(Parts(list), "a,b|");
    EXPECT_EQ(list.GetFrontMark(), nullptr);
    auto* c = new TestItem("c");
    list.AppendMarked(c);
    list.AppendMarked(new TestItem("d"));
    EXPECT_EQ(list.GetFrontMark(), c);
    // Borrowed once something is owned: in front of the marked one.
    list.AddBorrowed(&e);
    list.AddOwned(new TestItem("f"));
    EXPECT_EQ(Parts(list), "a,b,e|c,d,f");
    EXPECT_EQ(list.GetFrontMark(), c);
    std::unique_ptr<ConnectionList> clone(list.CloneList(nullptr, 0));
    EXPECT_EQ(Parts(*clone), "a,b,e,c,d,f|");
    EXPECT_EQ(TestItem::Live(), before + 6);
  }
  // c, d and f went with the list; the borrowed ones are someone else's.
  EXPECT_EQ(TestItem::Live(), before + 3);
}

TEST(ConnectionMemberList, RemovingTheMarkedOneHandsTheMarkOn) {
  TestItem a("a");
  ConnectionList list;
  list.Append(&a);
  TestItem c("c"), d("d");
  list.AppendMarked(&c);
  list.AppendMarked(&d);
  // Cursor label removed, the list after it, the marked one after it.
  const std::vector<std::tuple<std::string, std::string, std::string>> steps = {
      {"a", "|c,d", "c"},  // a borrowed one: the mark stays
      {"c", "|d", "d"},    // the marked one: the next one takes the mark
      {"d", "|", ""},      // the last owned one: no mark, nothing owned
  };
  for (const auto& [label, after, marked] : steps) {
    for (TestItem* item = list.First(); item != nullptr && item->label != label; item = list.Next()) {
    }
    ASSERT_NE(list.Current(), nullptr) << label;
    list.RemoveCurrent();
    EXPECT_EQ(Parts(list), after) << label;
    const PCBItem* mark = list.GetFrontMark();
    EXPECT_EQ(mark != nullptr ? static_cast<const TestItem*>(mark)->label : "", marked) << label;
  }
  // With no mark everything appended is borrowed again.
  list.Append(&a);
  EXPECT_EQ(Parts(list), "a|");
  list.DeleteOwned();
}

TEST(ConnectionMemberList, DeleteBeforeMarkDestroysTheBorrowedOnesOnly) {
  const int before = TestItem::Live();
  {
    ConnectionList list;
    list.Append(new TestItem("a"));
    list.Append(new TestItem("b"));
    list.AppendMarked(new TestItem("c"));
    list.AppendMarked(new TestItem("d"));
    list.First();  // the cursor on a, destroyed: it moves on with the walk
    list.DeleteBeforeMark();
    EXPECT_EQ(TestItem::Live(), before + 2);
    EXPECT_EQ(Parts(list), "|c,d");
    ASSERT_NE(list.GetFrontMark(), nullptr);
    EXPECT_EQ(static_cast<TestItem*>(list.GetFrontMark())->label, "c");
  }
  EXPECT_EQ(TestItem::Live(), before);
  {
    // No mark: every member is borrowed, and every one goes.
    ConnectionList list;
    list.Append(new TestItem("a"));
    list.Append(new TestItem("b"));
    list.DeleteBeforeMark();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(TestItem::Live(), before);
  }
  {
    ConnectionList list;
    list.Append(new TestItem("a"));
    list.AppendMarked(new TestItem("b"));
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(TestItem::Live(), before);
  }
}

TEST(ConnectionMemberList, TakeOwnershipAppendsCopiesOfTheBorrowed) {
  const int before = TestItem::Live();
  TestItem a("a"), b("b");
  {
    ConnectionList list;
    list.Append(&a);
    list.Append(&b);
    auto* o = new TestItem("o");
    list.AppendMarked(o);
    EXPECT_EQ(list.TakeOwnership(), 0);
    EXPECT_EQ(Parts(list), "|o,a,b");
    EXPECT_EQ(list.GetFrontMark(), o);
    list.First();
    EXPECT_NE(list.Next(), &a);  // a copy now
    EXPECT_EQ(TestItem::Live(), before + 5);

    // All borrowed: the first copy takes the mark.
    ConnectionList all;
    all.Append(&a);
    all.Append(&b);
    EXPECT_EQ(all.TakeOwnership(), 0);
    EXPECT_EQ(Parts(all), "|a,b");
    EXPECT_EQ(all.GetFrontMark(), all.Items()->GetHead()->data);
    EXPECT_EQ(TestItem::Live(), before + 7);
  }
  EXPECT_EQ(TestItem::Live(), before + 2);
}

// A fill list's moved copy asks every fill, selected or not, and owns each
// copy a fill gives (these test fills copy themselves whenever asked).
TEST(MemberList, AFillListMovesEveryFillThatGivesACopy) {
  const int before = TestItem::Live();
  {
    FillList list;
    for (const char* label : {"a", "b", "c"}) list.AddOwned(new TestItem(label));
    list.First();
    list.Next()->SetSelected(1);  // b
    std::unique_ptr<FillList> moved(list.CopyTransformed(nullptr, 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Labels(*moved), "a,b,c");
    EXPECT_EQ(moved->GetFrontMark(), nullptr);
    EXPECT_EQ(TestItem::Live(), before + 6);
    for (TestItem* copy = moved->First(); copy != nullptr; copy = moved->Next())
      EXPECT_FALSE(PtrListHolds(list.Items(), copy));
  }
  EXPECT_EQ(TestItem::Live(), before);
}

TEST(MemberList, CopiesBorrowTheUnchangedAndOwnTheNew) {
  const int before = TestItem::Live();
  {
    ViaList list;
    for (const char* label : {"a", "b", "c"}) list.AddOwned(new TestItem(label));
    list.First();
    list.Next()->SetSelected(1);  // b

    std::unique_ptr<ViaList> unselected(list.CopyUnselected());
    EXPECT_EQ(Labels(*unselected), "c,a|");
    std::unique_ptr<ViaList> selected(list.CopySelected());
    EXPECT_EQ(Labels(*selected), "b");
    EXPECT_NE(selected->First(), list.Items()->GetHead()->next->data);
    std::unique_ptr<ViaList> moved(list.CopyTransformed(nullptr, 0));
    EXPECT_EQ(Labels(*moved), "c,a|b");

    ViaList other;
    other.AddOwned(new TestItem("d"));
    std::unique_ptr<ViaList> merged(list.CloneList(&other, 1));
    EXPECT_EQ(Labels(*merged), "c,b,a|d");
    other.First();
    other.RemoveCurrent();
    std::unique_ptr<ViaList> both(list.CloneList(merged.get(), 0));
    EXPECT_EQ(Labels(*both), "d,a,b,c,c,b,a|");

    ViaList* out = nullptr;
    int count = 0;
    EXPECT_EQ(list.CopyWithAttributes(nullptr, nullptr, &out, &count), -1);  // b gives no copy
    EXPECT_EQ(out, nullptr);
    TestItem* b = static_cast<TestItem*>(list.Items()->GetHead()->next->data);
    b->applies = 1;
    EXPECT_EQ(list.CopyWithAttributes(nullptr, nullptr, &out, &count), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Labels(*out), "c,a|b");
    EXPECT_EQ(count, 1);
    delete out;
    // Applied to the members in place: counted, the copies not kept.
    const int live = TestItem::Live();
    EXPECT_EQ(list.ApplyAttributesToMembers(nullptr, nullptr, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(TestItem::Live(), live);
    b->applies = -1;
    EXPECT_EQ(list.ApplyAttributesToMembers(nullptr, nullptr, &count), -1);
    EXPECT_EQ(list.CopyWithAttributes(nullptr, nullptr, &out, &count), -1);
  }
  EXPECT_EQ(TestItem::Live(), before);
}

struct ReadResult {
  std::string labels;
  std::string next;
  int status = 0;
};

template <class List>
ReadResult ReadList(const std::string& text) {
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", text);
  CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
  char line[128];
  int code = 0;
  char* first = file.ReadLine(line, sizeof line, &code, true);
  if (first != nullptr) first[std::strcspn(first, "\r\n")] = '\0';
  List list;
  ReadResult r;
  char* next = list.ReadRecords(nullptr, &file, first, sizeof line, &r.status);
  r.labels = Labels(list);
  r.next = next != nullptr ? next : "<eof>";
  return r;
}

TEST(MemberList, ReadRecordsTakesItsKeywordOnly) {
  const int before = TestItem::Live();
  struct Case {
    const char* what;
    int list;  // 0 vias, 1 segments, 2 fills
    const char* text;
    const char* labels;
    const char* next;
    int status;
  };
  const Case cases[] = {
      {"two vias", 0, "@via 1\n@VIA 2\n*net\n", "1,2", "*net", 0},
      {"not the keyword", 0, "@seg 1\n@via 2\n", "", "@seg 1", 0},
      {"keyword as a prefix only", 0, "@viax 1\n", "", "@viax 1", 0},
      {"segments", 1, "@seg a\n@seg b\n@via c\n", "a,b", "@via c", 0},
      {"a bad member is deleted", 0, "@via 1\n@via bad\n@via 3\n", "1", "@via 3", 4242},
      {"via: a line of blanks stops", 0, "@via 1\n   \n@via 2\n", "1", "   ", 0},
      {"segment: a line of blanks is 10324", 1, "@seg 1\n \t\n@seg 2\n", "1", "@seg 2", 10324},
      {"fill: a line of blanks is 10258", 2, "@areaFill 1\n  \n*x\n", "1", "*x", 10258},
  };
  for (const Case& c : cases) {
    ReadResult r = c.list == 0   ? ReadList<ViaList>(c.text)
                   : c.list == 1 ? ReadList<SegList>(c.text)
                                 : ReadList<FillList>(c.text);
    EXPECT_EQ(r.labels, c.labels) << c.what;
    EXPECT_EQ(r.next, c.next) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
  EXPECT_EQ(TestItem::Live(), before);
}

TEST(MemberList, WriteRecordsInOrder) {
  kstv::testing::TestDir dir;
  ViaList list;
  TestItem borrowed("b");
  list.AddOwned(new TestItem("o"));
  list.AddBorrowed(&borrowed);
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    EXPECT_EQ(list.WriteRecords(nullptr, &out), 0);
  }
  EXPECT_EQ(dir.read("work/out.tza"), "@test b\n@test o\n");
}

TEST(MemberList, BroadcastsCombineTheMembersAnswers) {
  ViaList list;
  auto* far = new TestItem("far");
  far->distance = 2.0;
  auto* near = new TestItem("near");
  near->distance = 0.5;
  list.AddOwned(far);
  list.AddOwned(near);
  list.AddOwned(new TestItem("none"));
  PCBItemContext ctx;
  PCBPoint point{0.0, 0.0};
  EXPECT_EQ(list.PickDistanceMembers(&ctx, &point), 0.5);
  EXPECT_EQ(ctx.hitItem, near);
  // A context that already holds a nearer hit keeps it.
  ctx.bestDistance = 0.1;
  ctx.hitItem = nullptr;
  EXPECT_EQ(list.PickDistanceMembers(&ctx, &point), kPCBNoDistance);
  // Even when that hit is one of the members, from an earlier pick.
  ctx.hitItem = near;
  EXPECT_EQ(list.PickDistanceMembers(&ctx, &point), kPCBNoDistance);
  EXPECT_EQ(ctx.hitItem, near);

  EXPECT_EQ(list.AnyMemberSelected(), 0);
  list.SetMembersSelected(1);
  EXPECT_EQ(list.AnyMemberSelected(), 1);
  EXPECT_EQ(near->IsSelected(), 1);
  EXPECT_EQ(list.CountPassingMembers(&ctx, nullptr), 3);
  list.SetMembersSelected(0);
  EXPECT_EQ(far->IsSelected(), 0);
}

}  // namespace member_list_test
