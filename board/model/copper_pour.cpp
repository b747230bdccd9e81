// The pour of an area fill: the copper that fills its outline on its layer
// while keeping clear of every obstacle the design's items give (each an
// octagon already grown by its clearance) and of the area voids of the
// layer, found by a sweep of vertical scan lines and grouped into islands.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/member_list.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/polygon.h"
#include "board/model/shape_records.h"

namespace {

constexpr double kColumnStep = 0.002;
constexpr double kMargin = 2 * kColumnStep;
constexpr double kScanReach = 1000000.0;
// A column through an outline vertex moves this far right and is scanned
// again; one that stays degenerate this many times ends the pour.
constexpr double kNudge = 1e-6;
constexpr int kMostNudges = 1000;
constexpr double kVertexReach = 1e-6;
// A crossing that opens copper (fill entry, obstacle exit) is marked by an
// x far off the board.
constexpr double kOpensX = 1000000.0;
constexpr double kOpensSeen = 100000.0;
// Half the width of the copper lines the obstacles keep away from.
constexpr double kHalfLine = 0.0015;
constexpr int kGroup = 8;

bool NearEnd(const PCBPoint& at, double x, double y) {
  return std::fabs(at.y - y) < kVertexReach && std::fabs(at.x - x) < kVertexReach;
}

enum CrossingResult { kCrossed, kDegenerate };

// The crossings of the scan line at x with outline's sides, appended to
// out; kDegenerate when one lies on a side's end point.
CrossingResult Cross(const PCBSegment& scan, double x, SegmentIter* outline, std::vector<PCBPoint>* out) {
  if (outline == nullptr) return kCrossed;
  for (CPtrDListNode* at = outline->Items()->GetHead(); at != nullptr; at = at->next) {
    const auto* side = static_cast<const PCBSegment*>(at->data);
    if (std::max(side->x1, side->x2) < x || std::min(side->x1, side->x2) > x) continue;
    PCBPoint crossing;
    if (scan.IntersectLines(side, &crossing) != 1) continue;
    if (NearEnd(crossing, side->x1, side->y1) || NearEnd(crossing, side->x2, side->y2)) return kDegenerate;
    out->push_back(crossing);
  }
  return kCrossed;
}

void SortByY(std::vector<PCBPoint>* points) {
  std::sort(points->begin(), points->end(), [](const PCBPoint& a, const PCBPoint& b) { return a.y < b.y; });
}

// A temporary outline on layer from vertices, with its masks over the
// fill's bounds.
std::unique_ptr<PCBAreaFill> Candidate(const std::vector<PCBPoint>& vertices, double sequence, PCBLayer* layer,
                                       const PCBRect& bounds, const PCBPoint& cell) {
  auto candidate = std::make_unique<PCBAreaFill>(&vertices, 0.0, sequence, layer);
  candidate->ComputeBandMasks(nullptr, &bounds, &cell);
  return candidate;
}

}  // namespace

int PCBAreaFill::NeedsRegeneration() const {
  return (state & PCB_FILL_STALE) != 0 && displayMode.Get() != PCB_FILL_DRAFT ? 1 : 0;
}

int PCBAreaFill::Generate(PCBDesign* design, PCBItemList* pins) {
  if (design == nullptr || pins == nullptr) return -1;
  const bool solid = displayMode.Get() == PCB_FILL_SOLID;
  if ((state & PCB_FILL_STALE) || !solid) DiscardCopper();
  if (m_copper != nullptr || !solid) return 0;

  // Whatever stops the pour leaves no copper and the fill stale, so that
  // the next regeneration tries again: partial copper is never kept.
  auto fail = [this]() {
    Invalidate();
    return -1;
  };

  PCBRect bounds;
  GetBounds(&bounds);
  PCBPoint cell;
  CellSize(&bounds, &cell);
  ComputeBandMasks(nullptr, &bounds, &cell);

  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  ctx.obstacleFill = this;
  PCBShapeList found;
  if (design->CollectObstacles(&ctx, layer, kHalfLine, &found) < 0) return fail();

  // An obstacle counts where its outline meets the fill's: a test of its
  // edges' midpoints alone would pour over one that only straddles a
  // corner of the fill.
  std::vector<std::unique_ptr<PCBAreaFill>> obstacles;
  double sequence = 1.0;
  auto offer = [&](const std::vector<PCBPoint>& vertices) {
    std::unique_ptr<PCBAreaFill> candidate = Candidate(vertices, sequence, layer, bounds, cell);
    if ((candidate->xBandMask & xBandMask) == 0 || (candidate->yBandMask & yBandMask) == 0) return;
    if (!OverlapsPolygon(layer, candidate.get())) return;
    obstacles.push_back(std::move(candidate));
    sequence += 1.0;
  };
  const std::vector<PCBPoint>& vertices = found.vertices;
  for (std::size_t from = 0;; from += kGroup) {
    if (MemberWalkAborted()) return fail();
    // A short last group is no octagon.
    if (vertices.size() - from < kGroup) break;
    offer(std::vector<PCBPoint>(vertices.begin() + static_cast<std::ptrdiff_t>(from),
                                vertices.begin() + static_cast<std::ptrdiff_t>(from + kGroup)));
  }

  PCBItemList voids;
  design->CollectByKind(&voids, 2);
  for (CPtrDListNode* at = voids.GetHead(); at != nullptr; at = at->next) {
    PCBShapeList walk;
    // A walk that loses its way round a void (past its budget, or a gap)
    // gives only part of its corners: cutting that shape would pour copper
    // where the void lies.
    if (static_cast<PCBItem*>(at->data)->GetVertices(layer, nullptr, &walk, &ctx) == BOARD_MSG_POLYGON_UNCONNECTED)
      return fail();
    if (walk.vertices.size() > 2) offer(walk.vertices);
  }

  if (ScanFill(bounds, cell, obstacles) == 0) return fail();
  // The islands learn what of the fill's own net they join; a fill that
  // no net holds keeps its copper untagged.
  if (m_copper != nullptr) ConnectIslands(design, pins);
  return 0;
}

