/*
 * Draws lines, arcs, circles, polylines and rectangles on the current layer, from clicks, from
 * dialog values, or from both. An interactive tool is a small state machine: a prompt method shows
 * the rubber shape for a state, and the matching handler reads the event, keeps the point and
 * chooses the next state, where -1 ends the tool. The coordinate commands skip the clicking and
 * build their items straight from a dialog. Finished items go through Commit, which puts one
 * call's items into the design as one edit step. The layer is asked for permission before items
 * are made, and the width and layer are read when each item is made, so a change of style or layer
 * between clicks takes effect on the next item.
 */
#include "board/tools/graphic_tools.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "board/dialogs/arc_dialogs.h"
#include "board/dialogs/coordinate_dialogs.h"
#include "board/geometry/kernel.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "platform/window/wintypes_ui.h"

namespace {

// Radii and deltas below this are too small to draw.
constexpr double kLeastSize = 0.00001;
// Coordinates this close count as one in the circle's construction.
constexpr double kSame = 1e-6;
// A style of no width draws this wide.
constexpr double kLeastWidth = 0.001;

// The prompts.
enum : unsigned {
  kPromptRadius = 27401,
  kPromptStart = 27434,
  kPromptEnd = 27435,
  kPromptCentre = 27436,
  kPromptFirstEnd = 27437,
  kPromptSecondEnd = 27438,
  kPromptAnotherPoint = 27439,
  kPromptFirstCorner = 27440,
  kPromptOppositeCorner = 27441,
  kPromptPlacement = 27442,
  kPromptArcFirst = 27443,
  kPromptArcSecond = 27444,
  kPromptArcThird = 27445,
};

// The layer checks' kinds of graphics: a line or box, an arc.
constexpr int kLineKind = 1;
constexpr int kArcKind = 2;

// 1 when a and b differ by tolerance or more.
bool Differ(double a, double b, double tolerance) { return std::fabs(a - b) >= tolerance; }

// An empty click counts as a plain left press, so points can be set where nothing lies under the
// cursor.
bool IsLeftPress(int code) { return code == PCB_TOOL_EVENT_LEFT || code == PCB_TOOL_EVENT_EMPTY_CLICK; }

// Static storage keeps the address valid for the whole program, whatever the drag shapes do with
// the pointer they are given.
const PCBPoint kNoOffset{0.0, 0.0};

}  // namespace

// --- what every graphic tool shares --------------------------------------------

PCBGraphicTool::PCBGraphicTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

// Shared last step of the clicking tools' constructors. It enters state 1 at the end, so a tool
// that takes values from a dialog must store them first: the first prompt already builds its shape
// from them.
void PCBGraphicTool::CommonSetUp(int takesBackspace) {
  SetStyleKind(PCB_STYLE_LINE_ARC);
  SetLayerListKind(PCB_LAYER_CHOICE_CURRENT);
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  // Backspace is asked for only by tools with a second state to step back from; the tools that
  // place a ready shape pass 0.
  if (takesBackspace) eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  EnterState(1);
}

// Replaces whatever is being tracked with a new set of shapes and refreshes once after the last is
// added. Since the prompt methods rebuild their shapes from the stored points, a handler can go
// back a state just by entering it.
void PCBGraphicTool::ShowState(unsigned prompt, std::vector<PCBItem*> items) {
  ClearTrack();
  for (PCBItem* item : items) AddTrackItem(item);
  RefreshTrack(1);
  ShowPrompt(prompt);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

// The canvas's own table wins over the design's. The result is null when neither exists, so
// callers must test it.
PCBLayerTable* PCBGraphicTool::Layers() const {
  if (canvas != nullptr && canvas->layerTable != nullptr) return canvas->layerTable;
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetLayerTable() : nullptr;
}

// Without a layer table the answer is 0, so nothing can be placed.
int PCBGraphicTool::LayerAccepts(int kind) {
  PCBLayerTable* layers = Layers();
  return layers != nullptr && layers->CheckPlacement(kind, 1) != 0 ? 1 : 0;
}

// With no canvas this reports the right button, which leads the handlers to their way out instead
// of leaving them waiting for a click.
int PCBGraphicTool::Event() const { return canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT; }

PCBPoint PCBGraphicTool::Current() const { return canvas != nullptr ? canvas->snappedCursor : PCBPoint{}; }

// The common first state of the tools that start from one point. The point is written only when
// the layer accepts graphics; a refusal or an unrelated event re-enters state 1 and leaves the
// caller's point as it was.
void PCBGraphicTool::TakeFirstPoint(PCBPoint* into) {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    if (LayerAccepts(kLineKind)) {
      *into = Current();
      EnterState(2);
    } else {
      EnterState(1);
    }
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(1);
  }
}

