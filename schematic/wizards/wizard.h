// The wizard framework: a wizard object keeps a stack of pages and runs them
// one after another; each page knows the page that follows it. The wizard
// owns its pages; the data the pages gather lives in a record the concrete
// wizard owns and hands to the pages' constructors.
#pragma once

#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"

// Result codes of a page and of a wizard run.
constexpr int kWizardBack = 10;
constexpr int kWizardNext = 11;
constexpr int kWizardCancel = 12;
constexpr int kWizardFinish = 13;

// The page interface (every page implements it through CWizardPage).
class IWizardPage {
 public:
  virtual ~IWizardPage() = default;
  // Shows the page modally over owner (null: the main window); its result
  // code.
  virtual int Run(HWND owner) = 0;
  // The page that follows from what this page holds now, or null when
  // there is none.
  virtual IWizardPage* CreateNextPage() = 0;
  // Nonzero on a page after which no page can follow.
  virtual int IsLastPage() = 0;
  // Asked of a newly made page: nonzero means it takes the place of the
  // page that made it.
  virtual int ReplacesCurrent() = 0;
  virtual void EnableNext(int flag) = 0;
  virtual void EnableBack(int flag) = 0;
};

class CWizard : public CPtrCollection {
 public:
  static constexpr int kPageLimit = 50;

  // owner: the window every page runs over (null: the main window).
  // backFromFirst: Back on the only page of the stack ends the run with 10;
  // nextPastLast: Next on a page that makes no next page ends it with 11;
  // third: kept for the concrete wizard (the run never reads it).
  CWizard(HWND owner, int backFromFirst, int nextPastLast, int third);
  CWizard(int backFromFirst, int nextPastLast, int third) : CWizard(nullptr, backFromFirst, nextPastLast, third) {}
  // Deletes every page still on the stack.
  ~CWizard() override;

  int Compare(void* a, void* b) override;
  // A page pushed out at the bottom of a full stack is deleted.
  void Discard(void* page) override;
  // The first page, or null when it cannot be made.
  virtual IWizardPage* CreateFirstPage() = 0;
  // Called once when a run ends with Finish, or with Cancel.
  virtual int OnFinish() = 0;
  virtual int OnCancel() = 0;

  // Runs the pages: 10 Back (from the only page), 11 Next (past the last
  // page, with nextPastLast), 12 Cancel, 13 Finish.
  int Run();

  HWND GetOwner() const { return m_owner; }
  int GetThirdSetting() const { return m_third; }

 protected:
  // Pushes page onto the stack (the wizard owns it from then on); at the
  // limit the bottom page is dropped and deleted.
  void PushPage(IWizardPage* page);
  // The top page, null for an empty stack.
  IWizardPage* TopPage();
  // Pops and deletes every page.
  void DeletePages();

 private:
  void PopAndDelete();

  HWND m_owner;
  int m_backFromFirst;
  int m_nextPastLast;
  int m_third;
};
