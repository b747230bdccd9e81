// The drawing-layer device on a memory bitmap with one page unit to one
// pixel: zoom steps, zoom to a rectangle, the raster modes against their
// bitwise meaning, the cached pen, the special cases of the shapes, erasing
// what was drawn, and the draw origin.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "schematic/objects/display_attrs.h"
#include "schematic/render/tests/memory_device.h"

namespace {
namespace gdi_device_test {

TEST(GdiDevice, ZoomStepsKeepTenPercentAsTheLeast) {
  // (zoom, step, zoom after): z * 100 / (100 - step) out, z * (100 + step)
  // / 100 in, worked by hand.
  const struct {
    int zoom, step, expected;
  } cases[] = {{100, -50, 66}, {100, 50, 150}, {15, -50, 10}, {10, -50, 10}, {10, -1, 10}, {12, -90, 10},
               {100, 0, 100}};
  for (const auto& c : cases) {
    CMemoryDevice d(64, 64);
    d.Start();
    d.SetZoomValue(c.zoom);
    d.Zoom(c.step, nullptr);
    EXPECT_EQ(d.GetZoom(), c.expected) << c.zoom << " " << c.step;
    CSchPoint extent;
    d.GetView(nullptr, &extent);
    // The window extent follows the base extent (the device's 1920 x 1080).
    if (!(c.zoom == 10 && c.step < 0)) {
      EXPECT_EQ(extent.x, 1920 * 100 / c.expected) << c.zoom << " " << c.step;
    }
  }
}

TEST(GdiDevice, ZoomToRectSnapsToTheGridAndScalesByTheWiderSide) {
  CMemoryDevice d(400, 300);
  d.Start();
  // Narrower than one grid step: nothing changes.
  const CSchRect narrow(13, 17, 18, 118);
  d.ZoomToRect(&narrow);
  CSchPoint origin, extent;
  d.GetView(&origin, &extent);
  EXPECT_EQ(d.GetZoom(), 100);
  EXPECT_EQ(origin, CSchPoint(0, 0));
  EXPECT_EQ(extent, CSchPoint(1920, 1080));

  // (13, 17)-(207, 118) snaps out to (10, 10)-(210, 120): 200 wide, so the
  // zoom becomes 100 * 1920 / 200 = 960 and the extent 1920 * 100 / 960.
  const CSchRect r(207, 118, 13, 17);
  d.ZoomToRect(&r);
  d.GetView(&origin, &extent);
  EXPECT_EQ(d.GetZoom(), 960);
  EXPECT_EQ(origin, CSchPoint(10, 10));
  EXPECT_EQ(extent, CSchPoint(200, 1080 * 100 / 960));
}

TEST(GdiDevice, DrawModesCombinePenAndDestinationAsTheirRasterOperations) {
  const COLORREF pen = RGB(0x3C, 0xA5, 0x0F);
  const COLORREF dest = RGB(0x96, 0x5A, 0xF0);
  // The meaning of each mode on the bits of pen P and destination D.
  const std::function<unsigned(unsigned, unsigned)> meaning[] = {
      [](unsigned p, unsigned) { return p; },        [](unsigned p, unsigned d) { return p | d; },
      [](unsigned p, unsigned d) { return p ^ d; },  [](unsigned p, unsigned d) { return d & ~p; },
      [](unsigned p, unsigned) { return ~p; },       [](unsigned p, unsigned d) { return ~(p | d); },
      [](unsigned p, unsigned d) { return ~(p ^ d); }, [](unsigned p, unsigned d) { return p & d; },
      [](unsigned, unsigned d) { return ~d; }};
  for (int mode = 0; mode <= 9; ++mode) {
    CMemoryDevice d(20, 20);
    d.Start();
    const COLORREF background = dest;
    d.FillRect(CSchRect(0, 0, 20, 20), &background);
    d.SetLineColor(pen);
    d.SetDrawMode(mode);
    d.DrawLine(2, 10, 18, 10);
    const unsigned expected = (mode <= 8 ? meaning[mode](pen, dest) : pen) & 0xFFFFFF;  // 9: copy
    EXPECT_EQ(d.Pixel(8, 10), expected) << "mode " << mode;
    EXPECT_EQ(d.Pixel(8, 12), dest) << "mode " << mode;
  }
}

TEST(GdiDevice, SetDrawModeWithoutContextKeepsTheMode) {
  CMemoryDevice d(8, 8);
  EXPECT_EQ(d.SetDrawMode(DRAWMODE_XOR), DRAWMODE_COPY);
  EXPECT_EQ(d.GetDrawModeValue(), DRAWMODE_COPY);
  d.Start();
  EXPECT_EQ(d.SetDrawMode(DRAWMODE_XOR), DRAWMODE_COPY);
  EXPECT_EQ(GetROP2(d.GetContext()), R2_XORPEN);
  // Drawn twice in exclusive-or, a line is gone again.
  d.SetLineColor(RGB(10, 20, 30));
  d.DrawLine(1, 4, 7, 4);
  d.DrawLine(1, 4, 7, 4);
  int inked = 0;
  d.InkBox(&inked);
  EXPECT_EQ(inked, 0);
}

TEST(GdiDevice, ThePenIsMadeAgainOnlyWhenItsAttributesChanged) {
  CMemoryDevice d(16, 16);
  d.Start();
  d.SetLineColor(RGB(1, 2, 3));
  d.DrawLine(0, 0, 5, 0);
  HPEN first = d.GetPen();
  ASSERT_NE(first, nullptr);
  d.SetLineColor(RGB(1, 2, 3));
  EXPECT_FALSE(d.IsPenDirty());
  d.DrawLine(0, 2, 5, 2);
  EXPECT_EQ(d.GetPen(), first);
  const int firstWidth = d.SetLineWidth(2);
  EXPECT_TRUE(d.IsPenDirty());
  d.DrawLine(0, 4, 5, 4);
  HPEN second = d.GetPen();
  EXPECT_NE(second, first);
  // The pen it replaced is kept aside and comes back with its attributes.
  EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_PEN));
  d.SetLineWidth(firstWidth);
  d.DrawLine(0, 6, 5, 6);
  EXPECT_EQ(d.GetPen(), first);
  // Only a few are kept: a run of other pens deletes the oldest kept ones.
  for (int width = 3; width < 10; ++width) {
    d.SetLineWidth(width);
    d.DrawLine(0, 8, 5, 8);
  }
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_EQ(GetObjectType(d.GetPen()), static_cast<DWORD>(OBJ_PEN));
}