// Dialogs get the design's own environment as their units, or the current environment when no
// design is open.
PCBUnits* PCBGraphicTool::Units() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? static_cast<PCBUnits*>(&design->GetEnvironment()) : PCBEnvironment::Current();
}

HWND PCBGraphicTool::Window() const { return canvas != nullptr ? canvas->window : nullptr; }

namespace {

// A missing style, or one with zero or negative width, gives 0.001. Positive widths pass
// unchanged, even smaller ones: 0.0005 stays 0.0005.
double CurrentWidth(PCBDesign* design) {
  const GraphicStyle* style = design != nullptr ? design->GetEnvironment().GetCurrentGraphicStyle() : nullptr;
  if (style == nullptr || style->width <= 0.0) return kLeastWidth;
  return style->width;
}

}  // namespace

// Returns null when memory runs out. Callers either test for that or hand the result to Commit,
// which skips null items. The caller owns the item until then.
PCBItem* PCBGraphicTool::NewLine(const PCBPoint& from, const PCBPoint& to) {
  PCBLayerTable* layers = Layers();
  return new (std::nothrow) PCBGraphicLine(from.x, from.y, to.x, to.y, CurrentWidth(GetDesign()),
                                           layers != nullptr ? layers->GetCurrent() : nullptr);
}

// The arc runs counter-clockwise from start to end, both in degrees, so swapping the two gives the
// other part of the circle.
PCBItem* PCBGraphicTool::NewArc(const PCBPoint& at, double r, double start, double end) {
  PCBLayerTable* layers = Layers();
  PCBLayer* layer = layers != nullptr ? layers->GetCurrent() : nullptr;
  return new (std::nothrow) PCBGraphicArc(at.x, at.y, r, start, end, CurrentWidth(GetDesign()), layer);
}

// Each item is stamped with the new step's level before it enters the
// design: the design files an item by its level, and one entered before
// its stamp would sit below the newer steps' items, where Undo never
// looks for it.
void PCBGraphicTool::Commit(const std::vector<PCBItem*>& made) {
  PCBDesign* design = GetDesign();
  // Commit takes ownership in every case: with no canvas or design to receive the items they are
  // deleted here, and the caller must not touch them afterwards.
  if (canvas == nullptr || design == nullptr) {
    for (PCBItem* item : made) delete item;
    return;
  }
  canvas->DiscardNewerSteps();
  // One step is opened for the whole vector, so the four sides of a rectangle are undone together.
  // The step is opened even for an empty vector, so callers with nothing to add should not call.
  canvas->BeginEditStep();
  for (PCBItem* item : made) {
    if (item == nullptr) continue;
    canvas->StampItem(item);
    design->AddToHistory(item);
    canvas->DrawItem(item);
  }
}

// The corners must come in order around the shape, in either direction; the last side closes back
// to a. A side that could not be allocated is a null entry, which Commit passes over.
std::vector<PCBItem*> PCBGraphicTool::Outline(const PCBPoint& a, const PCBPoint& b, const PCBPoint& c,
                                              const PCBPoint& d) {
  return {NewLine(a, b), NewLine(b, c), NewLine(c, d), NewLine(d, a)};
}

// --- arc: centre, start, end -----------------------------------------------------

PCBArcTool::PCBArcTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) { CommonSetUp(1); }

void PCBArcTool::PromptState1() { ShowState(kPromptCentre, {}); }
void PCBArcTool::PromptState2() { ShowState(kPromptStart, {new PCBRubberLine(centre)}); }
void PCBArcTool::PromptState3() {
  // The arc's radius is already fixed by the start point, so only its end follows the cursor.
  ShowState(kPromptEnd, {new PCBRubberLine(centre), new PCBRubberArc(centre.x, centre.y, radius, startPoint)});
}

