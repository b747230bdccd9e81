// Measuring between two clicked points. While the first point is fixed the
// status bar shows its coordinates; once both are, the distance and the
// horizontal and vertical distances. Clicks snap onto the pins, vias and
// segment ends under the cursor. Nothing in the board changes; the tool
// stays until the right button or Escape.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBMeasureTool : public PCBTool {
 public:
  // Both points unset; the crosshair on; Backspace and the pick before a
  // click taken; state 1.
  explicit PCBMeasureTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void PromptState2() override;
  void HandleState1() override;
  void HandleState2() override;
  int IsEditTool() override { return 1; }

  PCBPoint first;
  PCBPoint second;
  int firstSet = 0;
  int secondSet = 0;

 private:
  // The clicked point, snapped onto copper under the cursor.
  PCBPoint ClickedPoint();
  // The drag image afresh: the cross of each point set, the snap ring
  // about the cursor.
  void ShowMarks(bool withSecond);
  // inches in the design's unit and number format.
  std::string Length(double inches);
};
