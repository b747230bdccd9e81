// "Goto Line": one line number, 1 to 4294967295, in edit control 1033.
#pragma once

#include "platform/framework/framework.h"

constexpr UINT IDD_GOTO_LINE = 161;
constexpr int IDC_GOTO_LINE_NUMBER = 1033;

class CGotoLineDlg : public CDialog {
 public:
  explicit CGotoLineDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  DWORD m_nLine = 1;  // in: the caret's line; out: the chosen one
};
