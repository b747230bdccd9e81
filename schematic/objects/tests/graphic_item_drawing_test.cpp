// What the graphic items ask of the current output device, seen through the
// recording device: arrow heads by placement, the device settings left as
// they were, rubber bands, erasing, selection colour, clipping and drawing
// without a device. Expected calls are worked out by hand from the drawing
// rules; colours are the display map's defaults (background 0xffffff,
// selection 0x0000ff, rubber band 0 with pen style 0).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace graphic_item_drawing_test {

std::unique_ptr<CPolylineItem> Polyline(std::initializer_list<CSchPoint> points) {
  auto line = std::make_unique<CPolylineItem>(DE_SYMBOLS);
  for (const CSchPoint& p : points) line->AddVertex(new CSchPoint(p));
  return line;
}

void FillOn(CGraphicItem& item) {
  CDisplayAttrs attrs;
  attrs.m_fill = 1;
  item.ApplyDisplayAttrs(attrs, kAttrFill, 0);
}

// The four kinds, outlined and filled.
std::vector<std::unique_ptr<CGraphicItem>> Items() {
  std::vector<std::unique_ptr<CGraphicItem>> items;
  items.push_back(std::make_unique<CBoxItem>(10, 10, 50, 30, DE_SYMBOLS));
  items.push_back(std::make_unique<CBoxItem>(10, 10, 50, 30, DE_SYMBOLS));
  FillOn(*items.back());
  items.push_back(Polyline({{0, 0}, {10, 0}, {10, 10}}));
  items.push_back(Polyline({{0, 0}, {10, 0}, {10, 10}}));
  FillOn(*items.back());
  auto arc = std::make_unique<CArcItem>(DE_SYMBOLS);
  arc->SetPoints({0, 10}, {10, 0}, {0, -10});
  items.push_back(std::move(arc));
  auto circle = std::make_unique<CCircleItem>(DE_SYMBOLS);
  circle->SetPosition({100, 100});
  circle->SetRadius(20);
  items.push_back(std::move(circle));
  auto filled = std::make_unique<CCircleItem>(DE_SYMBOLS);
  filled->SetPosition({100, 100});
  filled->SetRadius(20);
  FillOn(*filled);
  items.push_back(std::move(filled));
  return items;
}

struct DeviceState {
  COLORREF line, fill;
  int mode, style, width;
  bool operator==(const DeviceState&) const = default;
};

DeviceState StateOf(const COutputDevice& d) {
  return {d.GetLineColorValue(), d.GetFillColorValue(), d.GetDrawModeValue(), d.GetLineStyleValue(),
          d.GetLineWidthValue()};
}

TEST(GraphicItemDrawing, PolylineArrowHeadsByPlacement) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  // DrawArrow p1.x p1.y p2.x p2.y width length ends kind noShaft: the head
  // of ends 2 sits at p1, of ends 1 at p2.
  struct Case {
    int ends;
    int vertices;
    std::vector<std::string> calls;
  } cases[] = {
      {2, 3, {"DrawArrow 10 10 10 0 8 6 2 1 1"}},
      {1, 3, {"DrawArrow 10 0 0 0 8 6 1 1 1"}},
      {3, 3, {"DrawArrow 10 10 10 0 8 6 2 1 1", "DrawArrow 10 0 0 0 8 6 1 1 1"}},
      {3, 2, {"DrawArrow 10 0 0 0 8 6 3 1 1"}},
      {2, 2, {"DrawArrow 10 0 0 0 8 6 2 1 1"}},
      {4, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ends * 10 + c.vertices);
    auto line = c.vertices == 3 ? Polyline({{0, 0}, {10, 0}, {10, 10}}) : Polyline({{0, 0}, {10, 0}});
    CArrowHead head;
    head.ends = c.ends;
    head.kind = 1;
    head.width = 8;
    head.length = 6;
    line->GetAttrRef().SetArrowHead(head);
    device.Clear();
    EXPECT_EQ(line->DrawPlain(nullptr, nullptr), 0);
    std::vector<std::string> arrows;
    for (const RecordedCall& call : device.CallsNamed("DrawArrow")) arrows.push_back(call.Describe());
    EXPECT_EQ(arrows, c.calls);
    EXPECT_EQ(device.CallsNamed("DrawPolyline").size(), 1u);
  }
}

