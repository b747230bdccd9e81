// The output device base (defaults, arrows, rounded rectangles, units, the
// current-device pointer) and the recording test device (its metrics and
// its log). Arrow wing points come from the same formulas evaluated in
// Python (math.atan2, math.sqrt, int() truncation), recorded below.
#include <gtest/gtest.h>

#include <string>

#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace output_device_test {

// A device that keeps every base behaviour: only the pure operations are
// given bodies.
class BareDevice : public COutputDevice {
 public:
  void GetPageSize(int* w, int* h) override { *w = *h = 0; }
  void SetDrawOrigin(int, int) override {}
  // Writes none of its outputs, so a test that measures text through this device must set them
  // beforehand.
  void GetTextExtent(const char*, int, int, int*, int*, int*, int*, int*, int*, int*, const CFontDesc*,
                     bool) override {}
  int DrawText(const char*, int, int, int, char, char, int, bool, const COLORREF*) override { return 0; }
  bool DrawFontText(const char*, int, int, char, char, const CFontDesc*, const CSchRect*, const COLORREF*) override {
    return false;
  }
  int FillTriangle(const CSchPoint&, const CSchPoint&, const CSchPoint&, const COLORREF*) override { return 0; }
  // Writes the members directly, past SetUnits and its check on the scale.
  void SetUnitForTest(int unit, int scale) {
    m_unit = unit;
    m_scale = scale;
  }
};

// The base setters answer the value in force and drop the new one: after SetLineColor(0x123456)
// the colour still reads 0. Storing it is left to derived devices, as the recording device does.
TEST(OutputDeviceBase, SettersAnswerTheCurrentValueAndKeepIt) {
  BareDevice d;
  EXPECT_EQ(0u, d.SetLineColor(0x123456));
  EXPECT_EQ(0u, d.GetLineColorValue());
  EXPECT_EQ(0u, d.SetFillColor(5));
  EXPECT_EQ(0, d.SetLineStyle(2));
  EXPECT_EQ(0, d.SetDrawMode(6));
  EXPECT_EQ(1, d.SetLineWidth(4));
  EXPECT_EQ(1, d.GetLineWidthValue());
  EXPECT_EQ(0, d.m_plainPen);
  // The font starts as the TEXT1 element's face and height.
  const CDisplayAttrs& text = GetDisplayMap().GetItem(DE_TEXT1).m_attrs;
  EXPECT_STREQ(text.m_fontName.c_str(), d.GetFontValue().face.c_str());
  EXPECT_EQ(text.m_fontHeight, d.GetFontValue().height);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_BACKGROUND).m_attrs.m_lineColor, d.GetBackgroundColor());
}

TEST(OutputDeviceBase, ScaleLengthByUnit) {
  BareDevice d;
  // The expected values follow length * 10 / scale for 'i' and length * 40 / scale for 'm',
  // truncated: 37 * 10 / 20 gives 18, and 10 * 40 / 30 gives 13.
  struct {
    int unit, scale, length, expected;
  } cases[] = {{'i', 10, 37, 37}, {'m', 10, 37, 148}, {'i', 20, 37, 18}, {'m', 30, 10, 13}};
  for (const auto& c : cases) {
    d.SetUnitForTest(c.unit, c.scale);
    EXPECT_EQ(c.expected, d.ScaleLength(c.length)) << char(c.unit) << c.scale;
  }
  // Starting from 'i' shows that the unit changes even when the scale is refused; had 'i' stayed,
  // the length below would be 37 * 10 / 30 = 12.
  d.SetUnitForTest('i', 30);
  EXPECT_EQ(0, d.SetUnits('m', 0));  // a scale not above 0 is kept
  EXPECT_EQ(49, d.ScaleLength(37));  // scale 30 kept: 37 * 40 / 30
}

TEST(OutputDeviceBase, CurrentDevicePointer) {
  // On the heap so that it can be deleted while it is the current device.
  BareDevice* a = new BareDevice;
  BareDevice b;
  COutputDevice* before = SetCurrentOutputDevice(a);
  EXPECT_EQ(a, SetCurrentOutputDevice(&b));
  // Makes a current again, as the delete below must hit the current device for the null check to
  // mean anything.
  EXPECT_EQ(&b, SetCurrentOutputDevice(a));
  delete a;  // a device that goes away does not stay current
  EXPECT_EQ(nullptr, GetCurrentOutputDevice());
  SetCurrentOutputDevice(before);
  {
    CRecordingDevice r;
    // Declared after r, so it is destroyed first and puts the earlier pointer back while r still
    // exists.
    CCurrentDeviceScope scope(&r);
    EXPECT_EQ(&r, GetCurrentOutputDevice());
  }
  EXPECT_EQ(before, GetCurrentOutputDevice());
}

