// The trace segment: its drawing and picking, moves, geometry, attributes,
// obstacle outline, rule-check records and its "@seg" line.
#include "board/model/segment.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace segment_parts {

// Coordinates closer than this count as equal. The pen width comparison, the hit comparison and
// the parallel test on slopes use the same figure.
constexpr double kPointTolerance = 1e-6;
// A wider tolerance, used by PointOnCentreLine, by the range test of IntersectLines and where
// AddObstacles decides that a segment runs along an axis.
constexpr double kLineTolerance = 1e-5;
// The selection filter's kind bits a segment answers to while the filter
// is active: trace segments, or every kind.
constexpr std::uint32_t kFilterSegments = 0x2;
// Degrees in one radian: an atan2 result is multiplied by it, an angle meant for cos or sin is
// divided by it.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Bits lo..hi (0..31) set.
std::uint32_t BitRange(int lo, int hi) {
  // Out-of-range ends are clamped first, so the shifts below stay within the word. A range that is
  // empty after clamping gives no bits, which is how ComputeBandMasks ends up with 0 for a box of
  // 32 or more cells' margin.
  lo = std::max(lo, 0);
  hi = std::min(hi, 31);
  if (lo > hi) return 0;
  // Shifting a 32-bit value by 32 is undefined, so hi == 31 gets its mask directly. For 21..27,
  // upper holds bits 0..27 and the next line removes bits 0..20.
  std::uint32_t upper = hi == 31 ? 0xFFFFFFFFu : ((1u << (hi + 1)) - 1u);
  return upper & ~((1u << lo) - 1u);
}

// Whole cells between two coordinates, truncated toward zero; none when
// the box reaches past the region.
int WholeCells(double distance, double cell) {
  if (cell <= 0.0 || distance <= 0.0) return 0;
  double cells = std::trunc(distance / cell);
  // The cap keeps the conversion to int in range for huge distances; 32 already lies outside the
  // 32 bands, so a larger count would add nothing.
  return cells > 32.0 ? 32 : static_cast<int>(cells);
}

}  // namespace segment_parts

using namespace segment_parts;

PCBSegment::PCBSegment(double ax1, double ay1, double ax2, double ay2, double w, double c, PCBLayer* on)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2), width(w), clearance(c), layer(on) {}

// The caller owns the new segment. Its flags come along with its geometry, and DuplicateSelected
// relies on that when it adjusts single bits.
PCBSegment* PCBSegment::Copy() const { return new PCBSegment(*this); }

PCBItem* PCBSegment::Clone() { return Copy(); }

// The larger of the segment's own clearance and the design's default counts: with 0.1 here and a
// default of 0.2 the result is 0.2. Without a design the own value stands alone, but not below
// zero.
double PCBSegment::ClearanceInForce(const PCBDesign* design) const {
  double fallback = design != nullptr ? design->GetDefaultClearance() : 0.0;
  return std::max(clearance, fallback);
}

// Box of the centre line only, whichever way the segment was drawn. Callers that need the copper's
// extent add half the width themselves.
PCBRect PCBSegment::Bounds() const {
  PCBRect box;
  box.left = std::min(x1, x2);
  box.right = std::max(x1, x2);
  box.bottom = std::min(y1, y2);
  box.top = std::max(y1, y2);
  return box;
}

// --- drawing ---------------------------------------------------------------

int PCBSegment::ChoosePen(PCBPen* pen, int coloursOverridden) {
  if (pen == nullptr) return 0;
  int changes = 0;
  if (std::fabs(width - pen->width) >= kPointTolerance) {
    pen->width = width;
    ++changes;
  }
  return changes + LayerColourChanges(layer, pen, coloursOverridden);
}

int PCBSegment::SelectPen(PCBPen* pen, PCBBrush*) { return ChoosePen(pen, 0); }

int PCBSegment::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilter(filter)) return 0;
  if (!LayerShows(layer)) return 0;
  // A null canvas means the board's own canvas. The pen kept in the canvas carries over from one
  // item to the next, which is why ChoosePen compares against it instead of setting it blindly.
  if (canvas == nullptr) canvas = GetBoardCanvas();
  if (ChoosePen(&canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
  return canvas->DrawLine(x1, y1, x2, y2);
}

// A segment the filter rejects returns before its lit marks are touched. Otherwise the marks on
// the segment and on both ends follow what was really drawn, so a hidden layer leaves them
// cleared.
int PCBSegment::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  state &= ~PCB_LIT;
  // The filter has been applied already, so Draw gets none.
  int drawn = LayerShows(layer) ? (Draw(CanvasOf(ctx), nullptr) != 0 ? 1 : 0) : 0;
  SetBits(&state, PCB_LIT, drawn);
  SetBits(&startState, PCB_END_LIT, drawn);
  SetBits(&endState, PCB_END_LIT, drawn);
  return drawn;
}

// Draws only a selected segment. An unselected one just loses its lit marks and reports 0.
int PCBSegment::Redraw(PCBItemContext* ctx) {
  if (IsSelected()) return DrawLit(ctx, nullptr);
  state &= ~PCB_LIT;
  startState &= ~PCB_END_LIT;
  endState &= ~PCB_END_LIT;
  return 0;
}

