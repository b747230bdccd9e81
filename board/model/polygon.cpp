// The outline items' common base: the outline, its walk, its geometry and
// the item operations it hands on to the boundary segments.
#include "board/model/polygon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/geometry/kernel.h"
#include "board/model/layer.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/placeholder_item.h"
#include "board/model/vertex_list.h"

namespace {

// End points this near each other are one vertex; a point this near a
// corner lies inside.
constexpr double kEndReach = 1e-5;
// Where the containment ray and the area scan end, and where bounds start.
constexpr double kFar = 1000000.0;
// The containment ray is turned at most this many times by a degree.
constexpr int kRayTurns = 359;
// The item id of the net an outline is cleaned up in.
constexpr std::int32_t kScratchNetId = 1000000;

// The reach is tested on each axis separately, edges included, so the zone is a square: points
// 1e-5 apart in both x and y still match a reach of 1e-5.
bool Near(double ax, double ay, double bx, double by, double reach) {
  return std::fabs(ax - bx) <= reach && std::fabs(ay - by) <= reach;
}

}  // namespace

// Returns -1 both for a null list and for a point already there. The whole vector is compared,
// including points present before the caller's first addition.
int AddUniqueVertex(std::vector<PCBPoint>* vertices, const PCBPoint& point) {
  if (vertices == nullptr) return -1;
  for (const PCBPoint& v : *vertices)
    if (Near(v.x, v.y, point.x, point.y, kPCBVertexTolerance)) return -1;
  vertices->push_back(point);
  return 0;
}

// With fewer than three vertices BuildOutline returns before adding anything, so the polygon
// starts with an empty outline list.
PCBPolygon::PCBPolygon(const std::vector<PCBPoint>* vertices, PCBLayer* on, double clear)
    : layer(on), clearance(clear), m_outline(new SegmentIter) {
  if (vertices != nullptr) BuildOutline(vertices);
}

// The outline is not taken along: m_outline stays null, even though m_link is copied, until
// ShareInto, SetOutline or BuildOutline supplies a list.
PCBPolygon::PCBPolygon(const PCBPolygon& other)
    : PCBItem(other),
      xBandMask(other.xBandMask),
      yBandMask(other.yBandMask),
      layer(other.layer),
      clearance(other.clearance),
      outlineWidth(other.outlineWidth),
      state(other.state),
      unknownLayer(other.unknownLayer),
      m_outline(nullptr),
      m_link(other.m_link),
      m_editLevel(other.m_editLevel),
      m_placement(other.m_placement) {}

PCBPolygon::~PCBPolygon() { FreeOutline(); }

const char* PCBPolygon::LayerName() const { return layer != nullptr ? layer->GetName() : unknownLayer.c_str(); }

// Sharing is not stored as a flag; it is read off by comparing list pointers with the linked
// polygon. The linked item must therefore still be alive here, because dynamic_cast reads it.
bool PCBPolygon::SharesOutline() const {
  auto* source = dynamic_cast<PCBPolygon*>(m_link);
  return source != nullptr && m_outline != nullptr && source->m_outline == m_outline;
}

// Deletes the list only when this polygon is its owner; a shared one is merely let go. m_link
// stays as it was.
void PCBPolygon::FreeOutline() {
  if (!SharesOutline()) delete m_outline;
  m_outline = nullptr;
}

void PCBPolygon::ShareInto(PCBPolygon* copy) const {
  // Must come first: whether the copy's present list may be deleted is decided from its old
  // m_outline and m_link, both overwritten below.
  copy->FreeOutline();
  copy->xBandMask = xBandMask;
  copy->yBandMask = yBandMask;
  copy->layer = layer;
  copy->clearance = clearance;
  copy->outlineWidth = outlineWidth;
  copy->state = state;
  copy->unknownLayer = unknownLayer;
  copy->m_editLevel = m_editLevel;
  copy->m_placement = m_placement;
  copy->m_outline = m_outline;
  // Together with the equal m_outline, this link makes SharesOutline true for the copy, so its
  // destructor leaves the list to this polygon.
  copy->m_link = const_cast<PCBPolygon*>(this);
}

void PCBPolygon::SetOutline(SegmentIter* list) {
  // Setting the list already held must do nothing; FreeOutline would otherwise delete the very
  // list being installed.
  if (list == m_outline) return;
  FreeOutline();
  m_outline = list;
}

