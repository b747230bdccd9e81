// Dragging the selection with the left button. The window pushes the tool
// on a left press while the selection tool is on top (Shift not held); it
// takes the selected item under the press, shows the selection's outlines
// following the cursor (R turns them, F flips them), and at the release
// moves the selection in one undo step so that the grabbed point lands on
// the drop point, snapped onto copper under the cursor.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBDragMoveTool : public PCBTool {
 public:
  // Picks and sets up from the canvas's press; enters state 1, or ends
  // (state -1) when nothing movable is under the press.
  explicit PCBDragMoveTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  int IsDragTool() override { return 1; }

  // The point of the dragged items that follows the cursor.
  PCBPoint grabPoint;
  // The raw press point; the drop point once released.
  PCBPoint pressPoint;
  // The picked item's point nearest to the press (zero unless the grid
  // snapped at the press).
  PCBPoint nearestPoint;
  int moved = 0;
  // The item picked at the press (not owned).
  PCBItem* item = nullptr;
  // 1 free, 2 along x only, 3 along y only.
  int constraint = 1;

 private:
  // The outline of every selected item at the grab point, as the
  // placement collected so far stands.
  void BuildDragImage();
  // The drop point for the canvas's cursor, snapped onto the copper under
  // it when some is near: true when it snapped.
  bool SnapDrop(PCBPoint* drop);
  // Ends the tool: the image off, the selection marks back.
  void Finish();
  bool GridSnaps() const;
  double GridStep() const;

  // The ring about the press is added once, however often state 1 is
  // entered again.
  int ringShown = 0;
};
