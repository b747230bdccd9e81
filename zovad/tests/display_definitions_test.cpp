// Displays: the text form written line by line as the record layout gives
// it (checked against a record written out by hand), every field read back
// the same, the reader's bindings and refusals, the capture of a window
// (the cursors' real plot and trace, the labels' own colour), the
// analysis checks of a restore, and "LAST SESSION" saved into the data
// file's .prb file, read back by a Python parser of the display grammar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/model/x_axis_data.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/trace_add.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace display_definitions_test {

using goaltest::ContextInSlot;
using tracetest::RecordingHost;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A display that sets every field: two plots sharing an x axis, a third
// with its own in the Fourier view, labels, cursors, a digital area and a
// shadow.
DisplayDef Everything() {
  DisplayDef d;
  d.name = "Everything";
  d.analysis = 32;
  d.activePlot = 1;
  d.plotCount = 3;
  d.symbolMode = 2;
  d.traceColorMode = 1;
  d.markData = 1;
  d.title = "Run 7";
  DisplayCursors c;
  c.frozen = 1;
  c.digits = 8;
  c.cursor[0] = {1.5e-3, 2.25, 1, 0, 1, 2, 0, 0};
  c.cursor[1] = {2e-3, 0, 0, 1, 0, 0, 2, 3};
  d.cursors = c;
  for (int i = 0; i < 3; ++i) {
    DisplayPlot p;
    p.index = i;
    p.ownXAxis = i != 1;
    p.yAxisCount = i == 1 ? 2 : 1;
    p.currentYAxis = i == 1 ? 1 : 0;
    p.xAxis.text = "Time";
    p.xAxis.rangeMode = 2;
    p.xAxis.userMin = 0;
    p.xAxis.userMax = 1e-3;
    p.xAxis.refUnit = 's';
    p.xAxis.unit = 's';
    p.yAxes[0].traces = {{"V(1)", 0, 0}, {"V(2)*2", 5, 0}, {"risetime(V(1))", 0, 1}};
    p.yAxes[0].text = "Volts";
    p.yAxes[0].rangeMode = 3;
    p.yAxes[0].unit = 'V';
    p.yAxes[0].labels = {{1, 4, "peak here", 1e-4, 3.5, 0, 0, 0, 0},
                         {4, 0, "", 0, 0, 1e-4, 1, 7, 0},
                         {7, 2, "", 1, 2, 3, 4, 0, 30}};
    if (i == 1) p.yAxes[1].traces = {{"I(R1)", 0, 0}};
    d.plots.push_back(p);
  }
  DisplayPlot& f = d.plots[2];
  f.xAxis.fourier = 1;
  f.xAxis.text = "Frequency";
  f.xAxis.scale = 1;
  f.xAxis.unit = 'H';
  f.xAxis.refUnit = 'H';
  f.xAxis.userMin = 10;
  f.xAxis.userMax = 1e6;
  f.xAxis.savedRangeMode = 2;
  f.xAxis.savedMin = 0;
  f.xAxis.savedMax = 1e-3;
  f.xAxis.savedUnit = 's';
  f.xAxis.restrict = 1;
  f.xAxis.restrictMin = 1e-4;
  f.xAxis.restrictMax = 9e-4;
  f.yAxes[0].savedRangeMode = 3;
  f.yAxes[0].savedScale = 1;
  f.yAxes[0].savedUnit = 'V';
  DisplayPlot shadow;
  shadow.index = 0;
  shadow.xAxis.text = "Time";
  shadow.xAxis.rangeMode = 3;
  d.shadows.push_back(shadow);
  DisplayDigitalPlot g;
  g.plotIndex = 2;
  g.nameLength = 12;
  g.rowSize = 4;
  g.percent = 50;
  g.top = 1;
  g.current = 2;
  g.traces = {"CLK", "{A B C}"};
  d.digital.push_back(g);
  return d;
}

class DisplayRecords : public ::testing::Test {
 protected:
  // The windowless plot holds its x data like the first plot of a window.
  DisplayRecords() : hand_({tracetest::ThreeVoltageSection(1)}), plot_(hand_.doc) { plot_.plot->startsGroup = 1; }
  std::vector<DisplayDef> Parse(const std::string& text, std::vector<int>* errors = nullptr) {
    return ParseDisplayRecords(Lines(text), errors);
  }
  RecordingHost host_;
  ContextInSlot slot_;
  tracetest::HandDocument hand_;
  tracetest::TracePlot plot_;  // a window with a plot: shared x axes are read as such
};