// The polygon is left without a list, so its destructor has nothing to free. BuildOutline and
// NormalizeOutline make a new list when they find none.
SegmentIter* PCBPolygon::ReleaseOutline() {
  SegmentIter* list = m_outline;
  m_outline = nullptr;
  return list;
}

// The design is overwritten on every call, null included. Duplicate and UpdateEndMarks read
// m_context.design later, so a call with nullptr changes what they see.
PCBItemContext* PCBPolygon::OwnContext(PCBDesign* design) {
  m_context.design = design;
  return &m_context;
}

// --- the outline --------------------------------------------------------------

int PCBPolygon::BuildOutline(const std::vector<PCBPoint>* vertices) {
  // Too few points are refused before the present outline is touched, so the old sides survive
  // this failure.
  if (vertices == nullptr || vertices->size() < 3) return -1;
  if (m_outline == nullptr) m_outline = new SegmentIter;
  int result = 0;
  m_outline->DeleteOwned();
  // Sides that DeleteOwned left in the list turn the result into -1, but the new sides are still
  // added after them.
  if (m_outline->Count() != 0) result = -1;
  const std::size_t n = vertices->size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const PCBPoint& a = (*vertices)[i];
    const PCBPoint& b = (*vertices)[i + 1];
    m_outline->AddOwned(new PCBSegment(a.x, a.y, b.x, b.y, outlineWidth, clearance, layer));
  }
  const PCBPoint& last = vertices->back();
  const PCBPoint& first = vertices->front();
  // The closing side back to the first vertex: four vertices give three sides from the loop and
  // the fourth here.
  m_outline->AddOwned(new PCBSegment(last.x, last.y, first.x, first.y, outlineWidth, clearance, layer));
  return result;
}

// Gives end points that coincide the same number, so that the walk in GetVertices can compare
// integers instead of coordinates. A triangle stored in order gets 1-2, 2-3, 3-1: the last end
// finds the number of the first start.
void PCBPolygon::NumberEndPoints() {
  if (m_outline == nullptr) return;
  CPtrDList* list = m_outline->Items();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* s = static_cast<PCBSegment*>(node->data);
    // Zero means "not numbered yet". All tags are cleared before numbering starts, since a number
    // left from an earlier run would be taken over by a neighbouring end.
    s->tags[0] = s->tags[1] = 0;
  }
  std::uint32_t counter = 1;
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* s = static_cast<PCBSegment*>(node->data);
    for (int end = 0; end < 2; ++end) {
      if (s->tags[end] != 0) continue;
      const double x = end == 0 ? s->x1 : s->x2;
      const double y = end == 0 ? s->y1 : s->y2;
      for (CPtrDListNode* other = list->GetHead(); other != nullptr && s->tags[end] == 0; other = other->next) {
        // A side is never matched with itself, so the two ends of a very short side do not take
        // their number from each other.
        if (other == node) continue;
        auto* d = static_cast<PCBSegment*>(other->data);
        if (d->tags[0] != 0 && Near(d->x1, d->y1, x, y, kEndReach))
          s->tags[end] = d->tags[0];
        else if (d->tags[1] != 0 && Near(d->x2, d->y2, x, y, kEndReach))
          s->tags[end] = d->tags[1];
      }
      if (s->tags[end] == 0) s->tags[end] = counter++;
    }
  }
}

// The box spans the end points alone; outlineWidth is not added. Without sides it stays inverted
// (left 1000000, right -1000000), which Area turns into a negative step and answers with 0. The
// result is 1 even for a null out.
int PCBPolygon::GetBounds(PCBRect* out) const {
  if (out == nullptr) return 1;
  PCBRect box{kFar, -kFar, -kFar, kFar};
  if (m_outline != nullptr)
    for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next) {
      auto* s = static_cast<PCBSegment*>(node->data);
      box.left = std::min({box.left, s->x1, s->x2});
      box.right = std::max({box.right, s->x1, s->x2});
      box.bottom = std::min({box.bottom, s->y1, s->y2});
      box.top = std::max({box.top, s->y1, s->y2});
    }
  *out = box;
  return 1;
}

