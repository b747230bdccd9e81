/*
 * The constructor does the whole job; without a design the mode is simply dropped.
 */
#include "board/commands/trace_mode_command.h"

#include "board/model/environment.h"
#include "board/model/pcb_design.h"

PCBOrthoModeCommand::PCBOrthoModeCommand(PCBWindowCanvas* canvasIn, int mode) : PCBTool(canvasIn) {
  if (PCBDesign* design = GetDesign()) design->GetEnvironment().SetSecondOption(mode);
}