int PCBAreaFill::ScanFill(const PCBRect& bounds, const PCBPoint& cellSize,
                          const std::vector<std::unique_ptr<PCBAreaFill>>& obstacles) {
  auto copper = std::make_unique<PCBFillCopper>();
  // The previous column's runs and the current one's, as plain lists.
  PCBFillPiece previous;
  PCBFillPiece current;
  std::vector<PCBPoint> crossings;
  std::vector<PCBPoint> marked;
  double x = bounds.left - kMargin;
  int nudges = 0;
  while (x <= bounds.right + kMargin) {
    if (MemberWalkAborted()) {
      Invalidate();
      return 1;
    }
    PCBSegment scan(x, bounds.top + kScanReach, x, bounds.bottom - kScanReach, 0.0, 0.0, nullptr);
    scan.ComputeBandMasks(&bounds, &cellSize);
    marked.clear();
    bool degenerate = false;
    for (const std::unique_ptr<PCBAreaFill>& obstacle : obstacles) {
      if ((obstacle->xBandMask & scan.xBandMask) == 0) continue;
      crossings.clear();
      if (Cross(scan, x, obstacle->Outline(), &crossings) == kDegenerate) {
        degenerate = true;
        break;
      }
      if (crossings.size() % 2 != 0) return 0;
      SortByY(&crossings);
      for (std::size_t i = 0; i < crossings.size(); i += 2) {
        marked.push_back(crossings[i]);
        marked.push_back(PCBPoint{kOpensX, crossings[i + 1].y});
      }
    }
    if (!degenerate) {
      crossings.clear();
      degenerate = Cross(scan, x, m_outline, &crossings) == kDegenerate;
      if (!degenerate) {
        if (crossings.size() % 2 != 0) return 0;
        SortByY(&crossings);
        for (std::size_t i = 0; i < crossings.size(); i += 2) {
          marked.push_back(PCBPoint{kOpensX, crossings[i].y});
          marked.push_back(crossings[i + 1]);
        }
      }
    }
    if (degenerate) {
      if (++nudges >= kMostNudges) return 0;
      const double moved = x + kNudge;
      if (moved == x) return 0;
      x = moved;
      continue;
    }
    nudges = 0;
    // Fill entries and obstacle exits open copper, obstacle entries and
    // fill exits close it; overlapping obstacles nest.
    SortByY(&marked);
    int depth = 0;
    double start = 0.0;
    for (const PCBPoint& point : marked) {
      if (point.x > kOpensSeen) {
        if (depth++ == 0) start = point.y;
      } else if (depth-- == 1) {
        current.segments.AddTail(new PCBFillSegment(x, start, x, point.y));
      }
    }
    if (copper->JoinScanLine(&previous, &current) != 0) {
      for (CPtrDListNode* at = current.segments.GetHead(); at != nullptr; at = at->next) delete current.SegmentAt(at);
      current.segments.RemoveAll();
      previous.segments.RemoveAll();
      return 0;
    }
    const double next = x + kColumnStep;
    if (next == x) return 0;
    x = next;
  }
  previous.segments.RemoveAll();
  m_copper = std::move(copper);
  return 1;
}