// Walks the sides from end to end by their tags and appends each corner once. The stored order and
// direction of the sides do not matter. On a failed walk the corners found so far remain in the
// list, so check for kPCBWalkDone before using them.
int PCBPolygon::GetVertices(PCBLayer* on, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext*) {
  if (on != layer) return 0;
  if (bounds != nullptr) GetBounds(bounds);
  if (vertices == nullptr) return -1;
  NumberEndPoints();
  CPtrDList* list = m_outline != nullptr ? m_outline->Items() : nullptr;
  CPtrDListNode* start = list != nullptr ? list->GetHead() : nullptr;
  if (start == nullptr) return BOARD_MSG_POLYGON_TOO_FEW_POINTS;
  const int n = list->GetCount();
  auto* s = static_cast<PCBSegment*>(start->data);
  std::vector<PCBPoint>& out = vertices->vertices;
  const std::size_t before = out.size();
  AddUniqueVertex(&out, PCBPoint{s->x1, s->y1});
  // The walk is closed once it arrives back at the number of the first side's start.
  const std::uint32_t target = s->tags[0];
  std::uint32_t current = s->tags[1];
  // Caps the tag comparisons of the whole walk, 16 for four sides, so that a tangled outline
  // cannot keep it running. Sides stored in order cost one comparison per step.
  long budget = static_cast<long>(n) * n;
  int steps = 0;
  auto after = [list](CPtrDListNode* at) { return at->next != nullptr ? at->next : list->GetHead(); };
  // The side last walked; the scan runs from the one after it round the
  // list back to it, so that a side lying reversed is met from its end
  // without walking the side just taken back again.
  CPtrDListNode* walked = start;
  while (current != target && steps < n && budget > 0) {
    // The first side that starts at the current end, else the first that
    // ends there.
    CPtrDListNode* match = nullptr;
    bool fromStart = true;
    // pass is also the index into tags: 0 looks at starts, 1 at ends. With a single side,
    // after(walked) is walked itself, so nothing is compared and the outline counts as
    // unconnected.
    for (int pass = 0; pass < 2 && match == nullptr; ++pass)
      for (CPtrDListNode* at = after(walked); at != walked && budget > 0; at = after(at)) {
        --budget;
        if (static_cast<PCBSegment*>(at->data)->tags[pass] == current) {
          match = at;
          fromStart = pass == 0;
          break;
        }
      }
    if (match == nullptr) return BOARD_MSG_POLYGON_UNCONNECTED;
    walked = match;
    auto* d = static_cast<PCBSegment*>(match->data);
    // Adds the corner where the side is entered. Its far corner is added by the next step, and the
    // last side's far corner is the first vertex, already in the list.
    AddUniqueVertex(&out, fromStart ? PCBPoint{d->x1, d->y1} : PCBPoint{d->x2, d->y2});
    current = fromStart ? d->tags[1] : d->tags[0];
    ++steps;
  }
  if (current != target) return BOARD_MSG_POLYGON_UNCONNECTED;
  // Counts only what this call added. Corners that AddUniqueVertex dropped as duplicates are
  // missing, so a closed walk over three sides can still be too few points.
  return out.size() - before >= 3 ? kPCBWalkDone : BOARD_MSG_POLYGON_TOO_FEW_POINTS;
}

// --- geometry -----------------------------------------------------------------