TEST_F(DisplayRecords, ARecordIsWrittenInItsLayout) {
  DisplayDef d;
  d.name = "Small";
  d.analysis = 7;  // not a kind: written as a transient display
  DisplayPlot p;
  p.xAxis.text = "Time";
  p.xAxis.rangeMode = 3;
  p.xAxis.unit = 's';
  p.yAxes[0].rangeMode = 2;
  p.yAxes[0].userMin = -0.5;
  p.yAxes[0].userMax = 2.125;
  p.yAxes[0].traces = {{"V(OUT)", 2, 0}};
  p.yAxes[0].labels = {{1, 5, "hi", 0.25, 1, 0, 0, 0, 0}};
  d.plots.push_back(p);
  EXPECT_EQ(DisplayRecordText(d),
            "BEGIN DISPLAY Small\nANALYSIS TRANSIENT_ANALYSIS\nSYMBOL AUTO\nTRACECOLOR NORMAL\n"
            "BEGIN ANAPLOT 1\nACTIVE\nXBASE\nBEGIN XAXIS\nTEXT Time\nRANGEFLAG AUTO\nTYPE LINEAR\nUNIT s\nEND XAXIS\n"
            "BEGIN YAXIS 1\nACTIVE\nRANGEFLAG MANUAL\nTYPE LINEAR\nUNIT  \nREFMIN -0.5\nREFMAX 2.125\nREFUNIT  \n"
            "TRACELIMIT 2\nTRACE V(OUT)\nBEGIN LABEL\nTYPE TEXT\nTEXT hi\nSTARTX 0.25\nSTARTY 1\nCOLOR 7\nEND LABEL\n"
            "END YAXIS 1\nEND ANAPLOT 1\nEND DISPLAY Small\n");
}

TEST_F(DisplayRecords, EveryFieldReadsBackAsWritten) {
  const DisplayDef d = Everything();
  const std::string text = DisplayRecordText(d);
  std::vector<int> errors;
  const std::vector<DisplayDef> read = Parse(text, &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(read.size(), 1u);
  // Every label is written with the colour 7, whatever it held.
  DisplayDef expected = d;
  for (DisplayPlot& p : expected.plots)
    for (DisplayAxis& a : p.yAxes)
      for (DisplayLabel& l : a.labels) l.color = 7;
  EXPECT_TRUE(read[0] == expected) << text << "\n---\n" << DisplayRecordText(read[0]);
  // CRLF lines and indented lines read the same.
  std::string indented;
  for (const std::string& l : Lines(text)) indented += "\t  " + l + "\r\n";
  const std::vector<DisplayDef> again = Parse(indented);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again[0] == expected);
}

TEST_F(DisplayRecords, TheReaderBindsLimitsToOneTraceAndDropsBrokenRecords) {
  std::vector<int> errors;
  const std::vector<DisplayDef> read =
      Parse("junk before\nBEGIN DISPLAY A\nBEGIN ANAPLOT 1\nBEGIN YAXIS 1\nTRACELIMIT 5\nTRACE V(1)\nTRACE V(2)\n"
            "END YAXIS 1\nEND ANAPLOT 1\nEND DISPLAY A\n"
            "BEGIN DISPLAY Unknown\nANALYSIS AC_SWEEP\nCOLOUR 3\nEND DISPLAY Unknown\n"           // line 14
            "BEGIN DISPLAY Range\nBEGIN ANAPLOT 21\nEND ANAPLOT 21\nEND DISPLAY Range\n"          // line 17
            "BEGIN DISPLAY Axis\nBEGIN ANAPLOT 1\nBEGIN YAXIS 4\nEND YAXIS 4\nEND ANAPLOT 1\nEND DISPLAY Axis\n"
            "BEGIN DISPLAY B\nSYMBOL NEVER\nBEGIN DISPLAY C\nEND DISPLAY C\n"  // B ends at C's BEGIN
            "BEGIN DISPLAY NoEnd\nANALYSIS DC_SWEEP\n",  // cut off by the end: let go silently
            &errors);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].name, "A");
  ASSERT_EQ(read[0].plots.size(), 1u);
  const auto& traces = read[0].plots[0].yAxes[0].traces;
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].traceLimit, 5);
  EXPECT_EQ(traces[1].traceLimit, 0);
  EXPECT_EQ(read[1].name, "B");
  EXPECT_EQ(read[1].symbolMode, 0);
  EXPECT_EQ(read[2].name, "C");
  // Lines counted from 0: the unknown keyword, plot 21, axis 4.
  EXPECT_EQ(errors, (std::vector<int>{12, 15, 20}));
}

