// The free arc: its sweep, box, pick, snap and box-select points, drag
// outline, transform, properties and "*arc" record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "board/geometry/angles.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/drag_outlines.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/graphic_items.h"
#include "board/model/graphic_parts.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "common/managedfile.h"

using namespace graphic_parts;

namespace {

// Keys() hands out this list and GetPropertyWith answers each key in it. A key added here needs a
// case there too, or its lookup falls to the default and returns 0.
const int kArcKeys[] = {PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER,      PCBKey::ARC_CENTER_X,
                        PCBKey::ARC_CENTER_Y,    PCBKey::ARC_DIAMETER,    PCBKey::ARC_RADIUS,
                        PCBKey::ARC_START_ANGLE, PCBKey::ARC_END_ANGLE};

// The arc as a shape of the geometry kernel, to drag or transform.
PCBArcShape ShapeOf(const PCBGraphicArc& arc) {
  // The shape is a separate copy, so changing it leaves the arc alone until the fields are copied
  // back, as TransformOwn does. The layer is not carried.
  PCBArcShape shape;
  shape.cx = arc.cx;
  shape.cy = arc.cy;
  shape.r = arc.radius;
  shape.startAngle = arc.startAngle;
  shape.endAngle = arc.endAngle;
  shape.width = arc.width;
  return shape;
}

}  // namespace

// The angles are kept as given, in degrees and not normalised, so code comparing them has to allow
// for an end below the start.
PCBGraphicArc::PCBGraphicArc(double x, double y, double r, double start, double end, double w, PCBLayer* on)
    : PCBGraphicItem(w, on), cx(x), cy(y), radius(r), startAngle(start), endAngle(end) {}

int PCBGraphicArc::GetOrigin(PCBPoint* out) {
  if (out == nullptr) return 0;
  *out = PCBPoint{cx, cy};
  return 1;
}

// The footprint's list owns a new part built from the current values, and this arc stays as it is.
// An item that is not a footprint is ignored.
void PCBGraphicArc::AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) {
  auto* target = dynamic_cast<PCBFootprint*>(footprint);
  if (target == nullptr) return;
  target->Graphics().push_back(std::make_unique<PCBArc>(ctx, cx, cy, radius, startAngle, endAngle, width, layer));
}

int PCBGraphicArc::SweepHolds(double angle) const {
  const double start = NormalizeAngle(startAngle);
  const double end = NormalizeAngle(endAngle);
  const double a = NormalizeAngle(angle);
  // When the normalised start is not below the end, the sweep passes through zero and one side is
  // enough. With 300 and 30, 10 is held because it is below 30, while 200 fails both tests.
  if (start < end) return start <= a && a < end ? 1 : 0;
  return a > start || a < end ? 1 : 0;
}

PCBPoint PCBGraphicArc::PointAt(double degrees) const {
  return PCBPoint{cx + radius * std::cos(degrees * kPickRadians), cy + radius * std::sin(degrees * kPickRadians)};
}

int PCBGraphicArc::DrawShape(PCBCanvas* canvas) {
  return canvas->DrawArc(cx, cy, radius, startAngle, endAngle) != 0 ? 1 : 0;
}

double PCBGraphicArc::OwnDistance(const PCBPoint& point) const {
  // Measured to the circle's line from either side: with radius 10, points 7 and 13 from the
  // centre both give 3. The angles take no part.
  return std::fabs(Distance(point.x, point.y, cx, cy) - radius);
}

int PCBGraphicArc::OwnInRect(const PCBRect& rect) const {
  // The sweep is made positive across zero: 300 to 30 gives 360 - 270 = 90. Equal angles give 360,
  // a full turn.
  const double sweep =
      startAngle >= endAngle - kTolerance ? 360.0 - (startAngle - endAngle) : endAngle - startAngle;
  // Five points stand for the arc, the two ends tested first. Sums past 360 need no wrapping
  // because PointAt uses only sine and cosine.
  for (double part : {0.0, 1.0, 0.25, 0.5, 0.75}) {
    const PCBPoint p = PointAt(startAngle + part * sweep);
    if (!InRect(rect, p.x, p.y)) return 0;
  }
  return 1;
}

PCBPoint PCBGraphicArc::OwnSnap(const PCBPoint& point) const {
  const PCBPoint start = PointAt(startAngle);
  const PCBPoint end = PointAt(endAngle);
  const double toCentre = Distance(point.x, point.y, cx, cy);
  const double toStart = Distance(point.x, point.y, start.x, start.y);
  const double toEnd = Distance(point.x, point.y, end.x, end.y);
  const bool fullCircle = std::fabs(startAngle - endAngle) <= kTolerance;
  // The centre must be strictly nearer than both ends to win, and equal angles always give the
  // centre. For radius 10 about (0, 0) from 0 to 90, the point (2, 2) is 2.83 from the centre and
  // 8.25 from each end, so it snaps to the centre.
  if (fullCircle || (toCentre < toStart && toCentre < toEnd)) return PCBPoint{cx, cy};
  return toStart <= toEnd ? start : end;
}

