// Text: the board view's "Text..." asks for a string, then a ghost of it in
// the current text style follows the cursor on the current layer; each left
// click places one more copy as its own undo step, R turns the ghost by the
// rotation step, Backspace asks for a new string, the right button or
// Escape ends the tool. The footprint view places footprint texts with the
// same tool (a kind other than 0).
#pragma once

#include <memory>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/add_text_dialog.h"

class PCBTextItem;

// The object kind the layers answer for a text.
inline constexpr int kTextObjectKind = 3;

class PCBTextTool : public PCBTool {
 public:
  // kind 0: board texts; any other value: footprint texts. Ends at once
  // (state -1) when the current layer does not take text, after saying why.
  PCBTextTool(PCBWindowCanvas* canvas, int kind);
  ~PCBTextTool() override;

  void PromptState1() override;
  void HandleState1() override;
  int IsEditTool() override { return 1; }

  // The string placed (up to 99 characters).
  char text[PCBAddTextDialog::kTextRoom] = "";
  // Set: the next set-up asks for the string first.
  int askText = 1;
  // The text shown in the track (owned).
  std::unique_ptr<PCBTextItem> ghost;
  int kind = 0;

 private:
  // The "Add Text" dialog for the string: 0 with a string to place, -1
  // when the user cancelled.
  int AskText();
  void BuildGhost();
  // A text of the tool's kind at (x, y) with the string, the current text
  // style and layer, turned by the tool's angle about (x, y); null when the
  // design has no text style to give it.
  std::unique_ptr<PCBTextItem> MakeText(double x, double y);
};
