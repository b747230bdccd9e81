// Pan - New Center: one click centres the view on the clicked point; any
// event ends the tool.
#pragma once

#include "board/commands/pcb_tool.h"

class PCBPanCenterTool : public PCBTool {
 public:
  // State 1 at once.
  explicit PCBPanCenterTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void HandleState1() override;
  int IsViewTool() override { return 1; }
};

// "Select center point."
inline constexpr unsigned PCB_TEXT_SELECT_CENTER = 27436;
