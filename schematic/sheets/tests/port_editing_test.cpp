// Editing placed ports: a label typed in is checked (the warnings shown)
// and applied all the same; the Label command runs the attribute dialog on
// the label and is refused while an instance is edited; ports draw only
// while the PORT element is shown; a port taken off its page lets go of
// its junctions. Expected values are reasoned from the label rules.
#include "schematic/sheets/tests/port_editing_fixture.h"

namespace {
namespace port_editing_test {

// A typed label: each failed check is a warning, the label is applied.
TEST_F(PortEditing, TypedLabelIsCheckedThenApplied) {
  auto elsewhere = Port(5, "VCC");
  page->GetPortList()->AddTail(elsewhere.get());
  auto port = Port(6, nullptr);
  struct Case {
    const char* text;
    const char* warning;  // null: none
  } cases[] = {{"CLK", nullptr},
               {"VCC", "This label is already in use on the page"},
               {"A B", "Blanks are not allowed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kstv::testdriver::ClearMessageBoxLog();
    int changed = -1, done = -1;
    CAttribute* label = port->EditPortLabel(&design, page.get(), c.text, &changed, &done);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_STREQ(port->GetLabel(), c.text);
    EXPECT_EQ(FindAttrById(port->GetAttributes(), CAttribute::WK_LABEL, 0), label);
    if (c.warning)
      EXPECT_EQ(Warnings(c.warning), 1);
    else
      EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
  // "A B" also has a blank in it: both checks spoke.
  EXPECT_EQ(Warnings("Labels should not have spaces"), 1);
  EXPECT_EQ(port->IsPortOrSegment(), 1);
}

// A relabelled port's junction agrees again with the new width.
TEST_F(PortEditing, NewLabelReevaluatesTheJunctions) {
  auto port = Port(8, "D[0-3]");
  CBusSeg bus;
  bus.ApplyLabelAttribute(new CAttribute(CAttribute::WK_LABEL, "D[0-3]", 13), true);
  CJunction j;
  j.SetEnd(0, port.get(), 0, -1);
  j.SetEnd(1, &bus, 0, -1);
  port->AddConnection(&j);
  bus.AddConnection(&j);
  EXPECT_EQ(port->ReevaluateConnections(), 0);
  EXPECT_EQ(j.End(0).Count(), 4);
  port->EditPortLabel(&design, page.get(), "D0", nullptr, nullptr);
  EXPECT_EQ(j.End(0).Count(), 1) << "one signal against a four-signal bus";
  port->GetJunctions()->list.RemoveAll();
  bus.GetJunctions()->list.RemoveAll();
}

// Drawn only while the PORT element is shown; off the page its junctions
// are let go.
TEST_F(PortEditing, DrawingFollowsThePortElementAndRemovalDropsJunctions) {
  auto port = Port(9, "VCC");
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  port->Draw(nullptr);
  EXPECT_FALSE(device.Calls().empty());
  device.Clear();
  CDisplayElement& element = GetDisplayMap().GetItem(DE_PORT);
  element.m_display = 0;
  port->Draw(nullptr);
  port->Erase(nullptr);
  element.m_display = 1;
  EXPECT_TRUE(device.Calls().empty()) << device.Log();

  CWireSeg wire;
  auto* j = new CJunction;
  j->SetEnd(0, port.get(), 0, -1);
  j->SetEnd(1, &wire, -1, -1);
  port->AddConnection(j);
  wire.AddConnection(j);
  page->GetJunctionList()->AddTail(j);
  ASSERT_EQ(port->AttachToPage(page.get(), 0), 0);
  EXPECT_EQ(port->DetachFromPage(page.get(), 0), 0);
  EXPECT_EQ(port->GetJunctions()->list.GetCount(), 0);
  EXPECT_EQ(wire.GetJunctions()->list.GetCount(), 0);
  EXPECT_EQ(page->GetPortList()->GetCount(), 0);
  EXPECT_EQ(port->ReattachToPage(page.get(), 0), 0);
  EXPECT_EQ(port->GetPage(), page.get());
  EXPECT_EQ(page->GetPortList()->GetCount(), 0) << "joined again, not listed again";
}

}  // namespace port_editing_test
}  // namespace
