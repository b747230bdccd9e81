// A signal net of a board: a name (its NETNAME attribute), a net id, the
// net's attributes and four member lists: the connections still to be
// routed, the copper segments, the vias and the area fills. Pins are no
// members: a pin belongs to its component and carries the id of its net,
// and the net finds its pins through the design.
//
// A net lives in versions: an edit makes a new net whose lists borrow the
// unchanged members of the previous version and own the new ones; the
// previous version stays in the design's history for undo. A version frees
// only what none of its linked versions holds.
//
// The net is also the owner whose connectivity NetConnectivity answers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/connection.h"
#include "board/model/member_list.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"

class PCBAttribute;
class PCBAttributeList;
class PCBDesign;
class PCBItemList;
class PCBPinSet;
class PCBCheckShape;
struct PCBCheckSegment;
class PCBDsnRules;
struct PCBTestPointRecord;
class PolyItemIter;

// Message numbers of the net record (nets.kres).
enum PCBNetMessage : int {
  BOARD_MSG_NET_SINGLE_PIN = 10284,    // "Single pin net found during file readin: "
  BOARD_MSG_NET_NO_DATA = 10298,       // "Database error: No data for net (no pins, segs, vias): "
  BOARD_MSG_NET_SYNTAX = 10316,        // "*net : syntax error: "
  BOARD_MSG_CONNECTION_SYNTAX = 10328, // "+ : syntax error: "
  BOARD_MSG_NET_SHORTED = 10357,       // "Net is shorted:"
  BOARD_MSG_NET_PIN_MISSING = 10257,   // "Error during file readin" and the pin a "+" line names
  BOARD_MSG_NET_PIN_GONE = 10359,      // a connection's pin no longer resolves: not written
};

// Bits of the net's state word beyond the shared ones of pcb_item.h.
enum PCBNetFlag : std::uint32_t {
  PCB_NET_RATS_HIDDEN = 0x8,        // connections neither drawn nor collected
  PCB_NET_RATS_PENDING = 0x20000,   // connections to be re-optimised after the edit
  PCB_NET_FILLS_PENDING = 0x40000,  // area fills to be regenerated
};

// The net's area fills. The fill kind is an item of its own; the net keeps
// and forwards to its fills through the item interface.
using PCBNetFillList = PCBMemberList<PCBItem, PCBShapeListTraits>;

// The cached extent of a net's copper (its clearance field unused).
using PCBNetExtent = PCBItemExtent;

// A net's own pointer to what its name answer is made of (its name
// attribute, its attribute list): what it is set to is marked as kept, and
// every change of it is told to the design's look-ups, wherever the net's
// code sets it.
template <typename T>
class PCBKeptPointer {
 public:
  PCBKeptPointer() = default;
  explicit PCBKeptPointer(T* pointer) { *this = pointer; }
  PCBKeptPointer(const PCBKeptPointer& other) : m_pointer(other.m_pointer) {}
  PCBKeptPointer& operator=(const PCBKeptPointer& other) { return *this = other.m_pointer; }
  PCBKeptPointer& operator=(T* pointer) {
    if (pointer == m_pointer) return *this;
    m_pointer = pointer;
    if (pointer != nullptr) pointer->MarkKept();
    NoteLookUpChange();
    return *this;
  }
  operator T*() const { return m_pointer; }
  T* operator->() const { return m_pointer; }

 private:
  T* m_pointer = nullptr;
};

class PCBNet : public PCBItem, public NetConnectivityOwner {
 public:
  // An empty net: four empty lists, an empty attribute list holding a
  // NETNAME of the empty value.
  PCBNet();
  // The bare form Clone fills: no lists, no attribute list.
  struct Bare {};
  explicit PCBNet(Bare);
  ~PCBNet() override;
  PCBNet(const PCBNet&) = delete;
  PCBNet& operator=(const PCBNet&) = delete;

  // --- name and id
  // Stores a NETNAME attribute of text (null: empty).
  void SetName(const char* text);
  // The name's value, null without a name.
  const char* GetNameText() const;
  // The name into buffer (room bytes, cut to fit, terminated); nothing
  // when either is missing.
  void CopyName(char* buffer, int room) const;
  // The design's next automatic name ("NET_0001", ...) and a new item id
  // of the design as the net id, so that no two nets share an id. -1
  // without a design.
  int AssignAutoName(PCBItemContext* ctx);

