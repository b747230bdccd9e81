// The canvas seam: what answers when no board window is there, and the
// edit steps driven through the canvas's design.
#include "board/model/pcb_canvas.h"

#include <algorithm>
#include <cmath>


#include "board/geometry/angles.h"
#include "board/model/layer.h"
#include "board/model/no_board_window.h"
#include "board/model/pcb_design.h"

namespace {
PCBCanvas* g_canvas = nullptr;
}  // namespace

// Without a board window nothing can be drawn: every primitive says so,
// so that a drawing that lands here is seen rather than lost in silence.
// An output device draws only what it writes itself: what it leaves to the
// base is not drawn and not reported. In measure mode a primitive only
// widens the measured box.
namespace {

// Reports the missing window unless canvas is an output device.
void NothingDrawn(const PCBCanvas* canvas) {
  if (canvas->outputDevice == 0) ReportNoBoardWindow();
}

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The box of the arc about (cx, cy) from start to end (degrees,
// counter-clockwise): its two ends and every axis point it passes.
PCBRect ArcBox(double cx, double cy, double radius, double start, double end) {
  const double r = std::fabs(radius);
  double sweep = end - start;
  if (sweep < 0.0) sweep = std::fmod(sweep, 360.0) + 360.0;
  if (sweep == 0.0 && end != start) sweep = 360.0;
  // A turn or more passes every axis point; far out, a quarter at a time
  // would never end, so the sweep stays within one turn and start in one.
  sweep = std::min(sweep, 360.0);
  start = NormalizeAngle(start);
  PCBRect box{cx + r * std::cos(start * kDegrees), 0.0, 0.0, 0.0};
  box.top = box.bottom = cy + r * std::sin(start * kDegrees);
  box.right = box.left;
  auto take = [&](double degrees) {
    const double x = cx + r * std::cos(degrees * kDegrees);
    const double y = cy + r * std::sin(degrees * kDegrees);
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, x);
    box.bottom = std::min(box.bottom, y);
    box.top = std::max(box.top, y);
  };
  take(start + sweep);
  // The first multiple of 90 at or after start, then every quarter within
  // the sweep.
  for (double axis = std::ceil(start / 90.0) * 90.0; axis <= start + sweep; axis += 90.0) take(axis);
  return box;
}

// The box of the pad turned by its angle about centre, its thermal spokes
// (which reach the clearance beyond its edge) included.
PCBRect PadBox(const PCBPadRecord& pad, const PCBPoint& centre) {
  double halfWidth = std::fabs(pad.width) / 2.0;
  double halfHeight = std::fabs(pad.height) / 2.0;
  if ((pad.spokeMask & 0xFF) != 0 && pad.spokeWidth > 0.0) {
    halfWidth += std::fabs(pad.gap);
    halfHeight += std::fabs(pad.gap);
  }
  double across = halfWidth;
  double up = halfHeight;
  if (pad.shape == 1) {
    across = up = std::max(halfWidth, halfHeight);
  } else if (pad.shape == 2) {
    // A line with round ends along the longer side.
    const double r = std::min(halfWidth, halfHeight);
    const double half = std::max(halfWidth, halfHeight) - r;
    const double along = (halfWidth >= halfHeight ? pad.angle : pad.angle + 90.0) * kDegrees;
    across = half * std::fabs(std::cos(along)) + r;
    up = half * std::fabs(std::sin(along)) + r;
  } else {
    const double c = std::fabs(std::cos(pad.angle * kDegrees));
    const double s = std::fabs(std::sin(pad.angle * kDegrees));
    across = halfWidth * c + halfHeight * s;
    up = halfWidth * s + halfHeight * c;
  }
  return PCBRect{centre.x - across, centre.y + up, centre.x + across, centre.y - up};
}

}  // namespace

void PCBCanvas::ResetMeasured() {
  measured = PCBRect{kNothingMeasured, -kNothingMeasured, -kNothingMeasured, kNothingMeasured};
}

void PCBCanvas::Measure(double x1, double y1, double x2, double y2) {
  measured.left = std::min({measured.left, x1, x2});
  measured.right = std::max({measured.right, x1, x2});
  measured.bottom = std::min({measured.bottom, y1, y2});
  measured.top = std::max({measured.top, y1, y2});
}

int PCBCanvas::ShowsTextsAsPlaceholders(const PCBLayer*) {
  NothingDrawn(this);
  return 0;
}

int PCBCanvas::DrawPlaceholder(const PCBPlacement*, PCBItem*) {
  NothingDrawn(this);
  return 0;
}

