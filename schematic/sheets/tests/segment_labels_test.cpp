// Labels and bias values shown on net segments: where the label rule puts
// them (worked out by hand: the middle of the segment, truncating toward
// zero, 2 units off), editing and removing a label, renaming, the label
// checks, and bias values of the net copied onto a segment. Text boxes come
// from the recording device's fixed metrics (6 units a character, 10 high).
#include "schematic/sheets/tests/segment_labels_fixture.h"

namespace {
namespace segment_labels_test {

TEST_F(SegmentLabels, TheLabelRulePlacesTheText) {
  const struct {
    int x1, y1, x2, y2;
    int x, y;
    char hAlign;
  } cases[] = {
      {0, 10, 40, 10, 20, 8, 'c'},     // horizontal: middle, 2 above, centred
      {10, 0, 10, 40, 12, 20, 'l'},    // vertical: 2 right of the middle, left
      {0, 0, 20, 20, 2, 10, 'l'},      // 45 degrees counts as vertical
      {0, 0, 21, 20, 10, -2, 'c'},     // just more horizontal than vertical
      {0, 10, -5, 10, -2, 8, 'c'},     // halving truncates toward zero
      {40, 10, 0, 10, 20, 8, 'c'},     // either direction
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "-" + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    CWireConnPoint* s = Segment(c.x1, c.y1, c.x2, c.y2, "CLK");
    CAttribute* label = Label(s);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(CSchPoint(c.x, c.y), *label->GetPosition());
    EXPECT_EQ(c.hAlign, label->GetHAlign());
    EXPECT_EQ('n', label->GetVAlign());
    EXPECT_STREQ("CLK", s->GetNet()->GetLabel());
  }
}

// Repainting a segment's label covers its text where it stands (at its
// page position) and its leader: the box from the text's place (200, 198),
// 2 above the middle, to the segment's nearest point (200, 200), grown by
// the wider of the wire (0) and bus (MEDIUMLINESIZE, 2) line widths.
TEST_F(SegmentLabels, RepaintingALabelCoversItsTextAndItsLeader) {
  CWireConnPoint* s = Segment(100, 200, 300, 200, "CLK");
  CAttribute* label = Label(s);
  ASSERT_NE(label, nullptr);
  CSchRect text;
  const CSchPoint pageOrigin(0, 0);
  label->GetTextBox(&pageOrigin, nullptr, 0, 0, &text);
  ASSERT_FALSE(text.IsEmpty());
  device_.Clear();
  s->InvalidateAttribute(label, nullptr);
  const auto calls = device_.CallsNamed("Invalidate");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, (std::vector<long long>{text.left, text.top, text.right, text.bottom, 0}));
  EXPECT_EQ(calls[1].args, (std::vector<long long>{198, 196, 202, 202, 0}));
}

// A shown text the label would overlap pushes it up: its centre goes half
// the label's height above that text's top.
TEST_F(SegmentLabels, ALabelMovesClearOfAnOverlappedText) {
  CWireConnPoint* s = Segment(0, 10, 40, 10);
  CAttribute* note = new CAttribute("NOTE", "X");
  note->SetPosition(CSchPoint(20, 8));
  Append(s->GetAttributes(), note);
  note->UpdateExtent();
  CSchRect noteBox;
  note->GetTextBox(nullptr, nullptr, 0, 0, &noteBox);
  ASSERT_LT(noteBox.top, noteBox.bottom);
  int accepted = 0, emptied = 0;
  s->EditLabel(nullptr, &page_, "CLK", &accepted, &emptied);
  CAttribute* label = Label(s);
  ASSERT_NE(nullptr, label);
  CSchRect box;
  label->GetTextBox(nullptr, nullptr, 0, 0, &box);
  EXPECT_EQ(20, label->GetPosition()->x);
  EXPECT_EQ(noteBox.top - (box.bottom - box.top) / 2, label->GetPosition()->y);
}

TEST_F(SegmentLabels, EditingToTheEmptyTextRemovesTheLabel) {
  CWireConnPoint* s = Segment(0, 10, 40, 10, "CLK");
  ASSERT_NE(nullptr, Label(s));
  int accepted = 0, emptied = 0;
  EXPECT_EQ(nullptr, s->EditLabel(nullptr, &page_, "", &accepted, &emptied));
  EXPECT_EQ(1, emptied);
  EXPECT_EQ(nullptr, Label(s));
  const char* left = s->GetNet()->GetLabel();
  EXPECT_TRUE(!left || !*left);
  EXPECT_EQ(nullptr, s->GetNet()->GetLabelSegment());
}

TEST_F(SegmentLabels, RenamingToTheSameNameInAnotherCaseChangesNothing) {
  CWireConnPoint* s = Segment(0, 10, 40, 10, "CLK");
  const int stamp = s->GetNet()->GetEditStamp();
  EXPECT_EQ(0, s->RenameNet("clk", &page_, nullptr));
  EXPECT_STREQ("CLK", s->GetNet()->GetLabel());
  EXPECT_EQ(stamp, s->GetNet()->GetEditStamp());
  // A wire renames nothing itself.
  EXPECT_EQ(0, s->RenameNet("DATA", &page_, nullptr));
}

TEST_F(SegmentLabels, LabelChecks) {
  CWireConnPoint* s = Segment(0, 10, 40, 10);
  const struct {
    const char* value;
    int code;
    int warning;
  } cases[] = {
      {"CLK", 0, 0},
      {"A B", 1208, 0},     // blanks block the change
      {"\\A", 1210, 0},     // an odd overbar mark
      {"A,B", 0, 2825},     // several signals only warn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CAttribute label(CAttribute::WK_LABEL, c.value, 13);
    int warning = -1;
    EXPECT_EQ(c.code, s->ValidateAttribute(&label, &page_, &warning));
    if (!c.code) {
      EXPECT_EQ(c.warning, warning);
    }
  }
  CAttribute other("NOTE", "A B");
  int warning = -1;
  EXPECT_EQ(0, s->ValidateAttribute(&other, &page_, &warning));
  EXPECT_EQ(0, warning);
}

// The net holds a voltage; showing voltages on the segment copies it there,
// 1 below the label, top-justified; hiding hides the copy, and a bias
// value is never removed, only hidden.
TEST_F(SegmentLabels, AVoltageOfTheNetIsShownOnTheSegment) {
  CWireConnPoint* s = Segment(0, 10, 40, 10, "CLK");
  CAttribute* volts = new CAttribute("BIASVALUE", "1.25V");
  volts->SetDisplayProps(DE_SIM_VOLTAGES, 0, 'h', 'l', 'n', 100);
  volts->SetDisplayProps(0, 0, 'h', 'l', 'n', 100);
  ASSERT_EQ(DE_SIM_VOLTAGES, volts->GetLastElement());
  Append(s->GetNet()->GetAttributes(), volts);
  int state = -1;
  EXPECT_EQ(1, s->QueryAttributesOfElement(DE_SIM_VOLTAGES, &state));
  EXPECT_EQ(0, state);
  EXPECT_EQ(1, s->ShowAttributesOfElement(DE_SIM_VOLTAGES, 1, 0, 0));
  CAttribute* shown = FindAttrByName(s->GetAttributes(), "BIASVALUE", 0);
  ASSERT_NE(nullptr, shown);
  EXPECT_STREQ("1.25V", shown->GetValue());
  EXPECT_EQ(DE_SIM_VOLTAGES, shown->GetShownElement());
  EXPECT_EQ(CSchPoint(20, 9), *shown->GetPosition());
  EXPECT_EQ('c', shown->GetHAlign());
  EXPECT_EQ('t', shown->GetVAlign());
  state = -1;
  EXPECT_EQ(1, s->QueryAttributesOfElement(DE_SIM_VOLTAGES, &state));
  EXPECT_EQ(1, state);
  EXPECT_EQ(nullptr, s->DeleteAttribute(shown, &page_, 0));
  CAttribute* hidden = FindAttrByName(s->GetAttributes(), "BIASVALUE", 0);
  ASSERT_NE(nullptr, hidden);
  EXPECT_EQ(0, hidden->GetShownElement());
}

}  // namespace segment_labels_test
}  // namespace
