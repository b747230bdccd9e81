// Which points of a net are joined by copper. Two steps on one object:
// node numbering hands every terminal, via, area fill and fill piece a node
// number and every segment one per end (an end lying on a terminal, a via or
// an earlier segment's end takes that item's number); then a disjoint-set
// structure over the node numbers, built from what joins nodes (segments,
// fills, connections), answers whether two numbers lie in one set.
//
// The items carry their numbers themselves: a pad item its node, a segment
// its two tag words (start, end), a connection one number per end. A
// NetConnectivity serves one task (a numbering, or one series of queries)
// and is thrown away afterwards: the sets reflect the items as they were at
// the first query.
#pragma once

#include <cstdint>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/member_list.h"

class NetConnectivity;
class NetPointIndex;
class PCBCanvas;
class PCBConnection;
class PCBDesign;
class PCBLayer;
class PCBNetTerminal;
class PCBSegment;
class PCBVia;

// The lists a net holds (the same aliases as where each member kind is
// declared).
using ConnectionIter = PCBMemberList<PCBConnection, PCBConnectionListTraits>;
using SegmentIter = PCBMemberList<PCBSegment, PCBSegmentListTraits>;
using ViaIter = PCBMemberList<PCBVia, PCBViaListTraits>;

// What node numbering and the set building need of an area fill: its own
// node, its layer, its pieces (islands of copper), each with a node number
// and the node numbers of the items the piece touches, and a point test.
// The pieces answer for their touch numbers themselves (PCBFillPiece's
// HighestNode and JoinTouches); the fill hands them its own node.
class NetConnectivityFill {
 public:
  virtual ~NetConnectivityFill() = default;

  // Brings the pieces and their touch lists up to date with the copper.
  virtual void RefreshPieces(PCBCanvas* canvas) = 0;
  virtual std::uint32_t GetFillNode() const = 0;
  virtual void SetFillNode(std::uint32_t node) = 0;
  // The fill's layer (null when it has none).
  virtual PCBLayer* GetFillLayer() const = 0;
  virtual int CountPieces() const = 0;
  // A piece's node number, 0 when none.
  virtual std::uint32_t GetPieceNode(int piece) const = 0;
  virtual void SetPieceNode(int piece, std::uint32_t node) = 0;
  // Raises *highest (unsigned) to every piece's node and to the node
  // numbers of the items the pieces touch.
  virtual void RaisePieceNodes(std::uint32_t* highest) const = 0;
  // Joins, in sets, every piece's node (the fill's own when the piece has
  // none) with the node numbers of the items the piece touches.
  virtual void JoinPieceTouches(NetConnectivity* sets) const = 0;
  // 1 when the fill's copper contains the point.
  virtual int FillContainsPoint(const PCBPoint& point) const = 0;
};

// The owner whose connectivity is answered: a net, or any object that
// offers the same four lists (the rat optimisation hands a temporary one
// holding only the connection list it builds). A list the owner does not
// have is answered as null (area fills: a count of 0).
class NetConnectivityOwner {
 public:
  virtual ~NetConnectivityOwner() = default;

  virtual ConnectionIter* GetConnections() = 0;
  virtual SegmentIter* GetSegments() = 0;
  virtual ViaIter* GetVias() = 0;
  virtual int CountAreaFills() = 0;
  virtual NetConnectivityFill* GetAreaFill(int index) = 0;
  // Keeps the canvas the numbering runs for (its design is where the
  // terminals are found later).
  virtual void SetConnectivityCanvas(PCBCanvas* canvas) = 0;
  // Appends the owner's terminals, found in the design, to out (not owned,
  // in the design's order): 0, or -1 when they cannot be collected.
  virtual int CollectTerminals(PCBCanvas* canvas, std::vector<PCBNetTerminal*>* out) = 0;
};

