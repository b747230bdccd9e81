// The copper area fill of a net and the area void that cuts holes into the
// fills of its layer: both closed outlines (PCBPolygon). A fill sits in its
// net's fill list and is written inside the net's record ("@areaFill"); a
// void is a record of its own ("*areaVoid"). The fill's copper lives only in
// memory: it is discarded whenever the fill changes and made again by the
// pour, which 0x40000 (PCB_FILL_STALE) asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/enum_value.h"
#include "board/model/fill_piece.h"
#include "board/model/fill_regeneration.h"
#include "board/model/net_connectivity.h"
#include "board/model/polygon.h"
#include "board/model/shape_records.h"

class CManagedFile;
class PCBDesign;
class PCBNet;

// The fill's display modes (file names and texts in areas.kres 27020-27024).
enum PCBFillDisplayMode : std::int32_t {
  PCB_FILL_DRAFT = 1,
  PCB_FILL_OUTLINE = 2,
  PCB_FILL_SOLID = 3,
  PCB_FILL_HATCH45 = 4,
  PCB_FILL_HATCH90 = 5,
};

// The message numbers of the fill and void records (10258 is the board
// reader's, layers.kres).
enum PCBAreaFillMessage : int {
  BOARD_MSG_AREA_END_OF_LINE = 10258,  // "Unexpected end of line during file readin"
};

// The enumeration of the display mode; a value outside the five has the
// name "DRAFT" and the text of DRAFT.
class PCBFillModeValue : public PCBEnumValue {
 public:
  explicit PCBFillModeValue(std::int32_t value = PCB_FILL_DRAFT);
  PCBFillModeValue(const PCBFillModeValue&) = default;
  PCBFillModeValue& operator=(const PCBFillModeValue&) = default;
  const char* Name() const override;
  UINT TextId() const override;
};

// The paint style of the outputs' settings is the same enumeration.
using PaintStyleName = PCBFillModeValue;

// A fill's copper: its islands (fill_piece.h), each with its vertical
// runs, the node numbers of what touches it and whether something of the
// fill's net does (the piece's touched mark).
using PCBFillCopper = PCBFillPieceList;

class PCBAreaFill : public PCBPolygon, public PCBFillRegeneration, public NetConnectivityFill {
 public:
  // The outline from vertices (when given), display mode DRAFT, spacing
  // four times the hatch width, no number, no copper.
  PCBAreaFill(const std::vector<PCBPoint>* vertices, double hatchWidth, double clearance, PCBLayer* layer);
  // An empty outline, display mode DRAFT, every fill field 0.
  PCBAreaFill();
  // Every polygon and fill field; detached: no outline, clearance box or
  // copper (the caller gives the copy its outline).
  PCBAreaFill(const PCBAreaFill& source, int detach);
  ~PCBAreaFill() override;

  // --- fields
  PCBFillModeValue displayMode;
  double hatchWidth = 0.0;
  double hatchSpacing = 0.0;
  std::int32_t fillNumber = 0;

  // --- the fill's own operations
  // Deletes every island: 1 when there was copper. Clears 0x40000.
  int DiscardCopper();
  // Takes copper over as the fill's computed copper (the pour's result).
  void SetCopper(std::unique_ptr<PCBFillCopper> copper);
  const PCBFillCopper* Copper() const { return m_copper.get(); }
  // --- the pour (copper_pour.cpp)
  // The copper made again when the fill is stale or has none, in the
  // SOLID mode only (other modes lose their copper): 0 when done or
  // nothing needed doing; -1 without design or pins, when the user
  // aborted (Shift held) or when the pour failed: the fill is then left
  // without copper and stale.
  int Generate(PCBDesign* design, PCBItemList* pins) override;
  // For every island that shape comes within 0.0015 of: the island is
  // marked touched and, when tag is not 0, tag joins its touch numbers
  // (once). A shape of no width at one x is a span and is tested by the
  // island's own PCBFillPiece::FindTouching (runs within 0.0015 in x that
  // overlap it within 0.0001). The number of islands touched; 0 without
  // copper.
  int CountIslandsTouching(const PCBSegShape& shape, std::uint32_t tag);
  // The pads of the fill's net that lie in it (the given pins, the net's
  // vias) lay their connection shapes against the copper, which tags the
  // islands they reach with their node numbers. 0; -1 when no net of the
  // design holds the fill (or no design). Shift held afterwards leaves the
  // fill stale.
  int ConnectIslands(PCBDesign* design, PCBItemList* pins);
  // 1 when stale and not in the DRAFT mode.
  int NeedsRegeneration() const override;
  // The vertical sweep of the fill's bounds, 0.002 apart, keeping clear
  // of the obstacles; the runs grouped into islands become the copper. 1
  // when done (or aborted by Shift: then invalidated, no copper); 0 on a
  // failure (an odd crossing count, a column that stays degenerate, a
  // step lost in the coordinates), no copper.
  int ScanFill(const PCBRect& bounds, const PCBPoint& cellSize,
               const std::vector<std::unique_ptr<PCBAreaFill>>& obstacles);
  // which 0: stale and other null or this fill; 1: DRAFT; else other
  // null or this fill.
  int TestState(int which, PCBItem* other);
  // A Clone whose outline holds clones of every boundary segment: 0, -1
  // on failure (nothing handed out).
  int CopyWithOwnOutline(PCBItem** out);
  // The boundary segments the outline still borrows replaced by clones.
  void UnshareOutline();
  // 1 when the void lies in the fill: on the fill's layer, its outline
  // wholly inside the fill's and crossing none of its sides.
  int HoldsVoid(PCBPolygon* hole);
  // The autorouter design file's plane of the fill, with the voids of the
  // design that lie in it as windows and, on a mixed plane layer, a wire
  // keep-out: the first failing write's code, 0, or 1 without a design.
  int WriteDsnPlane(PCBItemContext* ctx, const char* netName, CManagedFile* file);
  // Whether an edited item changes the copper (net: the fill's own net):
  // a void with a corner inside the fill, or, where the boxes meet, the
  // item's copper crossing the outline (a component's pins, a selected via,
  // a selected segment of another net, an item spanning layers). 1 also
  // when the fill is stale already; a 1 invalidates the fill.
  int AffectedBy(PCBItemContext* ctx, PCBItem* item, PCBNet* net);
  // When other's box meets the fill's clearance box and other's copper
  // crosses the outline: both invalidated and (fill, other, owner) appended
  // to list, 1; else 0 (the fill itself, and a fill, never meet).
  int RecordOverlap(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* owner);

