/*
 * Selects items by click or by box, in three states. State 1 keeps the first corner, state 2 puts
 * up the rubber rectangle, and state 3 removes it and selects, with boxStarted deciding between
 * the box and the single point. The result lives in two canvas lists, the selection and the
 * selected errors, and in each item's own selected mark, so code that changes one has to keep the
 * other in step. A left event carries the tool on; a different event ends it through state -1.
 */
#include "board/view/select_tool.h"

#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

namespace {

// The modifier flags of the canvas's current event.
constexpr int kShift = 1;
constexpr int kControl = 2;
constexpr int kAlt = 4;

// A null list or an item that is not in it is left alone, so callers need not test first.
void RemoveItem(PCBItemList* list, PCBItem* item) {
  CPtrDListNode* node = nullptr;
  if (list == nullptr || !list->Find(item, node)) return;
  CPtrDListCursor cursor{node};
  list->RemoveAt(cursor);
}

}  // namespace

// The filter is copied afresh for each click, so Ctrl's flip lasts for one click and does not pile
// up. With the filter enabled and auto-extend set, keys 6 (Ctrl and Alt) flips the layer limit and
// returns 0; keys 2 flips it and returns 1.
int CopyFilterForClick(PCBTool* tool, int keys) {
  tool->CopySelectionFilter();
  PCBPickFilter& filter = tool->selectionFilter;
  if ((filter.word & PCB_PICK_ACTIVE) == 0) return 0;
  int extend = (filter.word & PCB_SELECT_AUTO_EXTEND) ? 1 : 0;
  if (keys & kControl) filter.word ^= PCB_PICK_CURRENT_LAYER_IF_ACTIVE;
  if (keys & kAlt) extend = !extend;
  return extend;
}

PCBSelectTool::PCBSelectTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) { EnterState(1); }

PCBSelectTool::~PCBSelectTool() { ClearSelection(); }

// Without this reset, a plain click after a box would be handled as another box in state 3.
void PCBSelectTool::PromptState1() { boxStarted = 0; }

void PCBSelectTool::HandleState1() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  firstCorner = canvas->cursor;
  EnterState(2);
}

void PCBSelectTool::HandleState2() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  // State 2 enters itself again, so this test keeps one rectangle per drag.
  if (!boxStarted) {
    trackActive = 1;
    // The box spans raw points, as the selection reads them.
    AddTrackItem(new PCBRubberRect(firstCorner, 0));
    boxStarted = 1;
  }
  EnterState(2);
}

void PCBSelectTool::HandleState3() {
  // Cleared before the event is looked at, so the rectangle also goes when the tool ends here.
  ClearTrack();
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  const int extend = CopyFilterForClick(this, canvas->keyFlags);
  const int keys = canvas->keyFlags;
  secondCorner = canvas->cursor;
  const int shift = (keys & kShift) ? 1 : 0;
  if (boxStarted) {
    if (!shift) ClearSelection();
    // The corners go in as drawn, unsorted: a drag from (3, 2) to (1, 1) gives left 3 and right 1.
    PCBRect box;
    box.left = firstCorner.x;
    box.top = firstCorner.y;
    box.right = secondCorner.x;
    box.bottom = secondCorner.y;
    canvas->SelectInRect(&box, &foundItems, &foundErrors, GetPickContext());
    if (foundItems.GetCount() > 0 || foundErrors.GetCount() > 0) ApplyBoxSelection(extend);
  } else if (!SelectAtPoint(extend, shift)) {
    // SelectAtPoint has already entered the next state, so entering state 1 here would override an
    // ended tool.
    return;
  }
  canvas->DrawSelection(0);
  EnterState(1);
}

// Finding no item at all counts as done: the caller redraws and returns to state 1, with the
// selection emptied unless Shift was held. An item beyond the tolerance returns false: without
// Shift the tool ends, with Shift the selection is kept and state 1 follows.
bool PCBSelectTool::SelectAtPoint(int extend, int shift) {
  if (!shift) ClearSelection();
  PCBItem* item = canvas->PickNearest(secondCorner.x, secondCorner.y, 2, GetPickContext());
  if (item == nullptr) return true;
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = GetDesign();
  ctx.layers = canvas->layerTable;
  PCBDesign* design = GetDesign();
  // Without a design the tolerance is 0, so just an item at distance 0 is accepted.
  const double tolerance = design != nullptr ? design->GetEnvironment().GetPinSnapThreshold() : 0.0;
  // Measured as the pick measured it: the design's items are mostly
  // containers (a net's tracks, a component's pins), which answer for their
  // nearest part only through the pick's own measure.
  if (item->PickDistance(&secondCorner, &ctx) > tolerance) {
    if (!shift) {
      ClearSelection();
      EnterState(-1);
    } else {
      EnterState(1);
    }
    return false;
  }
  ClickItem(item, extend);
  return true;
}

