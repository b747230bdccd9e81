#include "board/tools/drag_move_tool.h"

#include <cmath>
#include <memory>

#include "board/commands/move_commands.h"
#include "board/model/component.h"
#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"
#include "board/tools/rotate_command.h"

namespace {

// Below this two points are one.
constexpr double kSamePoint = 1e-6;
// The kinds the drop may snap onto: pins, vias, segments and the nets
// and components holding them.
constexpr std::uint32_t kDropKinds = 0x1407;

PCBItemContext ContextFor(PCBWindowCanvas* canvas) {
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  return ctx;
}

double Distance(const PCBPoint& a, const PCBPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The foot of the perpendicular from point on the segment, when it lies
// on the segment.
bool FootOnSegment(const PCBSegment* segment, const PCBPoint& point, PCBPoint* foot) {
  const double ux = segment->x2 - segment->x1, uy = segment->y2 - segment->y1;
  const double length2 = ux * ux + uy * uy;
  if (length2 < kSamePoint * kSamePoint) return false;
  const double t = ((point.x - segment->x1) * ux + (point.y - segment->y1) * uy) / length2;
  if (t < 0.0 || t > 1.0) return false;
  *foot = PCBPoint{segment->x1 + t * ux, segment->y1 + t * uy};
  return true;
}

// The distance of point from the segment's centre line.
double DistanceFromSegment(const PCBSegment* segment, const PCBPoint& point) {
  PCBPoint foot;
  if (FootOnSegment(segment, point, &foot)) return Distance(foot, point);
  return std::fmin(Distance(point, PCBPoint{segment->x1, segment->y1}),
                   Distance(point, PCBPoint{segment->x2, segment->y2}));
}

// The connection point of a pin (placed as its component, holder, stands)
// or via; of a segment its nearer end (the second on a tie).
PCBPoint ConnectionPointNear(PCBItem* holder, PCBItem* part, const PCBPoint& point, PCBItemContext* ctx) {
  if (auto* segment = dynamic_cast<PCBSegment*>(part)) {
    const PCBPoint first{segment->x1, segment->y1}, second{segment->x2, segment->y2};
    return Distance(point, first) < Distance(point, second) ? first : second;
  }
  auto* pin = dynamic_cast<PCBNetTerminal*>(part);
  auto* component = dynamic_cast<PCBComponent*>(holder);
  if (pin != nullptr && component != nullptr) {
    const PCBItemContext placement = component->PlacementFor(ctx);
    return pin->PositionIn(&placement);
  }
  PCBPoint at = point;
  part->NearestPoint(0, &at);
  return at;
}

}  // namespace

PCBDragMoveTool::PCBDragMoveTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (canvas == nullptr || design == nullptr) {
    EnterState(-1);
    return;
  }
  // 1. The selected item under the press.
  item = canvas->PickNearest(canvas->cursor.x, canvas->cursor.y, 1, GetPickContext());
  if (item == nullptr) {
    EnterState(-1);
    return;
  }
  // 2. Near enough to have been grabbed.
  PCBItemContext ctx = ContextFor(canvas);
  const PCBPoint press = canvas->cursor;
  canvas->itemMode = 1;
  const double distance = item->PickDistance(&press, &ctx);
  canvas->itemMode = 0;
  if (distance > PinSnapThreshold()) {
    EnterState(-1);
    return;
  }
  // 3.
  SetCursor(PCB_CURSOR_HOURGLASS);
  eventMask.Set(PCB_TOOL_EVENT_ROTATE);
  eventMask.Set(PCB_TOOL_EVENT_FLIP);
  grabPoint = canvas->snappedCursor;
  pressPoint = press;
  // 4. A net pressed on the end of its one selected segment or via drags
  // only that end; otherwise the part hit may hold the drag to one axis.
  const PCBEnvironment& env = design->GetEnvironment();
  int stretched = 0;
  if ((env.GetOptions().flags & PCB_OPT_RUBBERBANDING) != 0) stretched = item->RebuildConnections(&pressPoint);
  if (stretched == 0) {
    PCBSelectionGroup* group = item->GetSelectionGroup();
    if (group != nullptr && group->part != nullptr) item->NearestMember(nullptr, &constraint, nullptr);
  }
  // 5. On a snapping grid the item's own point nearest to the press is
  // what follows the cursor, so that it lands on the grid.
  if (GridSnaps()) {
    nearestPoint = pressPoint;
    item->PickNearest(&nearestPoint, &ctx);
    if (constraint != 2) grabPoint.y = nearestPoint.y;
    if (constraint != 3) grabPoint.x = nearestPoint.x;
  }
  // 6. The connection lines of the parts that move are drawn stretching
  // with the drag; while any are, the window is repainted after the move
  // instead of the selection marks being drawn again.
  int fixed = 0;
  if (design->KeepMovableSelection(canvas, canvas->selection, &fixed) == 0) {
    if (fixed > 0) ShowPrompt(PCB_TEXT_ALL_FIXED);
    Finish();
    return;
  }
  design->AttachSelectionConnections(canvas->selection, &grabPoint, nullptr);
  // 7.
  BuildDragImage();
  trackActive = 1;
  AddCrosshair(nullptr, 1);
  EnterState(1);
}

bool PCBDragMoveTool::GridSnaps() const {
  PCBDesign* design = GetDesign();
  return design != nullptr && (design->GetEnvironment().GetSnapGrids().flags & 1u) != 0;
}

double PCBDragMoveTool::GridStep() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetEnvironment().GetCurrentGrid() : 0.0;
}

