// The drag outlines and rubber-band shapes: how each follows the cursor,
// draws, and turns with a rotation or mirror during a drag.
#include "board/model/drag_outlines.h"

#include <algorithm>
#include <cmath>

#include "board/geometry/kernel.h"
#include "board/model/layer.h"
#include "board/model/pcb_canvas.h"

namespace {

// One tolerance serves lengths, coordinate differences and the bisector slopes in FitCircle.
constexpr double kTolerance = 1e-6;
// The bend of a 45-degree trace: a leg ratio of tan 75 degrees or more, or
// of tan 15 degrees or less, puts the diagonal last.
constexpr double kSteepRatio = 3.732;
// The two ratios are reciprocals of each other (1 / 3.732 is about 0.268), so the choice of bend
// comes out the same when the x and y legs are exchanged.
constexpr double kFlatRatio = 0.2679;
// How far the crosshair's arms reach (inches).
constexpr double kCrosshairReach = 72.0;

PCBCanvas* Surface(PCBCanvas* canvas) { return canvas != nullptr ? canvas : GetBoardCanvas(); }

// A nonzero snapped picks the grid position, 0 the exact one.
PCBPoint Cursor(PCBCanvas* canvas, int snapped) {
  PCBCanvas* c = Surface(canvas);
  return snapped ? c->snappedCursor : c->cursor;
}

PCBPoint Plus(const PCBPoint& p, const PCBPoint& q) { return PCBPoint{p.x + q.x, p.y + q.y}; }
PCBPoint Minus(const PCBPoint& p, const PCBPoint& q) { return PCBPoint{p.x - q.x, p.y - q.y}; }

// An offset turned and mirrored by the placement about the drag origin,
// without its shift or scale.
PCBPoint TurnOffset(const PCBPoint& offset, const PCBPlacement* placement) {
  if (placement == nullptr) return offset;
  // Just these two fields are copied into a fresh placement. The offset is added to the cursor at
  // every move, so a shift left in it would displace the outline from the cursor for the rest of
  // the drag.
  PCBPlacement turn;
  turn.a = placement->a;
  turn.m = placement->m;
  PCBPoint p = offset;
  p.Transform(&turn);
  return p;
}

// Chooses the pen from a layer: the canvas's current one, except that an
// outline not shown keeps the layer it drew with last (when any).
void PenFromLayer(PCBCanvas* canvas, int shown, PCBLayer** last) {
  // Outlines are erased by drawing them again in exclusive-or, and the erasing pass runs with
  // shown at 0. It must use the colour of the pass that drew, even when the current layer has
  // changed since, or remains would stay on the screen.
  PCBLayer* layer = canvas->currentLayer;
  if (!shown && *last != nullptr) layer = *last;
  *last = layer;
  if (layer == nullptr) return;
  PCBLayerPenState state;
  state.coloursOverridden = canvas->fixedColours;
  // The colour is packed with red in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
  // The lines below unpack the answer in the same order.
  state.colour = static_cast<std::uint32_t>(canvas->pen.red) | (static_cast<std::uint32_t>(canvas->pen.green) << 8) |
                 (static_cast<std::uint32_t>(canvas->pen.blue) << 16);
  std::uint32_t colour = 0;
  // When the layer gives no style, the canvas's pen stays as it was.
  if (layer->GetDrawStyle(&state, &colour)) {
    canvas->pen.red = static_cast<std::uint8_t>(colour & 0xFF);
    canvas->pen.green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    canvas->pen.blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    canvas->CreatePen();
  }
}

int DrawArcShape(PCBCanvas* canvas, const PCBArcShape& arc) {
  return Surface(canvas)->DrawArc(arc.cx, arc.cy, arc.r, arc.startAngle, arc.endAngle);
}

int DrawSegment(PCBCanvas* canvas, const PCBPoint& p, const PCBPoint& q) {
  return Surface(canvas)->DrawLine(p.x, p.y, q.x, q.y);
}

}  // namespace

void PCBOutlineItem::TransformRelative(const PCBPlacement*) {}

// --- the arc tool's arc -------------------------------------------------------

PCBRubberArc::PCBRubberArc(double cx, double cy, double radius, const PCBPoint& start) : startPoint(start) {
  arc.cx = cx;
  arc.cy = cy;
  arc.r = radius;
}

