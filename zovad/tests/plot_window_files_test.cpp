// End to end: the real simulator writes the divider of
// tests/circuits/temp_divider.cir at 27 and 50 degrees (two sections), the
// viewer opens the file into a headless plot window and TraceAdd("V(out)")
// makes one trace per section. The window's paint draws them in the first
// two trace colours, (85,255,85) and (255,85,85); python3-pil reads the
// saved PNG and finds both colours, all inside the plot's axes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace plot_window_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

// Given the axes' rectangle "left top right bottom", prints per colour:
// the count of its pixels inside and their box, then the count outside and
// the lowest row above which none lies: "n left top right bottom m above".
constexpr char kColourBoxes[] = R"(import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
l, t, r, b = (int(v) for v in sys.argv[2:6])
w, h = image.size
px = image.load()
for colour in [(85, 255, 85), (255, 85, 85)]:
    inside = [(x, y) for y in range(h) for x in range(w) if px[x, y] == colour and l <= x <= r and t <= y <= b]
    outside = [(x, y) for y in range(h) for x in range(w) if px[x, y] == colour and not (l <= x <= r and t <= y <= b)]
    xs = [p[0] for p in inside] or [0]
    ys = [p[1] for p in inside] or [0]
    print(len(inside), min(xs), min(ys), max(xs), max(ys), len(outside), min([p[1] for p in outside] or [h]))
)";

PlotWindow* g_window = nullptr;
LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (m == WM_ERASEBKGND) return 1;
  if (g_window && g_window->hwnd == h && g_window->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

class PlotWindowFiles : public simulatedfiles::PlotWindowSuite<PlotWindowFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  // The window's procedure lets go of the plot window before it goes.
  void TearDown() override {
    g_window = nullptr;
    PlotWindowSuite::TearDown();
  }
};

TEST_F(PlotWindowFiles, TwoTemperaturesGiveTwoTracesInTheirColoursInsideThePlot) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  OpenWindow("KstvPlotWindowFiles", ViewProc, WS_OVERLAPPED | WS_VISIBLE);
  doc_.openedForOptimizer = true;  // every section without asking
  ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/temp_divider.dat").c_str()));
  AttachPlot();
  ASSERT_NE(plot_, nullptr);
  ASSERT_NE(plot_->window, nullptr);
  g_window = plot_->window;
  ASSERT_EQ(TraceAdd(0, "V(out)", 1, 0, 0), 0);
  EXPECT_EQ(plot_->yAxes[0]->traceCount, 2);

  g_plotWindowCounters.viewerStarted = 1;
  plot_->window->Invalidate();
  UpdateWindow(hwnd_);
  g_plotWindowCounters.viewerStarted = 0;
  const std::string png = dir_.host("plot.png");
  ASSERT_TRUE(SaveWindowPng(hwnd_, png.c_str()));
  // The axes' rectangle in window coordinates (device y grows upwards).
  const PlotDevice& d = *data_.device;
  const PlotAxis& x = *plot_->xAxis;
  const PlotAxis& y = *plot_->yAxes[0];
  const int left = x.deviceStart, right = x.deviceEnd;
  const int top = d.height - 1 - y.deviceEnd, bottom = d.height - 1 - y.deviceStart;
  // Below the x axis come its tick labels (a character row, drawn in the
  // frame colour), then the legend with the trace names in their colours.
  const int legendTop = bottom + d.charHeight;
  dir_.write("boxes.py", kColourBoxes);
  std::string out;
  ASSERT_EQ(RunCapture({"/usr/bin/python3", dir_.host("boxes.py"), png, std::to_string(left), std::to_string(top),
                        std::to_string(right), std::to_string(bottom)},
                       &out),
            0)
      << out;
  std::istringstream in(out);
  for (const char* colour : {"(85,255,85)", "(255,85,85)"}) {
    int n = 0, l = 0, t = 0, r = 0, b = 0, outside = 0, above = 0;
    in >> n >> l >> t >> r >> b >> outside >> above;
    EXPECT_GT(n, 100) << colour;
    // A sine over a millisecond: the trace spans the width of the plot.
    EXPECT_GT(r - l, (right - left) * 9 / 10) << colour;
    // The 5 V sine divided at about 1:1 reaches well into both halves.
    EXPECT_LT(t, top + (bottom - top) / 3) << colour;
    EXPECT_GT(b, bottom - (bottom - top) / 3) << colour;
    // Outside the axes only the legend's name shows the colour.
    EXPECT_GT(outside, 0) << colour;
    EXPECT_GT(above, legendTop) << colour;
  }
}

}  // namespace plot_window_files_test
}  // namespace
