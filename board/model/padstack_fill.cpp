// What a padstack gives an area fill: the octagon the pour keeps clear of
// around a pad, and the shapes (thermal spokes, or the grown pad) that
// join a pad of the fill's own net to the copper poured around it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/area_fill.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/shape_records.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180.0;
// Sizes closer than this are the same (an oval as high as wide is round).
constexpr double kSameSize = 1e-6;
// tan(22.5 degrees): how far the diagonal sides of an octagon around a
// corner reach along the straight ones.
constexpr double kCornerCut = 0.41421356237309503;
// How far a spoke reaches past the gap, so that it meets the copper
// beyond the obstacle's edge (which lies half a copper line inside it).
constexpr double kSpokeBeyondGap = 0.002;
// The direction bits of the grown-outline connection shape.
constexpr int kOutlineBits = 0xff;

// (x, y) turned by degrees about the origin and moved to (cx, cy).
PCBPoint Place(double cx, double cy, double degrees, double x, double y) {
  const double a = degrees * kDegrees;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return PCBPoint{cx + c * x - s * y, cy + s * x + c * y};
}

bool SpanHolds(const PCBPadItem* item, const PCBLayer* layer) {
  if (item == nullptr || layer == nullptr) return false;
  const PCBLayer* start = const_cast<PCBPadItem*>(item)->GetStartLayer();
  const PCBLayer* end = const_cast<PCBPadItem*>(item)->GetEndLayer();
  if (start == nullptr || end == nullptr) return false;
  const int at = layer->GetOrder();
  return at >= std::min(start->GetOrder(), end->GetOrder()) && at <= std::max(start->GetOrder(), end->GetOrder());
}

// The least a pad (or, for holes, a drill) keeps the pour at.
double PadPourClearance(const PCBItemContext* ctx) {
  const PCBDesign* design = DesignOf(ctx);
  return design != nullptr ? std::max(0.0, design->GetPadPourClearance()) : 0.0;
}

double HolePourClearance(const PCBItemContext* ctx) {
  const PCBDesign* design = DesignOf(ctx);
  return design != nullptr ? std::max(0.0, design->GetHolePourClearance()) : 0.0;
}

// The layer table the context offers, else its design's.
const PCBLayerTable* TableOf(const PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->layers != nullptr) return ctx->layers;
  return ctx->design != nullptr ? ctx->design->GetLayerTable() : nullptr;
}

// The eight corners at radius r / cos 22.5 about (cx, cy), the first at
// start degrees.
void Octagon(double cx, double cy, double r, double start, std::vector<PCBPoint>* out) {
  const double reach = r * kPCBOctagonOverCircle;
  for (int k = 0; k < 8; ++k) {
    const double a = (start + 45.0 * k) * kDegrees;
    out->push_back(PCBPoint{cx + reach * std::cos(a), cy + reach * std::sin(a)});
  }
}

}  // namespace

int PCBPadstack::AddObstacles(const PCBItemContext* ctx, PCBPadItem* item, double x, double y, double angle,
                              int mirrored, const PCBLayer* layer, double extra, PCBShapeList* out) const {
  if (out == nullptr || !SpanHolds(item, layer)) return 0;
  const double turn = mirrored ? 180.0 - angle : angle;
  const double floor = PadPourClearance(ctx);
  const PCBLayerTable* table = TableOf(ctx);
  const PCBLayer* top = table != nullptr ? table->GetTop() : nullptr;
  const PCBLayer* bottom = table != nullptr ? table->GetBottom() : nullptr;
  const int at = layer->GetOrder();
  if (removeUnusedInnerPads && top != nullptr && bottom != nullptr && top->GetOrder() < at &&
      at < bottom->GetOrder() && !item->IsConnectedOn(layer, 0) && !item->IsConnectedOn(layer, 1)) {
    // The unused inner pad is not there: only the hole keeps its distance.
    if (drillDiameter <= 0.0) return 0;
    Octagon(x, y, drillDiameter / 2.0 + std::max(drillClearance, HolePourClearance(ctx)) + extra, turn + 22.5,
            &out->vertices);
    return 8;
  }
  const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
  if (pad == nullptr) return 0;
  const double grow = std::max(pad->clearance, floor) + extra;
  const double w = pad->width;
  const double h = pad->height;
  const std::int32_t shape = pad->shape.Get();
  if (shape == PCB_PAD_ROUND || (shape == PCB_PAD_OVAL && std::fabs(w - h) <= kSameSize)) {
    Octagon(x, y, std::max(w, h) / 2.0 + grow, turn + 22.5, &out->vertices);
    return 8;
  }
  if (shape == PCB_PAD_OVAL) {
    // Four corners about each end centre, so that the long sides run
    // along the oval's straight edges.
    const bool wide = w > h;
    const double half = std::fabs(w - h) / 2.0;
    const double axis = turn + (wide ? 0.0 : 90.0);
    const double reach = (std::min(w, h) / 2.0 + grow) * kPCBOctagonOverCircle;
    for (int k = 0; k < 4; ++k) {
      const double a = (-67.5 + 45.0 * k) * kDegrees;
      out->vertices.push_back(Place(x, y, axis, half + reach * std::cos(a), reach * std::sin(a)));
    }
    for (int k = 0; k < 4; ++k) {
      const double a = (112.5 + 45.0 * k) * kDegrees;
      out->vertices.push_back(Place(x, y, axis, -half + reach * std::cos(a), reach * std::sin(a)));
    }
    return 8;
  }
  // A square or rectangular pad: straight sides at the grown edges, the
  // diagonal ones at the grown corners' distance.
  const double ax = w / 2.0 + grow;
  const double ay = h / 2.0 + grow;
  const double cx = w / 2.0 + grow * kCornerCut;
  const double cy = h / 2.0 + grow * kCornerCut;
  const double local[8][2] = {{ax, -cy}, {ax, cy}, {cx, ay}, {-cx, ay}, {-ax, cy}, {-ax, -cy}, {-cx, -ay}, {cx, -ay}};
  for (const auto& corner : local) out->vertices.push_back(Place(x, y, turn, corner[0], corner[1]));
  return 8;
}

