#include "board/tools/zoom_area_tool.h"

#include "board/model/drag_outlines.h"

PCBZoomAreaTool::PCBZoomAreaTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) { EnterState(1); }

void PCBZoomAreaTool::PromptState1() {
  SetCursor(PCB_CURSOR_CROSSHAIR);
  ShowPrompt(PCB_TEXT_ZOOM_FIRST_CORNER);
}

void PCBZoomAreaTool::PromptState2() { ShowPrompt(PCB_TEXT_ZOOM_OPPOSITE_CORNER); }

void PCBZoomAreaTool::HandleState1() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  corner1 = canvas->cursor;
  trackActive = 1;
  // The box follows the raw cursor, as the corners are raw points.
  AddTrackItem(new PCBRubberRect(corner1, 0));
  EnterState(2);
}

void PCBZoomAreaTool::HandleState2() {
  if (canvas == nullptr || canvas->eventCode != PCB_TOOL_EVENT_LEFT) {
    EnterState(-1);
    return;
  }
  ClearTrack();
  corner2 = canvas->cursor;
  // A side under 0.001 inch (a click without a drag) leaves the view.
  canvas->ZoomToRect(corner1.x, corner1.y, corner2.x, corner2.y);
  EndEditRedraw();
  EnterState(-1);
}
