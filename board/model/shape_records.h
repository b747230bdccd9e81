// The plain records items fill for others: the shape list of a move's
// ghost figures and of an obstacle outline, the clearance box of the rule
// check's first look and the overlap record (the rule-check shape is in
// check_shape.h). Values only,
// apart from a shape list's drag outlines: nothing else here owns an item
// or a layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/geometry/placement.h"
#include "board/geometry/shapes.h"
#include "board/model/pcb_item.h"

class PCBDesign;
class PCBItem;
class PCBLayer;
class PCBAttribute;

// What a figure of a shape list does while a move is shown.
enum PCBFigureKind : int {
  PCB_FIGURE_LINE = 1,         // a plain line (outputs, a still picture)
  PCB_FIGURE_RUBBER_LINE = 2,  // first end follows the cursor, second stays
  PCB_FIGURE_MOVING_LINE = 3,  // the whole line follows the cursor
  PCB_FIGURE_CIRCLE = 4,       // an arc about first of radius, startAngle to endAngle
};

// One figure: a line from first to second, kept with the reference point
// the cursor's offset is measured from (the placement's origin).
struct PCBShapeFigure {
  int kind = PCB_FIGURE_LINE;
  PCBPoint first;
  PCBPoint second;
  PCBPoint reference;
  // The placement a plain line is drawn through (identity when none).
  PCBPlacement placement;
  // A circle's radius and its angles (degrees).
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
};

// A shape list: figures for moves and outputs, and the vertices an
// obstacle outline or a fill boundary is made of, in the order appended;
// and the drag outlines items add for a move (drag_outlines.h), which the
// list owns: they follow the cursor and are drawn in exclusive-or.
class PCBShapeList {
 public:
  std::vector<PCBShapeFigure> figures;
  std::vector<PCBPoint> vertices;
  std::vector<std::unique_ptr<PCBItem>> outlines;
};

// Appends a whole circle (0 to 360 degrees) of radius about centre, drawn
// through transform (identity when null).
inline void AddCircleShape(PCBShapeList* list, const PCBPoint& centre, double radius, const PCBPlacement* transform) {
  if (list == nullptr) return;
  PCBShapeFigure figure;
  figure.kind = PCB_FIGURE_CIRCLE;
  figure.first = centre;
  figure.second = centre;
  figure.radius = radius;
  figure.startAngle = 0.0;
  figure.endAngle = 360.0;
  if (transform != nullptr) {
    figure.placement = *transform;
    figure.reference = PCBPoint{transform->orgx, transform->orgy};
  }
  list->figures.push_back(figure);
}

// The rule check's first look at an item: its bounds, the clearance in
// force (inches), the layers it spans and a kind word.
class PCBClearanceBox {
 public:
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double clearance = 0.0;
  PCBLayer* startLayer = nullptr;
  PCBLayer* endLayer = nullptr;
  std::int32_t kind = 0;
};

// An item's cached extent for the rule check: its bounds (y grows
// upwards), the clearance in force around them, the lowest and the highest
// layer (by layer order) it has copper on, and a state word (2 once
// complete). Starts empty: the bounds inside out.
struct PCBItemExtent {
  double left = 1e6;
  double top = -1e6;
  double right = -1e6;
  double bottom = 1e6;
  double clearance = 0.0;
  PCBLayer* lowest = nullptr;
  PCBLayer* highest = nullptr;
  std::int32_t state = 0;
};

// A found overlap or clearance conflict: the item that found it, the other
// item, and the owner (or rule) it was found for.
struct PCBOverlapRecord {
  PCBItem* first = nullptr;
  PCBItem* second = nullptr;
  PCBItem* owner = nullptr;
};
using PCBOverlapList = std::vector<PCBOverlapRecord>;
