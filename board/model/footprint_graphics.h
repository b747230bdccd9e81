// The drawing of a footprint definition: its arcs and lines (silk-screen
// outline, assembly drawing, boundary) and its centroid, the point a
// placement machine picks the part up at. Their coordinates are the
// footprint's own; a component draws, picks and measures them through its
// placement, which the context record carries (origin, sine and cosine of
// the angle, the bottom-side mirror). Each keeps a layer pair: the layer
// for a top-side component and its mirror for a bottom-side one, chosen
// afresh (side) at each draw or filter test.
#pragma once

#include <cstdint>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/pcb_item.h"

class PCBDesign;
class PCBLayerTable;

// Message numbers of the footprint graphic records (footprints.kres;
// 10258 is the board reader's, layers.kres).
enum PCBFootprintGraphicMessage : int {
  BOARD_MSG_FOOTPRINT_READIN = 10152,  // "Error during footprint readin."
  BOARD_MSG_FOOTPRINT_END_OF_LINE = 10258,
};

// The flag word's mark a centroid sets when it answers a snap while the
// design asks for centroid snapping.
enum PCBFootprintGraphicFlag : std::uint32_t {
  PCB_CENTROID_SNAPPED = 0x4000,
};

// The points an outline is gathered from: a point already held is not
// taken again.
class PCBOutlinePoints {
 public:
  void Add(double x, double y);
  int Count() const { return static_cast<int>(m_points.size()); }
  std::vector<PCBPoint>& Points() { return m_points; }

 private:
  std::vector<PCBPoint> m_points;
};

// What a footprint's arc and line share: the layer pair, the side and the
// placement of a point.
class PCBFootprintGraphic : public PCBItem {
 public:
  ~PCBFootprintGraphic() override = default;

  double width = 0.0;
  // [0] the top-side layer, [1] its mirror; both null without a layer.
  PCBLayer* layers[2] = {nullptr, nullptr};
  std::int32_t side = 0;
  std::uint32_t flags = 0;

  std::uint32_t* GetFlagWord() override { return &flags; }
  // The layer of the last side chosen.
  PCBLayer* GetLayer() override { return layers[side != 0 ? 1 : 0]; }
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // The footprint's outline from its boundary graphics: only the item's
  // own (top-side) layer counts; 0 for another layer.
  virtual int AcceptsLayer(PCBOutlinePoints* points, PCBLayer* layer) = 0;
  int AcceptsLayer(PCBLayer* layer, PCBItemContext* ctx) override;

  // The pair for layer: (layer, its mirror), or none.
  void SetLayerPair(PCBLayerTable* table, PCBLayer* layer);
  // A footprint point through the context's placement.
  static PCBPoint Place(const PCBItemContext* ctx, double x, double y);
  // An arc's angles through the context's placement (mirrored ones swap).
  static void PlaceAngles(const PCBItemContext* ctx, double* start, double* end);

 protected:
  PCBFootprintGraphic() = default;
  PCBFootprintGraphic(double width, PCBLayerTable* table, PCBLayer* layer);
  // Draws the placed shape on canvas: the canvas's answer.
  virtual int DrawPlaced(PCBItemContext* ctx, PCBCanvas* canvas) = 0;
  // The side the context's placement puts the item on.
  void TakeSide(const PCBItemContext* ctx);
};

class PCBArc : public PCBFootprintGraphic {
 public:
  PCBArc() = default;
  // The angles normalised; with a layer the pair (layer, mirror).
  PCBArc(PCBItemContext* ctx, double cx, double cy, double radius, double start, double end, double width,
         PCBLayer* layer);

  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;

  // The arc as the context's placement puts it.
  PCBArcShape Placed(const PCBItemContext* ctx) const;

  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  // The same with the placement of ctx.
  int PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const;
  void NearestPoint(int flag, PCBPoint* point) override;
  // The centre when it is nearer to point than both ends, else the nearer
  // end (the start on a tie), placed by ctx.
  virtual PCBPoint NearestPointAt(const PCBItemContext* ctx, const PCBPoint& point);
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // The outline as ctx's placement puts it (footprint coordinates without).
  void AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const;
  // "arc" kind-keyword cx cy radius start end width.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The footprint editor's arc (PCBGraphicArc) of the same geometry and
  // width on the top-side layer; the caller owns it.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  using PCBFootprintGraphic::AcceptsLayer;
  int AcceptsLayer(PCBOutlinePoints* points, PCBLayer* layer) override;

 protected:
  int DrawPlaced(PCBItemContext* ctx, PCBCanvas* canvas) override;
};

class PCBLine : public PCBFootprintGraphic {
 public:
  PCBLine() = default;
  PCBLine(PCBItemContext* ctx, double x1, double y1, double x2, double y2, double width, PCBLayer* layer);

  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;

  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  int PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const;
  void NearestPoint(int flag, PCBPoint* point) override;
  // The nearer placed end (the start on a tie).
  PCBPoint NearestPointAt(const PCBItemContext* ctx, const PCBPoint& point) const;
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // Both ends as ctx's placement puts them (footprint coordinates without).
  void AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const;
  // "line" kind-keyword x1 y1 x2 y2 width 0.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The footprint editor's line (PCBGraphicLine) of the same ends and width
  // on the top-side layer; the caller owns it.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  using PCBFootprintGraphic::AcceptsLayer;
  int AcceptsLayer(PCBOutlinePoints* points, PCBLayer* layer) override;

 protected:
  int DrawPlaced(PCBItemContext* ctx, PCBCanvas* canvas) override;
};

// The centroid: a small full circle (radius and width 0.01) at the point,
// by default on the first BoundaryTop layer and its mirror.
class PCBCentroid : public PCBArc {
 public:
  // Centre (0, 0), no layers.
  PCBCentroid();
  // The centre from point when given; with a context (its layer table) the
  // default pair.
  PCBCentroid(PCBItemContext* ctx, const PCBPoint* point);

  // "centroid" kind-keyword x y: fewer tokens report 10152 and keep the
  // point; an empty line sets 10258 and answers null.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The footprint editor's centroid (FPCentroid) at the same point, on
  // ctx's first BoundaryTop layer; the caller owns it.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  // The placed centre; with the design's centroid snapping (option 0x200)
  // the snap mark is set.
  PCBPoint NearestPointAt(const PCBItemContext* ctx, const PCBPoint& point) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int IsFlag4000() override { return (flags & PCB_CENTROID_SNAPPED) ? 1 : 0; }
  void SetFlag4000() override { flags |= PCB_CENTROID_SNAPPED; }
  void ClearFlag4000() override { flags &= ~PCB_CENTROID_SNAPPED; }
  // Both corners the centre: 1.
  int GetPlacementPoint(PCBPoint* out) override;
  // A centroid offers no outline points, on any layer and through either
  // question.
  int AcceptsLayer(PCBOutlinePoints*, PCBLayer*) override { return 0; }
  int AcceptsLayer(PCBLayer*, PCBItemContext*) override { return 0; }
};