void PCBSegment::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  // While the segment belongs to the highlight, it adds to the extent only if it is selected.
  if (InHighlight(ctx) && !IsSelected()) return;
  // Each end is passed as a box without area. The extent therefore covers the centre line, not the
  // trace's width.
  PCBRect start{x1, y1, x1, y1};
  PCBRect end{x2, y2, x2, y2};
  ctx->GrowExtentBy(start);
  ctx->GrowExtentBy(end);
}

// Decides whether the segment passes and records the answer in PCB_PICKABLE, which DistanceToPoint
// and PickInRect read later. The filter has to run before them, or they act on the answer of an
// earlier one.
int PCBSegment::PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter) {
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  const PCBLayer* current = filter != nullptr ? filter->currentLayer : nullptr;
  int passes = 0;
  // The current-layer bit overrules the rest of the word: the kind bits are not looked at, and
  // neither is the layer's visibility.
  if (word & PCB_PICK_CURRENT_LAYER) {
    passes = layer != nullptr && layer == current;
  } else {
    passes = LayerShows(layer);
    // Kinds matter only while PCB_PICK_ACTIVE is set; without it, a visible layer is enough. A
    // null filter counts as an empty word and so takes this path too.
    if (passes && (word & PCB_PICK_ACTIVE)) {
      passes = (word & (kFilterSegments | PCB_PICK_ALL_KINDS)) != 0;
      if (passes && (word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE)) passes = layer == current;
    }
  }
  SetBits(&state, PCB_PICKABLE, passes);
  return passes ? 1 : 0;
}

// --- picking ---------------------------------------------------------------

double PCBSegment::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr || !IsPickable()) return kPCBNoDistance;
  if (InHighlight(ctx) && !IsSelected()) return kPCBNoDistance;
  PCBSegShape line;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  double distance = PointSegDistance(point, &line);
  // A new hit must be closer by more than the tolerance, so between overlapping items at the same
  // distance the one tested first stays the hit.
  if (ctx != nullptr && distance < ctx->bestDistance - kPointTolerance) {
    ctx->hitItem = this;
    ctx->bestDistance = distance;
  }
  return distance;
}

// Picks by the ends, edges of the rectangle included: a segment that crosses the rectangle with
// both ends outside is not picked. The marks are kept per end as well, so a caller can tell which
// end was caught.
int PCBSegment::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  if (rect == nullptr || !IsPickable()) return 0;
  auto inside = [rect](double x, double y) {
    return x >= rect->left && x <= rect->right && y >= rect->bottom && y <= rect->top;
  };
  const int start = inside(x1, y1);
  const int end = inside(x2, y2);
  SetBits(&startState, PCB_END_PICKED, start);
  SetBits(&endState, PCB_END_PICKED, end);
  SetBits(&state, PCB_PICKED, start || end);
  return IsPicked();
}

// Moves the point onto the nearer end; at equal distances the second end wins.
void PCBSegment::NearestPoint(int, PCBPoint* point) {
  if (point == nullptr) return;
  double toStart = Distance(point->x, point->y, x1, y1);
  double toEnd = Distance(point->x, point->y, x2, y2);
  if (toStart < toEnd) {
    point->x = x1;
    point->y = y1;
  } else {
    point->x = x2;
    point->y = y2;
  }
}

PCBPoint PCBSegment::ClosestPoint(const PCBPoint& p) const {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  PCBPoint out;
  // A segment of zero length ends here as well, because its dy is below the tolerance. The
  // division by the squared length further down therefore does not meet a zero.
  if (std::fabs(dy) < kPointTolerance) {
    out.x = std::clamp(p.x, std::min(x1, x2), std::max(x1, x2));
    out.y = y1;
    return out;
  }
  if (std::fabs(dx) < kPointTolerance) {
    out.x = x1;
    out.y = std::clamp(p.y, std::min(y1, y2), std::max(y1, y2));
    return out;
  }
  // The foot's place along the segment: 0 at the start, 1 at the end; the
  // point lies between the two perpendiculars when it is within 0..1 (the
  // tolerance taken along the segment's length).
  const double lengthSquared = dx * dx + dy * dy;
  // Projection onto the segment: for (0,0)-(4,4) and the point (4,0), t is 16/32 = 0.5 and the
  // foot is (2,2).
  const double t = ((p.x - x1) * dx + (p.y - y1) * dy) / lengthSquared;
  const double slack = kPointTolerance / std::sqrt(lengthSquared);
  // For a slanted segment, a point whose foot falls beyond an end comes back unchanged; the two
  // axis-parallel cases above clamp to the end instead.
  if (t < -slack || t > 1.0 + slack) return p;
  out.x = x1 + t * dx;
  out.y = y1 + t * dy;
  return out;
}

// Only computes the place of the split through ClosestPoint; the segment itself stays as it is.
// The result is null only when no point is given.
std::unique_ptr<PCBPoint> PCBSegment::SplitAt(const PCBPoint* point, PCBItemContext*) {
  if (point == nullptr) return nullptr;
  return std::make_unique<PCBPoint>(ClosestPoint(*point));
}

