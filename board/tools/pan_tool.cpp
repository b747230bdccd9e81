#include "board/tools/pan_tool.h"

PCBPanCenterTool::PCBPanCenterTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) { EnterState(1); }

void PCBPanCenterTool::PromptState1() {
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPrompt(PCB_TEXT_SELECT_CENTER);
}

void PCBPanCenterTool::HandleState1() {
  const int code = canvas != nullptr ? canvas->eventCode : PCB_TOOL_EVENT_RIGHT;
  if (code == PCB_TOOL_EVENT_LEFT || code == PCB_TOOL_EVENT_EMPTY_CLICK) {
    // The view's cursor point: on the snap grid when snapping is on.
    canvas->CentreOn(canvas->snappedCursor.x, canvas->snappedCursor.y);
    RedrawBoard();
  }
  EnterState(-1);
}
