// Trace selection by legend name: a click on the name of a three-section
// trace selects the whole run and is logged; a shift-click deselects it; a
// click beside every name hits nothing; the selected items are found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/window/digital_area_layout.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/trace_selection.h"

namespace {
namespace trace_selection_test {

using plottest::PlotTestWindow;
using plottest::RecordingCanvas;
using plottest::Rgb;

class TraceSelection : public ::testing::Test {
 protected:
  TraceSelection() : w(480, 320, {0, 1, 2, 3}) {
    w.AddTrace("V(2)", {0, 1, 0, 1});
    // A run of three: two section siblings with empty texts, then the named
    // trace.
    siblings[0] = w.AddTrace("", {1, 2, 1, 2});
    siblings[1] = w.AddTrace("", {2, 3, 2, 3});
    named = w.AddTrace("V(1)", {3, 4, 3, 4});
    w.Record();
    w.Draw();  // places the legend names
  }
  PlotTestWindow w;
  PlotTrace* siblings[2] = {};
  PlotTrace* named = nullptr;
};

TEST_F(TraceSelection, AClickOnTheNameSelectsTheRunAndIsLogged) {
  const std::string path = w.dir.host("log.cmd");
  auto* log = new TextOutFile(path.c_str(), "t");
  g_playback.commandLog = log;
  const int x = named->legendX + 1, y = named->legendY;
  EXPECT_EQ(TraceSelectCommand(kTraceSelect, 1, x, y, 0, 0, 0), 1);
  EXPECT_EQ(named->selected, 1);
  EXPECT_EQ(siblings[0]->selected, 1);
  EXPECT_EQ(siblings[1]->selected, 1);
  EXPECT_EQ(w.plot().yAxes[0]->traces[0]->selected, 0);
  int plot = -1, axis = -1, first = -1, digital = 0, count = 0;
  EXPECT_EQ(FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count), 1);
  EXPECT_EQ(plot, 0);
  EXPECT_EQ(axis, 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(digital, -1);
  // A shift-click on it deselects the run.
  EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 1, x, y, 0, 0, 0), 1);
  EXPECT_EQ(named->selected + siblings[0]->selected + siblings[1]->selected, 0);
  EXPECT_EQ(FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count), 0);
  g_playback.commandLog = nullptr;
  delete log;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Trace Select\nPlot 1\nY_Axis 1\nV(1)\nTrace Shift_Select\nPlot 1\nY_Axis 1\nV(1)\n"),
            std::string::npos)
      << text.str();
}

