// Two of the board window's autorouter commands: "QDT: Edit &Do File..."
// opens the autorouter's do-file in the suite's text editor (an existing one
// brought up to date first), "QDT: Read Ro&utes" reads the route file the
// autorouter wrote back into the board as one undo step and then checks the
// do-file for rules the board does not know. Both stop when the layout is
// not saved.
#pragma once

#include "board/commands/pcb_tool.h"

// The commands' texts (autorouter_file_commands.kres).
enum PCBAutorouterFileText : unsigned {
  // "Layout is untitled - it must be saved before autorouting.\nSave now?"
  PCB_TEXT_LAYOUT_UNTITLED = 10655,
  PCB_TEXT_READING_ROUTES = 27410,  // "Reading QDT Routes file..."
};

class PCBEditDoFileCommand : public PCBTool {
 public:
  explicit PCBEditDoFileCommand(PCBWindowCanvas* canvas);
  // The do-file beside the board: merged again when it exists, then opened
  // in the text editor; a missing one is opened on its path unwritten.
  void Execute() override;
};

class PCBReadRoutesCommand : public PCBTool {
 public:
  explicit PCBReadRoutesCommand(PCBWindowCanvas* canvas);
  // The route file beside the board read in; a route file that cannot be
  // opened shows 805 with its path, the do-file check's message is shown
  // with the route file's path (the routes stay read).
  void Execute() override;
  // The read's error and the check's answer of the last run.
  int ReadError() const { return m_readError; }
  int CheckResult() const { return m_checkResult; }

 private:
  int m_readError = 0;
  int m_checkResult = 0;
};
