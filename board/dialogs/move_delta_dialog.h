// The "Move Delta" dialog ("DLGMOVED"): the displacement of a Move Delta,
// as two length texts ("Delta X:" 301, "Delta Y:" 302). The caller formats
// what the fields show and parses what OK leaves in them, in the design's
// units; the dialog remembers nothing between runs.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class PCBMoveDeltaDialog : public PCBDialog {
 public:
  static constexpr int kDeltaXId = 301;
  static constexpr int kDeltaYId = 302;
  // The help topic F1 opens.
  static constexpr int kHelpId = 4159;
  // The texts the fields show when the dialog opens.
  PCBMoveDeltaDialog(const std::string& deltaX, const std::string& deltaY);
  int OnInitDialog() override;
  // OK takes the fields' texts as they stand.
  int OnButton(int id) override;

  std::string deltaX;
  std::string deltaY;
};
