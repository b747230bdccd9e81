// The wizard's run loop over its page stack.
#include "schematic/wizards/wizard.h"

CWizard::CWizard(HWND owner, int backFromFirst, int nextPastLast, int third)
    : CPtrCollection(kPageLimit),
      m_owner(owner),
      m_backFromFirst(backFromFirst),
      m_nextPastLast(nextPastLast),
      m_third(third) {}

CWizard::~CWizard() { DeletePages(); }

int CWizard::Compare(void*, void*) { return 0; }

void CWizard::Discard(void* page) { delete static_cast<IWizardPage*>(page); }

void CWizard::PushPage(IWizardPage* page) { Add(page); }

IWizardPage* CWizard::TopPage() { return static_cast<IWizardPage*>(GetNth(1)); }

void CWizard::PopAndDelete() { delete static_cast<IWizardPage*>(RemoveNewest()); }

void CWizard::DeletePages() {
  while (GetCount() > 0) PopAndDelete();
}

int CWizard::Run() {
  if (GetCount() == 0) {
    IWizardPage* first = CreateFirstPage();
    if (!first) return kWizardCancel;
    PushPage(first);
  }
  for (;;) {
    IWizardPage* page = TopPage();
    const bool only = GetCount() == 1;
    page->EnableBack(only && !m_backFromFirst ? 0 : 1);
    page->EnableNext(m_nextPastLast || !page->IsLastPage() ? 1 : 0);
    const int code = page->Run(m_owner);
    switch (code) {
      case kWizardBack:
        PopAndDelete();
        // Back from the only page leaves nothing to show: the run ends as
        // Back, whatever backFromFirst says (no hook is called).
        if (GetCount() == 0) return kWizardBack;
        break;
      case kWizardNext: {
        IWizardPage* next = page->CreateNextPage();
        if (!next) {
          if (m_nextPastLast) return kWizardNext;
          break;  // the same page shows again
        }
        if (next->ReplacesCurrent()) PopAndDelete();
        PushPage(next);
        break;
      }
      case kWizardFinish:
        OnFinish();
        return kWizardFinish;
      case kWizardCancel:
      default:
        // A page that could not be shown (0) or answered an unknown code
        // counts as cancelled.
        OnCancel();
        return kWizardCancel;
    }
  }
}