TEST_F(DisplayRecords, ASectionReadsIntoTheListUpToTheNextTag) {
  kstv::testing::TestDir dir;
  DisplayDef one = Everything();
  one.name = "Same";
  DisplayDef two;
  two.name = "same";
  two.analysis = 1;
  const std::string text = DisplayRecordText(one) + DisplayRecordText(two) + "BEGIN DISPLAY LAST SESSION\nEND DISPLAY\n" +
                           "BEGIN DISPLAY Bad\nNOPE\nEND DISPLAY Bad\n[MACROS]\nA = 1\n";
  dir.write("work/d.prb", text);
  std::FILE* f = std::fopen(dir.host("work/d.prb").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int lines = 1, replaced = 0;
  EXPECT_EQ(ReadDisplaySection(f, "d.prb", 0, &lines, &replaced), 1);
  char next[32] = "";
  ASSERT_NE(std::fgets(next, sizeof next, f), nullptr);
  EXPECT_STREQ(next, "[MACROS]\n");
  std::fclose(f);
  EXPECT_EQ(replaced, 1);
  ASSERT_NE(DisplayFind("SAME"), nullptr);
  EXPECT_EQ(DisplayFind("SAME")->analysis, 1);  // the later record stays
  EXPECT_EQ(DisplayFind("LAST SESSION"), nullptr);  // not kept when asked so
  // "NOPE" is the section's line size - 6 (from 0); the section starts
  // after line 1; two records were loaded before it.
  const int badLine = static_cast<int>(Lines(text).size()) - 2;
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0], "Zovad|Error in d.prb at line " + std::to_string(badLine) +
                                " while loading a display, only 2 displays loaded");
  int count = 0, current = 0, rows = 0;
  SetCurrentDisplayName(g_viewerContextSlot, "same");
  EXPECT_EQ(ListDisplayNames(1 | 32, &count, &current, &rows), (std::vector<std::string>{"same(AC)"}));
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(ListDisplayNames(4, &count, &current, &rows).empty());
}

TEST_F(DisplayRecords, ACaptureHoldsTheCursorsRealTraceAndTheLabels) {
  ASSERT_EQ(TraceAdd(0, "V(1) V(2) V(3)", 0, 0, 0), 0);
  ASSERT_NE(LabelAddText(1.5, 2.5, 0, 0, "note", 1), nullptr);
  PlotWindowData* w = CurrentPlotData();
  w->cursorsOn = 1;
  CursorRecord& c = g_plotCurrent.cursors->cursors[1];
  c.analogOn = 1;
  c.analogPlot = 0;
  c.analogTrace = 2;
  c.x = 2;
  c.y = 9;
  DisplayDef* d = CaptureDisplay("Now");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->analysis, 4);  // one transient section
  ASSERT_TRUE(d->cursors.has_value());
  EXPECT_EQ(d->cursors->cursor[1].analog, 1);
  EXPECT_EQ(d->cursors->cursor[1].analogPlot, 0);
  EXPECT_EQ(d->cursors->cursor[1].analogTrace, 2);
  ASSERT_EQ(d->plots.size(), 1u);
  std::vector<std::string> traces;
  for (const DisplayTrace& t : d->plots[0].yAxes[0].traces) traces.push_back(t.expression);
  EXPECT_EQ(traces, (std::vector<std::string>{"V(1)", "V(2)", "V(3)"}));
  ASSERT_EQ(d->plots[0].yAxes[0].labels.size(), 1u);
  EXPECT_EQ(d->plots[0].yAxes[0].labels[0].text, "note");
  EXPECT_EQ(d->plots[0].yAxes[0].labels[0].color, 0);  // drawn in the normal label colour
  const std::string text = DisplayRecordText(*d);
  EXPECT_NE(text.find("BEGIN CURSOR 2\nCURSOR_X 2\nCURSOR_Y 9\nANAPLOT 1\nANATRACE 2\nEND CURSOR 2\n"),
            std::string::npos)
      << text;
  delete d;
  LabelsDeletePlot(-1, -1, 0);
}

