// The common base of the board's outline items (area fills and voids,
// keep-ins and keep-outs): a closed outline on one layer, held as boundary
// segments whose ends meet. A polygon is never written or read by itself;
// its kinds are. It gives them the outline's construction from vertices,
// the numbering of the segments' end points, the ordered vertex walk,
// bounds, point containment, area, overlap and the coarse band masks, and
// it forwards the item operations to its boundary segments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/geometry/shapes.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"

class PCBDesign;
class PCBLayer;
class PCBVertexList;

// The message numbers of the vertex walk (areas.kres).
enum PCBPolygonMessage : int {
  BOARD_MSG_POLYGON_TOO_FEW_POINTS = 10172,  // "A polygonal object must have at least 3 points"
  BOARD_MSG_POLYGON_UNCONNECTED = 10173,     // "Polygonal object has unconnected pieces"
};

// The walk's answer when it gave the outline's corners.
inline constexpr int kPCBWalkDone = -1;

// Bits of the polygon's flag word (the shared ones of pcb_item.h and the
// area fill's own).
enum PCBPolygonFlag : std::uint32_t {
  PCB_FILL_ISLANDS_HIDDEN = 0x20000,  // FILL_SHOW_ISLANDS "NO"
  PCB_FILL_STALE = 0x40000,           // the copper must be made again
};

// The width every boundary segment a polygon builds gets.
inline constexpr double kPCBOutlineWidth = 0.003;

class PCBPolygon : public PCBItem {
 public:
  // An empty outline; with vertices (three or more) the outline is built
  // from them (BuildOutline).
  PCBPolygon(const std::vector<PCBPoint>* vertices, PCBLayer* layer, double clearance);
  PCBPolygon() : PCBPolygon(nullptr, nullptr, 0.0) {}
  // Every field copied; the copy's outline is null until its maker gives
  // it one.
  PCBPolygon(const PCBPolygon& other);
  PCBPolygon& operator=(const PCBPolygon&) = delete;
  // Frees the boundary segments and the list, unless the source the
  // polygon is linked to holds the same list.
  ~PCBPolygon() override;

  // --- fields
  std::uint32_t xBandMask = 0;
  std::uint32_t yBandMask = 0;
  PCBLayer* layer = nullptr;
  double clearance = 0.0;
  double outlineWidth = kPCBOutlineWidth;
  std::uint32_t state = 0;
  // The layer name a record gave that the layer table did not have: the
  // record is written back with it, so that nothing of the file is lost.
  std::string unknownLayer;
  // The layer's name as a record names it.
  const char* LayerName() const;

  // The boundary segments (null only in a bare copy).
  SegmentIter* Outline() const { return m_outline; }
  // Takes list over as the outline (the old one is freed unless shared).
  void SetOutline(SegmentIter* list);
  // Hands the outline to the caller; the polygon then has none.
  SegmentIter* ReleaseOutline();

