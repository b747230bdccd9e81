// The free oblong and rectangle: their normal forms, pad or outline
// drawing, picks, drag outlines, transform, properties and records.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/drag_outlines.h"
#include "board/model/graphic_items.h"
#include "board/model/graphic_parts.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "common/managedfile.h"

using namespace graphic_parts;

namespace {

// Keys hands out this table. GetPropertyWith answers all eight keys, and SetPropertyWith takes
// them too except for the layer, which SetWidthOrLayer refuses. A key added here needs a case in
// both switches.
const int kBoxKeys[] = {PCBKey::GRPH_FILLED,   PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER,
                        PCBKey::GRPH_CENTER_X, PCBKey::GRPH_CENTER_Y,   PCBKey::GRPH_HEIGHT,
                        PCBKey::GRPH_WIDTH,    PCBKey::GRPH_ANGLE};

// A read filled value means filled beyond this.
constexpr double kFilledThreshold = 9.999999999999999e-6;
// The pick distance of a box is measured to its centre, less this.
constexpr double kCentreSlack = 0.005;
// Canvas drawing mode in which fillable shapes are drawn filled.
constexpr int kSolidMode = 2;

// An angle reduced modulo 180 into 0 <= a < 180.
double IntoHalfTurn(double a) {
  a = std::fmod(a, 180.0);
  // fmod keeps the sign of its first argument, so -30 is still negative here and becomes 150.
  if (a < 0.0) a += 180.0;
  // A tiny negative remainder such as -1e-20 rounds to exactly 180 when 180 is added, which would
  // break the upper bound; this step takes it to 0.
  if (a >= 180.0) a -= 180.0;
  return a;
}

// Only the origin and the angle are filled in, so the result turns a point about (x, y); the other
// members keep their defaults.
PCBPlacement TurnAbout(double x, double y, double angle) {
  PCBPlacement turn;
  turn.orgx = x;
  turn.orgy = y;
  turn.a = angle;
  return turn;
}

}  // namespace

PCBGraphicBox::PCBGraphicBox() { filled = 1; }

// The sizes and angle are stored as given. A virtual call made from here could not reach the
// derived Normalize, so the oblong and rectangle constructors call it themselves. Both inherited
// line endpoints are put on the centre.
PCBGraphicBox::PCBGraphicBox(double x, double y, double w, double h, double a, int f, double lineWidth, PCBLayer* on)
    : cx(x), cy(y), boxHeight(h), boxWidth(w), angle(a), filled(f) {
  width = lineWidth;
  layer = on;
  x1 = x2 = x;
  y1 = y2 = y;
}

int PCBGraphicBox::GetOrigin(PCBPoint* out) {
  if (out == nullptr) return 0;
  *out = PCBPoint{cx, cy};
  return 1;
}

// A filled box is drawn as a pad, which has no stroke, so only the layer colour is compared. An
// outline also needs the line width, which the base version handles.
int PCBGraphicBox::SelectPen(PCBPen* pen, PCBBrush* brush) {
  if (!filled) return PCBGraphicItem::SelectPen(pen, brush);
  if (pen == nullptr) return 0;
  return LayerColourChanges(layer, pen, CanvasOf(nullptr)->fixedColours);
}

// sx and sy are -1 or 1 and choose the side. With centre (10, 5), width 4 and height 2, Corner(1,
// -1) is (12, 4) before the turn about the centre is applied.
PCBPoint PCBGraphicBox::Corner(double sx, double sy) const {
  PCBPoint p{cx + sx * boxWidth / 2.0, cy + sy * boxHeight / 2.0};
  const PCBPlacement turn = TurnAbout(cx, cy, angle);
  p.Transform(&turn);
  return p;
}

int PCBGraphicBox::DrawShape(PCBCanvas* canvas) {
  // The pad takes centre, sizes and angle directly, so PadShape must agree with the normal form of
  // the kind. Solid mode draws an unfilled box this way as well.
  if (filled || canvas->drawMode == kSolidMode) {
    PCBPadRecord pad;
    pad.shape = PadShape();
    pad.width = boxWidth;
    pad.height = boxHeight;
    pad.angle = angle;
    pad.layer = layer;
    const PCBPoint centre{cx, cy};
    return canvas->DrawPad(&pad, &centre) != 0 ? 1 : 0;
  }
  return DrawOutline(canvas);
}

