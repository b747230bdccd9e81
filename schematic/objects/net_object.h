// A net: one connected piece of wiring on a page, made of straight segments
// that touch end to end or end to middle, with the junctions that tie it to
// other nets and to pins. Two concrete kinds: the wire (one signal) and the
// bus (a named group of signals). The net owns its segments (except those
// flagged retired); junctions are shared with the object at their other end
// and owned by the page.
//
// Invariants every operation keeps: each segment of the list names this net
// as its owner; the label segment, when set, is in the list; every junction
// names this net (by id) at one end; the bounding box covers both ends of
// every live segment and the position is its top-left corner; an empty net
// is not kept on a page. Two net objects with the same id are two copies of
// one net (an earlier edit level's and its edit copy): sameness is by id.
#pragma once

#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/sch_object.h"

class CConnPoint;
class CDiagReporter;
class CNetObject;
class CPartPin;
class CSymbolInstance;

// What a net tells the one object that watches its bounding box (a page's
// index of its nets' boxes): tag is the number the watcher gave the net.
// BoxChanged follows every change of the box; Released comes when the net is
// destroyed or another watcher takes it over (the net is then no longer
// this watcher's, and is not to be asked anything in a destructor's call).
class CNetBoxWatcher {
 public:
  virtual void BoxChanged(CNetObject* net, int tag) = 0;
  virtual void Released(CNetObject* net, int tag) = 0;

 protected:
  ~CNetBoxWatcher() = default;
};

// Bits of BranchFlagsAt.
enum NetBranchFlag : int {
  NETBR_SAME_NET_JUNCTION = 0x01,
  NETBR_OTHER_JUNCTION = 0x02,
  NETBR_SELECTED_JUNCTION = 0x04,
  NETBR_IDLE_END = 0x08,
  NETBR_SELECTED_END = 0x10,
  NETBR_MORE_IDLE_ENDS = 0x20,
  NETBR_MORE_SELECTED_ENDS = 0x40,
  NETBR_SEVERAL_JUNCTIONS = 0x80,
};

class CNetObject : public CSchObject {
 public:
  // Empty: no segments, no junctions, no label segment, bounds (-1, -1, 0,
  // 0), no linked list.
  CNetObject();
  // Deletes every segment that is not flagged retired (each loses its net
  // first), then the linked list.
  ~CNetObject() override;

  // ---- segments ----
  int AddSegment(CConnPoint* s);
  // 0 the net became empty, 1 handled (a split leaves the other part in
  // *newNet), 2 both ends were connected and the net stayed in one piece.
  int RemoveSegment(CSchPage* page, CConnPoint* s, CPtrDList* undo, CNetObject** newNet);
  void RecalcBounds();
  CConnPoint* FindSegmentThrough(const CSchPoint& point);
  CConnPoint* FindSegmentById(unsigned long id);
  CConnPoint* FindSegmentWithBoth(const CSchPoint& a, const CSchPoint& b, CConnPoint** last);
  bool FindNearestSegment(const CSchPoint& point, int* distance, CConnPoint** found, CSchPoint* foot, int limit);
  void JoinCollinear(CConnPoint* keep, CConnPoint* drop, const CSchPoint& p, CPtrDList* undo);
  // True when every segment of the list is selected (state 1).
  bool CountSelected();

  // ---- junctions ----
  CJunction* FindJunctionAt(const CSchPoint& point);
  bool HasJunctionTo(CSchObject* other, CSchPage* page, const CSchPoint& point);
  int BranchFlagsAt(CConnPoint* except, const CSchPoint& p);
  void AddJunctionAt(const CSchPoint& point, CSchPage* page);
  void JoinAt(CSchPage* page, const CSchPoint& point, CSchObject* other);
  void CopyJunctionTo(CSchPage* page, CJunction* j, CSchObject* other);
  void MergeJunctionsAt(CSchPage* page, const CSchPoint& point, CNetObject* other);
  void DeleteAllJunctions(CSchPage* page);
  void CleanJunctions(CSchPage* page);
  // Connects the pins of part lying on the net: bit 1 a junction was made,
  // bit 2 a segment was split. list goes to SplitSegmentAt as its selection.
  int ConnectPins(CSymbolInstance* part, CPartPin* pins, int count, CSchPage* page, CPtrDList* list);
  // Adds pins to a block where the net's segment ends lie on its outline;
  // the net when it touches the block (possibly a current copy), else null.
  static CNetObject* AttachToBlock(CNetObject* net, CSchObject** block, CSchPage* page);