TEST_F(DisplayRecords, ARestoreChecksTheAnalysisKind) {
  for (int analysis : {1, 2, 32}) {
    auto* d = new DisplayDef;
    d->name = "K";
    d->analysis = analysis;
    DisplayInsert(d);
    host_.boxes.clear();
    EXPECT_EQ(ApplyDisplay("K", 1, 2), -1) << analysis;
    EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|Wrong analysis type."})) << analysis;
  }
  auto* d = new DisplayDef;
  d->name = "K";
  d->analysis = 4;
  DisplayInsert(d);
  EXPECT_EQ(ApplyDisplay("K", 1, 2), 0);
  host_.boxes.clear();
  EXPECT_EQ(ApplyDisplay("None", 1, 1), -1);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|The requested display does not exist."}));
}

TEST_F(DisplayRecords, AppliedDisplaysGiveTheWindowBack) {
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)*2", 0, 0, 0), 0);
  DisplayInsert(CaptureDisplay("Before"));
  const DisplayDef before = *DisplayFind("Before");
  ASSERT_EQ(TraceAdd(0, "V(3)", 0, 0, 0), 0);
  ASSERT_EQ(RestoreDisplayByName("Before"), 0) << (host_.boxes.empty() ? "" : host_.boxes[0]);
  DisplayDef* after = CaptureDisplay("Before");
  EXPECT_TRUE(*after == before) << DisplayRecordText(*after) << "---\n" << DisplayRecordText(before);
  delete after;
  // "LAST DISPLAY" holds the window before the restore.
  const DisplayDef* last = DisplayFind("LAST DISPLAY");
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->plots.size(), 1u);
  EXPECT_EQ(last->plots[0].yAxes[0].traces.size(), 3u);
  EXPECT_STREQ(g_viewerContextSlot->currentDisplayName, "Before");

  // Rebuilding the window through a display of its own keeps its traces
  // and leaves no display behind.
  EXPECT_EQ(DisplayReconfigure(), 0);
  ASSERT_EQ(plot_.plot->yAxes[0]->traceCount, 2);
  EXPECT_STREQ(plot_.plot->yAxes[0]->traces[0]->text, "V(1)");
  EXPECT_STREQ(plot_.plot->yAxes[0]->traces[1]->text, "V(2)*2");
  EXPECT_EQ(DisplayFind("Reconfig"), nullptr);
}

// Where two displays differ, for a failure's message.
std::string Difference(const DisplayDef& a, const DisplayDef& b) {
  std::string out;
  if (a.plots.size() != b.plots.size()) return "plot count";
  for (std::size_t i = 0; i < a.plots.size(); ++i) {
    const DisplayPlot& p = a.plots[i];
    const DisplayPlot& q = b.plots[i];
    if (!(p.xAxis == q.xAxis)) out += " plot " + std::to_string(i) + " x axis";
    for (int j = 0; j < 3; ++j) {
      if (!(p.yAxes[j] == q.yAxes[j])) out += " plot " + std::to_string(i) + " y axis " + std::to_string(j);
      if (!(p.yAxes[j].labels == q.yAxes[j].labels)) out += " (labels)";
    }
    if (p.ownXAxis != q.ownXAxis || p.yAxisCount != q.yAxisCount || p.currentYAxis != q.currentYAxis)
      out += " plot " + std::to_string(i);
  }
  if (!(a.shadows == b.shadows) || !(a.digital == b.digital) || !(a.cursors == b.cursors)) out += " extras";
  return out;
}

