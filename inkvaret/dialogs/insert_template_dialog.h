// "Insert Template": the templates of a language in list 1036, in their
// order, the first selected; Insert (or a double click) keeps the chosen
// index, Help (1038) looks the chosen template's keyword up in the
// language's help file.
#pragma once

#include "platform/framework/framework.h"

class CLanguageInfo;

constexpr UINT IDD_INSERT_TEMPLATE = 162;
constexpr int IDC_TEMPLATE_CAPTION = 1009;
constexpr int IDC_TEMPLATE_LIST = 1036;
constexpr int IDC_TEMPLATE_HELP = 1038;

class CInsertTemplateDlg : public CDialog {
 public:
  CInsertTemplateDlg(const CLanguageInfo& language, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp();
  void OnListDoubleClick();

  const CLanguageInfo& m_language;
  int m_nSelected = -1;  // after OK: the chosen entry, -1 for none
  DECLARE_MESSAGE_MAP()
};
