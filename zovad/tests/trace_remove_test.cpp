// Removing and undeleting traces on a windowless plot over hand-made
// sections: a referenced trace is kept unless forced, the references of the
// rest follow their traces, a named trace takes its section siblings,
// Delete All and Undelete re-create the traces in order, the Delete
// command asks before it removes referring traces, and ViewerStateFree
// leaves no current records.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "common/msgbox.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_list_edit.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_remove.h"
#include "zovad/context/viewer_context.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_remove_test {

using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::ThreeVoltageSection;
using tracetest::TracePlot;

class AnsweringHost : public tracetest::RecordingHost {
 public:
  int MessageBoxOkCancel(const char* caption, const char* text, HWND, int) override {
    questions.push_back(std::string(caption) + "|" + text);
    if (onQuestion) onQuestion();
    const int a = answers.empty() ? MSGBOX_CANCEL : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  std::deque<int> answers;
  std::vector<std::string> questions;
  std::function<void()> onQuestion;  // what the window would see while the box is up
};

// The texts of the traces of y axis 0, siblings as "".
std::vector<std::string> Texts(const Plot& p) {
  std::vector<std::string> out;
  const PlotAxis& y = *p.yAxes[0];
  for (int k = 0; k < y.traceCount; ++k) out.push_back(y.traces[k]->text ? y.traces[k]->text : "");
  return out;
}

class TraceRemove : public ::testing::Test {
 protected:
  TraceRemove() { g_viewerContextSlot = ViewerContextCreate(); }
  ~TraceRemove() override {
    ViewerContextDelete(g_viewerContextSlot);
    g_viewerContextSlot = nullptr;
  }
  AnsweringHost host;
};

TEST_F(TraceRemove, AReferencedTraceStaysUnlessForcedAndUndeleteRestoresOrderAndReference) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#2+1", 0, 0, 0), 0);
  using V = std::vector<std::string>;
  ASSERT_EQ(Texts(*plot.plot), (V{"V(1)", "V(2)", "#2+1"}));
  EXPECT_EQ(PlotRemoveSelectedTraces(0, 0), -2);  // nothing selected
  y.traces[1]->selected = 1;
  EXPECT_EQ(PlotRemoveSelectedTraces(0, 0), -1);
  EXPECT_EQ(Texts(*plot.plot), (V{"V(1)", "V(2)", "#2+1"}));
  EXPECT_EQ(y.traces[2]->selected, 0);
  EXPECT_EQ(PlotRemoveSelectedTraces(0, 1), 0);
  EXPECT_EQ(Texts(*plot.plot), (V{"V(1)"}));
  ASSERT_EQ(g_viewerContextSlot->undeleteCounts[0][0], 2);
  UndeleteBufferRestore();
  ASSERT_EQ(Texts(*plot.plot), (V{"V(1)", "V(2)", "#2+1"}));
  EXPECT_EQ(y.traces[2]->values[3], 9);  // V(2) + 1 at x = 3: 8 + 1
  EXPECT_EQ(g_viewerContextSlot->undeleteCounts[0][0], 0);
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
}

TEST_F(TraceRemove, ReferencesBehindARemovedTraceAreRenumbered) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(2) V(3)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#3*2", 0, 0, 0), 0);
  y.traces[0]->selected = 1;
  y.traces[1]->selected = 1;
  ASSERT_EQ(PlotRemoveSelectedTraces(0, 0), 0);
  using V = std::vector<std::string>;
  EXPECT_EQ(Texts(*plot.plot), (V{"V(3)", "#1*2"}));
  // Buffered as Undelete will number them: behind the two that stay.
  ASSERT_EQ(g_viewerContextSlot->undeleteCounts[0][0], 2);
  EXPECT_STREQ(g_viewerContextSlot->undeleteTexts[0][0][0], "V(1)");
  EXPECT_STREQ(g_viewerContextSlot->undeleteTexts[0][0][1], "V(2)");
}