// Three plots (the first two on one x axis), two y axes with user ranges,
// labels, title and modes; cursor 2 on a plot the display does not have.
DisplayDef Rich() {
  DisplayDef d;
  d.name = "Rich";
  d.analysis = 4;
  d.activePlot = 1;
  d.plotCount = 3;
  d.symbolMode = 2;
  d.traceColorMode = 2;
  d.markData = 1;
  d.title = "Three plots";
  for (int i = 0; i < 3; ++i) {
    DisplayPlot p;
    p.index = i;
    p.ownXAxis = i != 1;
    p.xAxis.text = "TIME";
    p.xAxis.rangeMode = 3;
    p.xAxis.unit = 's';
    p.yAxes[0].rangeMode = 3;
    p.yAxes[0].unit = 'V';
    // A y axis of the window keeps automatic ranges for a Fourier view.
    p.yAxes[0].savedRangeMode = 3;
    d.plots.push_back(p);
  }
  d.plots[0].xAxis.rangeMode = 2;
  d.plots[0].xAxis.userMin = 0.5;
  d.plots[0].xAxis.userMax = 2.5;
  d.plots[0].xAxis.refUnit = 's';
  d.plots[1].xAxis = d.plots[0].xAxis;  // one x axis for both
  d.plots[0].yAxisCount = 2;
  d.plots[0].currentYAxis = 1;
  d.plots[0].yAxes[0].traces = {{"V(1)", 0, 0}};
  d.plots[0].yAxes[0].labels = {{1, 0, "a", 1, 2, 0, 0, 0, 0}, {3, 0, "", 0, 0, 1, 1, 0, 0}};
  d.plots[0].yAxes[1].traces = {{"V(2)", 0, 0}};
  d.plots[0].yAxes[1].text = "Second";
  d.plots[0].yAxes[1].rangeMode = 2;
  d.plots[0].yAxes[1].userMin = -1;
  d.plots[0].yAxes[1].userMax = 5;
  d.plots[0].yAxes[1].unit = 'V';
  d.plots[0].yAxes[1].savedRangeMode = 3;
  d.plots[1].yAxes[0].traces = {{"V(3)*2", 0, 0}};
  d.plots[2].yAxes[0].traces = {{"V(1)+V(2)", 0, 0}};
  return d;
}

TEST_F(DisplayRecords, AWrittenDisplayReadBackRebuildsTheWindow) {
  DisplayDef d = Rich();
  DisplayCursors c;
  c.cursor[1].analog = 1;
  c.cursor[1].analogPlot = 3;
  d.cursors = c;
  const std::vector<DisplayDef> read = Parse(DisplayRecordText(d));
  ASSERT_EQ(read.size(), 1u);
  DisplayInsert(new DisplayDef(read[0]));
  EXPECT_EQ(ApplyDisplay("rich", 1, 1), 0);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|Analog plot for cursor 2 does not exist.\n"
                                                   "Ignoring cursors for display 'Rich'"}));
  DisplayDef* again = CaptureDisplay("Rich");
  const DisplayDef expected = Rich();  // everything but the cursors
  EXPECT_TRUE(*again == expected) << Difference(*again, expected);
  delete again;
  LabelsDeletePlot(-1, -1, 0);
  // The plots after the first are the test's to free.
  PlotWindowData* w = CurrentPlotData();
  for (int i = w->plotCount - 1; i >= 1; --i) {
    PlotFree(w->plots[i]);
    w->plots[i] = nullptr;
  }
  w->plotCount = 1;
}

TEST_F(DisplayRecords, AFourierViewComesBackThroughItsText) {
  ASSERT_EQ(TraceAdd(0, "V(1) V(2)", 0, 0, 0), 0);
  ASSERT_EQ(FourierOn(0, 0), 1) << (host_.boxes.empty() ? "" : host_.boxes[0]);
  PlotAxis& y = *plot_.plot->yAxes[0];
  y.rangeMode = kRangeManual;
  y.userMin = 0;
  y.userMax = 4;
  ASSERT_NE(LabelAddText(500, 3, 0, 0, "peak", 1), nullptr);
  DisplayDef* first = CaptureDisplay("F");
  ASSERT_EQ(first->plots.size(), 1u);
  ASSERT_EQ(first->plots[0].xAxis.fourier, 1);
  const std::vector<DisplayDef> read = Parse(DisplayRecordText(*first));
  ASSERT_EQ(read.size(), 1u);
  DisplayInsert(new DisplayDef(read[0]));
  ASSERT_EQ(ApplyDisplay("F", 1, 1), 0) << (host_.boxes.empty() ? "" : host_.boxes[0]);
  // The window gives back the record as the file holds it (the file does
  // not keep what an automatic range had before the Fourier view).
  DisplayDef* second = CaptureDisplay("F");
  // A capture holds the labels' drawing colour, the file the colour 7.
  for (DisplayPlot& p : second->plots)
    for (DisplayAxis& a : p.yAxes)
      for (DisplayLabel& l : a.labels) l.color = 7;
  EXPECT_TRUE(*second == read[0]) << Difference(*second, read[0]);
  EXPECT_EQ(DisplayRecordText(*second), DisplayRecordText(*first));
  delete first;
  delete second;
  FourierOff(0, 0);
  LabelsDeletePlot(-1, -1, 0);
}

