// Attribute lists: finding, the front group that keeps items shared with a
// symbol out of reach of deletion, reading and writing runs of records.
// Deletions are observed through a counting attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"

namespace {
namespace attribute_list_test {

using kstv::testing::TestDir;

// Shared by the whole file and raised by each Counted that is destroyed, stack objects at the end
// of a test included. A test that checks it therefore sets it to 0 first.
int g_deleted = 0;

// The flags are added to those the base constructor sets, so a test can make an attribute look
// shared or instance-owned without losing its defaults.
struct Counted : CAttribute {
  Counted(const char* name, const char* value, unsigned flags = 0) : CAttribute(name, value) {
    SetAttrFlags(GetAttrFlags() | flags);
  }
  ~Counted() override { ++g_deleted; }
};

// Every item of the list by name, head first.
std::string Names(CPtrDList& list) {
  // A space follows each name, the last one too, so two items A and B give "A B " and an empty
  // list gives "".
  std::string s;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
    s += static_cast<CAttribute*>(static_cast<CGraphicItem*>(n->data))->GetName();
    s += ' ';
  }
  return s;
}

// The front mark is the last item of the front group. With no group the answer is "-", which keeps
// the comparison from building a string from null.
std::string MarkName(CPtrDList& list) {
  auto* a = static_cast<CAttribute*>(static_cast<CGraphicItem*>(list.GetFrontMark()));
  return a ? a->GetName() : "-";
}

TEST(AttributeList, FindersAndMasks) {
  CPtrDList list;
  Counted a("COST", "5"), b("REFDES", "R1"), c("cost", "7"), d("Empty", "");
  a.SetFilterBits(1);
  c.SetFilterBits(2);
  for (CAttribute* x : {&a, &b, &c, &d}) Append(&list, x);
  // Case is ignored and mask 0 filters nothing, so the first match in list order wins: a, not c.
  // Mask 2 passes over a, whose bits are 1, and mask 4 fits neither.
  EXPECT_EQ(FindAttrByName(&list, "Cost", 0), &a);
  EXPECT_EQ(FindAttrByName(&list, "COST", 2), &c);
  EXPECT_EQ(FindAttrByName(&list, "COST", 4), nullptr);
  EXPECT_EQ(FindAttrById(&list, CAttribute::WK_REFDES, 0), &b);
  EXPECT_STREQ(GetAttrValueById(&list, CAttribute::WK_REFDES), "R1");
  // The attribute d is in the list, but an empty value is answered as null.
  EXPECT_EQ(GetAttrValueByName(&list, "empty", 0), nullptr);
  CAttribute probe(CAttribute::WK_REFDES, "", 13);
  // Matching does not need equal values: the probe's is empty and b's is "R1". IndexOf goes by the
  // object itself, so it finds c at 2 and does not find the probe.
  EXPECT_EQ(FindMatchingAttr(&list, &probe, 0), &b);
  EXPECT_EQ(IndexOf(&list, &c), 2);
  EXPECT_EQ(IndexOf(&list, &probe), -1);
  // Same name and value: 1, same name other value: 2, nothing added.
  CAttribute same("cost", "5"), other("COST", "6"), fresh("NEW", "1");
  EXPECT_EQ(AddIfNew(&list, &same), 1);
  EXPECT_EQ(AddIfNew(&list, &other), 2);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(AddIfNew(&list, &fresh), 0);
  EXPECT_EQ(list.GetCount(), 5);
  // The attributes live on the stack, so they are taken out without deletion before the list is
  // used again for named entries.
  list.RemoveAll();

  CNamedEntry e1{"Title", "Amp"}, e2{"Rev", "B"};
  list.AddTail(&e1);
  list.AddTail(&e2);
  EXPECT_STREQ(GetNamedValue(&list, "rev"), "B");
  EXPECT_EQ(FindNamedEntry(&list, "none"), nullptr);
}

TEST(AttributeList, SharedItemsAreNeverDeleted) {
  g_deleted = 0;
  std::vector<Counted*> symbol = {new Counted("A", "1"), new Counted("B", "2")};
  CPtrDList from, list;
  for (Counted* x : symbol) from.AddTail(x);
  ASSERT_EQ(ShareAll(&list, &from), 0);
  EXPECT_EQ(Names(list), "A B ");
  EXPECT_EQ(MarkName(list), "B");
  // The list holds the symbol's own objects, not copies, so the flag shows on the original.
  EXPECT_TRUE(symbol[0]->GetAttrFlags() & CAttribute::kTakenOver);
  DeleteObjects(&list);
  EXPECT_EQ(g_deleted, 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFrontMark(), nullptr);

  // Behind the group: owned items go, shared-flagged ones stay alive.
  ShareAll(&list, &from);
  Append(&list, new Counted("OWN", "x"));
  // This item sits behind the front group, so only its flag protects it. The count rises by one,
  // for OWN, and the test must delete this one itself.
  Counted* flagged = new Counted("SYM", "y", CAttribute::kSharedMask);
  Append(&list, flagged);
  DeleteObjects(&list);
  EXPECT_EQ(g_deleted, 1);
  delete flagged;
  for (Counted* x : symbol) delete x;
  EXPECT_EQ(ShareAll(&list, nullptr), 1);
}

TEST(AttributeList, MarkerMovesWhenItsItemLeaves) {
  CPtrDList list;
  Counted a("A", ""), b("B", ""), c("C", "");
  // The first item put in front becomes the mark. The next goes before it, so the mark stays on B,
  // and C is appended outside the group.
  AddFront(&list, &b);
  AddFront(&list, &a);
  Append(&list, &c);
  EXPECT_EQ(Names(list), "A B C ");
  EXPECT_EQ(MarkName(list), "B");
  // The mark steps back to the item before the one removed. Once A goes too, the group is empty
  // and the mark is null, although C is still listed.
  RemoveItem(&list, &b);
  EXPECT_EQ(MarkName(list), "A");
  RemoveItem(&list, &a);
  EXPECT_EQ(MarkName(list), "-");

  // Two shared items through AddObject: the second goes before the first,
  // which stays the marker.
  CPtrDList objects;
  Counted s1("S1", "", CAttribute::kSharedMask), s2("S2", "", CAttribute::kSharedMask), own("OWN", "");
  AddObject(&objects, &s1);
  AddObject(&objects, &own);
  AddObject(&objects, &s2);
  EXPECT_EQ(Names(objects), "S2 S1 OWN ");
  EXPECT_EQ(MarkName(objects), "S1");
  // Removing through an iterator follows the same rule.
  CPtrDListIter it(objects);
  it.First();
  it.Next();
  // The iterator stands on S1, the marked item. Removing it answers the item that followed, and
  // the mark falls back to S2.
  EXPECT_EQ(it.RemoveCurrent(), &own);
  EXPECT_EQ(MarkName(objects), "S2");
}

TEST(AttributeList, DeleteObjectOnlyDeletesOwnedItems) {
  g_deleted = 0;
  CPtrDList from, list;
  Counted shared("SH", "");
  from.AddTail(&shared);
  ShareAll(&list, &from);
  Counted* own = new Counted("OWN", "");
  Append(&list, own);
  DeleteObject(&list, &shared);  // in the group: removed, not deleted
  EXPECT_EQ(g_deleted, 0);
  EXPECT_EQ(Names(list), "OWN ");
  DeleteObject(&list, own);
  EXPECT_EQ(g_deleted, 1);
  EXPECT_EQ(list.GetCount(), 0);

  Append(&list, new Counted("K", "", CAttribute::kInstance));
  Append(&list, new Counted("D", ""));
  // K carries the flag and stays, while D is deleted, which brings the count to 2.
  DeleteUnflagged(&list, CAttribute::kInstance);
  EXPECT_EQ(Names(list), "K ");
  // Only index 0 is left. Indexes 1 and -1 answer 1 and delete nothing, then deleting K makes the
  // count 3.
  EXPECT_EQ(DeleteAt(&list, 1), 1);
  EXPECT_EQ(DeleteAt(&list, -1), 1);
  EXPECT_EQ(DeleteAt(&list, 0), 0);
  EXPECT_EQ(g_deleted, 3);
}

TEST(AttributeList, PrivatizeReplacesSharedAttributesByCopies) {
  CPtrDList from, list;
  Counted a("A", "1"), keep("K", "2", CAttribute::kSharedMask);
  from.AddTail(&a);
  from.AddTail(&keep);
  ShareAll(&list, &from);
  Counted* own = new Counted("OWN", "");
  Append(&list, own);
  // The list starts as A K OWN with A and K in the group. A leaves it and its copy goes to the
  // tail, while K stays shared because of its own flag, giving K OWN A.
  PrivatizeShared(&list);
  EXPECT_EQ(Names(list), "K OWN A ");
  EXPECT_EQ(MarkName(list), "K");
  auto* copy = static_cast<CAttribute*>(static_cast<CGraphicItem*>(list.GetTail()->data));
  EXPECT_NE(copy, &a);
  EXPECT_EQ(copy->GetAttrFlags() & CAttribute::kTakenOver, 0u);
  EXPECT_EQ(a.GetAttrFlags() & CAttribute::kTakenOver, 0u);
  DeleteObjects(&list);  // deletes OWN and the copy
}

TEST(AttributeList, RecordRunsReadAndWritten) {
  TestDir t;
  t.write("in.txt",
          "a 0 a 9 0 0 0 hln 100 REFDES=R1\r\n"
          "a 0 u 13 0 0 0 hln 100 COST=5\n"
          "NEXT\n");
  CPtrDList list;
  char line[256];
  {
    CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
    // The caller reads the first record line itself. The run starts from the line already in the
    // buffer and hands back the first line that is no record, without its line end.
    ASSERT_TRUE(in.ReadLine(line, sizeof line));
    int err = 0;
    const char* next = ReadAttributeRecords(&list, &in, line, sizeof line, &err, CAttribute::kUserValue);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "NEXT");
    EXPECT_EQ(err, 0);
  }
  ASSERT_EQ(list.GetCount(), 2);
  auto* refdes = FindAttrById(&list, CAttribute::WK_REFDES, 0);
  ASSERT_NE(refdes, nullptr);
  // Read with 'a' (0x040), then 0x20 asked: 0x20 set, 0x40 cleared.
  EXPECT_EQ(refdes->GetAttrFlags() & 0x60u, 0x20u);
  {
    // The block destroys the stream before the file is read back below.
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    EXPECT_EQ(WriteAttributes(&list, &out, CAttribute::kInstance), 0);
  }
  // The changed flags turn the letter of REFDES from a to x, while COST keeps u. Both lines end in
  // a bare newline, though the first was read with a carriage return.
  EXPECT_EQ(t.read("out.txt"), "a 0 x 9 0 0 0 hln 100 REFDES=R1\na 0 u 13 0 0 0 hln 100 COST=5\n");

  // A bad record stops the run: its error, no line, nothing half added.
  t.write("bad.txt", "a 0 u 13 0 0 0 hln 100 OK=1\na 0 u 13\nNEXT\n");
  CPtrDList bad;
  CManagedFile in(CPathName(t.win("bad.txt").c_str()), "rb");
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  int err = 0;
  EXPECT_EQ(ReadAttributeRecords(&bad, &in, line, sizeof line, &err, 0), nullptr);
  EXPECT_EQ(err, 1201);
  // The record before the bad one stays in the list, so the caller still has to free it after a
  // failed read.
  EXPECT_EQ(bad.GetCount(), 1);
  DeleteObjects(&bad);
  DeleteObjects(&list);
}

}  // namespace attribute_list_test
}  // namespace
