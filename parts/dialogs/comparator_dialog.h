// The input stage and output connection of a new voltage comparator part:
// shown, or read from the lines of a playing command file or received text.
#pragma once

#include "platform/window/wintypes_ui.h"
#include "zovad/dialogs/cmd_dialog.h"

// The comparator's stages ("DLGVCOMP"): only OK closes it.
class vcompDialog : public CCmdDialog {
 public:
  static constexpr int kHelpContext = 53795;

  vcompDialog();
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // Lines until OK or Cancel; "NPN,GND" and the like set the stages.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;
  // The stages line ("PNP,FLT") when the result is OK.
  int Record() override;

  int inputStage = 0;   // 0 NPN, 1 PNP
  int outputStage = 2;  // 2 "GND", 3 "FLT"
};

// A new comparator's stages as part creation asks for them: the dialog run
// (its stages into *input and *output), then its answer word into the
// command log. Answers the result.
int askComparatorStages(int* input, int* output, HWND owner);
