// The entities of an imported DXF drawing: each reads its own groups from
// the group reader and builds its board items (free graphic lines and arcs,
// board texts) on the board layer the layer assignment gives its DXF
// layer. A block insertion builds the entities of its block once per
// instance through a placement that takes the block's frame to the
// board's.
//
// Lengths are DXF units until the import scales them to inches
// (DxfImport::SetUnit); angles are degrees counter-clockwise from +x, as
// the file stores them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"

class DxfBlock;
class DxfBlocks;
class DxfHeader;
class DxfReader;
class DxfTables;
class LayerNameMap;
class PCBCanvas;
class PCBDesign;
class PCBItem;
class PCBLayer;

// What the building of one drawing shares: where the items go, the
// drawing's sections and the layer assignment, and the bounds that keep a
// drawing of nested insertions from growing without end.
struct DxfBuild {
  // Nested insertions deeper than this build nothing (51 once).
  static constexpr int kMaxDepth = 32;
  // Items, and block instances, beyond this many are not made: the build
  // stops there (51 once).
  static constexpr long kMaxItems = 4000000;

  PCBCanvas* canvas = nullptr;
  PCBDesign* design = nullptr;
  const DxfHeader* header = nullptr;
  const DxfTables* tables = nullptr;
  DxfBlocks* blocks = nullptr;
  const LayerNameMap* layers = nullptr;
  // Items entered into the design so far.
  long made = 0;
  long instances = 0;
  int depth = 0;
  // Set once the item or instance bound was met: nothing more is built.
  bool full = false;
  // Set once 51 was reported for a bound.
  bool boundReported = false;

  // 51, the first time a bound is met.
  void ReportBound();
};

class DxfEntity {
 public:
  DxfEntity() = default;
  virtual ~DxfEntity() = default;
  DxfEntity(const DxfEntity&) = delete;
  DxfEntity& operator=(const DxfEntity&) = delete;

  // Reads the entity's groups up to the next group of code 0, which stays
  // with the reader (pushed back); also ends at ENDSEC and EOF.
  virtual void Read(DxfReader* reader) = 0;
  // Builds the entity's items, moved by transform.
  virtual void Build(DxfBuild* build, const PCBPlacement& transform) = 0;
  // Enters the effective layer name into map (an insertion also the
  // layers of its block, each block walked once).
  virtual void CollectLayers(LayerNameMap* map, DxfBlocks* blocks);
  // Multiplies every length by factor.
  virtual void Scale(double factor) = 0;
  // A block forgets its once-only layer walk before a new collection.
  virtual void ClearVisit() {}

  // The DXF layer (group 8) and the layer an enclosing insertion lends an
  // entity on layer "0" while it is built.
  std::string layer = "0";
  std::string override;
  const std::string& EffectiveLayer() const { return override.empty() ? layer : override; }

 protected:
  // The board layer of the effective layer that takes graphics, or null:
  // no assignment (silently), an extrusion other than +z (10340) or a
  // layer without graphics (silently).
  PCBLayer* BoardLayer(DxfBuild* build, double extrusionZ) const;
  // Moves item by transform, stamps it with the edit level and enters it
  // into the design; a null item is 51. False once the item bound is met
  // (the item is deleted then).
  static bool Enter(DxfBuild* build, PCBItem* item, const PCBPlacement& transform);
  // The common groups (the layer) of one group read; true when taken.
  bool TakeCommon(const DxfReader& reader);
};

class DxfArc : public DxfEntity {
 public:
  void Read(DxfReader* reader) override;
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  void Scale(double factor) override;
  double cx = 0.0, cy = 0.0;
  double radius = -1.0;
  double startAngle = 0.0, endAngle = 0.0;
  double extrusionZ = 1.0;
};

// A circle reads and scales as an arc does (a circle's groups carry no
// angles); it builds a full circle.
class DxfCircle : public DxfArc {
 public:
  DxfCircle() { radius = 0.0; }
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
};

class DxfLine : public DxfEntity {
 public:
  void Read(DxfReader* reader) override;
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  void Scale(double factor) override;
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;
  double x2 = 0.0, y2 = 0.0, z2 = 0.0;
  double extrusionZ = 1.0;
};

// One vertex of a polyline: its point, its segment's widths and the bulge
// of the segment that starts at it (tan of a quarter of the included
// angle, positive counter-clockwise).
struct DxfVertex {
  double x = 0.0, y = 0.0, z = 0.0;
  double startWidth = 0.0, endWidth = 0.0;
  double bulge = 0.0;
  int flags = 0;
};

class DxfPolyline : public DxfEntity {
 public:
  // A vertex flag: a spline frame control point, which is dropped.
  static constexpr int kFrameVertex = 16;
  // The polyline flag of a closed polyline.
  static constexpr int kClosed = 1;

  // The polyline's groups, then its VERTEX entities (in file order) up to
  // SEQEND, whose groups are passed over.
  void Read(DxfReader* reader) override;
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  void Scale(double factor) override;
  int flags = 0;
  double width = 0.0;
  double extrusionZ = 1.0;
  std::vector<DxfVertex> vertices;

 private:
  // The segment from a to b of the given width.
  void BuildSegment(DxfBuild* build, PCBLayer* board, const DxfVertex& a, const DxfVertex& b, double segmentWidth,
                    const PCBPlacement& transform);
};

class DxfText : public DxfEntity {
 public:
  // Generation flags (group 71).
  static constexpr int kBackward = 2;
  static constexpr int kUpsideDown = 4;

  void Read(DxfReader* reader) override;
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  void Scale(double factor) override;
  // The board justification (0 top left .. 8 bottom right) and where the
  // text stands, from the DXF justifications.
  int Justification() const;
  std::string text;
  std::string style;
  double x = 0.0, y = 0.0;
  double height = 0.0;
  double xScale = 1.0;
  double rotation = 0.0;
  double oblique = 0.0;
  int generation = 0;
  int horizontal = 0;
  int vertical = 0;
  double alignX = 0.0, alignY = 0.0;
  double extrusionZ = 1.0;
};

class DxfInsert : public DxfEntity {
 public:
  // The DXF writer's marker of a rounded line end, which builds nothing.
  static constexpr const char* kLineEndBlock = "TRAZELON_LINE_END";

  void Read(DxfReader* reader) override;
  void Build(DxfBuild* build, const PCBPlacement& transform) override;
  void CollectLayers(LayerNameMap* map, DxfBlocks* blocks) override;
  void Scale(double factor) override;
  std::string block;
  double x = 0.0, y = 0.0;
  double xScale = 1.0;
  double yScale = 1.0;
  bool yScaleGiven = false;
  double rotation = 0.0;
  int columns = 1, rows = 1;
  double columnSpacing = 0.0, rowSpacing = 0.0;
};

// The entity a group of kind makes (ARC, CIRCLE, LINE, POLYLINE, TEXT,
// INSERT), read from reader; null for any other kind.
std::unique_ptr<DxfEntity> ReadDxfEntity(int kind, DxfReader* reader);
// 1 for the kinds the import passes over with warning 10339 (BLOCK inside
// a list, DIMENSION, POINT, TRACE, SOLID, SHAPE, ATTDEF, ATTRIB, 3DFACE,
// VIEWPORT).
int IsUnsupportedDxfKind(int kind);
// Passes over the groups up to the next group of code 0 (left with the
// reader).
void SkipDxfGroups(DxfReader* reader);
