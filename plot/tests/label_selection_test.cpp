// The selection outlines of labels: one outline per selected label (one per
// polyline run), freeing by plot, renewing after a rescale, the paste drag
// and an outline that cannot be had. The fixture maps device = world + 100.
#include <gtest/gtest.h>

#include <vector>

#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_window.h"
#include "plot/window/rubber_band.h"

namespace {
namespace label_selection_test {

using plottest::LabelWindow;
using plottest::RecordingCanvas;
using plottest::SetAxis;

std::vector<PlotLabel*> OutlineLabels(const PlotWindowData& w) {
  std::vector<PlotLabel*> labels;
  for (auto* o = w.selectionList; o; o = o->next) labels.push_back(o->label);
  return labels;
}

TEST(LabelSelection, FreeingOnePlotKeepsTheOthersInOrder) {
  LabelWindow lw;
  PlotLabel* a = lw.AddText(10, 10, "a");
  PlotLabel* b = lw.AddText(20, 20, "b");
  PlotLabel* c = lw.AddText(30, 30, "c");
  PlotLabel* d = lw.AddText(40, 40, "d");
  for (PlotLabel* l : {a, b, c, d}) ASSERT_TRUE(SelectionAddLabel(l));
  // The list is newest first: d c b a. b and d are moved to plot 1.
  b->plot = d->plot = 1;
  SelectionListFree(&lw.w.data.selectionList, 1, -1, 1);
  EXPECT_EQ(OutlineLabels(lw.w.data), (std::vector<PlotLabel*>{c, a}));
  EXPECT_EQ(b->selected, 0u);
  EXPECT_EQ(c->selected, 1u);
  SelectionClearForPlot(0, 0);  // the flags stay
  EXPECT_EQ(lw.w.data.selectionList, nullptr);
  EXPECT_EQ(c->selected, 1u);
}

TEST(LabelSelection, APolylineHasOneOutlineForItsRun) {
  LabelWindow lw;
  lw.Add(kLabelPolyline, 10, 10, 50, 50, 1);
  PlotLabel* first = lw.Add(kLabelPolyline, 50, 50, 90, 10, 1);
  RecordingCanvas& rec = lw.w.Record();
  ASSERT_TRUE(SelectionAddLabel(first));
  EXPECT_EQ(rec.lines.size(), 2u);  // the outline draws the whole run
  // A pasted segment of the same polyline joins the outline.
  rec.Clear();
  PlotLabel* pasted = lw.Add(kLabelPolyline, 90, 10, 130, 50, 1);
  SelectionAddNewest();
  ASSERT_EQ(OutlineLabels(lw.w.data), std::vector<PlotLabel*>{pasted});
  EXPECT_EQ(first->selected, 0u);
  EXPECT_EQ(pasted->selected, 1u);
  EXPECT_EQ(rec.lines.size(), 1u);  // only the new segment
  SelectionDeselectAll();
  EXPECT_EQ(pasted->selected, 0u);
  EXPECT_EQ(lw.w.data.selectionList, nullptr);
}

TEST(LabelSelection, OutlinesAreRenewedAfterARescaleButFollowAPasteDrag) {
  LabelWindow lw;
  PlotLabel* line = lw.Add(kLabelLine, 10, 20, 110, 120);
  ASSERT_TRUE(SelectionAddLabel(line));
  SelectionOutline* o = lw.w.data.selectionList;
  EXPECT_EQ(o->x1, 110);
  EXPECT_EQ(o->y2, 220);
  SetAxis(lw.x(), 0, 250, 100, 600);  // zoomed x: 2 device units per world unit
  RecordingCanvas& rec = lw.w.Record();
  g_labelTool.toolCode = kToolMovePasted;
  SelectionOutlinesRecompute();
  EXPECT_EQ(o->x1, 110);  // kept, and drawn where it is
  EXPECT_EQ(rec.lines.size(), 1u);
  g_labelTool.toolCode = kToolNone;
  SelectionOutlinesRecompute();
  EXPECT_EQ(o->x1, 120);
  EXPECT_EQ(o->x2, 320);
}

TEST(LabelSelection, ALabelWithoutAnOutlineStaysUnselected) {
  LabelWindow lw;
  PlotLabel* text = lw.AddText(10, 10, "a");
  PlotFailAllocationAfter(0);
  EXPECT_FALSE(SelectionAddLabel(text));
  PlotFailAllocationAfter(-1);
  EXPECT_EQ(text->selected, 0u);
  EXPECT_EQ(lw.w.data.selectionList, nullptr);
  ASSERT_EQ(lw.w.host.boxes.size(), 1u);
  EXPECT_EQ(lw.w.host.boxes[0], "Kestrava|Out of memory; Unable to select label");
}

TEST(LabelSelection, DeletingTheSelectionCancelsTheWindowsRubberBand) {
  LabelWindow lw;
  PlotLabel* kept = lw.AddText(10, 10, "kept");
  PlotLabel* a = lw.AddText(20, 20, "a");
  PlotLabel* b = lw.Add(kLabelLine, 30, 30, 60, 60);
  ASSERT_TRUE(SelectionAddLabel(a));
  ASSERT_TRUE(SelectionAddLabel(b));
  RubberBand& band = *lw.w.plot().window->rubberBand;
  band.Start(200, 200, 0, 0, 600, 0, 800);
  band.Move(300, 300);
  band.End(300, 300);
  ASSERT_EQ(band.shown, 1);
  LabelsDeleteSelected(0);
  EXPECT_EQ(band.shown, 0);
  EXPECT_EQ(band.finished, 0);
  std::vector<PlotLabel*> left;
  for (PlotLabel* l = lw.w.data.labels; l; l = l->next) left.push_back(l);
  EXPECT_EQ(left, std::vector<PlotLabel*>{kept});
  EXPECT_EQ(lw.w.data.selectionList, nullptr);
}

}  // namespace label_selection_test
}  // namespace