int PCBSegment::ContainsPoint(double x, double y) {
  PCBRect box = Bounds();
  if (x < box.left - kPointTolerance || x > box.right + kPointTolerance || y < box.bottom - kPointTolerance ||
      y > box.top + kPointTolerance)
    return 0;
  // For a horizontal or vertical segment the box is no wider than the tolerance around the line,
  // so passing the box test settles it.
  if (std::fabs(x2 - x1) < kPointTolerance || std::fabs(y2 - y1) < kPointTolerance) return 1;
  // The cross product is the point's distance from the line times the segment's length, so the
  // offset that still passes shrinks as the segment gets longer.
  return std::fabs((x1 - x) * (y2 - y1) - (x2 - x1) * (y1 - y)) < kPointTolerance ? 1 : 0;
}

// --- flags -----------------------------------------------------------------

int PCBSegment::IsSelected() {
  return ((state | startState | endState) & PCB_SELECTED) ? 1 : 0;
}

// Sets or clears both ends along with the segment. Either way the anchor and drag marks go and
// PCB_END_WHOLE_MOVE is set, so marks left from a partial move do not shape the next one.
void PCBSegment::SetSelected(int on) {
  SetBits(&state, PCB_SELECTED, on);
  for (std::uint32_t* end : {&startState, &endState}) {
    SetBits(end, PCB_END_SELECTED, on);
    *end &= ~(PCB_END_ANCHORED | PCB_END_DRAGGED | PCB_END_DRAG_MARK);
    *end |= PCB_END_WHOLE_MOVE;
  }
}

void PCBSegment::ClearPicked() {
  state &= ~PCB_PICKED;
  startState &= ~PCB_END_PICKED;
  endState &= ~PCB_END_PICKED;
}

int PCBSegment::SelectPicked(PCBItemContext*) {
  // The whole segment becomes selected even if only one end was picked. A segment that was not
  // picked keeps the selection it had.
  if (IsPicked()) SetSelected(1);
  ClearPicked();
  return 0;
}

int PCBSegment::DeselectIfCurrent(PCBItemContext* ctx) {
  // DistanceToPoint puts the segment into hitItem, so the hit test has to come first.
  if (ctx != nullptr && ctx->hitItem == this) SetSelected(0);
  return IsSelected();
}

// --- moves and shapes --------------------------------------------------------

void PCBSegment::Transform(const PCBPlacement* transform) {
  PCBPoint start{x1, y1};
  PCBPoint end{x2, y2};
  start.Transform(transform);
  end.Transform(transform);
  if (startState & PCB_END_SELECTED) {
    x1 = start.x;
    y1 = start.y;
  }
  if (endState & PCB_END_SELECTED) {
    x2 = end.x;
    y2 = end.y;
  }
}

// The copy's own end marks, taken over from this segment, decide which of its ends the transform
// moves. On success the caller owns the copy; on failure *out is left untouched.
int PCBSegment::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (transform == nullptr || out == nullptr) return -1;
  PCBItem* copy = Clone();
  if (copy == nullptr) return -1;
  copy->Transform(transform);
  *out = copy;
  return 0;
}

void PCBSegment::Translate(double dx, double dy) {
  // Transform moves selected ends only, so both are selected first; the segment stays selected
  // afterwards.
  SetSelected(1);
  // The placement moves by minus its translation.
  PCBPlacement offset;
  // With dx = 2 the placement gets -2, and an end at x = 1 lands at 3.
  offset.dx = -dx;
  offset.dy = -dy;
  Transform(&offset);
}

// Adds the centre line in its present place together with the placement to draw it by; the
// coordinates are not transformed here.
void PCBSegment::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return;
  PCBShapeFigure figure;
  figure.kind = PCB_FIGURE_LINE;
  figure.first = PCBPoint{x1, y1};
  figure.second = PCBPoint{x2, y2};
  if (transform != nullptr) {
    figure.placement = *transform;
    figure.reference = PCBPoint{transform->orgx, transform->orgy};
  }
  list->figures.push_back(figure);
}

// Adds the figures shown during a move, read from the same end marks that DuplicateSelected uses
// to finish it. The two must agree, or the result differs from the preview.
void PCBSegment::AddSelectedShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return;
  const PCBPoint reference = transform != nullptr ? PCBPoint{transform->orgx, transform->orgy} : PCBPoint{};
  auto add = [&](int kind, PCBPoint first, PCBPoint second) {
    PCBShapeFigure figure;
    figure.kind = kind;
    figure.first = first;
    figure.second = second;
    figure.reference = reference;
    list->figures.push_back(figure);
  };
  const PCBPoint start{x1, y1};
  const PCBPoint end{x2, y2};
  // A dragged end gets a rubber line that starts with no length, standing for the new segment
  // DuplicateSelected makes there. This applies even if the segment itself is not selected.
  if (startState & PCB_END_DRAGGED) add(PCB_FIGURE_RUBBER_LINE, start, start);
  if (endState & PCB_END_DRAGGED) add(PCB_FIGURE_RUBBER_LINE, end, end);
  if (!IsSelected()) return;
  const bool startAnchored = (startState & PCB_END_ANCHORED) != 0;
  const bool startWhole = (startState & PCB_END_WHOLE_MOVE) != 0;
  const bool endAnchored = (endState & PCB_END_ANCHORED) != 0;
  const bool endWhole = (endState & PCB_END_WHOLE_MOVE) != 0;
  // An anchored end stays while the free one follows, and a rubber line names the moving end
  // first. With the end anchored and the start free, that is start, then end; the last branch is
  // the mirror case. If neither or both are anchored, the line moves as a whole.
  if (!startAnchored && !startWhole && endAnchored)
    add(PCB_FIGURE_RUBBER_LINE, start, end);
  else if (!startAnchored || endAnchored || endWhole)
    add(PCB_FIGURE_MOVING_LINE, start, end);
  else
    add(PCB_FIGURE_RUBBER_LINE, end, start);
}