  // ---- linked objects and copies ----
  // This net, or its edit copy when it belongs to an earlier edit level;
  // null when no copy can be had.
  CNetObject* CurrentCopy(CSchPage* page);
  CNetObject* FindLinkedHolding(CJunction* j, unsigned long id);
  // Fills this new net as the page's copy of source; 0, or nonzero when a
  // segment cannot be copied.
  int CopyFromNet(CSchPage* page, CNetObject* source);
  // Joins other into this net on page: every junction and segment of other
  // comes over, overlapping collinear segments become one, ends landing
  // inside segments split them, junctions (dots shown) stand where ends
  // meet a segment's middle or three ends meet. changed gets the segments
  // whose mark (selection state) the join set at its head and the segments
  // it took out, flagged retired, at its tail. Nothing happens without a
  // page, other or list, or when other is this net.
  void Merge(CSchPage* page, CNetObject* other, CPtrDList* changed);
  // Ties segment v, just taken from other with ends start and end, to this
  // net's segments: junctions where its ends meet them, splits where an end
  // lands inside one (of theirs, or of v: the rest of v goes to other).
  void JoinSegmentEnds(CNetObject* other, CConnPoint* v, const CSchPoint& start, const CSchPoint& end,
                       CPtrDList* changed, CSchPage* page);
  // Merge for the callers whose undo list may be missing: without one, what
  // the join hands back goes to the page's work set.
  void MergeKeeping(CSchPage* page, CNetObject* other, CPtrDList* undo);

  // ---- labels and attributes ----
  // Replaces the LABEL attribute; a copy with its display reset (the
  // caller deletes it), or null for an empty name.
  CAttribute* SetLabel(CConnPoint* s, CSchematic* design, CSchPage* page, const char* name);
  bool ApplyLabelAttribute(CAttribute* a, bool create);
  int MergeLabels(CPtrDList* nets, CPtrDList* merged, CSchPage* page, CSchematic* design, CPtrDList* conflicts);
  void AdoptSegmentAttributes(CPtrDList* attributes);
  void DropSegmentAttributes(CPtrDList* attributes);
  void CopyAttributesFrom(CPtrDList* attributes);
  void StoreNameInSegments(bool all);
  void ClearStoredNames();
  void CollectAttributeConflicts(CPtrDList* merged, CPtrDList* conflicts);
  void ClearAttributes();
  // The LABEL value; null when the net has none.
  const char* GetLabel();

  // ---- members ----
  CPtrDList* GetSegments() { return &m_segments; }
  CConnPoint* GetLabelSegment() const { return m_labelSegment; }
  void SetLabelSegment(CConnPoint* s) { m_labelSegment = s; }
  CJunctionList* GetJunctions() const { return m_junctions; }
  CPtrDList* GetLinked() const { return m_linked; }
  const CSchRect& GetBoundingBox() const { return m_bounds; }
  // The watcher of the box and its tag (null: none). Setting another
  // watcher releases the net from the previous one; a watcher letting go
  // sets null and is not told.
  void SetBoxWatcher(CNetBoxWatcher* watcher, int tag);
  CNetBoxWatcher* GetBoxWatcher() const { return m_boxWatcher; }
  int GetBoxWatchTag() const { return m_boxWatchTag; }

