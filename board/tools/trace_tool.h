// Trace: copper routed by hand. A click picks the start (snapping onto a
// pin, via or trace there), each further click lays the one or two
// segments the rubber band shows on the current layer with the current
// trace style, and a click on copper of the same net, the right button or
// Escape finishes the trace: it is merged into its net as one undo step,
// a loop it closes can lose its older route, and the new net is checked on
// line. Changing the layer while routing puts a via at the next corner.
//
// Nothing in the board changes before the commit: the trace being laid is
// a net of the tool's own that the canvas draws over the board.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"
#include "board/model/pcb_item_context.h"

class PCBDesign;
class PCBItem;
class PCBNet;
class PCBRubberTrace;
class PCBSegment;
struct TraceStyle;

class PCBTraceTool : public PCBTool {
 public:
  // The style box lists the trace styles; the snap ring and the crosshair
  // follow the cursor; Backspace, Tab, the keypad's minus and plus, the
  // keys 9, 4 and 0 and the pick before a click are taken; pins, vias and
  // segments may be picked within the pin snap threshold; state 1 (-1 when
  // the tool's nets cannot be made).
  explicit PCBTraceTool(PCBWindowCanvas* canvas);
  // The uncommitted trace is erased and discarded.
  ~PCBTraceTool() override;

  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;
  int IsEditTool() override { return 1; }
  // Picks on the layer current now: a layer key may have changed it since
  // the tool began.
  void PreparePick() override;

  // The point the next segment starts from.
  double startX = 0.0, startY = 0.0;
  // The trace laid so far (owned; drawn over the board).
  PCBNet* routeNet = nullptr;
  // The nets with connections of the copper the trace started on and of
  // the copper under the last click (null: none, or a floating net).
  PCBNet* startNet = nullptr;
  PCBNet* endNet = nullptr;
  // How many ends of the trace were snapped onto copper (0, 1 or 2).
  int joinedEnds = 0;
  // The trimmed copies of the trace's segments loop removal works on
  // (owned).
  PCBNet* trimmedNet = nullptr;
  // The existing segments under the start and under the last click.
  PCBSegment* startSegment = nullptr;
  PCBSegment* endSegment = nullptr;
  // How many newest track items make the rubber band.
  int bandCount = 1;

 private:
  // Where a click snaps: the point, whether it snapped, the net found.
  struct Snap {
    PCBPoint point;
    bool snapped = false;
    PCBNet* net = nullptr;
    PCBItem* part = nullptr;
  };
  Snap SnapToCopper();
  void StartTrace();
  // -1 when the tool is to end, else 0; *joined set when the click ended on
  // copper of the trace's net.
  int AddPoint(int* joined);
  // 0, or -1 when the merge failed.
  int Commit();
  void BackUp();
  void SwapLayerPair();
  void NextLayer();
  void PreviousLayer();
  void SetCornerMode(int mode);
  // After a layer change: back to state 1 while nothing is laid, else the
  // state again.
  void AfterLayerChange();
  void ShowLayer();
  // A rubber band from the start point in the current style (false: there
  // is no style and the tool ended).
  bool AddBand();
  // The current layer accepts a trace (else the layer table says why).
  bool LayerAccepts();
  TraceStyle* CurrentStyle() const;
  PCBItemContext Context() const;
};