// Finishes a move in two parts: new connecting segments for the dragged ends go into list, which
// owns them, and a moved copy of a selected segment goes to out, owned by the caller. Returns 1
// only when that copy was made.
int PCBSegment::DuplicateSelected(const PCBPlacement* transform, PCBSegment** out, SegmentIter* list) {
  if (out != nullptr) *out = nullptr;
  for (int which = 0; which < 2; ++which) {
    const std::uint32_t ends = which == 0 ? startState : endState;
    if (!(ends & PCB_END_DRAGGED) || list == nullptr) continue;
    const double x = which == 0 ? x1 : x2;
    const double y = which == 0 ? y1 : y2;
    // Both ends start at the dragged end's place and only one is marked selected, so Transform
    // pulls them apart. A start dragged from (0,0) by (3,0) gives a segment from (3,0) to (0,0).
    auto stub = std::make_unique<PCBSegment>(x, y, x, y, width, clearance, layer);
    stub->state = PCB_SELECTED | PCB_PICKABLE;
    (which == 0 ? stub->startState : stub->endState) = PCB_END_SELECTED;
    stub->Transform(transform);
    list->AddOwned(stub.release());
  }
  if (!IsSelected()) {
    // Clears the drag marks even though nothing is selected, so the next move does not create the
    // same connecting segments again.
    SetSelected(0);
    return 0;
  }
  if (out == nullptr) return 0;
  PCBSegment* copy = Copy();
  // The same reading of the end marks as the rubber band shown during the
  // move, so that the finished move is what the user saw: a start moving
  // with the whole segment is not free.
  const bool startAnchored = (startState & PCB_END_ANCHORED) != 0;
  const bool startWhole = (startState & PCB_END_WHOLE_MOVE) != 0;
  const bool endAnchored = (endState & PCB_END_ANCHORED) != 0;
  const bool endWhole = (endState & PCB_END_WHOLE_MOVE) != 0;
  copy->state |= PCB_SELECTED;
  // The copied end marks are dropped first, so that Transform moves exactly the ends chosen below.
  copy->startState &= ~PCB_END_SELECTED;
  copy->endState &= ~PCB_END_SELECTED;
  if (!startAnchored && !startWhole && endAnchored) {
    copy->startState |= PCB_END_SELECTED;
  } else if (startAnchored && !endAnchored && !endWhole) {
    copy->endState |= PCB_END_SELECTED;
  } else {
    copy->startState |= PCB_END_SELECTED;
    copy->endState |= PCB_END_SELECTED;
  }
  copy->Transform(transform);
  // The original goes back to a plain whole selection, without anchor or drag marks.
  SetSelected(1);
  *out = copy;
  return 1;
}

// --- attributes ------------------------------------------------------------

int PCBSegment::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(PCB_KEYS_TRACE_SEGMENT);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = nullptr;
  return 0;
}

// Fills the attribute for the key it carries and returns 1; an unknown key returns 0 and leaves
// the attribute unchanged.
int PCBSegment::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  bool length = false;
  bool fixedValue = false;
  switch (key) {
    case PCBKey::SEG_LAYER:
      attr->SetValue(layer != nullptr ? layer->GetName() : "");
      // Layer and end coordinates are marked as fixed because SetPropertyWith does not accept
      // their keys.
      fixedValue = true;
      break;
    case PCBKey::SEG_WIDTH:
      attr->SetValue(LengthText(units, width).c_str());
      length = true;
      break;
    case PCBKey::SEG_CLEARANCE:
      attr->SetValue(LengthText(units, clearance).c_str());
      length = true;
      break;
    case PCBKey::SEG_X1:
    case PCBKey::SEG_Y1:
    case PCBKey::SEG_X2:
    case PCBKey::SEG_Y2: {
      const double value = key == PCBKey::SEG_X1 ? x1 : key == PCBKey::SEG_Y1 ? y1 : key == PCBKey::SEG_X2 ? x2 : y2;
      attr->SetValue(LengthText(units, value).c_str());
      length = true;
      fixedValue = true;
      break;
    }
    case PCBKey::SEG_PROTECTED:
      attr->SetValue(IsProtected() ? "YES" : "NO");
      break;
    default:
      return 0;
  }
  // Flags are set after the value, and only for a known key, since the default case has already
  // returned.
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  if (length) attr->Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
  if (fixedValue) attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
  return 1;
}

