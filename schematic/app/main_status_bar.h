// The status bar of the schematic editor's main frame: the pointer
// position, the prompt of the current tool and the last command.
//
// Only what the edit windows call is declared here so far; the main frame
// defines it.
#pragma once

#include "platform/kernel/wintypes.h"

class CMainStatusBar {
 public:
  // The pointer position in hundredths of the unit shown (negative values
  // are shown as 0), repainted at once.
  void SetCoordinates(int x, int y);
  // The prompt pane's text (null: empty), repainted at once.
  void SetPrompt(const char* text);
  // The same with a string-table text.
  void SetPromptId(UINT stringId);
};
