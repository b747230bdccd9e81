// The attribute dialogs that net labels run, driven through the model with
// the editor's dialogs installed: the choice among merged nets' values
// (under the hourglass) and the attribute list of a net and of a segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/wire.h"

namespace {
namespace net_label_dialogs_test {

CWireConnPoint* LabelledWireSeg(int x1, int y1, int x2, int y2, const char* label = nullptr) {
  const CSchPoint a(x1, y1);
  CWireConnPoint* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x2, y2));
  if (label) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
  return s;
}

// Differing values of another attribute are offered for a choice; the
// choice reaches every merged net.
TEST(NetLabels, MergingNetsOffersDifferingValuesForAChoice) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CTestPage page;
  CWireSeg a, b, result;
  a.AddSegment(LabelledWireSeg(0, 0, 10, 0));
  b.AddSegment(LabelledWireSeg(0, 10, 10, 10));
  Append(a.GetAttributes(), new CAttribute("COST", "5"));
  Append(b.GetAttributes(), new CAttribute("COST", "7"));
  CPtrDList nets, merged, conflicts;
  nets.AddTail(&a);
  nets.AddTail(&b);
  a.CollectAttributeConflicts(&merged, &conflicts);
  b.CollectAttributeConflicts(&merged, &conflicts);
  // The choice dialog lists the values; the second is chosen.
  std::vector<std::string> offered;
  // The choice is asked under the wait cursor; the shape in force before
  // comes back.
  CCursorSet cursors;
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  int shapeWhileAsked = -1;
  kstv::testdriver::QueueDialogScript([&offered, &shapeWhileAsked](HWND h) {
    shapeWhileAsked = CCursorSet::GetShape();
    offered = dialog_test_support::ListLines(h, 401);
    dialog_test_support::ChooseLine(h, 401, 1, LBN_DBLCLK);
  });
  EXPECT_EQ(0, result.MergeLabels(&nets, &merged, &page, nullptr, &conflicts));
  kstv::testdriver::ClearDialogScripts();
  EXPECT_EQ(CURSOR_HOURGLASS, shapeWhileAsked);
  EXPECT_EQ(CURSOR_CROSSHAIR, CCursorSet::GetShape());
  EXPECT_EQ((std::vector<std::string>{"5", "7"}), offered);
  EXPECT_STREQ("7", GetAttrValueByName(result.GetAttributes(), "COST", 0));
  EXPECT_STREQ("7", GetAttrValueByName(a.GetAttributes(), "COST", 0));
  EXPECT_STREQ("7", GetAttrValueByName(b.GetAttributes(), "COST", 0));
}

// The attribute dialog works on copies: OK applies the edited list (the page
// marked modified), cancel leaves the net as it was.
TEST(NetLabels, EditingTheNetsAttributes) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CTestPage page;
  CWireSeg wire;
  wire.AddSegment(LabelledWireSeg(0, 0, 10, 0));
  Append(wire.GetAttributes(), new CAttribute("COST", "5"));
  auto edits = [](int button) {
    return [button](HWND h) {
      dialog_test_support::SaveAttr(h, "COST", "9");
      dialog_test_support::SaveAttr(h, "VENDOR", "K");
      dialog_test_support::Click(h, button);
    };
  };
  kstv::testdriver::QueueDialogScript(edits(IDCANCEL));
  EXPECT_EQ(0, wire.EditAttributes(nullptr, &page, 0));
  EXPECT_STREQ("5", GetAttrValueByName(wire.GetAttributes(), "COST", 0));
  EXPECT_EQ(nullptr, FindAttrByName(wire.GetAttributes(), "VENDOR", 0));
  EXPECT_FALSE(page.IsModified());
  kstv::testdriver::QueueDialogScript(edits(IDOK));
  EXPECT_EQ(1, wire.EditAttributes(nullptr, &page, 0));
  EXPECT_STREQ("9", GetAttrValueByName(wire.GetAttributes(), "COST", 0));
  EXPECT_STREQ("K", GetAttrValueByName(wire.GetAttributes(), "VENDOR", 0));
  EXPECT_TRUE(page.IsModified());
}

// Editing through a segment: the dialog shows the net's attributes and the
// segment's own; OK gives the segment and the net the edited values, and an
// emptied label is dropped from the segment.
TEST(NetLabels, EditingThroughASegmentCoversTheSegmentsAttributes) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CTestPage page;
  CWireSeg wire;
  CWireConnPoint* s = LabelledWireSeg(0, 0, 10, 0, "DATA");
  wire.AddSegment(s);
  Append(wire.GetAttributes(), new CAttribute("COST", "5"));
  Append(s->GetAttributes(), new CAttribute("NOTE", "x"));
  ASSERT_STREQ("DATA", wire.GetLabel());
  std::vector<std::string> offered;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    offered.clear();
    for (const std::string& line : dialog_test_support::ListLines(h, 401)) offered.push_back(line.substr(5));
    dialog_test_support::SaveAttr(h, "COST", "9");
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(1, wire.EditAttributes(nullptr, &page, s));
  // LABEL appears once although both the net and the segment hold it.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ((std::vector<std::string>{"COST=5", "LABEL=DATA", "NOTE=x"}), offered);
  EXPECT_STREQ("9", GetAttrValueByName(wire.GetAttributes(), "COST", 0));
  EXPECT_STREQ("9", GetAttrValueByName(s->GetAttributes(), "COST", 0));
  EXPECT_STREQ("x", GetAttrValueByName(s->GetAttributes(), "NOTE", 0));
  EXPECT_STREQ("DATA", wire.GetLabel());
  EXPECT_TRUE(page.IsModified());

  kstv::testdriver::QueueDialogScript([](HWND h) {
    dialog_test_support::SaveAttr(h, "LABEL", "");
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(1, wire.EditAttributes(nullptr, &page, s));
  EXPECT_EQ(nullptr, FindAttrById(s->GetAttributes(), CAttribute::WK_LABEL, 0));
  EXPECT_STREQ("x", GetAttrValueByName(s->GetAttributes(), "NOTE", 0));
}

}  // namespace net_label_dialogs_test
}  // namespace
