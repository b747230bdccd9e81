// The print dialog "DLGPRINT" of a program that prints its plot windows
// through its own printer information (the model editor): the plot windows
// to print, the number of copies, and the way to the page set-up, the
// printer's set-up and the printer choice. While a command file plays it
// is not shown: the printer is read again and every plot window printed.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

class CPrinterInfo;
class PagePrinter;
struct PrintDialogsForm;
class PlotWindow;

constexpr unsigned kTextCopiesMissing = 4404;   // "The number of copies must be specified."
constexpr unsigned kTextNoPlotSelected = 4405;  // "At least one plot window must be selected."

class printDialog : public CCmdDialog {
 public:
  static constexpr int kMaxSelected = 20;
  static constexpr int kPlots = 401;
  static constexpr int kCopies = 301;
  static constexpr int kPrinterText = 605;
  static constexpr int kSelectAll = 502;
  static constexpr int kPageSetup = 501;
  static constexpr int kPrinterSetup = 504;
  static constexpr int kPrinterSelect = 505;

  // job: the print settings the page set-up works on; templateModule: the
  // module of the program's templates ("DLGPRINT", "DLGPAGE").
  // form (null: the model editor's) gives the module, help context,
  // messages and list tags instead.
  printDialog(CPrinterInfo* printer, PagePrinter* job, const char* templateModule,
              const PrintDialogsForm* form = nullptr);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  void Replay() override;

  int copies = 1;
  // After OK (or a replay): the chosen plot windows in list order.
  std::vector<PlotWindow*> chosen;

 private:
  void ShowPrinter();
  // OK: the copies and the selection; false (and the message) to stay.
  bool Accept();

  CPrinterInfo* m_printer;
  PagePrinter* m_job;
  const char* m_module;
  const PrintDialogsForm* m_form;
  std::vector<PlotWindow*> m_listed;
};

// Every plot window in list order: what the dialog lists and what its
// replay chooses (before the cut to kMaxSelected).
std::vector<PlotWindow*> PlotWindowsInListOrder();

// Runs the print dialog over owner with *copies: its answer (2 Cancel, also
// when there is no printer); otherwise *copies and *chosen are the user's.
int RunPrintDialog(CPrinterInfo* printer, PagePrinter* job, const char* templateModule, HWND owner, int* copies,
                   std::vector<PlotWindow*>* chosen, const PrintDialogsForm* form = nullptr);
