// Label drawing on the headless canvas: texts cut by whole characters at
// the frame, circle and ellipse polygons, the radius rule of circles, the
// frame clipper (checked against an exact computation with Python's
// fractions) and the redraw of a plot's labels. The fixture maps device =
// world + 100; the frame of lines is (99, 99) .. (599, 399).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/label_picking.h"
#include "plot/model/label_tool_state.h"
#include "plot/render/canvas.h"
#include "plot/render/label_drawing.h"
#include "plot/render/primitives.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/label_selection.h"

namespace {
namespace label_drawing_test {

using plottest::LabelWindow;
using plottest::RecordingCanvas;
using plottest::SetAxis;

// A paint level on the recording canvas, so that texts go through the plot
// font and are recorded whole.
struct Painting {
  explicit Painting(LabelWindow& lw) : rec(lw.w.Record()) { rec.BeginPaint(nullptr); }
  ~Painting() { rec.EndPaint(0); }
  RecordingCanvas& rec;
};

TEST(LabelText, CharactersAreDroppedWholeAtTheFrame) {
  LabelWindow lw;  // x axis 100 .. 600, y axis 100 .. 400, cell 8 x 16
  struct Case {
    int n, x, y;
    bool drawn;
    int first, count, x0, y0;
  } cases[] = {
      // x0 = 110 - 40 = 70: k = ceil((101 - 70) / 8) = 4 dropped, 102.
      {10, 110, 200, true, 4, 6, 102, 192},
      // x0 = 550; trailing characters go until 550 + 8 n <= 600.
      {10, 590, 200, true, 0, 6, 550, 192},
      {10, 350, 391, true, 0, 10, 310, 383},   // y0 = 383 = 400 - 16 - 1
      {10, 350, 392, false, 0, 0, 0, 0},       // its top would reach above the frame
      {10, 350, 109, true, 0, 10, 310, 101},   // y0 = 101, just above the bottom
      {10, 350, 108, false, 0, 0, 0, 0},
      {10, 60, 200, false, 0, 0, 0, 0},        // every character left of the frame
      {4, 616, 200, false, 0, 0, 0, 0},        // x0 = 600 > 599
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    LabelTextSpan span{};
    ASSERT_EQ(LabelTextPlace(k.n, k.x, k.y, &span), k.drawn);
    if (!k.drawn) continue;
    EXPECT_EQ(span.first, k.first);
    EXPECT_EQ(span.count, k.count);
    EXPECT_EQ(span.x0, k.x0);
    EXPECT_EQ(span.y0, k.y0);
  }

  Painting paint(lw);
  LabelDrawText("0123456789", 110, 200, kLabelModeDraw, kLabelColorNormal);
  LabelDrawText("0123456789", 590, 200, kLabelModeDraw, kLabelColorNormal);
  LabelDrawText("0123456789", 350, 392, kLabelModeDraw, kLabelColorNormal);
  ASSERT_EQ(paint.rec.texts.size(), 2u);
  EXPECT_EQ(paint.rec.texts[0].text, "456789");
  EXPECT_EQ(paint.rec.texts[1].text, "012345");
  // Each is centred on the characters it draws: x0 + 6 * 8 / 2, less half
  // of its 48-unit width ((1 - 48) / 2 = -23): 102 + 24 - 23 = 103 and
  // 550 + 24 - 23 = 551, so the second stays inside the frame (to 599), not,
  // centred on all ten characters (550 + 40 - 23 = 567), 16 beyond it.
  EXPECT_EQ(paint.rec.texts[0].a, 103);
  EXPECT_EQ(paint.rec.texts[1].a, 551);
}

TEST(LabelText, ErasingDrawsBlanksAndLongTextsAreCut) {
  LabelWindow lw;
  PlotLabel* t = lw.AddText(250, 100, "0123456789");
  std::string longText(200, 'x');
  SetAxis(lw.x(), 0, 5000, 100, 5100);  // room for 200 characters
  PlotLabel* longLabel = lw.AddText(1000, 50, longText.c_str());
  Painting paint(lw);
  LabelErase(t);
  LabelDraw(longLabel, kLabelModeDraw, kLabelColorNormal);
  ASSERT_EQ(paint.rec.texts.size(), 2u);
  EXPECT_EQ(paint.rec.texts[0].text, "          ");
  EXPECT_EQ(paint.rec.texts[1].text.size(), 135u);
}

TEST(LabelCircle, PointCountsGrowWithTheSize) {
  struct Case {
    int a, points;
  } cases[] = {{12, 14}, {13, 20}, {37, 20}, {38, 32}, {139, 32}, {200, 50}, {499, 50}, {500, 31}, {1600, 100}};
  for (const Case& k : cases) EXPECT_EQ(LabelEllipsePointCount(k.a), k.points) << k.a;

  // Drawn: one line per edge, n - 1 of them, when the figure is inside.
  LabelWindow lw;
  SetAxis(lw.x(), -1100, 2900, -1000, 3000);  // a frame wide enough for x semi-axis 1600
  SetAxis(lw.y(), 0, 500, 0, 500);
  RecordingCanvas& rec = lw.w.Record();
  for (const Case& k : {Case{12, 14}, Case{200, 50}, Case{1600, 100}}) {
    rec.Clear();
    double inclination = 0;
    LabelDrawEllipseDevice(&inclination, 1000, 250, 1000 + k.a, 250 + 10, kLabelModeDraw, 0);
    EXPECT_EQ(static_cast<int>(rec.lines.size()), k.points - 1) << k.a;
  }
  // A circle label of radius 12: device (350, 250), rim (362, 262).
  rec.Clear();
  SetAxis(lw.x(), 0, 500, 100, 600);
  SetAxis(lw.y(), 0, 300, 100, 400);
  LabelDraw(lw.Add(kLabelCircle, 250, 150, 262, 162), kLabelModeDraw, 0);
  EXPECT_EQ(rec.lines.size(), 13u);
}

// Each polygon point is the whole coordinate truncated: centre (200, 200),
// corner (230, 220), 20 points. Expected points from python3 with the same
// rotation of cos and sin by the step 2 pi / 19: trunc(200 + 30 cos t),
// trunc(200 + 20 sin t). Left of and below the centre they lie one unit
// further out than the centre plus a truncated offset would.
TEST(LabelCircle, EllipsePointsTruncateTheWholeCoordinate) {
  LabelWindow lw;
  RecordingCanvas& rec = lw.w.Record();
  double inclination = 0;
  LabelDrawEllipseDevice(&inclination, 200, 200, 230, 220, kLabelModeDraw, 0);
  const int expected[][2] = {{230, 200}, {228, 206}, {223, 212}, {216, 216}, {207, 219}, {197, 219}, {187, 218},
                             {179, 214}, {173, 209}, {170, 203}, {170, 196}, {173, 190}, {179, 185}, {187, 181},
                             {197, 180}, {207, 180}, {216, 183}, {223, 187}, {228, 193}};
  ASSERT_EQ(rec.lines.size(), 19u);
  const int height = lw.w.data.device->height;
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const auto& l = rec.lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.a, expected[i][0]);
    EXPECT_EQ(height - 1 - l.b, expected[i][1]);
    EXPECT_EQ(l.c, expected[i + 1][0]);
    EXPECT_EQ(height - 1 - l.d, expected[i + 1][1]);
  }
}

