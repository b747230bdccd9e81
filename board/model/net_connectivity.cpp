// Node numbering of a net's copper and the disjoint sets over its node
// numbers.
#include "board/model/net_connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/model/connection.h"
#include "board/model/layer.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Layers are compared by their order; -1 stands for no layer.
int OrderOf(const PCBLayer* layer) { return layer != nullptr ? layer->GetOrder() : -1; }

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
std::vector<PCBPoint> OutlinePoints(PCBPadItem* pad, const PCBNetTerminal* terminal, PCBLayer* layer,
                                    PCBDesign* design) {
  std::vector<PCBPoint> points;
  const PCBPadstack* definition = pad->GetPadstackDef();
  if (definition == nullptr || design == nullptr) return points;
  PCBPadPlace place;
  place.item = pad;
  const PCBPoint at = PositionOf(pad, terminal);
  place.x = at.x;
  place.y = at.y;
  place.angle = terminal != nullptr ? terminal->PadAngleIn(nullptr) : pad->GetAngle();
  place.startLayer = pad->GetStartLayer();
  place.endLayer = pad->GetEndLayer();
  // PadShapeOnLayer asks only about the layer it is given.
  for (int second = 0; second < 2; ++second)
    if (pad->IsConnectedOn(layer, second)) place.connected[second] |= std::uint64_t{1} << layer->GetOrder();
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
  for (PCBSegment* segment = segments->First(); segment != nullptr; segment = segments->Next()) {
    StartNode(segment) = 0;
    EndNode(segment) = 0;
  }
  // The walks below move the list's cursor, so the outer walk goes by node.
  for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
    PCBSegment* segment = static_cast<PCBSegment*>(node->data);
    if (segment->layer != nullptr) {
      MatchTerminals(segment, terminals);
      MatchVias(segment, net);
    }
    MatchSegments(segment, net);
    if (StartNode(segment) == 0) StartNode(segment) = m_nextNode++;
    if (EndNode(segment) == 0) EndNode(segment) = m_nextNode++;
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

void NetConnectivity::MatchTerminals(PCBSegment* segment, const std::vector<PCBNetTerminal*>& terminals) {
  const int order = OrderOf(segment->layer);
  for (PCBNetTerminal* terminal : terminals) {
    if (!HasOpenEnd(segment)) break;
    // A terminal without its layers ends the walk: the ones after it were
    // never placed on the board.
    if (terminal->GetStartLayer() == nullptr || terminal->GetEndLayer() == nullptr) break;
    if (!SpanCovers(terminal, order) || !MasksMeet(segment, terminal)) continue;
    MatchPad(segment, terminal, terminal->PositionIn(nullptr));
  }
}

void NetConnectivity::MatchVias(PCBSegment* segment, NetConnectivityOwner* net) {
  ViaIter* vias = net->GetVias();
  if (vias == nullptr) return;
  const int order = OrderOf(segment->layer);
  for (CPtrDListNode* node = vias->Items()->GetHead(); node != nullptr && HasOpenEnd(segment); node = node->next) {
    PCBVia* via = static_cast<PCBVia*>(node->data);
    if (via->GetStartLayer() == nullptr || via->GetEndLayer() == nullptr) break;
    if (!SpanCovers(via, order) || !MasksMeet(segment, via)) continue;
    MatchPad(segment, via, PCBPoint{via->GetX(), via->GetY()});
  }
}

void NetConnectivity::MatchSegments(PCBSegment* segment, NetConnectivityOwner* net) {
  SegmentIter* segments = net->GetSegments();
  if (segments == nullptr) return;
  const int order = OrderOf(segment->layer);
  for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr && HasOpenEnd(segment);
       node = node->next) {
    PCBSegment* other = static_cast<PCBSegment*>(node->data);
    if (other == segment || OrderOf(other->layer) != order || !MasksMeet(segment, other)) continue;
    // Only segments numbered before this one have numbers yet.
    auto take = [other](std::uint32_t& open, double x, double y) {
      if (open != 0) return;
      if (StartNode(other) != 0 && PointsCoincide(x, y, other->x1, other->y1))
        open = StartNode(other);
      else if (EndNode(other) != 0 && PointsCoincide(x, y, other->x2, other->y2))
        open = EndNode(other);
    };
    take(StartNode(segment), segment->x1, segment->y1);
    take(EndNode(segment), segment->x2, segment->y2);
  }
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
    for (int p = 0; p < fill->CountPieces(); ++p) {
      highest = std::max(highest, fill->GetPieceNode(p));
      for (int t = 0; t < fill->CountPieceTouches(p); ++t) highest = std::max(highest, fill->GetPieceTouch(p, t));
    }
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
        for (const PCBPoint& point : OutlinePoints(pad, terminal, layer, design)) {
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
  for (int i = 0; i < fills; ++i) {
    NetConnectivityFill* fill = m_owner->GetAreaFill(i);
    if (fill == nullptr) continue;
    for (int p = 0; p < fill->CountPieces(); ++p) {
      const std::uint32_t piece = fill->GetPieceNode(p) != 0 ? fill->GetPieceNode(p) : fill->GetFillNode();
      for (int t = 0; t < fill->CountPieceTouches(p); ++t) Join(piece, fill->GetPieceTouch(p, t));
    }
  }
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