int PCBSegment::SetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  // Parsing needs a units object, so a null one is replaced by the board's.
  PCBUnits* from = units != nullptr ? units : GetBoardUnits();
  switch (attr->GetKey()) {
    case PCBKey::SEG_WIDTH:
      width = from->ParseLength(attr->GetValue());
      return 1;
    case PCBKey::SEG_CLEARANCE:
      clearance = from->ParseLength(attr->GetValue());
      return 1;
    case PCBKey::SEG_PROTECTED:
      // Only "YES", in upper or lower case, protects the segment; another text removes the
      // protection.
      SetBits(&state, PCB_FIXED, strcasecmp(attr->GetValue(), "YES") == 0);
      return 1;
    default:
      return 0;
  }
}

int PCBSegment::GetProperty(PCBAttribute* attr) { return GetPropertyWith(nullptr, attr); }
int PCBSegment::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  return GetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}
int PCBSegment::SetProperty(PCBAttribute* attr) { return SetPropertyWith(nullptr, attr); }
int PCBSegment::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  return SetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}

// Applies the attributes to a copy, so this segment keeps its values. The caller owns the copy,
// and gets one even when no attribute was accepted.
int PCBSegment::ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) {
  if (out != nullptr) *out = nullptr;
  std::unique_ptr<PCBSegment> copy(Copy());
  if (copy == nullptr || out == nullptr) return -1;
  int taken = 0;
  if (list != nullptr)
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next()) taken += copy->SetAttributeIn(ctx, attr);
  // Added to, not set, so a caller can total the count over several items.
  if (count != nullptr) *count += taken;
  *out = copy.release();
  return 0;
}

// --- the find list ---------------------------------------------------------

int PCBSegment::Describe(int room, char** text) {
  if (text == nullptr) return 0;
  const char* name = layer != nullptr ? layer->GetName() : "";
  const char* format = "%s %f %f %f %f %s";
  // This first call writes nothing and only returns the length needed, without the terminator.
  int needed = std::snprintf(nullptr, 0, format, "SEGMENT", x1, y1, x2, y2, name);
  if (needed < 0) return 0;
  if (*text == nullptr) {
    char* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(needed) + 1));
    if (line == nullptr) return 0;
    std::snprintf(line, static_cast<std::size_t>(needed) + 1, format, "SEGMENT", x1, y1, x2, y2, name);
    *text = line;
    return 1;
  }
  if (room <= 0) return 0;
  std::snprintf(*text, static_cast<std::size_t>(room), format, "SEGMENT", x1, y1, x2, y2, name);
  return 1;
}

int PCBSegment::MatchDescription(const char* text, int, PCBItem** out) {
  // The layer name ends the description: a longer name that begins with
  // this one ("Top2" against "Top") is another layer.
  return MatchDescribedLine(text, out, true);
}

void PCBSegment::AppendTypeName(char* out, int room, PCBItem*) { AppendText(out, room, "segment"); }

// A segment has no name of its own and passes the question to its owner; without an owner nothing
// happens.
void PCBSegment::GetDisplayName(PCBItemContext* ctx, PCBItem* owner) {
  if (owner != nullptr) owner->GetDisplayName(ctx, nullptr);
}

// --- fills and rules ---------------------------------------------------------

int PCBSegment::GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) {
  if (out == nullptr) return 0;
  const PCBRect box = Bounds();
  const double half = width / 2.0;
  out->left = box.left - half;
  out->right = box.right + half;
  out->top = box.top + half;
  out->bottom = box.bottom - half;
  out->clearance = ClearanceInForce(ctx != nullptr ? ctx->design : nullptr);
  out->startLayer = layer;
  out->endLayer = layer;
  out->kind = 0;
  return 1;
}

int PCBSegment::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  // The thick line goes into the segment record the shape's maker attached;
  // without one the shape could not hold the track.
  if (shape == nullptr || shape->segment == nullptr || layer == nullptr || shape->startLayer == nullptr ||
      shape->endLayer == nullptr)
    return 0;
  // The shape's two layers may come in either order, so they are sorted by index before the
  // segment's layer is tested against the range.
  const int from = std::min(shape->startLayer->GetIndex(), shape->endLayer->GetIndex());
  const int to = std::max(shape->startLayer->GetIndex(), shape->endLayer->GetIndex());
  if (layer->GetIndex() < from || layer->GetIndex() > to) return 0;
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr
                          ? ctx->design
                          : (shape->canvas != nullptr ? shape->canvas->design : nullptr);
  // The shape is narrowed to the segment's single layer. From here on its original range is gone,
  // so the test above must come first.
  shape->startLayer = layer;
  shape->endLayer = layer;
  shape->SetSegment(x1, y1, x2, y2, width, PCB_SEG_END_ROUND);
  shape->item = this;
  shape->clearance = ClearanceInForce(design);
  const PCBRect box = Bounds();
  const double half = width / 2.0;
  shape->xMin = box.left - half;
  shape->xMax = box.right + half;
  shape->yMin = box.bottom - half;
  shape->yMax = box.top + half;
  // The net comes from the shape's owner; without one it is 0.
  shape->netId = shape->owner != nullptr ? shape->owner->GetNetId() : 0;
  return 1;
}

