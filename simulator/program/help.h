// Help file access and the option message box.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/window/wintypes_ui.h"

// The program's help file: the program's directory + the help file name.
class HelpFile {
 public:
  HelpFile(HWND owner, const char* name);
  // 1 when the whole name fitted in 511 characters, else 0 (path cut, or
  // empty when the program's own path is unavailable).
  int SetPath(const char* name);
  int ShowContext(DWORD id);
  int ShowHelpOnHelp();
  const char* Path() const { return path_; }

 private:
  char path_[512];
  HWND owner_;
};

// Appends a formatted complaint to the 512-byte option message text;
// characters added (0 once the text is full: it then begins with "+ ").
int OptionMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows the collected text in a box "Sorvan" with OK.
void ShowOptionMessages();
// The collected text; clearing it (tests).
const char* OptionMessageText();
void OptionMessagesClear();
