// The model editor's printing: File Print (4100), the toolbar's print of
// the current plot (4146), File Page Setup (4101) and Printer Select
// (4102). The plot windows are printed through the plot engine's page
// layout (plot/window/page_printer.h) on a printer job opened with the
// plain platform printing calls: one job at a time, its progress dialog
// open from "Initializing printer" until the job ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parts/commands/file_commands.h"
#include "platform/gdi/gdi.h"
#include "plot/window/page_printer.h"
#include "winlayer/wl_print_job.h"

class CPrinterInfo;
class PlotWindow;

// The model editor's page set-up: section "Part PageSetup", header centre
// "Library: &L", footer date, page and time.
const PageSetupKeys& partsPageSetupKeys();

// The printing calls and the job are the window layer's.
using partsPrinterCalls = wlPrinterCalls;
using partsPrintJob = wlPrintJob;
inline const partsPrinterCalls& partsPlatformPrinterCalls() { return wlPlatformPrinterCalls(); }

// The dialogs printing shows: the print, page set-up and printer select
// dialogs of the printer set-up (the model editor's own "DLGPRINT" and
// "DLGPAGE").
class partsPrintDialogs {
 public:
  virtual ~partsPrintDialogs() = default;
  // The print dialog on printer and job with *copies: its answer (2
  // Cancel); after OK the copies and the chosen plot windows in order.
  virtual int print(HWND owner, CPrinterInfo& printer, PagePrinter& job, int* copies,
                    std::vector<PlotWindow*>* chosen);
  // The page set-up dialog on job with printer: its answer
  // (kPageSetupPrint for its print button).
  virtual int pageSetup(HWND owner, PagePrinter& job, CPrinterInfo& printer);
  virtual void selectPrinter(HWND owner, CPrinterInfo& printer);
};

class ptMenu;

class partsPrintCommands : public partsPrinting {
 public:
  // frame gives the owner, the library and the status line; printer is the
  // program's printer; dialogs (kept by the caller) null for the defaults.
  partsPrintCommands(partsFileFrame& frame, CPrinterInfo& printer, partsPrintDialogs* dialogs = nullptr,
                     const partsPrinterCalls& calls = partsPlatformPrinterCalls());
  ~partsPrintCommands() override;

  // Print: direct 1 the active plot window alone, one to a page, without a
  // dialog; 0 through the print dialog.
  void printPlots(int direct) override;
  int pageSetup() override;
  void selectPrinter() override;

  // The toolbar's print button (4146) handled by this object.
  void registerWith(ptMenu& menu);
  static void unregisterFrom(ptMenu& menu);

  PagePrinter& job() { return m_job; }

 private:
  partsFileFrame& m_frame;
  CPrinterInfo& m_printer;
  partsPrintDialogs m_defaultDialogs;
  partsPrintDialogs* m_dialogs;
  const partsPrinterCalls& m_calls;
  PagePrinter m_job;
  std::string m_library;
};
