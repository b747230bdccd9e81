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

class CAbortDlg;
class CPrinterInfo;
class PlotWindow;

// The model editor's page set-up: section "Part PageSetup", header centre
// "Library: &L", footer date, page and time.
const PageSetupKeys& partsPageSetupKeys();

// The printing calls a job makes, so that a test can see them; the
// platform's own by default.
struct partsPrinterCalls {
  HDC (*createDC)(const char* driver, const char* device, const char* port, const DEVMODE* settings);
  int (*startDoc)(HDC dc, const DOCINFO* info);
  int (*startPage)(HDC dc);
  int (*endPage)(HDC dc);
  int (*endDoc)(HDC dc);
  int (*abortDoc)(HDC dc);
  int (*escape)(HDC dc, int escape, int inputSize, const char* input, void* output);
};
const partsPrinterCalls& partsPlatformPrinterCalls();

// One open print job (at most one per process): the printer's device
// context with its abort procedure, the document "Zovad" with its first
// page started, and the progress dialog.
class partsPrintJob {
 public:
  explicit partsPrintJob(const partsPrinterCalls& calls = partsPlatformPrinterCalls());
  // Ends an open job.
  ~partsPrintJob();
  partsPrintJob(const partsPrintJob&) = delete;
  partsPrintJob& operator=(const partsPrintJob&) = delete;

  // Opens the job on printer (its names and settings) with the progress
  // dialog over owner: 1, or 0 when the printer names none, its context
  // cannot be made or the document cannot start (the last says so).
  int open(const CPrinterInfo& printer, HWND owner);
  bool isOpen() const { return m_dc != nullptr; }
  // What the plot engine's print canvases draw on.
  PlotPrintInfo printInfo() const { return PlotPrintInfo{m_dc, m_settings}; }
  // text in the progress dialog; true once the user cancelled.
  bool show(const char* text);
  bool cancelled() const;
  // The page ended and the next one started (while not cancelled).
  void nextPage();
  // The last page and the document ended unless the user cancelled; then
  // the dialog closes and the context goes.
  void close();

  // The document aborted (once), as the abort procedure does on a cancel
  // or a printer error.
  void abortDocument();

  // The job open in the process, if any.
  static partsPrintJob* current();

 private:
  const partsPrinterCalls& m_calls;
  HDC m_dc = nullptr;
  const DEVMODE* m_settings = nullptr;
  bool m_aborted = false;
  std::unique_ptr<CAbortDlg> m_progress;
};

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