TEST_F(TraceRemove, ANamedTraceTakesItsSectionSiblings) {
  HandDocument hand({ThreeVoltageSection(1), ThreeVoltageSection(2), ThreeVoltageSection(3)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(2)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  using V = std::vector<std::string>;
  ASSERT_EQ(Texts(*plot.plot), (V{"", "", "V(2)", "", "", "V(1)"}));
  y.traces[5]->selected = 1;
  ASSERT_EQ(PlotRemoveSelectedTraces(0, 0), 0);
  EXPECT_EQ(Texts(*plot.plot), (V{"", "", "V(2)"}));
  y.traces[2]->selected = 1;
  ASSERT_EQ(PlotRemoveSelectedTraces(0, 0), 0);
  EXPECT_EQ(y.traceCount, 0);
  EXPECT_EQ(y.unit, ' ');
}

// The full ranges (the bounds of zooming out, panning and the scroll bars)
// follow a removal: V(1) = 1..4 and V(3) = 3..12 give 1..12; without V(3)
// the y axis's full range is V(1)'s 1..4 again.
TEST_F(TraceRemove, TheFullRangesShrinkWithARemovedTrace) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(3)", 0, 0, 0), 0);
  ASSERT_EQ(y.fullMax, 12);
  y.traces[1]->selected = 1;
  ASSERT_EQ(PlotRemoveSelectedTraces(0, 0), 0);
  EXPECT_EQ(y.fullMin, 1);
  EXPECT_EQ(y.fullMax, 4);
}

// A removal marks, per plot, each analog trace it takes (over the y axes
// in order: the selected named traces and the section siblings in front of
// each) and each selected digital trace; a refusal marks nothing.
TEST_F(TraceRemove, TheRemovalMarksTheTracesItTakes) {
  struct Case {
    std::vector<HandSection> sections;
    std::vector<const char*> texts;  // added in turn
    std::vector<int> select;         // positions on the y axis
    int result;
    std::vector<int> marks;
  };
  const Case cases[] = {
      {{ThreeVoltageSection(1)}, {"V(1) V(2) V(3)"}, {1}, 0, {0, 1, 0}},
      // Three sections: V(2)'s siblings stand in front of it.
      {{ThreeVoltageSection(1), ThreeVoltageSection(2), ThreeVoltageSection(3)}, {"V(2)", "V(1)"}, {2}, 0,
       {1, 1, 1, 0, 0, 0}},
      // #2*3 refers to the selected V(2): refused, nothing marked.
      {{ThreeVoltageSection(1)}, {"V(1) V(2)", "#2*3"}, {1}, -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.back());
    HandDocument hand(c.sections);
    TracePlot plot(hand.doc);
    PlotAxis& y = *plot.plot->yAxes[0];
    for (const char* text : c.texts) ASSERT_EQ(TraceAdd(0, text, 0, 0, 0), 0);
    for (int k : c.select) y.traces[k]->selected = 1;
    EXPECT_EQ(PlotRemoveSelectedTraces(0, 0), c.result);
    ViewerContext& context = *g_viewerContextSlot;
    ASSERT_NE(context.removedAnalogMarks, nullptr);
    ASSERT_NE(context.removedAnalogMarks[0], nullptr);
    ASSERT_EQ(context.analogTraceCounts[0], static_cast<int>(c.marks.size()));
    EXPECT_EQ(std::vector<int>(context.removedAnalogMarks[0], context.removedAnalogMarks[0] + c.marks.size()),
              c.marks);
    EXPECT_EQ(context.digitalTraceCounts[0], 0);
    RemovalMarksFree(&context);
  }
}

// After Delete, with the cursors on: a cursor whose trace went moves to
// the nearest remaining trace (V(2) between V(1) and V(3): the earlier,
// V(1)); one whose trace stays keeps it at its new position; with no trace
// left both are hidden and the window's cursors are off. The marks are
// gone afterwards.
TEST_F(TraceRemove, DeleteMovesTheCursorsOffRemovedTraces) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1) V(2) V(3)", 0, 0, 0), 0);
  CurrentPlotData()->cursorsOn = 1;
  CursorRecord* c = g_plotCurrent.cursors->cursors;
  for (int k = 0; k < 2; ++k) {
    c[k].analogOn = 1;
    c[k].analogPlot = 0;
  }
  c[0].analogTrace = 1;  // V(2)
  c[1].analogTrace = 2;  // V(3)
  y.traces[1]->selected = 1;
  ASSERT_EQ(DeleteCommand(), 1);
  using V = std::vector<std::string>;
  ASSERT_EQ(Texts(*plot.plot), (V{"V(1)", "V(3)"}));
  EXPECT_EQ(c[0].analogOn, 1u);
  EXPECT_EQ(c[0].analogTrace, 0);
  EXPECT_EQ(c[0].yValues, y.traces[0]->values);
  EXPECT_EQ(c[1].analogOn, 1u);
  EXPECT_EQ(c[1].analogTrace, 1);
  EXPECT_EQ(CurrentPlotData()->cursorsOn, 1);
  EXPECT_EQ(g_viewerContextSlot->removedAnalogMarks, nullptr);
  EXPECT_EQ(g_viewerContextSlot->analogTraceCounts, nullptr);

  y.traces[0]->selected = y.traces[1]->selected = 1;
  ASSERT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(y.traceCount, 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(c[k].analogOn, 0u) << k;
    EXPECT_EQ(c[k].yValues, nullptr) << k;
  }
  // Neither cursor stands on anything: the window's cursors are off.
  EXPECT_EQ(CurrentPlotData()->cursorsOn, 0);
  CurrentPlotData()->cursorsOn = 0;
}

