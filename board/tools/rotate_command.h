// Rotate: the one-shot command that turns the selection about the centre
// of its extents by the rotation step of the settings ("Rotation", 90
// degrees unless set), in one undo step; and, made with another tool as
// its target, what that tool is placing (R turns it, F with a pending side
// mirrors it instead).
#pragma once

#include "board/commands/move_commands.h"
#include "board/commands/pcb_tool.h"

class PCBRotateCommand : public PCBTool {
 public:
  // Rotates the selection of canvas when run (its target is itself).
  explicit PCBRotateCommand(PCBWindowCanvas* canvas);
  // Turns (or flips) what target places, at once.
  PCBRotateCommand(PCBWindowCanvas* canvas, PCBTool* target);

  void Execute() override;

  // The tool whose placement the command turns; the command itself when it
  // turns the selection.
  PCBTool* target = nullptr;

 private:
  void RotateTarget(double step);
  void RotateSelection(double step);
};

// The rotate tool of the footprint and board views is the same command.
using RotateTool = PCBRotateCommand;
