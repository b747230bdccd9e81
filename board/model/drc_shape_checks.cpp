// The rule check's comparison of two rule shapes: the geometry kernel's
// overlap tests on the shapes as they are, then on one of them grown by
// the clearance, each contact turned into an error of its kind.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/pcb_canvas.h"
#include "common/numbers.h"

namespace {

constexpr double kTolerance = 1e-6;

bool HasSegment(const PCBCheckShape* s) { return s->segment != nullptr; }
bool HasCircle(const PCBCheckShape* s) { return s->circle != nullptr; }
bool HasOutline(const PCBCheckShape* s) { return s->polygon != nullptr && s->polygon->size() >= 2; }
bool IsKeepin(const PCBCheckShape* s) { return s->kind == PCB_CHECK_KEEPIN; }
bool IsKeepout(const PCBCheckShape* s) { return s->kind == PCB_CHECK_KEEPOUT; }
bool IsConductor(const PCBCheckShape* s) { return s->kind == PCB_CHECK_PLAIN_FIRST; }
bool IsText(const PCBCheckShape* s) {
  return s->category >= PCB_CATEGORY_REFDES_TEXT && s->category <= PCB_CATEGORY_FREE_TEXT;
}
bool IsComponentText(const PCBCheckShape* s) {
  return s->category == PCB_CATEGORY_REFDES_TEXT || s->category == PCB_CATEGORY_TYPE_TEXT;
}

int LayerIndex(const PCBLayer* layer) { return layer != nullptr ? layer->GetIndex() : -1; }

// Whether the layer ranges of a and b meet; if so *layer is the start of
// the one whose start begins the common range.
bool SharedLayers(const PCBCheckShape* a, const PCBCheckShape* b, PCBLayer** layer) {
  const int from = std::max(LayerIndex(a->startLayer), LayerIndex(b->startLayer));
  const int to = std::min(LayerIndex(a->endLayer), LayerIndex(b->endLayer));
  if (to < from) return false;
  *layer = LayerIndex(a->startLayer) == from ? a->startLayer : b->startLayer;
  return true;
}

double LargerClearance(const PCBCheckShape* a, const PCBCheckShape* b) {
  return a->clearance - b->clearance > kTolerance ? a->clearance : b->clearance;
}

// Lengthens a flat-ended segment by c at both ends along its direction.
void Lengthen(PCBSegShape* seg, double c) {
  const double dx = seg->x2 - seg->x1;
  const double dy = seg->y2 - seg->y1;
  if (std::fabs(dx) > kTolerance && std::fabs(dy) > kTolerance) {
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = dx * c / length, uy = dy * c / length;
    seg->x1 -= ux;
    seg->y1 -= uy;
    seg->x2 += ux;
    seg->y2 += uy;
  } else if (std::fabs(dy) <= kTolerance) {
    if (seg->x1 <= seg->x2) {
      seg->x1 -= c;
      seg->x2 += c;
    } else {
      seg->x1 += c;
      seg->x2 -= c;
    }
  } else if (seg->y1 <= seg->y2) {
    seg->y1 -= c;
    seg->y2 += c;
  } else {
    seg->y1 += c;
    seg->y2 -= c;
  }
}

// The edge-to-edge distance the error reports (0 where the kernel can
// measure none).
double SegSegGap(const PCBSegShape& a, const PCBSegShape& b) {
  double d = 0.0;
  return SegSegClearance(&a, &b, &d) ? d : 0.0;
}

// The overlap tests' touching band is tolerant in squared lengths, so a
// shape a micro-inch inside the clearance still "touches" the grown one:
// the measured gap decides. A micro-inch inside is a violation wherever the
// shapes lie, so the band stays well below it, above rounding only (at the
// check's own 1e-6 the sums of coordinates such as 1.016 - 1e-6 fall a
// hair short and the violation went unseen).
constexpr double kTouchingBand = 1e-9;
bool CloserThan(double gap, double clearance) { return clearance - gap > kTouchingBand; }

}  // namespace

int PCBRuleCheck::RecordError(PCBCheckShape* a, PCBCheckShape* b, int kind, PCBLayer* layer, double x, double y,
                              double required, double actual, CPtrDList* list) {
  if (list == nullptr) return 0;
  auto* error = new PCBDrcError;
  error->first.object = a->item;
  error->first.owner = a->owner;
  error->first.text = a->attribute;
  error->first.textKind = IsText(a) ? a->category : PCB_DRC_NOT_TEXT;
  error->second.object = b->item;
  error->second.owner = b->owner;
  error->second.text = b->attribute;
  error->second.textKind = IsText(b) ? b->category : PCB_DRC_NOT_TEXT;
  error->layer = layer;
  error->x = x;
  error->y = y;
  error->type = kind;
  error->required = required;
  error->firstClearance = a->clearance;
  error->secondClearance = b->clearance;
  error->actual = actual;
  DRCErrorIter(list).Append(error);
  PCBCanvas* canvas = m_canvas != nullptr ? m_canvas : a->canvas;
  if (drawNewErrors && canvas != nullptr) canvas->DrawItem(error);
  return 1;
}