// The inked pixels of one drawing on a fresh 1:1 device, as "x,y" texts.
std::vector<std::string> InkOf(const std::function<void(CGdiDevice&)>& draw) {
  CMemoryDevice d(80, 80);
  d.Start();
  d.SetLineColor(RGB(200, 0, 0));
  draw(d);
  std::vector<std::string> ink;
  const std::vector<COLORREF> px = d.Pixels();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if (px[static_cast<std::size_t>(y) * 80 + x] != CMemoryDevice::kWhite)
        ink.push_back(std::to_string(x) + "," + std::to_string(y));
  return ink;
}

std::vector<std::string> Row(int x0, int x1, int y) {
  std::vector<std::string> r;
  for (int x = x0; x <= x1; ++x) r.push_back(std::to_string(x) + "," + std::to_string(y));
  return r;
}

TEST(GdiDevice, SpecialShapesComeOutAsLinesAndPixels) {
  // The last pixel of a line is left out, as the drawing layer's rule is.
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawArc(CSchPoint(10, 50), CSchPoint(30, 50), CSchPoint(60, 50)); }),
            Row(10, 59, 50));
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawArc(CSchPoint(10, 50), CSchPoint(10, 50), CSchPoint(60, 50)); }),
            Row(10, 59, 50));
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawCircle(CSchPoint(33, 44), 0); }),
            std::vector<std::string>{"33,44"});
  std::vector<std::string> column;
  for (int y = 10; y < 40; ++y) column.push_back("20," + std::to_string(y));
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawRect(CSchRect(20, 10, 20, 40)); }), column);
  const CSchPoint two[2] = {CSchPoint(5, 70), CSchPoint(45, 70)};
  EXPECT_EQ(InkOf([&](CGdiDevice& d) { d.FillPolygon(two, 2, nullptr); }), Row(5, 44, 70));
  // The middle third of a gapped line stays empty.
  std::vector<std::string> gapped = Row(0, 19, 5);
  const std::vector<std::string> last = Row(40, 59, 5);
  gapped.insert(gapped.end(), last.begin(), last.end());
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawGappedLine(0, 5, 60, 5); }), gapped);
}