void PCBArcTool::HandleState1() { TakeFirstPoint(&centre); }

void PCBArcTool::HandleState2() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    startPoint = Current();
    radius = Distance(centre.x, centre.y, startPoint.x, startPoint.y);
    // A start point on the centre has no direction and gives no radius. Staying in state 2 ensures
    // that state 3 always has a usable radius and start angle.
    if (!LayerAccepts(kLineKind) || radius < kLeastSize) {
      EnterState(2);
      return;
    }
    startAngle = DirectionAngle(&centre, &startPoint);
    EnterState(3);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(2);
  }
}

void PCBArcTool::HandleState3() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    if (!LayerAccepts(kLineKind)) {
      EnterState(3);
      return;
    }
    const PCBPoint end = Current();
    // Only the direction of the last click matters, not its distance. With centre (0,0) and start
    // (1,0), a click at (0,5) gives radius 1 from 0 to 90 degrees.
    Commit({NewArc(centre, radius, startAngle, DirectionAngle(&centre, &end))});
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    EnterState(2);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(3);
  }
}

// --- arc through three points ----------------------------------------------------

PCBArc3PointTool::PCBArc3PointTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  // The layer is checked before the first prompt, so the tool does not start at all on a layer
  // that refuses arcs. State 1 relies on this and does not ask again.
  if (!LayerAccepts(kArcKind)) {
    EnterState(-1);
    return;
  }
  SetStyleKind(PCB_STYLE_LINE_ARC);
  // The rubber arc follows the cursor.
  trackActive = 1;
  EnterState(1);
}

void PCBArc3PointTool::PromptState1() {
  ClearTrack();
  RefreshTrack(1);
  ShowPrompt(kPromptArcFirst);
  SetCursor(PCB_CURSOR_PENCIL);
}
// Unlike the other tools, states 2 and 3 change only the prompt text here. The rubber shapes are
// set up by the handlers, so they survive when an ignored event re-enters the same state.
void PCBArc3PointTool::PromptState2() { ShowPrompt(kPromptArcSecond); }
void PCBArc3PointTool::PromptState3() { ShowPrompt(kPromptArcThird); }

void PCBArc3PointTool::HandleState1() {
  const int code = Event();
  if (IsLeftPress(code)) {
    p1 = Current();
    AddTrackItem(new PCBRubberLine(p1));
    RefreshTrack(1);
    EnterState(2);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(1);
  }
}

void PCBArc3PointTool::HandleState2() {
  const int code = Event();
  if (IsLeftPress(code)) {
    if (!LayerAccepts(kLineKind)) {
      EnterState(2);
      return;
    }
    p2 = Current();
    ClearTrack();
    // P1 and P2 are the ends of the arc. The third click is a point the arc passes through, not
    // its end.
    AddTrackItem(new PCBRubberArc3(p1, p2));
    RefreshTrack(1);
    EnterState(3);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(2);
  }
}

void PCBArc3PointTool::HandleState3() {
  const int code = Event();
  if (code == PCB_TOOL_EVENT_RIGHT) {
    ClearTrack();
    EnterState(-1);
    return;
  }
  if (!IsLeftPress(code) || !LayerAccepts(kLineKind)) {
    EnterState(3);
    return;
  }
  p3 = Current();
  ClearTrack();
  double scale = 0.0;
  if (canvas != nullptr) {
    // The scale is refreshed before it is read because ComputeCircle uses it to judge flatness in
    // screen pixels. Without a canvas it stays 0.
    canvas->UpdateScale();
    scale = canvas->pixelsPerInchX;
  }
  ComputeCircle(scale);
  PCBItem* item = nullptr;
  // A radius of exactly 0 is ComputeCircle's sign that the points lie on one line. The result is
  // then a straight line between the two ends, and the centre is not used.
  if (radius == 0.0) {
    item = NewLine(p1, p2);
  } else {
    const PCBPoint centre{cx, cy};
    const double a1 = DirectionAngle(&centre, &p1);
    const double a2 = DirectionAngle(&centre, &p2);
    const double a3 = DirectionAngle(&centre, &p3);
    // P1 and P2 may be clicked in either order, so their angles are sorted and P3 decides which
    // side is drawn. With P1 (0,0), P2 (2,2) and P3 (0,2) the centre is (1,1) and the angles are
    // 225, 45 and 135: 135 lies between, so the arc runs from 45 to 225. With P3 at (2,0) its
    // angle is 315, and the arc runs from 225 round to 45.
    const double lo = std::min(a1, a2), hi = std::max(a1, a2);
    // The arc runs counter-clockwise: the short way when P3 lies between
    // the ends' angles, else round through 0 degrees.
    if (lo <= a3 && a3 <= hi) {
      startAngle = lo;
      endAngle = hi;
    } else {
      startAngle = hi;
      endAngle = lo;
    }
    item = NewArc(centre, radius, startAngle, endAngle);
  }
  Commit({item});
  // The tool ends after one arc or line, where the other clicking tools go back to state 1 for the
  // next.
  EnterState(-1);
}

