// The operations an edit runs on a wire: a new segment between two points
// for the work set. Expected values are the points given and the page's id
// sequence, worked by hand.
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

}  // namespace wire_edit_operations_test
}  // namespace
