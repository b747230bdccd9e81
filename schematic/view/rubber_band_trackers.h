// The trackers of a rubber-band drag: for the life of one drag every object
// of the page stands for itself by one or more trackers, each a copy of its
// geometry (two end points, or a rectangle) plus the bookkeeping that
// decides, end by end and coordinate by coordinate, whether it follows the
// mouse. Selected objects move rigidly; unselected wires attached to them
// stretch, slide along themselves or get bends so that they stay
// orthogonal. The drag set (rubber_band_drag.h) owns them, and the nodes
// their ends meet at.
//
// Only one drag runs at a time: the stretch state of a block resize, the
// block pins found at the start and the last bus width are module-wide.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "schematic/objects/geometry.h"

class CPtrDList;
class CSchObject;
class CTracker;
class CWireTracker;
class CPinTracker;
class CBlockTracker;

// One distinct end point of the trackers: what meets there.
struct CTrackerNode {
  int hBuses = 0;      // horizontal bus segments
  int vBuses = 0;      // vertical bus segments
  int hSegments = 0;   // horizontal segments (wires and buses)
  int vSegments = 0;   // vertical segments
  int pins = 0;
  int movingH = 0;     // moving horizontal segments
  int movingV = 0;     // moving vertical segments
  CSchPoint point;
  int movingEnds = 0;  // ends of moving trackers here
  int fixedEnds = 0;   // ends of fixed trackers here
  CWireTracker* xBend = nullptr;  // the bends made here, one of each axis
  CWireTracker* yBend = nullptr;
  CSchObject* net = nullptr;      // first net offered, overridden by a bus
  std::vector<CTracker*> attached;  // every tracker with an end here

  int Segments() const { return hSegments + vSegments; }
  int Ends() const { return movingEnds + fixedEnds; }
  bool HasMovingAndFixed() const { return movingEnds > 0 && fixedEnds > 0; }
};

// The nodes by point, ordered by x, then y; owns them.
class CTrackerNodeMap {
 public:
  CTrackerNodeMap() = default;
  ~CTrackerNodeMap();
  CTrackerNodeMap(const CTrackerNodeMap&) = delete;
  CTrackerNodeMap& operator=(const CTrackerNodeMap&) = delete;

  // The node at p, made when missing; counts one moving or fixed end.
  CTrackerNode* Lookup(const CSchPoint& p, bool moving);
  // The node at p, or null.
  CTrackerNode* Find(const CSchPoint& p) const;
  const std::map<std::pair<int, int>, CTrackerNode*>& Nodes() const { return m_nodes; }
  void Clear();

 private:
  std::map<std::pair<int, int>, CTrackerNode*> m_nodes;
};

// Module-wide state of the one drag in progress.
struct RubberBandState {
  int stretch = 0;        // a block is being resized from a corner
  int xPass = 0;
  int yPass = 0;
  int grabbedCorner = 0;  // 1 (x2, y1), 2 (x2, y2), 3 (x1, y2), 4 (x1, y1)
  CSchPoint grabbedPoint;
  int collectingBlockPins = 0;
  std::vector<CPinTracker*> existingBlockPins;
  int lastBusWidth = 2;
};
RubberBandState& RubberBandGlobals();

// Whether a coordinate of an end at p takes part in the current pass of a
// block resize (always true without one). x: the x coordinate, else y.
bool PassesStretchTest(const CSchPoint& p, bool x);

class CTracker {
 public:
  enum : std::uint32_t { MOVING = 1, NET_BORROWED = 2, NEEDS_DOGLEG = 4 };