TEST(GraphicItemDrawing, EraseThenDrawPlainLeaveTheDeviceAsItWas) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  device.SetLineColor(0x123456);
  device.SetFillColor(0x654321);
  device.SetDrawMode(DRAWMODE_XOR);
  device.SetLineStyle(PENSTYLE_DOT);
  device.SetLineWidth(7);
  const DeviceState before = StateOf(device);
  int index = 0;
  for (auto& item : Items()) {
    SCOPED_TRACE(index++);
    device.Clear();
    item->Erase(nullptr, nullptr, 0, 0);
    EXPECT_EQ(StateOf(device), before);
    // What erasing drew, it drew in the background colour in copy mode.
    bool drew = false;
    for (const RecordedCall& call : device.Calls()) {
      if (call.name.rfind("Set", 0) == 0) continue;
      drew = true;
      EXPECT_EQ(call.drawMode, DRAWMODE_COPY) << call.Describe();
      if (call.name.rfind("Erase", 0) != 0) {
        EXPECT_EQ(call.lineColor, 0xffffffu) << call.Describe();
      }
    }
    EXPECT_TRUE(drew);
    item->DrawPlain(nullptr, nullptr);
    EXPECT_EQ(StateOf(device), before);
  }
}

TEST(GraphicItemDrawing, EraseSolidLeavesTheBackgroundPenSet) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  device.SetLineColor(0x123456);
  device.SetDrawMode(DRAWMODE_XOR);
  device.SetLineStyle(PENSTYLE_DOT);
  CBoxItem box(10, 10, 50, 30, DE_SYMBOLS);
  box.EraseSolid(nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].lineColor, 0xffffffu);
  // Erasing several items in a row keeps copy mode, the solid pen and the
  // background colour.
  EXPECT_EQ(device.GetLineColorValue(), 0xffffffu);
  EXPECT_EQ(device.GetDrawModeValue(), DRAWMODE_COPY);
  EXPECT_EQ(device.GetLineStyleValue(), PENSTYLE_SOLID);
}

TEST(GraphicItemDrawing, RubberBandsUseNotXorAndTheDashedPenWhenMonochrome) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  device.SetLineStyle(PENSTYLE_DOT);
  const DeviceState before = StateOf(device);
  struct Case {
    int forceMono, plainPen, style;
  } cases[] = {{0, 0, PENSTYLE_SOLID}, {1, 0, PENSTYLE_DASH}, {0, 1, PENSTYLE_DASH}};
  for (const Case& c : cases) {
    g_forceMono.m_value = c.forceMono;
    device.m_plainPen = c.plainPen;
    int index = 0;
    for (auto& item : Items()) {
      SCOPED_TRACE(std::to_string(c.forceMono) + std::to_string(c.plainPen) + " item " + std::to_string(index++));
      device.Clear();
      EXPECT_EQ(item->DrawRubberBand(nullptr), 1);
      int shapes = 0;
      for (const RecordedCall& call : device.Calls()) {
        if (call.name.rfind("Set", 0) == 0) continue;
        ++shapes;
        EXPECT_EQ(call.drawMode, DRAWMODE_NOT_XOR);
        EXPECT_EQ(call.lineStyle, c.style);
        EXPECT_EQ(call.lineColor, 0u);
        EXPECT_FALSE(call.hasFill) << call.Describe();
      }
      EXPECT_EQ(shapes, 1);
      EXPECT_EQ(StateOf(device), before);
    }
  }
  g_forceMono.m_value = 0;
  device.m_plainPen = 0;
}

