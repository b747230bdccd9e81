// Node numbering of a net's copper and the disjoint sets over its node
// numbers.
#include "board/model/net_connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "board/model/connection.h"
#include "board/model/layer.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Layers are compared by their order (OrderOf: -1 stands for no layer).

// The segment's node numbers live in its two tag words: start, end.
std::uint32_t& StartNode(PCBSegment* segment) { return segment->tags[0]; }
std::uint32_t& EndNode(PCBSegment* segment) { return segment->tags[1]; }

std::uint32_t NodeOf(const PCBPadItem* pad) { return static_cast<std::uint32_t>(pad->GetNode()); }

// Each end of a connection keeps the node number of its pin.
std::uint32_t ConnectionNode(const PCBConnection* connection, int second) {
  return static_cast<std::uint32_t>(second ? connection->node2 : connection->node1);
}

// A segment and a pad can only touch when the segment's x band mask shares
// a bit with the pad's first strip mask and its y band mask with the
// second.
int MasksMeet(const PCBSegment* segment, const PCBPadItem* pad) {
  return (segment->xBandMask & pad->GetStripMask(0)) != 0 && (segment->yBandMask & pad->GetStripMask(1)) != 0;
}

int MasksMeet(const PCBSegment* a, const PCBSegment* b) {
  return (a->xBandMask & b->xBandMask) != 0 && (a->yBandMask & b->yBandMask) != 0;
}

// Whether the pad's span covers order L.
int SpanCovers(PCBPadItem* pad, int order) {
  return OrderOf(pad->GetStartLayer()) <= order && order <= OrderOf(pad->GetEndLayer());
}

// A terminal's board position and pad angle come through its component's
// placement; a via's are its own.
PCBPoint PositionOf(PCBPadItem* pad, const PCBNetTerminal* terminal) {
  if (terminal != nullptr) return terminal->PositionIn(nullptr);
  return PCBPoint{pad->GetX(), pad->GetY()};
}

// The points of a pad's copper outline on layer, in order: for a round pad
// eight points of its circle from angle 0 counter-clockwise, for a track
// (oval or rectangular) pad the four corners of its outline. Nothing
// without a padstack definition or a pad on that layer.
std::vector<PCBPoint> OutlinePoints(PCBPadItem* pad, PCBLayer* layer, PCBDesign* design) {
  std::vector<PCBPoint> points;
  const PCBPadstack* definition = pad->GetPadstackDef();
  if (definition == nullptr || design == nullptr) return points;
  PCBPadPlace place;
  pad->FillPadPlace(nullptr, &place);
  PCBPadShapeRequest request;
  request.design = design;
  request.layer = layer;
  request.pad = &place;
  if (!definition->PadShapeOnLayer(&request)) return points;
  if (request.kind == PCBPadShapeRequest::CIRCLE) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4.0;
      points.push_back(PCBPoint{request.circle.cx + request.circle.r * std::cos(a),
                                request.circle.cy + request.circle.r * std::sin(a)});
    }
  } else if (request.kind == PCBPadShapeRequest::TRACK) {
    const PCBSegShape& t = request.track;
    const double length = std::hypot(t.x2 - t.x1, t.y2 - t.y1);
    const double half = t.width / 2.0;
    double dx = 1.0;
    double dy = 0.0;
    if (length > 0.0) {
      dx = (t.x2 - t.x1) / length;
      dy = (t.y2 - t.y1) / length;
    }
    // Round ends reach half the width past the end points.
    const double reach = t.endStyle == PCB_SEG_END_ROUND ? half : 0.0;
    const double sx = t.x1 - dx * reach;
    const double sy = t.y1 - dy * reach;
    const double ex = t.x2 + dx * reach;
    const double ey = t.y2 + dy * reach;
    const double nx = -dy * half;
    const double ny = dx * half;
    points.push_back(PCBPoint{sx + nx, sy + ny});
    points.push_back(PCBPoint{sx - nx, sy - ny});
    points.push_back(PCBPoint{ex - nx, ey - ny});
    points.push_back(PCBPoint{ex + nx, ey + ny});
  }
  return points;
}

}  // namespace

// The points numbering compares, found by position: a hash of cells a
// little larger than the coincidence tolerance, so that every point that
// can coincide with a query lies in the query's cell or a neighbour. Each
// entry names the item by its list position and which of its points it is
// (0: the start or centre, 1: the end). Answers keep list order, so the
// first match is the one a walk of the list would meet first.
class NetPointIndex {
 public:
  struct Entry {
    int index;
    int which;
    double x;
    double y;
  };