TEST_F(TraceRemove, DeleteAllAndUndeleteRecreateTheTracesInOrder) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(3) V(1)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#1-#2", 0, 0, 0), 0);
  DeleteAllCommand();
  EXPECT_EQ(y.traceCount, 0);
  UndeleteBufferRestore();
  using V = std::vector<std::string>;
  ASSERT_EQ(Texts(*plot.plot), (V{"V(3)", "V(1)", "#1-#2"}));
  EXPECT_EQ(y.traces[2]->values[1], 4);  // 6 - 2
}

// Delete All empties the current plot only; Undelete gives its traces back.
TEST_F(TraceRemove, DeleteAllTakesTheCurrentPlotOnly) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotWindowData& w = *g_plotCurrent.windowData;
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(PlotWindowAddPlot(plot.plot->xAxis, plot.plot->xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.plotCount, 2);
  ASSERT_EQ(w.currentPlot, 1);
  ASSERT_EQ(TraceAdd(1, "V(2) V(3)", 0, 0, 0), 0);
  DeleteAllCommand();
  using V = std::vector<std::string>;
  EXPECT_EQ(Texts(*w.plots[0]), V{"V(1)"});
  EXPECT_EQ(w.plots[1]->yAxes[0]->traceCount, 0);
  EXPECT_EQ(g_viewerContextSlot->undeleteCounts[0][0], 0);
  EXPECT_EQ(g_viewerContextSlot->undeleteCounts[1][0], 2);
  UndeleteBufferRestore();
  EXPECT_EQ(Texts(*w.plots[1]), (V{"V(2)", "V(3)"}));
  EXPECT_EQ(Texts(*w.plots[0]), V{"V(1)"});
  // The added plot is the test's to free.
  PlotFree(w.plots[1]);
  w.plots[1] = nullptr;
  w.plotCount = 1;
  w.currentPlot = 0;
}

TEST_F(TraceRemove, TheDeleteCommandAsksBeforeItTakesReferringTraces) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#1*3", 0, 0, 0), 0);
  y.traces[0]->selected = 1;
  host.answers = {MSGBOX_CANCEL};
  EXPECT_EQ(DeleteCommand(), 0);
  EXPECT_EQ(y.traceCount, 2);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0],
            "Warning!|This trace is referenced by other traces.\nAll related traces will also be removed.");
  host.answers = {MSGBOX_OK};
  EXPECT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(y.traceCount, 0);
}

// Delete removes the selected labels with the selected traces; a plot
// whose referenced trace the user keeps (Cancel) keeps its selected labels
// too. A selected label alone is a deletion.
TEST_F(TraceRemove, TheDeleteCommandRemovesTheSelectedLabels) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotAxis& y = *plot.plot->yAxes[0];
  PlotWindowData& w = *g_plotCurrent.windowData;
  const auto labelTexts = [&w] {
    std::vector<std::string> out;
    for (const PlotLabel* l = w.labels; l; l = l->next) out.push_back(std::string(l->text) + (l->selected ? "*" : ""));
    return out;
  };
  using V = std::vector<std::string>;
  ASSERT_NE(LabelAddText(1, 1, 0, 0, "kept", 1), nullptr);
  PlotLabel* gone = LabelAddText(2, 2, 0, 0, "gone", 1);
  ASSERT_NE(gone, nullptr);
  gone->selected = 1;
  EXPECT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(labelTexts(), (V{"kept"}));

  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "#1*3", 0, 0, 0), 0);
  y.traces[0]->selected = 1;
  w.labels->selected = 1;
  host.answers = {MSGBOX_CANCEL};
  EXPECT_EQ(DeleteCommand(), 0);
  EXPECT_EQ(y.traceCount, 2);
  EXPECT_EQ(labelTexts(), (V{"kept*"}));
  host.answers = {MSGBOX_OK};
  EXPECT_EQ(DeleteCommand(), 1);
  EXPECT_EQ(y.traceCount, 0);
  EXPECT_EQ(labelTexts(), V{});
}

