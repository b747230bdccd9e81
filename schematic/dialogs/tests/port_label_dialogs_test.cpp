// The port editing cases that drive the editor's real dialogs through the
// model, with the editor installed behind the model's dialog seams.
#include <gtest/gtest.h>

#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/sheets/tests/port_editing_fixture.h"

namespace {
namespace port_editing_test {

// The same fixture under a suite of its own (a fixture class is one
// per suite, and this one is this file's copy).
class PortEditingDialogs : public PortEditing {};

// The Label command: the dialog's answer becomes the label; a cancelled
// dialog leaves none behind; an edited instance refuses.
TEST_F(PortEditingDialogs, LabelCommandRunsTheDialogOnTheLabel) {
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

}  // namespace port_editing_test
}  // namespace