  void Add(int index, int which, double x, double y) {
    const Entry entry{index, which, x, y};
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    if (CellOf(x, y, &cx, &cy))
      m_cells[Key(cx, cy)].push_back(entry);
    else if (std::isfinite(x) && std::isfinite(y))
      m_far.push_back(entry);
  }

  // The entries that coincide with (x, y), sorted by (index, which).
  std::vector<Entry> Find(double x, double y) const {
    std::vector<Entry> found;
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    if (CellOf(x, y, &cx, &cy)) {
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          auto cell = m_cells.find(Key(cx + dx, cy + dy));
          if (cell == m_cells.end()) continue;
          for (const Entry& e : cell->second)
            if (PointsCoincide(e.x, e.y, x, y)) found.push_back(e);
        }
    }
    for (const Entry& e : m_far)
      if (PointsCoincide(e.x, e.y, x, y)) found.push_back(e);
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.index != b.index ? a.index < b.index : a.which < b.which; });
    return found;
  }

 private:
  static constexpr double kCell = 1e-4;
  // Coordinates whose cell number would not fit go to a list searched
  // whole (points that far out are never many).
  static constexpr double kCellLimit = 1e15;

  static bool CellOf(double x, double y, std::int64_t* cx, std::int64_t* cy) {
    const double fx = std::floor(x / kCell);
    const double fy = std::floor(y / kCell);
    if (!(std::fabs(fx) < kCellLimit) || !(std::fabs(fy) < kCellLimit)) return false;
    *cx = static_cast<std::int64_t>(fx);
    *cy = static_cast<std::int64_t>(fy);
    return true;
  }
  static std::pair<std::int64_t, std::int64_t> Key(std::int64_t cx, std::int64_t cy) { return {cx, cy}; }

  struct KeyHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& k) const {
      return std::hash<std::int64_t>()(k.first * 1000003 + k.second);
    }
  };
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::vector<Entry>, KeyHash> m_cells;
  std::vector<Entry> m_far;
};

int PointsCoincide(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) < kNetPointTolerance && std::fabs(ay - by) < kNetPointTolerance ? 1 : 0;
}

NetConnectivity::NetConnectivity() = default;

NetConnectivity::NetConnectivity(NetConnectivityOwner* owner, int mode) : m_owner(owner), m_mode(mode) {}

NetConnectivity::~NetConnectivity() { delete[] m_parent; }

// --- node numbering ----------------------------------------------------------

void NetConnectivity::NumberNodes(PCBCanvas* canvas, NetConnectivityOwner* net) {
  if (net == nullptr) net = m_owner;
  if (canvas == nullptr || net == nullptr) return;
  net->SetConnectivityCanvas(canvas);
  m_nextNode = 1;
  NumberAreaFills(canvas, net);
  std::vector<PCBNetTerminal*> terminals;
  if (net->CollectTerminals(canvas, &terminals) != 0) terminals.clear();
  NumberTerminals(terminals);
  TieConnections(net, terminals);
  NumberVias(net);
  SegmentIter* segments = net->GetSegments();
  if (segments == nullptr) return;
  for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
    PCBSegment* segment = static_cast<PCBSegment*>(node->data);
    StartNode(segment) = 0;
    EndNode(segment) = 0;
  }
  // The pads a segment end can take a number from, up to the first one
  // without its layers (the walks end there), indexed by position.
  NetPointIndex terminalPoints;
  for (std::size_t i = 0; i < terminals.size(); ++i) {
    PCBNetTerminal* terminal = terminals[i];
    if (terminal->GetStartLayer() == nullptr || terminal->GetEndLayer() == nullptr) break;
    const PCBPoint at = terminal->PositionIn(nullptr);
    terminalPoints.Add(static_cast<int>(i), 0, at.x, at.y);
  }
  std::vector<PCBVia*> viaList;
  NetPointIndex viaPoints;
  if (ViaIter* vias = net->GetVias()) {
    bool open = true;
    for (CPtrDListNode* node = vias->Items()->GetHead(); node != nullptr; node = node->next) {
      PCBVia* via = static_cast<PCBVia*>(node->data);
      if (via->GetStartLayer() == nullptr || via->GetEndLayer() == nullptr) open = false;
      if (open) viaPoints.Add(static_cast<int>(viaList.size()), 0, via->GetX(), via->GetY());
      viaList.push_back(via);
    }
  }
  // Segment ends enter the index once their segment is numbered: a
  // segment takes numbers only from those before it.
  std::vector<PCBSegment*> segmentList;
  NetPointIndex endPoints;
  for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
    PCBSegment* segment = static_cast<PCBSegment*>(node->data);
    if (segment->layer != nullptr) {
      MatchTerminals(segment, terminals, terminalPoints);
      MatchVias(segment, viaList, viaPoints);
    }
    MatchSegments(segment, segmentList, endPoints);
    if (StartNode(segment) == 0) StartNode(segment) = m_nextNode++;
    if (EndNode(segment) == 0) EndNode(segment) = m_nextNode++;
    const int index = static_cast<int>(segmentList.size());
    segmentList.push_back(segment);
    endPoints.Add(index, 0, segment->x1, segment->y1);
    endPoints.Add(index, 1, segment->x2, segment->y2);
  }
}

