// "Reannotate": the reference designators of the placed components
// renumbered by their place on the board, family by family (the letters
// before the number), row by row or column by column from a chosen
// corner; the top side first, then the bottom side seen from below (left
// and right swapped), its numbers following on. All renames are one edit
// step.
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"

class PCBComponent;
class RefdesTable;

class PCBReannotateCommand : public PCBTool {
 public:
  explicit PCBReannotateCommand(PCBWindowCanvas* canvas);

  // Empties the selection, gathers the families, runs the dialog and, on
  // OK, renumbers.
  void Execute() override;

  // Renumbers every component whose family is not in the family list
  // (the families left alone). The number of components renamed.
  int Renumber();
  // list ordered from the options' corner, row by row or column by column
  // (components within 1e-6 on an axis share it).
  static void OrderByPosition(std::vector<PCBComponent*>* list, int corner, bool byRows);

  // The family names, sorted without letter case; after the dialog's OK
  // the ones to leave alone.
  std::vector<std::string>& Families() { return families; }

 private:
  int RenameList(const std::vector<PCBComponent*>& list, RefdesTable* table, bool* stepOpen);

  std::vector<std::string> families;
};
