// The rule-check shape: the uniform description of an item's geometry the
// design-rule check and the area fill compare items through (a layer span,
// a box, a clearance, how the check treats it and at most one outline:
// a thick segment, a circle, a pad or a polygon), and the shape list
// checkable items keep them in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/geometry/shapes.h"
#include "common/ptrlist.h"

class PCBAttribute;
class PCBCanvas;
class PCBItem;
class PCBItemContext;
class PCBLayer;
class PCBPadShape;

// How the rule check treats a shape.
enum PCBCheckShapeKind : int {
  PCB_CHECK_UNSET = 0,
  PCB_CHECK_PLAIN_FIRST = 1,   // pins and area fills
  PCB_CHECK_PLAIN_SECOND = 2,  // segments, holes and outline items
  PCB_CHECK_KEEPIN = 3,        // others must lie inside
  PCB_CHECK_KEEPOUT = 4,       // others must not touch
};

// What a shape stands for in the rule check's messages and comparisons.
enum PCBCheckCategory : int {
  PCB_CATEGORY_NONE = 0,  // keep areas and holes
  PCB_CATEGORY_COPPER = 1,
  PCB_CATEGORY_REFDES_TEXT = 2,
  PCB_CATEGORY_TYPE_TEXT = 3,
  PCB_CATEGORY_FREE_TEXT = 4,
};

// A shape's thick segment, kept by whoever made the shape.
struct PCBCheckSegment {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  double width = 0.0;
  int endStyle = 0;
};

// A shape's circle, kept by whoever made the shape.
struct PCBCheckCircle {
  double x = 0.0, y = 0.0;
  double radius = 0.0;
};

// An outline polygon's vertices in order.
using PCBCheckPolygon = std::vector<PCBPoint>;

class PCBCheckShape {
 public:
  // A new shape spans everything (its box is ±1e6 inches both ways).
  static constexpr double kUnbounded = 1e6;

  PCBCheckShape() = default;
  PCBCheckShape(const PCBCheckShape&) = delete;
  PCBCheckShape& operator=(const PCBCheckShape&) = delete;
  ~PCBCheckShape() { FreePolygon(); }

  PCBCanvas* canvas = nullptr;
  PCBLayer* startLayer = nullptr;
  PCBLayer* endLayer = nullptr;
  PCBItem* owner = nullptr;
  PCBItem* item = nullptr;
  PCBItem* link = nullptr;
  double xMin = -kUnbounded;
  double xMax = kUnbounded;
  double yMin = -kUnbounded;
  double yMax = kUnbounded;
  double clearance = 0.0;
  int kind = PCB_CHECK_UNSET;
  int active = 0;
  int subKind = 0;  // 0 plain, 1 area fill, 4 display item
  // What the rule check names the shape's object as (PCBCheckCategory).
  int category = 0;
  // Set: keep-ins and keep-outs do not hold this shape (they set it
  // themselves, so two keep areas are never compared).
  int keepExempt = 0;
  // Set: the segment is a pad resolved on the shape's layer; a flat-ended
  // one is checked edge by edge, as a rectangle.
  int fromPad = 0;
  // The net of the shape's owner, as the item that filled it found it.
  std::int32_t netId = 0;
  // A text's: the attribute whose value the shape measures (not owned).
  PCBAttribute* attribute = nullptr;
  PCBCheckSegment* segment = nullptr;
  PCBCheckCircle* circle = nullptr;
  const PCBPadShape* pad = nullptr;
  PCBCheckPolygon* polygon = nullptr;  // owned

  // Each writes its geometry only when the shape has a record (or is given
  // one) for it, and then clears the other three.
  void SetSegment(double x1, double y1, double x2, double y2, double width, int endStyle);
  void SetCircle(double x, double y, double radius);
  void SetPad(const PCBPadShape* pad);
  // Takes the list over (the old polygon is freed).
  void SetPolygon(PCBCheckPolygon* vertices);
  void FreePolygon();
  // Gives the shape a segment record of its own (a shape made alone, with
  // no maker to keep its line); it lives as long as the shape.
  void KeepOwnSegment();
  // The same for a circle record.
  void KeepOwnCircle();

 private:
  std::unique_ptr<PCBCheckSegment> m_ownSegment;
  std::unique_ptr<PCBCheckCircle> m_ownCircle;
};

// A walk over a list of shapes that the list owns.
class CheckShapeIter {
 public:
  CheckShapeIter() = default;
  explicit CheckShapeIter(CPtrDList* list) { Attach(list); }

  // Stands at the head of list.
  void Attach(CPtrDList* list);
  // Goes to the head: its shape, or null.
  PCBCheckShape* First();
  // Steps on: the next shape, or null.
  PCBCheckShape* Next();
  // Puts shape before the first one; it becomes the current one.
  void InsertFront(PCBCheckShape* shape);
  int Count() const;
  // Destroys every shape and empties the list.
  void DeleteAll();

 private:
  CPtrDList* m_list = nullptr;
  CPtrDListCursor m_cursor;
};

// Appends list's shapes to out, in order (a missing list adds none); the
// count appended.
int AppendCheckShapes(CPtrDList* list, std::vector<PCBCheckShape*>* out);

// The thick segment, the circle and the outline's edges (each vertex
// joined to the next, the last to the first, as thin round-ended
// segments) of a shape, as the geometry kernel takes them; the first two
// need the shape's record of that kind, the last its polygon.
PCBSegShape CheckShapeSegment(const PCBCheckShape* shape);
PCBCircleShape CheckShapeCircle(const PCBCheckShape* shape);
std::vector<PCBSegShape> CheckShapeEdges(const PCBCheckShape* shape);

// Gives ctx the placement owner hands out (a component's, for its pins and
// labels), so a shape is measured where its owner stands; a missing owner
// or one without a placement leaves ctx as it is.
void TakeOwnerPlacement(PCBItem* owner, PCBItemContext* ctx);
