// Via: each left click drops one via of the current via padstack between
// the layers of the current layer pair, snapped onto the copper under the
// cursor. The via joins the net of what it touches (a new net when it
// touches none), floating nets it touches merge into that net, and each via
// is its own undo step, checked against the design rules at once. Any
// other event ends the tool.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBNet;
class PCBVia;

class PCBViaTool : public PCBTool {
 public:
  explicit PCBViaTool(PCBWindowCanvas* canvas);
  ~PCBViaTool() override = default;

  void PromptState1() override;
  void HandleState1() override;
  int IsEditTool() override { return 1; }

 private:
  // The via's position from the click: the grid point, or a point of the
  // picked copper (a pin's or via's centre, a segment's end or its centre
  // line). 1 when it snapped onto the copper.
  int SnapViaPoint(PCBPoint* out);
  // Places one via at the click; false when the tool must end.
  bool PlaceVia();
  // The via's net made and entered as one step; false when it could not
  // be made.
  bool Commit(PCBVia* via, PCBNet* target);
  // 1 when the whole window must be drawn again rather than the net.
  int NeedsFullRepaint();
};
