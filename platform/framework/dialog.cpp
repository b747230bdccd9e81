// CDialog over the dialog manager, and the data exchange functions.
#include "platform/framework/dialog.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/app.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/messages.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

using kstv::framework::FrameworkText;

namespace {

// Puts a top-level dialog's centre over its owner's (over the work area's
// when it has no owner on the screen), kept inside the work area: a dialog
// larger than the work area lies at its top-left corner.
void CenterOverOwner(HWND dlg, HWND owner) {
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  RECT over = work;
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
  RECT r{};
  ::GetWindowRect(dlg, &r);
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  LONG x = over.left + ((over.right - over.left) - width) / 2;
  LONG y = over.top + ((over.bottom - over.top) - height) / 2;
  x = std::max(std::min(x, work.right - width), work.left);
  y = std::max(std::min(y, work.bottom - height), work.top);
  ::SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

std::intptr_t CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // The object takes the dialog's window over; from here on every message
  // goes through its map first and then to the dialog manager.
  auto* dlg = reinterpret_cast<CDialog*>(lParam);
  dlg->SubclassWindow(hwnd);
  RECT before{};
  ::GetWindowRect(hwnd, &before);
  const bool wasVisible = ::IsWindowVisible(hwnd) != FALSE;
  const BOOL focus = dlg->OnInitDialog();
  // A modal dialog (or one whose owner waits disabled) that its
  // initialisation neither showed nor moved is centred over its owner.
  HWND owner = ::GetWindow(hwnd, GW_OWNER);
  RECT after{};
  ::GetWindowRect(hwnd, &after);
  const bool moved = after.left != before.left || after.top != before.top || after.right != before.right ||
                     after.bottom != before.bottom;
  const bool child = (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
  if (!child && !wasVisible && !moved && (dlg->modal_ || (owner && !::IsWindowEnabled(owner))))
    CenterOverOwner(hwnd, owner);
  return focus;
}

HWND CDialog::OwnerWindow() const {
  if (parent_) return parent_->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

std::intptr_t CDialog::DoModal() {
  modal_ = true;
  struct ModalEnd {
    bool& flag;
    ~ModalEnd() { flag = false; }
  } end{modal_};
  return DialogBoxParam(nullptr, MAKEINTRESOURCE(idTemplate_), OwnerWindow(), &CDialog::DialogProc,
                        reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT idTemplate, CWnd* parent) {
  idTemplate_ = idTemplate;
  parent_ = parent;
  return CreateDialogParam(nullptr, MAKEINTRESOURCE(idTemplate_), OwnerWindow(), &CDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, handlerInfo)) return TRUE;
  CWnd* owner = CWnd::FromHandlePermanent(OwnerWindow());
  if (owner && owner != this) return owner->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, handlerInfo);
}

// --- data exchange ---

HWND CDataExchange::PrepareCtrl(int id) {
  lastControl_ = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  lastIsEdit_ = false;
  return lastControl_;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  lastIsEdit_ = true;
  return h;
}

void CDataExchange::Fail() {
  if (lastControl_) {
    ::SetFocus(lastControl_);
    if (lastIsEdit_) ::SendMessage(lastControl_, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {
CString ControlText(HWND h) {
  CString text;
  int n = ::GetWindowTextLength(h);
  char* buf = text.GetBuffer(n);
  ::GetWindowText(h, buf, n + 1);
  text.ReleaseBuffer();
  return text;
}

void Complain(CDataExchange* dx, const CString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = ControlText(h);
  else ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format("%d", value);
    ::SetWindowText(h, text);
    return;
  }
  CString text = ControlText(h);
  text.TrimLeft();
  text.TrimRight();
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (text.IsEmpty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) Complain(dx, FrameworkText(IDS_FW_NEED_INTEGER));
  value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* dx, int id, DWORD& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format("%u", static_cast<unsigned>(value));
    ::SetWindowText(h, text);
    return;
  }
  CString text = ControlText(h);
  text.TrimLeft();
  text.TrimRight();
  // Digits only: strtoull would take a sign and turn "-1" into a huge number.
  const char* s = text;
  bool digits = !text.IsEmpty();
  for (const char* c = s; *c; ++c) digits = digits && *c >= '0' && *c <= '9';
  unsigned long long v = digits ? std::strtoull(s, nullptr, 10) : 0;
  if (!digits || v > UINT32_MAX) Complain(dx, FrameworkText(IDS_FW_NEED_INTEGER));
  value = static_cast<DWORD>(v);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format("%.15g", value);
    ::SetWindowText(h, text);
    return;
  }
  CString text = ControlText(h);
  text.TrimLeft();
  text.TrimRight();
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (text.IsEmpty() || *end != '\0') Complain(dx, FrameworkText(IDS_FW_NEED_NUMBER));
  value = v;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (!h || !control.SubclassWindow(h)) dx->Fail();
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  if (!noScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}
void CEdit::LimitText(int limit) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0); }
void CEdit::SetReadOnly(BOOL readOnly) { ::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0); }
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString text;
  text.Format(FrameworkText(IDS_FW_NEED_INTEGER_RANGE), minValue, maxValue);
  Complain(dx, text);
}

void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString text;
  text.Format(FrameworkText(IDS_FW_NEED_UNSIGNED_RANGE), static_cast<unsigned>(minValue), static_cast<unsigned>(maxValue));
  Complain(dx, text);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString text;
  text.Format(FrameworkText(IDS_FW_NEED_NUMBER_RANGE), minValue, maxValue);
  Complain(dx, text);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate || value.GetLength() <= maxChars) return;
  CString text;
  text.Format(FrameworkText(IDS_FW_TEXT_TOO_LONG), maxChars);
  Complain(dx, text);
}
