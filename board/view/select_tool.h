// The default tool of the board and footprint windows: a click selects the
// item nearest to it, a drag spans a box whose items are selected, Shift
// adds to the selection and takes from it, and the selection commands run
// over it. Ending it clears the selection.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"

// The bit of the design's selection filter that only the tool reads,
// "Auto-Extend Selection (Alt)"; "Enable" and "Limit to Current Layer
// (Ctrl)" are the pick filter's PCB_PICK_ACTIVE and
// PCB_PICK_CURRENT_LAYER_IF_ACTIVE.
enum PCBSelectFilterBit : std::uint32_t {
  PCB_SELECT_AUTO_EXTEND = 0x800,
};

// A click's copy of the design's selection filter into tool's: with the
// filter enabled, Ctrl (keys 2) turns "Limit to Current Layer" over, and
// the answer (extend: group members alone, not with their parts) is
// "Auto-Extend Selection", turned over by Alt (keys 4); 0 otherwise.
int CopyFilterForClick(PCBTool* tool, int keys);

class PCBSelectTool : public PCBTool {
 public:
  // Empty found lists, no box, state 1.
  explicit PCBSelectTool(PCBWindowCanvas* canvas);
  // Clears the selection first.
  ~PCBSelectTool() override;

  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  void PromptState1() override;
  int IsSelectTool() override { return 1; }

  // Draws the selection in the items' own colours once, unmarks every
  // selected item and empties the selection, and lets the selected errors
  // unselect themselves and empties their list.
  void ClearSelection();
  // Merges the box's found items and errors into the selection; extend
  // marks group members alone instead of selecting them with their parts.
  void ApplyBoxSelection(int extend);
  // 1 when item is one of the selected rule-check errors.
  int IsInErrorSelection(PCBItem* item) const;

  PCBPoint firstCorner;
  PCBPoint secondCorner;
  int boxStarted = 0;
  PCBItemList foundItems;
  PCBItemList foundErrors;

 private:
  // A click at secondCorner without a box: false when the tool ended or
  // went back to state 1 without drawing the selection.
  bool SelectAtPoint(int extend, int shift);
  void ClickItem(PCBItem* item, int extend);
};
