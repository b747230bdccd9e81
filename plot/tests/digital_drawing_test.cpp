// Drawing the digital part of a plot: the reasons shown instead of the
// rows, the state colours, the row metrics and row positions, erasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/digital_drawing.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_redraw.h"

namespace {
namespace digital_drawing_test {

using plottest::PlotTestWindow;

// A window whose plot 0 has a digital part with rows between device y 60
// and 160.
class DigitalPart : public ::testing::Test {
 protected:
  void SetUp() override {
    Plot& p = window.plot();
    p.digital = new DigitalArea(nullptr);
    p.digitalMode = 2;
    p.digital->rowAxis.deviceStart = 60;
    p.digital->rowAxis.deviceEnd = 160;
  }
  // The texts drawn by DigitalPartDraw.
  std::vector<std::string> DrawnTexts() {
    plottest::RecordingCanvas& canvas = window.Record();
    canvas.Clear();
    DigitalPartDraw(0);
    std::vector<std::string> texts;
    for (const auto& call : canvas.texts) texts.push_back(call.text);
    return texts;
  }
  PlotTestWindow window{400, 300, {0.0, 1.0, 2.0}};
};

TEST_F(DigitalPart, RowsAreDrawnOnlyOverTime) {
  EXPECT_TRUE(DrawnTexts().empty());
  Plot& p = window.plot();
  std::free(p.xVariable->text);
  p.xVariable->text = PlotStrDup("TIME");
  EXPECT_TRUE(DrawnTexts().empty());
  std::free(p.xVariable->text);
  p.xVariable->text = PlotStrDup("V(in)");
  EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"Digital traces not displayed when X-axis variable is not Time"});
  p.xAxis->xMode = kXModeFourier;
  EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"Digital traces not displayed when X-axis is in Fourier mode"});
}

// The current one of several plots, when digital-only, is marked at the
// left edge of its bottom line.
TEST_F(DigitalPart, TheCurrentDigitalOnlyPlotOfSeveralIsMarked) {
  Plot& p = window.plot();
  p.digitalMode = kPlotDigitalOnly;
  EXPECT_TRUE(DrawnTexts().empty());
  window.data.plotCount = 2;  // a second plot counted, never drawn here
  plottest::RecordingCanvas& canvas = window.Record();
  canvas.Clear();
  DigitalPartDraw(0);
  window.data.plotCount = 1;
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, "SEL>>");
  EXPECT_EQ(canvas.texts[0].a, 0);
}

TEST(DigitalColours, StatesHaveTheirTraceColours) {
  const int expected[14] = {1, 1, 2, 4, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int s = 0; s < 14; ++s) EXPECT_EQ(DigitalStateColor(s), expected[s]) << s;
}

// Rows of 16 units below an upper limit of 160 and above a lower one of 60:
// a trace's first row centre lies at 160 - 8 - 16 x (row - top row).
TEST_F(DigitalPart, RowMetricsAndRowPositions) {
  window.data.device->charHeight = 15;
  DigitalRowMetricsInit();
  EXPECT_EQ(DigitalRowHeight(), 15);
  EXPECT_EQ(DigitalHalfRow(), 8);
  window.data.device->charHeight = 16;
  DigitalRowMetricsUpdate();
  EXPECT_EQ(DigitalHalfRow(), 8);
  DigitalArea& area = *window.plot().digital;
  DigitalTrace traces[6] = {};
  for (int i = 0; i < 6; ++i) {
    traces[i].row = i;
    traces[i].height = 1;
    area.traces[i] = &traces[i];
  }
  area.traceCount = 6;
  area.topRow = 1;
  int y = 0;
  EXPECT_EQ(DigitalTraceY(area, 0, &y), -1);
  EXPECT_EQ(DigitalTraceY(area, 1, &y), 0);
  EXPECT_EQ(y, 152);
  EXPECT_EQ(DigitalTraceY(area, 5, &y), 0);
  EXPECT_EQ(y, 88);
  area.topRow = 0;
  EXPECT_EQ(DigitalTraceY(area, 5, &y), 1);  // 72 - 16 lies below 60
  EXPECT_EQ(DigitalTraceY(area, 6, &y), 1);
  for (int i = 0; i < 6; ++i) area.traces[i] = nullptr;
  area.traceCount = 0;
}

TEST_F(DigitalPart, ErasingCoversTheDigitalRowsOnly) {
  plottest::RecordingCanvas& canvas = window.Record();
  Plot& p = window.plot();
  const int height = window.data.device->height;
  // Beside an analog area: the rows' band, device y 60 .. 160, and not the
  // analog area below it; a digital-only plot from its top to its bottom.
  const struct {
    int mode, top, bottom;
  } cases[] = {{2, 160, 60}, {kPlotDigitalOnly, p.top, p.bottom}};
  for (const auto& c : cases) {
    p.digitalMode = static_cast<std::int16_t>(c.mode);
    canvas.Clear();
    DigitalPartErase(0);
    ASSERT_EQ(canvas.fills.size(), 1u) << c.mode;
    // Window rows.
    EXPECT_EQ(canvas.fills[0].b, height - c.top - 1) << c.mode;
    EXPECT_EQ(canvas.fills[0].d, height - c.bottom - 1) << c.mode;
    EXPECT_EQ(canvas.fills[0].a, p.left) << c.mode;
    EXPECT_EQ(canvas.fills[0].c, p.right) << c.mode;
  }
}

// A plot's redraw draws its axes for the analog area and the digital rows
// alike: on a digital-only plot the digital rows (device y 60 to 160) get
// their frame at both ends of the x axis, though there is no analog area.
// DigitalPartDraw draws no frame of its own.
TEST_F(DigitalPart, ThePlotRedrawFramesTheDigitalRows) {
  Plot& p = window.plot();
  p.digitalMode = kPlotDigitalOnly;
  const PlotDevice& d = *window.data.device;
  const auto framed = [&](int deviceX) {
    // Window coordinates: x + originX, y = originY + height - y - 1.
    const int wx = deviceX + d.originX;
    const int top = d.originY + d.height - 160 - 1, bottom = d.originY + d.height - 60 - 1;
    int drawn = 0;
    for (const auto& line : window.Record().lines)
      if (line.a == wx && line.c == wx && std::min(line.b, line.d) >= top && std::max(line.b, line.d) <= bottom) ++drawn;
    return drawn;
  };
  window.Record().Clear();
  PlotDraw(0, 0, 2);
  EXPECT_GT(framed(p.xAxis->deviceStart), 0) << "left edge of the digital rows";
  EXPECT_GT(framed(p.xAxis->deviceEnd), 0) << "right edge of the digital rows";
}

}  // namespace digital_drawing_test
}  // namespace