TEST(LabelCircle, TheRadiusIsTheSmallerOffsetOfTheRim) {
  LabelWindow lw;
  RecordingCanvas& rec = lw.w.Record();
  LabelDraw(lw.Add(kLabelCircle, 250, 150, 280, 160), kLabelModeDraw, 0);  // rim (+30, +10)
  ASSERT_EQ(rec.lines.size(), 13u);
  const int height = lw.w.data.device->height;
  int dx = 0, dy = 0;
  for (const auto& l : rec.lines) {
    dx = std::max({dx, std::abs(l.a - 350), std::abs(l.c - 350)});
    dy = std::max({dy, std::abs(height - 1 - l.b - 250), std::abs(height - 1 - l.d - 250)});
  }
  // Radius 10 over 14 points: the point at t = 0 lies 10 to the right; the
  // highest lies at t = 3 (2 pi / 13), trunc(250 + 9.93) = 259, 9 up; the
  // lowest at t = 10, trunc(250 - 9.93) = 240, 10 down. A radius of 30
  // would reach 30 both ways.
  EXPECT_EQ(dx, 10);
  EXPECT_EQ(dy, 10);
}

TEST(LabelClip, EndsEqualAnExactParametricClip) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("fractions"), "python3");
  LabelWindow lw;
  const LabelFrame f = LabelFrameRect();
  ASSERT_EQ(f.left, 99);
  ASSERT_EQ(f.top, 399);
  struct Segment {
    int x1, y1, x2, y2;
  };
  // Fixed cases: a first end one unit left of the frame over 49 units (t0
  // = 1/49, an end exactly on the boundary that a floating quotient puts
  // one unit outside), segments along the frame, points, crossings.
  std::vector<Segment> segments = {{98, 200, 147, 260}, {98, 200, 147, 200}, {99, 99, 599, 99},
                                   {600, 100, 600, 300}, {300, 300, 300, 300}, {-500, -300, 1200, 900},
                                   {599, 399, 650, 450}, {50, 50, 50, 50},     {0, 0, 700, 500}};
  unsigned seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int i = 0; i < 400; ++i) segments.push_back({next(-300, 900), next(-300, 700), next(-300, 900), next(-300, 700)});

  std::ostringstream input, produced;
  for (const Segment& s : segments) {
    input << s.x1 << ' ' << s.y1 << ' ' << s.x2 << ' ' << s.y2 << '\n';
    int x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    bool visible;
    ClipLineToPlotFrame(&x1, &y1, &x2, &y2, &visible);
    if (visible)
      produced << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << '\n';
    else
      produced << "none\n";
  }
  const std::string dir = lw.w.dir.host("");
  std::ofstream(dir + "/segments.txt") << input.str();
  std::ofstream(dir + "/clip.py") <<
      R"(import sys
