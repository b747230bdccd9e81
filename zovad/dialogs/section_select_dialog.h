// The section selection ("DLGSECTN", "Available Sections"): the runs of a
// data file listed one line each, several chosen at once. While a command
// source plays it is not shown: the chosen section numbers are read back
// from the lines "All Sections" or one 0-based number a line, ended by a
// button word. GetSelection records the choice in the same form after a
// comment line "*Select sections".
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

class CSectionSelectDlg : public CCmdDialog {
 public:
  // descriptions: one line per section; flags: the sections chosen at the
  // start (ignored while a command source plays).
  CSectionSelectDlg(const char* templateName, const std::vector<std::string>& descriptions,
                    const std::vector<char>& flags);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override;
  void Replay() override;

  // Copies up to count flags out and answers the number of sections chosen;
  // records the choice and the button word when a command log is recorded.
  int GetSelection(char* flagsOut, int count);

  std::string templateName;
  std::vector<std::string> descriptions;
  std::vector<char> flags;

 private:
  void TakeListSelection();
};
