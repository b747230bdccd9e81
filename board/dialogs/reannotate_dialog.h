// "Reannotate": the corner of the board the numbering starts from, rows
// or columns, and the reference designator families to renumber.
#pragma once

#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"

// The reannotation options, kept while the program runs and shared by
// every board.
struct ReannotateOptions {
  enum Corner : int { LowerLeft = 0, LowerRight = 1, UpperLeft = 2, UpperRight = 3 };
  int corner = LowerLeft;
  bool byRows = true;

  static ReannotateOptions& Current();
};

class ReannotateDialog : public PCBDialog {
 public:
  // families: the reannotation's family names in list order (not owned).
  // On OK the selected ones leave it, so that it names the families the
  // renumbering leaves alone, and the options take the checked buttons.
  explicit ReannotateDialog(std::vector<std::string>* families);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void UpdateButtons();
  void CheckOnly(int first, int last, int id);

  std::vector<std::string>* m_families;
};
