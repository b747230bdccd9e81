// Cross Zovad Schematic: tells the schematic editor which board objects
// are meant, so it selects their parts and nets. With a selection the
// selection goes at once and the tool ends while it is being made;
// without, the tool waits for a click and sends the object clicked.
#pragma once

#include "board/commands/pcb_tool.h"

class PCBItemList;

class PCBCrossZovadTool : public PCBTool {
 public:
  // Sends the canvas's selection and ends (-1); with nothing selected it
  // asks for a pick within the pin snap distance and waits (state 1).
  explicit PCBCrossZovadTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  // A click selects the nearest item within the pin snap distance and
  // sends it, then ends; a click farther from every item asks again, one
  // that finds nothing or any other event ends the tool.
  void HandleState1() override;

 private:
  // The schematic editor's selection cleared, then the items' names sent
  // as one selection of the design.
  void Send(PCBItemList* items);
};

// "Select object to cross-zovad"
inline constexpr unsigned PCB_TEXT_SELECT_CROSS_ZOVAD = 27429;