  // --- the polygon's own operations
  // Replaces the boundary by one segment per consecutive pair of vertices
  // and a closing one: 0, or -1 for fewer than 3 vertices (outline left).
  int BuildOutline(const std::vector<PCBPoint>* vertices);
  // Numbers the segments' end points (tags[0] the start's, tags[1] the
  // end's): ends within 1e-5 of each other share a number; numbers run
  // from 1 in order of first appearance.
  void NumberEndPoints();
  // Left, top, right, bottom over every end point; an empty outline
  // leaves 1e6, -1e6, -1e6, 1e6. 1.
  int GetBounds(PCBRect* out) const;
  // The corners in walk order, each once (kPCBWalkDone); 0 off the
  // polygon's layer; 10172 for fewer than three corners, 10173 when the
  // outline does not close. bounds (optional) gets GetBounds.
  int GetVertices(PCBLayer* on, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext* ctx) override;
  // The enclosed area by a scan of 45-degree lines; 0 without a context.
  double Area(PCBItemContext* ctx);
  double ComputeArea() override;
  // 1 when the point lies inside the outline or on one of its corners.
  int ContainsPointIn(PCBItemContext* ctx, const PCBPoint* point);
  // 1 when both polygons lie on layer and their outlines meet.
  int OverlapsPolygon(PCBLayer* on, PCBPolygon* other);
  // One edge per consecutive pair of the walk's corners, closing edge
  // included: 1 when built.
  int MakeEdgeList(PCBLayer* on, std::vector<PCBSegShape>* edges);
  // The outline through the net's clean-up (split crossings, merged
  // runs), then renumbered: the clean-up's answer, -1 without a design.
  int NormalizeOutline(PCBDesign* design);
  // The 32 x 32 band masks of the polygon's box over region; cellSize or
  // null for region / 32. 0, -1 on missing arguments.
  int ComputeBandMasks(PCBItemContext* ctx, const PCBRect* region, const PCBPoint* cellSize);
  // Column width and row height of region's 32 x 32 grid: 0, -1 on
  // missing arguments.
  static int CellSize(const PCBRect* region, PCBPoint* out);
  // What lies inside the outline; the polygon itself draws nothing.
  virtual int DrawBody(PCBCanvas* canvas);

  // --- item operations forwarded to the boundary segments
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int DrawPlain(PCBCanvas* canvas) override;
  int Redraw(PCBItemContext* ctx) override;
  void GrowExtent(PCBItemContext* ctx) override;
  void AddExtent(PCBItemContext* ctx) override;
  int IsLit() override { return (state & PCB_LIT) ? 1 : 0; }
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int CountInRect(const PCBRect* rect) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void PickNearest(PCBPoint* point, PCBItemContext* ctx) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  int CollectShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  int CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) override;
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void Translate(double dx, double dy) override;
  int DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext* ctx) override;
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  // The clipboard's and a paste's copy: every field and an outline of its
  // own, linked to nothing, selected or not. -1 without an outline.
  int DuplicateDetached(PCBItem** out) override;

  std::uint32_t* GetFlagWord() override { return &state; }
  int IsSelected() override;
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPickedAll() override;
  int SelectPicked(PCBItemContext* ctx) override;
  int CountSelected() override { return IsSelected(); }
  int DeselectIfCurrent(PCBItemContext* ctx) override;

  void SetEditLevel(std::int32_t level) override { m_editLevel = level; }
  std::int32_t GetEditLevel() override { return m_editLevel; }
  void SetLink(PCBItem* previous) override;
  PCBItem* GetLink() override { return m_link; }
  const double* GetPlacement() override { return &m_placement.orgx; }
  PCBLayer* GetLayer() override { return layer; }
  int PassesFilter(const PCBPickFilter* filter) override;
  int UpdateEndMarks() override;
  int MakeGroup(PCBItem** out, int flag) override;
  int SplitOff(PCBItem** out, PCBItemContext* ctx) override;
  // The context-taking forms do as the plain ones.
  int MakeGroupIn(PCBItemContext*, PCBItem** out) override { return MakeGroup(out, 0); }
  int SplitOffIn(PCBItemContext* ctx, PCBItem** out) override { return SplitOff(out, ctx); }

 protected:
  // The context the context-free forms hand to the context-taking ones.
  PCBItemContext* OwnContext(PCBDesign* design);
  // Frees the outline unless the linked source shares it.
  void FreeOutline();
  // Whether the linked source holds this polygon's outline list.
  bool SharesOutline() const;
  // A copy of every polygon field into copy that keeps this item's outline
  // list, linked to it so that only this item frees the list.
  void ShareInto(PCBPolygon* copy) const;

  SegmentIter* m_outline = nullptr;
  PCBItem* m_link = nullptr;
  std::int32_t m_editLevel = 0;
  PCBPlacement m_placement;
  PCBItemContext m_context;
};

// Appends point to vertices unless a vertex within 1e-6 in x and y is
// there already: 0 when appended, -1 when not.
int AddUniqueVertex(std::vector<PCBPoint>* vertices, const PCBPoint& point);