int PCBCanvas::DrawLine(double x1, double y1, double x2, double y2) {
  if (measureMode != 0) {
    const double half = std::fabs(pen.width) / 2.0;
    Measure(std::min(x1, x2) - half, std::min(y1, y2) - half, std::max(x1, x2) + half, std::max(y1, y2) + half);
    return 0;
  }
  NothingDrawn(this);
  return 0;
}

void PCBCanvas::BeginLines() {
  if (measureMode == 0) NothingDrawn(this);
}

int PCBCanvas::DrawArc(double cx, double cy, double radius, double start, double end) {
  if (measureMode != 0) {
    PCBRect box = ArcBox(cx, cy, radius, start, end);
    const double half = std::fabs(pen.width) / 2.0;
    Measure(box.left - half, box.bottom - half, box.right + half, box.top + half);
    return 0;
  }
  NothingDrawn(this);
  return 0;
}

int PCBCanvas::DrawCircle(double cx, double cy, double radius) {
  if (measureMode != 0) {
    const double r = std::fabs(radius);
    Measure(cx - r, cy - r, cx + r, cy + r);
    return 0;
  }
  NothingDrawn(this);
  return 0;
}

// A pad or a thermal: measured by the pad's box, else nothing drawn.
int PCBCanvas::MeasurePadOrNothing(const PCBPadRecord* pad, const PCBPoint* centre) {
  if (measureMode != 0) {
    if (pad != nullptr && centre != nullptr) {
      const PCBRect box = PadBox(*pad, *centre);
      Measure(box.left, box.bottom, box.right, box.top);
    }
    return 0;
  }
  NothingDrawn(this);
  return 0;
}

int PCBCanvas::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) { return MeasurePadOrNothing(pad, centre); }

// A window shows no drill hits: only the drill output takes them.
int PCBCanvas::DrawHole(double diameter, const PCBPoint* point, const PCBLayer*, const PCBLayer*) {
  if (measureMode != 0 && point != nullptr) {
    const double r = std::fabs(diameter) / 2.0;
    Measure(point->x - r, point->y - r, point->x + r, point->y + r);
  }
  return 0;
}

int PCBCanvas::DrawThermal(const PCBPadRecord* pad, const PCBPoint* centre) {
  return MeasurePadOrNothing(pad, centre);
}

void PCBCanvas::CreatePen() {
  if (measureMode == 0) NothingDrawn(this);
  SetPen();
  SetBrush();
}

int PCBCanvas::TextAsEntities() { return 0; }

int PCBCanvas::DrawText(PCBItem*, const PCBTextRun*) { return 0; }

void PCBCanvas::SetPen() { realisedPen = pen; }

void PCBCanvas::SetBrush() { realisedBrush = brush; }

int PCBCanvas::DrawItem(PCBItem*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::EraseItem(PCBItem*) {
  ReportNoBoardWindow();
  return 0;
}

int PCBCanvas::RedrawAll() {
  ReportNoBoardWindow();
  return 0;
}

void PCBCanvas::CancelPending() {
  if (design) design->SetPendingRedrawCount(0);
}

// No window: nothing shows the record, and the record read stays as it is.
void PCBCanvas::ApplyViewSettings(const PCBViewSettings&) {}

int PCBCanvas::StoreViewSettings(PCBViewSettings*) { return 0; }

void PCBCanvas::BeginEditStep() {
  if (design) design->BeginEditStep();
}

void PCBCanvas::StampItem(PCBItem* item) {
  if (design) design->StampItem(item);
}

void PCBCanvas::DiscardNewerSteps() {
  if (design) design->DiscardNewerSteps();
}

PCBCanvas* SetBoardCanvas(PCBCanvas* canvas) {
  PCBCanvas* previous = g_canvas;
  g_canvas = canvas;
  return previous;
}

PCBCanvas* GetBoardCanvas() {
  static PCBCanvas noWindow;
  return g_canvas ? g_canvas : &noWindow;
}

int LayerColourChanges(const PCBLayer* layer, PCBPen* pen, int coloursOverridden) {
  if (layer == nullptr) return 0;
  PCBLayerPenState current;
  current.coloursOverridden = coloursOverridden;
  current.colour = static_cast<std::uint32_t>(pen->red) | (static_cast<std::uint32_t>(pen->green) << 8) |
                   (static_cast<std::uint32_t>(pen->blue) << 16);
  std::uint32_t colour = 0;
  if (!layer->GetDrawStyle(&current, &colour)) return 0;
  pen->red = static_cast<std::uint8_t>(colour & 0xFF);
  pen->green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
  pen->blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
  return 1;
}