TEST(GdiDevice, AnArcWhoseCentreLiesTooFarOutIsAStraightLine) {
  // Sagitta 1 over a chord of 2000: the centre lies about 500000 units
  // away, beyond the 16-bit range, so the line is drawn; the arc would have
  // left row 50 well before x = 79.
  EXPECT_EQ(InkOf([](CGdiDevice& d) { d.DrawArc(CSchPoint(0, 50), CSchPoint(1000, 51), CSchPoint(2000, 50)); }),
            Row(0, 79, 50));
}

TEST(GdiDevice, EachEraseCoversWhatItsDrawingPainted) {
  const struct {
    const char* name;
    std::function<void(CGdiDevice&)> draw, erase;
  } shapes[] = {
      {"line", [](CGdiDevice& d) { d.DrawLine(5, 5, 70, 60); }, [](CGdiDevice& d) { d.EraseLine(5, 5, 70, 60); }},
      {"rect", [](CGdiDevice& d) { d.DrawRect(CSchRect(10, 10, 60, 50)); },
       [](CGdiDevice& d) { d.EraseRect(CSchRect(10, 10, 60, 50)); }},
      {"filled rect", [](CGdiDevice& d) { d.FillRect(CSchRect(10, 10, 60, 50), nullptr); },
       [](CGdiDevice& d) { d.EraseFilledRect(CSchRect(10, 10, 60, 50)); }},
      {"circle", [](CGdiDevice& d) { d.DrawCircle(CSchPoint(40, 40), 25); },
       [](CGdiDevice& d) { d.EraseCircle(CSchPoint(40, 40), 25); }},
      {"filled circle", [](CGdiDevice& d) { d.FillCircle(CSchPoint(40, 40), 25, nullptr); },
       [](CGdiDevice& d) { d.EraseFilledCircle(CSchPoint(40, 40), 25); }},
      {"arc", [](CGdiDevice& d) { d.DrawArc(CSchPoint(70, 40), CSchPoint(40, 10), CSchPoint(10, 40)); },
       [](CGdiDevice& d) { d.EraseArc(CSchPoint(70, 40), CSchPoint(40, 10), CSchPoint(10, 40)); }},
      {"round rect", [](CGdiDevice& d) { d.FillRoundRect(CSchRect(10, 10, 70, 60), 12, nullptr); },
       [](CGdiDevice& d) { d.EraseFilledRoundRect(CSchRect(10, 10, 70, 60), 12); }},
      {"gapped", [](CGdiDevice& d) { d.DrawGappedLine(0, 30, 78, 30); },
       [](CGdiDevice& d) { d.EraseGappedLine(0, 30, 78, 30); }},
  };
  for (const auto& s : shapes) {
    CMemoryDevice d(80, 80);
    d.Start();
    d.SetLineColor(RGB(0, 0, 200));
    d.SetFillColor(RGB(0, 200, 0));
    d.SetLineWidth(3);
    d.SetDrawMode(DRAWMODE_XOR);
    s.draw(d);
    int before = 0;
    d.InkBox(&before);
    EXPECT_GT(before, 0) << s.name;
    s.erase(d);
    int after = 0;
    d.InkBox(&after);
    EXPECT_EQ(after, 0) << s.name;
    // Colour and mode are as they were.
    EXPECT_EQ(d.GetLineColorValue(), RGB(0, 0, 200)) << s.name;
    EXPECT_EQ(d.GetDrawModeValue(), DRAWMODE_XOR) << s.name;
  }
}

TEST(GdiDevice, DrawOriginAndLengthsFollowTheMapping) {
  CMemoryDevice d(100, 100);
  d.Start();
  d.SetZoomValue(200);  // two pixels a unit
  d.Zoom(0, nullptr);
  d.SetDrawOrigin(15, -4);
  // The viewport origin is the pixel of (15, -4), never below 0.
  EXPECT_EQ(d.GetViewportOrigin(), CSchPoint(30, 0));
  CSchPoint p(10, 10);
  d.LogicalToDevice(&p);
  EXPECT_EQ(p, CSchPoint(50, 20));
  int cy = 7, cx = -3;
  d.LogicalToDeviceSize(&cy, &cx);
  EXPECT_EQ(cy, 14);
  EXPECT_EQ(cx, -6);
  d.DeviceToLogical(&p);
  EXPECT_EQ(p, CSchPoint(10, 10));
}

}  // namespace gdi_device_test
}  // namespace