TEST_F(DisplayRecords, TheLastSessionGoesIntoTheDataFilesPrb) {
  kstv::testing::TestDir dir;
  const std::string prb = dir.host("work/run.prb");
  g_viewerContextSlot->localSettingsFile = PlotStrDup(prb.c_str());
  EXPECT_EQ(SaveLastSession(), 1);  // no trace: nothing saved
  EXPECT_FALSE(dir.exists("work/run.prb"));
  hand_.doc.sections[0]->analogNames[1] = {"V(OUT)"};
  ASSERT_EQ(TraceAdd(0, "V(OUT) V(2)", 0, 0, 0), 0);
  CurrentPlotData()->traceColorMode = 1;
  dir.write("work/run.prb", "[MACROS]\nA = 1\n");
  EXPECT_EQ(SaveLastSession(), 0);
  ASSERT_NE(DisplayFind("LAST SESSION"), nullptr);
  std::string out;
  const int code = kstv::testing::RunCapture(
      {kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD, prb, "LAST SESSION", "TRANSIENT_ANALYSIS", "YAXIS", "1:V(OUT)", "1:V(2)"},
      &out, true);
  EXPECT_EQ(code, 0) << out << dir.read("work/run.prb");

  // A .prb file that cannot be replaced: the save fails and says so.
  std::filesystem::create_directories(dir.host("work/busy.prb/x"));
  std::free(g_viewerContextSlot->localSettingsFile);
  g_viewerContextSlot->localSettingsFile = PlotStrDup(dir.host("work/busy.prb").c_str());
  host_.boxes.clear();
  EXPECT_EQ(SaveLastSession(), -2);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_NE(host_.boxes[0].find("ERROR: cannot replace zovad file"), std::string::npos);
}

}  // namespace display_definitions_test
}  // namespace

namespace {
namespace display_definitions_test {

// A Fourier view is made again over the first section's x variable (TIME,
// the hand-made section's sweep), whatever the window's x axis showed.
TEST_F(DisplayRecords, AFourierViewIsMadeOverTheFirstSectionsXVariable) {
  ASSERT_EQ(TraceAdd(0, "V(2)", 0, 0, 0), 0);
  ASSERT_STREQ(plot_.plot->xVariable->text, "TIME");
  ASSERT_EQ(FourierOn(0, 0), 1) << (host_.boxes.empty() ? "" : host_.boxes[0]);
  DisplayDef* d = CaptureDisplay("F");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->plots[0].xAxis.fourier, 1);
  DisplayInsert(d);
  FourierOff(0, 0);
  ASSERT_EQ(XAxisSetVariable("V(1)", 0), 1);
  ASSERT_STREQ(plot_.plot->xVariable->text, "V(1)");
  ASSERT_EQ(ApplyDisplay("F", 1, 1), 0) << (host_.boxes.empty() ? "" : host_.boxes[0]);
  EXPECT_EQ(plot_.plot->xAxis->xMode, kXModeFourier);
  FourierOff(0, 0);
  EXPECT_STREQ(plot_.plot->xVariable->text, "TIME");
}

// A restore that fails still files the window as it was before it as
// "LAST DISPLAY" and names the display asked for as the current one.
TEST_F(DisplayRecords, AFailedRestoreStillKeepsTheWindowAsTheLastDisplay) {
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  auto* ac = new DisplayDef;
  ac->name = "Ac";
  ac->analysis = 1;  // the data is a transient run
  DisplayInsert(ac);
  EXPECT_EQ(RestoreDisplayByName("Ac"), -1);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|Wrong analysis type."}));
  const DisplayDef* last = DisplayFind("LAST DISPLAY");
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->plots.size(), 1u);
  ASSERT_EQ(last->plots[0].yAxes[0].traces.size(), 1u);
  EXPECT_EQ(last->plots[0].yAxes[0].traces[0].expression, "V(1)");
  EXPECT_STREQ(g_viewerContextSlot->currentDisplayName, "Ac");
}