void PCBDragMoveTool::BuildDragImage() { TrackSelectionImage(grabPoint); }

void PCBDragMoveTool::PromptState1() {
  if (canvas == nullptr || ringShown) return;
  ringShown = 1;
  // A ring of the snap reach about the press, carried with the image.
  PCBArcShape ring;
  ring.cx = pressPoint.x;
  ring.cy = pressPoint.y;
  ring.r = PinSnapThreshold();
  ring.startAngle = 0.0;
  ring.endAngle = 360.0;
  AddTrackItem(new PCBDragArc(ring, &grabPoint, 1));
  RefreshTrack(1);
  SetCursor(PCB_CURSOR_CROSSHAIR);
}

void PCBDragMoveTool::HandleState1() {
  if (canvas == nullptr || canvas->eventCode == PCB_TOOL_EVENT_RIGHT) {
    Finish();
    return;
  }
  EnterState(2);
}

void PCBDragMoveTool::HandleState2() {
  moved = 1;
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_RIGHT) {
    Finish();
    return;
  }
  if (code != PCB_TOOL_EVENT_ROTATE && code != PCB_TOOL_EVENT_FLIP) return;
  // A net turned or flipped shows its connection lines with it.
  for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
    if (PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet()) net->SelectConnections();
  BuildDragImage();
  if (code == PCB_TOOL_EVENT_FLIP) {
    PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : GetDesign()->GetLayerTable();
    pendingSide = layers != nullptr ? layers->GetCurrent() : nullptr;
  }
  PCBRotateCommand turn(canvas, this);
}

bool PCBDragMoveTool::SnapDrop(PCBPoint* drop) {
  *drop = canvas->snappedCursor;
  const PCBPoint raw = canvas->cursor;
  const double reach = PinSnapThreshold();
  eventMask.Set(PCB_TOOL_EVENT_PICK_SECOND);
  eventMask.distanceLimit = reach;
  selectionFilter.word = kDropKinds;
  PreparePick();
  PCBItem* picked = canvas->prePicked;
  PCBSelectionGroup* group = picked != nullptr ? picked->GetSelectionGroup() : nullptr;
  PCBItem* owner = group != nullptr ? group->part : nullptr;
  if (owner == nullptr || owner == picked) return false;
  // 1. A pin or via: its connection point.
  PCBItemContext ctx = ContextFor(canvas);
  if (dynamic_cast<PCBNetTerminal*>(owner) != nullptr || dynamic_cast<PCBVia*>(owner) != nullptr) {
    *drop = ConnectionPointNear(picked, owner, raw, &ctx);
    return true;
  }
  // 2. A segment of a net.
  PCBNet* net = picked->GetNet();
  auto* segment = dynamic_cast<PCBSegment*>(owner);
  if (net == nullptr || segment == nullptr) return false;
  const PCBPoint first{segment->x1, segment->y1}, second{segment->x2, segment->y2};
  if (Distance(raw, first) <= reach || Distance(raw, second) <= reach) {
    *drop = ConnectionPointNear(picked, owner, raw, &ctx);
    return true;
  }
  const bool inSelection = canvas->selection != nullptr && canvas->selection->Contains(picked);
  // A dragged segment never snaps onto itself.
  if (inSelection && segment->IsSelected()) return false;
  if (!inSelection) picked->SetSelected(0);
  const PCBPoint snapped = canvas->snappedCursor;
  PCBPoint foot;
  bool found = false;
  if (DistanceFromSegment(segment, snapped) <= 2.0 * reach && Distance(snapped, raw) <= reach)
    found = FootOnSegment(segment, snapped, &foot);
  else if (DistanceFromSegment(segment, raw) <= 2.0 * reach)
    found = FootOnSegment(segment, raw, &foot);
  if (!found) return false;
  *drop = foot;
  return true;
}

void PCBDragMoveTool::HandleState3() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    Finish();
    return;
  }
  // 1.
  RefreshTrack(-1);
  ClearPrompt();
  // 2. The grabbed point lands exactly on what the drop snapped onto.
  PCBPoint drop;
  PCBItemContext ctx = ContextFor(canvas);
  if (SnapDrop(&drop)) {
    grabPoint = pressPoint;
    item->PickNearest(&grabPoint, &ctx);
  } else if (!GridSnaps()) {
    // 3. Off the grid a constrained drag keeps its other axis within a
    // step.
    const double step = GridStep();
    if (constraint == 3 && std::fabs(grabPoint.x - drop.x) < step) drop.x = grabPoint.x;
    if (constraint == 2 && std::fabs(grabPoint.y - drop.y) < step) drop.y = grabPoint.y;
  }
  pressPoint = drop;
  // 4. Only a drag that moved, turned or flipped something is a step.
  const bool shifted = std::fabs(drop.x - grabPoint.x) >= kSamePoint || std::fabs(drop.y - grabPoint.y) >= kSamePoint;
  if (moved && (shifted || std::fabs(placement.a) >= kSamePoint || placement.m != 0)) {
    SetCursor(PCB_CURSOR_HOURGLASS);
    PCBPlacement move = placement;
    move.orgx = grabPoint.x;
    move.orgy = grabPoint.y;
    move.dx = grabPoint.x - drop.x;
    move.dy = grabPoint.y - drop.y;
    MoveSelectionBy(this, &move);
  }
  // 5.
  Finish();
}

void PCBDragMoveTool::Finish() {
  ClearTrack();
  PCBDesign* design = GetDesign();
  if (canvas != nullptr && design != nullptr && design->GetPendingRedrawCount() == 0) canvas->DrawSelection(0);
  EnterState(-1);
}