void PCBRubberArc::FollowCursor(PCBCanvas* canvas) {
  const PCBPoint centre{arc.cx, arc.cy};
  // A radius of 0 means it is still to be taken from the start point: centre (0, 0) and start (3,
  // 4) give 5. Once set it stays, so later moves of the cursor change the end angle alone.
  if (arc.r == 0.0) arc.r = Distance(centre.x, centre.y, startPoint.x, startPoint.y);
  const PCBPoint cursor = Cursor(canvas, 1);
  arc.startAngle = DirectionAngle(&centre, &startPoint);
  arc.endAngle = DirectionAngle(&centre, &cursor);
}

int PCBRubberArc::Draw(PCBCanvas* canvas, const PCBPickFilter*) { return DrawArcShape(canvas, arc); }

// --- an arc dragged -----------------------------------------------------------

PCBDragArc::PCBDragArc(const PCBArcShape& shape, const PCBPoint* origin, int snapped)
    : arc(shape), relative(shape), followSnapped(snapped) {
  // The copy in relative holds an offset where the shape held a centre. Centre (5, 2) with origin
  // (4, 4) gives (1, -2), and a cursor at (10, 10) then puts the arc's centre at (11, 8).
  relative.cx = origin != nullptr ? shape.cx - origin->x : 0.0;
  relative.cy = origin != nullptr ? shape.cy - origin->y : 0.0;
}

void PCBDragArc::FollowCursor(PCBCanvas* canvas) {
  const PCBPoint cursor = Cursor(canvas, followSnapped);
  arc.cx = cursor.x + relative.cx;
  arc.cy = cursor.y + relative.cy;
  // The angles are taken afresh at each move because TransformRelative changes them in relative
  // alone. The radius needs no such copy, as the turn carries no scale of the placement.
  arc.startAngle = relative.startAngle;
  arc.endAngle = relative.endAngle;
}

int PCBDragArc::Draw(PCBCanvas* canvas, const PCBPickFilter*) { return DrawArcShape(canvas, arc); }

// The arc on the screen is left untouched here, so that it can still be erased where it was drawn;
// the turn shows after the next FollowCursor.
void PCBDragArc::TransformRelative(const PCBPlacement* placement) {
  if (placement == nullptr) return;
  PCBPlacement turn;
  turn.a = placement->a;
  turn.m = placement->m;
  relative.Transform(&turn);
}

// --- the three-point arc --------------------------------------------------------

PCBRubberArc3::PCBRubberArc3(const PCBPoint& first, const PCBPoint& second) : a(first), b(second), c(second) {}