  // --- members
  void AddConnection(PCBConnection* connection);
  void AddSegment(PCBSegment* segment);
  void AddVia(PCBVia* via);
  void AddFill(PCBItem* fill);
  // Empties the four lists without deleting a member; frees the extent and
  // the pad shapes.
  void ClearMembers();
  ConnectionIter* Connections() const { return m_connections; }
  // The connection list's draws and pin registration, answered for the
  // net (connection_draw.cpp): 0 (nothing) without connections.
  int DrawRoutedConnections(PCBCanvas* canvas);
  int DrawUnroutedConnections(PCBCanvas* canvas, int plain);
  void RegisterEndPins(PCBPinSet* pins);
  SegmentIter* Segments() const { return m_segments; }
  ViaIter* Vias() const { return m_vias; }
  PCBNetFillList* Fills() const { return m_fills; }
  PCBAttributeList* Attributes() const { return m_attributes; }
  PCBAttribute* NameAttribute() const { return m_name; }
  const PCBItemList* Links() const { return m_links; }

  // The pins of the design that carry this net's id, appended to list:
  // 0, or -1 without a context's design or a list.
  int CollectPins(PCBItemContext* ctx, PCBItemList* list);
  // The first such pin, null when none.
  PCBNetTerminal* FirstPin(PCBItemContext* ctx);
  // Takes other's members into this net: mask bits 0x1 connections, 0x2
  // segments, 0x4 vias, 0x8 fills; bits 0xC0: 0x40 all owned, 0 all
  // borrowed, else other's split kept. 0x10 or 0x20 replaces the
  // attributes by copies of other's (unless 0x10 the name stays this net's).
  void Absorb(PCBNet* other, int mask);
  // A new version whose lists borrow this net's members and then hold
  // other's (owned when ownOther), with a private copy of the attributes
  // and other's highlight; null when a copy fails.
  PCBNet* MergeWith(PCBNet* other, int ownOther);
  // "*net NAME" and the connection lines, only when there are connections.
  int WriteNetlistRecord(PCBItemContext* ctx, CManagedFile* file);
  int HasNoConnections() const;
  // For the rule keys NET_CLEARANCE .. NET_ADDTESTPOINT: whether the net
  // has that rule (NET_FIXED: the fixed flag); other keys 0.
  int HasRuleAttribute(const PCBAttribute* attr) const;
  // The sum of ComputeArea of the fills on layer.
  double FillAreaOnLayer(PCBLayer* layer, PCBItemContext* ctx);
  void SelectConnections();
  // The extent of the copper (see ComputeExtent); null without a context
  // or without segments, vias and fills.
  PCBNetExtent* GetExtentRecord(PCBItemContext* ctx);
  PCBNetExtent* ComputeExtentRecord(PCBItemContext* ctx);
  // The copper-shape records of the rule check, one per via, fill and
  // segment that filled one.
  const std::vector<std::unique_ptr<PCBCheckShape>>* GetPadShapes() const { return m_padShapes.get(); }
  // The name, and with a member a blank and the member's find-list line.
  // With *text null a new malloc block is handed out; else the line goes
  // into the caller's buffer of room bytes (cut to fit).
  int DescribeMember(PCBItem* member, int room, char** text);
  int IsHighlighted() const { return (m_flags & PCB_HIGHLIGHTED) ? 1 : 0; }
  // The connection lines hidden (neither drawn nor collected; the board
  // file's " s" after the net's name) or shown.
  int IsRatsnestHidden() const { return (m_flags & PCB_NET_RATS_HIDDEN) ? 1 : 0; }
  void HideRatsnest() { m_flags |= PCB_NET_RATS_HIDDEN; }
  void ShowRatsnest() { m_flags &= ~static_cast<std::uint32_t>(PCB_NET_RATS_HIDDEN); }

