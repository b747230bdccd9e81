// Edit Modify_Object is offered exactly when it has something to edit:
// one selected trace (labels beside it or not: the trace is what it
// edits), or no trace and one text or ellipse label (a poly-line's
// segments count as one label, which it does not edit).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/edit_menu_routines.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace modify_object_availability_test {

PlotLabel* AddLabel(int kind, int group = 0) {
  PlotLabel label{};
  label.kind = kind;
  label.groupId = group;
  label.userLabel = 1;
  if (kind == kLabelText) label.text = strdup("note");
  return LabelListAdd(label);
}

TEST(ModifyObjectAvailability, ExactlyOneTraceOrElseOneEditableLabel) {
  tracetest::RecordingHost host;
  tracetest::HandDocument hand({tracetest::ThreeVoltageSection(1)});
  tracetest::TracePlot plot(hand.doc);
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  PlotAxis& y = *plot.plot->yAxes[0];
  PlotLabel* text = AddLabel(kLabelText);
  PlotLabel* ellipse = AddLabel(kLabelEllipse);
  PlotLabel* box = AddLabel(kLabelBox);
  PlotLabel* segment1 = AddLabel(kLabelPolyline, 5);
  PlotLabel* segment2 = AddLabel(kLabelPolyline, 5);
  ASSERT_TRUE(text && ellipse && box && segment1 && segment2);
  struct Case {
    const char* what;
    std::vector<PlotTrace*> traces;
    std::vector<PlotLabel*> labels;
    bool available;
  } cases[] = {
      {"nothing", {}, {}, false},
      {"one trace", {y.traces[0]}, {}, true},
      {"two traces", {y.traces[0], y.traces[1]}, {}, false},
      {"one text label", {}, {text}, true},
      {"one ellipse", {}, {ellipse}, true},
      {"one box", {}, {box}, false},
      {"one poly-line", {}, {segment1, segment2}, false},
      {"two text-like labels", {}, {text, ellipse}, false},
      {"a trace and a text label", {y.traces[1]}, {text}, true},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < y.traceCount; ++k) y.traces[k]->selected = 0;
    for (PlotLabel* l = g_plotCurrent.windowData->labels; l; l = l->next) l->selected = 0;
    for (PlotTrace* t : c.traces) t->selected = 1;
    for (PlotLabel* l : c.labels) l->selected = 1;
    EXPECT_EQ(ModifyObjectAvailable() != 0, c.available) << c.what;
  }
  LabelsDeletePlot(-1, -1, 0);
}

}  // namespace modify_object_availability_test
}  // namespace