// Finds the centre as the crossing of the perpendicular bisectors of P1P2 and P2P3, and leaves it
// in cx, cy and radius. A bisector's slope divides by the chord's difference in y, so a level
// chord needs its own branch. The scale matters only when P1P2 is level.
void PCBArc3PointTool::ComputeCircle(double scale) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  // The centre is set to the midpoint of P1P2 so that the fields hold defined values, but radius 0
  // is what the caller tests.
  auto collinear = [&](double atX, double atY) {
    cx = atX;
    cy = atY;
    radius = 0.0;
  };
  if (Differ(y1, y2, kSame)) {
    // The bisector of P1P2: y = k1 + s1 x.
    const double s1 = (x1 - x2) / (y2 - y1);
    // The bisector passes through the chord's midpoint, which gives its height at x = 0. For P1
    // (0,0) and P2 (2,2), s1 is -1 and k1 is (2 + 2) / 2 = 2, the line y = 2 - x.
    const double k1 = ((y1 + y2) - (x1 + x2) * s1) / 2.0;
    if (Differ(y2, y3, kSame)) {
      const double s2 = (x2 - x3) / (y3 - y2);
      // Equal slopes mean parallel bisectors, so the three points lie on one line. This must be
      // caught before the division by s1 - s2 below.
      if (!Differ(s1, s2, kSame)) {
        collinear((x1 + x2) / 2.0, (y1 + y2) / 2.0);
        return;
      }
      const double k2 = ((y2 + y3) - (x2 + x3) * s2) / 2.0;
      cx = (k2 - k1) / (s1 - s2);
      cy = k1 + s1 * cx;
    } else {
      // P2P3 level: its bisector is vertical.
      cx = (x2 + x3) / 2.0;
      // This is k1 + s1 * cx written out. With P1 (0,0), P2 (2,2) and P3 (0,2), cx is 1 and cy is
      // 2 - 1 = 1.
      cy = ((y1 + y2) - s1 * (x1 + x2)) / 2.0 + s1 * cx;
    }
  } else {
    // P1P2 level: three points within half a pixel of one level line
    // are a line.
    if (static_cast<long long>(std::fabs(y2 - y3) * scale + 0.5) == 0) {
      collinear((x1 + x2) / 2.0, y1);
      return;
    }
    cx = (x1 + x2) / 2.0;
    // The test above has ruled out y3 equal to y2, so the division is defined. With P1 (0,0), P2
    // (2,0) and P3 (1,1), s2 is 1, cx is 1 and cy is (1 - 3) / 2 + 1 = 0, which gives radius 1.
    const double s2 = (x2 - x3) / (y3 - y2);
    cy = ((y2 + y3) - s2 * (x2 + x3)) / 2.0 + s2 * cx;
  }
  radius = Distance(cx, cy, x1, y1);
}

// --- arc by centre and radius ----------------------------------------------------

PCBArcCenterRadiusTool::PCBArcCenterRadiusTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  ArcCenterRadiusDialog dialog(Units());
  // Cancelling, or a radius too small to draw, ends the tool before any set-up. The angles are
  // taken as entered.
  if (dialog.DoModal(Window()) != IDOK || dialog.values[0] < kLeastSize) {
    EnterState(-1);
    return;
  }
  radius = dialog.values[0];
  startAngle = dialog.values[1];
  endAngle = dialog.values[2];
  CommonSetUp(0);
}