struct ArrowCase {
  CSchPoint p1, p2;
  // In ends, bit 1 puts a head at p2 and bit 2 one at p1, so 3 draws both, p1 first, while 0 and 4
  // draw none. Kind 1 fills the head with the line colour, 0 fills it with 16777215, 2 draws a
  // closed outline and 3 two open strokes.
  int width, length, ends, kind;
  bool noShaft;
  const char* log;
};

// A wing lies length along the shaft from the tip and half the width to either side. The offset
// from the tip is truncated, not the final point: at p2 = (40,50), width 6 and length 10 give
// (-8.4,-6.2), cut to (-8,-6), hence (32,44). Truncating the sum would give (31,43).
TEST(OutputDeviceBase, ArrowsByTable) {
  // Wing points: (0,0)-(100,0) w 10 L 20 -> A (20,-5), B (20,5), at p2 (80,5),
  // (80,-5); (10,10)-(40,50) w 6 L 10 -> (18,16), (13,19), at p2 (32,44),
  // (37,41); (0,0)-(0,30) w 8 L 0 -> (4,0), (-4,0), at p2 (-4,30), (4,30).
  const ArrowCase cases[] = {
      {{0, 0}, {100, 0}, 10, 20, 2, 1, false,
       "DrawLine 0 0 100 0\nDrawArrowHead 20 -5 20 5 0 0 1\nFillTriangle 20 -5 20 5 0 0 fill=255\n"},
      {{0, 0}, {100, 0}, 10, 20, 1, 2, false,
       "DrawLine 0 0 100 0\nDrawArrowHead 80 5 80 -5 100 0 2\nDrawPolyline 4 80 5 80 -5 100 0 80 5\n"},
      {{10, 10}, {40, 50}, 6, 10, 3, 3, true,
       "DrawArrowHead 18 16 13 19 10 10 3\nDrawLine 18 16 10 10\nLineTo 13 19\n"
       "DrawArrowHead 32 44 37 41 40 50 3\nDrawLine 32 44 40 50\nLineTo 37 41\n"},
      {{0, 0}, {0, 30}, 8, 0, 2, 0, true,
       "DrawArrowHead 4 0 -4 0 0 0 0\nFillTriangle 4 0 -4 0 0 0 fill=16777215\n"},
      {{0, 0}, {100, 0}, 10, 20, 0, 1, false, "DrawLine 0 0 100 0\n"},
      {{0, 0}, {100, 0}, 10, 20, 4, 1, false, "DrawLine 0 0 100 0\n"},
      {{0, 0}, {100, 0}, 10, 20, 0, 1, true, ""},
  };
  for (const ArrowCase& c : cases) {
    CRecordingDevice d;
    // Makes the device log the primitive calls a composite is built from, after the composite's
    // own entry.
    d.m_expandComposite = true;
    d.SetLineColor(255);
    // Drops the SetLineColor entry but keeps the colour, which the filled heads show as fill=255.
    d.Clear();
    EXPECT_EQ(1, d.DrawArrow(c.p1, c.p2, c.width, c.length, c.ends, c.kind, c.noShaft));
    // The first entry is the DrawArrow call itself.
    ASSERT_FALSE(d.Calls().empty());
    std::string log = d.Log();
    // With no head and no shaft the log is that one line, and substr at its very end gives the
    // empty string expected.
    log = log.substr(log.find('\n') + 1);
    EXPECT_EQ(c.log, log) << "ends " << c.ends << " kind " << c.kind;
  }
}

TEST(OutputDeviceBase, RoundedRectanglesFromArcsAndFills) {
  CRecordingDevice d;
  d.m_expandComposite = true;
  // Each arc is logged as start, middle and end point, followed by a straight edge. At the bottom
  // right the middle is (30 - 3, 60 - 4) = (27,56), and the edges stop one full radius short of
  // the corners.
  d.DrawRoundRect(CSchRect(0, 0, 30, 60), 9, 12);
  // Corner arcs through one third of the radii (9/3 = 3, 12/3 = 4).
  EXPECT_EQ(
      "DrawRoundRect 0 0 30 60 9 12\n"
      "DrawArc 9 0 3 4 0 12\nDrawLine 9 0 21 0\n"
      "DrawArc 30 12 27 4 21 0\nDrawLine 30 12 30 48\n"
      "DrawArc 0 48 3 56 9 60\nDrawLine 21 60 9 60\n"
      "DrawArc 21 60 27 56 30 48\nDrawLine 0 48 0 12\n",
      d.Log());
  d.Clear();
  d.SetLineColor(7);
  d.SetFillColor(8);
  const COLORREF fill = 0x00ff00;
  d.FillRoundRect(CSchRect(0, 0, 40, 20), 5, &fill);
  const std::string log = d.LogWithState();
  // While filling, line and fill colour are both the given one (0x00ff00 is 65280); the outline
  // must be drawn with the caller's 7 and 8 back in place.
  EXPECT_NE(std::string::npos, log.find("FillRect 0 5 40 15 fill=65280 | c=65280 f=65280")) << log;
  EXPECT_NE(std::string::npos, log.find("FillCircle 35 15 5 fill=65280")) << log;
  EXPECT_NE(std::string::npos, log.find("DrawRoundRect 0 0 40 20 5 5 | c=7 f=8")) << log;
  EXPECT_EQ(7u, d.GetLineColorValue());  // both colours as before
  EXPECT_EQ(8u, d.GetFillColorValue());
}

