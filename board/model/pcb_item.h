// The common interface of everything a board or a footprint is made of.
//
// PCBItem holds no data: every item kind declares its own fields (a 32-bit
// flag word, an edit level, a link to its previous version, an id where it
// has one, an attribute list for most kinds) and overrides only what it
// needs. The defaults below are what an item that overrides nothing does:
// it draws nothing, is never picked (distance 1e6), answers 0 or null to
// every query and writes no record. Null arguments give the default result.
//
// Versions: an edit never changes an item in place. It makes a new version
// (Clone), links it to the old one (SetLink), marks the old one superseded
// (SetFlagged) and stamps the new one with the design's edit level. Members
// the two versions share belong to the older one until Unshare or
// MergeIntoLink settles them, so each member is freed exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/geometry/shapes.h"

class CManagedFile;
class PCBAttribute;
class PCBAttributeList;
class PCBBrush;
class PCBCanvas;
class PCBClearanceBox;
class PCBDrillToolTable;
class PCBItemContext;
class PCBItemList;
class PCBLayer;
class PCBNet;
class PCBPen;
class PCBPickFilter;
class PCBPlacement;
class PCBReportList;
struct PCBReportCounts;
class PCBCheckShape;
class PCBShapeList;
class PCBTextList;
struct PCBItemExtent;
struct PCBOverlapRecord;
struct FPPinCheck;

// Bits of the flag word every kind keeps (two-ended kinds keep one more word
// per end, with the same meanings for that end).
enum PCBItemFlag : std::uint32_t {
  PCB_LIT = 0x1,           // the last DrawLit drew the item
  PCB_FLAGGED = 0x2,       // superseded or deleted: writers and counters skip it
  PCB_FIXED = 0x4,         // fixed or protected (NET_FIXED, COMP_FIXED, ... "YES")
  PCB_FLAG8 = 0x8,         // kind-specific (a net: connections not drawn)
  PCB_HIGHLIGHTED = 0x20,  // highlighted
  PCB_SELECTED = 0x800,    // selected
  PCB_PICKED = 0x1000,     // inside the current pick rectangle
  PCB_PICKABLE = 0x2000,   // accepted by the current pick filter
  PCB_POINT_INSIDE = 0x4000,  // snapping: the snap point lies inside the pad
  PCB_RUBBER_BAND = 0x8000,   // drawn as rubber band during a move
};

// Sets bits in a flag word when on is non-zero, else clears them; other
// bits keep their values.
inline void SetBits(std::uint32_t* word, std::uint32_t bits, int on) {
  if (on)
    *word |= bits;
  else
    *word &= ~bits;
}

// The distance an item that cannot be picked reports.
constexpr double kPCBNoDistance = 1e6;

// What a click on an item selects beside the item itself: the group's
// main item (a component for its pins and texts), the position the group
// stands at (a component's origin), the window's link that callers set
// while the item is transformed, and the part actually hit when a
// top-level item (a net) was picked.
class PCBItem;

struct PCBSelectionGroup {
  double x = 0.0;
  double y = 0.0;
  void* viewLink = nullptr;
  PCBItem* part = nullptr;
  PCBItem* main = nullptr;
};

class PCBItem {
 public:
  PCBItem() = default;
  PCBItem(const PCBItem&) = default;
  PCBItem& operator=(const PCBItem&) = default;
  // Destroys the item; container kinds free their members first.
  virtual ~PCBItem() = default;

  // Puts the item's identity text into the diagnostic reporter's current-
  // object text, so that messages raised while it is read name it.
  virtual void SetReportContext();