double PCBPolygon::Area(PCBItemContext* ctx) {
  if (ctx == nullptr || m_outline == nullptr) return 0.0;
  PCBRect box;
  GetBounds(&box);
  const double w = box.right - box.left;
  const double h = box.top - box.bottom;
  const double step = 0.004 * std::max(w, h);
  // Written as a negation so that a NaN step is refused as well; a zero or negative step would
  // keep the scan from ever reaching its end.
  if (!(step > 0.0)) return 0.0;
  // Far from the origin a step may be lost in the coordinates: no scan.
  if (!(box.top - step < box.top) || !(box.bottom - step < box.bottom)) return 0.0;
  const double left = box.left - 2 * step;
  const double right = box.right + 2 * step;
  const double top = box.top + 2 * step;
  const double bottom = box.bottom - 2 * step;
  const double wide = right - left;
  double sum = 0.0;
  double y = top;
  bool degenerate = false;
  double remembered = 0.0;
  std::vector<double> crossings;
  CPtrDList* list = m_outline->Items();
  // The line's upper end lies at y + wide, so the scan goes on until that end too has passed the
  // bottom.
  while (y > bottom - wide) {
    // The line from (left, y + wide) to (right, y): x + y = k.
    const double k = left + y + wide;
    crossings.clear();
    bool clean = true;
    for (CPtrDListNode* node = list->GetHead(); node != nullptr && clean; node = node->next) {
      auto* s = static_cast<PCBSegment*>(node->data);
      if (std::max(s->y1, s->y2) < y || std::min(s->y1, s->y2) > y + wide) continue;
      // f1 and f2 tell on which side of the line each end lies. Equal values mean a side parallel
      // to the line, skipped because the division below would be by zero.
      const double f1 = s->x1 + s->y1 - k;
      const double f2 = s->x2 + s->y2 - k;
      if ((f1 > 0.0 && f2 > 0.0) || (f1 < 0.0 && f2 < 0.0) || f1 == f2) continue;
      const double t = f1 / (f1 - f2);
      const double x = s->x1 + t * (s->x2 - s->x1);
      const double yy = s->y1 + t * (s->y2 - s->y1);
      // A line through a corner could count that corner for both adjoining sides and upset the
      // pairing, so the whole line is discarded and tried again slightly lower.
      if (Near(x, yy, s->x1, s->y1, kEndReach) || Near(x, yy, s->x2, s->y2, kEndReach)) {
        clean = false;
        break;
      }
      crossings.push_back(x);
    }
    if (!clean) {
      if (!degenerate) remembered = y;
      degenerate = true;
      // The small move, unless the coordinates are too large to show it.
      y = y - kEndReach < y ? y - kEndReach : y - step;
      continue;
    }
    if (degenerate) {
      // Goes back to the regular position after a shifted line, so that the small moves do not add
      // up. If y = 3 hit a corner and 2.99999 was clean, the next line is 3 - step.
      y = remembered;
      degenerate = false;
    }
    y -= step;
    // An odd number of crossings means that the outline is not closed; the whole area is then 0,
    // not just this line's share.
    if (crossings.size() % 2 != 0) return 0.0;
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings alternate between entering and leaving, so the spans 0-1, 2-3 and so on lie
    // inside.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) sum += std::fabs(crossings[i] - crossings[i + 1]);
  }
  return sum * step;
}

// Passes the stored design back in, because OwnContext would otherwise replace it.
double PCBPolygon::ComputeArea() { return Area(OwnContext(m_context.design)); }

// Even-odd test: a ray from the point crosses the sides an odd number of times when the point is
// inside.
int PCBPolygon::ContainsPointIn(PCBItemContext*, const PCBPoint* point) {
  if (point == nullptr || m_outline == nullptr) return 0;
  CPtrDList* list = m_outline->Items();
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    auto* s = static_cast<PCBSegment*>(node->data);
    if (Near(point->x, point->y, s->x1, s->y1, kEndReach) || Near(point->x, point->y, s->x2, s->y2, kEndReach))
      return 1;
  }
  PCBSegment ray(point->x, point->y, kFar, point->y, 0.0, 0.0, nullptr);
  PCBPlacement turn;
  turn.orgx = point->x;
  turn.orgy = point->y;
  turn.a = 1.0;
  for (int turns = 0; turns <= kRayTurns; ++turns) {
    int crossings = 0;
    bool restart = false;
    for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
      auto* s = static_cast<PCBSegment*>(node->data);
      PCBPoint at;
      if (ray.IntersectLines(s, &at) != 1) continue;
      if (Near(at.x, at.y, s->x1, s->y1, kEndReach) || Near(at.x, at.y, s->x2, s->y2, kEndReach)) {
        // A hit on a side's end cannot be counted reliably, so this count is dropped and the ray
        // is turned about the point for a fresh one.
        restart = true;
        break;
      }
      // A crossing at the point itself is left out, so for a point lying on a side the remaining
      // crossings decide.
      if (!Near(at.x, at.y, point->x, point->y, kEndReach)) ++crossings;
    }
    if (!restart) return crossings % 2;
    PCBPoint far{ray.x2, ray.y2};
    far.Transform(&turn);
    ray.x2 = far.x;
    ray.y2 = far.y;
  }
  // Every direction tried met a corner; the point is reported as outside.
  return 0;
}

