// Attributes applied to a wire segment (the Edit Attributes command for all
// selected items) reach its net; a label emptied on a page showing an
// instance stays with its segment.
#include "schematic/sheets/tests/segment_labels_fixture.h"

namespace {
namespace segment_labels_test {

// Its own suite: the label tests' fixture is a type of their file.
class SegmentAttributes : public SegmentLabels {};

std::string NetValue(CConnPoint* s, int index) {
  const char* v = s->GetNet() ? GetAttrValueById(s->GetNet()->GetAttributes(), index) : nullptr;
  return v ? v : "";
}

TEST_F(SegmentAttributes, AnAppliedLabelNamesTheNet) {
  CWireConnPoint* s = Segment(0, 10, 40, 10, "A");
  ASSERT_EQ("A", NetValue(s, CAttribute::WK_LABEL));
  page_.SetModified(0);
  EXPECT_EQ(0, s->ApplyAttributeList(nullptr, new CAttribute(CAttribute::WK_LABEL, "B", DE_WIRELABEL), &page_,
                                      nullptr));
  EXPECT_EQ("B", NetValue(s, CAttribute::WK_LABEL));
  // One LABEL on the segment: the applied one replaced the old.
  int labels = 0;
  for (CPtrDListNode* n = s->GetAttributes()->GetHead(); n; n = n->next)
    if (static_cast<CAttribute*>(n->data)->GetIndex() == CAttribute::WK_LABEL) ++labels;
  EXPECT_EQ(1, labels);
  EXPECT_TRUE(page_.IsModified());
}

TEST_F(SegmentAttributes, AnAppliedLabelNamesAnUnnamedNet) {
  CWireConnPoint* s = Segment(0, 10, 40, 10);
  EXPECT_EQ(0, s->ApplyAttributeList(nullptr, new CAttribute(CAttribute::WK_LABEL, "CLK", DE_WIRELABEL), &page_,
                                      nullptr));
  EXPECT_EQ("CLK", NetValue(s, CAttribute::WK_LABEL));
  ASSERT_NE(nullptr, Label(s));
  EXPECT_STREQ("CLK", Label(s)->GetValue());
}

TEST_F(SegmentAttributes, AnyOtherAppliedAttributeGoesToTheNetToo) {
  CWireConnPoint* s = Segment(0, 10, 40, 10, "A");
  EXPECT_EQ(0, s->ApplyAttributeList(nullptr, new CAttribute("LEVEL", "3"), &page_, nullptr));
  EXPECT_STREQ("3", GetAttrValueByName(s->GetAttributes(), "LEVEL", 0));
  const char* net = GetAttrValueByName(s->GetNet()->GetAttributes(), "LEVEL", 0);
  EXPECT_STREQ("3", net ? net : "");
  EXPECT_EQ("A", NetValue(s, CAttribute::WK_LABEL));
}

TEST_F(SegmentAttributes, AnEmptiedLabelOnAnInstanceStaysWithItsSegment) {
  TestSchematic design;
  CSchPage page(&design);
  design.instanceView = 1;
  CWireSeg* wire = new CWireSeg;
  wire->SetId(page.NextObjectId(), nullptr);
  const CSchPoint a(0, 10);
  CWireConnPoint* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(40, 10));
  s->SetId(page.NextObjectId(), nullptr);
  wire->AddSegment(s);
  page.AddWire(wire);
  int accepted = 0, emptied = 0;
  design.instanceView = 0;
  s->EditLabel(nullptr, &page, "A", &accepted, &emptied);
  ASSERT_NE(nullptr, Label(s));
  design.instanceView = 1;
  EXPECT_EQ(nullptr, s->EditLabel(nullptr, &page, "", &accepted, &emptied));
  EXPECT_EQ(1, emptied);
  // The page refused the removal: the label is still the segment's, whole.
  ASSERT_NE(nullptr, Label(s));
  EXPECT_STREQ("A", Label(s)->GetValue());
  design.instanceView = 0;
  page.Clear();
}

}  // namespace segment_labels_test
}  // namespace