// A click toggles. An item in neither list is added; one already there is unmarked or removed,
// depending on its group and on extend.
void PCBSelectTool::ClickItem(PCBItem* item, int extend) {
  PCBItemList* selection = canvas->selection;
  PCBSelectionGroup* group = item->GetSelectionGroup();
  PCBItem* main = group != nullptr ? group->main : nullptr;
  const bool selected = selection != nullptr && selection->Contains(item);
  const bool selectedError = IsInErrorSelection(item) != 0;
  if (!selected && !selectedError) {
    item->SetSelected(0);
    // The mark may go to the group's main item while the list below still receives the clicked
    // item. With extend, the clicked item carries the mark itself.
    if (main != nullptr && main != item && !extend) {
      main->SetSelected(1);
    } else {
      item->SetSelected(1);
    }
    // A nonzero answer from HandleSelect means the item needs no place in the ordinary selection.
    if (!item->HandleSelect(canvas->errorSelection) && selection != nullptr) selection->AddTail(item);
    return;
  }
  if (group == nullptr) {
    if (selected) {
      item->SetSelected(0);
      RemoveItem(selection, item);
    } else {
      RemoveItem(canvas->errorSelection, item);
    }
    canvas->DrawItem(item);
    return;
  }
  canvas->DrawItem(item);
  if (main == item) {
    if (item->IsSelected()) {
      item->SetSelected(0);
      RemoveItem(selection, item);
    } else {
      item->SetSelected(1);
    }
    return;
  }
  // For a listed member that is not the main item, the first plain click marks an unmarked main
  // and keeps the member; once main is marked, a further click removes the member unless it keeps
  // its group's selection.
  if (extend) {
    RemoveItem(selection, item);
  } else if (main != nullptr && !main->IsSelected()) {
    main->SetSelected(1);
  } else if (!item->KeepsGroupSelection()) {
    RemoveItem(selection, item);
  }
}

void PCBSelectTool::ApplyBoxSelection(int extend) {
  PCBItemList* selection = canvas->selection;
  // Read before the loop adds anything, so with an empty start an item found twice is skipped the
  // second time, not marked again.
  const bool hadSelection = selection != nullptr && selection->GetCount() > 0;
  for (CPtrDListNode* node = foundItems.GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    const bool inSelection = selection != nullptr && selection->Contains(item);
    if (inSelection) {
      if (hadSelection && item->GetSelectionGroup() != nullptr) {
        if (extend) {
          item->SetSelected(1);
        } else {
          item->SelectWithParts();
        }
      }
      continue;
    }
    if (extend) {
      item->SetSelected(1);
    } else {
      item->SetSelected(0);
      item->SelectWithParts();
    }
    if (selection != nullptr) selection->AddTail(item);
  }
  foundItems.RemoveAll();
  PCBItemList* errors = canvas->errorSelection;
  if (errors != nullptr) {
    // Errors are searched for duplicates just when some were selected before this box.
    const bool hadErrors = errors->GetCount() > 0;
    for (CPtrDListNode* node = foundErrors.GetHead(); node != nullptr; node = node->next)
      if (!hadErrors || !errors->Contains(static_cast<PCBItem*>(node->data))) errors->AddTail(node->data);
  }
  foundErrors.RemoveAll();
}

int PCBSelectTool::IsInErrorSelection(PCBItem* item) const {
  return canvas != nullptr && canvas->errorSelection != nullptr && canvas->errorSelection->Contains(item) ? 1 : 0;
}

void PCBSelectTool::ClearSelection() {
  if (canvas == nullptr) return;
  // Drawn before the lists are emptied, since afterwards there would be no items left to repaint.
  canvas->DrawSelection(2);
  canvas->EmptySelection();
  if (canvas->errorSelection != nullptr) {
    for (CPtrDListNode* node = canvas->errorSelection->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBItem*>(node->data)->SetSelected(0);
    canvas->errorSelection->RemoveAll();
  }
}