// Edges are appended only after a complete walk, so a failure leaves the caller's vector
// unchanged. They follow the walk's direction, not that of the stored sides.
int PCBPolygon::MakeEdgeList(PCBLayer* on, std::vector<PCBSegShape>* edges) {
  if (edges == nullptr) return 0;
  PCBShapeList walk;
  if (GetVertices(on, nullptr, &walk, nullptr) != kPCBWalkDone) return 0;
  const std::size_t n = walk.vertices.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PCBPoint& a = walk.vertices[i];
    // The modulo closes the ring: with four corners, edge 3 runs from corner 3 to corner 0.
    const PCBPoint& b = walk.vertices[(i + 1) % n];
    PCBSegShape edge;
    edge.x1 = a.x;
    edge.y1 = a.y;
    edge.x2 = b.x;
    edge.y2 = b.y;
    edges->push_back(edge);
  }
  return 1;
}

int PCBPolygon::OverlapsPolygon(PCBLayer* on, PCBPolygon* other) {
  if (on == nullptr || other == nullptr || layer != on || other->layer != on) return 0;
  std::vector<PCBSegShape> mine, theirs;
  if (!MakeEdgeList(on, &mine) || !other->MakeEdgeList(on, &theirs)) return 0;
  // The kernel finds one list inside the other only when that one is
  // given first: asked both ways.
  PCBPoint at;
  const int countMine = static_cast<int>(mine.size()), countTheirs = static_cast<int>(theirs.size());
  return OutlineOutlineOverlap(mine.data(), countMine, theirs.data(), countTheirs, &at) != PCB_OVERLAP_APART ||
                 OutlineOutlineOverlap(theirs.data(), countTheirs, mine.data(), countMine, &at) != PCB_OVERLAP_APART
             ? 1
             : 0;
}

int PCBPolygon::NormalizeOutline(PCBDesign* design) {
  if (design == nullptr) return -1;
  if (m_outline == nullptr) m_outline = new SegmentIter;
  // The outline goes through the net's clean-up as the segments of a
  // net of its own; borrowed sides stay borrowed.
  PCBNet scratch;
  scratch.SetNetId(kScratchNetId);
  SegmentIter* sides = scratch.Segments();
  const PCBItem* mark = m_outline->GetFrontMark();
  bool borrowed = mark != nullptr;
  std::vector<PCBSegment*> front;
  // The borrowed sides stand at the front of the list, up to and including the front mark; those
  // after it are owned. Without a mark all are owned.
  for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* side = static_cast<PCBSegment*>(node->data);
    if (borrowed)
      front.push_back(side);
    else
      sides->AddOwned(side);
    if (side == mark) borrowed = false;
  }
  // Added back to front so that they regain their order at the head of the list: for A, B, first B
  // goes in, then A before it.
  for (auto it = front.rbegin(); it != front.rend(); ++it) sides->AddBorrowed(*it);
  // Emptied before the delete, because the sides live on in the scratch net.
  m_outline->Items()->RemoveAll();
  delete m_outline;
  m_outline = nullptr;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  const int result = scratch.UpdateMasksAndRepair(&ctx, 0, 0);
  // What came out, taken back in the same order and ownership.
  auto* outline = new SegmentIter;
  sides = scratch.Segments();
  mark = sides->GetFrontMark();
  borrowed = mark != nullptr;
  front.clear();
  for (CPtrDListNode* node = sides->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* side = static_cast<PCBSegment*>(node->data);
    if (borrowed)
      front.push_back(side);
    else
      outline->AddOwned(side);
    if (side == mark) borrowed = false;
  }
  for (auto it = front.rbegin(); it != front.rend(); ++it) outline->AddBorrowed(*it);
  // The sides now belong to outline, so the scratch net must let go of them before its destructor
  // runs at the end of this method.
  scratch.ClearMembers();
  m_outline = outline;
  NumberEndPoints();
  return result;
}

// One cell per mask bit, 32 each way: a region 64 wide and 32 high has cells of 2 by 1.
int PCBPolygon::CellSize(const PCBRect* region, PCBPoint* out) {
  if (region == nullptr || out == nullptr) return -1;
  out->x = (region->right - region->left) / 32.0;
  out->y = (region->top - region->bottom) / 32.0;
  return 0;
}

