// When the waveform viewer comes up with the start-up choice to show the
// selected markers, every window on the design sends its own selection,
// not only the first window found. Two windows stand on the design, one
// on each page; each has the marker of its page selected. The viewer and
// the markers' traces are stand-ins that record what reaches the viewer:
// each marker's trace is its LABEL.
//
// The design has two pages, each with a port P and a marker MARK labelled
// m1 (page 1) and m2 (page 2); libs/parts.slb has the port symbol P and
// the marker symbol MARK (type e, as a marker symbol is typed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/app/tests/drevna_windows.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/recording_trace_viewer.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/selection.h"
#include "schematic/tools/zovad_traces.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_selected_markers_viewer_test {

namespace td = kstv::testdriver;

struct LabelTraces : IMarkerTraceSource {
  int Describe(CSchObject* o, CSchPage*, ZovadTrace* out) override {
    const char* label = GetAttrValueByName(o->GetAttributes(), "LABEL", 0);
    if (!label) return -1;
    out->expression = label;
    return 0;
  }
  bool IsFirstSideOfPair(CSchObject*) override { return false; }
  void BindToNet(CSchObject*, CSchPage*, const char*) override {}
  std::string NetName(CSchObject*) override { return ""; }
  int ChosenColour(std::string* name) override {
    name->clear();
    return 0;
  }
};

class DrevnaSelectedMarkersViewer : public drevna_windows::ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    WritePortAndMarkerLibrary();
    const std::string first = PortPage(1, PortRecord(1, "P", 100, 100, nullptr)) +
                              "@parts\npart 2 MARK 200 100 h\na 0 u 13 0 0 0 hln 100 LABEL=m1\n";
    const std::string second = PortPage(2, PortRecord(3, "P", 100, 100, nullptr)) +
                               "@parts\npart 4 MARK 200 100 h\na 0 u 13 0 0 0 hln 100 LABEL=m2\n";
    dir_.write("work/marked.sch", DesignFileText({first, second}, 5));
  }
  void TearDown() override {
    if (installed_) {
      SetZovadViewerLink(viewerBefore_);
      SetMarkerTraceSource(tracesBefore_);
    }
    ProgramOnDesktop::TearDown();
  }
  static CSchObject* OnlyMarker(CSchPage* page) {
    CObjFilterIter it(page->GetMarkerList(), 1);
    CSchObject* first = it.First();
    return it.Next() ? nullptr : first;
  }

  CRecordingTraceViewer viewer_;
  LabelTraces traces_;
  IZovadViewerLink* viewerBefore_ = nullptr;
  IMarkerTraceSource* tracesBefore_ = nullptr;
  bool installed_ = false;
};

TEST_F(DrevnaSelectedMarkersViewer, EveryWindowOnTheDesignSendsItsSelectedMarkers) {
  ASSERT_TRUE(Start({dir_.win("work/marked.sch")}));
  // In place of the program's own, which it installs as it starts.
  viewerBefore_ = SetZovadViewerLink(&viewer_);
  tracesBefore_ = SetMarkerTraceSource(&traces_);
  installed_ = true;
  drevna_windows::TwoWindows windows;
  ASSERT_NO_FATAL_FAILURE(OpenTwoWindows(&windows));
  CPageEditContext* onFirst = windows.one;
  CPageEditContext* onSecond = windows.two;
  CSchematic* design = onFirst->shownSchematic;
  ASSERT_NE(design, nullptr);
  CSchPage* page1 = onFirst->currentPage;
  CSchPage* page2 = nullptr;
  ASSERT_EQ(design->GetPage(2, &page2, 1), 0);
  ASSERT_TRUE(page1 && page2);
  onSecond->pageNumber = 2;
  onSecond->currentPage = page2;
  CSchObject* m1 = OnlyMarker(page1);
  CSchObject* m2 = OnlyMarker(page2);
  ASSERT_TRUE(m1 && m2) << "each page reads its one marker";
  onFirst->selection.Add(m1, 0);
  onSecond->selection.Add(m2, 0);

  viewer_.sent.clear();
  EXPECT_EQ(app_->SendSelectedMarkers(design), 0);
  // One batch per window, each with its own window's marker.
  EXPECT_EQ(viewer_.sent, (std::vector<std::string>{"begin", "trace m1", "send", "begin", "trace m2", "send"}));
  onFirst->selection.Clear();
  onSecond->selection.Clear();
}

}  // namespace drevna_selected_markers_viewer_test
}  // namespace
