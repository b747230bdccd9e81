/*
 * Places copies of one string on the board, going round a single state until the user stops.
 * PromptState1 gets the string when askText is set and hangs a ghost on the cursor. HandleState1
 * reads the event, places a text or changes the string or angle, and enters state 1 again, which
 * builds a fresh ghost. MakeText serves both the ghost and the placed item, so the two agree in
 * style, layer and angle. State -1 ends the tool.
 */
#include "board/tools/text_tool.h"

#include "board/model/drag_outlines.h"
#include "board/model/environment.h"
#include "board/model/footprint_text.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/shape_records.h"
#include "board/model/text_item.h"
#include "board/tools/edit_check.h"
#include "board/tools/rotate_command.h"

namespace {

PCBLayerTable* LayersOf(PCBDesign* design) { return design != nullptr ? design->GetLayerTable() : nullptr; }

// The current layer's check for a text, with its message when it refuses.
bool LayerTakesText(PCBDesign* design) {
  PCBLayerTable* layers = LayersOf(design);
  return layers != nullptr && layers->CheckPlacement(kTextObjectKind, 1) != 0;
}

}  // namespace

PCBTextTool::PCBTextTool(PCBWindowCanvas* canvasIn, int kindIn) : PCBTool(canvasIn), kind(kindIn) {
  if (canvas == nullptr || !LayerTakesText(GetDesign())) {
    EnterState(-1);
    return;
  }
  SetStyleKind(3);
  // The tool picks nothing.
  selectionFilter.word &= ~0x1FFFFu;
  eventMask.Set(PCB_TOOL_EVENT_BACKSPACE);
  eventMask.Set(PCB_TOOL_EVENT_ROTATE);
  EnterState(1);
}

PCBTextTool::~PCBTextTool() {
  ClearTrack();
  ghost.reset();
  ClearPrompt();
}

std::unique_ptr<PCBTextItem> PCBTextTool::MakeText(double x, double y) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return nullptr;
  const TextStyle* style = design->GetEnvironment().GetCurrentTextStyle();
  PCBLayerTable* layers = LayersOf(design);
  if (style == nullptr || layers == nullptr) return nullptr;
  std::unique_ptr<PCBTextItem> made;
  if (kind == 0)
    made = std::make_unique<PCBTextItem>(x, y, text, style, layers->GetCurrent(), design);
  else
    made = std::make_unique<PCBFootprintText>(x, y, text, style, layers->GetCurrent(), design);
  PCBPlacement turn;
  turn.orgx = x;
  turn.orgy = y;
  turn.a = placement.a;
  made->Transform(&turn);
  return made;
}

int PCBTextTool::AskText() {
  // Cleared before the dialog opens, so later rounds reuse the string until Backspace sets it
  // again. An empty string counts as a cancel.
  askText = 0;
  ClearTrack();
  PCBAddTextDialog dialog(text);
  const int answer = dialog.DoModal(canvas != nullptr ? canvas->window : nullptr);
  return answer == IDOK && text[0] != '\0' ? 0 : -1;
}

void PCBTextTool::BuildGhost() {
  ClearTrack();
  ghost = MakeText(0.0, 0.0);
  if (ghost == nullptr) return;
  // The ghost's figures, held at the board origin, follow the cursor.
  PCBPlacement at;
  PCBShapeList shapes;
  ghost->CollectShapes(&shapes, &at);
  // Each outline is released to the track, while the ghost they came from stays with the tool.
  for (auto& outline : shapes.outlines) AddTrackItem(outline.release());
  shapes.outlines.clear();
}

void PCBTextTool::PromptState1() {
  ClearTrack();
  ClearPrompt();
  if (askText != 0) {
    ShowPromptText("Enter text string.");
    if (AskText() != 0) {
      EnterState(-1);
      return;
    }
  }
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPromptText("Select text position.");
  BuildGhost();
  RefreshTrack(1);
}

void PCBTextTool::HandleState1() {
  ClearTrack();
  ClearPrompt();
  SetCursor(PCB_CURSOR_ARROW);
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_LEFT || code == PCB_TOOL_EVENT_EMPTY_CLICK) {
    PCBDesign* design = GetDesign();
    // The current layer may have changed since the constructor asked, so each click asks again. A
    // refusal here keeps the tool running with the same string.
    if (!LayerTakesText(design)) {
      EnterState(1);
      return;
    }
    const PCBPoint at = canvas->snappedCursor;
    std::unique_ptr<PCBTextItem> made = MakeText(at.x, at.y);
    if (made == nullptr) {
      EnterState(-1);
      return;
    }
    PCBTextItem* placed = made.release();
    // The order counts: newer steps are discarded, a step is opened, and the text is stamped
    // before it enters the history, so one undo takes back one copy.
    canvas->DiscardNewerSteps();
    canvas->BeginEditStep();
    canvas->StampItem(placed);
    design->AddToHistory(placed);
    canvas->DrawItem(placed);
    CheckMadeItem(this, placed);
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_BACKSPACE) {
    askText = 1;
    EnterState(1);
  } else if (code == PCB_TOOL_EVENT_ROTATE) {
    PCBRotateCommand turn(canvas, this);
    EnterState(1);
  } else {
    EnterState(-1);
  }
}