void NetConnectivity::NumberAreaFills(PCBCanvas* canvas, NetConnectivityOwner* net) {
  const int fills = net->CountAreaFills();
  for (int i = 0; i < fills; ++i) {
    NetConnectivityFill* fill = net->GetAreaFill(i);
    if (fill == nullptr) continue;
    fill->RefreshPieces(canvas);
    if (fill->GetFillNode() == 0) fill->SetFillNode(m_nextNode++);
    const int pieces = fill->CountPieces();
    for (int p = 0; p < pieces; ++p)
      if (fill->GetPieceNode(p) == 0) fill->SetPieceNode(p, m_nextNode++);
  }
}

void NetConnectivity::NumberTerminals(const std::vector<PCBNetTerminal*>& terminals) {
  for (PCBNetTerminal* terminal : terminals) {
    terminal->ClearConnectionMarks();
    terminal->SetNode(static_cast<std::int32_t>(m_nextNode++));
  }
}

void NetConnectivity::TieConnections(NetConnectivityOwner* net, const std::vector<PCBNetTerminal*>& terminals) {
  ConnectionIter* connections = net->GetConnections();
  if (connections == nullptr) return;
  for (PCBNetTerminal* terminal : terminals) {
    const std::int32_t pin = terminal->GetPinId();
    for (CPtrDListNode* node = connections->Items()->GetHead(); node != nullptr; node = node->next) {
      PCBConnection* connection = static_cast<PCBConnection*>(node->data);
      if (connection->pinId1 == pin)
        connection->node1 = terminal->GetNode();
      else if (connection->pinId2 == pin)
        connection->node2 = terminal->GetNode();
    }
  }
}

void NetConnectivity::NumberVias(NetConnectivityOwner* net) {
  ViaIter* vias = net->GetVias();
  if (vias == nullptr) return;
  for (CPtrDListNode* node = vias->Items()->GetHead(); node != nullptr; node = node->next) {
    PCBVia* via = static_cast<PCBVia*>(node->data);
    via->ClearConnectionMarks();
    via->SetNode(static_cast<std::int32_t>(m_nextNode++));
  }
}

namespace {

// Gives an open end of segment the pad's node when the pad lies on it (the
// start first) and marks the pad as reached by a segment end on its layer.
void MatchPad(PCBSegment* segment, PCBPadItem* pad, const PCBPoint& at) {
  if (PointsCoincide(at.x, at.y, segment->x1, segment->y1)) {
    StartNode(segment) = NodeOf(pad);
    pad->MarkConnected(segment->layer, 1);
  } else if (PointsCoincide(at.x, at.y, segment->x2, segment->y2)) {
    EndNode(segment) = NodeOf(pad);
    pad->MarkConnected(segment->layer, 1);
  }
}

int HasOpenEnd(PCBSegment* segment) { return StartNode(segment) == 0 || EndNode(segment) == 0; }

}  // namespace

