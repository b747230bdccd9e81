// The window canvas's picking and extents: the item nearest to a point for
// a tool's pick, the items inside a box, and the boxes around the design,
// its visible items and a list of items.
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/render/window_canvas.h"
#include "common/ptrlist.h"

namespace {

// A context for the items' operations that names this canvas and design.
PCBItemContext ContextOf(PCBWindowCanvas* canvas) {
  // The picking and extent loops ask for a new context for each item, so what one item leaves in
  // it, such as an extent, does not carry over to the next.
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->layerTable;
  return ctx;
}

// No pick, or a pick without a filter, lets the item through.
bool Matches(PCBItem* item, const PCBPickContext* pick) {
  return pick == nullptr || pick->filter == nullptr || item->PassesFilter(pick->filter) != 0;
}

}  // namespace

// Mode 1 answers from the selected items alone, mode 2 also weighs the rule check's errors against
// the current items. The result is null when nothing qualifies. A given pick gets its canvas set
// before its filter is used.
PCBItem* PCBWindowCanvas::PickNearest(double x, double y, int mode, PCBPickContext* pick) {
  if (pick != nullptr) pick->canvas = this;
  PCBPoint point;
  point.x = x;
  point.y = y;
  // The selected items first: earlier ones win ties.
  PCBItem* best = nullptr;
  double bestDistance = kPCBNoDistance;
  if (selection != nullptr) {
    // Items can read the caller's mode from itemMode while the selected ones are measured; it is
    // back at 0 before the current items are.
    itemMode = mode;
    for (CPtrDListNode* node = selection->GetHead(); node != nullptr; node = node->next) {
      PCBItem* item = static_cast<PCBItem*>(node->data);
      if (!Matches(item, pick)) continue;
      PCBItemContext ctx = ContextOf(this);
      const double d = item->PickDistance(&point, &ctx);
      // A distance of kPCBNoDistance or more is a miss. The strict comparison keeps the earlier
      // item: of distances 0.02, 0.01 and 0.01 the second wins.
      if (d < kPCBNoDistance && d < bestDistance) {
        best = item;
        bestDistance = d;
      }
    }
    itemMode = 0;
  }
  if (mode == 1) return best;

  // The current items, newest first, so that the newest wins ties.
  best = nullptr;
  bestDistance = kPCBNoDistance;
  // The radius limits the pick when a request bit is set and the radius is positive; otherwise the
  // nearest item counts however far away it is.
  const bool withinRadius =
      pick != nullptr && (pick->maskWord & kPickRequestBits) != 0 && pick->pickRadius > 0.0;
  if (items != nullptr && design != nullptr) {
    const std::int32_t level = design->GetEditLevel();
    for (CPtrDListNode* node = items->GetTail(); node != nullptr; node = node->prev) {
      PCBItem* item = static_cast<PCBItem*>(node->data);
      // An item above the edit level is skipped and does not end the walk, because the walk starts
      // at the tail and items within the level may still follow.
      if (item->GetEditLevel() > level || item->IsFlagged() || !Matches(item, pick)) continue;
      PCBItemContext ctx = ContextOf(this);
      const double d = item->PickDistance(&point, &ctx);
      // Written as negations so that a NaN distance is rejected too.
      if (!(d < kPCBNoDistance) || !(d < bestDistance)) continue;
      if (withinRadius && d > pick->pickRadius) continue;
      best = item;
      bestDistance = d;
    }
  }
  if (mode == 2 && design != nullptr) {
    PCBDrcError* error = nullptr;
    double errorDistance = kPCBNoDistance;
    // An error has to be strictly nearer than the best item, so the item keeps a tie. With no item
    // found bestDistance is still kPCBNoDistance, and an error at any smaller distance is taken.
    if (PCBRuleCheck::NearestError(design, &point, &error, &errorDistance) && error != nullptr &&
        errorDistance < bestDistance)
      best = error;
  }
  return best;
}

// Picks at the unsnapped cursor, so SetTrackPoint has to run first. A miss stores null in
// prePicked and so clears the earlier hit.
void PCBWindowCanvas::PrePick(PCBPickContext* pick) {
  if (pick == nullptr || (pick->maskWord & kPickRequestBits) == 0) return;
  prePicked = PickNearest(cursor.x, cursor.y, 0, pick);
  if (prePicked == nullptr && pick->pickRadius == 0.0) eventCode = 1;
}