double PCBGraphicBox::OwnDistance(const PCBPoint& point) const {
  const double d = Distance(point.x, point.y, cx, cy);
  return d > kCentreSlack ? d - kCentreSlack : d;
}

// Only the centre is tested: a box counts as inside even when its corners reach past the
// rectangle.
int PCBGraphicBox::OwnInRect(const PCBRect& rect) const { return InRect(rect, cx, cy); }

PCBPoint PCBGraphicBox::OwnSnap(const PCBPoint&) const { return PCBPoint{cx, cy}; }

PCBRect PCBGraphicBox::OwnBox() const {
  const double m = std::max(boxWidth, boxHeight) / 2.0;
  return BoxOf(cx - m, cy - m, cx + m, cy + m);
}

// The four sides are chained a-b-c-d-a through the turned corners, so the dragged outline is
// closed. An oblong is dragged as its enclosing rectangle, without the round ends.
int PCBGraphicBox::AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) {
  const PCBPoint a = Corner(-1, -1), b = Corner(1, -1), c = Corner(1, 1), d = Corner(-1, 1);
  list->outlines.push_back(std::make_unique<PCBDragLine>(a, b, origin));
  list->outlines.push_back(std::make_unique<PCBDragLine>(b, c, origin));
  list->outlines.push_back(std::make_unique<PCBDragLine>(c, d, origin));
  list->outlines.push_back(std::make_unique<PCBDragLine>(d, a, origin));
  return 0;
}

void PCBGraphicBox::TransformOwn(const PCBPlacement* transform) {
  PCBPoint centre{cx, cy};
  centre.Transform(transform);
  cx = centre.x;
  cy = centre.y;
  // The inherited endpoints were placed on the centre by the constructor or the reader and have to
  // follow it through the same transform.
  PCBGraphicLine::TransformOwn(transform);
  if (std::fabs(transform->a) > kTolerance) angle += transform->a;
  // Scaling changes the sizes but not the line width.
  if (std::fabs(transform->s - 1.0) > kTolerance) {
    boxWidth *= transform->s;
    boxHeight *= transform->s;
  }
  // This has to come last, since the added angle may leave the normal range. A 4 by 2 rectangle at
  // 60 turned by 45 reaches 105 and is restated as 2 by 4 at 15.
  Normalize();
}

const int* PCBGraphicBox::Keys(int* count) const {
  *count = static_cast<int>(sizeof kBoxKeys / sizeof kBoxKeys[0]);
  return kBoxKeys;
}

// The third argument of FillProperty is 1 for numeric values and 0 for text. The fourth is 1 only
// for the layer, the one key here that SetPropertyWith does not take.
int PCBGraphicBox::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  char number[64];
  switch (attr->GetKey()) {
    case PCBKey::GRPH_LAYER:
      FillProperty(attr, layer != nullptr ? layer->GetName() : "", 0, 1);
      return 1;
    case PCBKey::GRPH_FILLED:
      FillProperty(attr, filled ? "YES" : "NO", 0, 0);
      return 1;
    case PCBKey::GRPH_LINE_WIDTH:
      FillProperty(attr, LengthText(units, width).c_str(), 1, 0);
      return 1;
    case PCBKey::GRPH_CENTER_X:
      FillProperty(attr, LengthText(units, cx).c_str(), 1, 0);
      return 1;
    case PCBKey::GRPH_CENTER_Y:
      FillProperty(attr, LengthText(units, cy).c_str(), 1, 0);
      return 1;
    case PCBKey::GRPH_HEIGHT:
      FillProperty(attr, LengthText(units, boxHeight).c_str(), 1, 0);
      return 1;
    case PCBKey::GRPH_WIDTH:
      FillProperty(attr, LengthText(units, boxWidth).c_str(), 1, 0);
      return 1;
    case PCBKey::GRPH_ANGLE:
      std::snprintf(number, sizeof number, "%g", angle);
      FillProperty(attr, number, 1, 0);
      return 1;
    default:
      return 0;
  }
}

