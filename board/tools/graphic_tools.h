// The graphic drawing tools: plain lines, arcs and circles on the current
// layer of a board or a footprint (outlines, silk-screen art, assembly
// drawings), drawn with the width of the current graphic style. The
// interactive tools take points from the mouse with rubber-band feedback;
// the coordinate commands take their values from a dialog and run once.
// Rectangles and polylines are separate line items. Each result is one
// undo step. Every tool works on a window canvas only, so any view that
// owns one (the board's, a footprint's) starts them alike.
#pragma once

#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBGraphicLine;
class PCBLayer;
class PCBLayerTable;
class PCBUnits;

// What every graphic tool shares: the current layer's check, the width
// and layer of a new item, and the ways an item enters the design.
class PCBGraphicTool : public PCBTool {
 public:
  explicit PCBGraphicTool(PCBWindowCanvas* canvas);
  int IsEditTool() override { return 1; }

 protected:
  // The style and layer boxes, the crosshair, Backspace (when taken) and
  // state 1.
  void CommonSetUp(int takesBackspace);
  // The state's set-up: the track afresh from items (owned from now on),
  // the prompt and the crosshair cursor.
  void ShowState(unsigned prompt, std::vector<PCBItem*> items);
  // The current layer accepts graphics of kind (the refusal is shown).
  int LayerAccepts(int kind);
  // The event of the current state, and the snapped cursor.
  int Event() const;
  PCBPoint Current() const;
  // State 1 of the two-click tools: a left press on a layer that takes
  // graphics keeps the point in into and goes to state 2; the right button
  // ends the tool; anything else stays in state 1.
  void TakeFirstPoint(PCBPoint* into);
  // New items with the current style's width on the current layer (null
  // when they cannot be made).
  PCBItem* NewLine(const PCBPoint& from, const PCBPoint& to);
  PCBItem* NewArc(const PCBPoint& centre, double radius, double start, double end);
  // One step: each item (null ones skipped) stamped, entered and drawn.
  void Commit(const std::vector<PCBItem*>& items);
  PCBLayerTable* Layers() const;
  PCBUnits* Units() const;
  HWND Window() const;
  // The lines (a, b), (b, c), (c, d), (d, a) of four corners.
  std::vector<PCBItem*> Outline(const PCBPoint& a, const PCBPoint& b, const PCBPoint& c, const PCBPoint& d);
};

// Arc: centre, start point, end point (counter-clockwise).
class PCBArcTool : public PCBGraphicTool {
 public:
  explicit PCBArcTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  void PromptState1() override;
  void PromptState2() override;
  void PromptState3() override;

  PCBPoint centre;
  double radius = 0.0;
  double startAngle = 0.0;
  PCBPoint startPoint;
};

// Arc through three points: P1 and P2 are its ends, P3 a point it passes.
// One arc per start of the command.
class PCBArc3PointTool : public PCBGraphicTool {
 public:
  explicit PCBArc3PointTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  void PromptState1() override;
  void PromptState2() override;
  void PromptState3() override;
  // The centre as the crossing of the perpendicular bisectors of P1P2 and
  // P2P3 (radius 0 for collinear points); scale is the canvas's pixels
  // per inch, which decides when three level points count as a line.
  void ComputeCircle(double scale);

  PCBPoint p1;
  PCBPoint p2;
  PCBPoint p3;
  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
};

// Arc by centre and radius: radius and angles from a dialog, then each
// click places the arc centred on it.
class PCBArcCenterRadiusTool : public PCBGraphicTool {
 public:
  explicit PCBArcCenterRadiusTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void PromptState1() override;

  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
};

// Circle: centre, then a point on it.
class PCBCircleTool : public PCBGraphicTool {
 public:
  explicit PCBCircleTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;

  PCBPoint centre;
};

// Line: two end points.
class PCBLineTool : public PCBGraphicTool {
 public:
  explicit PCBLineTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;

  PCBPoint first;
};

// Polyline: segments from point to point, kept out of the design until
// the right button or Escape commits them all as one step; Backspace
// takes the newest back.
class PCBPolylineTool : public PCBGraphicTool {
 public:
  explicit PCBPolylineTool(PCBWindowCanvas* canvas);
  // Segments still pending never reach the design.
  ~PCBPolylineTool() override;
  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;
  void CommitPending();
  void UndoLastSegment();

  PCBPoint last;
  // The segments drawn so far, oldest first (owned until committed).
  std::vector<PCBItem*> pending;
};

// Rectangle: a corner, then the opposite corner; the first line starts at
// the first corner.
class PCBRectangleTool : public PCBGraphicTool {
 public:
  explicit PCBRectangleTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;

  PCBPoint first;
};

// Rectangle by corner and deltas: the deltas from a dialog, then each
// click places the rectangle with its first corner there.
class PCBRectCornerDeltasTool : public PCBGraphicTool {
 public:
  explicit PCBRectCornerDeltasTool(PCBWindowCanvas* canvas);
  void HandleState1() override;
  void PromptState1() override;

  double dx = 0.0;
  double dy = 0.0;
};

// The one-shot coordinate commands: the dialog, then the item(s).
class PCBArcCoordRadiusCommand : public PCBGraphicTool {
 public:
  explicit PCBArcCoordRadiusCommand(PCBWindowCanvas* canvas);
  void Execute() override;

  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
};

class PCBLineCoordCommand : public PCBGraphicTool {
 public:
  explicit PCBLineCoordCommand(PCBWindowCanvas* canvas);
  void Execute() override;

  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

// Two opposite corners in any order: the lines start at the lower left.
class PCBRectCoordCommand : public PCBGraphicTool {
 public:
  explicit PCBRectCoordCommand(PCBWindowCanvas* canvas);
  void Execute() override;

  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

class PCBRectCoordDeltasCommand : public PCBGraphicTool {
 public:
  explicit PCBRectCoordDeltasCommand(PCBWindowCanvas* canvas);
  void Execute() override;

  double x = 0.0;
  double y = 0.0;
  double dx = 0.0;
  double dy = 0.0;
};