// Works in three steps: rule out points in line, solve for the centre, then choose which of the
// two arcs between A and B to keep. Draw relies on radius 0 as the sign that there is no circle.
void PCBRubberArc3::FitCircle(double scale) {
  const double abY = b.y - a.y;
  const double bcY = c.y - b.y;
  // The perpendicular bisectors of A-B and B-C are parallel when the two
  // chords are: both level, or of equal slope.
  bool parallel;
  // A level chord has an upright bisector, whose slope would divide by zero, so level chords are
  // compared without slopes. With just one of the two level, the bisectors must meet.
  if (std::fabs(abY) < kTolerance || std::fabs(bcY) < kTolerance) {
    parallel = std::fabs(abY) < kTolerance && std::fabs(bcY) < kTolerance;
  } else {
    const double slopeAB = -(b.x - a.x) / abY;
    const double slopeBC = -(c.x - b.x) / bcY;
    parallel = std::fabs(slopeAB - slopeBC) < kTolerance;
  }
  // With A and B level and C less than half a pixel off their line, the circle would be huge and
  // look straight, so it counts as a line. At 100 pixels per inch, 0.004 inch is 0.4 pixel and
  // rounds to 0.
  const bool levelWithinPixel = std::fabs(abY) < kTolerance && std::lround(std::fabs(b.y - c.y) * scale) == 0;
  if (parallel || levelWithinPixel) {
    centre = PCBPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    radius = 0.0;
    startAngle = 0.0;
    endAngle = 0.0;
    return;
  }
  // Both bisectors: the points equidistant from the chord's ends,
  //   2 (B - A) . P = |B|^2 - |A|^2,  2 (C - B) . P = |C|^2 - |B|^2.
  const double a1 = 2.0 * (b.x - a.x), b1 = 2.0 * (b.y - a.y);
  const double c1 = b.x * b.x + b.y * b.y - a.x * a.x - a.y * a.y;
  const double a2 = 2.0 * (c.x - b.x), b2 = 2.0 * (c.y - b.y);
  const double c2 = c.x * c.x + c.y * c.y - b.x * b.x - b.y * b.y;
  // Solved by Cramer's rule. For A (0, 0), B (2, 0) and C (1, 1) the equations are 4x = 4 and -2x
  // + 2y = -2, det is 8, and the centre comes out as (1, 0) with radius 1.
  const double det = a1 * b2 - a2 * b1;
  centre = PCBPoint{(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
  radius = Distance(centre.x, centre.y, a.x, a.y);
  const double toA = DirectionAngle(&centre, &a);
  const double toB = DirectionAngle(&centre, &b);
  const double toC = DirectionAngle(&centre, &c);
  startAngle = std::min(toA, toB);
  endAngle = std::max(toA, toB);
  // The sorted angles describe one of the two arcs between A and B. With A at 180 and B at 0
  // degrees, a C at 90 keeps 0 to 180, while a C outside that range swaps them to 180 and 0, the
  // arc on the other side.
  if (toC < startAngle || toC > endAngle) std::swap(startAngle, endAngle);
}

void PCBRubberArc3::FollowCursor(PCBCanvas* canvas) {
  c = Cursor(canvas, 1);
  // The fit needs the new C, and the scale for its test in pixels.
  FitCircle(Surface(canvas)->scale);
}

int PCBRubberArc3::Draw(PCBCanvas* canvas, const PCBPickFilter*) {
  PCBCanvas* surface = Surface(canvas);
  if (radius < 0.0) radius = 0.0;
  // Points in line, for which FitCircle leaves radius 0, and circles too small to see are drawn as
  // the straight line from A to B.
  if (std::lround(radius * surface->scale) == 0) return DrawSegment(surface, a, b);
  return surface->DrawArc(centre.x, centre.y, radius, startAngle, endAngle);
}

// --- the circle -----------------------------------------------------------------

PCBRubberCircle::PCBRubberCircle(const PCBPoint& at) : centre(at) {}

void PCBRubberCircle::FollowCursor(PCBCanvas* canvas) {
  const PCBPoint cursor = Cursor(canvas, 1);
  radius = Distance(centre.x, centre.y, cursor.x, cursor.y);
}

int PCBRubberCircle::Draw(PCBCanvas* canvas, const PCBPickFilter*) {
  // A circle still without size draws nothing. The erasing pass sees the same radius and skips it
  // too, so the two stay paired.
  if (radius < kTolerance) return 0;
  return Surface(canvas)->DrawArc(centre.x, centre.y, radius, 0.0, 0.0);
}

// --- lines ------------------------------------------------------------------------

PCBFixedLine::PCBFixedLine(const PCBPoint& p, const PCBPoint& q) : first(p), second(q) {}

int PCBFixedLine::Draw(PCBCanvas* canvas, const PCBPickFilter*) { return DrawSegment(canvas, first, second); }

PCBPointMarker::PCBPointMarker(const PCBPoint& point) : at(point) {}

int PCBPointMarker::Draw(PCBCanvas* canvas, const PCBPickFilter*) {
  // Without a canvas of its own it draws on the board's, as every outline.
  PCBCanvas* surface = Surface(canvas);
  // The scale divides in the next step, so it is tested first. At 100 pixels per inch each arm is
  // 0.05 inch long, and it shortens as the scale grows.
  if (surface == nullptr || surface->scale <= 0.0) return 0;
  const double h = kPointMarkerPixels / surface->scale;
  int drawn = DrawSegment(surface, PCBPoint{at.x - h, at.y}, PCBPoint{at.x + h, at.y}) != 0 ? 1 : 0;
  drawn += DrawSegment(surface, PCBPoint{at.x, at.y - h}, PCBPoint{at.x, at.y + h}) != 0 ? 1 : 0;
  return drawn;
}

PCBRubberLine::PCBRubberLine(const PCBPoint& at) : fixed(at), moving(at) {}

void PCBRubberLine::FollowCursor(PCBCanvas* canvas) { moving = Cursor(canvas, 1); }

int PCBRubberLine::Draw(PCBCanvas* canvas, const PCBPickFilter*) { return DrawSegment(canvas, fixed, moving); }

// The offsets fix length and slope for the whole drag. Ends (1, 1) and (3, 1) with origin (1, 0)
// give (0, 1) and (2, 1), so a cursor at (5, 5) puts the ends at (5, 6) and (7, 6).
PCBDragLine::PCBDragLine(const PCBPoint& p, const PCBPoint& q, const PCBPoint* origin) : first(p), second(q) {
  if (origin != nullptr) {
    firstOffset = Minus(p, *origin);
    secondOffset = Minus(q, *origin);
  }
}

void PCBDragLine::FollowCursor(PCBCanvas* canvas) {
  const PCBPoint cursor = Cursor(canvas, 1);
  first = Plus(cursor, firstOffset);
  second = Plus(cursor, secondOffset);
}

int PCBDragLine::Draw(PCBCanvas* canvas, const PCBPickFilter*) { return DrawSegment(canvas, first, second); }

void PCBDragLine::TransformRelative(const PCBPlacement* placement) {
  firstOffset = TurnOffset(firstOffset, placement);
  secondOffset = TurnOffset(secondOffset, placement);
}

// The second end keeps the position it was built with. TransformRelative still turns its offset,
// but nothing here reads it.
void PCBDragSegmentEnd::FollowCursor(PCBCanvas* canvas) { first = Plus(Cursor(canvas, 1), firstOffset); }

// --- the rubber trace -------------------------------------------------------------

PCBRubberTrace::PCBRubberTrace(const PCBPoint& at, double w, int source)
    : start(at), cursorPoint(at), halfWidth(w / 2.0), widthSource(source), width(w) {}

// The direction is chosen once, when the cursor leaves the square of half-side t about the start,
// and then held until the cursor has been back inside. With t at 0.1, (0.3, 0.05) chooses
// horizontal first and (0.3, 0.5) keeps it; after a return to (0.05, 0.05), (0.05, 0.2) chooses
// vertical first. This keeps the bend from flipping while the user routes.
void PCBRubberTrace::Decide(double dx, double dy) {
  const double t = std::fabs(pinThreshold);
  if (angleMode == kOrthogonal) {
    bendStyle = kNoBend;
  } else if (angleMode == kOrtho45) {
    // Gives this mode a bend to draw before the first choice is made, or after a change from a
    // mode without diagonals.
    if (bendStyle == kNoBend) {
      bendStyle = kDiagonalLast;
      direction = kHorizontalFirst;
    }
  } else {
    bendStyle = kNoBend;
    direction = kDirect;
    return;
  }
  const bool near = std::fabs(dx) < t && std::fabs(dy) < t;
  if (near) rearm = 1;
  if (!rearm || near) return;
  rearm = 0;
  direction = std::fabs(dx) >= std::fabs(dy) ? kHorizontalFirst : kVerticalFirst;
  if (angleMode == kOrtho45) {
    // A dx of 0 would divide by zero; ratio 0 lands in the same case as a very steep one. With dx
    // 1, a dy of 0.2 or 4 puts the diagonal last and a dy of 0.5 puts it first.
    const double ratio = dx == 0.0 ? 0.0 : std::fabs(dy) / std::fabs(dx);
    bendStyle = ratio >= kSteepRatio || ratio <= kFlatRatio ? kDiagonalLast : kDiagonalFirst;
  }
}

void PCBRubberTrace::FollowCursor(PCBCanvas* canvas) {
  const PCBPoint exact = Cursor(canvas, 0);
  // The choice follows the exact cursor, since a snapped one moves in grid steps and could jump
  // past the threshold square. The path itself ends at the snapped point.
  Decide(exact.x - start.x, exact.y - start.y);
  cursorPoint = Cursor(canvas, 1);
}

std::vector<PCBPoint> PCBRubberTrace::Path() const {
  const PCBPoint& p = start;
  const PCBPoint& c = cursorPoint;
  // This test comes first because a direct trace also has no bend style and would otherwise get a
  // corner.
  if (direction == kDirect) return {p, c};
  if (bendStyle == kNoBend) {
    const PCBPoint corner = direction == kHorizontalFirst ? PCBPoint{c.x, p.y} : PCBPoint{p.x, c.y};
    return {p, corner, c};
  }
  // The diagonal spans the shorter leg on both axes; the rest of the longer
  // leg runs straight along its axis.
  const double dx = c.x - p.x;
  const double dy = c.y - p.y;
  // From (0, 0) to (5, 2) run is 2: diagonal first bends at (2, 2), diagonal last at (3, 0).
  // Direction plays no part, since the longer leg alone decides which axis the straight piece
  // follows. Equal legs give a piece of no length, which Draw skips.
  const double run = std::min(std::fabs(dx), std::fabs(dy));
  const double sx = dx < 0.0 ? -1.0 : 1.0;
  const double sy = dy < 0.0 ? -1.0 : 1.0;
  if (bendStyle == kDiagonalFirst) return {p, PCBPoint{p.x + sx * run, p.y + sy * run}, c};
  return {p, PCBPoint{c.x - sx * run, c.y - sy * run}, c};
}

int PCBRubberTrace::Draw(PCBCanvas* canvas, const PCBPickFilter*) {
  PCBCanvas* surface = Surface(canvas);
  PenFromLayer(surface, shown, &lastLayer);
  const double chosen = styleWidths[widthSource != 0 ? 1 : 0];
  // A new style width is taken up only on a pass that shows the trace. The erasing pass must
  // repeat the old width to hit the same pixels.
  if (shown && std::fabs(chosen - width) > kTolerance) {
    width = chosen;
    halfWidth = width / 2.0;
  }
  // Below two pixels the edges would fall on the centre line, so that line is drawn alone. A width
  // of 0.01 inch is 1 pixel at a scale of 100 and 2 pixels at 200.
  const bool wide = std::lround(width * surface->scale) >= 2;
  const std::vector<PCBPoint> path = Path();
  int drawn = 0;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const PCBPoint& p = path[i];
    const PCBPoint& q = path[i + 1];
    const double length = Distance(p.x, p.y, q.x, q.y);
    // Also protects the division by length below.
    if (length < kTolerance) continue;
    if (wide) {
      // The shared bend point gets its end circle once.
      if (i == 0) drawn |= surface->DrawArc(p.x, p.y, halfWidth, 0.0, 360.0) != 0;
      // In exclusive-or a second circle at the same point would wipe out the first, so later
      // pieces draw the one at their far end only.
      drawn |= surface->DrawArc(q.x, q.y, halfWidth, 0.0, 360.0) != 0;
      // The piece's normal, as long as half the width: from (0, 0) to (4, 0) with half width 0.5
      // it is (0, 0.5), which puts the edges at y 0.5 and -0.5.
      const double nx = -(q.y - p.y) / length * halfWidth;
      const double ny = (q.x - p.x) / length * halfWidth;
      drawn |= surface->DrawLine(p.x + nx, p.y + ny, q.x + nx, q.y + ny) != 0;
      drawn |= surface->DrawLine(p.x - nx, p.y - ny, q.x - nx, q.y - ny) != 0;
    }
    drawn |= DrawSegment(surface, p, q) != 0;
  }
  return drawn;
}

// --- the rectangle and the crosshair -----------------------------------------------

PCBRubberRect::PCBRubberRect(const PCBPoint& at, int snapped) : fixed(at), moving(at), followSnapped(snapped) {}

void PCBRubberRect::FollowCursor(PCBCanvas* canvas) { moving = Cursor(canvas, followSnapped); }

int PCBRubberRect::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilter(filter)) return 0;
  const PCBPoint a = fixed;
  const PCBPoint b{moving.x, fixed.y};
  const PCBPoint c = moving;
  const PCBPoint d{fixed.x, moving.y};
  // The sides are joined with |= and not ||, so each one is drawn even after another has reported
  // success.
  int drawn = DrawSegment(canvas, a, b) != 0;
  drawn |= DrawSegment(canvas, b, c) != 0;
  drawn |= DrawSegment(canvas, c, d) != 0;
  drawn |= DrawSegment(canvas, d, a) != 0;
  return drawn;
}

