// The stimulus editor's File Print (4104, through the print dialog), the
// toolbar's Print (4147: the first plot window alone, one to a page from
// then on), Printer Select (4105) and Page Setup (4106; its Print button
// prints). The dialogs are the model editor's page set-up, print and
// printer select dialogs in the editor's form: its own templates, no help,
// its messages 8029 to 8032, no cursor-information key, and letter tags in
// the print list.
#pragma once

#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

class PlotWindow;
class stimPrinting;
class tvMenu;
struct PrintDialogsForm;

// The tag the print list puts before the title of the window numbered n:
// "(A) " to "(Z) " for 1 to 26, two letters from 27 on ("(AA) "), none for
// 0 and below.
std::string tivakWindowTag(int n);

// The editor's form of the page set-up and print dialogs.
const PrintDialogsForm& tivakPrintDialogsForm();

// The dialogs printing shows, so that a test can answer them.
class tvPrintDialogs {
 public:
  virtual ~tvPrintDialogs() = default;
  // The print dialog with *copies: its answer (2 Cancel); after OK the
  // copies and the chosen plot windows in list order.
  virtual int print(HWND owner, stimPrinting& printing, int* copies, std::vector<PlotWindow*>* chosen);
  // The page set-up: its answer (kPageSetupPrint for its Print button).
  virtual int pageSetup(HWND owner, stimPrinting& printing);
  virtual void selectPrinter(HWND owner, stimPrinting& printing);
};

class tvPrintCommands {
 public:
  // dialogs (kept by the caller) null for the editor's own.
  explicit tvPrintCommands(stimPrinting& printing, tvPrintDialogs* dialogs = nullptr);

  // direct 1: the toolbar's print (no dialog; its logged "File Print"
  // replays through the dialog, which takes no answer word); 0 through the
  // dialog.
  void print(int direct);
  void pageSetup();
  void selectPrinter();

  // 4104, 4147, 4105 and 4106 handled by this object (and no more).
  void registerWith(tvMenu& menu);
  static void unregisterFrom(tvMenu& menu);

 private:
  HWND owner() const;

  stimPrinting& m_printing;
  tvPrintDialogs m_defaultDialogs;
  tvPrintDialogs* m_dialogs;
};