  // Drawing (the canvas draws; the item chooses what).
  virtual int Draw(PCBCanvas* canvas, const PCBPickFilter* clip);
  virtual int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter);
  virtual int DrawPlain(PCBCanvas* canvas);
  virtual int Redraw(PCBItemContext* ctx);
  virtual int SelectPen(PCBPen* pen, PCBBrush* brush);
  virtual void GrowExtent(PCBItemContext* ctx);
  virtual void AddExtent(PCBItemContext* ctx);
  virtual int IsLit();

  // Picking.
  virtual double PickDistance(const PCBPoint* point, PCBItemContext* ctx);
  virtual double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point);
  virtual int CountInRect(const PCBRect* rect);
  virtual int PickInRect(const PCBPickFilter* filter, const PCBRect* rect);
  // 1 while the item is visible; the outlines that follow the mouse say
  // whether they are on the screen now.
  virtual int IsShown();
  virtual void PickNearest(PCBPoint* point, PCBItemContext* ctx);
  virtual void NearestPoint(int flag, PCBPoint* point);
  // The point of the item where a split at point would fall, as a new
  // record the caller owns; null where the item cannot be split.
  virtual std::unique_ptr<PCBPoint> SplitAt(const PCBPoint* point, PCBItemContext* ctx);
  virtual int ContainsPoint(double x, double y);
  virtual int IsEditable(PCBItemContext* ctx);

  // Footprint graphic primitives.
  virtual void PlaceAt(const PCBPoint* origin);
  virtual void TransformPrimitive(int unused, const PCBPlacement* transform);
  virtual int IsMarked();
  virtual int SetMarked();
  virtual int ClearMarked();

  // Shapes for moves and outputs.
  virtual int CollectShapes(PCBShapeList* list, const PCBPlacement* transform);
  virtual int CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform);
  virtual void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform);
  virtual void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform);

  // Moves and copies.
  virtual void Transform(const PCBPlacement* transform);
  virtual int DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx);
  virtual void DuplicateParts(const PCBPlacement* transform, PCBItemContext* ctx);
  virtual int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out);
  virtual PCBItem* Clone();
  // A copy that stands alone (shares nothing with the item) into out: 0,
  // -1 when it cannot be made. The base makes none: 0, out untouched.
  virtual int DuplicateDetached(PCBItem** out);
  // The copy a paste puts down, which may also take canvas's current
  // layer; as DuplicateDetached in the base.
  virtual int DuplicateForPaste(PCBItem** out, PCBCanvas* canvas);
  virtual void Translate(double dx, double dy);

  // Versions and edit levels.
  virtual void SetEditLevel(std::int32_t level);
  virtual std::int32_t GetEditLevel();
  virtual int ClearLinkedMarks(PCBItemContext* ctx);
  virtual int SetLinkedMarks(PCBItemContext* ctx);
  virtual int IsFlagged();
  virtual int SetFlagged();
  virtual int ClearFlagged();
  virtual void SetLink(PCBItem* previous);
  virtual PCBItem* GetLink();
  virtual int Unshare();
  virtual int MergeIntoLink(int flag);

  // Attributes (the algorithms of the base work through the kind's key
  // table and property operations).
  virtual int GetAttribute(PCBAttribute* attr);
  virtual int GetAttributeIn(PCBItemContext* ctx, PCBAttribute* attr);
  virtual int GetAttributeValue(PCBAttribute* attr, const char** text);
  virtual int GetAttributeValueIn(PCBItemContext* ctx, PCBAttribute* attr, const char** text);
  virtual int CollectAttributes(PCBAttributeList* list, int merge);
  virtual int CollectAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, int merge);
  virtual int ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx);
  virtual int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count);
  virtual int MarkMatching(PCBAttributeList* list);
  virtual int SetAttribute(PCBAttribute* attr);
  virtual int SetAttributeIn(PCBItemContext* ctx, PCBAttribute* attr);
  virtual int GetProperty(PCBAttribute* attr);
  virtual int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr);
  virtual int SetProperty(PCBAttribute* attr);
  virtual int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr);
  virtual int GetOrigin(PCBPoint* out);
  // The kind's key table (attribute key numbers), its length and the item's
  // attribute list; -1 when unavailable.
  virtual int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list);
  virtual int AttributeChanged(PCBAttribute* attr);
  virtual void RefreshAttributes();
  virtual const double* GetPlacement();
  virtual int GetFootprintRef(const char** package, const char** footprint);

  // The find list.
  virtual int Describe(int unused, char** text);
  virtual int MatchDescription(const char* text, int unused, PCBItem** out);
  // 1 and *out this item when text begins with the item's Describe line
  // and a blank follows it, or, with lineMayEnd, the text ends there too
  // (for a line whose last word, a layer name, ends it: a longer word that
  // begins with it is another one).
  int MatchDescribedLine(const char* text, PCBItem** out, bool lineMayEnd);

  // The selection tool's questions. The item's selection group (null: it
  // has none). A click that handles the selection itself, given the
  // window's selected rule-check errors: non-zero, else 0 and the tool
  // puts the item into the selection. Selects the item with its parts.
  // Before an item whose group's main item stays selected is dropped:
  // clears the item's own mark and answers how many of its parts stay
  // selected (non-zero keeps it in the selection).
  virtual PCBSelectionGroup* GetSelectionGroup();
  virtual int HandleSelect(PCBItemList* errorSelection);
  virtual void SelectWithParts();
  virtual int KeepsGroupSelection();
  // Cross-probing: the item's name as the schematic editor reads it
  // ("component U1", "net U1.5") appended as the next word (step) of the
  // selection text the program's suite link is building; nothing in the
  // base, whose kinds the schematic editor does not know.
  virtual void AppendCrossZovadName(PCBCanvas* canvas, int step);

  // The flag word and its shared bits.
  virtual std::uint32_t* GetFlagWord();
  virtual int IsSelected();
  virtual int IsPicked();
  virtual int IsPickable();
  virtual int IsFlag8();
  virtual int IsFlag4000();
  virtual int IsFlag4();
  virtual void SetSelected(int on);
  virtual void ClearPicked();
  virtual void SetFlag8();
  virtual void ClearFlag8();
  virtual void SetFlag4000();
  virtual void ClearFlag4000();
  virtual int SetHighlighted(PCBItemContext* ctx, int on);
  virtual int NotifyEdit(PCBItemContext* ctx);
  virtual int SelectPickedAll();
  virtual int SelectPicked(PCBItemContext* ctx);
  virtual int RebuildConnections(const PCBPoint* point);
  virtual int CountSelected();
  virtual int DeselectIfCurrent(PCBItemContext* ctx);

  // Net operations (the net kinds answer them).
  virtual int CloneInto(PCBItemContext* ctx, PCBItem** out);
  virtual int CloneIntoIn(PCBItemContext* ctx, PCBItem* target, PCBItem** out);
  virtual int CloneWithMembers(PCBItemContext* ctx, PCBItem** out);
  virtual int AddToDesign(PCBItemContext* ctx);
  virtual int RemoveFromDesign(PCBItemContext* ctx);
  virtual int MergeInto(PCBItemContext* ctx, PCBItem* other);
  virtual int NearestMember(PCBItemList* list, int* status, const PCBPoint* point);
  virtual int IsInDesign(PCBItemContext* ctx);
  virtual int SelectAtPins(PCBItemList* pins);
  virtual int UpdateEndMarks();
  virtual int Invalidate();
  // A copy of the item for a group of the edit; out gets it (untouched
  // by kinds that make none).
  virtual int MakeGroup(PCBItem** out, int flag);
  // The same with the edit's context; out gets what MakeGroup hands out.
  virtual int MakeGroupIn(PCBItemContext* ctx, PCBItem** out);
  // A copy of the item split off into a new container: out gets it. 0,
  // -1 when the copy fails; kinds that split nothing leave out untouched.
  virtual int SplitOff(PCBItem** out, PCBItemContext* ctx);
  // The same, out getting what SplitOff hands out.
  virtual int SplitOffIn(PCBItemContext* ctx, PCBItem** out);
  // A pasted copy takes an identity of its own in the board: a component
  // a new id and the next designator of its series, a net a new name and
  // id. 1 when the kind takes one (base 0: nothing to take).
  virtual int TakeNewIdentity(PCBItemContext* ctx);
  virtual int IsNet();

  // Layers.
  virtual PCBLayer* GetLayer();
  virtual PCBLayer* GetStartLayer();
  virtual PCBLayer* GetEndLayer();
  virtual int IsSurfacePad();
  virtual int PassesFilter(const PCBPickFilter* filter);
  virtual int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter);
  virtual void BindToDesign(PCBItemContext* ctx);
  virtual void ResolvePadstack(PCBItemContext* ctx);
  virtual int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out);
  virtual int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out);
  virtual int IsHole();
  virtual int CollectPadstacks(PCBItemList* list);

  // Nets, components and pins.
  virtual PCBNet* GetNet();
  virtual void SetNetId(std::int32_t id);
  virtual std::int32_t GetNetId();
  virtual int AddConnectionsTo(std::int32_t componentId, PCBItemList* list);
  virtual int FindPinById(std::int32_t id, PCBItem** item, PCBItem** pin);
  virtual std::int32_t GetComponentId();
  virtual std::int32_t GetPinId();
  virtual std::int32_t GetViaId();
  virtual int CopyWithPinsDisconnected(PCBItemContext* ctx, PCBItem** out);
  virtual int CopyWithPinsMoved(PCBItemContext* ctx, PCBItem** out);
  virtual void Reconnect(PCBItemContext* ctx, int flag);
  virtual int CollectByKind(PCBItemList* list, int kind);
  virtual void SetPinList(PCBItemList* list);
  virtual PCBItemList* GetPinList();
  virtual void SetConnectionList(PCBItemList* list);
  virtual PCBItemList* GetConnectionList();
  virtual PCBItemList* GetSegmentList();
  virtual PCBItemList* GetViaList();
  virtual int CheckConnectivity(PCBItemContext* ctx);
  virtual int GetVertices(PCBLayer* layer, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext* ctx);
  virtual double ComputeArea();

  // Files.
  // Reads the item's record of the board file from line; answers the next
  // unread line and a message number (0 when none) in *status.
  virtual char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // Writes the item's record; non-zero (the file layer's code) on failure.
  virtual int WriteRecord(PCBItemContext* ctx, CManagedFile* file);
  virtual int WriteDsnImage(PCBItemContext* ctx, CManagedFile* file);
  virtual int WriteDsnShape(PCBItemContext* ctx, CManagedFile* file);
  // Shows the item's name in the status line; a member asks owner (the
  // container it belongs to, or null) for the name.
  virtual void GetDisplayName(PCBItemContext* ctx, PCBItem* owner);

  // Extents and the rule check.
  // The item's extent record, built on first use and kept until the item
  // frees it (FreeExtent, or with its rule shapes); null when the item
  // has none (no context, nothing on a copper layer).
  virtual PCBItemExtent* GetExtent(PCBItemContext* ctx);
  virtual int ComputeExtent();
  virtual void FreeExtent();
  virtual int GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out);
  virtual int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx);
  // Grows record by what the item puts on copper, with the clearance
  // ctx lends (ctx also carries the owner's placement); how many parts
  // grew it. Nothing without a record.
  virtual int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record);
  virtual int CountRuleErrors(PCBItemContext* ctx);
  virtual int DrawRuleMarks(PCBItemContext* ctx);
  virtual void AppendTypeName(char* out, int room, PCBItem* pin);
  virtual int BuildPadShapes(PCBItemContext* ctx);
  virtual void FreePadShapes();
  // The rule check's shapes of the item (built on first use, kept until
  // FreePadShapes), appended to out: how many. None by default.
  virtual int CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out);
  virtual int AddToTextList(PCBTextList* list);
  virtual void CollectDrills(PCBDrillToolTable* drills);
  // The rule check's clearance question: whether this item's copper comes
  // too near other; each conflict found goes into conflicts as (the member
  // that found it, other, rule). How many were found.
  virtual int ClosestApproach(PCBItemContext* ctx, PCBItem* other, std::vector<PCBOverlapRecord>* conflicts,
                              PCBItem* rule);
  virtual int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx);
  virtual int SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx);
  virtual int ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx);

  // The footprint editor.
  virtual PCBItem* MakeEditorItem(PCBItemContext* ctx);
  virtual void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx);
  // What an editor item tells the footprint check about itself.
  virtual void GetPinNumber(FPPinCheck* check, PCBItemContext* ctx);
  virtual void AddToLists(PCBItemList* lists);
  // Where a pad item's pad stands (board coordinates).
  virtual void GetPadGeometry(PCBItemContext* ctx, PCBPoint* out);

  // Component reports.
  virtual void AddPlacementRecord(PCBReportList* list);
  virtual void AddCounts(PCBReportCounts* counts);
  virtual void CollectUserAttributes(PCBReportList* list);
  virtual int WriteConnections(PCBReportList* list, PCBItemContext* ctx);
  virtual int GetPlacementPoint(PCBPoint* out);
  virtual double OffsetBy(PCBItem* item);
  virtual int AcceptsLayer(PCBLayer* layer, PCBItemContext* ctx);
  virtual int ReportDiagnosis(PCBItemContext* ctx);
  virtual int DiagnoseFootprint(PCBItemContext* ctx);
  virtual void ClearDiagnosisFlags();

  // Selects the item when every attribute of the list it answers matches;
  // the others go to the item's parts (MarkMatching). Not virtual.
  int SelectIfAttributesMatch(PCBItemList* scope, PCBAttributeList* list);
};