  // --- what the net's connectivity asks of the fill
  // A new numbering of the net's nodes makes the touch numbers of the
  // islands meaningless: the copper is discarded and the fill made stale,
  // so that the net's check pours it again against the new numbers. The
  // fill's own number goes too: the numbering starts again from 1, and a
  // number kept from before would be handed to a pin or via as well.
  void RefreshPieces(PCBCanvas* canvas) override;
  std::uint32_t GetFillNode() const override { return m_fillNode; }
  void SetFillNode(std::uint32_t node) override { m_fillNode = node; }
  PCBLayer* GetFillLayer() const override { return layer; }
  int CountPieces() const override;
  std::uint32_t GetPieceNode(int piece) const override;
  void SetPieceNode(int piece, std::uint32_t node) override;
  void RaisePieceNodes(std::uint32_t* highest) const override;
  void JoinPieceTouches(NetConnectivity* sets) const override;
  // The node numbers of the items a piece touches.
  int CountPieceTouches(int piece) const;
  std::uint32_t GetPieceTouch(int piece, int index) const;
  // 1 when the point lies inside the fill's outline (a pad there is one
  // the pour may join).
  int FillContainsPoint(const PCBPoint& point) const override;

  // --- item operations
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  PCBItem* Clone() override;
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;
  int SetLinkedMarks(PCBItemContext* ctx) override;
  int Invalidate() override;
  int GetProperty(PCBAttribute* attr) override;
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  // "AREAFILL <layer>" and " %f %f %f %f" per boundary segment.
  int Describe(int room, char** text) override;
  int MatchDescription(const char* text, int unused, PCBItem** out) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int CollectByKind(PCBItemList* list, int kind) override;
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  int GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) override;
  void FreeExtent() override;
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // When the shape's layer span holds the fill's layer: the fill on its
  // layer, kind 1 (area fill), the clearance in force, the net of the
  // shape's item, the clearance box's bounds and the walk's corners as the
  // outline. 1 when filled.
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  int IntersectsPolygon(const PCBShapeList*, PCBLayer*, PCBItemContext*) override { return 0; }
  int SegmentTouches(const PCBPoint* points, PCBLayer* on, PCBItemContext* ctx) override;
  int ContainsPointOn(const PCBPoint* point, PCBLayer* on, PCBItemContext* ctx) override;
  int DrawBody(PCBCanvas* canvas) override;

 private:
  int GetPropertyWith(PCBItemContext* ctx, PCBAttribute* attr);
  int SetPropertyWith(PCBItemContext* ctx, PCBAttribute* attr);

  std::unique_ptr<PCBClearanceBox> m_box;
  std::unique_ptr<PCBFillCopper> m_copper;
  std::uint32_t m_fillNode = 0;
};

class PCBAreaVoid : public PCBPolygon {
 public:
  // The outline from vertices (when given), clearance 0.
  PCBAreaVoid(const std::vector<PCBPoint>* vertices, PCBLayer* layer);
  PCBAreaVoid() : PCBAreaVoid(nullptr, nullptr) {}
  ~PCBAreaVoid() override = default;

  // A copy that keeps this void's outline list (linked to it, so only
  // the source frees it).
  PCBItem* Clone() override;
  // When linked: the outline's segments replaced by clones of their own
  // and the link cleared. 0.
  int Unshare() override;
  int GetProperty(PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int CollectByKind(PCBItemList* list, int kind) override;
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  int GetClearanceBox(PCBItemContext*, PCBClearanceBox*) override { return 0; }
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  int FillRuleShape(PCBCheckShape*, PCBItemContext*) override { return 0; }
  int DrawBody(PCBCanvas* canvas) override;
};

// The outline list of a polygon record: the "@seg" lines after the head
// line in line, read into a new list; answers the first line that is not
// one (the caller's), the list in *out.
char* ReadPolygonOutline(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status,
                         SegmentIter** out);