// The preview is described about (0,0), which stands for the placement point; the click later
// supplies the real centre.
void PCBArcCenterRadiusTool::PromptState1() {
  PCBArcShape arc;
  arc.cx = 0.0;
  arc.cy = 0.0;
  arc.r = radius;
  arc.startAngle = startAngle;
  arc.endAngle = endAngle;
  ShowState(kPromptCentre, {new PCBDragArc(arc, &kNoOffset, 1)});
}

void PCBArcCenterRadiusTool::HandleState1() {
  ClearTrack();
  const int code = Event();
  if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
    return;
  }
  // Each accepted click places another copy and the tool stays in state 1, so one dialog serves
  // many arcs. Only the right button ends it.
  if (IsLeftPress(code) && LayerAccepts(kLineKind)) Commit({NewArc(Current(), radius, startAngle, endAngle)});
  EnterState(1);
}

// --- circle -----------------------------------------------------------------------

PCBCircleTool::PCBCircleTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) { CommonSetUp(1); }

void PCBCircleTool::PromptState1() { ShowState(kPromptCentre, {}); }
void PCBCircleTool::PromptState2() { ShowState(kPromptRadius, {new PCBRubberCircle(centre)}); }

void PCBCircleTool::HandleState1() { TakeFirstPoint(&centre); }

void PCBCircleTool::HandleState2() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    const PCBPoint at = Current();
    const double r = Distance(centre.x, centre.y, at.x, at.y);
    // A click on the centre, or one the layer refuses, keeps the centre and waits for another
    // radius point.
    if (!LayerAccepts(kLineKind) || r < kLeastSize) {
      EnterState(2);
      return;
    }
    // A circle is stored as an arc over the full turn, so there is no separate circle item.
    Commit({NewArc(centre, r, 0.0, 360.0)});
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(2);
  }
}

// --- line -------------------------------------------------------------------------

PCBLineTool::PCBLineTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) { CommonSetUp(1); }

void PCBLineTool::PromptState1() { ShowState(kPromptFirstEnd, {}); }
void PCBLineTool::PromptState2() { ShowState(kPromptSecondEnd, {new PCBRubberLine(first)}); }

void PCBLineTool::HandleState1() { TakeFirstPoint(&first); }

void PCBLineTool::HandleState2() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    if (!LayerAccepts(kLineKind)) {
      EnterState(2);
      return;
    }
    PCBItem* line = NewLine(first, Current());
    // A failed allocation ends the tool here, before Commit could open an edit step with nothing
    // in it.
    if (line == nullptr) {
      EnterState(-1);
      return;
    }
    Commit({line});
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(2);
  }
}

// --- polyline ---------------------------------------------------------------------

PCBPolylineTool::PCBPolylineTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) { CommonSetUp(1); }

// Segments still pending were drawn but are not in the design, so they are erased and deleted
// here. Ending the tool before the right button therefore drops the unfinished polyline.
PCBPolylineTool::~PCBPolylineTool() {
  for (PCBItem* segment : pending) {
    if (canvas != nullptr) canvas->EraseItem(segment);
    delete segment;
  }
}

void PCBPolylineTool::PromptState1() { ShowState(kPromptFirstEnd, {}); }
void PCBPolylineTool::PromptState2() { ShowState(kPromptAnotherPoint, {new PCBRubberLine(last)}); }

void PCBPolylineTool::HandleState1() { TakeFirstPoint(&last); }

// Each accepted click adds a segment that is drawn at once but held in pending. The right button
// commits the whole chain as one step and returns to state 1, where a second right click ends the
// tool.
void PCBPolylineTool::HandleState2() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    const PCBPoint at = Current();
    // The point must differ from the last one by at least kLeastSize in x or in y; otherwise a
    // repeated click would add a segment without length.
    if (!LayerAccepts(kLineKind) || !(Differ(at.x, last.x, kLeastSize) || Differ(at.y, last.y, kLeastSize))) {
      EnterState(2);
      return;
    }
    PCBItem* segment = NewLine(last, at);
    if (segment == nullptr) {
      EnterState(-1);
      return;
    }
    pending.push_back(segment);
    if (canvas != nullptr) canvas->DrawItem(segment);
    // The next segment starts where this one ends. UndoLastSegment relies on the chain being built
    // this way.
    last = at;
    EnterState(2);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    CommitPending();
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    UndoLastSegment();
  } else {
    EnterState(2);
  }
}