int PCBRuleCheck::CheckSegSeg(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list) {
  if (a->startLayer != b->startLayer) return 0;
  const PCBSegShape sa = CheckShapeSegment(a);
  const PCBSegShape sb = CheckShapeSegment(b);
  PCBPoint at;
  if (SegSegOverlap(&sa, &sb, &at) != PCB_OVERLAP_APART) {
    const int kind = IsConductor(a) && IsConductor(b) ? PCB_DRC_SHORT
                     : IsText(a) || IsText(b)         ? PCB_DRC_TEXTS_TOO_CLOSE
                                                      : PCB_DRC_CLEARANCE;
    return RecordError(a, b, kind, a->startLayer, at.x, at.y, LargerClearance(a, b), 0.0, list);
  }
  const double c = LargerClearance(a, b);
  PCBSegShape grown = sa;
  grown.width += 2.0 * c;
  if (grown.endStyle == PCB_SEG_END_FLAT) Lengthen(&grown, c);
  const int code = SegSegOverlap(&grown, &sb, &at);
  if (code == PCB_OVERLAP_APART) return 0;
  const double gap = SegSegGap(sa, sb);
  if (code == PCB_OVERLAP_TOUCHING && !CloserThan(gap, c)) return 0;
  // A free text near copper counts as a plain clearance violation here.
  const int kind = IsComponentText(a) || IsComponentText(b) ? PCB_DRC_TEXTS_TOO_CLOSE : PCB_DRC_CLEARANCE;
  return RecordError(a, b, kind, a->startLayer, at.x, at.y, c, gap, list);
}

int PCBRuleCheck::CheckSegCircle(PCBCheckShape* seg, PCBCheckShape* circle, CPtrDList* list, int segFirst) {
  PCBCheckShape* a = segFirst ? seg : circle;
  PCBCheckShape* b = segFirst ? circle : seg;
  PCBLayer* layer = nullptr;
  if (!SharedLayers(a, b, &layer)) return 0;
  const PCBSegShape s = CheckShapeSegment(seg);
  PCBCircleShape k = CheckShapeCircle(circle);
  PCBPoint at;
  const double c = LargerClearance(a, b);
  if (CircleThickSegOverlap(&k, &s, &at) != PCB_OVERLAP_APART) {
    const int kind = IsConductor(a) && IsConductor(b) ? PCB_DRC_SHORT
                     : IsText(a) || IsText(b)         ? PCB_DRC_TEXTS_TOO_CLOSE
                                                      : PCB_DRC_CLEARANCE;
    return RecordError(a, b, kind, layer, at.x, at.y, c, 0.0, list);
  }
  const PCBCircleShape plain = k;
  k.r += c;
  const int code = CircleThickSegOverlap(&k, &s, &at);
  if (code == PCB_OVERLAP_APART) return 0;
  double gap = c;
  SegCircleClearance(&s, &plain, &gap);
  if (code == PCB_OVERLAP_TOUCHING && !CloserThan(gap, c)) return 0;
  const int kind = IsText(a) || IsText(b) ? PCB_DRC_TEXTS_TOO_CLOSE : PCB_DRC_CLEARANCE;
  return RecordError(a, b, kind, layer, at.x, at.y, c, gap, list);
}

int PCBRuleCheck::CheckCircleCircle(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list) {
  PCBLayer* layer = nullptr;
  if (!SharedLayers(a, b, &layer)) return 0;
  const PCBCircleShape ka = CheckShapeCircle(a);
  PCBCircleShape kb = CheckShapeCircle(b);
  PCBPoint at;
  const double c = LargerClearance(a, b);
  if (CircleCircleOverlap(&ka, &kb, &at) != PCB_OVERLAP_APART) {
    const int kind = IsConductor(a) && IsConductor(b) ? PCB_DRC_SHORT : PCB_DRC_CLEARANCE;
    return RecordError(a, b, kind, layer, at.x, at.y, c, 0.0, list);
  }
  double gap = c;
  CircleCircleClearance(&ka, &kb, &gap);
  kb.r += c;
  const int code = CircleCircleOverlap(&ka, &kb, &at);
  if (code == PCB_OVERLAP_APART) return 0;
  if (code == PCB_OVERLAP_TOUCHING && !CloserThan(gap, c)) return 0;
  return RecordError(a, b, PCB_DRC_CLEARANCE, layer, at.x, at.y, c, gap, list);
}

