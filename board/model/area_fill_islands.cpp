// The islands of a poured fill and what joins them to the fill's net: the
// touch test of a pad's connection shape against the islands' runs, the
// island connection after a pour, and the fill's answers to the net's
// connectivity (its node, its islands' nodes and touch numbers).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/model/area_fill.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"

namespace {

// How near a connection shape must come to a run to join its island.
constexpr double kTouchReach = 0.0015;

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

double PointToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = dx * dx + dy * dy;
  double t = length > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The distance between the segments a-b and c-d (0 when they cross).
double SegmentToSegment(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double d1 = Cross(ax, ay, bx, by, cx, cy);
  const double d2 = Cross(ax, ay, bx, by, dx, dy);
  const double d3 = Cross(cx, cy, dx, dy, ax, ay);
  const double d4 = Cross(cx, cy, dx, dy, bx, by);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0.0;
  return std::min({PointToSegment(ax, ay, cx, cy, dx, dy), PointToSegment(bx, by, cx, cy, dx, dy),
                   PointToSegment(cx, cy, ax, ay, bx, by), PointToSegment(dx, dy, ax, ay, bx, by)});
}

// A connection shape as the region it covers: a round-ended bar is its
// centre line and half width; a flat-ended one its four corners.
struct TouchRegion {
  explicit TouchRegion(const PCBSegShape& shape) : seg(shape) {
    half = shape.width / 2.0;
    flat = shape.endStyle == PCB_SEG_END_FLAT;
    const double length = std::hypot(shape.x2 - shape.x1, shape.y2 - shape.y1);
    if (flat && length > 0.0) {
      const double nx = -(shape.y2 - shape.y1) / length * half;
      const double ny = (shape.x2 - shape.x1) / length * half;
      corners[0] = {shape.x1 + nx, shape.y1 + ny};
      corners[1] = {shape.x2 + nx, shape.y2 + ny};
      corners[2] = {shape.x2 - nx, shape.y2 - ny};
      corners[3] = {shape.x1 - nx, shape.y1 - ny};
    } else {
      // A flat bar without length covers nothing beyond its centre line.
      flat = false;
    }
    if (flat) {
      left = right = corners[0].x;
      low = high = corners[0].y;
      for (const PCBPoint& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        low = std::min(low, c.y);
        high = std::max(high, c.y);
      }
    } else {
      left = std::min(shape.x1, shape.x2) - half;
      right = std::max(shape.x1, shape.x2) + half;
      low = std::min(shape.y1, shape.y2) - half;
      high = std::max(shape.y1, shape.y2) + half;
    }
  }

  bool Inside(double x, double y) const {
    // The corners run round the bar one way: inside is on one side of all
    // four edges.
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
      const PCBPoint& a = corners[i];
      const PCBPoint& b = corners[(i + 1) % 4];
      const double side = Cross(a.x, a.y, b.x, b.y, x, y);
      if (side > 0) ++positive;
      if (side < 0) ++negative;
    }
    return positive == 0 || negative == 0;
  }

  // 1 when the run at x from y1 to y2 comes within reach of the region.
  bool Reaches(const PCBFillSegment& run, double reach) const {
    if (run.x1 < left - reach || run.x1 > right + reach || run.y2 < low - reach || run.y1 > high + reach) return false;
    if (!flat) return SegmentToSegment(seg.x1, seg.y1, seg.x2, seg.y2, run.x1, run.y1, run.x2, run.y2) <= half + reach;
    if (Inside(run.x1, run.y1) || Inside(run.x2, run.y2)) return true;
    for (int i = 0; i < 4; ++i) {
      const PCBPoint& a = corners[i];
      const PCBPoint& b = corners[(i + 1) % 4];
      if (SegmentToSegment(a.x, a.y, b.x, b.y, run.x1, run.y1, run.x2, run.y2) <= reach) return true;
    }
    return false;
  }

  PCBSegShape seg;
  double half = 0.0;
  bool flat = false;
  PCBPoint corners[4];
  double left = 0.0, right = 0.0, low = 0.0, high = 0.0;
};

bool HoldsTouch(const PCBFillPiece* piece, std::uint32_t tag) {
  for (CPtrDListNode* at = piece->touches.GetHead(); at != nullptr; at = at->next)
    if (*static_cast<const std::uint32_t*>(at->data) == tag) return true;
  return false;
}

}  // namespace