int PCBGraphicBox::SetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  // The length keys only choose which field to write; the parsing and the marking as taken are
  // shared after the switch.
  double* length = nullptr;
  switch (attr->GetKey()) {
    case PCBKey::GRPH_FILLED:
      filled = strcasecmp(attr->GetValue(), "YES") == 0 ? 1 : 0;
      TookProperty(attr);
      return 1;
    case PCBKey::GRPH_ANGLE: {
      // An angle beyond the range of a double could not be written back:
      // the attribute is not taken and the angle stays.
      double degrees = 0.0;
      if (!ParseNumber(attr->GetValue(), &degrees)) {
        attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
        return 0;
      }
      angle = degrees;
      TookProperty(attr);
      return 1;
    }
    case PCBKey::GRPH_LINE_WIDTH: length = &width; break;
    case PCBKey::GRPH_CENTER_X: length = &cx; break;
    case PCBKey::GRPH_CENTER_Y: length = &cy; break;
    case PCBKey::GRPH_HEIGHT: length = &boxHeight; break;
    case PCBKey::GRPH_WIDTH: length = &boxWidth; break;
    default:
      return SetWidthOrLayer(this, units, attr);
  }
  *length = ParseWith(units, attr->GetValue());
  TookProperty(attr);
  return 1;
}

// The order matches WriteOwnLine: centre, width, height, angle, filled, line width. The first six
// slots are read without a check, so the caller must supply at least those.
void PCBGraphicBox::TakeNumbers(const double* numbers, int count) {
  cx = numbers[0];
  cy = numbers[1];
  boxWidth = numbers[2];
  boxHeight = numbers[3];
  angle = numbers[4];
  filled = std::fabs(numbers[5]) > kFilledThreshold ? 1 : 0;
  // The line width may be absent from a record; it is then 0.
  width = count > 6 ? numbers[6] : 0.0;
  x1 = x2 = cx;
  y1 = y2 = cy;
  Normalize();
}

// The layer is used without a null check; WriteRecord refuses an item without one before calling
// this. The closing 0 is the trailing integer that ReadRecord reads and drops.
int PCBGraphicBox::WriteOwnLine(CManagedFile* file) {
  return file->Printf("%s %s %g %g %g %g %g %c %g %d\n", Keyword(), layer->GetName(), cx, cy, boxWidth, boxHeight,
                      angle, filled ? '1' : '0', width, 0);
}

// --- the oblong --------------------------------------------------------------------

PCBGraphicOblong::PCBGraphicOblong() = default;

PCBGraphicOblong::PCBGraphicOblong(double x, double y, double w, double h, double a, int f, double lineWidth,
                                   PCBLayer* on)
    : PCBGraphicBox(x, y, w, h, a, f, lineWidth, on) {
  Normalize();
}

// The long side becomes the width, so one shape has one description: 10 by 30 at 100 becomes 30 by
// 10 at 190, then at 10. With equal sides the shape is a circle and its angle is set to 0.
void PCBGraphicOblong::Normalize() {
  if (std::fabs(boxWidth - boxHeight) <= kTolerance) {
    angle = 0.0;
  } else if (boxWidth < boxHeight) {
    std::swap(boxWidth, boxHeight);
    angle += 90.0;
  }
  if (angle < 0.0 || angle >= 180.0) angle = IntoHalfTurn(angle);
}

PCBGraphicItem* PCBGraphicOblong::CloneKind() const { return new PCBGraphicOblong(*this); }

std::int32_t PCBGraphicOblong::PadShape() const {
  return std::fabs(boxWidth - boxHeight) <= kTolerance ? PCB_PAD_ROUND : PCB_PAD_OVAL;
}