// A segment or circle against an outline: the keep rules when either is a
// keep area, else (copper against an area fill's copper) a short when they
// meet and a clearance violation when the other, grown by the clearance,
// still meets it.
int PCBRuleCheck::CheckOutlineWith(PCBCheckShape* outline, PCBCheckShape* other, CPtrDList* list,
                                   int outlineFirst) {
  PCBCheckShape* a = outlineFirst ? outline : other;
  PCBCheckShape* b = outlineFirst ? other : outline;
  const std::vector<PCBSegShape> edges = CheckShapeEdges(outline);
  const int count = static_cast<int>(edges.size());
  PCBPoint at;
  auto overlap = [&](double grow) {
    if (HasSegment(other)) {
      PCBSegShape s = CheckShapeSegment(other);
      s.width += 2.0 * grow;
      return SegOutlineOverlap(&s, edges.data(), count, &at);
    }
    PCBCircleShape k = CheckShapeCircle(other);
    k.r += grow;
    return CircleOutlineOverlap(&k, edges.data(), count, &at);
  };
  const int code = overlap(0.0);
  const bool keepin = IsKeepin(a) || IsKeepin(b);
  const bool keepout = IsKeepout(a) || IsKeepout(b);
  if (keepin || keepout) {
    if (code == PCB_OVERLAP_APART && keepout) return 0;
    if (code == PCB_OVERLAP_INSIDE && keepin) return 0;
    if (keepin) {
      if (code == PCB_OVERLAP_APART) {
        // Wholly outside: the mark goes on the shape's own first point.
        at = HasSegment(other) ? PCBPoint{other->segment->x1, other->segment->y1}
                               : PCBPoint{other->circle->x, other->circle->y};
      }
      return RecordError(a, b, PCB_DRC_KEEPIN, other->startLayer, at.x, at.y, 0.0, 0.0, list);
    }
    if (!IsKeepout(outline)) return 0;
    return RecordError(a, b, PCB_DRC_KEEPOUT, a->startLayer, at.x, at.y, 0.0, 0.0, list);
  }
  // Copper against an area fill's copper.
  PCBLayer* layer = nullptr;
  if (!SharedLayers(a, b, &layer)) return 0;
  const double c = LargerClearance(a, b);
  if (code != PCB_OVERLAP_APART)
    return RecordError(a, b, IsConductor(a) && IsConductor(b) ? PCB_DRC_SHORT : PCB_DRC_CLEARANCE, layer, at.x,
                       at.y, c, 0.0, list);
  const int grown = overlap(c);
  if (grown == PCB_OVERLAP_APART || grown == PCB_OVERLAP_TOUCHING) return 0;
  return RecordError(a, b, PCB_DRC_CLEARANCE, layer, at.x, at.y, c, 0.0, list);
}

int PCBRuleCheck::CheckOutlineOutline(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list) {
  const std::vector<PCBSegShape> ea = CheckShapeEdges(a);
  const std::vector<PCBSegShape> eb = CheckShapeEdges(b);
  const int na = static_cast<int>(ea.size()), nb = static_cast<int>(eb.size());
  PCBPoint at;
  int code = OutlineOutlineOverlap(ea.data(), na, eb.data(), nb, &at);
  if (code == PCB_OVERLAP_APART) code = OutlineOutlineOverlap(eb.data(), nb, ea.data(), na, &at);
  const bool keepin = IsKeepin(a) || IsKeepin(b);
  const bool keepout = IsKeepout(a) || IsKeepout(b);
  if (code == PCB_OVERLAP_APART && keepout) return 0;
  if (code == PCB_OVERLAP_INSIDE && keepin) return 0;
  const bool bothCopper = a->category == PCB_CATEGORY_COPPER && b->category == PCB_CATEGORY_COPPER;
  if (code != PCB_OVERLAP_APART || !bothCopper) {
    if (keepin)
      return RecordError(a, b, PCB_DRC_KEEPIN, a->category == PCB_CATEGORY_COPPER ? a->startLayer : b->startLayer,
                         at.x, at.y, 0.0, 0.0, list);
    if (keepout) return RecordError(a, b, PCB_DRC_KEEPOUT, a->startLayer, at.x, at.y, 0.0, 0.0, list);
    const int kind = IsConductor(a) && IsConductor(b) ? PCB_DRC_SHORT : PCB_DRC_CLEARANCE;
    return RecordError(a, b, kind, a->startLayer, at.x, at.y, LargerClearance(a, b), 0.0, list);
  }
  const double c = LargerClearance(a, b);
  for (PCBSegShape edge : ea) {
    edge.width += 2.0 * c;
    const int met = SegOutlineOverlap(&edge, eb.data(), nb, &at);
    if (met != PCB_OVERLAP_APART && met != PCB_OVERLAP_TOUCHING)
      return RecordError(a, b, PCB_DRC_CLEARANCE, a->startLayer, at.x, at.y, c, 0.0, list);
  }
  return 0;
}

