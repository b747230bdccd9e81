// A wire segment turned or mirrored takes its label along: the label is
// placed again by the label rule for the segment's new ends.
#include <vector>

#include "schematic/sheets/tests/segment_labels_fixture.h"

namespace {
namespace segment_labels_test {

class SegmentTurn : public SegmentLabels {};

TEST_F(SegmentTurn, ARotatedSegmentPlacesItsLabelAgain) {
  CWireConnPoint* s = Segment(0, 0, 100, 0, "A");
  ASSERT_NE(nullptr, Label(s));
  // The label rule for a horizontal segment: centred, 2 above the middle.
  EXPECT_EQ(CSchPoint(50, -2), *Label(s)->GetPosition());
  const CSchPoint centre(0, 0);
  EXPECT_EQ(0, s->RotateAbout(&centre));
  ASSERT_EQ(s->GetStart().x, s->GetEnd().x) << "a quarter turn makes the segment vertical";
  // For a vertical segment: left-justified, 2 right of the middle.
  const int middle = (s->GetStart().y + s->GetEnd().y) / 2;
  EXPECT_EQ(CSchPoint(s->GetStart().x + 2, middle), *Label(s)->GetPosition());
  EXPECT_EQ('l', Label(s)->GetHAlign());
}

TEST_F(SegmentTurn, AMirroredSegmentPlacesItsLabelAgain) {
  CWireConnPoint* s = Segment(10, 10, 50, 10, "A");
  EXPECT_EQ(CSchPoint(30, 8), *Label(s)->GetPosition());
  // Mirrored about x = 100: the ends go to x = 190 and 150, still at y 10.
  const CSchPoint centre(100, 0);
  EXPECT_EQ(0, s->FlipAbout(&centre));
  EXPECT_EQ(10, s->GetStart().y);
  EXPECT_EQ(10, s->GetEnd().y);
  EXPECT_EQ(340, s->GetStart().x + s->GetEnd().x);
  EXPECT_EQ(CSchPoint(170, 8), *Label(s)->GetPosition());
  EXPECT_EQ('c', Label(s)->GetHAlign());
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

// A piece takes the labels whose text lies within its horizontal or its
// vertical extent, whichever way the piece runs.
TEST_F(SegmentTurn, APieceTakesLabelsWithinEitherExtent) {
  const struct {
    int x, y;
    bool moves;
  } cases[] = {
      {0, 150, true},   // x within [0, 0] (the vertical piece's x), y outside
      {2, 50, true},    // y within [0, 100]
      {2, 150, false},  // neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    CWireConnPoint* source = Segment(0, 100, 0, 200, "A");
    Label(source)->SetPosition(CSchPoint(c.x, c.y));
    CWireConnPoint* piece = Segment(0, 0, 0, 100);
    piece->SplitAttributesFrom(source);
    EXPECT_EQ(c.moves, Label(piece) != nullptr);
    EXPECT_EQ(c.moves, Label(source) == nullptr);
  }
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

class SegmentDetach : public SegmentLabels {
 protected:
  // One wire of collinear segments (0, 0)-(10, 0), (10, 0)-(20, 0), ...
  std::vector<CWireConnPoint*> Chain(int count) {
    CWireSeg* wire = new CWireSeg;
    wire->SetId(page_.NextObjectId(), nullptr);
    std::vector<CWireConnPoint*> out;
    for (int i = 0; i < count; ++i) {
      const CSchPoint a(10 * i, 0);
      CWireConnPoint* s = new CWireConnPoint(&a);
      s->SetEnd(CSchPoint(10 * i + 10, 0));
      s->SetId(page_.NextObjectId(), nullptr);
      wire->AddSegment(s);
      out.push_back(s);
    }
    page_.AddWire(wire);
    return out;
  }
};

// Taking the middle segment off the page leaves two wires: the rest no
// longer meets, so the net splits; the page is marked modified.
TEST_F(SegmentDetach, TheMiddleSegmentLeavesItsNetInTwo) {
  std::vector<CWireConnPoint*> s = Chain(3);
  CNetObject* net = s[0]->GetNet();
  page_.SetFlags(page_.GetFlags() & ~PAGE_MODIFIED);
  EXPECT_EQ(0, s[1]->DetachFromPage(&page_, 0));
  EXPECT_EQ(nullptr, s[1]->GetNet());
  EXPECT_FALSE(PtrListHolds(net->GetSegments(), s[1]));
  ASSERT_NE(nullptr, s[0]->GetNet());
  ASSERT_NE(nullptr, s[2]->GetNet());
  EXPECT_NE(s[0]->GetNet(), s[2]->GetNet());
  EXPECT_EQ(1, s[0]->GetNet()->GetSegments()->GetCount());
  EXPECT_EQ(1, s[2]->GetNet()->GetSegments()->GetCount());
  EXPECT_TRUE(page_.IsModified());
  delete s[1];
}

// The only segment: its net is empty, leaves the page's wire list and is
// kept flagged retired (the segment's former net, to be revived).
TEST_F(SegmentDetach, TheLastSegmentTakesItsNetOffThePage) {
  std::vector<CWireConnPoint*> s = Chain(1);
  CNetObject* net = s[0]->GetNet();
  EXPECT_EQ(0, s[0]->DetachFromPage(&page_, 0));
  EXPECT_EQ(nullptr, s[0]->GetNet());
  EXPECT_FALSE(PtrListHolds(page_.GetWireList(), net));
  EXPECT_TRUE(net->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_EQ(net, s[0]->GetFormerNet());
  // Detached already: nothing more happens.
  page_.SetFlags(page_.GetFlags() & ~PAGE_MODIFIED);
  EXPECT_EQ(0, s[0]->DetachFromPage(&page_, 0));
  EXPECT_FALSE(page_.IsModified());
  delete s[0];
  delete net;
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

// Two labelled segments joined: the taking segment keeps its own label and
// the other's copy is taken off the screen before it goes.
TEST_F(SegmentDetach, ATakenOverDuplicateLabelIsErasedFromTheScreen) {
  CWireConnPoint* keep = Segment(0, 10, 40, 10, "A");
  CWireConnPoint* gone = Segment(40, 10, 80, 10, "A");
  ASSERT_NE(nullptr, Label(gone));
  // The label rule put the other's text at (60, 8).
  ASSERT_EQ(CSchPoint(60, 8), *Label(gone)->GetPosition());
  device_.Clear();
  keep->TakeAttributesFrom(gone);
  EXPECT_EQ(0, gone->GetAttributes()->GetCount());
  EXPECT_EQ(1, keep->GetAttributes()->GetCount());
  bool erased = false;
  for (const RecordedCall& c : device_.CallsNamed("EraseText"))
    erased = erased || (c.args.size() >= 2 && c.args[0] == 60 && c.args[1] == 8);
  EXPECT_TRUE(erased) << "the other's label text at (60, 8) was not erased";
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

// A labelled segment meeting the rest of its net only at a T (its start on
// the middle of the other) hands its label and the label role over before it
// goes: the net's hit test names the other, though no end is shared.
TEST_F(SegmentDetach, ALabelIsHandedOverAcrossAT) {
  CWireSeg* wire = new CWireSeg;
  wire->SetId(page_.NextObjectId(), nullptr);
  const CSchPoint a(0, 0), b(10, 0);
  CWireConnPoint* bar = new CWireConnPoint(&a);
  bar->SetEnd(CSchPoint(20, 0));
  CWireConnPoint* stem = new CWireConnPoint(&b);
  stem->SetEnd(CSchPoint(10, 10));
  for (CWireConnPoint* s : {bar, stem}) {
    s->SetId(page_.NextObjectId(), nullptr);
    wire->AddSegment(s);
  }
  page_.AddWire(wire);
  int accepted = 0, emptied = 0;
  stem->EditLabel(nullptr, &page_, "A", &accepted, &emptied);
  ASSERT_NE(nullptr, Label(stem));
  ASSERT_EQ(stem, wire->GetLabelSegment());
  EXPECT_EQ(1, stem->HandOverRoles(0));
  ASSERT_NE(nullptr, Label(bar));
  EXPECT_STREQ("A", Label(bar)->GetValue());
  EXPECT_EQ(nullptr, Label(stem));
  EXPECT_EQ(bar, wire->GetLabelSegment());
  // Nothing left to hand over.
  EXPECT_EQ(0, stem->HandOverAttributes(CSchPoint(10, 10)));
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

// A label text taken by a segment of another net names that net now: the
// taking net holds it and the source's net no longer does.
TEST_F(SegmentDetach, ALabelTakenAcrossNetsChangesWhichNetHoldsIt) {
  CWireConnPoint* source = Segment(0, 100, 0, 200, "A");
  CWireConnPoint* piece = Segment(0, 0, 0, 100);
  Label(source)->SetPosition(CSchPoint(2, 50));  // y within the piece's [0, 100]
  EXPECT_EQ(1, piece->SplitAttributesFrom(source));
  ASSERT_NE(nullptr, Label(piece));
  const char* taker = piece->GetNet()->GetLabel();
  EXPECT_STREQ("A", taker ? taker : "");
  EXPECT_EQ(nullptr, source->GetNet()->GetLabel());
  // Nothing left on the source, or the segment itself: 0.
  EXPECT_EQ(0, piece->SplitAttributesFrom(source));
  EXPECT_EQ(0, piece->SplitAttributesFrom(piece));
}

// Within one net the label role goes with a moved LABEL.
TEST_F(SegmentDetach, ALabelTakenWithinANetTakesTheLabelRole) {
  std::vector<CWireConnPoint*> s = Chain(2);
  int accepted = 0, emptied = 0;
  s[1]->EditLabel(nullptr, &page_, "A", &accepted, &emptied);
  CNetObject* net = s[0]->GetNet();
  ASSERT_EQ(s[1], net->GetLabelSegment());
  Label(s[1])->SetPosition(CSchPoint(5, -2));  // x within [0, 10]
  EXPECT_EQ(1, s[0]->SplitAttributesFrom(s[1]));
  EXPECT_EQ(s[0], net->GetLabelSegment());
}

}  // namespace segment_labels_test
}  // namespace

namespace {
namespace segment_labels_test {

// A segment whose ends meet is not a consistent segment, whatever its kind.
TEST_F(SegmentDetach, ADegenerateSegmentFailsTheConsistencyTest) {
  const CSchPoint p(5, 5);
  CWireConnPoint wire(&p);
  CNamedConnPoint bus(&p);
  EXPECT_EQ(0, wire.CanCommit(&page_));
  EXPECT_EQ(0, bus.CanCommit(&page_));
  wire.SetEnd(CSchPoint(5, 15));
  bus.SetEnd(CSchPoint(15, 5));
  EXPECT_EQ(1, wire.CanCommit(&page_));
  EXPECT_EQ(1, bus.CanCommit(&page_));
}

}  // namespace segment_labels_test
}  // namespace
