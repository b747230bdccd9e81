// A double click on a selected wire edits its label: the label dialog is
// asked, not the attribute list, and the name given reaches the net.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/wire.h"

namespace {
namespace wire_double_click_test {

// Answers the label dialog with a value; records what was asked.
struct LabelDialogs : IAttributeDialogs {
  int EditAttributeList(CSchObject*, CSchPage*, CPtrDList*, const char*) override {
    ++lists;
    return IDCANCEL;
  }
  int EditSingleAttribute(CAttribute** attribute) override {
    ++singles;
    shown = (*attribute)->GetValue() ? (*attribute)->GetValue() : "";
    if (answer.empty()) return IDCANCEL;
    (*attribute)->SetValue(answer.c_str());
    return IDOK;
  }
  int ChooseValue(CAttribute*, const std::vector<std::string>&) override { return IDCANCEL; }
  std::string answer;
  std::string shown;
  int lists = 0;
  int singles = 0;
};

struct WireDoubleClick : ::testing::Test {
  WireDoubleClick() {
    AddTestPage(&design, &page);
    previousDialogs = SetAttributeDialogs(&dialogs);
  }
  ~WireDoubleClick() override {
    SetAttributeDialogs(previousDialogs);
    selection.Clear();
    page.Clear();
  }
  CWireConnPoint* Wire(int x1, int y1, int x2, int y2) {
    CWireSeg* wire = new CWireSeg;
    wire->SetId(page.NextObjectId(), nullptr);
    const CSchPoint a(x1, y1);
    CWireConnPoint* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(x2, y2));
    s->SetId(page.NextObjectId(), nullptr);
    wire->AddSegment(s);
    page.AddWire(wire);
    return s;
  }
  // The LABEL of the net of the segment the selection holds now.
  std::string NetLabel() {
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
      if (s && s->GetNet()) {
        const char* v = GetAttrValueById(s->GetNet()->GetAttributes(), CAttribute::WK_LABEL);
        return v ? v : "";
      }
    }
    return "<no segment>";
  }

  TestSchematic design;
  CSchPage page{&design, nullptr};
  CSelection selection;
  LabelDialogs dialogs;
  IAttributeDialogs* previousDialogs = nullptr;
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
};

TEST_F(WireDoubleClick, NamesTheWireThroughTheLabelDialog) {
  CWireConnPoint* s = Wire(0, 10, 40, 10);
  selection.Add(s, 0);
  dialogs.answer = "CLK";
  EXPECT_EQ(1, selection.EditEachItem(&design, &page));
  EXPECT_EQ(1, dialogs.singles);
  EXPECT_EQ(0, dialogs.lists);
  EXPECT_EQ("", dialogs.shown);  // an unnamed wire offers an empty label
  EXPECT_EQ("CLK", NetLabel());
}

TEST_F(WireDoubleClick, ACancelledLabelDialogChangesNothing) {
  CWireConnPoint* s = Wire(0, 10, 40, 10);
  selection.Add(s, 0);
  dialogs.answer.clear();
  EXPECT_EQ(0, selection.EditEachItem(&design, &page));
  EXPECT_EQ(1, dialogs.singles);
  EXPECT_EQ(0, dialogs.lists);
  EXPECT_EQ("", NetLabel());
}

// The wires the page shows at its current level.
std::vector<CSchObject*> ShownWires(CSchPage& page) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(page.GetWireList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

// The label is given in an edit of its own: a cancelled dialog leaves the
// page showing the wire it had, at the level it had; a name given is one
// step that Undo takes back, showing the unnamed wire again.
TEST_F(WireDoubleClick, TheNamingIsOneUndoStepAndACancelLeavesThePageAsItWas) {
  CWireConnPoint* s = Wire(0, 10, 40, 10);
  CNetObject* wire = s->GetNet();
  ASSERT_NE(nullptr, wire);
  page.FlattenHistory();
  const int level = page.GetEditLevel();

  selection.Add(s, 0);
  dialogs.answer.clear();
  EXPECT_EQ(0, selection.EditEachItem(&design, &page));
  EXPECT_EQ(level, page.GetEditLevel());
  EXPECT_EQ(std::vector<CSchObject*>{wire}, ShownWires(page));
  EXPECT_EQ(0u, wire->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(wire, s->GetNet());

  dialogs.answer = "CLK";
  EXPECT_EQ(1, selection.EditEachItem(&design, &page));
  EXPECT_EQ(level + 1, page.GetEditLevel());
  EXPECT_EQ("CLK", NetLabel());
  const std::vector<CSchObject*> named = ShownWires(page);
  ASSERT_EQ(1u, named.size());
  EXPECT_NE(wire, named[0]) << "the name went to an edit copy of the wire";

  selection.Clear();
  EXPECT_EQ(1, page.Undo(nullptr));
  page.ReleaseWorkSet();
  EXPECT_EQ(level, page.GetEditLevel());
  EXPECT_EQ(std::vector<CSchObject*>{wire}, ShownWires(page));
  const char* label = GetAttrValueById(wire->GetAttributes(), CAttribute::WK_LABEL);
  EXPECT_STREQ("", label ? label : "");
}

}  // namespace wire_double_click_test
}  // namespace