int PCBPolygon::ComputeBandMasks(PCBItemContext*, const PCBRect* region, const PCBPoint* cellSize) {
  if (region == nullptr) return -1;
  PCBPoint cell;
  if (cellSize != nullptr)
    cell = *cellSize;
  else
    CellSize(region, &cell);
  PCBRect box;
  GetBounds(&box);
  // Only a box wholly beyond an edge clears the masks; one that just touches the region goes on to
  // the cell count.
  if (box.right < region->left || box.left > region->right || box.top < region->bottom || box.bottom > region->top) {
    xBandMask = yBandMask = 0;
    return 0;
  }
  // Whole cells between two edges; none when the polygon reaches past the
  // region's edge.
  auto cells = [](double gap, double size) {
    // Rounding down keeps a partly covered cell set, and a useless cell size trims nothing, so a
    // mask errs towards covering too much. The cap of 32 is applied before the cast to int.
    if (!(size > 0.0) || gap <= 0.0) return 0;
    const double n = std::floor(gap / size);
    return n >= 32.0 ? 32 : static_cast<int>(n);
  };
  // 32 bits are handled apart because shifting a 32-bit value by 32 is undefined.
  auto keepLow = [](int bits) -> std::uint32_t { return bits >= 32 ? 0xFFFFFFFFu : (bits <= 0 ? 0u : (1u << bits) - 1u); };
  // Bit 31 is the leftmost column and the bottom row; bit 0 the rightmost
  // column and the top row.
  std::uint32_t x = 0xFFFFFFFFu, y = 0xFFFFFFFFu;
  // Example with cells of 1 in a region from 0 to 32 and a box from 4 to 10: four free cells on
  // the left clear bits 31 to 28, and 22 on the right clear bits 21 to 0. Bits 27 to 22 remain,
  // 0x0FC00000.
  x &= keepLow(32 - cells(box.left - region->left, cell.x));
  x &= ~keepLow(cells(region->right - box.right, cell.x));
  y &= keepLow(32 - cells(box.bottom - region->bottom, cell.y));
  y &= ~keepLow(cells(region->top - box.top, cell.y));
  xBandMask = x;
  yBandMask = y;
  return 0;
}

int PCBPolygon::DrawBody(PCBCanvas*) { return 0; }

// --- item operations ------------------------------------------------------------

int PCBPolygon::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  if (canvas == nullptr || !LayerShows(layer)) return 0;
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  if (SelectPen(&canvas->pen, &canvas->brush) != 0) canvas->CreatePen();
  return DrawBody(canvas);
}

int PCBPolygon::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // A refusal by the filter returns before SetBits, so PCB_LIT keeps its earlier value; otherwise
  // the bit follows whether something was drawn.
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  const int drawn = Draw(CanvasOf(ctx), nullptr);
  SetBits(&state, PCB_LIT, drawn);
  return drawn ? 1 : 0;
}

int PCBPolygon::DrawPlain(PCBCanvas* canvas) {
  // The canvas stays in m_context after the call, and the design stored there is cleared.
  OwnContext(nullptr)->canvas = canvas;
  return Draw(canvas, nullptr);
}

int PCBPolygon::Redraw(PCBItemContext* ctx) {
  int drawn = 0;
  PCBCanvas* canvas = CanvasOf(ctx);
  // The body is drawn only for a selected outline, while the sides get their redraw in either
  // case.
  if (IsSelected() && canvas != nullptr && !canvas->suppressBodies) drawn = Draw(canvas, nullptr);
  if (m_outline != nullptr && m_outline->RedrawMembers(ctx)) drawn = 1;
  return drawn;
}

void PCBPolygon::AddExtent(PCBItemContext* ctx) {
  if (m_outline != nullptr) m_outline->GrowExtentMembers(ctx);
}
void PCBPolygon::GrowExtent(PCBItemContext* ctx) { AddExtent(ctx != nullptr ? ctx : OwnContext(nullptr)); }

double PCBPolygon::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (m_outline == nullptr) return kPCBNoDistance;
  return m_outline->PickDistanceMembers(ctx, point);
}

double PCBPolygon::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  PCBItemContext* at = ctx != nullptr ? ctx : OwnContext(nullptr);
  // Starts a new search. DistanceToPoint leaves bestDistance alone, so that several items can
  // compete within one context.
  at->bestDistance = kPCBNoDistance;
  return DistanceToPoint(at, point);
}

int PCBPolygon::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  return m_outline != nullptr ? m_outline->CountPickedMembers(nullptr, rect) : 0;
}
int PCBPolygon::CountInRect(const PCBRect* rect) { return PickInRect(nullptr, rect); }

void PCBPolygon::NearestPoint(int, PCBPoint* point) {
  // Uses m_context with its bestDistance as it stands, whereas PickNearest resets the distance
  // first.
  if (m_outline != nullptr) m_outline->PickNearestMembers(&m_context, point);
}