TEST_F(TraceSelection, NameBoundsAndTheClearingModes) {
  const int ch = w.data.device->charHeight, cw = w.data.device->charWidth;
  // "V(1)" is four characters wide from legendX; half a row up and down.
  struct {
    int dx, dy, hit;
  } cases[] = {{0, 0, 1}, {4 * cw, 0, 1}, {-1, 0, 0}, {0, ch / 2, 1}, {0, -ch / 2, 1}, {0, ch / 2 + 1, 0}};
  for (const auto& c : cases) {
    int p = 0, a = 0, t = 0;
    const int hit = TraceAtPoint(named->legendX + c.dx, named->legendY + c.dy, &p, &a, &t);
    EXPECT_EQ(hit == 1 && t == 3, c.hit == 1) << c.dx << " " << c.dy;
  }
  // An address selects too; a plain select clears the others first.
  EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 2, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(w.plot().yAxes[0]->traces[0]->selected, 1);
  EXPECT_EQ(TraceSelectCommand(kTraceSelect, 2, 0, 0, 0, 0, 3), 1);
  EXPECT_EQ(w.plot().yAxes[0]->traces[0]->selected, 0);
  EXPECT_EQ(named->selected, 1);
  EXPECT_EQ(TraceSelectCommand(kTraceClearAll, 1, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(named->selected, 0);
  EXPECT_EQ(TraceSelectCommand(kTraceSelect, 1, -100, -100, 0, 0, 0), 0);
}

// The mark of a selected trace is its name drawn again over the legend name
// in trace colour 2 (the default screen colours: BLACK, WHITE, then trace
// colours 1 BRIGHTGREEN, 2 BRIGHTRED); removing it draws the name in the
// foreground grey. Siblings with empty texts draw nothing.
TEST_F(TraceSelection, SelectedNamesAreMarkedInColourTwo) {
  RecordingCanvas& canvas = w.Record();
  const PlotDevice& d = *w.data.device;
  // PlotText centred on legendY: device y = legendY + (1 - charHeight) / 2,
  // its bottom at window y = originY + height - that y.
  const int wx = named->legendX + d.originX;
  const int wy = d.originY + d.height - (named->legendY + (1 - d.charHeight) / 2);
  const auto nameColours = [&]() {
    std::set<unsigned> colours;
    for (int y = wy - d.charHeight; y <= wy; ++y)
      for (int x = wx; x < wx + 4 * d.charWidth; ++x)
        if (w.WindowPixel(x, y) != 0) colours.insert(w.WindowPixel(x, y));
    return colours;
  };
  const auto onlyName = [&]() {
    EXPECT_EQ(canvas.texts.size(), 1u);
    if (canvas.texts.empty()) return;
    EXPECT_EQ(canvas.texts.back().text, "V(1)");
    EXPECT_EQ(canvas.texts.back().a, wx);
    EXPECT_EQ(canvas.texts.back().b, wy);
  };
  const std::set<unsigned> red{Rgb(255, 85, 85)}, grey{0xAAAAAAu};
  canvas.Clear();
  EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 2, 0, 0, 0, 0, 3), 1);
  onlyName();
  EXPECT_EQ(nameColours(), red);
  // The analog marks, and none with the digital flag 1 (no digital part).
  canvas.Clear();
  TraceMarksRedraw(0, 0);
  onlyName();
  canvas.Clear();
  TraceMarksRedraw(0, 1);
  EXPECT_TRUE(canvas.texts.empty());
  // The plot's redraw draws the legend, then the mark over it.
  canvas.Clear();
  PlotDraw(0, 0, 2);
  ASSERT_FALSE(canvas.texts.empty());
  EXPECT_EQ(canvas.texts.back().text, "V(1)");
  EXPECT_EQ(nameColours(), red);
  // Clearing removes the mark once, for the run's named trace.
  canvas.Clear();
  ClearTraceSelection();
  onlyName();
  EXPECT_EQ(nameColours(), grey);
  EXPECT_EQ(named->selected + siblings[0]->selected + siblings[1]->selected, 0);
  canvas.Clear();
  TraceMarksRedraw(0, 2);
  EXPECT_TRUE(canvas.texts.empty());
}

// A plot with two digital traces beside its analog one: their names stand in
// the column left of the x axis, one row each.
class DigitalNameSelection : public TraceSelection {
 protected:
  DigitalNameSelection() {
    Plot& p = w.plot();
    p.digital = new DigitalArea(nullptr);
    p.digitalMode = kPlotBoth;
    const char* names[] = {"CLK", "D0"};
    for (int t = 0; t < 2; ++t) {
      auto* trace = static_cast<DigitalTrace*>(std::calloc(1, sizeof(DigitalTrace)));
      trace->row = t;
      trace->height = 1;
      trace->displayName = strdup(names[t]);
      p.digital->traces[t] = trace;
    }
    p.digital->traceCount = p.digital->totalRows = 2;
    DigitalAreaLayout(*p.digital, p, w.data.device->charHeight);
    w.Layout();
  }
  DigitalTrace& digital(int t) { return *w.plot().digital->traces[t]; }
  int RowY(int t) {
    int y = 0;
    EXPECT_EQ(DigitalTraceY(*w.plot().digital, t, &y), 0);
    return y;
  }
};

