// Editing placed ports: a label typed in is checked (the warnings shown)
// and applied all the same; the Label command runs the attribute dialog on
// the label and is refused while an instance is edited; ports draw only
// while the PORT element is shown; a port taken off its page lets go of
// its junctions. Expected values are reasoned from the label rules.
#include <gtest/gtest.h>

#include "schematic/dialogs/tests/dialog_test_support.h"

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/sheets/wire.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace port_editing_test {

using kstv::testing::TestDir;

struct PortEditing : ::testing::Test {
  PortEditing() {
    kstv::testdriver::ClearMessageBoxLog();
    global.reset(MakeTestSymbol("GLOBAL", 'g', {}));
    AddTestPin(global.get(), "*", 0, 0);
    page = std::make_unique<CTestPage>(&design);
  }
  ~PortEditing() override {
    kstv::testdriver::ClearDialogScripts();
    page->ForgetObjects();
  }
  std::unique_ptr<CPortInstance> Port(unsigned long id, const char* label) {
    auto p = std::make_unique<CPortInstance>("GLOBAL", global.get(), "h", 0, 0, id, page.get());
    instance_test_support::ReadEmptyRecord(p.get(), "port");
    if (label) Append(p->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    return p;
  }
  static int Warnings(const char* text) { return instance_test_support::Warnings(text); }
  TestSchematic design;
  std::unique_ptr<CTestPage> page;
  std::unique_ptr<CSymbol> global;
};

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

// The Label command: the dialog's answer becomes the label; a cancelled
// dialog leaves none behind; an edited instance refuses.
TEST_F(PortEditing, LabelCommandRunsTheDialogOnTheLabel) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto port = Port(7, nullptr);
  page->GetPortList()->AddTail(port.get());
  dialog_test_support::QueueAttributeCancel();
  EXPECT_EQ(port->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(FindAttrById(port->GetAttributes(), CAttribute::WK_LABEL, 0), nullptr) << "cancelled: no label left";

  dialog_test_support::QueueAttributeValue("DATA");
  page->SetFlags(0);
  EXPECT_EQ(port->EditProperties(&design, page.get(), nullptr, nullptr), 1);
  EXPECT_STREQ(port->GetLabel(), "DATA");
  EXPECT_EQ(page->IsModified(), 1);

  design.instanceView = 1;
  dialog_test_support::QueueAttributeValue("OTHER");
  // Refused before any dialog: the script is left over.
  EXPECT_EQ(port->EditProperties(&design, page.get(), nullptr, nullptr), 0);
  EXPECT_EQ(Warnings("This operation not allowed while editing an instance"), 1);
  EXPECT_STREQ(port->GetLabel(), "DATA");
  kstv::testdriver::ClearDialogScripts();
  design.instanceView = 0;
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
