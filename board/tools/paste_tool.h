// Paste: the items on the clipboard follow the cursor, held at one corner
// of their bounding box (the datum); each left click drops one more copy on
// the board, renamed where names must stay unique, as its own undo step;
// Backspace moves the datum to the next corner; the right button or Escape
// ends it.
#pragma once

#include <memory>

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBDesign;

// The corner the pasted items are held at, kept from one paste to the
// next: 1 upper right, 2 upper left, 3 lower left, 4 lower right.
inline constexpr int kPasteDatumAtStart = 3;
extern int PasteDatumIndex;

// "{in Edit Paste} ", the messages' sub-context while the tool reads.
inline constexpr unsigned PCB_SUBCONTEXT_EDIT_PASTE = 27509;

class PCBPasteTool : public PCBTool {
 public:
  // Reads the clipboard into the settings' clipboard item list, selects
  // the items read and places the datum: state 1. Ends (state -1) when
  // nothing could be read; mismatched layers are said first.
  explicit PCBPasteTool(PCBWindowCanvas* canvas);
  // The clipboard item list emptied; the definitions the paste read and
  // the board did not take go with the scratch design.
  ~PCBPasteTool() override;

  void PromptState1() override;
  void HandleState1() override;

  // The design the clipboard's definitions are read into ("carrier").
  std::unique_ptr<PCBDesign> scratch;
  // The pasted items' extents (top >= bottom).
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  // The point of the pasted items the cursor holds.
  PCBPoint datum;

 private:
  PCBItemList* Items() const;
  // The datum afresh for PasteDatumIndex: the pasted items' point nearest
  // to that corner. false (the tool ended) when there is no item.
  bool PlaceDatum();
  // One copy of every pasted item at the clicked point, as one step.
  void PasteCopy();
};
