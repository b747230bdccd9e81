// A modal question with a caption, a message and three buttons whose texts
// come from the string table, for the questions the yes/no/cancel box does
// not fit (run the stimulus editor, continue or cancel).
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"

class CThreeButtonDlg : public CSchDialog {
 public:
  // The control numbers of the three buttons, first to third.
  static constexpr int kFirstButton = 101;
  static constexpr int kSecondButton = 102;
  static constexpr int kThirdButton = 103;

  // captionId and the button ids name string-table texts (at most 99
  // characters of each are kept); message is copied. defaultButton 2 or 3
  // makes that button the default, any other value the first.
  CThreeButtonDlg(UINT captionId, const char* message, int defaultButton, UINT firstId, UINT secondId,
                  UINT thirdId);
  ~CThreeButtonDlg() override = default;

  // Run answers the control number of the pressed button (101, 102, 103).
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  std::string m_caption;
  std::string m_message;
  std::string m_buttons[3];
  int m_defaultButton;
};
