// The bias point data display options (template 151): the significant
// digits the bias values are shown with (a whole number from 2 to 16, with a
// spin control), "Save As Default", and the warning before the schematic is
// updated with bias information.
#pragma once

#include "platform/framework/dialog.h"

class CBiasDisplayOptionsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 151;
  static constexpr int kDigitsId = 1076;
  static constexpr int kSpinId = 1072;
  static constexpr int kSaveAsDefaultId = 1073;
  static constexpr int kWarnId = 1074;
  static constexpr int kMinDigits = 2;
  static constexpr int kMaxDigits = 16;

  explicit CBiasDisplayOptionsDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

  // The spin control's class is registered first.
  std::intptr_t DoModal() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  int digits = 4;
  int saveAsDefault = 0;  // off when the dialog opens
  int warn = 1;
};
