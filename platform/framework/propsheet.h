// Property sheets: a modal dialog that shows one page (a child dialog made
// from its own template) at a time under a tab control, with OK, Cancel,
// Apply (unless the header leaves it out) and, when asked for, Help. A page is made when it is first shown;
// leaving it moves its controls into its members (DDX), and a page whose
// data do not pass keeps the focus.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework/dialog.h"

class CPropertySheet;

// The sheet's own control ids.
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int ID_APPLY_NOW = 0x3021;

// Flags of a sheet's header (CPropertySheet::m_psh.dwFlags).
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;  // the sheet has no Apply button

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(UINT idTemplate) : CDialog(idTemplate) {}

  // The page is about to be shown (made already); FALSE refuses.
  virtual BOOL OnSetActive();
  // The page is about to be left, or the sheet to close with OK or Apply:
  // its controls go into its members; FALSE (data refused) keeps it.
  virtual BOOL OnKillActive();
  // OK or Apply reached the page: OnOK, then TRUE.
  virtual BOOL OnApply();
  // The sheet closes with OK (after OnApply) or Cancel: nothing to end here.
  void OnOK() override;
  void OnCancel() override;

  // A changed page lights the sheet's Apply button until it is applied.
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return modified_; }
  CPropertySheet* GetSheet() const { return sheet_; }

 private:
  friend class CPropertySheet;
  CPropertySheet* sheet_ = nullptr;
  BOOL modified_ = FALSE;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT selectPage = 0);

  // The sheet's header, read when the sheet is made by DoModal: PSH_NOAPPLYNOW
  // leaves the Apply button out (OK, Cancel and Help then end the row at the
  // tab control's right edge as before).
  struct Header {
    DWORD dwFlags = 0;
  } m_psh;

  // The sheet does not own its pages.
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  // Before DoModal: the page shown first. While shown: leaves the current
  // page (which may refuse) and shows this one; FALSE when it did not change.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(const char* caption) { caption_ = caption; }
  HWND GetTabControl() const;

  // IDOK, IDCANCEL, or -1 when the sheet could not be made (no pages, a
  // page's template missing).
  virtual std::intptr_t DoModal();
  virtual BOOL OnInitDialog();
  // The sheet's route: its map, then its owner's route.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnOK();
  void OnCancel();
  void OnApplyNow();
  // Apply is lit while any page is modified.
  void UpdateApplyButton();

  DECLARE_MESSAGE_MAP()

 protected:
  // TRUE adds a Help button that sends ID_HELP.
  BOOL showHelp_ = FALSE;

 private:
  static std::intptr_t SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND OwnerWindow() const;
  // Leaves the active page through OnKillActive; FALSE when it refused.
  BOOL LeaveActivePage();
  // Makes the page when needed and shows it; FALSE when it could not be made or refused.
  BOOL ShowPage(int index);
  BOOL MakePage(CPropertyPage* page);
  // OnApply on every page made so far; FALSE (after showing it) when one refused.
  BOOL ApplyPages();

  CString caption_;
  CWnd* parent_;
  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  int startPage_;
};