  // The geometry (x1, y1)-(x2, y2); moving from the owner's selection state
  // (1) when an owner is given.
  CTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner);
  // The geometry as the record (x1, y1, x2, y2), the creator's value, and
  // moving from bit 0 of active; no owner or end nodes yet.
  CTracker(const CSchRect& points, std::int32_t value, int active);
  // Takes the geometry, the owner, the end nodes, the value and the moving
  // and borrowed-net bits; the dog-leg mark is the original's alone, and the
  // copy has no place in a search grid.
  CTracker(const CTracker& other);
  CTracker& operator=(const CTracker&) = delete;

  // ---- virtual operations ----
  virtual ~CTracker();
  virtual void AttachNodes(CTrackerNodeMap* nodes);
  virtual void FreeAllEnds();
  virtual void MarkStub();
  virtual void ClaimStubEnds();
  virtual void FreeEnds(int orthogonal);
  virtual void FreeEndsAtJoints();
  virtual void AddBends(std::vector<CTracker*>* newTrackers, int orthogonal, int resizing);
  virtual void ClampDelta(CSchPoint* delta);
  virtual void Move(int dx, int dy);
  void MoveNodes(std::vector<CTracker*>* trackers);
  int GetOrientation() const;
  virtual void CollectChanged(std::vector<CTracker*>* list);
  virtual void AssignOwner(CSchObject* owner) { m_owner = owner; }
  virtual int IsPoint() const { return 1; }
  virtual int HasNoOwner() const { return 0; }
  virtual int HasNoNet() const { return 0; }
  virtual int IsPin() const { return 0; }
  virtual int IsSegment() const { return 0; }
  virtual int IsBus() const { return 0; }
  virtual int IsBody() const { return 0; }
  virtual int IsCreated() const { return 0; }
  virtual int IsBlock() const { return 0; }
  virtual int IsGraphic() const { return 0; }
  virtual CSchObject* GetOwner() const { return nullptr; }
  virtual const char* GetNetName() const { return nullptr; }
  virtual CSchObject* GetGroupNet() const { return nullptr; }
  virtual int IsMoving() const { return (m_state & MOVING) ? 1 : 0; }
  virtual CSchObject* GetNet() const { return nullptr; }
  virtual CWireTracker* AsDrawnSegment() { return nullptr; }
  virtual CPinTracker* AsPin() { return nullptr; }
  virtual CBlockTracker* AsBlock() { return nullptr; }
  virtual CWireTracker* AsSegment() { return nullptr; }

  // ---- plain data ----
  CSchPoint P1() const { return CSchPoint(x1, y1); }
  CSchPoint P2() const { return CSchPoint(x2, y2); }
  // The normalised rectangle of the geometry.
  CSchRect Rect() const;
  bool HasMovingBit() const { return (m_state & MOVING) != 0; }
  std::uint32_t GetState() const { return m_state; }
  void SetStateBits(std::uint32_t bits) { m_state |= bits; }
  void ClearStateBits(std::uint32_t bits) { m_state &= ~bits; }
  CSchObject* RawOwner() const { return m_owner; }
  // The creator's value (the kind or mode a derived tracker gives it).
  std::int32_t GetValue() const { return m_value; }

  std::int32_t x1, y1, x2, y2;
  int gridSlot = -1;  // the tracker's place in the drag set's search grid
  CTrackerNode* node1 = nullptr;
  CTrackerNode* node2 = nullptr;

 protected:
  CSchObject* m_owner;
  std::uint32_t m_state;
  std::int32_t m_value = 0;
};

// The program's list of the trackers a drag has collected (CTracker*, not
// owned): empty at start, emptied by the drag when it ends and at exit.
CPtrDList& TrackerDragList();

class CWireTracker : public CTracker {
 public:
  enum : std::uint32_t {
    X1_FIXED = 1,
    X2_FIXED = 2,
    Y1_FIXED = 4,
    Y2_FIXED = 8,
    ALL_FIXED = 15,
    STRETCH = 0x10,
    CREATED = 0x20,
  };