  // ---- overrides of the root's table, in slot order ----
  CSchObject* Clone() override;
  CSchObject* IsInside(const CSchRect* r, int mode) override;
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override;
  CAttribute* DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) override;
  int EditAttributes(CSchematic* design, CSchPage* page, int mode) override;
  // The attribute dialog over the net's attributes plus those of segment s.
  int EditAttributes(CSchematic* design, CSchPage* page, CConnPoint* s);
  int PropagateAttributeValue(CAttribute* a, int mode, int extra) override;
  int CheckAttributeValue(CAttribute* a, int mode, int* out) override;
  int ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) override;
  CAttribute* FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) override;
  void RecomputeAttributeExtents() override;
  void ClearSimulationValues() override;
  int AttributesMatch(CPtrDList* list, CPtrDList* report) override;
  int Highlight(int dx, int dy) override;
  int Unhighlight(int dx, int dy) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  int Invalidate() override;
  int DrawConnections(const CSchRect* clip) override;
  int EraseConnections(const CSchRect* clip) override;
  CPtrDList* GetConnectionList() override;
  CPtrDList* GetConnectionList2() override;
  // a: the CJunction* between the net and the part; b: the part.
  int ConnectAt(const CSchPoint* p, int dx, int dy, void* a, void* b, CSchPage* page) override;
  int UpdateConnections(CJunction* j, int rejoin, CSchPage* page) override;
  // c: the CJunction* to append.
  int AddConnection(void* c) override;
  int ReplaceJunction(CJunction* old, CJunction* replacement) override;
  // a: the CJunction* asking.
  int CountBranchesAt(void* a, const CSchPoint* p) override;
  int CollectConnected(CPtrDList* out) override;
  int AddToListOnce(CPtrDList* list) override;
  CSchObject* GetOwnerNet2() override;
  CSchObject* GetOwnerNet() override;
  const char* GetPinName(int index, int* found) override;
  void GetBounds(CSchRect* out) override;
  void GetExtent(CSchRect* out) override;
  int RelinkToEditCopies(CSchPage* page) override;
  int SupersedeLinked(CSchPage* page) override;
  int SetLink(CSchObject* source) override;
  int ReleaseLink() override;
  int Disconnect(CSchPage* page, int mode) override;
  int Reconnect(CSchPage* page) override;
  int TakeOverConnections(CSchPage* page, CSchObject* other) override;
  // A withdrawn edit copy gives its junctions back to the versions it
  // replaced (they name those again) before it is destroyed.
  int DiscardEditCopy(CSchPage* page) override;
  // Reshape: a numbered segment of this net's kind from the rectangle's
  // first corner to its second, in the page's work set and in out.
  void SplitAt(void* at, CSchPage* page, CPtrDList* out) override;
  void AddToSelection(CPtrDList* selection, int mode) override;
  int CanCommit(CSchPage* page) override;
  // Both ends of every live segment.
  void CollectConnectionPoints(std::vector<SchConnectionPoint>* list) override;

  // ---- added operations, in slot order ----
  virtual CConnPoint* NewSegment(const CSchPoint& point) = 0;                                  // 165
  virtual CNetObject* NewNet() = 0;                                                             // 166
  virtual CNetObject* AbsorbWire(CSchPage* page, CNetObject* wire, CPtrDList* undo);           // 167
  virtual CNetObject* AbsorbBus(CSchPage* page, CNetObject* bus, CPtrDList* undo);             // 168
  virtual CNetObject* Meet(CNetObject* other, CPtrDList* list, CSchPage* page, CPtrDList* undo) = 0;  // 169
  virtual CNetObject* MeetBus(CNetObject* bus, CPtrDList* list, CSchPage* page, CPtrDList* undo) = 0;  // 170
  virtual CNetObject* MeetWire(CNetObject* wire, CPtrDList* wireSegments, CSchPage* page,
                               CPtrDList* undo) = 0;                                            // 171
  virtual int ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) = 0;              // 172
  virtual int PrepareConnect(int n) = 0;                                                        // 173
  virtual int CheckLabel(const char* name, CSchPage* page) = 0;                                 // 174
  virtual int SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char* pinName,
                                 const char* netName, int pin) = 0;                             // 175
  virtual CConnPoint* SplitSegmentAt(CConnPoint* s, const CSchPoint& p, CSchPage* page,
                                     CPtrDList* selection);                                     // 176
  virtual CNetObject* Relabel(CSchPage* page, CConnPoint* s, const char* name, CSchematic* design);  // 177
  virtual CNetObject* Relink(CSchPage* page, CPtrDList* undo);                                 // 178

  // Where MergeLabels reports labelled nets merged (2940); answers the
  // previous reporter.
  static CDiagReporter* SetReporter(CDiagReporter* reporter);

 protected:
  // Erases j, lets its far object drop it, takes it out of the list and
  // disposes of it.
  void DropJunctionOnly(CSchPage* page, CJunction* j);
  // The junctions of this edit copy go back to the page's list and to the
  // versions the copy replaced, which show again; answers what the
  // hand-overs answered, or-ed.
  int GiveBackConnections(CSchPage* page);
  // A discarded copy's segments are retired with it and leave it.
  void RetireSegments();
  // A junction at p ties the net to another object.
  bool TiesToOtherObject(const CSchPoint& p);
  // The split of RemoveSegment: the reached segments become a new net.
  void SplitOff(CSchPage* page, CConnPoint* s, CPtrDList* undo, const std::vector<CConnPoint*>& reached,
                CNetObject** newNet);

  CJunctionList* m_junctions;
  CPtrDList m_segments;
  CConnPoint* m_labelSegment;
  CPtrDList* m_linked;
  void* m_spare;

 private:
  // Every change of the box goes through here, so that its watcher hears of it.
  void SetBounds(const CSchRect& bounds);

  CSchRect m_bounds;
  CNetBoxWatcher* m_boxWatcher = nullptr;
  int m_boxWatchTag = 0;
};