int PCBAreaFill::CountIslandsTouching(const PCBSegShape& shape, std::uint32_t tag) {
  if (m_copper == nullptr) return 0;
  int touched = 0;
  // A shape without width along one scan position is a span itself: the
  // islands' own touch test answers it.
  if (shape.width == 0.0 && shape.x1 == shape.x2) {
    const PCBFillSegment span(shape.x1, std::min(shape.y1, shape.y2), shape.x2, std::max(shape.y1, shape.y2));
    for (CPtrDListNode* at = m_copper->pieces.GetHead(); at != nullptr; at = at->next) {
      auto* piece = static_cast<PCBFillPiece*>(at->data);
      touched += piece->FindTouching(&span, kTouchReach, HoldsTouch(piece, tag) ? 0 : tag);
    }
    return touched;
  }
  const TouchRegion region(shape);
  for (CPtrDListNode* at = m_copper->pieces.GetHead(); at != nullptr; at = at->next) {
    auto* piece = static_cast<PCBFillPiece*>(at->data);
    for (CPtrDListNode* s = piece->WalkFrom(region.left - kTouchReach); s != nullptr; s = s->next) {
      const PCBFillSegment* run = piece->SegmentAt(s);
      if (run->x1 > region.right + kTouchReach) break;
      if (!region.Reaches(*run, kTouchReach)) continue;
      piece->touched = 1;
      // One pad may reach an island with several spokes: its number is
      // kept once.
      if (tag != 0 && !HoldsTouch(piece, tag)) piece->touches.AddTail(new std::uint32_t(tag));
      ++touched;
      break;
    }
  }
  return touched;
}

int PCBAreaFill::ConnectIslands(PCBDesign* design, PCBItemList* pins) {
  if (design == nullptr) return -1;
  PCBNet* net = design->FindNetOfFill(this);
  if (net == nullptr) return -1;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  ctx.obstacleFill = this;
  net->AddFillConnections(&ctx, layer, this, pins);
  if (MemberWalkAborted()) Invalidate();
  return 0;
}

void PCBAreaFill::RefreshPieces(PCBCanvas*) {
  m_fillNode = 0;
  Invalidate();
}

int PCBAreaFill::CountPieces() const { return m_copper != nullptr ? m_copper->Count() : 0; }

std::uint32_t PCBAreaFill::GetPieceNode(int piece) const {
  const PCBFillPiece* at = m_copper != nullptr ? m_copper->At(piece) : nullptr;
  return at != nullptr ? at->node : 0;
}

void PCBAreaFill::SetPieceNode(int piece, std::uint32_t node) {
  PCBFillPiece* at = m_copper != nullptr ? m_copper->At(piece) : nullptr;
  if (at != nullptr) at->node = node;
}

void PCBAreaFill::RaisePieceNodes(std::uint32_t* highest) const {
  if (m_copper == nullptr) return;
  for (CPtrDListNode* at = m_copper->pieces.GetHead(); at != nullptr; at = at->next)
    static_cast<const PCBFillPiece*>(at->data)->HighestNode(highest);
}

void PCBAreaFill::JoinPieceTouches(NetConnectivity* sets) const {
  if (m_copper == nullptr) return;
  for (CPtrDListNode* at = m_copper->pieces.GetHead(); at != nullptr; at = at->next)
    static_cast<const PCBFillPiece*>(at->data)->JoinTouches(sets, m_fillNode);
}

int PCBAreaFill::CountPieceTouches(int piece) const {
  const PCBFillPiece* at = m_copper != nullptr ? m_copper->At(piece) : nullptr;
  return at != nullptr ? at->CountTouches() : 0;
}

std::uint32_t PCBAreaFill::GetPieceTouch(int piece, int index) const {
  const PCBFillPiece* at = m_copper != nullptr ? m_copper->At(piece) : nullptr;
  return at != nullptr ? at->TouchAt(index) : 0;
}

int PCBAreaFill::FillContainsPoint(const PCBPoint& point) const {
  return const_cast<PCBAreaFill*>(this)->ContainsPointIn(nullptr, &point);
}