// Taking the cursor here gives the first Draw a valid point before any move.
PCBCrosshair::PCBCrosshair(PCBCanvas* canvas, int snapped) : followSnapped(snapped) { FollowCursor(canvas); }

void PCBCrosshair::FollowCursor(PCBCanvas* canvas) { point = Cursor(canvas, followSnapped); }

int PCBCrosshair::Draw(PCBCanvas* canvas, const PCBPickFilter*) {
  PCBCanvas* surface = Surface(canvas);
  PenFromLayer(surface, shown, &lastLayer);
  // The gap is in board units and so grows on the screen with the zoom. With a step of 0.1 and the
  // cursor at x 2, the right arm runs from 2.1 to 74.
  const double gap = surface->snapStep;
  const double x = point.x;
  const double y = point.y;
  int drawn = surface->DrawLine(x + gap, y, x + kCrosshairReach, y) != 0;
  drawn |= surface->DrawLine(x - gap, y, x - kCrosshairReach, y) != 0;
  drawn |= surface->DrawLine(x, y + gap, x, y + kCrosshairReach) != 0;
  drawn |= surface->DrawLine(x, y - gap, x, y - kCrosshairReach) != 0;
  return drawn;
}

// --- list services -------------------------------------------------------------------

void DeleteAllOutlines(PCBShapeList* list) {
  if (list != nullptr) list->outlines.clear();
}

// Items of the list that are not outlines are passed over. A null placement changes nothing, as
// the outlines that keep offsets test for it themselves.
void TransformAllOutlines(PCBShapeList* list, const PCBPlacement* placement) {
  if (list == nullptr) return;
  for (auto& item : list->outlines)
    if (auto* outline = dynamic_cast<PCBOutlineItem*>(item.get())) outline->TransformRelative(placement);
}
