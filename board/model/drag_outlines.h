// The thin outlines that follow the mouse while the user drags items or
// draws a new shape: the outline of every item being moved, the line or
// arc being drawn, the rectangle being spanned, the trace being laid, a
// crosshair. Each is a small item of its own, never stored in a design or a
// file; a tool keeps them in a list and the canvas draws them in
// exclusive-or, so that drawing one a second time erases it.
//
// They draw with the canvas's current pen (width 0 unless said otherwise).
// Before the cursor moves every shown outline is marked not shown and drawn
// once more; after the move each follows the cursor, is marked shown and is
// drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "board/geometry/placement.h"
#include "board/geometry/shapes.h"
#include "board/model/pcb_item.h"
#include "board/model/shape_records.h"

class PCBCanvas;
class PCBLayer;

// What every outline does besides drawing.
class PCBOutlineItem : public PCBItem {
 public:
  // Takes the new cursor position of canvas.
  virtual void FollowCursor(PCBCanvas* canvas) = 0;
  // Turns and mirrors what the outline keeps relative to the drag origin
  // (the outlines that keep nothing relative ignore it).
  virtual void TransformRelative(const PCBPlacement* placement);
  int IsShown() override { return shown; }
  virtual void SetShown() { shown = 1; }
  virtual void ClearShown() { shown = 0; }

  int shown = 0;
};

// The outlines the items add for a drag keep their shown state in bit
// 0x8000 of their flag word.
class PCBDragOutline : public PCBOutlineItem {
 public:
  std::uint32_t flags = 0;
  std::uint32_t* GetFlagWord() override { return &flags; }
  int IsShown() override { return (flags & PCB_RUBBER_BAND) ? 1 : 0; }
  void SetShown() override { flags |= PCB_RUBBER_BAND; }
  void ClearShown() override { flags &= ~PCB_RUBBER_BAND; }
};

// The arc tool's arc: centre, then the start point, then the cursor gives
// the end.
class PCBRubberArc : public PCBOutlineItem {
 public:
  PCBRubberArc(double cx, double cy, double radius, const PCBPoint& start);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;

  PCBArcShape arc;
  PCBPoint startPoint;
};

// An arc (a hole's full circle) moved with the cursor.
class PCBDragArc : public PCBDragOutline {
 public:
  // The arc; its centre's offset from origin (none: 0), radius and angles
  // are kept relative to the drag.
  PCBDragArc(const PCBArcShape& arc, const PCBPoint* origin, int followSnapped);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;
  void TransformRelative(const PCBPlacement* placement) override;

  PCBArcShape arc;
  PCBArcShape relative;  // centre = offset from the drag origin
  int followSnapped = 1;
};

// The three-point arc tool's arc through A, B and the cursor C.
class PCBRubberArc3 : public PCBOutlineItem {
 public:
  PCBRubberArc3(const PCBPoint& a, const PCBPoint& b);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;
  // The circle through A, B and C at the canvas's scale (pixels per inch):
  // centre, radius and the angles of the arc from A to B that passes C;
  // three collinear points give the midpoint of A and B and radius 0.
  void FitCircle(double scale);

  PCBPoint a;
  PCBPoint b;
  PCBPoint c;
  double radius = 0.0;
  PCBPoint centre;
  double startAngle = 0.0;
  double endAngle = 0.0;
};

// The circle tool's circle about its centre through the cursor.
class PCBRubberCircle : public PCBOutlineItem {
 public:
  explicit PCBRubberCircle(const PCBPoint& centre);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;

  PCBPoint centre;
  double radius = 0.0;
};

// A fixed edge a tool or an area fill shows.
class PCBFixedLine : public PCBOutlineItem {
 public:
  PCBFixedLine(const PCBPoint& first, const PCBPoint& second);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas*) override {}

  PCBPoint first;
  PCBPoint second;
};