namespace {

// The positions (in list order, without repeats) of the items whose points
// coincide with the segment's start or end.
std::vector<int> PadsAtEnds(const PCBSegment* segment, const NetPointIndex& where) {
  std::vector<int> found;
  for (const NetPointIndex::Entry& e : where.Find(segment->x1, segment->y1)) found.push_back(e.index);
  for (const NetPointIndex::Entry& e : where.Find(segment->x2, segment->y2)) found.push_back(e.index);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

// A walk of the pads in list order changes only the segment's ends at the
// pads that lie on one of them, so only those are visited, in list order.
void NetConnectivity::MatchTerminals(PCBSegment* segment, const std::vector<PCBNetTerminal*>& terminals,
                                     const NetPointIndex& where) {
  const int order = OrderOf(segment->layer);
  for (int i : PadsAtEnds(segment, where)) {
    if (!HasOpenEnd(segment)) break;
    PCBNetTerminal* terminal = terminals[static_cast<std::size_t>(i)];
    if (!SpanCovers(terminal, order) || !MasksMeet(segment, terminal)) continue;
    MatchPad(segment, terminal, terminal->PositionIn(nullptr));
  }
}

void NetConnectivity::MatchVias(PCBSegment* segment, const std::vector<PCBVia*>& vias, const NetPointIndex& where) {
  const int order = OrderOf(segment->layer);
  for (int i : PadsAtEnds(segment, where)) {
    if (!HasOpenEnd(segment)) break;
    PCBVia* via = vias[static_cast<std::size_t>(i)];
    if (!SpanCovers(via, order) || !MasksMeet(segment, via)) continue;
    MatchPad(segment, via, PCBPoint{via->GetX(), via->GetY()});
  }
}

// Each open end takes the number of the first earlier segment, in list
// order (its start before its end), on the same layer with meeting masks
// whose point coincides with it.
void NetConnectivity::MatchSegments(PCBSegment* segment, const std::vector<PCBSegment*>& segments,
                                    const NetPointIndex& where) {
  const int order = OrderOf(segment->layer);
  auto take = [&](std::uint32_t& open, double x, double y) {
    if (open != 0) return;
    for (const NetPointIndex::Entry& e : where.Find(x, y)) {
      PCBSegment* other = segments[static_cast<std::size_t>(e.index)];
      if (other == segment || OrderOf(other->layer) != order || !MasksMeet(segment, other)) continue;
      const std::uint32_t node = e.which == 0 ? StartNode(other) : EndNode(other);
      if (node == 0) continue;
      open = node;
      return;
    }
  };
  take(StartNode(segment), segment->x1, segment->y1);
  take(EndNode(segment), segment->x2, segment->y2);
}

// --- the sets ------------------------------------------------------------------

std::uint32_t NetConnectivity::CountNodes() {
  if (m_owner == nullptr) return 0;
  std::uint32_t highest = 0;
  if (m_mode == NET_CONNECTIVITY_CONNECTIONS) {
    ConnectionIter* connections = m_owner->GetConnections();
    if (connections == nullptr) return 0;
    for (CPtrDListNode* node = connections->Items()->GetHead(); node != nullptr; node = node->next) {
      const PCBConnection* connection = static_cast<PCBConnection*>(node->data);
      highest = std::max({highest, ConnectionNode(connection, 0), ConnectionNode(connection, 1)});
    }
    return highest;
  }
  if (ViaIter* vias = m_owner->GetVias())
    for (CPtrDListNode* node = vias->Items()->GetHead(); node != nullptr; node = node->next)
      highest = std::max(highest, NodeOf(static_cast<PCBVia*>(node->data)));
  if (SegmentIter* segments = m_owner->GetSegments())
    for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
      PCBSegment* segment = static_cast<PCBSegment*>(node->data);
      highest = std::max({highest, StartNode(segment), EndNode(segment)});
    }
  const int fills = m_owner->CountAreaFills();
  for (int i = 0; i < fills; ++i) {
    NetConnectivityFill* fill = m_owner->GetAreaFill(i);
    if (fill == nullptr) continue;
    highest = std::max(highest, fill->GetFillNode());
    fill->RaisePieceNodes(&highest);
  }
  // Fills and pieces still without a number get one past all the others.
  std::uint32_t next = highest + 1;
  for (int i = 0; i < fills; ++i) {
    NetConnectivityFill* fill = m_owner->GetAreaFill(i);
    if (fill == nullptr) continue;
    if (fill->GetFillNode() == 0) fill->SetFillNode(next++);
    for (int p = 0; p < fill->CountPieces(); ++p)
      if (fill->GetPieceNode(p) == 0) fill->SetPieceNode(p, next++);
  }
  return next;
}

int NetConnectivity::Reset() {
  if (m_parent == nullptr || m_count == 0) return -1;
  m_built = 0;
  std::fill(m_parent, m_parent + m_count + 1, 0u);
  return 0;
}

void NetConnectivity::JoinFillContacts(int excludeSelected, const std::vector<PCBNetTerminal*>& terminals) {
  PCBDesign* design = m_design;
  ViaIter* vias = m_owner->GetVias();
  const int fills = m_owner->CountAreaFills();
  for (int i = 0; i < fills; ++i) {
    NetConnectivityFill* fill = m_owner->GetAreaFill(i);
    if (fill == nullptr) continue;
    PCBLayer* layer = fill->GetFillLayer();
    if (layer == nullptr) continue;
    const int order = layer->GetOrder();
    auto touch = [&](PCBPadItem* pad, const PCBNetTerminal* terminal) {
      if (!SpanCovers(pad, order)) return;
      bool inside = fill->FillContainsPoint(PositionOf(pad, terminal)) != 0;
      if (!inside) {
        for (const PCBPoint& point : OutlinePoints(pad, layer, design)) {
          if (fill->FillContainsPoint(point)) {
            inside = true;
            break;
          }
        }
      }
      if (!inside) return;
      pad->MarkConnected(layer, 0);
      if (m_mode == NET_CONNECTIVITY_FILL_DIRECT) Join(fill->GetFillNode(), NodeOf(pad));
    };
    if (vias != nullptr)
      for (CPtrDListNode* node = vias->Items()->GetHead(); node != nullptr; node = node->next) {
        PCBVia* via = static_cast<PCBVia*>(node->data);
        if (excludeSelected && via->IsSelected()) continue;
        touch(via, nullptr);
      }
    for (PCBNetTerminal* terminal : terminals) touch(terminal, terminal);
  }
}

void NetConnectivity::Build(PCBCanvas* canvas, int excludeSelected) {
  if (m_owner == nullptr) return;
  delete[] m_parent;
  m_parent = nullptr;
  m_count = CountNodes();
  m_parent = new std::uint32_t[static_cast<std::size_t>(m_count) + 1]();
  Reset();
  m_built = 1;
  if (m_mode == NET_CONNECTIVITY_CONNECTIONS) {
    if (ConnectionIter* connections = m_owner->GetConnections())
      for (CPtrDListNode* node = connections->Items()->GetHead(); node != nullptr; node = node->next) {
        const PCBConnection* connection = static_cast<PCBConnection*>(node->data);
        Join(ConnectionNode(connection, 0), ConnectionNode(connection, 1));
      }
    return;
  }
  std::vector<PCBNetTerminal*> terminals;
  if (!excludeSelected && m_owner->CollectTerminals(canvas, &terminals) != 0) terminals.clear();
  m_design = canvas != nullptr ? canvas->design : nullptr;
  JoinFillContacts(excludeSelected, terminals);
  if (SegmentIter* segments = m_owner->GetSegments())
    for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
      PCBSegment* segment = static_cast<PCBSegment*>(node->data);
      if (excludeSelected && segment->IsSelected()) continue;
      Join(StartNode(segment), EndNode(segment));
    }
  if (m_mode == NET_CONNECTIVITY_FILL_DIRECT) return;
  const int fills = m_owner->CountAreaFills();
  for (int i = 0; i < fills; ++i)
    if (NetConnectivityFill* fill = m_owner->GetAreaFill(i)) fill->JoinPieceTouches(this);
}

