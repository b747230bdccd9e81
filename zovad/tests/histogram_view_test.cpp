// A histogram plot drawn the way the viewer draws it: a trace with the
// histogram of its values 1, 2, 3, 4 in 4 divisions on a histogram x axis,
// laid out (statistics rows reserved) and drawn through the viewer's plot
// host into a headless window, saved as PNG and read back with Python's
// PIL. Worked by hand: each bin holds one value, so the y axis shows each
// bar at 25 %; the statistics read mean 2.5, sigma 1.29099 ("%g" of
// sqrt(5/3)), median 2.5. Device rows follow from the axes' world and
// device ends; window y = height - device y - 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/histogram_drawing.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/window_layout.h"
#include "zovad/data/histogram.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace histogram_view_test {

constexpr int kWidth = 640, kHeight = 480;

constexpr char kPixels[] = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
sys.stdout.write('%d %d\n' % (w, h))
for y in range(h):
    sys.stdout.write(' '.join('%06x' % ((r << 16) | (g << 8) | b) for r, g, b in (im.getpixel((x, y)) for x in range(w))) + '\n')
)PY";

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

PlotTrace* PresetTrace(const char* text, const std::vector<double>& values) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = PlotStrDup(text);
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) t->values.Doubles()[i] = values[i];
  t->pointCount = static_cast<std::int32_t>(values.size());
  return t;
}

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  unsigned at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