  // --- the item interface
  void SetReportContext() override;
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  int DrawPlain(PCBCanvas* canvas) override;
  void GrowExtent(PCBItemContext* ctx) override;
  int IsLit() override { return (m_flags & PCB_LIT) ? 1 : 0; }
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  int CountInRect(const PCBRect* rect) override;
  void PickNearest(PCBPoint* point, PCBItemContext* ctx) override;
  int CollectShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  int CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  int DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) override;
  PCBItem* Clone() override;
  // The clipboard's copy: a net of its own with copies of the selected
  // members and of every attribute (the name among them); it shares
  // nothing with this net.
  int DuplicateDetached(PCBItem** out) override;
  // A paste's copy: as the clipboard's, of every member.
  int DuplicateForPaste(PCBItem** out, PCBCanvas* canvas) override;
  void Translate(double dx, double dy) override;
  void SetEditLevel(std::int32_t level) override {
    if (level != m_editLevel) NoteLookUpChange();
    m_editLevel = level;
  }
  std::int32_t GetEditLevel() override { return m_editLevel; }
  void SetLink(PCBItem* previous) override;
  // Undo of the step that made this version: every linked version is live
  // again (no longer superseded), its fills invalidated, its fill-pending
  // mark flipped, its members selected and the version gathered into the
  // context's step list (when it has one). 1.
  int ClearLinkedMarks(PCBItemContext* ctx) override;
  // Redo: every linked version is superseded again and its fills
  // invalidated; this version's fill-pending mark is flipped, its members
  // selected and the version gathered into the step list. 1.
  int SetLinkedMarks(PCBItemContext* ctx) override;
  int Unshare() override;
  int MergeIntoLink(int flag) override;
  int CollectAttributes(PCBAttributeList* list, int merge) override;
  int MarkMatching(PCBAttributeList* list) override;
  int GetProperty(PCBAttribute* attr) override { return GetPropertyIn(nullptr, attr); }
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override { return SetPropertyIn(nullptr, attr); }
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetOrigin(PCBPoint* out) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int AttributeChanged(PCBAttribute* attr) override;
  const double* GetPlacement() override { return &m_block.originX; }
  // The net is its own main item; the group names the member the last
  // pick hit (a connection, segment, via, fill or label).
  PCBSelectionGroup* GetSelectionGroup() override;
  // "net " and one of its pins as "refdes.pin": the schematic editor finds
  // a net by a pin on it, as this program reads its nets (nothing for a
  // net without pins).
  void AppendCrossZovadName(PCBCanvas* canvas, int step) override;
  int Describe(int room, char** text) override { return DescribeMember(nullptr, room, text); }
  int MatchDescription(const char* text, int unused, PCBItem** out) override;
  std::uint32_t* GetFlagWord() override { return &m_flags; }
  int IsSelected() override;
  int IsPicked() override { return (m_flags & PCB_PICKED) ? 1 : 0; }
  int IsPickable() override { return (m_flags & PCB_PICKABLE) ? 1 : 0; }
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SetHighlighted(PCBItemContext* ctx, int on) override;
  int SelectPickedAll() override;
  int CountSelected() override;
  int TakeNewIdentity(PCBItemContext* ctx) override;
  int IsNet() override { return 1; }
  int SelectAtPins(PCBItemList* pins) override;
  int IsInDesign(PCBItemContext* ctx) override;
  // Before a move: the end marks of the segments refreshed from the
  // selection (while the design rubber-bands): at each via's node, at each
  // connection end's node (a moving pin pulls the ends it holds), among the
  // segments themselves; then each fill's own ends. The number of the four
  // lists whose marks changed.
  int UpdateEndMarks() override;
  int Invalidate() override;
  int PassesFilter(const PCBPickFilter* filter) override;
  void BindToDesign(PCBItemContext* ctx) override;
  int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  // For one of the net's own fills: the connection shapes of the given
  // pins and of the net's vias marked connected on layer laid against the
  // fill's copper (AddPinFillConnections, the via list's
  // AddFillConnections): the sum; 0 without pins or for a fill of another
  // net.
  int AddFillConnections(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill, PCBItemList* pins);
  int CollectPadstacks(PCBItemList* list) override;
  PCBNet* GetNet() override { return this; }
  void SetNetId(std::int32_t id) override { m_netId = id; }
  std::int32_t GetNetId() override { return m_netId; }
  int AddConnectionsTo(std::int32_t componentId, PCBItemList* list) override;
  int CollectByKind(PCBItemList* list, int kind) override;
  int GetVertices(PCBLayer* layer, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext* ctx) override;
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  int WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) override;
  void GetDisplayName(PCBItemContext* ctx, PCBItem* owner) override;
  PCBItemExtent* GetExtent(PCBItemContext* ctx) override;
  int ComputeExtent() override;
  void FreeExtent() override;
  void AppendTypeName(char* out, int room, PCBItem* member) override;
  // The copper's own checks: each segment's minimum width, then each via's
  // rules, into the design's error list with the net as the owner; 0.
  int DrawRuleMarks(PCBItemContext* ctx) override;
  // Whether the net's copper conflicts with other: nothing unless the two
  // extents meet; then the vias, the segments and the fills ask in that
  // order, and the first conflict found is recorded and ends with 1.
  int ClosestApproach(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* conflicts, PCBItem* rule) override;
  int BuildPadShapes(PCBItemContext* ctx) override;
  void FreePadShapes() override;
  int CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) override;
  int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) override;
  int SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx) override;
  int ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx) override;
  void AddToLists(PCBItemList* lists) override;
  void CollectDrills(PCBDrillToolTable* drills) override;

  // --- the connectivity owner
  ConnectionIter* GetConnections() override { return m_connections; }
  SegmentIter* GetSegments() override { return m_segments; }
  ViaIter* GetVias() override { return m_vias; }
  // The net's area fills that answer the connectivity (the fill kind does).
  int CountAreaFills() override;
  NetConnectivityFill* GetAreaFill(int index) override;
  void SetConnectivityCanvas(PCBCanvas* canvas) override { m_connectivityCanvas = canvas; }
  PCBCanvas* GetConnectivityCanvas() const { return m_connectivityCanvas; }
  int CollectTerminals(PCBCanvas* canvas, std::vector<PCBNetTerminal*>* out) override;

  // --- connectivity and repair (net_repair.cpp)
  // After every change to the copper the net brings its members into
  // their canonical form and works out what is connected to what.
  //
  // The strip masks of every segment, via and pin over the net's extent
  // (with collectOwned refined over the extent of the owned copper alone,
  // the region of the edit), then, unless masksOnly, the repair: redundant
  // vias dropped, segments split at pads, vias and crossings, collinear
  // overlaps merged. 0, or -1 without a context, without copper or when a
  // repair step fails.
  int UpdateMasksAndRepair(PCBItemContext* ctx, int masksOnly, int collectOwned);
  // The masks, the node numbers of pins, vias, segment ends and
  // connection ends, then, unless keepRats, UpdateRatsState; nothing
  // without a context's canvas.
  void Reconnect(PCBItemContext* ctx, int keepRats) override;
  // Each connection routed (not shown) when the net has copper and the
  // copper joins its two nodes, else unrouted (shown). 0, or -1 without a
  // context or canvas.
  int UpdateRatsState(PCBItemContext* ctx);
  // The connection list replaced by its optimised form, unless the rats
  // are hidden or (without force) the design's automatic optimisation is
  // off. 1 when the list was replaced, else 0.
  int RebuildRats(PCBItemContext* ctx, int force);
  // Copper without a path to any of the net's connections moves into nets
  // of nets (a list of PCBNet pointers) with this net's id and name, one
  // per group of copper joined together; a net that keeps no member at all
  // takes the last group back. Only for a new version (one with linked
  // versions). The number of nets added to the list.
  int SplitFloating(PCBItemContext* ctx, CPtrDList* nets);
  // The net as it enters the design after an edit: repaired, floating
  // copper split off into nets, renumbered and its rats brought up to
  // date. 1, or 0 without a context or list.
  using PCBItem::AddToDesign;
  int AddToDesign(PCBItemContext* ctx, CPtrDList* nets);
  // The same for the version an edit leaves behind: the selected
  // connections are deselected and counted (the count is answered), the
  // rats re-optimised when that is pending.
  using PCBItem::RemoveFromDesign;
  int RemoveFromDesign(PCBItemContext* ctx, CPtrDList* nets);
  // When a fill's copper is out of date (PCBFillRegeneration), or the
  // fills are pending (0x40000) and the net has some: the vias' and pins'
  // fill marks cleared, every fill invalidated and generated with the
  // net's pins, then the routed states. The pending flag is cleared. 0, or
  // -1 without a context or lists.
  int CheckConnectivity(PCBItemContext* ctx) override;

  // The versions editing operations make (net_versions.cpp): each answers
  // 0 and the new version in out, or -1 on failure; this net stays as it
  // is. A version that borrows from this net comes linked to it.
  //
  // Delete: a version without the selected members and attributes, its
  // connections rebuilt without the given pins (null: none leaves), with
  // the back-annotation log set aside meanwhile. When nothing is left out
  // is a new empty placeholder item instead.
  int CloneInto(PCBItem** out, PCBItemContext* ctx, PolyItemIter* pins);
  int CloneInto(PCBItemContext* ctx, PCBItem** out) override;
  // Pins changed: a version whose connections are rebuilt without the
  // given pins (the back-annotation log records each leaving pin) and
  // re-optimised as the design asks, borrowing all copper. It shares the
  // attributes and name unless an attribute is selected or no connection
  // is left; without connections it also takes a new automatic name and
  // net id. With no member at all out is a new empty placeholder item.
  using PCBItem::MergeInto;
  int MergeInto(PCBItem** out, PCBItemContext* ctx, PolyItemIter* pins);
  // Attributes given to the net and its selected members: out starts as
  // this net. A version borrowing every member takes a private copy of the
  // attributes when one of the list is a user attribute or a key of the
  // net, and each is set on it; the selected segments, vias and fills are
  // replaced by copies with the attributes (changed fills marked pending).
  // When any attribute was accepted (added to *count) out is the version,
  // else it is given up. -1 when an argument is missing or a copy fails.
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;
  // The routes read back from the autorouter: a version that borrows the
  // connections and the fills, shares the attributes and name, and starts
  // with empty segment and via lists for the routed copper; it keeps this
  // net's fixed and hidden-connection bits. Null when a list is missing.
  PCBNet* NewRoutedVersion();
  // Lift: a new anonymous net ("(null)", id 0) owning copies of the
  // selected segments, vias and fills and a copy of the attributes.
  int CloneWithMembers(PCBItemContext* ctx, PCBItem** out) override;
  // The connection ends on the pins take the pins' positions (shared
  // connections are copied first). 0, or -1 when a copy fails.
  int MoveConnectionEnds(PolyItemIter* pins);
  // When a pin of the list is an end of a connection: the connection list
  // rebuilt over the pins as they are now and re-optimised as the design
  // asks. 1 when rebuilt, 0 when no pin applies, -1 on failure.
  int RebuildRatsForPins(PCBItemContext* ctx, PolyItemIter* pins);
  // When both lists hold a pin at an end of a connection, or gone (null:
  // none) does: out is a new version borrowing every member, whose
  // connection list is rebuilt for the pins of gone (as RebuildRatsForPins
  // does) and whose connection ends then move to the pins of after. 0, 1
  // when nothing applies, or -1 when a copy fails.
  int CopyForMovedPins(PolyItemIter* before, PolyItemIter* after, PolyItemIter* gone, PCBItem** out,
                       PCBItemContext* ctx);
  // For the trace tool: the connection ends and segment ends whose copper
  // is not joined to node, each point once, entered after points[0] (the
  // reference): appended while fewer than count - 1 are there, else in
  // place of the one farthest from the reference when the new one is
  // nearer (distances |dx| + |dy|, 1e-5 slack). The index of the last
  // entry (0: none).
  int NearestUnconnectedPoints(PCBItemContext* ctx, PCBPoint* points, int count, std::uint32_t node);

  // The autorouter design file (net_dsn.cpp). The entry of the network
  // section: name (and "(type fix)" for a fixed net), the writer's pins
  // block, the width, clearance and via rules of the net's attributes
  // (raised to the minimums when the rules ask) and the rule lines kept
  // for it; nothing for a net without connections. 0 or the first failing
  // write's result.
  int WriteDsnNet(PCBItemContext* ctx, CManagedFile* file, PCBDsnRules* rules);
  // The segments as wires, then the vias (all "fix" for a fixed net).
  int WriteDsnWiring(PCBItemContext* ctx, CManagedFile* file);
  // The plane of each area fill with the net's name (the design's voids
  // from ctx); 0 or the first failing write's result.
  int WriteDsnFills(PCBItemContext* ctx, CManagedFile* file);

  // The selection at a junction (the numbers of the last Reconnect). With
  // a point: the end of the one selected segment, or the one selected via,
  // at the point (within 1e-5) gives a node; every segment is deselected,
  // and the segment ends and the via at that node are selected. Without a
  // point: a selected via selects the segment ends at its node; a selected
  // segment none of whose end nodes is a connection end (a pin) is selected
  // whole with the other segments' ends and the vias at its end nodes.
  // 1 when a selection was made; 0 when a connection or fill is selected,
  // more than one segment or via is, or nothing applies.
  int RebuildConnections(const PCBPoint* point) override;

  // The status a point click at a member gives the trace tool: with a
  // point, when no connection or fill is selected and exactly one segment
  // or one via is, and the point is that segment's start or the via's
  // centre (within 1e-5), a status of 1 becomes 4 and any other than 4
  // becomes 0. Without a point the status is left as it is. 0.
  int NearestMember(PCBItemList* list, int* status, const PCBPoint* point) override;

  // Test points taken back from the autorouter (net_test_points.cpp), by
  // the records naming this net. DiffTestPoints: when some via's test-point
  // side differs from the record at its position (none there: no test
  // point), and apply is set, out is a new version borrowing every member
  // with the records applied; when no via differs, each record at no via
  // that lies on a connection end takes that end's component and pin ids.
  // 1 when a via differs (a version was made when apply is set), else 0;
  // -1 when a copy fails.
  int DiffTestPoints(std::vector<PCBTestPointRecord>* records, int apply, PCBItem** out);
  // Each via whose side differs from its record (or that has a test point
  // and no record) is replaced by a copy with the record's side (an owned
  // one is changed in place). 0, or -1 when a copy fails (nothing changed).
  int ApplyTestPoints(const std::vector<PCBTestPointRecord>* records);

  // The reports (net_reports.cpp). A record of each connection still to be
  // routed; 1 when any was added.
  int WriteConnections(PCBReportList* list, PCBItemContext* ctx) override;
  // One net, and its vias, segments and connections, added to the totals.
  void AddCounts(PCBReportCounts* counts) override;
  // A record of the net's name and copies of its user attributes, when it
  // has any.
  void CollectUserAttributes(PCBReportList* list) override;

 private:
  // A Clone holding nothing of this net yet (no attribute list).
  PCBNet* NewVersionShell();
  // A net of its own with copies of the members (only the selected ones
  // when asked) and of the attributes: 0, -1 when a copy cannot be made.
  int CopyStandingAlone(bool selectedOnly, PCBItem** out);
  // A version with copies of every connection, segment, via and fill,
  // sharing this net's attribute list and name, linked back to this net.
  // The four lists must exist; a copy that failed is left null for the
  // caller to check.
  PCBNet* NewFullVersion();
  // Selects every segment end whose node is a or b.
  void SelectAtNodes(std::uint32_t a, std::uint32_t b);
  // The copper a junction selection starts from: the number of selected
  // segments and vias, with the last of each in *segment and *via; 0 when
  // a connection or a fill is selected, or a list is missing.
  int SelectedCopper(PCBSegment** segment, PCBVia** via);

 public:

 private:
  // Whether another version in m_links holds the pointer.
  bool LinkedHolds(const void* pointer) const;
  void FreeOwnParts();
  PCBDesign* DesignOf(PCBItemContext* ctx) const;
  // The NET_FIXED line written for the fixed flag when the list has none.
  int WriteFixedAttribute(PCBItemContext* ctx, CManagedFile* file);

  // The drawing block: a unit placement, the pick's hit and best distance.
  PCBItemContext m_block;
  // What a click on the net selects: the net, at its block's origin, and
  // the member its last pick hit.
  PCBSelectionGroup m_group;
  // The context the net was last bound to: its design's own, which lives
  // as long as the design (the caller's record is often a local one that
  // is gone when the net is next drawn); null when never bound.
  PCBItemContext* m_boundContext = nullptr;
  PCBKeptPointer<PCBAttributeList> m_attributes;
  PCBKeptPointer<PCBAttribute> m_name;
  std::int32_t m_netId = 0;
  ConnectionIter* m_connections = nullptr;
  SegmentIter* m_segments = nullptr;
  ViaIter* m_vias = nullptr;
  PCBNetFillList* m_fills = nullptr;
  std::uint32_t m_flags = 0;
  std::int32_t m_editLevel = 0;
  PCBItemList* m_links = nullptr;
  std::unique_ptr<PCBNetExtent> m_extent;
  std::unique_ptr<std::vector<std::unique_ptr<PCBCheckShape>>> m_padShapes;
  // The thick-line records the pad shapes' tracks are filled into; the net
  // made them with the shapes and frees them with them.
  std::vector<std::unique_ptr<PCBCheckSegment>> m_padSegments;
  PCBCanvas* m_connectivityCanvas = nullptr;
};
