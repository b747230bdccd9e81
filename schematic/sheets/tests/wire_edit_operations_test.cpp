// The operations an edit runs on a wire: a new segment between two points
// for the work set, a segment's edit copy, and an edit copy withdrawn.
// Expected values are the points and ids given and the page's id sequence,
// worked by hand.
#include <gtest/gtest.h>

#include <memory>

#include "common/ptrlist.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace wire_edit_operations_test {

TEST(WireEdit, ReshapeMakesANumberedWireSegmentInTheWorkSet) {
  CTestPage page;
  CWireSeg wire;
  CSchRect line(10, 20, 10, 60);
  CPtrDList out;
  const unsigned long next = page.NextObjectId() + 1;  // the id handed out next
  wire.SplitAt(&line, &page, &out);
  ASSERT_EQ(out.GetCount(), 1);
  std::unique_ptr<CConnPoint> s(static_cast<CConnPoint*>(out.GetHead()->data));
  EXPECT_TRUE(dynamic_cast<CWireSegment*>(s.get()));
  EXPECT_EQ(s->GetStart(), CSchPoint(10, 20));
  EXPECT_EQ(s->GetEnd(), CSchPoint(10, 60));
  EXPECT_EQ(s->GetId(), next);
  EXPECT_TRUE(PtrListHolds(page.GetEditCopyList(), s.get()));
  page.GetEditCopyList()->RemoveAll();
  // Without a list to take it nothing is made.
  wire.SplitAt(&line, &page, nullptr);
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
}


// A withdrawn edit copy leaves the wire list and its segments; the wire it
// stood for shows again and keeps its own segment.
TEST(WireEdit, DiscardedEditCopyLeavesThePageAndItsSegments) {
  CTestPage page;
  auto* wire = new CWireSeg;
  wire->SetId(30, nullptr);
  const CSchPoint a(0, 0);
  auto* segment = new CWireSegment(&a);
  segment->SetEnd(CSchPoint(0, 50));
  segment->SetId(31, nullptr);
  wire->AddSegment(segment);
  page.AddWire(wire);

  auto* copy = dynamic_cast<CWireSeg*>(wire->BeginEdit(&page));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, wire);
  EXPECT_TRUE(wire->GetFlags() & SCHOBJ_SUPERSEDED);
  ASSERT_TRUE(PtrListHolds(page.GetWireList(), copy));
  ASSERT_EQ(copy->GetSegments()->GetCount(), 1);
  auto* copied = static_cast<CConnPoint*>(copy->GetSegments()->GetHead()->data);
  ASSERT_NE(copied, segment);

  copy->DiscardEditCopy(&page);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_COPY_DISCARDED);
  EXPECT_EQ(copy->GetSegments()->GetCount(), 0);
  EXPECT_EQ(copy->GetLabelSegment(), nullptr);
  EXPECT_FALSE(PtrListHolds(page.GetWireList(), copy));
  EXPECT_EQ(copied->GetNet(), nullptr);
  EXPECT_EQ(copied->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED), SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
  EXPECT_FALSE(wire->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_TRUE(PtrListHolds(page.GetWireList(), wire));
  EXPECT_EQ(segment->GetNet(), wire);
  // A second withdraw finds nothing more to do.
  EXPECT_EQ(copy->DiscardEditCopy(&page), 0);

  // The copy and its segment are the work set's; the page forgets them.
  while (CPtrDListNode* n = page.GetEditCopyList()->GetHead()) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    PtrListRemove(page.GetEditCopyList(), o);
    delete o;
  }
  PtrListRemove(page.GetWireList(), wire);
  delete wire;
}


// A segment is edited as the segment of the same id in its wire's edit
// copy: the wire is copied once, and its segments with it.
TEST(WireEdit, ASegmentsEditCopyIsItsCounterpartInTheWiresCopy) {
  CTestPage page;
  auto* wire = new CWireSeg;
  wire->SetId(30, nullptr);
  for (int i = 0; i < 2; ++i) {
    const CSchPoint a(0, 50 * i);
    auto* s = new CWireSegment(&a);
    s->SetEnd(CSchPoint(0, 50 * i + 50));
    s->SetId(31 + i, nullptr);
    wire->AddSegment(s);
  }
  page.AddWire(wire);
  auto* second = static_cast<CConnPoint*>(wire->GetSegments()->GetTail()->data);

  CSchObject* copy = second->BeginEdit(&page);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, second);
  EXPECT_EQ(copy->GetId(), 32u);
  auto* copied = dynamic_cast<CWireSegment*>(copy);
  ASSERT_NE(copied, nullptr);
  auto* wireCopy = dynamic_cast<CWireSeg*>(copied->GetNet());
  ASSERT_NE(wireCopy, nullptr);
  EXPECT_NE(wireCopy, wire);
  EXPECT_EQ(wireCopy->GetId(), 30u);
  EXPECT_TRUE(wire->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(copied->GetStart(), CSchPoint(0, 50));
  EXPECT_EQ(copied->GetEnd(), CSchPoint(0, 100));
  // The other segment finds its counterpart in the same copy.
  auto* first = static_cast<CConnPoint*>(wire->GetSegments()->GetHead()->data);
  CSchObject* other = first->BeginEdit(&page);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetId(), 31u);
  EXPECT_EQ(static_cast<CConnPoint*>(other)->GetNet(), wireCopy);
  // Without a wire there is nothing to copy.
  CWireSegment loose;
  EXPECT_EQ(loose.BeginEdit(&page), nullptr);

  wireCopy->DiscardEditCopy(&page);
  while (CPtrDListNode* n = page.GetEditCopyList()->GetHead()) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    PtrListRemove(page.GetEditCopyList(), o);
    delete o;
  }
  PtrListRemove(page.GetWireList(), wire);
  delete wire;
}

}  // namespace wire_edit_operations_test
}  // namespace