TEST(HistogramView, BarsAndStatisticsOfATraceInAPng) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  tracetest::RecordingHost host;
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = "KstvHistogramView";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("KstvHistogramView", "histogram", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  CDisplayOptions options;
  host.viewWindow = hwnd;
  host.options = &options;
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  data.maxTracesPerAxis = kMinTracesPerAxis;
  data.maxDigitalTraces = kMinDigitalTraces;

  auto* xAxis = new PlotAxis(nullptr);
  xAxis->rangeMode = kRangeAuto;
  xAxis->xMode = kXModeHistogram;
  PlotTrace* xVariable = PresetTrace("V(1)", {1, 2, 3, 4});
  data.plotCount = 1;
  data.plots[0] = PlotCreate(xAxis, xVariable, kPlotAnalog, 1, 0, "histogram", 0);
  ASSERT_NE(data.plots[0], nullptr);
  data.histDivisions = 4;
  data.histShowStats = 1;
  Plot& plot = *data.plots[0];
  PlotAxis& y = *plot.yAxes[0];
  PlotTrace* trace = PresetTrace("V(1)", {4, 2, 1, 3});
  y.traces[y.traceCount++] = trace;
  y.rangeMode = kRangeAuto;
  Histogram* h = HistogramCreate();
  xVariable->histogram = h;
  std::vector<double> values = trace->values.Widened(trace->pointCount);
  HistogramCompute(static_cast<int>(values.size()), values.data(), h, xAxis, trace);

  // The bars' range is their share in percent, the x variable's the
  // histogram's value range.
  double low = 0, high = 0;
  ASSERT_EQ(TraceGetRange(trace, 1, &low, &high, xAxis, xVariable), 1);
  EXPECT_EQ(low, 25);
  EXPECT_EQ(high, 25);
  ASSERT_EQ(TraceGetRange(xVariable, 1, &low, &high, xAxis, xVariable), 1);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 4);

  PlotWindowLayout();
  PlotComputeAxisLayout(xAxis, &plot.xVariable, plot.xVariable, 0);
  PlotWindowLayout();
  const PlotDevice& d = *data.device;
  const int rows = HistogramStatsRows(0);
  ASSERT_GT(rows, 0);
  EXPECT_EQ(data.plotsCrowded, 0);
  // The plot stands on the statistics rows (and the two rows of x labels).
  EXPECT_EQ(plot.bottom, d.charHeight * (data.topRows + data.bottomRows + 2) + d.charHeight * rows);
  // The y axis shows percent from 0: every bin holds 25 %.
  EXPECT_EQ(y.worldStart, 0);
  EXPECT_GE(y.worldEnd, 25);

  PlotClearWindow();
  int placed = 0;
  DrawXAxis(1, 0, &placed, 0);
  DrawYAxis(1, 0, 0, &placed, 0);
  DrawPlotTraces(0);
  const std::string png = dir.host("histogram.png");
  HDC dc = GetDC(hwnd);
  ASSERT_TRUE(SaveDcPng(dc, png.c_str()));
  ReleaseDC(hwnd, dc);
  dir.write("pixels.py", kPixels);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("pixels.py"), png}, &out), 0) << out;
  std::istringstream in(out);
  Png image;
  in >> image.width >> image.height;
  ASSERT_EQ(image.width, d.width);
  ASSERT_EQ(image.height, d.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (unsigned& v : image.pixels) in >> std::hex >> v;
  auto windowY = [&](int deviceY) { return d.originY + d.height - deviceY - 1; };
  auto device = [](const PlotAxis& a, double v) {
    return static_cast<int>(std::floor(
        a.deviceStart + (v - a.worldStart) / (a.worldEnd - a.worldStart) * (a.deviceEnd - a.deviceStart) + 0.5));
  };
  const unsigned background = image.at(1, 1);

  // Four bars from the x axis up to 25 %, of one colour, nothing above.
  const int top = device(y, 25);
  unsigned bar = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int middle = (device(*xAxis, 1 + 0.75 * i) + device(*xAxis, 1 + 0.75 * (i + 1))) / 2 + d.originX;
    if (i == 0) bar = image.at(middle, windowY(top - 1));
    ASSERT_NE(bar, background);
    for (int yy = y.deviceStart + 1; yy <= top; ++yy) ASSERT_EQ(image.at(middle, windowY(yy)), bar) << yy;
    EXPECT_EQ(image.at(middle, windowY(top + 1)), background);
  }

  // The statistics box: its upper frame line runs across the whole width
  // 1.5 rows above the first row of entries, which lies 4 rows under the
  // plot area; "mean" (entry 3) is the third row of the first column, its
  // value 12 characters right, with nothing between the two.
  const int first = plot.bottom - 4 * d.charHeight;
  const int frameTop = first + d.charHeight + d.charHeight / 2;
  for (int x = 0; x < d.width; ++x) ASSERT_NE(image.at(x, windowY(frameTop)), background) << x;
  const int columns = (d.width - 4 * d.charWidth - 1) / (d.charWidth * HistogramStatsColumnWidth(0));
  const int perColumn = (9 + columns - 1) / columns;
  ASSERT_GE(perColumn, 3);
  auto ink = [&](int fromChar, int toChar, int deviceBase) {
    int n = 0;
    for (int x = fromChar * d.charWidth; x < toChar * d.charWidth; ++x)
      for (int yy = deviceBase + 1; yy < deviceBase + d.charHeight - 1; ++yy)
        if (image.at(x + d.originX, windowY(yy)) != background) ++n;
    return n;
  };
  const int meanRow = first - 2 * d.charHeight;
  EXPECT_GT(ink(2, 6, meanRow), 0);     // "mean"
  EXPECT_EQ(ink(7, 13, meanRow), 0);    // the gap
  EXPECT_GT(ink(14, 19, meanRow), 0);   // "= 2.5"
  EXPECT_EQ(ink(20, 22, meanRow), 0);   // nothing after it
  const int sigmaRow = perColumn > 3 ? first - 3 * d.charHeight : first;
  const int sigmaColumn = perColumn > 3 ? 2 : 2 + (d.width - 1 - 4 * d.charWidth) / std::min(columns, (9 + perColumn - 1) / perColumn) / d.charWidth;
  EXPECT_GT(ink(sigmaColumn + 12, sigmaColumn + 21, sigmaRow), 0);  // "= 1.29099"

  EXPECT_NEAR(h->sigma, std::sqrt(5.0 / 3.0), 1e-12);
  EXPECT_EQ(h->mean, 2.5);
  EXPECT_EQ(h->median, 2.5);
  PlotWindowReset();
  PlotFree(data.plots[0]);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  DestroyWindow(hwnd);
  DesktopReset();
}

}  // namespace histogram_view_test
}  // namespace
