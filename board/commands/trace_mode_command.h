// "Any Angle", "Orthogonal" and "Ortho/45": the one-shot commands that set
// how new traces bend. The mode is the design settings' trace angle mode;
// the menu's check marks follow it.
#pragma once

#include "board/commands/pcb_tool.h"

class PCBOrthoModeCommand : public PCBTool {
 public:
  // Stores mode (PCB_ANGLE_ANY, PCB_ANGLE_ORTHOGONAL, PCB_ANGLE_ORTHO_45)
  // as the trace angle mode of canvas's design; running it does nothing
  // more.
  PCBOrthoModeCommand(PCBWindowCanvas* canvas, int mode);
};