from fractions import Fraction
left, bottom, right, top = 99, 99, 599, 399
for line in open(sys.argv[1]):
    x1, y1, x2, y2 = map(int, line.split())
    dx, dy = x2 - x1, y2 - y1
    t0, t1 = Fraction(0), Fraction(1)
    visible = True
    for p, q in ((-dx, x1 - left), (dx, right - x1), (-dy, y1 - bottom), (dy, top - y1)):
        if p == 0:
            if q < 0:
                visible = False
            continue
        r = Fraction(q, p)
        if p < 0:
            if r > t1:
                visible = False
            elif r > t0:
                t0 = r
        else:
            if r < t0:
                visible = False
            elif r < t1:
                t1 = r
    if not visible:
        print("none")
    else:
        # int() of a fraction truncates toward zero
        print(x1 + int(t0 * dx), y1 + int(t0 * dy), x1 + int(t1 * dx), y1 + int(t1 * dy))
)";
  std::string expected;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir + "/clip.py", dir + "/segments.txt"}, &expected), 0);
  EXPECT_EQ(produced.str(), expected);
  // The boundary case lands on the frame.
  EXPECT_EQ(produced.str().substr(0, produced.str().find('\n')), "99 201 147 260");
}

TEST(LabelArrow, AHeadBeyondThePlotIsDrawnAtTheFrame) {
  LabelWindow lw;
  RecordingCanvas& rec = lw.w.Record();
  // Tail (200, 200), head (700, 200): clipped to the plot, the head is
  // (600, 200). Head length 96 * 0.1 = 9.6 at 0.4636 rad each side of the
  // shaft, pointing back to the tail: (600 - trunc(8.59), 200 -+
  // trunc(4.29)) = (592, 196) and (592, 204); the frame's right edge 599
  // moves the strokes' start to (599, 200).
  LabelDraw(lw.Add(kLabelArrow, 100, 100, 600, 100), kLabelModeDraw, 0);
  const int h = lw.w.data.device->height - 1;
  ASSERT_EQ(rec.lines.size(), 3u);
  struct End {
    int x1, y1, x2, y2;
  } expected[] = {{200, 200, 599, 200}, {599, 200, 592, 196}, {599, 200, 592, 204}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec.lines[i].a, expected[i].x1);
    EXPECT_EQ(h - rec.lines[i].b, expected[i].y1);
    EXPECT_EQ(rec.lines[i].c, expected[i].x2);
    EXPECT_EQ(h - rec.lines[i].d, expected[i].y2);
  }
}

TEST(LabelRedraw, ALabelWhoseAxisWentIsLeftOut) {
  LabelWindow lw;
  PlotLabel* l = lw.Add(kLabelLine, 10, 10, 100, 10);
  l->yAxis = 2;  // the plot has one y axis
  RecordingCanvas& rec = lw.w.Record();
  LabelsRedrawPlot(0);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_EQ(LabelHitTest(150, 110, -1), nullptr);
}

TEST(LabelRedraw, ASelectedPolylineIsDrawnWholeUnlessAToolRuns) {
  LabelWindow lw;
  lw.Add(kLabelLine, 10, 10, 100, 10);
  lw.Add(kLabelPolyline, 10, 50, 60, 90, 1);
  lw.Add(kLabelPolyline, 60, 90, 110, 50, 1);
  PlotLabel* first = lw.Add(kLabelPolyline, 110, 50, 160, 90, 1);
  ASSERT_TRUE(SelectionAddLabel(first));
  RecordingCanvas& rec = lw.w.Record();
  LabelsRedrawPlot(0);
  EXPECT_EQ(rec.lines.size(), 4u);  // the line and the three segments
  rec.Clear();
  g_labelTool.toolCode = 3;
  LabelsRedrawPlot(0);
  g_labelTool.toolCode = kToolNone;
  EXPECT_EQ(rec.lines.size(), 1u);  // only the line
  EXPECT_EQ(lw.w.data.labelPlot, 0);
  EXPECT_EQ(lw.w.data.currentColor, 0);
}

}  // namespace label_drawing_test
}  // namespace
