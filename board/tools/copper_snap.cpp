/*
 * Decides the landing point from the part recorded in the picked item's selection group, testing
 * it as via, pin and segment in turn. It makes no pick itself, so that group must still describe
 * the click. With no part recorded, or one of another kind, the snapped cursor point stands.
 */
#include "board/tools/copper_snap.h"

#include <cmath>

#include "board/model/component.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/render/window_canvas.h"

namespace {

double Distance(const PCBPoint& a, const PCBPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

PCBPoint SnapOntoCopper(PCBWindowCanvas* canvas, PCBItem* picked, double reach) {
  if (canvas == nullptr) return PCBPoint{};
  const PCBPoint snapped = canvas->snappedCursor;
  const PCBPoint raw = canvas->cursor;
  PCBSelectionGroup* group = picked != nullptr ? picked->GetSelectionGroup() : nullptr;
  PCBItem* owner = group != nullptr ? group->part : nullptr;
  if (owner == nullptr) return snapped;
  if (auto* via = dynamic_cast<PCBVia*>(owner)) {
    PCBPoint centre;
    via->GetCentre(&centre);
    return centre;
  }
  if (auto* pin = dynamic_cast<PCBNetTerminal*>(owner)) {
    // A pin stands where its component's placement puts it; a pin of no
    // component (a footprint's own) where it is.
    PCBItemContext ctx;
    ctx.canvas = canvas;
    ctx.design = canvas->design;
    ctx.layers = canvas->layerTable;
    if (auto* component = dynamic_cast<PCBComponent*>(picked)) {
      const PCBItemContext placement = component->PlacementFor(&ctx);
      return pin->PositionIn(&placement);
    }
    return pin->PositionIn(&ctx);
  }
  if (auto* segment = dynamic_cast<PCBSegment*>(owner)) {
    const PCBPoint first{segment->x1, segment->y1}, second{segment->x2, segment->y2};
    const double toFirst = Distance(raw, first), toSecond = Distance(raw, second);
    // Reach is measured from the raw cursor, not the grid point. With ends at 0,0 and 10,0, reach
    // 2 and the cursor at 9,1, the distances are about 9.06 and 1.41, so the second end is
    // returned; a tie returns the second too.
    if (toFirst > reach && toSecond > reach) return snapped;
    return toFirst < toSecond ? first : second;
  }
  return snapped;
}