// The three ways the sets are built.
enum NetConnectivityMode : int {
  NET_CONNECTIVITY_COPPER = 0,       // segments and fills join what they touch
  NET_CONNECTIVITY_CONNECTIONS = 1,  // only the connections join their two ends
  NET_CONNECTIVITY_FILL_DIRECT = 2,  // copper, an item inside a fill joined to the fill's node
};

// Two points coincide when both coordinate differences are strictly below
// this (inches).
constexpr double kNetPointTolerance = 1e-6 * 10;

// 1 when (ax, ay) and (bx, by) coincide.
int PointsCoincide(double ax, double ay, double bx, double by);

class NetConnectivity {
 public:
  // For node numbering: no owner, mode 0.
  NetConnectivity();
  // For queries about owner's connectivity in mode.
  NetConnectivity(NetConnectivityOwner* owner, int mode);
  ~NetConnectivity();
  NetConnectivity(const NetConnectivity&) = delete;
  NetConnectivity& operator=(const NetConnectivity&) = delete;

  // Numbers the nodes of net (null: the owner); nothing without a canvas
  // or a net.
  void NumberNodes(PCBCanvas* canvas, NetConnectivityOwner* net = nullptr);
  // Builds the sets anew from the owner's items; selected segments and vias
  // and all terminals are left out when excludeSelected is set. Nothing
  // without an owner.
  void Build(PCBCanvas* canvas, int excludeSelected);
  // 1 when a and b lie in one set (the sets are built by the first query,
  // with its excludeSelected); 0 without an owner, and 0 when a or b is 0
  // (an item without a node is joined to nothing).
  int AreConnected(PCBCanvas* canvas, std::uint32_t a, std::uint32_t b, int excludeSelected);
  // 1 when node is joined to neither end of any connection of the list; 0
  // otherwise, and 0 for node 0 or no list.
  int TouchesNone(PCBCanvas* canvas, std::uint32_t node, ConnectionIter* connections);
  // Puts a and b into one set; nothing when either is above the count.
  void Join(std::uint32_t a, std::uint32_t b);
  // 1 when a and b reach one root; 0 when either is above the count.
  int SameSet(std::uint32_t a, std::uint32_t b) const;
  // The count the parent array is made for (see the .cpp).
  std::uint32_t CountNodes();
  // Every entry back to a root of its own, not built: 0; -1 when there is
  // no array or the count is 0.
  int Reset();

  NetConnectivityOwner* GetOwner() const { return m_owner; }
  int GetMode() const { return m_mode; }
  std::uint32_t GetCount() const { return m_count; }
  int IsBuilt() const { return m_built; }
  // The next number numbering would hand out.
  std::uint32_t GetNextNode() const { return m_nextNode; }

 private:
  void NumberAreaFills(PCBCanvas* canvas, NetConnectivityOwner* net);
  void NumberTerminals(const std::vector<PCBNetTerminal*>& terminals);
  void TieConnections(NetConnectivityOwner* net, const std::vector<PCBNetTerminal*>& terminals);
  void NumberVias(NetConnectivityOwner* net);
  // Each takes the items of its list, in list order, and the index of
  // their points by position.
  void MatchTerminals(PCBSegment* segment, const std::vector<PCBNetTerminal*>& terminals,
                      const NetPointIndex& where);
  void MatchVias(PCBSegment* segment, const std::vector<PCBVia*>& vias, const NetPointIndex& where);
  void MatchSegments(PCBSegment* segment, const std::vector<PCBSegment*>& segments, const NetPointIndex& where);
  void JoinFillContacts(int excludeSelected, const std::vector<PCBNetTerminal*>& terminals);
  std::uint32_t RootOf(std::uint32_t node) const;

  std::uint32_t* m_parent = nullptr;
  std::uint32_t m_count = 0;
  NetConnectivityOwner* m_owner = nullptr;
  int m_built = 0;
  std::uint32_t m_nextNode = 1;
  int m_mode = 0;
  // The design of the canvas the sets are built for (pad outlines on a
  // fill's layer need its minimums); not owned.
  PCBDesign* m_design = nullptr;
};
