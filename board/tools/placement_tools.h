// Placing components: Move by RefDes lists the board's components by
// reference designator, selects the one chosen and moves it, with the rest
// of the selection, so that its origin lands on the clicked point (R turns,
// F flips what is carried).
#pragma once

#include "board/commands/pcb_tool.h"

class PCBComponent;
class PCBItemList;

class PCBMoveByRefdesTool : public PCBTool {
 public:
  // Lists the candidates in "Choose Component", selects the one chosen and
  // carries the selection: state 1; ends when nothing is chosen or nothing
  // selected may move.
  explicit PCBMoveByRefdesTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void HandleState1() override;
  int IsEditTool() override { return 1; }

  // The components the dialog lists: the live ones up to the current edit
  // level, not superseded, not fixed, each with a REFDES.
  static void CollectCandidates(PCBDesign* design, PCBItemList* out);

  // The component chosen (not owned).
  PCBComponent* chosen = nullptr;

 private:
  // The outline of every selected item, held at the chosen component's
  // origin, as turned and flipped so far.
  void BuildDragImage();
  void Finish();
};
