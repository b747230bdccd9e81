// Two windows on one page while the page drops its undo history: the
// versions it frees (those replaced by an edit, those of undone levels)
// may still be held by the selection of a window that was not brought in
// step yet. Every window's selection on the page follows the live
// versions before they go, whatever road flattened the history: here Edit
// > Replace, run from the second window with the Replace dialog answered
// by the test driver.
//
// The page holds one port of the symbol P of libs/parts.slb; the library
// also has a second port symbol Q, so a Replace of the selected port by Q
// is one port symbol by another, which the dialog accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/app/tests/drevna_windows.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_flattened_history_test {

namespace td = kstv::testdriver;

constexpr int kReplaceCommand = 57641;  // Edit > Replace... in drevna.kres
constexpr int kReplaceWithField = 302;  // the Replace dialog's "with" name

class DrevnaFlattenedHistory : public drevna_windows::ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    dir_.write("libs/parts.slb", LibraryText({{"P", PortSymbol("P", 'i')}, {"Q", PortSymbol("Q", 'o')}}));
    dir_.write("windows/kstv.ini", PartsIni());
    dir_.write("work/ports.sch", DesignFileText({PortPage(1, PortRecord(1, "P", 100, 100, nullptr))}, 2));
  }
  // The live port of the page (the one the page shows).
  static CSchObject* ShownPort(CSchPage* page) {
    CObjFilterIter it(page->GetPortList(), 1);
    return it.First();
  }
  // Whether object is one the page shows now, of any of its lists.
  static bool Shown(CSchPage* page, void* object) {
    for (CPageObjList* list : {page->GetPartList(), page->GetPortList(), page->GetWireList()}) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next())
        if (o == object) return true;
    }
    return false;
  }
};

// Both windows select the port; a rotation rebuilds it and both follow the
// rotated version; the page's own undo then brings the first version back
// without the windows being brought in step (no command ran it), so both
// hold the undone version, which the Replace's flattening frees: before
// the page told the editor first, the Replace went on with selections
// holding the freed object and the program crashed (a segmentation fault,
// with MALLOC_PERTURB_=165 as without). Afterwards each selection holds the page's one live
// port, and that port took Q: the selected-only Replace works on what the
// selection marks, so it reached the live port and nothing else.
TEST_F(DrevnaFlattenedHistory, ReplaceLeavesEveryWindowsSelectionOnTheLiveVersions) {
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  // No question before the Replace: the answer is not what is looked at.
  g_warnUndoRedo.m_value = 0;
  g_warnUndoRedoLoseUndo.m_value = 0;
  drevna_windows::PortInTwoWindows rotation;
  ASSERT_NO_FATAL_FAILURE(RotateThePortInTwoWindows(&rotation));
  auto [one, two, page, port] = rotation;
  CSchObject* rotated = ShownPort(page);
  ASSERT_NE(rotated, port) << "the rotation did not rebuild the port";
  for (CPageEditContext* context : {one, two}) {
    ASSERT_EQ(context->selection.objects.GetCount(), 1);
    ASSERT_EQ(context->selection.objects.GetHead()->data, static_cast<void*>(rotated));
  }
  ASSERT_EQ(page->Undo(nullptr), 1);
  ASSERT_EQ(ShownPort(page), port) << "the undo brings the first version back";

  bool asked = false;
  std::string offered;
  td::QueueDialogScript([&asked, &offered](HWND dlg) {
    asked = true;
    char text[64] = "";
    GetDlgItemText(dlg, kReplaceWithField, text, sizeof text);
    offered = text;
    SetDlgItemText(dlg, kReplaceWithField, "Q");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, kReplaceCommand, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(asked) << "the Replace dialog did not come up";
  EXPECT_EQ(offered, "") << "a first Replace offers no name";

  CSchObject* live = ShownPort(page);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live, port) << "a Replace changes the instance in place";
  for (CPageEditContext* context : {one, two}) {
    SCOPED_TRACE(context == one ? "first window" : "second window");
    ASSERT_EQ(context->selection.objects.GetCount(), 1);
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      EXPECT_TRUE(Shown(page, n->data)) << "the selection holds an object the page no longer has";
    EXPECT_EQ(context->selection.objects.GetHead()->data, static_cast<void*>(live));
  }
  EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(live)->GetSymbolName(), "Q");
  EXPECT_EQ(page->Redo(nullptr), 0) << "the Replace dropped the undone level";
}

}  // namespace drevna_flattened_history_test
}  // namespace