TEST_F(DigitalNameSelection, AClickOnADigitalNameTogglesItAndAnswersThree) {
  const std::string path = w.dir.host("log.cmd");
  auto* log = new TextOutFile(path.c_str(), "t");
  g_playback.commandLog = log;
  const int cw = w.data.device->charWidth;
  const int columnEnd = w.plot().xAxis->deviceStart - 2 * cw;
  ASSERT_GT(columnEnd, 2 * cw);
  // A plain click clears every selection, then toggles the digital flag:
  // the trace ends up selected, the analog one not; a second plain click
  // clears it and toggles it on again; a shift-click toggles it off.
  named->selected = 1;
  EXPECT_EQ(TraceSelectCommand(kTraceSelect, 1, 2 * cw, RowY(1), 0, 0, 0), 3);
  EXPECT_EQ(digital(1).selected, 1);
  EXPECT_EQ(digital(0).selected, 0);
  EXPECT_EQ(named->selected, 0);
  int plot = -1, axis = -1, first = -1, digitalIndex = -2, count = 0;
  EXPECT_EQ(FindSelectedTraces(-1, &plot, &axis, &first, &digitalIndex, &count), 1);
  EXPECT_EQ(axis, 3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(digitalIndex, 1);
  EXPECT_EQ(TraceSelectCommand(kTraceSelect, 1, columnEnd, RowY(1), 0, 0, 0), 3);
  EXPECT_EQ(digital(1).selected, 1);
  EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 1, columnEnd, RowY(1), 0, 0, 0), 3);
  EXPECT_EQ(digital(1).selected, 0);
  // The column's ends: charWidth and deviceStart - 2 charWidth are inside.
  EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 1, cw, RowY(0), 0, 0, 0), 3);
  EXPECT_EQ(digital(0).selected, 1);
  const struct {
    int x;
    const char* where;
  } outside[] = {{cw - 1, "left of the column"}, {columnEnd + 1, "right of the column"}};
  for (const auto& c : outside) {
    EXPECT_EQ(TraceSelectCommand(kTraceShiftSelect, 1, c.x, RowY(0), 0, 0, 0), 0) << c.where;
    EXPECT_EQ(digital(0).selected, 1) << c.where;
  }
  g_playback.commandLog = nullptr;
  delete log;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // After the log's own first line.
  EXPECT_EQ(text.str().substr(text.str().find('\n') + 1),
            "Trace Select\nPlot 1\nY_Axis Digital\nD0\n"
            "Trace Select\nPlot 1\nY_Axis Digital\nD0\n"
            "Trace Shift_Select\nPlot 1\nY_Axis Digital\nD0\n"
            "Trace Shift_Select\nPlot 1\nY_Axis Digital\nCLK\n");
}

// After traces were removed the plot's digital mode follows what is left,
// and an AUTO y axis left empty becomes NORANGE over 1e-6..1 with no label
// column (the window has no annotation labels).
TEST_F(DigitalNameSelection, TheModeAndTheEmptyAxesFollowARemoval) {
  Plot& p = w.plot();
  PlotUpdateAfterTraceRemoval(0);
  EXPECT_EQ(p.digitalMode, kPlotBoth);
  PlotAxis& y = *p.yAxes[0];
  for (int k = 0; k < y.traceCount; ++k) {
    TraceFree(y.traces[k]);
    y.traces[k] = nullptr;
  }
  y.traceCount = 0;
  y.rangeMode = kRangeAuto;
  y.labelWidth = 9;
  PlotUpdateAfterTraceRemoval(0);
  EXPECT_EQ(p.digitalMode, kPlotDigitalOnly);
  EXPECT_EQ(y.rangeMode, kRangeNone);
  EXPECT_EQ(y.worldStart, 1e-6);
  EXPECT_EQ(y.worldEnd, 1.0);
  EXPECT_EQ(y.labelWidth, 0);
  for (int t = 0; t < p.digital->traceCount; ++t) DigitalTraceDelete(&p.digital->traces[t]);
  p.digital->traceCount = 0;
  PlotUpdateAfterTraceRemoval(0);
  EXPECT_EQ(p.digitalMode, kPlotAnalog);
}

// A run goes on over traces whose text or label is there but empty; a trace
// without a text and with a label of its own ends one.
TEST(FindSelectedTracesRuns, OnlyAnEmptyTextOrLabelContinuesARun) {
  PlotTestWindow w(480, 320, {0, 1, 2, 3});
  PlotTrace* sibling = w.AddTrace("", {1, 2, 1, 2});
  PlotTrace* named = w.AddTrace("V(1)", {3, 4, 3, 4});
  PlotTrace* labelled = w.AddTrace("V(2)", {2, 3, 2, 3});
  std::free(labelled->text);
  labelled->text = nullptr;
  labelled->label = strdup("gain");
  sibling->selected = named->selected = labelled->selected = 1;
  int plot = -1, axis = -1, first = -1, digital = 0, count = 0;
  EXPECT_EQ(FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count), 2);
  EXPECT_EQ(axis, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 2);
}

}  // namespace trace_selection_test
}  // namespace