std::uint32_t NetConnectivity::RootOf(std::uint32_t node) const {
  while (m_parent[node] != 0) node = m_parent[node];
  return node;
}

void NetConnectivity::Join(std::uint32_t a, std::uint32_t b) {
  if (m_parent == nullptr || a > m_count || b > m_count) return;
  const std::uint32_t ra = RootOf(a);
  const std::uint32_t rb = RootOf(b);
  if (ra != rb) m_parent[rb] = ra;
}

int NetConnectivity::SameSet(std::uint32_t a, std::uint32_t b) const {
  if (m_parent == nullptr || a > m_count || b > m_count) return 0;
  return RootOf(a) == RootOf(b) ? 1 : 0;
}

int NetConnectivity::AreConnected(PCBCanvas* canvas, std::uint32_t a, std::uint32_t b, int excludeSelected) {
  if (m_owner == nullptr) return 0;
  if (!m_built) Build(canvas, excludeSelected);
  // 0 is the number of an item that has none: nothing reaches it, not even
  // another 0 (slot 0 of the array is an ordinary root, so SameSet would
  // say otherwise). The query above still builds the sets.
  if (a == 0 || b == 0) return 0;
  return SameSet(a, b);
}

int NetConnectivity::TouchesNone(PCBCanvas* canvas, std::uint32_t node, ConnectionIter* connections) {
  if (node == 0 || connections == nullptr) return 0;
  for (CPtrDListNode* item = connections->Items()->GetHead(); item != nullptr; item = item->next) {
    const PCBConnection* connection = static_cast<PCBConnection*>(item->data);
    if (AreConnected(canvas, node, ConnectionNode(connection, 0), 0) ||
        AreConnected(canvas, node, ConnectionNode(connection, 1), 0))
      return 0;
  }
  return 1;
}