// A stored performance view without restriction lines restricts nothing
// (restricting to the record's empty 0..0 would leave no data); the one
// section here cannot take the analysis, so the restore fails after that.
TEST_F(DisplayRecords, APerformanceRecordWithoutRestrictionRestrictsNothing) {
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  DisplayDef* d = CaptureDisplay("Perf");
  ASSERT_NE(d, nullptr);
  d->plots[0].xAxis.performance = 1;
  ASSERT_EQ(d->plots[0].xAxis.restrict, 0);
  DisplayInsert(d);
  EXPECT_EQ(ApplyDisplay("Perf", 1, 0), -1);
  const XAxisData* x = AxisXData(plot_.plot->xAxis);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->restricted, 0);
}

// While the data rows are limited (a live update runs) the cursors of a
// restored display stay off and their note stays in the status line.
TEST_F(DisplayRecords, TheLiveUpdateNoteStaysInTheStatusLine) {
  struct LiveHost : RecordingHost {
    int DataRowsLimited() override { return 1; }
    void StatusLineSetText(const char* text) override { status.push_back(text ? text : ""); }
    std::vector<std::string> status;
  };
  // The fixture's host is the plot host again once live is gone.
  struct Restore {
    PlotHost* host;
    ~Restore() { SetPlotHost(host); }
  } restore{&host_};
  LiveHost live;
  ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
  DisplayDef* d = CaptureDisplay("Live");
  ASSERT_NE(d, nullptr);
  DisplayCursors c;
  c.cursor[0] = {1, 1, 1, 0, 0, 0, 0, 0};
  c.cursor[1] = {2, 2, 1, 0, 0, 0, 0, 0};
  d->cursors = c;
  DisplayInsert(d);
  ASSERT_EQ(ApplyDisplay("Live", 1, 0), 0) << (live.boxes.empty() ? "" : live.boxes[0]);
  ASSERT_FALSE(live.status.empty());
  EXPECT_EQ(live.status.back(), "Cursors not restored during Monitor Waveforms");
}

// Reading a section: another block at record level ends the record, which
// is kept; a failing record stops the section (the display behind it is
// not read); a record cut off by the end of the file is let go without a
// message.
TEST_F(DisplayRecords, AFailingRecordStopsTheSectionAndACutOffOneIsSilent) {
  kstv::testing::TestDir dir;
  const auto read = [&dir](const std::string& text, int* replaced) {
    dir.write("work/s.prb", text);
    std::FILE* f = std::fopen(dir.host("work/s.prb").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    int lines = 0;
    const int dropped = f ? ReadDisplaySection(f, "s.prb", 1, &lines, replaced) : -1;
    if (f) std::fclose(f);
    return dropped;
  };
  int replaced = 0;
  EXPECT_EQ(read("BEGIN DISPLAY One\nSYMBOL NEVER\nBEGIN FOO 1\nEND DISPLAY One\n"
                 "BEGIN DISPLAY Two\nNOPE\nEND DISPLAY Two\n"
                 "BEGIN DISPLAY Three\nEND DISPLAY Three\n",
                 &replaced),
            1);
  ASSERT_NE(DisplayFind("One"), nullptr);
  EXPECT_EQ(DisplayFind("One")->symbolMode, 0);  // read before the block that ended it
  EXPECT_EQ(DisplayFind("Two"), nullptr);
  EXPECT_EQ(DisplayFind("Three"), nullptr);
  // "NOPE" is the file's line 6; One was loaded before it.
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{
                             "Zovad|Error in s.prb at line 6 while loading a display, only 1 displays loaded"}));
  host_.boxes.clear();
  EXPECT_EQ(read("BEGIN DISPLAY Cut\nANALYSIS AC_SWEEP\n", &replaced), 0);
  EXPECT_EQ(DisplayFind("Cut"), nullptr);
  EXPECT_TRUE(host_.boxes.empty()) << host_.boxes[0];
}

}  // namespace display_definitions_test
}  // namespace
