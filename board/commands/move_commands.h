// The commands that move the selection by a known amount: Move Delta (a
// typed displacement, or one snap-grid step for an arrow key), Flip Sides
// (the selected components to the other side of the board) and Mirror
// (the selected items other than components and nets). Each runs once
// over the selection tool and makes at most one undo step.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"
#include "common/command_dialogs.h"


// The texts the moves show.
enum PCBMoveText : unsigned {
  PCB_TEXT_NOTHING_SELECTED = 27487,  // "There are no objects currently selected."
  PCB_TEXT_ALL_FIXED = 10678,         // "The items selected were fixed and cannot be moved"
};

// The virtual key codes of the arrow keys that start a Move Delta.
enum PCBArrowKey : int {
  PCB_KEY_LEFT = 37,
  PCB_KEY_UP = 38,
  PCB_KEY_RIGHT = 39,
  PCB_KEY_DOWN = 40,
};

// The "Move Delta" dialog's record: the texts of "Delta X:" and "Delta Y:"
// in the design's units.
inline constexpr const char kPCBMoveDeltaTemplate[] = "DLGMOVED";
struct PCBMoveDeltaRecord : CDialogRecord {
  std::string deltaX;
  std::string deltaY;
};

// Moves the selection of tool's canvas by placement in one undo step and
// brings the connections of what moved up to date. The selection marks are
// erased before and drawn again after when no connection lines are being
// dragged. 0, or TransformSelection's refusal.
int MoveSelectionBy(PCBTool* tool, const PCBPlacement* placement);

class PCBMoveDeltaCommand : public PCBTool {
 public:
  // key: 0 for the menu command (the displacement is asked for), else
  // one of the arrow keys (one snap-grid step that way).
  PCBMoveDeltaCommand(PCBWindowCanvas* canvas, int key);
  void Execute() override;

  double dx = 0.0;
  double dy = 0.0;
  int key = 0;

 private:
  // The displacement the key or the dialog gives: false when there is
  // none to make (Cancel, another key).
  bool ChooseDisplacement();
};

class PCBFlipSidesCommand : public PCBTool {
 public:
  explicit PCBFlipSidesCommand(PCBWindowCanvas* canvas);
  void Execute() override;
};

class PCBMirrorCommand : public PCBTool {
 public:
  explicit PCBMirrorCommand(PCBWindowCanvas* canvas);
  void Execute() override;
};