// Appends eight vertices, four around each end, that together outline the trace grown by its
// clearance and extra. Returns 8, or 0 if nothing was added because the layer differs or the
// outline would have no size.
int PCBSegment::AddObstacles(PCBItemContext* ctx, PCBLayer* on, double extra, PCBShapeList* out) {
  if (out == nullptr || on == nullptr || on != layer) return 0;
  const double e = width / 2.0 + ClearanceInForce(ctx != nullptr ? ctx->design : nullptr) + extra;
  if (e <= 0.0) return 0;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double direction = 0.0;
  // Turns relative to the drawing direction: with the 22.5 degree offset, the start cap runs from
  // 112.5 to 247.5 degrees and faces backward, the end cap from -67.5 to 67.5 and faces forward.
  double startTurn = 90.0;
  double endTurn = -90.0;
  if (std::fabs(dx) < kLineTolerance) {
    // A segment of zero length also comes here and is treated as pointing up, so its two caps
    // still close into a full octagon.
    direction = dy < 0.0 ? -90.0 : 90.0;
  } else if (std::fabs(dy) < kLineTolerance) {
    direction = 0.0;
    // Drawn leftward, the start cap faces right: the two turns swap.
    if (dx < 0.0) std::swap(startTurn, endTurn);
  } else {
    direction = std::atan2(dy, dx) * kDegrees;
  }
  const double radius = e * kPCBOctagonOverCircle;
  auto cap = [&](double cx, double cy, double turn) {
    for (int k = 0; k < 4; ++k) {
      const double angle = (direction + turn + 22.5 + 45.0 * k) / kDegrees;
      out->vertices.push_back(PCBPoint{cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
  };
  // The start cap goes first. Both caps turn counterclockwise, so the eight points follow each
  // other around the outline without crossing.
  cap(x1, y1, startTurn);
  cap(x2, y2, endTurn);
  return 8;
}

// Tests the trace at its full width, without clearance, against a closed ring on the same layer.
// Fewer than three vertices count as no polygon.
int PCBSegment::IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* on, PCBItemContext*) {
  if (vertices == nullptr || on == nullptr || on != layer) return 0;
  const std::vector<PCBPoint>& ring = vertices->vertices;
  const int count = static_cast<int>(ring.size());
  if (count < 3) return 0;
  const PCBPoint start{x1, y1};
  const PCBPoint end{x2, y2};
  // This catches a segment lying wholly inside the ring, which would cross no edge and might be
  // far from each of them.
  if (PointInVertexRing(&start, ring.data(), count) || PointInVertexRing(&end, ring.data(), count)) return 1;
  PCBSegShape centre;
  centre.x1 = x1;
  centre.y1 = y1;
  centre.x2 = x2;
  centre.y2 = y2;
  const double half = width / 2.0;
  for (int i = 0; i < count; ++i) {
    const PCBPoint& a = ring[static_cast<std::size_t>(i)];
    // The modulo joins the last vertex to the first, so the ring need not repeat its starting
    // point.
    const PCBPoint& b = ring[static_cast<std::size_t>((i + 1) % count)];
    PCBSegShape edge;
    edge.x1 = a.x;
    edge.y1 = a.y;
    edge.x2 = b.x;
    edge.y2 = b.y;
    PCBPoint crossing;
    if (LineSegIntersect(&centre, &edge, &crossing) || SegSegCollinearOverlap(&centre, &edge, &crossing)) return 1;
    // Apart: the nearest approach of two segments is at an end of one.
    const double nearest = std::min({PointSegDistance(&a, &centre), PointSegDistance(&b, &centre),
                                     PointSegDistance(&start, &edge), PointSegDistance(&end, &edge)});
    // A trace whose edge just touches the polygon counts as intersecting.
    if (nearest <= half) return 1;
  }
  return 0;
}

PCBDrcError* PCBSegment::CheckMinWidth(PCBItemContext* ctx, CPtrDList* errors, const PCBDrcRules* rules) {
  if (errors == nullptr) return nullptr;
  PCBDesign* design = ctx != nullptr ? ctx->design : nullptr;
  PCBRuleCheck standalone;
  PCBRuleCheck& check = design != nullptr ? design->GetRuleCheck() : standalone;
  // Rules passed in come first, then the design's; without a design, those of a fresh PCBRuleCheck
  // apply.
  const PCBDrcRules& limits = rules != nullptr ? *rules : check.rules;
  // The margin lets a width equal to the limit pass despite rounding: with a limit of 0.2,
  // 0.1999995 passes and 0.19 is reported.
  if (!(width < limits.Get(PCB_MIN_TRACE_WIDTH) - 1e-6)) return nullptr;
  PCBDrcError error;
  error.type = PCB_DRC_TRACE_WIDTH;
  error.first.object = this;
  error.layer = layer;
  // The error is placed at the middle of the segment.
  error.x = (x1 + x2) / 2.0;
  error.y = (y1 + y2) / 2.0;
  PCBCanvas* canvas = ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
  return check.AddError(canvas, errors, &error);
}

int PCBSegment::CheckClearanceWith(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* rule) {
  if (other == nullptr) return 0;
  const PCBPoint ends[2] = {{x1, y1}, {x2, y2}};
  // The other item makes the geometric test and is given this segment's ends and layer, but not
  // its width or clearance. The overlap is recorded and the other item invalidated only if it
  // reports a touch.
  if (!other->SegmentTouches(ends, layer, ctx)) return 0;
  if (list != nullptr) list->push_back(PCBOverlapRecord{this, other, rule});
  other->Invalidate();
  return 1;
}

// --- geometry ----------------------------------------------------------------

double PCBSegment::Length() const { return Distance(x1, y1, x2, y2); }

// Both axes are tested separately; no square root is needed.
int PCBSegment::IsZeroLength() const {
  return std::fabs(x2 - x1) < kPointTolerance && std::fabs(y2 - y1) < kPointTolerance ? 1 : 0;
}

// Like ContainsPoint, but bound to the layer and with the wider tolerance. The trace's width plays
// no part.
int PCBSegment::PointOnCentreLine(const PCBPoint* point, const PCBLayer* on) const {
  if (point == nullptr || on == nullptr || on != layer) return 0;
  PCBRect box = Bounds();
  if (point->x < box.left - kLineTolerance || point->x > box.right + kLineTolerance ||
      point->y < box.bottom - kLineTolerance || point->y > box.top + kLineTolerance)
    return 0;
  return std::fabs((y2 - y1) * (point->x - x1) - (x2 - x1) * (point->y - y1)) < kLineTolerance ? 1 : 0;
}

int PCBSegment::CrossesLine(const PCBPoint* a, const PCBPoint* b, const PCBLayer* on) const {
  if (a == nullptr || b == nullptr || on == nullptr || on != layer) return 0;
  PCBSegShape mine;
  mine.x1 = x1;
  mine.y1 = y1;
  mine.x2 = x2;
  mine.y2 = y2;
  PCBSegShape other;
  other.x1 = a->x;
  other.y1 = a->y;
  other.x2 = b->x;
  other.y2 = b->y;
  PCBPoint at;
  // The second test covers lines that lie on top of each other and so have no single crossing
  // point.
  return LineSegIntersect(&mine, &other, &at) || SegSegCollinearOverlap(&mine, &other, &at) ? 1 : 0;
}

// Intersects the two infinite lines, then asks whether the point lies on both segments: 1 if so, 0
// if not, -1 for parallel lines (also when they coincide), -2 for a missing or zero-length
// segment. Layers are not compared.
int PCBSegment::IntersectLines(const PCBSegment* other, PCBPoint* out) const {
  if (other == nullptr) return -2;
  if (IsZeroLength() || other->IsZeroLength()) return -2;
  const double dxa = x2 - x1;
  const double dxb = other->x2 - other->x1;
  const bool verticalA = std::fabs(dxa) < kPointTolerance;
  const bool verticalB = std::fabs(dxb) < kPointTolerance;
  if (verticalA && verticalB) return -1;
  PCBPoint at;
  // A vertical line has no slope, so its x is put into the other line's equation.
  if (verticalA || verticalB) {
    const PCBSegment& upright = verticalA ? *this : *other;
    const PCBSegment& slanted = verticalA ? *other : *this;
    const double slope = (slanted.y2 - slanted.y1) / (slanted.x2 - slanted.x1);
    at.x = upright.x1;
    at.y = slanted.y1 + slope * (at.x - slanted.x1);
  } else {
    const double slopeA = (y2 - y1) / dxa;
    const double slopeB = (other->y2 - other->y1) / dxb;
    if (std::fabs(slopeA - slopeB) < kPointTolerance) return -1;
    const double interceptA = y1 - slopeA * x1;
    const double interceptB = other->y1 - slopeB * other->x1;
    // From y = slope * x + intercept on both lines: (0,0)-(2,2) and (0,2)-(2,0) have slopes 1 and
    // -1 and intercepts 0 and 2, so x = 2/2 = 1 and y = 1.
    at.x = (interceptB - interceptA) / (slopeA - slopeB);
    at.y = slopeA * at.x + interceptA;
  }
  // Written for a result of 0 too, so the caller can use a crossing that lies beyond the segments.
  if (out != nullptr) *out = at;
  auto within = [&at](const PCBSegment& s) {
    return at.x >= std::min(s.x1, s.x2) - kLineTolerance && at.x <= std::max(s.x1, s.x2) + kLineTolerance &&
           at.y >= std::min(s.y1, s.y2) - kLineTolerance && at.y <= std::max(s.y1, s.y2) + kLineTolerance;
  };
  return within(*this) && within(*other) ? 1 : 0;
}

// One tag in common is enough, whatever its position in either segment.
int PCBSegment::SharesTagWith(const PCBSegment* other) const {
  if (other == nullptr) return 0;
  for (std::uint32_t mine : tags)
    for (std::uint32_t theirs : other->tags)
      if (mine == theirs) return 1;
  return 0;
}

// Folds this segment's direction into a running value: NONE takes the first direction, the same
// direction keeps it, a different one makes it MIXED. Start the accumulator at PCB_DIRECTION_NONE
// and pass it along. A segment that shares no tag with other leaves it unchanged.
int PCBSegment::Orientation(const PCBSegment* other, int* accumulator) const {
  int ignored = PCB_DIRECTION_NONE;
  int& value = accumulator != nullptr ? *accumulator : ignored;
  if (other != this && !SharesTagWith(other)) return value;
  if (std::fabs(x1 - x2) < 0.001)
    value = (value == PCB_DIRECTION_NONE || value == PCB_DIRECTION_VERTICAL) ? PCB_DIRECTION_VERTICAL : PCB_DIRECTION_MIXED;
  else if (std::fabs(y1 - y2) < 0.001)
    value = (value == PCB_DIRECTION_NONE || value == PCB_DIRECTION_HORIZONTAL) ? PCB_DIRECTION_HORIZONTAL
                                                                                 : PCB_DIRECTION_MIXED;
  else
    value = PCB_DIRECTION_MIXED;
  return value;
}

// Marks which of 32 columns and 32 rows of the region the segment's box touches. Two segments
// whose masks share no bit in one direction lie in separate bands there. Outside the region, or
// without one, both masks are 0.
void PCBSegment::ComputeBandMasks(const PCBRect* region, const PCBPoint* cellSize) {
  xBandMask = 0;
  yBandMask = 0;
  if (region == nullptr) return;
  PCBRect box = Bounds();
  box.left -= kPointTolerance;
  box.right += kPointTolerance;
  box.bottom -= kPointTolerance;
  box.top += kPointTolerance;
  if (box.right < region->left || box.left > region->right || box.top < region->bottom || box.bottom > region->top)
    return;
  const double column = cellSize != nullptr ? cellSize->x : (region->right - region->left) / 32.0;
  const double row = cellSize != nullptr ? cellSize->y : (region->top - region->bottom) / 32.0;
  // Counts the whole cells left free at each side. Rounding down makes a partly covered cell count
  // as touched, and a box reaching past the region leaves none free.
  const int left = WholeCells(box.left - region->left, column);
  const int right = WholeCells(region->right - box.right, column);
  const int above = WholeCells(region->top - box.top, row);
  const int below = WholeCells(box.bottom - region->bottom, row);
  // Bit 0 is the rightmost column and the top row.
  xBandMask = BitRange(right, 31 - left);
  yBandMask = BitRange(above, 31 - below);
}

// --- files -------------------------------------------------------------------

char* PCBSegment::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || size <= 0) return nullptr;
  // The token buffer is as large as the line buffer, so a single word filling the line still has
  // room.
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  int words = 0;
  GetToken(word.data(), size, line, &position);  // "@seg"
  if (word[0] != '\0') ++words;
  std::string layerName;
  if (GetToken(word.data(), size, line, &position) > 0) {
    layerName = word.c_str();
    ++words;
  }
  double numbers[6] = {0, 0, 0, 0, 0, 0};
  // Stops at the first missing number and leaves the rest 0. Text that is not a number also reads
  // as 0 and still counts as a word.
  for (double& number : numbers) {
    if (GetToken(word.data(), size, line, &position) == 0) break;
    number = std::atof(word.c_str());
    ++words;
  }
  const int protect = GetToken(word.data(), size, line, &position) > 0 && word[0] == 'P';

  PCBLayerTable* table = LayersOf(ctx);
  // Seven words are the tag, the layer and five numbers, so the clearance may be left out and is
  // then 0: "@seg Top 0 0 10 0 0.2" is accepted.
  PCBLayer* found = table != nullptr && words >= 7 ? table->FindByName(layerName.c_str(), 1) : nullptr;
  if (words < 7 || found == nullptr) {
    // A short line, or a layer the table does not have: the segment is
    // not kept (never without a layer).
    code = BOARD_MSG_SEG_SYNTAX;
    // The report has to come before ReadLine, which overwrites the faulty line.
    BoardDiagReporter().ReportInContext(BOARD_MSG_SEG_SYNTAX, line);
  } else {
    x1 = numbers[0];
    y1 = numbers[1];
    x2 = numbers[2];
    y2 = numbers[3];
    width = numbers[4];
    clearance = numbers[5];
    layer = found;
    SetBits(&state, PCB_FIXED, protect);
  }
  if (file == nullptr) return nullptr;
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  // A syntax error keeps precedence over a read error. *status is not cleared at the start, so the
  // caller must pass it in as 0.
  if (readCode != 0 && code == 0) code = readCode;
  return next;
}