// A polygon's only vertex while it is entered: a small upright cross of
// kPointMarkerPixels either side of the point, whatever the zoom.
inline constexpr double kPointMarkerPixels = 5.0;
class PCBPointMarker : public PCBOutlineItem {
 public:
  explicit PCBPointMarker(const PCBPoint& at);
  // Both strokes: the number drawn (none at a scale of 0 or less).
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas*) override {}

  PCBPoint at;
};

// The line, polygon and trace tools' line from a fixed point to the cursor.
class PCBRubberLine : public PCBOutlineItem {
 public:
  explicit PCBRubberLine(const PCBPoint& fixed);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;

  PCBPoint fixed;
  PCBPoint moving;
};

// A line whose ends keep their offsets from the drag origin.
class PCBDragLine : public PCBDragOutline {
 public:
  PCBDragLine(const PCBPoint& first, const PCBPoint& second, const PCBPoint* origin);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  // Both ends follow the snapped cursor.
  void FollowCursor(PCBCanvas* canvas) override;
  // Both offsets turned and mirrored by the placement (no shift, scale 1).
  void TransformRelative(const PCBPlacement* placement) override;

  PCBPoint first;
  PCBPoint second;
  PCBPoint firstOffset;
  PCBPoint secondOffset;
};

// A trace segment dragged by one end while its other end stays attached:
// only the first end follows the cursor.
class PCBDragSegmentEnd : public PCBDragLine {
 public:
  using PCBDragLine::PCBDragLine;
  void FollowCursor(PCBCanvas* canvas) override;
};

// The routing tool's trace from its start point to the cursor, with an
// orthogonal or 45-degree bend.
class PCBRubberTrace : public PCBOutlineItem {
 public:
  // Directions of the first leg.
  enum : int { kVerticalFirst = 0, kHorizontalFirst = 1, kDirect = 2 };
  // Bend styles.
  enum : int { kNoBend = 0, kDiagonalFirst = 1, kDiagonalLast = 2 };
  // Trace angle modes of the options.
  enum : int { kAnyAngle = 0, kOrthogonal = 1, kOrtho45 = 2 };

  PCBRubberTrace(const PCBPoint& start, double width, int widthSource);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;
  // Decides direction and bend style from the exact cursor's offset from
  // the start point.
  void Decide(double dx, double dy);
  // The path from the start to the cursor point: 2 to 4 points.
  std::vector<PCBPoint> Path() const;

  PCBPoint start;
  PCBPoint cursorPoint;
  double halfWidth = 0.0;
  int widthSource = 0;
  PCBLayer* lastLayer = nullptr;
  double width = 0.0;
  int rearm = 1;
  int direction = kDirect;
  int bendStyle = kNoBend;
  // What the tool hands over from the options and the document's styles:
  // the trace angle mode, the snap-to-pin threshold and the two trace
  // widths the width source chooses from.
  int angleMode = kAnyAngle;
  double pinThreshold = 0.0;
  double styleWidths[2] = {0.0, 0.0};
};

// The rectangle spanned from a fixed corner to the cursor.
class PCBRubberRect : public PCBOutlineItem {
 public:
  PCBRubberRect(const PCBPoint& fixed, int followSnapped);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;

  PCBPoint fixed;
  PCBPoint moving;
  int followSnapped = 1;
};

// The crosshair through the cursor, with a gap of one grid step about it.
class PCBCrosshair : public PCBOutlineItem {
 public:
  // Takes the cursor position of canvas at once.
  PCBCrosshair(PCBCanvas* canvas, int followSnapped);
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  void FollowCursor(PCBCanvas* canvas) override;

  PCBPoint point;
  int followSnapped = 1;
  PCBLayer* lastLayer = nullptr;
};

// The list services of a shape list's outlines: all destroyed and the list
// emptied; all turned relatively by one placement.
void DeleteAllOutlines(PCBShapeList* list);
void TransformAllOutlines(PCBShapeList* list, const PCBPlacement* placement);
