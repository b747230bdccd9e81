// Compare to Netlist: the board against the schematic netlist it was made
// from. The board's side is a layout netlist (".bnl") written beside the
// board file each time; the change-order link compares the two, and the
// designer applies the differences forward (to the board) or backward (to
// the schematic) after the comparison dialog and a preview of the changes.
//
// The command is a one-shot tool. Its modes: 0 interactive (the menu, or a
// netlist loaded onto a board that has parts: the dialog repeats until it
// is closed or a preview accepted), 1 automatic (the design's change check:
// one pass, the dialog only when something is pending and different), 2
// back annotation only (one pass, no dialog). The command itself moves to
// 3 once forward changes are accepted: they are applied, then it stops.
#pragma once

#include <cstdint>
#include <string>

#include "board/commands/pcb_tool.h"

class CEcoFileReader;

// The texts of the command (compare_netlist_command.kres; 10744 is the file
// commands' text, 32249 the file kinds' table's).
enum PCBCompareNetlistText : unsigned {
  PCB_TEXT_COMPARE_CHOOSE_TITLE = 32249,  // "Load Netlist For Comparison"
  PCB_TEXT_COMPARE_NAME_DIFFERS = 27513,  // "Netlist name is different from original. ..."
  PCB_TEXT_COMPARE_WRITING = 27474,       // "Comparing database to layout netlist..."
  PCB_TEXT_COMPARE_NO_DIFFERENCES = 31276,  // "No differences found."
  PCB_TEXT_COMPARE_VIEW_WARNINGS = 31277,   // "Warnings were generated.  View them?"
};

// The modes (the constructor takes 0..2; 3 is the command's own).
enum PCBCompareMode : int {
  PCB_COMPARE_INTERACTIVE = 0,
  PCB_COMPARE_AUTOMATIC = 1,
  PCB_COMPARE_BACKWARD_ONLY = 2,
  PCB_COMPARE_FORWARD_ACCEPTED = 3,
};

class PCBCompareNetlistCommand : public PCBTool {
 public:
  // path: the netlist to compare (null or empty: the menu's, which asks).
  // Mode 0 empties the message list and clears its window.
  PCBCompareNetlistCommand(PCBWindowCanvas* canvas, const char* path, int mode);
  // Keeps the last status text (the comparison's result) on the status bar.
  ~PCBCompareNetlistCommand() override;

  int GetMode() const { return m_mode; }

 protected:
  void Execute() override;

 private:
  // The comparison once the design's change-check counter is up (Execute
  // brings it down after).
  void Compare();
  // The forward pass of changes (the link's ApplyChangeFile, the netlist's
  // stamp taken as applied), then its report shown, a comparison again when
  // the user left records out, and the messages when the last change
  // failed.
  void ApplyForward(CEcoFileReader* changes, std::int32_t netlistStamp);

  std::string m_path;
  int m_mode;
};