int PCBPadstack::ConnectionShapes(const PCBItemContext* ctx, PCBPadItem* item, double x, double y, double angle,
                                  int mirrored, const PCBLayer* layer, std::vector<PCBSegShape>* out,
                                  std::vector<int>* bits) const {
  if (out == nullptr || !SpanHolds(item, layer)) return 0;
  const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
  if (pad == nullptr) return 0;
  const double turn = mirrored ? 180.0 - angle : angle;
  const double reach = std::max(pad->clearance, PadPourClearance(ctx)) + kSpokeBeyondGap;
  const double w = pad->width;
  const double h = pad->height;
  const std::int32_t shape = pad->shape.Get();
  auto add = [&](PCBSegShape seg, int bit) {
    out->push_back(seg);
    if (bits != nullptr) bits->push_back(bit);
  };
  if (pad->spokeWidth <= 0.0) {
    // No spokes: the pad joins the copper around it directly.
    if (shape == PCB_PAD_ROUND || shape == PCB_PAD_OVAL) {
      const double half = shape == PCB_PAD_ROUND ? 0.0 : std::fabs(w - h) / 2.0;
      const double axis = turn + (w >= h || shape == PCB_PAD_ROUND ? 0.0 : 90.0);
      const double thick = (shape == PCB_PAD_ROUND ? std::max(w, h) : std::min(w, h)) + 2.0 * reach;
      const PCBPoint a = Place(x, y, axis, -half, 0.0);
      const PCBPoint b = Place(x, y, axis, half, 0.0);
      add(PCBSegShape{a.x, a.y, b.x, b.y, thick, PCB_SEG_END_ROUND}, kOutlineBits);
    } else {
      const PCBPoint a = Place(x, y, turn, -(w / 2.0 + reach), 0.0);
      const PCBPoint b = Place(x, y, turn, w / 2.0 + reach, 0.0);
      add(PCBSegShape{a.x, a.y, b.x, b.y, h + 2.0 * reach, PCB_SEG_END_FLAT}, kOutlineBits);
    }
    return 1;
  }
  // Diagonal spokes only where the pad is round: a corner of a square
  // pad lies beyond half its size, so a diagonal spoke of that reach would
  // end inside the clearance.
  const int first = shape == PCB_PAD_ROUND && pad->orientation > 0.0 ? 1 : 0;
  const double spoke = pad->spokeWidth;
  int added = 0;
  for (int k = first; k < 8; k += 2) {
    const double size = (k == 0 || k == 4) ? w : h;
    const double from = std::max(0.0, size / 2.0 - spoke);
    const double to = size / 2.0 + reach;
    const double a = turn + 45.0 * k;
    const PCBPoint p = Place(x, y, a, from, 0.0);
    const PCBPoint q = Place(x, y, a, to, 0.0);
    add(PCBSegShape{p.x, p.y, q.x, q.y, spoke, PCB_SEG_END_FLAT}, 1 << k);
    ++added;
  }
  return added;
}

int PCBPadstack::AddConnectionShapes(const PCBItemContext* ctx, PCBPadItem* item, const PCBLayer* layer,
                                     PCBAreaFill* fill, double x, double y, double angle, int mirrored) const {
  if (fill == nullptr || item == nullptr || layer == nullptr) return 0;
  std::vector<PCBSegShape> shapes;
  std::vector<int> bits;
  ConnectionShapes(ctx, item, x, y, angle, mirrored, layer, &shapes, &bits);
  const int order = layer->GetOrder();
  int joined = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const std::uint32_t tag = static_cast<std::uint32_t>(item->GetNode());
    if (fill->CountIslandsTouching(shapes[i], tag) == 0) continue;
    ++joined;
    item->SetFillEntry(order, static_cast<std::uint8_t>(item->GetFillEntry(order) | bits[i]));
  }
  return joined;
}
