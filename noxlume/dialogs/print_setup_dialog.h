// The message list's Print Setup dialog (159): whether the extended texts
// are printed (check box 1017); Help (1012) opens the viewer's help.
#pragma once

#include "platform/framework/framework.h"

class CPrintSetupDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 159;
  static constexpr int kIncludeBox = 1017;
  static constexpr int kHelpButton = 1012;
  static constexpr DWORD kHelpTopic = 42;

  CPrintSetupDialog(BOOL includeAdditionalInfo, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelpButton();

  BOOL m_includeAdditionalInfo;
  DECLARE_MESSAGE_MAP()
};
