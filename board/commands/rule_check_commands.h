// "D&RC" and the explanation of one rule-check error. DRC checks the
// selection against the board, or the whole board when nothing is
// selected, sends the errors to the message list and leaves their count
// in the status bar; a double click on an error marker selects the
// error's two objects and says what is wrong between them.
#pragma once

#include "board/commands/pcb_tool.h"

// The texts the rule-check commands show.
enum PCBRuleCheckCommandText : unsigned {
  PCB_DRC_TEXT_TOTAL = 26801,       // "Total Design Rule Violations: %d"
  PCB_DRC_TEXT_NO_KEEPIN = 27426,   // "No board keepin was found. Place one and run DRC again!!"
  PCB_DRC_TEXT_VIOLATION = 27466,   // "Design Rule Violation"
  PCB_DRC_TEXT_FOOTPRINT_ERRORS = 27505,  // "There are unresolved footprint errors. ..."
};

class PCBDrcCommand : public PCBTool {
 public:
  // The count it shows stays in the status bar after the command.
  explicit PCBDrcCommand(PCBWindowCanvas* canvas);
  // The check of the selection (the count: its new errors) or of the
  // board (the count: every active error, those found before included);
  // the new errors join the design's, at most the rule check's log limit
  // of them go to the message list; a board without a signal keep-in is
  // warned about after the count. A board with unresolved footprint
  // problems is not checked: the warning 27505 says so.
  void Execute() override;
};

class PCBDrcErrorInfoCommand : public PCBTool {
 public:
  explicit PCBDrcErrorInfoCommand(PCBWindowCanvas* canvas);
  // The first picked error: the selection becomes its two objects, and
  // its description is shown in an information box.
  void Execute() override;
};
