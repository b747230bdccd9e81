// The page base of the wizards: a schematic dialog with Back (101),
// Next > (1), Cancel (2), Finish (102) and Help (599) buttons that ends with
// a wizard result code. Every wizard page of the program opens where the
// last one was closed.
#pragma once

#include "schematic/dialogs/sch_dialog.h"
#include "schematic/wizards/wizard.h"

class CWizardPage : public CSchDialog, public IWizardPage {
 public:
  // Button ids of every page template.
  static constexpr int kNextId = 1;
  static constexpr int kCancelId = 2;
  static constexpr int kBackId = 101;
  static constexpr int kFinishId = 102;
  // The shared position before any page was closed.
  static constexpr int kNotPlaced = -1000;

  CWizardPage(const char* templateName, int helpId);

  // The dialog base's run: the page's result code (0 when its window could
  // not be made).
  int Run(HWND owner) override;
  int IsLastPage() override { return 0; }
  int ReplacesCurrent() override { return 0; }
  void EnableNext(int flag) override { m_nextEnabled = flag; }
  void EnableBack(int flag) override { m_backEnabled = flag; }

  // Places the page; Next and Back disabled as the wizard asked. 1. A page
  // that replaces it calls PlacePage first.
  int OnInitDialog() override;
  // Next, Cancel, Back and Finish end the page with 11, 12, 10 and 13 unless
  // their check holds it open (Finish asks CheckNext first); the closing
  // page's top-left becomes the shared position. Any other id goes to
  // OnButton; 0.
  int OnControl(int id, int code, LPARAM lParam) override;
  // 599 opens the page's help topic; 0. Other ids: 1.
  int OnButton(int id) override;

  virtual int GetHelpId();
  // 0 lets the page close, nonzero holds it open (the page has shown why).
  virtual int CheckNext();
  virtual int CheckBack();
  virtual int CheckCancel();
  virtual int CheckFinish();

  // Centred over the main window while no page was closed yet, else at the
  // shared position kept at least half on the screen.
  void PlacePage();

  // The position shared by every wizard page (kNotPlaced until a page
  // closed), and its reset (for a program's start).
  static void GetSharedPosition(int* x, int* y);
  static void ResetSharedPosition();

  int m_nextEnabled = 1;
  int m_backEnabled = 1;

 protected:
  // Ends the page with code, its top-left corner kept as the shared
  // position.
  void EndPage(int code);
};

// A page that runs a nested wizard as one step of its wizard.
class CSubWizardPage : public CWizardPage {
 public:
  using CWizardPage::CWizardPage;
  ~CSubWizardPage() override;

  // Makes the nested wizard once (CreateSubWizard), then runs it, keeps its
  // code as the result and hands it to OnSubWizardResult until that answers
  // nonzero; answers that answer. Without a nested wizard: 12.
  int Run(HWND owner) override;
  virtual CWizard* CreateSubWizard() = 0;
  // The step's code for the nested wizard's code; 0 runs the nested wizard
  // again. The base answers the code itself.
  virtual int OnSubWizardResult(int code);

 private:
  CWizard* m_subWizard = nullptr;  // owned
};
