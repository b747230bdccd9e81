// The record an operation hands to an item and that the item hands on to
// its parts (attribute lists, displays, members): the owner's placement,
// where drawing goes, what the design offers, and the running answers of a
// pick (the nearest item so far and its distance) and of an extent walk.
//
// An operation fills it, passes it down and reads the answers back; nothing
// in it is owned.
#pragma once

#include "board/geometry/shapes.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_units.h"

class PCBDesign;
class PCBLayerTable;

class PCBItemContext {
 public:
  // The owner's placement: parts drawn relative to it are rotated by the
  // angle whose sine and cosine these are, mirrored about the y axis when
  // mirror is set, then moved to the origin (inches).
  double originX = 0.0;
  double originY = 0.0;
  double sine = 0.0;
  double cosine = 1.0;
  int mirror = 0;

  PCBCanvas* canvas = nullptr;
  PCBDesign* design = nullptr;
  PCBLayerTable* layers = nullptr;
  PCBUnits* units = nullptr;

  // Picking: the nearest item so far and its distance (kPCBNoDistance when
  // nothing was hit).
  PCBItem* hitItem = nullptr;
  double bestDistance = kPCBNoDistance;

  // The value text an attribute shows while its displays draw, pick or
  // write; null outside such a call.
  const char* valueText = nullptr;

  // The clearance in force an item lends its parts while they grow its
  // rule-check extent (CheckRulesIn), inches.
  double clearance = 0.0;

  // The area fill an obstacle walk collects for (CollectObstacles): a net
  // leaves its own segments out for its own fills. Null otherwise.
  PCBItem* obstacleFill = nullptr;

  // The bounding box extent walks grow (empty until hasExtent is set) and
  // whether only selected parts count (highlight passes).
  PCBRect extent;
  int hasExtent = 0;
  int highlightOnly = 0;

  // Starts a single-point pick: nothing hit yet.
  void ResetPick() {
    hitItem = nullptr;
    bestDistance = kPCBNoDistance;
  }
  // Takes item and distance when it is nearer than the best so far; 1 when
  // it was taken.
  int OfferHit(PCBItem* item, double distance) {
    if (distance >= bestDistance) return 0;
    hitItem = item;
    bestDistance = distance;
    return 1;
  }
  // Grows the extent by a rectangle.
  void GrowExtentBy(const PCBRect& box) {
    if (!hasExtent) {
      extent = box;
      hasExtent = 1;
      return;
    }
    if (box.left < extent.left) extent.left = box.left;
    if (box.right > extent.right) extent.right = box.right;
    if (box.top > extent.top) extent.top = box.top;
    if (box.bottom < extent.bottom) extent.bottom = box.bottom;
  }
};

// The design an operation works in (null: no context or no design).
inline PCBDesign* DesignOf(const PCBItemContext* ctx) { return ctx != nullptr ? ctx->design : nullptr; }

// The layer table an operation resolves layers in: the context's own,
// else its design's; null without either.
PCBLayerTable* LayersOf(const PCBItemContext* ctx);

// Where an operation draws: the context's canvas, else the board canvas;
// never null.
inline PCBCanvas* CanvasOf(const PCBItemContext* ctx) {
  return ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
}

// The units an operation shows and reads lengths in: the context's, else
// the installed ones; never null.
inline PCBUnits* UnitsOf(const PCBItemContext* ctx) {
  return ctx != nullptr && ctx->units != nullptr ? ctx->units : GetBoardUnits();
}

// 1 when only selected parts count in this pass: the context asks for a
// highlight pass, or the canvas it draws on (else the board's) is in one.
inline int InHighlight(const PCBItemContext* ctx) {
  return (ctx != nullptr && ctx->highlightOnly) || CanvasOf(ctx)->highlightOnly ? 1 : 0;
}