TEST_F(TraceRemove, ViewerStateFreeLeavesNoCurrentRecords) {
  HandDocument hand({ThreeVoltageSection(1)});
  SetCurrentDocument(&hand.doc);
  g_plotCurrent.windowData = new PlotWindowData;
  g_plotCurrent.cursors = new CursorState;
  Plot* plot = PlotWindowAttachData(hand.doc, 0, false);
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ViewerStateFree();
  EXPECT_EQ(g_plotCurrent.windowData, nullptr);
  EXPECT_EQ(g_plotCurrent.cursors, nullptr);
  EXPECT_EQ(g_viewerContextSlot, nullptr);
  SetCurrentDocument(nullptr);
}

// Deleting the last trace of an AUTO y axis: the axis becomes NORANGE over
// 1e-6..1 and gives up its label column (labelWidth 0, so the layout keeps
// no room for tick labels it no longer draws); a plot left without digital
// traces is analog-only again.
TEST_F(TraceRemove, TheLastTraceOfAnAutoAxisLeavesItEmptyAndTheLayoutFollows) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  Plot& p = *plot.plot;
  PlotAxis& y = *p.yAxes[0];
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  ASSERT_EQ(y.rangeMode, kRangeAuto);
  y.labelWidth = 9;
  p.digitalMode = kPlotBoth;  // no digital part: what is left is analog
  y.traces[0]->selected = 1;
  ASSERT_EQ(PlotRemoveSelectedTraces(0, 0), 0);
  EXPECT_EQ(y.traceCount, 0);
  EXPECT_EQ(y.rangeMode, kRangeNone);
  EXPECT_EQ(y.worldStart, 1e-6);
  EXPECT_EQ(y.rangeMin, 1e-6);
  EXPECT_EQ(y.worldEnd, 1.0);
  EXPECT_EQ(y.rangeMax, 1.0);
  EXPECT_EQ(y.labelWidth, 0);
  EXPECT_EQ(p.digitalMode, kPlotAnalog);
}

// A trace that Delete takes at once, while another plot's selection waits
// for the question, stays marked through the forced round: the cursor on
// it moves to the trace left in its plot (V(1)), not left on freed values.
TEST_F(TraceRemove, ACursorOnATraceTakenBeforeTheQuestionMovesOffIt) {
  HandDocument hand({ThreeVoltageSection(1)});
  TracePlot plot(hand.doc);
  PlotWindowData& w = *CurrentPlotData();
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  ASSERT_EQ(PlotWindowAddPlot(plot.plot->xAxis, plot.plot->xVariable, 0, 0, 1, 0), 1);
  ASSERT_EQ(w.plotCount, 2);
  ASSERT_EQ(TraceAdd(1, "V(3)", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(1, "#1*3", 0, 0, 0), 0);
  PlotAxis& first = *plot.plot->yAxes[0];
  first.traces[1]->selected = 1;  // V(2): nothing refers to it
  w.plots[1]->yAxes[0]->traces[0]->selected = 1;  // V(3): #1*3 refers to it
  w.cursorsOn = 1;
  CursorRecord& c = g_plotCurrent.cursors->cursors[0];
  c.analogOn = 1;
  c.analogPlot = 0;
  c.analogTrace = 1;
  host.answers = {MSGBOX_OK};
  // V(2) is freed before the question is asked: the cursor already stands
  // on V(1) then, for a repaint while the box is up.
  int traceAsked = -1;
  TraceValueBlock valuesAsked;
  host.onQuestion = [&] {
    traceAsked = c.analogTrace;
    valuesAsked = c.yValues;
  };
  ASSERT_EQ(DeleteCommand(), 1);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(traceAsked, 0);
  EXPECT_EQ(valuesAsked, first.traces[0]->values);
  ASSERT_EQ(Texts(*plot.plot), std::vector<std::string>{"V(1)"});
  EXPECT_EQ(w.plots[1]->yAxes[0]->traceCount, 0);
  EXPECT_EQ(c.analogOn, 1u);
  EXPECT_EQ(c.analogTrace, 0);
  EXPECT_EQ(c.yValues, first.traces[0]->values);
  w.cursorsOn = 0;
  PlotFree(w.plots[1]);
  w.plots[1] = nullptr;
  w.plotCount = 1;
  w.currentPlot = 0;
}

}  // namespace trace_remove_test
}  // namespace