void PCBPolylineTool::CommitPending() {
  // Finishing with no segments must not reach Commit, which would open an empty edit step.
  if (pending.empty()) return;
  std::vector<PCBItem*> segments;
  // The list is emptied before the items are handed over. If they stayed in pending, the
  // destructor would delete segments that now belong to the design.
  segments.swap(pending);
  Commit(segments);
}

// Backspace walks the chain backwards. After clicks at A, B and C the first drops BC and continues
// from B, the second drops AB and continues from A, and the third finds nothing pending and
// returns to state 1.
void PCBPolylineTool::UndoLastSegment() {
  if (pending.empty()) {
    EnterState(1);
    return;
  }
  PCBItem* segment = pending.back();
  pending.pop_back();
  if (canvas != nullptr) canvas->EraseItem(segment);
  // The cast holds because pending receives only items made by NewLine.
  auto* line = static_cast<PCBGraphicLine*>(segment);
  PCBLayerTable* layers = Layers();
  // The user may have changed layers between clicks. Taking a segment back also returns to the
  // layer it was drawn on, so the replacement goes where the old one was.
  if (layers != nullptr && line->layer != nullptr && line->layer != layers->GetCurrent()) {
    layers->SetCurrent(line->layer);
    // The current layer is painted over the others. The repaint shows
    // only the design: the segments still pending are drawn again.
    if (canvas != nullptr && canvas->repaintStyle.currentLayerLast) {
      canvas->RedrawAll();
      for (PCBItem* kept : pending) canvas->DrawItem(kept);
    }
  }
  // The segment's first end is the previous click. It must be read before the segment is deleted.
  last = PCBPoint{line->x1, line->y1};
  delete segment;
  EnterState(2);
}

// --- rectangle --------------------------------------------------------------------

PCBRectangleTool::PCBRectangleTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) { CommonSetUp(1); }

void PCBRectangleTool::PromptState1() { ShowState(kPromptFirstCorner, {}); }
void PCBRectangleTool::PromptState2() { ShowState(kPromptOppositeCorner, {new PCBRubberRect(first, 1)}); }

void PCBRectangleTool::HandleState1() { TakeFirstPoint(&first); }

void PCBRectangleTool::HandleState2() {
  ClearTrack();
  const int code = Event();
  if (IsLeftPress(code)) {
    if (!LayerAccepts(kLineKind)) {
      EnterState(2);
      return;
    }
    const PCBPoint second = Current();
    // The two clicks may be any pair of opposite corners. Clicks at (0,0) and (2,1) give (0,0),
    // (2,0), (2,1), (0,1).
    Commit(Outline(first, PCBPoint{second.x, first.y}, second, PCBPoint{first.x, second.y}));
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_RIGHT) {
    EnterState(-1);
  } else {
    EnterState(2);
  }
}

// --- rectangle by corner and deltas ------------------------------------------------

PCBRectCornerDeltasTool::PCBRectCornerDeltasTool(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  RectDeltaDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) {
    EnterState(-1);
    return;
  }
  dx = dialog.values[0];
  dy = dialog.values[1];
  // The tool ends when both deltas are too small. The size is compared without its sign, so
  // negative deltas are accepted and put the rectangle left of or below the clicked corner.
  if (!Differ(dx, 0.0, kLeastSize) && !Differ(dy, 0.0, kLeastSize)) {
    EnterState(-1);
    return;
  }
  CommonSetUp(0);
}

void PCBRectCornerDeltasTool::PromptState1() {
  const PCBPoint a{0.0, 0.0}, b{0.0, dy}, c{dx, dy}, d{dx, 0.0};
  // As with the arc preview, the corners are relative to the placement point: the cursor holds the
  // corner that the deltas are measured from.
  ShowState(kPromptPlacement, {new PCBDragLine(a, b, &kNoOffset), new PCBDragLine(b, c, &kNoOffset),
                               new PCBDragLine(c, d, &kNoOffset), new PCBDragLine(d, a, &kNoOffset)});
}

