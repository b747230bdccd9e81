// The Additional Info dialog (146) of a message: the extended text in a
// read-only edit box (1000) under the caption "<origin> - Additional Info".
#pragma once

#include "platform/framework/framework.h"

class CMessageItem;

class CAdditionalInfoDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 146;
  static constexpr int kTextBox = 1000;

  CAdditionalInfoDialog(const CMessageItem& item, CWnd* parent);

  // The extended text as the box shows it: every piece between carriage
  // returns and line feeds, empty pieces dropped, ended by CR LF.
  static CString BoxText(const char* extended);
  // "%s - Additional Info" (string 61448) with the origin's short form.
  static CString Caption(const char* originShort);

  BOOL OnInitDialog() override;

 private:
  CString m_caption;
  CString m_text;
};
