// Printing plot windows on a printer job, shared by the model editor and
// the stimulus editor: the printer's device context opened with the plain
// platform printing calls, its abort procedure and progress dialog, and the
// job's pages drawn by the plot engine's page layout
// (plot/window/page_printer.h). One job at a time, its progress dialog open
// from "Initializing printer" until the job ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "plot/window/page_printer.h"

class CAbortDlg;
class CPrinterInfo;
class PlotWindow;

// The printing calls a job makes, so that a test can see them; the
// platform's own by default.
struct wlPrinterCalls {
  HDC (*createDC)(const char* driver, const char* device, const char* port, const DEVMODE* settings);
  int (*startDoc)(HDC dc, const DOCINFO* info);
  int (*startPage)(HDC dc);
  int (*endPage)(HDC dc);
  int (*endDoc)(HDC dc);
  int (*abortDoc)(HDC dc);
  int (*escape)(HDC dc, int escape, int inputSize, const char* input, void* output);
};
const wlPrinterCalls& wlPlatformPrinterCalls();

// One open print job (at most one per process): the printer's device
// context with its abort procedure, the document "Zovad" with its first
// page started, and the progress dialog.
class wlPrintJob {
 public:
  explicit wlPrintJob(const wlPrinterCalls& calls = wlPlatformPrinterCalls());
  // Ends an open job.
  ~wlPrintJob();
  wlPrintJob(const wlPrintJob&) = delete;
  wlPrintJob& operator=(const wlPrintJob&) = delete;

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
  static wlPrintJob* current();

 private:
  const wlPrinterCalls& m_calls;
  HDC m_dc = nullptr;
  const DEVMODE* m_settings = nullptr;
  bool m_aborted = false;
  std::unique_ptr<CAbortDlg> m_progress;
};

// Prints chosen (in order, settings.plotsPerPage to a page) with copies on
// printer over owner: the printer read from the system profile when it has
// none yet, its orientation and copies applied, a job opened, each page
// laid out and drawn, "Printing page %d..." given to status (and the
// progress dialog) per page and "" at the end; every printed window is
// repainted afterwards. Nothing happens for an empty choice, and nothing
// more after a cancel.
void wlPrintPlotWindows(PagePrinter& settings, CPrinterInfo& printer, const std::vector<PlotWindow*>& chosen,
                        int copies, HWND owner, const wlPrinterCalls& calls,
                        const std::function<void(const char*)>& status);
