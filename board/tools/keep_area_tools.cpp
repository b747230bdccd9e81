/*
 * Turns a clicked outline into a keep-in or keep-out area, or replaces an existing area with its
 * reshaped form. The shared base runs the edit: StartEditAt remembers the picked area in editItem,
 * and CloseOutline builds the new area from vertices and enters it as one step. The two tools
 * supply what differs, namely the kind of area made, which picked items count as their own and
 * which pick kinds are let through. A null editItem means a new area is being drawn, so it must be
 * cleared once an outline is closed or dropped.
 */
#include "board/tools/keep_area_tools.h"

#include "board/model/environment.h"
#include "board/model/keep_area.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/style_lists.h"
#include "common/msgbox.h"

namespace {

constexpr unsigned kKeepinExists = 27511;
// The kind bits of the pick filter the tools answer to.
constexpr std::uint32_t kKindBits = 0x1FFFFu;

// The board keep-in layer of the canvas's design, null when none.
PCBLayer* KeepinLayer(PCBDesign* design) {
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  return layers != nullptr ? layers->GetBoardKeepin() : nullptr;
}

}  // namespace

// ---- what both share

PCBKeepAreaTool::PCBKeepAreaTool(PCBWindowCanvas* canvasIn, int pickEvent) : PCBOutlineTool(canvasIn, pickEvent) {}

void PCBKeepAreaTool::ClearEdit() { editItem = nullptr; }

bool PCBKeepAreaTool::StartEditAt(PCBItem* picked) {
  // IsOwnKind comes first because the static_cast below relies on its dynamic_cast. editItem is
  // set only once an edge has been taken, so a refused pick leaves it as it was.
  if (!IsOwnKind(picked)) return false;
  auto* area = static_cast<PCBKeepArea*>(picked);
  if (!StartEditingNearestEdge(area)) return false;
  editItem = area;
  return true;
}

int PCBKeepAreaTool::CloseOutline() {
  PCBDesign* design = GetDesign();
  if (design->GetEnvironment().GetCurrentTraceStyle() == nullptr) return -1;
  // Two points enclose nothing, so the outline is dropped before any step begins and an area being
  // reshaped stays unflagged.
  if (vertices.size() < 3) {
    vertices.clear();
    ClearEdit();
    return 0;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  PCBKeepArea* area = MakeArea();
  vertices.clear();
  // A reshaped area takes the old one's place and keeps its clearance.
  if (editItem != nullptr) {
    area->clearance = editItem->clearance;
    // The old area is flagged and linked from the new one, not deleted here. MayBeginOutline
    // passes over flagged items, so a replaced keep-in does not count as the board's keep-in.
    editItem->SetFlagged();
    area->SetLink(editItem);
  }
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  ctx.units = &design->GetEnvironment();
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  canvas->StampItem(area);
  design->AddToHistory(area);
  area->CheckConnectivity(&ctx);
  canvas->RedrawAll();
  ClearEdit();
  return 0;
}

// ---- the keep-in

PCBKeepinTool::PCBKeepinTool(PCBWindowCanvas* canvasIn) : PCBKeepAreaTool(canvasIn, PCB_TOOL_EVENT_PICK) {
  // Only finish, place and take back reach it: the layer keys are not
  // delivered, so the keep-in layer stays current.
  eventMask.Set(PCB_TOOL_EVENT_TAB, false);
  eventMask.Set(PCB_TOOL_EVENT_KEYPAD_MINUS, false);
  eventMask.Set(PCB_TOOL_EVENT_KEYPAD_PLUS, false);
  // Only the low 17 bits are replaced; the higher bits of the filter word keep their values.
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | PCB_PICK_KEEPINS;
  PCBDesign* design = canvas != nullptr ? GetDesign() : nullptr;
  PCBLayer* keepin = KeepinLayer(design);
  if (keepin == nullptr) {
    EnterState(-1);
    return;
  }
  layer = keepin;
  if (design->GetLayerTable()->GetCurrent() != keepin) {
    design->GetLayerTable()->SetCurrent(keepin);
    canvas->RedrawAll();
  }
  EnterState(1);
}

PCBKeepArea* PCBKeepinTool::MakeArea() { return new PCBKeepin(&vertices, layer); }

bool PCBKeepinTool::IsOwnKind(PCBItem* picked) {
  return dynamic_cast<PCBKeepin*>(picked) != nullptr && picked->GetLayer() == KeepinLayer(GetDesign());
}

bool PCBKeepinTool::MayBeginOutline() {
  PCBLiveWalk walk(*GetDesign());
  // One unflagged keep-in on any layer is enough to refuse.
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (!item->IsFlagged() && dynamic_cast<PCBKeepin*>(item) != nullptr) {
      MsgBoxWarningOwnedId(kKeepinExists, canvas->window);
      return false;
    }
  return true;
}

PCBLayer* PCBKeepinTool::DrawingLayer() { return KeepinLayer(GetDesign()); }

// ---- the keep-out

PCBKeepoutTool::PCBKeepoutTool(PCBWindowCanvas* canvasIn) : PCBKeepAreaTool(canvasIn, PCB_TOOL_EVENT_PICK) {
  selectionFilter.word = (selectionFilter.word & ~kKindBits) | PCB_PICK_KEEPOUTS;
  EnterState(canvas != nullptr && GetDesign() != nullptr ? 1 : -1);
}

PCBKeepArea* PCBKeepoutTool::MakeArea() { return new PCBKeepout(&vertices, layer); }

bool PCBKeepoutTool::IsOwnKind(PCBItem* picked) {
  // A keep-out that belongs to a net is not reshaped here.
  if (dynamic_cast<PCBKeepout*>(picked) == nullptr || picked->GetNet() != nullptr) return false;
  PCBLayer* on = picked->GetLayer();
  return on != nullptr && on->CheckPlacement(kFillObjectKind, 0) != 0;
}
