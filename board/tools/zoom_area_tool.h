// View Area: two corners, then the window shows the rectangle between
// them. A view tool, so it stacks over the tool at work, which gets its
// prompt back once the zoom ends; press, drag and release zooms in one
// gesture, two clicks as well.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBZoomAreaTool : public PCBTool {
 public:
  // Both corners at the origin; state 1.
  explicit PCBZoomAreaTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void PromptState2() override;
  void HandleState1() override;
  void HandleState2() override;
  int IsViewTool() override { return 1; }

  // The raw points clicked: the area spans what the user pointed at, not
  // the snap grid's points.
  PCBPoint corner1;
  PCBPoint corner2;
};

// "Select 1st corner of view area.", "Select opposite corner of view area."
inline constexpr unsigned PCB_TEXT_ZOOM_FIRST_CORNER = 27452;
inline constexpr unsigned PCB_TEXT_ZOOM_OPPOSITE_CORNER = 27453;
