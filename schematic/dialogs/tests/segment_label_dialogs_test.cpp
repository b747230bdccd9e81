// The segment labels cases that drive the editor's real dialogs through the
// model, with the editor installed behind the model's dialog seams.
#include <gtest/gtest.h>

#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/sheets/tests/segment_labels_fixture.h"

namespace {
namespace segment_labels_test {

// The same fixture under a suite of its own (a fixture class is one
// per suite, and this one is this file's copy).
class SegmentLabelDialogs : public SegmentLabels {};

TEST_F(SegmentLabelDialogs, TheLabelDialog) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CWireConnPoint* s = Segment(0, 10, 40, 10);
  int accepted = -1, emptied = -1;
  // Cancelled: nothing changes.
  dialog_test_support::QueueAttributeCancel();
  EXPECT_EQ(nullptr, s->EditLabel(nullptr, &page_, nullptr, &accepted, &emptied));
  EXPECT_EQ(0, accepted);
  EXPECT_EQ(nullptr, Label(s));
  // OK with a value: the net takes it and the segment shows it.
  dialog_test_support::QueueAttributeValue("RESET");
  int result = 0;
  EXPECT_EQ(1, s->LabelCommand(nullptr, &page_, &result, 0));
  EXPECT_EQ(1, result);
  ASSERT_NE(nullptr, Label(s));
  EXPECT_STREQ("RESET", Label(s)->GetValue());
  EXPECT_STREQ("RESET", s->GetNet()->GetLabel());
  // Not while the design is an instance being edited.
  CSchematic design;
  design.instanceView = 1;
  EXPECT_EQ(0, s->LabelCommand(&design, &page_, &result, 0));
  EXPECT_EQ(0, result);
}

}  // namespace segment_labels_test
}  // namespace