void PCBPolygon::PickNearest(PCBPoint* point, PCBItemContext* ctx) {
  PCBItemContext* at = ctx != nullptr ? ctx : OwnContext(nullptr);
  at->bestDistance = kPCBNoDistance;
  if (m_outline != nullptr) m_outline->PickNearestMembers(at, point);
}

void PCBPolygon::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (m_outline != nullptr) m_outline->CollectMemberShapes(nullptr, list, transform);
}
void PCBPolygon::AddSelectedShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (m_outline != nullptr) m_outline->CollectSelectedMemberShapes(nullptr, list, transform);
}
int PCBPolygon::CollectShapes(PCBShapeList* list, const PCBPlacement* transform) {
  AddShapes(0, list, transform);
  return 1;
}
int PCBPolygon::CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) {
  AddSelectedShapes(0, list, transform);
  return 1;
}

// Moves the sides themselves, so the move shows in every polygon that shares this list.
void PCBPolygon::Translate(double dx, double dy) {
  if (m_outline != nullptr) m_outline->TranslateMembers(dx, dy);
}

// Nothing to copy gives 0 with *out untouched, so callers must preset *out to tell this from
// success. The design comes from m_context, which DuplicateInto fills beforehand.
int PCBPolygon::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (out == nullptr || !IsSelected() || m_outline == nullptr) return 0;
  auto* copy = dynamic_cast<PCBPolygon*>(Clone());
  if (copy == nullptr) return -1;
  auto outline = std::make_unique<SegmentIter>();
  for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next) {
    PCBSegment* segment = static_cast<PCBSegment*>(node->data)->Copy();
    segment->Transform(transform);
    outline->AddOwned(segment);
  }
  copy->m_outline = outline.release();
  // Cuts the tie to any earlier source: the new list is the copy's own and is deleted with it.
  copy->m_link = nullptr;
  copy->NormalizeOutline(m_context.design);
  // NormalizeOutline returns before numbering when there is no design, so the ends are numbered
  // here in that case.
  copy->NumberEndPoints();
  copy->state |= PCB_FILL_STALE;
  *out = copy;
  return 0;
}

int PCBPolygon::DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) {
  OwnContext(DesignOf(ctx));
  return Duplicate(0, transform, out);
}

// Selection is held by the sides, not the polygon: one selected side is enough, and SetSelected
// passes its value on to the sides.
int PCBPolygon::IsSelected() { return m_outline != nullptr && m_outline->AnyMemberSelected() ? 1 : 0; }

void PCBPolygon::SetSelected(int on) {
  if (m_outline != nullptr) m_outline->SetMembersSelected(on);
}

void PCBPolygon::ClearPicked() {
  state &= ~PCB_PICKED;
  if (m_outline != nullptr) m_outline->ClearMembersPicked();
}

int PCBPolygon::SelectPicked(PCBItemContext* ctx) {
  return m_outline != nullptr ? m_outline->SelectPickedMembers(ctx) : 0;
}
int PCBPolygon::SelectPickedAll() { return SelectPicked(OwnContext(nullptr)); }

// The context is not looked at: the whole outline is deselected whatever is current.
int PCBPolygon::DeselectIfCurrent(PCBItemContext*) {
  SetSelected(0);
  return 0;
}

void PCBPolygon::SetLink(PCBItem* previous) { m_link = previous; }

int PCBPolygon::PassesFilter(const PCBPickFilter* filter) { return PassesFilterIn(OwnContext(nullptr), filter); }

int PCBPolygon::UpdateEndMarks() {
  NumberEndPoints();
  PCBDesign* design = m_context.design;
  // Without a design in m_context the sides are updated with options 0.
  if (m_outline != nullptr) m_outline->UpdateEnds(design != nullptr ? design->GetEnvironmentOptions() : 0);
  return 0;
}

int PCBPolygon::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  *out = new PCBPlaceholderItem;
  if (PCBCanvas* canvas = GetBoardCanvas()) canvas->DrawItem(this);
  return 0;
}
int PCBPolygon::SplitOff(PCBItem** out, PCBItemContext* ctx) {
  // Duplicate skips an unselected outline, so everything is selected first. The original keeps its
  // sides and stays selected.
  SetSelected(1);
  const PCBPlacement identity;
  return DuplicateInto(&identity, out, ctx);
}
