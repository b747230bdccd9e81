// Markers > Clear All on a design of several pages deletes the markers for
// good, not as an undo step. Three windows stand on the first page: the
// acting one runs the command, the other two hold a marker in their
// selections (one the whole marker, one its COLOR text as a selection
// record). Every window's selection lets the markers go before they are
// freed: before, only the acting window's did, and the others' were
// revalidated afterwards over the freed markers (read after free: a
// segmentation fault, with MALLOC_PERTURB_=165 as without; the record of
// the marker's text alone, kept, faulted the same way at the next
// revalidation).
//
// The design has two pages: page 1 holds the marker MARK and a port P,
// page 2 one port; libs/parts.slb has the port symbol P and the marker
// symbol MARK (type e, as a marker symbol is typed).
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
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_cleared_markers_test {

namespace td = kstv::testdriver;

constexpr int kClearAllMarkersCommand = 32865;  // Markers > Clear All in drevna.kres

class DrevnaClearedMarkers : public drevna_windows::ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    WritePortAndMarkerLibrary();
    const std::string first = PortPage(1, PortRecord(1, "P", 100, 100, nullptr)) +
                              "@parts\npart 2 MARK 200 100 h\na 0 u 13 0 0 0 hln 100 COLOR=red\n";
    const std::string second = PortPage(2, PortRecord(3, "P", 100, 100, nullptr));
    dir_.write("work/marked.sch", DesignFileText({first, second}, 4));
  }
  static std::vector<CSchObject*> Shown(CPageObjList* list) {
    std::vector<CSchObject*> out;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  }
};

TEST_F(DrevnaClearedMarkers, ClearAllTakesTheMarkersOutOfEveryWindowsSelectionBeforeTheyGo) {
  ASSERT_TRUE(Start({dir_.win("work/marked.sch")}));
  // No question before the clearing: the answer is not what is looked at.
  g_warnUndoRedo.m_value = 0;
  g_warnUndoRedoLoseUndo.m_value = 0;
  CDrevnaView* holdsMarker = app_->GetActiveSchematicView();
  ASSERT_NE(holdsMarker, nullptr);
  CDrevnaView* holdsText = NewWindow();
  CDrevnaView* acting = NewWindow();
  ASSERT_TRUE(holdsText && acting && holdsText != holdsMarker && acting != holdsText);
  CPageEditContext* markerContext = holdsMarker->GetPageContext();
  CPageEditContext* textContext = holdsText->GetPageContext();
  CPageEditContext* actingContext = acting->GetPageContext();
  ASSERT_TRUE(markerContext && textContext && actingContext);
  CSchPage* page = FirstPage();
  ASSERT_NE(page, nullptr);
  for (CPageEditContext* context : {markerContext, textContext, actingContext}) ASSERT_EQ(context->currentPage, page);

  const std::vector<CSchObject*> markers = Shown(page->GetMarkerList());
  ASSERT_EQ(markers.size(), 1u) << "the page reads its one marker";
  CSchObject* marker = markers.front();
  const std::vector<CSchObject*> ports = Shown(page->GetPortList());
  ASSERT_EQ(ports.size(), 1u);
  CSchObject* port = ports.front();
  CAttribute* colour = FindAttrByName(marker->GetAttributes(), "COLOR", 0);
  ASSERT_NE(colour, nullptr);
  // The marker window holds the port too: only the marker leaves it.
  markerContext->selection.Add(marker, 0);
  markerContext->selection.Add(port, 0);
  textContext->selection.AddAttributeRecord(marker, colour, nullptr);
  ASSERT_EQ(textContext->selection.records.GetCount(), 1);
  actingContext->selection.Add(marker, 0);

  ASSERT_EQ(app_->GetActiveSchematicView(), acting);
  app_->mainFrame->SendMessage(WM_COMMAND, kClearAllMarkersCommand, 0);
  td::RunUntilIdle();

  EXPECT_TRUE(Shown(page->GetMarkerList()).empty()) << "the marker went";
  EXPECT_EQ(Shown(page->GetPortList()), ports) << "only markers go";
  EXPECT_EQ(actingContext->selection.objects.GetCount(), 0);
  ASSERT_EQ(markerContext->selection.objects.GetCount(), 1);
  EXPECT_EQ(markerContext->selection.objects.GetHead()->data, static_cast<void*>(port));
  EXPECT_EQ(textContext->selection.records.GetCount(), 0) << "the marker's text went with it";
  EXPECT_EQ(textContext->selection.objects.GetCount(), 0);
}

}  // namespace drevna_cleared_markers_test
}  // namespace