int PCBRuleCheck::CheckRectEdges(PCBCheckShape* rect, PCBCheckShape* other, CPtrDList* list, int rectFirst) {
  const PCBSegShape centre = CheckShapeSegment(rect);
  PCBSegShape side1 = centre, side2 = centre;
  side1.OffsetSideways(centre.width / 2.0);
  side2.OffsetSideways(-centre.width / 2.0);
  PCBSegShape edges[4] = {side1, side2, side1, side2};
  edges[2].x1 = side1.x1;
  edges[2].y1 = side1.y1;
  edges[2].x2 = side2.x1;
  edges[2].y2 = side2.y1;
  edges[3].x1 = side1.x2;
  edges[3].y1 = side1.y2;
  edges[3].x2 = side2.x2;
  edges[3].y2 = side2.y2;
  const int before = DRCErrorIter(list).Count();
  // The rectangle's own record is lent to each edge in turn and given back.
  const PCBCheckSegment kept = *rect->segment;
  const int keptPad = rect->fromPad;
  rect->fromPad = 0;
  for (PCBSegShape& edge : edges) {
    rect->segment->x1 = edge.x1;
    rect->segment->y1 = edge.y1;
    rect->segment->x2 = edge.x2;
    rect->segment->y2 = edge.y2;
    rect->segment->width = 0.0;
    rect->segment->endStyle = PCB_SEG_END_ROUND;
    if (rectFirst)
      CheckShapePair(rect, other, list);
    else
      CheckShapePair(other, rect, list);
    if (DRCErrorIter(list).Count() > before) break;
  }
  *rect->segment = kept;
  rect->fromPad = keptPad;
  const int found = DRCErrorIter(list).Count() - before;
  // An edge has no width, so the gap the edge's check stored is none: the
  // error keeps the gap between the whole pad and the other shape, which
  // is what a text (never measured again) shows.
  PCBDrcError* error = found > 0 ? DRCErrorIter(list).Last() : nullptr;
  if (error != nullptr && error->type == PCB_DRC_CLEARANCE) {
    const PCBSegShape whole = CheckShapeSegment(rect);
    double gap = 0.0;
    int measured = 0;
    if (HasSegment(other)) {
      const PCBSegShape s = CheckShapeSegment(other);
      measured = SegSegClearance(&whole, &s, &gap);
    } else if (HasCircle(other)) {
      const PCBCircleShape k = CheckShapeCircle(other);
      measured = SegCircleClearance(&whole, &k, &gap);
    }
    if (measured) error->actual = std::max(gap, 0.0);
  }
  return found;
}

int PCBRuleCheck::CheckShapePair(PCBCheckShape* a, PCBCheckShape* b, CPtrDList* list) {
  if (a == nullptr || b == nullptr || list == nullptr) return 0;
  auto flatPad = [](const PCBCheckShape* s) {
    return s->fromPad && s->segment != nullptr && s->segment->endStyle == PCB_SEG_END_FLAT;
  };
  if (flatPad(a)) return CheckRectEdges(a, b, list, 1);
  if (flatPad(b)) return CheckRectEdges(b, a, list, 0);
  if (HasOutline(a) && HasOutline(b)) return CheckOutlineOutline(a, b, list);
  if (HasOutline(a) && (HasSegment(b) || HasCircle(b))) return CheckOutlineWith(a, b, list, 1);
  if (HasOutline(b) && (HasSegment(a) || HasCircle(a))) return CheckOutlineWith(b, a, list, 0);
  if (HasSegment(a) && HasSegment(b)) return CheckSegSeg(a, b, list);
  if (HasSegment(a) && HasCircle(b)) return CheckSegCircle(a, b, list, 1);
  if (HasCircle(a) && HasSegment(b)) return CheckSegCircle(b, a, list, 0);
  if (HasCircle(a) && HasCircle(b)) return CheckCircleCircle(a, b, list);
  return 0;
}
