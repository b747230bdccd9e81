// A checkpoint's description: CDlgDesc (template 137), asked once right
// after a checkpoint was made, and the properties sheet CCpPropSheet with
// its one page CCpProperty (template 138) for a listed checkpoint.
#pragma once

#include "platform/framework/dialog.h"
#include "platform/framework/propsheet.h"

class CDlgDesc : public CDialog {
 public:
  explicit CDlgDesc(CWnd* parent = nullptr) : CDialog(137, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void OnHelp();
  CString m_description;
  DECLARE_MESSAGE_MAP()
};

class CCpProperty : public CPropertyPage {
  DECLARE_DYNCREATE(CCpProperty)
 public:
  CCpProperty() : CPropertyPage(138) {}
  void DoDataExchange(CDataExchange* dx) override;
  CString m_baseSchematic, m_creationTime, m_description, m_location, m_sequenceNumber;
};

class CCpPropSheet : public CPropertySheet {
 public:
  CCpPropSheet() = default;
  CCpPropSheet(UINT captionId, CWnd* parent, UINT firstPage);
  CCpPropSheet(const char* caption, CWnd* parent, UINT firstPage) : CPropertySheet(caption, parent, firstPage) {
    showHelp_ = TRUE;
  }
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};
