// CDialog over the dialog manager's templates, and the data exchange
// between a dialog's controls and its members (DDX_ moves a value, DDV_
// checks it; a failed check tells the user, puts the focus on the control
// and stops the exchange).
#pragma once

#include "platform/framework/wnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT idTemplate, CWnd* parent = nullptr) : idTemplate_(idTemplate), parent_(parent) {}

  // Runs the dialog modally: IDOK, IDCANCEL, EndDialog's value, or -1 when it could not be made.
  virtual std::intptr_t DoModal();
  // Makes it modeless.
  BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // The dialog's own map, then its owner's route.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;

  DECLARE_MESSAGE_MAP()

 protected:
  static std::intptr_t DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND OwnerWindow() const;
  UINT idTemplate_ = 0;
  CWnd* parent_ = nullptr;
  bool modal_ = false;  // while DoModal runs: centred over its owner after OnInitDialog
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // After the user was told what is wrong: focus to the last control, stop the exchange.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

 private:
  HWND lastControl_ = nullptr;
  bool lastIsEdit_ = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// An unsigned 32-bit number (0 to 4294967295).
void DDX_Text(CDataExchange* dx, int id, DWORD& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
// Binds a control object to the dialog's control of that id the first time
// (subclassing it); later exchanges leave it bound.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Thin wrappers of a push button or check box and of an edit control.
class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWnd {
 public:
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void LimitText(int limit = 0);
  void SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;
};