  // All four coordinates fixed. netName null: none.
  CWireTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner, CSchObject* net, const char* netName);

  void AttachNodes(CTrackerNodeMap* nodes) override;
  void FreeAllEnds() override;
  void MarkStub() override;
  void ClaimStubEnds() override;
  void FreeEnds(int orthogonal) override;
  void FreeEndsAtJoints() override;
  void AddBends(std::vector<CTracker*>* newTrackers, int orthogonal, int resizing) override;
  void ClampDelta(CSchPoint* delta) override;
  void Move(int dx, int dy) override;
  void CollectChanged(std::vector<CTracker*>* list) override;
  void AssignOwner(CSchObject* owner, CSchObject* net) {
    m_owner = owner;
    m_net = net;
  }
  using CTracker::AssignOwner;
  int IsPoint() const override { return x1 == x2 && y1 == y2 ? 1 : 0; }
  int HasNoOwner() const override { return m_owner ? 0 : 1; }
  int HasNoNet() const override { return GetGroupNet() ? 0 : 1; }
  int IsSegment() const override { return 1; }
  int IsCreated() const override { return (m_ends & CREATED) ? 1 : 0; }
  CSchObject* GetOwner() const override { return m_owner; }
  const char* GetNetName() const override { return m_hasName ? m_netName.c_str() : nullptr; }
  CSchObject* GetGroupNet() const override { return (m_state & NET_BORROWED) ? nullptr : m_net; }
  int IsMoving() const override;
  CSchObject* GetNet() const override { return m_net; }
  CWireTracker* AsDrawnSegment() override { return this; }
  CWireTracker* AsSegment() override { return this; }

  // A copy of this tracker's kind (wire or bus) with the given ends, net
  // and name; the caller sets the flags.
  virtual CWireTracker* MakeSibling(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner) const;

  std::uint32_t GetEnds() const { return m_ends; }
  void SetEnds(std::uint32_t ends) { m_ends = ends; }
  void FreeBits(std::uint32_t bits) { m_ends &= ~bits; }
  bool AnyFree() const { return (m_ends & ALL_FIXED) != ALL_FIXED; }
  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }
  // Exchanges the two ends (geometry, nodes and fixed bits).
  void SwapEnds();

 protected:
  CSchObject* m_net;
  std::string m_netName;
  bool m_hasName;
  int m_width = 1;
  std::uint32_t m_ends = ALL_FIXED;
};

class CBusTracker : public CWireTracker {
 public:
  // width: the line width of the bus display element; it also becomes the
  // module-wide last bus width.
  CBusTracker(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner, CSchObject* net, const char* netName,
              int width);
  void AttachNodes(CTrackerNodeMap* nodes) override;
  int IsBus() const override { return 1; }
  CWireTracker* MakeSibling(const CSchPoint& p1, const CSchPoint& p2, CSchObject* owner) const override;
};

// The rectangle of a part instance or a marker.
class CBodyTracker : public CTracker {
 public:
  CBodyTracker(const CSchRect& r, CSchObject* owner);
  int IsBody() const override { return 1; }
};

// The rectangle of something that never connects (graphics and texts).
class CGraphicTracker : public CTracker {
 public:
  CGraphicTracker(const CSchRect& r, CSchObject* owner);
  int IsGraphic() const override { return 1; }
};

class CPinTracker : public CTracker {
 public:
  CPinTracker(const CSchPoint& p, CSchObject* owner, int pinIndex, int pinWidth);
  void AttachNodes(CTrackerNodeMap* nodes) override;
  void AddBends(std::vector<CTracker*>* newTrackers, int orthogonal, int resizing) override;
  void ClampDelta(CSchPoint*) override {}
  void Move(int dx, int dy) override;
  int IsPin() const override { return 1; }
  CSchObject* GetNet() const override { return node1 ? node1->net : nullptr; }
  CPinTracker* AsPin() override { return this; }
  int GetPinIndex() const { return m_pinIndex; }
  int GetPinWidth() const { return m_pinWidth; }

 private:
  int m_pinIndex;
  int m_pinWidth;
};

class CBlockTracker : public CBodyTracker {
 public:
  // r is normalised; grabbed (when given) names the corner being dragged.
  CBlockTracker(const CSchRect& r, CSchObject* owner, const CSchPoint* grabbed);
  void ClampDelta(CSchPoint* delta) override;
  void Move(int dx, int dy) override;
  int IsBlock() const override { return 1; }
  CBlockTracker* AsBlock() override { return this; }
  int GetGrabbedCorner() const { return m_corner; }
  // Whether the tracker touches one of the block's edges, and where; see
  // FindNewConnection.
  int TouchesEdge(CTracker* other, CSchPoint* at);

 private:
  int m_corner = 0;
};

// Whether A and B would make a new connection: 1 and the meeting point in
// *at, else 0. While the module-wide block pin collection runs, a pin found
// on a block edge is recorded instead of reported.
int FindNewConnection(CTracker* a, CTracker* b, CSchPoint* at);
