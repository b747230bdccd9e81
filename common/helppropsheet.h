// CHelpPropSheet: a property sheet with a Help button that opens one help
// topic, the sheet's, whichever page is showing.
#pragma once

#include "platform/framework/propsheet.h"

class CHelpPropSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CHelpPropSheet)
 public:
  // No caption and no pages yet: the caller adds them.
  explicit CHelpPropSheet(DWORD helpId);

  // The Help command (ID_HELP): the program's help service opens the
  // topic of the stored id.
  void OnHelp();

  DWORD m_helpId;

  DECLARE_MESSAGE_MAP()
};