TEST(GraphicItemDrawing, FillsSelectionColourAndClipping) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  CBoxItem box(10, 10, 50, 30, DE_SYMBOLS);
  FillOn(box);
  box.DrawPlain(nullptr, nullptr);
  // SYMBOLS: colour 0x8000, fill colour 0xff00.
  EXPECT_EQ(device.CallsNamed("FillRect").size(), 1u);
  EXPECT_EQ(device.CallsNamed("FillRect")[0].Describe(), "FillRect 10 10 50 30 fill=65280");
  EXPECT_EQ(device.CallsNamed("FillRect")[0].lineColor, 0x8000u);

  // Selected: the selection colour, kept through the item's drawing.
  device.Clear();
  box.DrawSelected(nullptr, nullptr);
  ASSERT_EQ(device.CallsNamed("FillRect").size(), 1u);
  EXPECT_EQ(device.CallsNamed("FillRect")[0].lineColor, 0x0000ffu);

  // Outside the clip rectangle nothing is drawn and the answer is 1;
  // touching it is enough to draw.
  device.Clear();
  const CSchRect away(100, 100, 200, 200), touching(50, 30, 60, 40);
  EXPECT_EQ(box.DrawPlain(nullptr, &away), 1);
  EXPECT_TRUE(device.CallsNamed("FillRect").empty());
  EXPECT_EQ(box.DrawPlain(nullptr, &touching), 0);
  EXPECT_EQ(device.CallsNamed("FillRect").size(), 1u);
  // With the owner's origin the item is drawn shifted.
  device.Clear();
  const CSchPoint origin(100, 200);
  box.DrawPlain(&origin, nullptr);
  EXPECT_EQ(device.CallsNamed("FillRect")[0].Describe(), "FillRect 110 210 150 230 fill=65280");
}

TEST(GraphicItemDrawing, NothingHappensWithoutADevice) {
  CCurrentDeviceScope scope(nullptr);
  for (auto& item : Items()) {
    EXPECT_EQ(item->DrawPlain(nullptr, nullptr), 0);
    EXPECT_EQ(item->Erase(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(item->DrawRubberBand(nullptr), 0);
    EXPECT_EQ(item->Invalidate(nullptr), 0);
  }
}

TEST(GraphicItemDrawing, RotatedOwnerAndMirroredArc) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  // Owner at (100, 100) turned by 900 about its anchor (0, 0): (x, y)
  // becomes (100 + y, 100 - x) after the shift.
  CBoxItem box(10, 0, 20, 5, DE_SYMBOLS);
  const CSchPoint origin(100, 100), anchor(0, 0);
  box.Draw(&origin, &anchor, 900, 0, 1, 0, 1, nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].Describe(), "DrawRect 100 90 105 80");
  // A mirrored arc is drawn from its end: mirroring turns the sweep.
  device.Clear();
  CArcItem arc(DE_SYMBOLS);
  arc.SetPoints({0, 10}, {10, 0}, {0, -10});
  arc.Draw(nullptr, nullptr, 0, 1, 1, 0, 1, nullptr);
  EXPECT_EQ(device.CallsNamed("DrawArc")[0].Describe(), "DrawArc 0 -10 -10 0 0 10");
}

TEST(GraphicItemDrawing, InvalidateGrowsByTheLineWidthAndTheArrow) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  CBoxItem box(10, 10, 50, 30, DE_SYMBOLS);
  box.Invalidate(nullptr);
  // SYMBOLS line width 0: grown by 1.
  EXPECT_EQ(device.CallsNamed("Invalidate")[0].Describe(), "Invalidate 9 9 51 31 0");
  device.Clear();
  auto line = Polyline({{0, 0}, {10, 0}});
  CArrowHead head;
  head.ends = 2;
  head.width = 8;
  line->GetAttrRef().SetArrowHead(head);
  line->Invalidate(nullptr);
  EXPECT_EQ(device.CallsNamed("Invalidate")[0].Describe(), "Invalidate -9 -9 19 9 0");
}

}  // namespace graphic_item_drawing_test
}  // namespace
