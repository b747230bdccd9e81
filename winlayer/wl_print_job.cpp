// Printing plot windows: the print job on the platform printing calls and
// the pages of a job over the plot engine's page layout.
#include "winlayer/wl_print_job.h"

#include <cstdio>
#include <string>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "plot/window/plot_window.h"

namespace {

constexpr UINT kTextCannotStartPrinting = 413;
constexpr UINT kTextInitializingPrinter = 12640;
constexpr UINT kTextPrintingPage = 12641;
constexpr char kDocumentName[] = "Zovad";

wlPrintJob* g_job = nullptr;

HDC PlatformCreateDC(const char* driver, const char* device, const char* port, const DEVMODE* settings) {
  return CreateDC(driver, device, port, settings);
}
int PlatformEscape(HDC dc, int escape, int inputSize, const char* input, void* output) {
  return Escape(dc, escape, inputSize, input, output);
}

constexpr wlPrinterCalls kPlatformCalls = {PlatformCreateDC, StartDoc, StartPage, EndPage,
                                              EndDoc,           AbortDoc, PlatformEscape};

// Platforms 1 and 2 have the document and page calls; 0 only the escapes.
bool HasPrintCalls() { return GetPlatformKind() != 0; }

// The printer's abort procedure: the waiting messages pumped while the
// progress dialog has not been cancelled; go on (1) without an error and a
// cancel, else the document aborted (0).
BOOL PrintAbortProc(HDC, int error) {
  if (CAbortDlg::GetStopState() != CAbortDlg::kUserStopped) CAbortDlg::PollAbort();
  if (error == 0 && CAbortDlg::GetStopState() != CAbortDlg::kUserStopped) return TRUE;
  if (g_job) g_job->abortDocument();
  return FALSE;
}

// A text of the program's string table (the tables of every library it
// links).
std::string Text(UINT id) {
  char buffer[256] = "";
  LoadString(nullptr, id, buffer, sizeof buffer);
  return buffer;
}

void Repaint(PlotWindow* w) {
  if (w && w->hwnd) InvalidateRect(w->hwnd, nullptr, TRUE);
}

}  // namespace

const wlPrinterCalls& wlPlatformPrinterCalls() { return kPlatformCalls; }

// --- the print job ------------------------------------------------------------------

wlPrintJob::wlPrintJob(const wlPrinterCalls& calls) : m_calls(calls) {}

wlPrintJob::~wlPrintJob() { close(); }

wlPrintJob* wlPrintJob::current() { return g_job; }

int wlPrintJob::open(const CPrinterInfo& printer, HWND owner) {
  if (m_dc || g_job) return 0;  // one job at a time
  const char* device = printer.GetDeviceName();
  if (!device || !*device) return 0;
  const DEVMODE* settings = printer.GetDevMode();
  HDC dc = GetPlatformKind() == 2 ? m_calls.createDC(nullptr, device, nullptr, settings)
                                  : m_calls.createDC(printer.GetDriverName(), device, printer.GetPortName(), settings);
  if (!dc) return 0;
  if (HasPrintCalls())
    SetAbortProc(dc, PrintAbortProc);
  else
    m_calls.escape(dc, SETABORTPROC, 0, reinterpret_cast<const char*>(&PrintAbortProc), nullptr);
  m_progress = std::make_unique<CAbortDlg>(nullptr, owner);
  m_progress->Open(Text(kTextInitializingPrinter).c_str(), -1, 0);
  int started = 0;
  if (HasPrintCalls()) {
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = kDocumentName;
    started = m_calls.startDoc(dc, &info);
  } else {
    started = m_calls.escape(dc, STARTDOC, static_cast<int>(sizeof kDocumentName), kDocumentName, nullptr);
  }
  if (started <= 0) {
    m_progress->Close();
    m_progress.reset();
    // A task-modal box of its own, as for a file that cannot be written.
    MsgBoxWarningId(kTextCannotStartPrinting, nullptr);
    DeleteDC(dc);
    return 0;
  }
  if (HasPrintCalls()) m_calls.startPage(dc);
  m_dc = dc;
  m_settings = settings;
  g_job = this;
  return 1;
}

bool wlPrintJob::show(const char* text) {
  if (m_progress) m_progress->SetMessage(text);
  return cancelled();
}

bool wlPrintJob::cancelled() const { return CAbortDlg::GetStopState() == CAbortDlg::kUserStopped; }

void wlPrintJob::nextPage() {
  if (!m_dc || cancelled()) return;
  if (HasPrintCalls()) {
    m_calls.endPage(m_dc);
    if (!cancelled()) m_calls.startPage(m_dc);
  } else {
    m_calls.escape(m_dc, NEWFRAME, 0, nullptr, nullptr);
  }
}

void wlPrintJob::abortDocument() {
  if (!m_dc || m_aborted) return;
  m_aborted = true;
  if (HasPrintCalls()) m_calls.abortDoc(m_dc);
}

void wlPrintJob::close() {
  if (!m_dc) return;
  // A cancelled job was aborted by the abort procedure: no page or
  // document end follows.
  if (!cancelled() && !m_aborted) {
    if (HasPrintCalls()) {
      m_calls.endPage(m_dc);
      if (!cancelled()) m_calls.endDoc(m_dc);
    } else {
      m_calls.escape(m_dc, NEWFRAME, 0, nullptr, nullptr);
      m_calls.escape(m_dc, ENDDOC, 0, nullptr, nullptr);
    }
  } else {
    abortDocument();
  }
  if (m_progress) m_progress->Close();
  m_progress.reset();
  DeleteDC(m_dc);
  m_dc = nullptr;
  m_settings = nullptr;
  m_aborted = false;
  if (g_job == this) g_job = nullptr;
}


// --- a job's pages ----------------------------------------------------------------------

void wlPrintPlotWindows(PagePrinter& settings, CPrinterInfo& printer, const std::vector<PlotWindow*>& chosen,
                        int copies, HWND owner, const wlPrinterCalls& calls,
                        const std::function<void(const char*)>& status) {
  if (chosen.empty()) return;
  // The printer is the system profile's until Printer Select reads it;
  // applying the options reads it again without a dialog.
  if (!printer.GetDeviceName() && !printer.readDefaultPrinter()) return;
  printer.applyPageOptions(settings.portrait, copies);

  wlPrintJob printJob(calls);
  if (!printJob.open(printer, owner)) return;
  settings.windows = chosen;
  settings.jobPerPage = settings.plotsPerPage;
  settings.pageCount = (static_cast<int>(chosen.size()) + settings.jobPerPage - 1) / settings.jobPerPage;
  const PlotPrintInfo print = printJob.printInfo();
  const std::string format = Text(kTextPrintingPage);
  for (int page = 1; page <= settings.pageCount; ++page) {
    char line[128];
    std::snprintf(line, sizeof line, format.c_str(), page);
    if (status) status(line);
    if (printJob.show(line)) break;
    // When the first window cannot draw on the printer nothing is printed:
    // the document is given up rather than ended with a blank page.
    if (!settings.PrintPage(&print, page) && page == 1 && settings.cellFrames.empty()) {
      printJob.abortDocument();
      break;
    }
    if (page < settings.pageCount) printJob.nextPage();
    if (printJob.cancelled()) break;
  }
  printJob.close();
  if (status) status("");
  for (PlotWindow* w : chosen) Repaint(w);
  settings.EndPrint();
}
