// Placing components: the component tool asks for a component and its
// footprint in "Add Component" and drops copies of it one click after
// another, each with the next free reference designator (R turns, F flips
// the copies to come); Move by RefDes lists the board's components by
// reference designator, selects the one chosen and moves it, with the rest
// of the selection, so that its origin lands on the clicked point (R turns,
// F flips what is carried).
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"

class CPackageDef;
class PCBComponent;
class PCBFootprint;
class PCBFootprintBinding;
class PCBItemList;

// The names chosen in "Add Component", kept from one use of the component
// tool to the next.
extern std::string LastFootprintName;
extern std::string LastPackageName;

// "Place component...", "Choose component...".
inline constexpr unsigned PCB_TEXT_PLACE_COMPONENT = 27470;
inline constexpr unsigned PCB_TEXT_CHOOSE_COMPONENT = 27478;
// "No component definition found: ", "No footprint definition found: ".
inline constexpr unsigned PCB_MSG_NO_PACKAGE = 10151;
inline constexpr unsigned PCB_MSG_NO_FOOTPRINT = 10153;

class PCBWindowCanvas;

// A new component (not yet in the design) entered as one step of canvas's
// window: the newer steps discarded, a step begun, the component stamped,
// taken into the design's history, drawn and checked on line (its errors
// join the design's). The design owns it afterwards.
void EnterNewComponent(PCBWindowCanvas* canvas, PCBComponent* component);

class PCBComponentGetTool : public PCBTool {
 public:
  // Runs "Add Component" and makes the first copy: state 1; ends when the
  // dialog is closed or the component cannot be made.
  explicit PCBComponentGetTool(PCBWindowCanvas* canvas);
  // The copy never placed goes with the tool.
  ~PCBComponentGetTool() override;

  void PromptState1() override;
  void HandleState1() override;
  int IsEditTool() override { return 1; }

  // The copy under the cursor (owned until placed).
  PCBComponent* component = nullptr;
  PCBFootprintBinding* link = nullptr;
  CPackageDef* package = nullptr;
  PCBFootprint* footprint = nullptr;
  std::string refdes;

 private:
  // What the names kept give: the footprint, the package, their binding
  // and the first copy. false (reported) when one is missing.
  bool MakeFirstCopy();
  // A new copy at (x, y) with the next designator.
  void MakeCopy(double x, double y);
  // The copy's outline, turned and flipped as collected so far.
  void BuildDragImage();
  void PlaceCopy();
};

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
