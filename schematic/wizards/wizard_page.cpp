// The wizard page base and the page that runs a nested wizard.
#include "schematic/wizards/wizard_page.h"

#include "common/appenv.h"

namespace {

// Where the last wizard page was closed (screen coordinates).
int g_pageX = CWizardPage::kNotPlaced;
int g_pageY = CWizardPage::kNotPlaced;

}  // namespace

CWizardPage::CWizardPage(const char* templateName, int helpId) : CSchDialog(0) {
  SetTemplate(templateName);
  m_helpId = helpId;
}

int CWizardPage::Run(HWND owner) { return CSchDialog::Run(owner); }

void CWizardPage::GetSharedPosition(int* x, int* y) {
  if (x) *x = g_pageX;
  if (y) *y = g_pageY;
}

void CWizardPage::ResetSharedPosition() { g_pageX = g_pageY = kNotPlaced; }

void CWizardPage::PlacePage() {
  if (g_pageX == kNotPlaced && g_pageY == kNotPlaced) {
    if (HWND main = GetProgramMainWindow()) CenterOver(main);
    return;
  }
  int x = g_pageX, y = g_pageY;
  KeepOnScreen(&x, &y);
}

int CWizardPage::OnInitDialog() {
  PlacePage();
  if (!m_nextEnabled) DisableItem(kNextId);
  if (!m_backEnabled) DisableItem(kBackId);
  return 1;
}

void CWizardPage::EndPage(int code) {
  m_result = code;
  GetPosition(&g_pageX, &g_pageY);
  EndDialog(m_hWnd, 1);
}

int CWizardPage::OnControl(int id, int, LPARAM) {
  switch (id) {
    case kNextId:
      if (!CheckNext()) EndPage(kWizardNext);
      return 1;
    case kCancelId:
      if (!CheckCancel()) EndPage(kWizardCancel);
      return 1;
    case kBackId:
      if (!CheckBack()) EndPage(kWizardBack);
      return 1;
    case kFinishId:
      if (!CheckNext() && !CheckFinish()) EndPage(kWizardFinish);
      return 1;
    default:
      OnButton(id);
      return 0;
  }
}

int CWizardPage::OnButton(int id) {
  if (id != kDlgHelpButtonId) return 1;
  if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(static_cast<DWORD>(GetHelpId()));
  return 0;
}

int CWizardPage::GetHelpId() { return m_helpId; }
int CWizardPage::CheckNext() { return 0; }
int CWizardPage::CheckBack() { return 0; }
int CWizardPage::CheckCancel() { return 0; }
int CWizardPage::CheckFinish() { return 0; }

CSubWizardPage::~CSubWizardPage() { delete m_subWizard; }

int CSubWizardPage::Run(HWND) {
  if (!m_subWizard) m_subWizard = CreateSubWizard();
  if (!m_subWizard) return kWizardCancel;
  for (;;) {
    m_result = m_subWizard->Run();
    // The hook's answer is the step's code: by default the nested code
    // itself (Back out of its first page takes the outer wizard back, Next
    // or Finish on).
    if (const int answer = OnSubWizardResult(m_result)) return answer;
  }
}

int CSubWizardPage::OnSubWizardResult(int code) { return code; }
