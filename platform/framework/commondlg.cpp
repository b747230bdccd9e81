// The common-dialog classes: each fills its record's owner and buffers,
// runs the common dialog and answers IDOK or IDCANCEL.
#include "platform/framework/commondlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
std::intptr_t Answer(BOOL ok) { return ok ? IDOK : IDCANCEL; }

// The room for the chosen names: one path, or a directory and many names.
constexpr size_t kFileRoom = 1024, kMultiFileRoom = 64 * 1024;
}  // namespace

// --- file ---

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CCommonDialog(parent), open_(openFileDialog), defaultExt_(defaultExt ? defaultExt : "") {
  // The '|' separators become the record's terminators.
  if (filter) {
    filter_ = filter;
    std::replace(filter_.begin(), filter_.end(), '|', '\0');
    filter_ += '\0';
  }
  file_.assign(fileName ? fileName : "");
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrDefExt = defaultExt ? defaultExt_.c_str() : nullptr;
  m_ofn.Flags = flags;
}

namespace {

// The file dialogs running now: the child dialog's hook finds its object by its record.
std::vector<CFileDialog*>& RunningFileDialogs() {
  static std::vector<CFileDialog*> running;
  return running;
}

// The hook of a child template the program gave without a hook of its own:
// the dialog object takes the child window over (its message map then sees
// the child's messages) and initialises it.
std::uintptr_t ChildTemplateHook(HWND child, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return 0;
  for (CFileDialog* dlg : RunningFileDialogs())
    if (reinterpret_cast<const OPENFILENAME*>(lParam) == &dlg->m_ofn) {
      dlg->SubclassWindow(child);
      return static_cast<std::uintptr_t>(dlg->OnInitDialog());
    }
  return TRUE;
}

}  // namespace

std::intptr_t CFileDialog::DoModal() {
  // The name buffer is sized now: the caller may have asked for many names meanwhile.
  std::string initial = file_.c_str();
  file_.assign((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? kMultiFileRoom : kFileRoom, '\0');
  file_.replace(0, std::min(initial.size(), file_.size() - 1), initial.substr(0, file_.size() - 1));
  m_ofn.lpstrFile = file_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
  m_ofn.hwndOwner = OwnerWindow();
  // An explorer-style child template without a hook: this object runs the child.
  const bool ownHook = (m_ofn.Flags & OFN_EXPLORER) && (m_ofn.Flags & OFN_ENABLETEMPLATE) &&
                       !(m_ofn.Flags & OFN_ENABLEHOOK);
  if (ownHook) {
    m_ofn.Flags |= OFN_ENABLEHOOK;
    m_ofn.lpfnHook = ChildTemplateHook;
  }
  RunningFileDialogs().push_back(this);
  BOOL ok = open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  auto& running = RunningFileDialogs();
  running.erase(std::remove(running.begin(), running.end(), this), running.end());
  if (ownHook) {
    m_ofn.Flags &= ~OFN_ENABLEHOOK;
    m_ofn.lpfnHook = nullptr;
  }
  return Answer(ok);
}

CString CFileDialog::GetPathName() const { return CString(file_.c_str()); }

CString CFileDialog::GetFileName() const {
  const char* path = file_.c_str();
  const char* slash = std::max(std::strrchr(path, '\\'), std::strrchr(path, '/'));
  return CString(slash ? slash + 1 : path);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

// --- colour ---

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF custom[16] = {};
  return custom;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
}

std::intptr_t CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerWindow();
  return Answer(ChooseColor(&m_cc));
}

// --- font ---

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.Flags = flags;
  if (initial) {
    m_lf = *initial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

std::intptr_t CFontDialog::DoModal() {
  m_cf.hwndOwner = OwnerWindow();
  m_cf.lpLogFont = &m_lf;
  return Answer(ChooseFont(&m_cf));
}

// --- print ---

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
}

std::intptr_t CPrintDialog::DoModal() {
  m_pd.hwndOwner = OwnerWindow();
  return Answer(PrintDlg(&m_pd));
}

CString CPrintDialog::GetDeviceName() const {
  if (!m_pd.hDevNames) return CString();
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(m_pd.hDevNames));
  if (!names) return CString();
  CString device(reinterpret_cast<const char*>(names) + names->wDeviceOffset);
  GlobalUnlock(m_pd.hDevNames);
  return device;
}