TEST(RecordingDevice, FixedMetrics) {
  // At size 100 a character is 6 wide and 10 high, so "Hello" is 30 by 10. Without stacking, 900
  // swaps the two; with stacking, the turned cases pile up the characters: five give 50 high and 6
  // wide.
  struct {
    const char* text;
    int size, angle;
    bool stacking;
    int height, width;
  } cases[] = {
      {"Hello", 100, 0, false, 10, 30},   {"Hello", 200, 0, false, 20, 60},
      {"Hello", 100, 1800, false, 10, 30}, {"Hello", 100, 900, false, 30, 10},
      {"Hello", 100, 2700, true, 50, 6},  {"Hi", 50, 900, true, 10, 3},
      {"", 100, 0, false, 10, 0},
  };
  for (const auto& c : cases) {
    CRecordingDevice d;
    d.SetStacking(c.stacking);
    EXPECT_EQ(!c.stacking, d.IsFaceObtained());
    // Starting at -1 exposes an output that was never written, since 0 is a valid result.
    int h = -1, w = -1, ascent = -1, cw = -1, ascent2 = -1, descent = -1, leading = -1;
    d.GetTextExtent(c.text, c.size, c.angle, &h, &w, &ascent, &cw, &ascent2, &descent, &leading, nullptr, false);
    EXPECT_EQ(c.height, h) << c.text << " " << c.size << " " << c.angle;
    EXPECT_EQ(c.width, w) << c.text << " " << c.size << " " << c.angle;
    // These four depend on the size alone, not on angle or stacking, and truncate: at size 50 the
    // leading is 1 * 50 / 100 = 0.
    EXPECT_EQ(8 * c.size / 100, ascent);
    EXPECT_EQ(6 * c.size / 100, cw);
    EXPECT_EQ(2 * c.size / 100, descent);
    EXPECT_EQ(1 * c.size / 100, leading);
    EXPECT_TRUE(d.Calls().empty());  // measuring is not logged by default
  }
}

TEST(RecordingDevice, LogsCallsWithTheStateAtTheCall) {
  CRecordingDevice d;
  // A setter is logged before it takes effect, so its own line still shows the old value and the
  // next line the new one.
  EXPECT_EQ(0, d.SetDrawMode(DRAWMODE_NOT_XOR));
  EXPECT_EQ(1, d.SetLineWidth(0));
  EXPECT_EQ(0, d.SetLineStyle(PENSTYLE_DASH));
  EXPECT_EQ(0u, d.SetLineColor(0xff));
  d.DrawLine(1, 2, 3, 4);
  const COLORREF back = 0xffffff;
  // The alignment characters are logged as numbers, 'l' as 108 and 'b' as 98; fill= appears here
  // because a colour is passed.
  d.DrawText("Hi", 5, 6, 100, 'l', 'b', 900, true, &back);
  d.EraseText("Hi", 5, 6, 100, 'l', 'b', 900, true);
  CSchRect r(0, 0, 9, 9);
  d.Invalidate(&r, false);
  d.DrawHandle(CSchPoint(3, 3), 9, 9);
  EXPECT_EQ(
      "SetDrawMode 6 | c=0 f=0 m=0 s=0 w=1\n"
      "SetLineWidth 0 | c=0 f=0 m=6 s=0 w=1\n"
      "SetLineStyle 1 | c=0 f=0 m=6 s=0 w=0\n"
      "SetLineColor 255 | c=0 f=0 m=6 s=1 w=0\n"
      "DrawLine 1 2 3 4 | c=255 f=0 m=6 s=1 w=0\n"
      "DrawText 5 6 100 108 98 900 1 \"Hi\" fill=16777215 | c=255 f=0 m=6 s=1 w=0\n"
      "EraseText 5 6 100 108 98 900 1 \"Hi\" | c=255 f=0 m=6 s=1 w=0\n"
      "Invalidate 0 0 9 9 0 | c=255 f=0 m=6 s=1 w=0\n"
      "DrawHandle 3 3 9 9 | c=255 f=0 m=6 s=1 w=0\n",
      d.LogWithState());
  EXPECT_EQ(1u, d.CallsNamed("DrawLine").size());
}

}  // namespace output_device_test
}  // namespace