PCBRect PCBGraphicArc::OwnBox() const {
  const double a = startAngle * kBoxRadians;
  const double b = endAngle * kBoxRadians;
  // The ends alone miss any bulge between them, so each axis direction inside the sweep widens its
  // side. From 45 to 135 with radius 10 the ends reach only 7.07 above the centre, but 90 is held
  // and lifts the top to 10.
  PCBRect box = BoxOf(cx + radius * std::cos(a), cy + radius * std::sin(a), cx + radius * std::cos(b),
                      cy + radius * std::sin(b));
  if (SweepHolds(0.0)) box.right = std::max(box.right, cx + radius);
  if (SweepHolds(90.0)) box.top = std::max(box.top, cy + radius);
  if (SweepHolds(180.0)) box.left = std::min(box.left, cx - radius);
  if (SweepHolds(270.0)) box.bottom = std::min(box.bottom, cy - radius);
  return box;
}

int PCBGraphicArc::AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) {
  PCBArcShape shape = ShapeOf(*this);
  list->outlines.push_back(std::make_unique<PCBDragArc>(shape, origin, 1));
  return 0;
}

void PCBGraphicArc::TransformOwn(const PCBPlacement* transform) {
  PCBArcShape shape = ShapeOf(*this);
  // The transform works on the copy, and every number is then taken back, radius and width
  // included.
  shape.Transform(transform);
  cx = shape.cx;
  cy = shape.cy;
  radius = shape.r;
  startAngle = shape.startAngle;
  endAngle = shape.endAngle;
  width = shape.width;
}

PCBGraphicItem* PCBGraphicArc::CloneKind() const { return new PCBGraphicArc(*this); }

const int* PCBGraphicArc::Keys(int* count) const {
  *count = static_cast<int>(sizeof kArcKeys / sizeof kArcKeys[0]);
  return kArcKeys;
}

int PCBGraphicArc::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  char number[64];
  switch (attr->GetKey()) {
    case PCBKey::GRPH_LAYER:
      FillProperty(attr, layer != nullptr ? layer->GetName() : "", 0, 1);
      return 1;
    case PCBKey::GRPH_LINE_WIDTH:
      FillProperty(attr, LengthText(units, width).c_str(), 1, 0);
      return 1;
    case PCBKey::ARC_CENTER_X:
      FillProperty(attr, LengthText(units, cx).c_str(), 1, 1);
      return 1;
    case PCBKey::ARC_CENTER_Y:
      FillProperty(attr, LengthText(units, cy).c_str(), 1, 1);
      return 1;
    case PCBKey::ARC_RADIUS:
      FillProperty(attr, LengthText(units, radius).c_str(), 1, 1);
      return 1;
    case PCBKey::ARC_DIAMETER:
      // The diameter is not stored but worked out from the radius on each request.
      FillProperty(attr, LengthText(units, 2.0 * radius).c_str(), 1, 1);
      return 1;
    case PCBKey::ARC_START_ANGLE:
      // Angles are written as plain degrees with six decimals, without the unit conversion the
      // lengths get.
      std::snprintf(number, sizeof number, "%f", startAngle);
      FillProperty(attr, number, 0, 1);
      return 1;
    case PCBKey::ARC_END_ANGLE:
      std::snprintf(number, sizeof number, "%f", endAngle);
      FillProperty(attr, number, 0, 1);
      return 1;
    default:
      return 0;
  }
}

int PCBGraphicArc::SetPropertyWith(PCBUnits* units, PCBAttribute* attr) { return SetWidthOrLayer(this, units, attr); }

// The order must match the numbers WriteOwnLine prints after the layer name. The count is not
// looked at, so the array must hold at least six values.
void PCBGraphicArc::TakeNumbers(const double* numbers, int) {
  cx = numbers[0];
  cy = numbers[1];
  radius = numbers[2];
  startAngle = numbers[3];
  endAngle = numbers[4];
  width = numbers[5];
}

int PCBGraphicArc::WriteOwnLine(CManagedFile* file) {
  // %g keeps six significant digits, so 12.345678 is written as 12.3457.
  return file->Printf("*arc %s %g %g %g %g %g %g %d\n", layer->GetName(), cx, cy, radius, startAngle, endAngle, width,
                      0);
}
