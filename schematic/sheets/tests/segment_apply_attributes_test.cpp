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

namespace {
namespace segment_labels_test {

// An edited list applied to a segment: only shown entries come onto it, a
// LABEL only with a value; an entry never placed (text at (0, 0)) is placed
// by the label rule. The entries left out stay in the caller's list.
TEST_F(SegmentAttributes, AnAppliedListBringsOnlyShownTextsOntoTheSegment) {
  CWireConnPoint* s = Segment(0, 10, 40, 10);
  CPtrDList edited;
  CAttribute* shown = new CAttribute("LEVEL", "3");
  shown->SetDisplayProps(13, 0, 'h', 'l', 'n', 100);
  shown->SetPosition(CSchPoint(0, 0));
  CAttribute* hidden = new CAttribute("DEPTH", "2");
  hidden->SetDisplayProps(0, 0, 'h', 'l', 'n', 100);
  CAttribute* emptyLabel = new CAttribute(CAttribute::WK_LABEL, "", DE_WIRELABEL);
  for (CAttribute* a : {shown, hidden, emptyLabel}) edited.AddTail(a);
  EXPECT_EQ(0, s->ApplyAttributeList(&edited, nullptr, &page_, nullptr));
  EXPECT_TRUE(PtrListHolds(s->GetAttributes(), shown));
  EXPECT_FALSE(PtrListHolds(s->GetAttributes(), hidden));
  EXPECT_FALSE(PtrListHolds(s->GetAttributes(), emptyLabel));
  EXPECT_EQ(1, s->GetAttributes()->GetCount());
  // Placed by the label rule for (0, 10)-(40, 10): centred at (20, 8).
  EXPECT_EQ(CSchPoint(20, 8), *shown->GetPosition());
  EXPECT_EQ(3, edited.GetCount()) << "the caller's list is left whole";
  delete hidden;
  delete emptyLabel;
}

}  // namespace segment_labels_test
}  // namespace