void PCBRectCornerDeltasTool::HandleState1() {
  ClearTrack();
  const int code = Event();
  // Anything but a left press ends this tool, not just the right button.
  if (!IsLeftPress(code)) {
    EnterState(-1);
    return;
  }
  // A refused layer places nothing but keeps the tool running, so the user can pick another layer
  // and click again.
  if (LayerAccepts(kLineKind)) {
    const PCBPoint at = Current();
    Commit(Outline(at, PCBPoint{at.x + dx, at.y}, PCBPoint{at.x + dx, at.y + dy}, PCBPoint{at.x, at.y + dy}));
  }
  EnterState(1);
}

// --- the coordinate commands --------------------------------------------------------

PCBArcCoordRadiusCommand::PCBArcCoordRadiusCommand(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  // The layer is checked once, before the dialog can open; Execute does not ask again.
  EnterState(LayerAccepts(kArcKind) ? 1 : -1);
}

void PCBArcCoordRadiusCommand::Execute() {
  ArcCoordRadiusDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) return;
  x = dialog.values[0];
  y = dialog.values[1];
  radius = dialog.values[2];
  startAngle = dialog.values[3];
  endAngle = dialog.values[4];
  // Both tests are exact. Equal angles make no arc, but 0 and 360 differ and give a full circle.
  if (radius > 0.0 && startAngle != endAngle) Commit({NewArc(PCBPoint{x, y}, radius, startAngle, endAngle)});
}

PCBLineCoordCommand::PCBLineCoordCommand(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  EnterState(LayerAccepts(kLineKind) ? 1 : -1);
}

void PCBLineCoordCommand::Execute() {
  LineByCoordsDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) return;
  x1 = dialog.values[0];
  y1 = dialog.values[1];
  x2 = dialog.values[2];
  y2 = dialog.values[3];
  // One differing coordinate is enough, so level and upright lines pass; only a line whose two
  // ends are identical is dropped.
  if (x2 != x1 || y2 != y1) Commit({NewLine(PCBPoint{x1, y1}, PCBPoint{x2, y2})});
}

namespace {

// The rectangle of two opposite corners as the coordinate commands build
// it: from the lower left up, across the top, down and back.
std::vector<PCBPoint> Normalised(double ax, double ay, double bx, double by) {
  // Sorting the coordinates makes the result independent of which opposite corners were typed.
  // (3,1) and (1,2) give (1,1), (1,2), (3,2), (3,1).
  const double xmin = std::min(ax, bx), xmax = std::max(ax, bx);
  const double ymin = std::min(ay, by), ymax = std::max(ay, by);
  return {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
}

}  // namespace

PCBRectCoordCommand::PCBRectCoordCommand(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  EnterState(LayerAccepts(kLineKind) ? 1 : -1);
}

void PCBRectCoordCommand::Execute() {
  RectByCoordsDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) return;
  x1 = dialog.values[0];
  y1 = dialog.values[1];
  x2 = dialog.values[2];
  y2 = dialog.values[3];
  // A rectangle without width or without height is dropped, since its sides would fall on each
  // other.
  if (x2 == x1 || y2 == y1) return;
  const std::vector<PCBPoint> c = Normalised(x1, y1, x2, y2);
  Commit(Outline(c[0], c[1], c[2], c[3]));
}

PCBRectCoordDeltasCommand::PCBRectCoordDeltasCommand(PCBWindowCanvas* canvasIn) : PCBGraphicTool(canvasIn) {
  EnterState(LayerAccepts(kLineKind) ? 1 : -1);
}

void PCBRectCoordDeltasCommand::Execute() {
  RectCornerDeltaDialog dialog(Units());
  if (dialog.DoModal(Window()) != IDOK) return;
  x = dialog.values[0];
  y = dialog.values[1];
  dx = dialog.values[2];
  dy = dialog.values[3];
  if (dx == 0.0 || dy == 0.0) return;
  // Negative deltas are folded into the same corner order. From (2,2) with deltas -1 and 1 the
  // opposite corner is (1,3), and the outline starts at (1,2).
  const std::vector<PCBPoint> c = Normalised(x, y, x + dx, y + dy);
  Commit(Outline(c[0], c[1], c[2], c[3]));
}