int PCBSegment::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 803;
  // A segment always has a layer once read or drawn; one without cannot be
  // written so that it reads back.
  if (layer == nullptr) return 0;
  // The order of the fields is the one ReadRecord expects. Coordinates keep eight significant
  // digits, width and clearance six; the last letter is P for a protected segment.
  return file->Printf("@seg %s %.8g %.8g %.8g %.8g %g %g %c\n", layer->GetName(), x1, y1, x2, y2, width, clearance,
                      IsProtected() ? 'P' : '-');
}

int PCBSegment::WriteDsnWire(const char* netName, CManagedFile* file, int fixed) {
  if (file == nullptr) return 803;
  const char* name = layer != nullptr ? layer->GetName() : "";
  // In the path the width stands before the coordinates. The first Printf that returns a nonzero
  // code ends the method with that code, leaving the wire's earlier lines in the file.
  if (int r = file->Printf("    (wire (path %s %.6f %.6f %.6f %.6f %.6f)\n", name, width, x1, y1, x2, y2)) return r;
  if (int r = file->Printf("      (net %s)\n", netName != nullptr ? netName : "")) return r;
  // The caller's fixed flag takes precedence over the segment's own protection.
  if (int r = file->Printf("      (type %s)\n", fixed ? "fix" : IsProtected() ? "protect" : "normal")) return r;
  return file->Printf("    )\n");
}