int PCBGraphicOblong::DrawOutline(PCBCanvas* canvas) {
  // SetPropertyWith can change a size without normalizing, and the end caps below need the width
  // to be the long side, or the offset would be negative.
  if (boxWidth < boxHeight) {
    std::swap(boxWidth, boxHeight);
    angle += 90.0;
  }
  const double r = boxHeight / 2.0;
  // The cap centres lie this far from the middle. A 30 by 10 oblong has radius 5 and offset 10, so
  // each tip is 15 from the centre, half the width.
  const double offset = (boxWidth - boxHeight) / 2.0;
  const PCBPlacement turn = TurnAbout(cx, cy, angle);
  PCBArcShape left;
  left.cx = cx - offset;
  left.cy = cy;
  left.r = r;
  left.startAngle = 90.0;
  left.endAngle = 270.0;
  PCBArcShape right = left;
  right.cx = cx + offset;
  right.startAngle = 270.0;
  right.endAngle = 90.0;
  // The caps are laid out along the x axis first and turned only now, so that the endpoints taken
  // below are already in their final places.
  left.Transform(&turn);
  right.Transform(&turn);
  PCBPoint leftStart, leftEnd, rightStart, rightEnd;
  left.EndPoints(&leftStart, &leftEnd);
  right.EndPoints(&rightStart, &rightEnd);
  int drawn = canvas->DrawArc(left.cx, left.cy, left.r, left.startAngle, left.endAngle) != 0;
  drawn |= canvas->DrawArc(right.cx, right.cy, right.r, right.startAngle, right.endAngle) != 0;
  // Before the turn the left cap runs from its top to its bottom and the right one from bottom to
  // top, so this joins the lower ends and the next line the upper ends. Other pairings would cross
  // the shape.
  drawn |= canvas->DrawLine(leftEnd.x, leftEnd.y, rightStart.x, rightStart.y) != 0;
  drawn |= canvas->DrawLine(leftStart.x, leftStart.y, rightEnd.x, rightEnd.y) != 0;
  return drawn;
}

// --- the rectangle -------------------------------------------------------------------

PCBGraphicRect::PCBGraphicRect() = default;

PCBGraphicRect::PCBGraphicRect(double x, double y, double w, double h, double a, int f, double lineWidth, PCBLayer* on)
    : PCBGraphicBox(x, y, w, h, a, f, lineWidth, on) {
  Normalize();
}

// A quarter turn of a rectangle equals swapping its sides, so the angle is kept in 0 <= a < 90: 4
// by 2 at 120 becomes 2 by 4 at 30. Unlike the oblong, the width may be the shorter side.
void PCBGraphicRect::Normalize() {
  angle = IntoHalfTurn(angle);
  if (angle >= 90.0) {
    std::swap(boxWidth, boxHeight);
    angle -= 90.0;
  }
}

PCBGraphicItem* PCBGraphicRect::CloneKind() const { return new PCBGraphicRect(*this); }

std::int32_t PCBGraphicRect::PadShape() const {
  return std::fabs(boxWidth - boxHeight) <= kTolerance ? PCB_PAD_SQUARE : PCB_PAD_RECTANGULAR;
}

int PCBGraphicRect::DrawOutline(PCBCanvas* canvas) {
  // Unturned, the corners are joined directly; turned, the left and right
  // sides are turned about the centre and the top and bottom join them.
  const PCBPoint lowerLeft = Corner(-1, -1), upperLeft = Corner(-1, 1);
  const PCBPoint lowerRight = Corner(1, -1), upperRight = Corner(1, 1);
  int drawn = canvas->DrawLine(lowerLeft.x, lowerLeft.y, upperLeft.x, upperLeft.y) != 0;
  drawn |= canvas->DrawLine(lowerRight.x, lowerRight.y, upperRight.x, upperRight.y) != 0;
  drawn |= canvas->DrawLine(upperLeft.x, upperLeft.y, upperRight.x, upperRight.y) != 0;
  drawn |= canvas->DrawLine(lowerLeft.x, lowerLeft.y, lowerRight.x, lowerRight.y) != 0;
  return drawn;
}