// Matching items are appended to found, which is not emptied first. The result counts those items,
// not the errors. Unlike in PickNearest, pick may not be null here.
int PCBWindowCanvas::SelectInRect(const PCBRect* rect, PCBItemList* found, PCBItemList* errors, PCBPickContext* pick) {
  if (found == nullptr || pick == nullptr || rect == nullptr) return 0;
  pick->canvas = this;
  PCBRect box;
  // The corners may come from a drag in any direction: left 3 and right 1 become 1 and 3, and
  // bottom becomes the smaller y.
  box.left = rect->left < rect->right ? rect->left : rect->right;
  box.right = rect->left < rect->right ? rect->right : rect->left;
  box.bottom = rect->bottom < rect->top ? rect->bottom : rect->top;
  box.top = rect->bottom < rect->top ? rect->top : rect->bottom;
  int count = 0;
  if (items != nullptr && design != nullptr) {
    const std::int32_t level = design->GetEditLevel();
    for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
      PCBItem* item = static_cast<PCBItem*>(node->data);
      // The walk ends at the first item above the edit level, so the items behind it are not
      // looked at; this relies on the list's order.
      if (item->GetEditLevel() > level) break;
      if (item->IsFlagged() || !Matches(item, pick)) continue;
      if (item->CountInRect(&box) > 0) {
        found->AddTail(item);
        ++count;
      }
    }
  }
  if (errors != nullptr && design != nullptr) PCBRuleCheck::CollectErrorsInArea(design, &box, errors);
  return count;
}

// --- extents

namespace {

// The box starts inside out, so the first corner given to ExtendBounds replaces both limits. While
// nothing has been added, xmax stays below xmin, which the callers use as the test for empty.
void ResetBox(PCBWindowCanvas* canvas) {
  canvas->extentXmax = canvas->extentYmax = -1e6;
  canvas->extentXmin = canvas->extentYmin = 1e6;
}

// The item's own box widens the canvas's.
void ExtendByItem(PCBWindowCanvas* canvas, PCBItem* item) {
  PCBItemContext ctx = ContextOf(canvas);
  item->GrowExtent(&ctx);
  if (ctx.hasExtent) canvas->ExtendBounds(ctx.extent.left, ctx.extent.bottom, ctx.extent.right, ctx.extent.top);
}

void BoxInto(const PCBWindowCanvas* canvas, PCBRect* out) {
  // Without out the result can still be read from the canvas's extent fields.
  if (out == nullptr) return;
  out->left = canvas->extentXmin;
  out->top = canvas->extentYmax;
  out->right = canvas->extentXmax;
  out->bottom = canvas->extentYmin;
}

}  // namespace

// Returns 0 once an unflagged item within the edit level was visited, whether or not that item
// supplied a box, and 1 otherwise.
int PCBWindowCanvas::DesignExtents(PCBRect* out) {
  ResetBox(this);
  int any = 0;
  if (items != nullptr && design != nullptr) {
    const std::int32_t level = design->GetEditLevel();
    for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
      PCBItem* item = static_cast<PCBItem*>(node->data);
      if (item->GetEditLevel() > level) break;
      if (item->IsFlagged()) continue;
      any = 1;
      ExtendByItem(this, item);
    }
  }
  BoxInto(this, out);
  return any ? 0 : 1;
}

int PCBWindowCanvas::VisibleExtents(PCBRect* out) {
  ResetBox(this);
  if (items != nullptr && design != nullptr) {
    const std::int32_t level = design->GetEditLevel();
    for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next) {
      PCBItem* item = static_cast<PCBItem*>(node->data);
      if (item->GetEditLevel() > level) break;
      if (!item->IsFlagged() && item->IsShown()) ExtendByItem(this, item);
    }
  }
  BoxInto(this, out);
  // Judged by the box itself: if no shown item supplied an extent, the limits are still reversed
  // and the result is 1.
  return extentXmax < extentXmin ? 1 : 0;
}

int PCBWindowCanvas::ListExtents(PCBItemList* list, PCBRect* out) {
  if (list == nullptr) return -1;
  ResetBox(this);
  // Items are asked for their extent with itemMode at 1 here; it has to return to 0 for the work
  // that follows.
  itemMode = 1;
  for (CPtrDListNode* node = list->GetHead(); node != nullptr; node = node->next) {
    PCBItem* item = static_cast<PCBItem*>(node->data);
    if (item->IsShown()) ExtendByItem(this, item);
  }
  itemMode = 0;
  BoxInto(this, out);
  return extentXmax < extentXmin ? -1 : 0;
}

// Binds the design's items to this canvas, then discards the rule errors. Returns 1 when there is
// no design or it holds no items.
int PCBWindowCanvas::RebuildItems() {
  if (design == nullptr) return 1;
  PCBItemContext ctx = ContextOf(this);
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next)
    static_cast<PCBItem*>(node->data)->BindToDesign(&ctx);
  PCBRuleCheck& check = design->GetRuleCheck();
  check.Invalidate();
  // The errors must still exist for this call, so it comes before the loop that deletes them.
  PCBRuleCheck::EraseErrors(design, this);
  CPtrDList& errors = design->GetErrors();
  for (CPtrDListNode* node = errors.GetHead(); node != nullptr; node = node->next) {
    PCBDrcError* error = static_cast<PCBDrcError*>(node->data);
    // The canvas's picked list may hold the same pointer, so it is taken out before the error is
    // deleted and the list is not left pointing at freed memory.
    PtrListRemove(&pickedErrors, error);
    delete error;
  }
  // The nodes outlive the errors they point to until here, which lets the loop read node->next
  // after each delete.
  errors.RemoveAll();
  return design->GetItems().GetCount() == 0 ? 1 : 0;
}
