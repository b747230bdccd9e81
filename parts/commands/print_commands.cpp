// The model editor's printing: the print job on the platform printing
// calls and the print driver over the plot engine's page layout.
#include "parts/commands/print_commands.h"

#include <cstdio>
#include <string>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "parts/app/pt_menu.h"
#include "parts/library/device_mgr.h"
#include "parts/model/small_utils.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "schematic/modelfiles/model_library.h"
#include "zovad/dialogs/page_setup_dialog.h"
#include "zovad/dialogs/plot_print_dialog.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {

constexpr UINT kTextCannotStartPrinting = 413;
constexpr UINT kTextInitializingPrinter = 12640;
constexpr UINT kTextPrintingPage = 12641;
// The module holding the model editor's own page set-up template.
constexpr char kDialogModule[] = "kstv_parts_dialogs";

constexpr char kDocumentName[] = "Zovad";

// Keys that are not numbers or out of range take their defaults; the
// cursor block starts at the top whatever "CursorInformation" holds (the
// page set-up dialog writes it, the program never reads it back).
constexpr PageSetupKeys kPartsKeys = {
    "Part PageSetup", {"", "Library: &L", "", "Date: &D", "Page &N", "Time: &T"}, true, kPageCursorTop};

partsPrintJob* g_job = nullptr;

HDC PlatformCreateDC(const char* driver, const char* device, const char* port, const DEVMODE* settings) {
  return CreateDC(driver, device, port, settings);
}
int PlatformEscape(HDC dc, int escape, int inputSize, const char* input, void* output) {
  return Escape(dc, escape, inputSize, input, output);
}

constexpr partsPrinterCalls kPlatformCalls = {PlatformCreateDC, StartDoc, StartPage, EndPage,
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

void Repaint(PlotWindow* w) {
  if (w && w->hwnd) InvalidateRect(w->hwnd, nullptr, TRUE);
}

}  // namespace

const PageSetupKeys& partsPageSetupKeys() { return kPartsKeys; }
const partsPrinterCalls& partsPlatformPrinterCalls() { return kPlatformCalls; }

// --- the print job ------------------------------------------------------------------

partsPrintJob::partsPrintJob(const partsPrinterCalls& calls) : m_calls(calls) {}

partsPrintJob::~partsPrintJob() { close(); }

partsPrintJob* partsPrintJob::current() { return g_job; }

int partsPrintJob::open(const CPrinterInfo& printer, HWND owner) {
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
  m_progress->Open(partsText(kTextInitializingPrinter).c_str(), -1, 0);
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

bool partsPrintJob::show(const char* text) {
  if (m_progress) m_progress->SetMessage(text);
  return cancelled();
}

bool partsPrintJob::cancelled() const { return CAbortDlg::GetStopState() == CAbortDlg::kUserStopped; }

void partsPrintJob::nextPage() {
  if (!m_dc || cancelled()) return;
  if (HasPrintCalls()) {
    m_calls.endPage(m_dc);
    if (!cancelled()) m_calls.startPage(m_dc);
  } else {
    m_calls.escape(m_dc, NEWFRAME, 0, nullptr, nullptr);
  }
}

void partsPrintJob::abortDocument() {
  if (!m_dc || m_aborted) return;
  m_aborted = true;
  if (HasPrintCalls()) m_calls.abortDoc(m_dc);
}

void partsPrintJob::close() {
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

// --- the dialogs' defaults -----------------------------------------------------------

int partsPrintDialogs::print(HWND owner, CPrinterInfo& printer, PagePrinter& job, int* copies,
                             std::vector<PlotWindow*>* chosen) {
  return RunPrintDialog(&printer, &job, kDialogModule, owner, copies, chosen);
}

int partsPrintDialogs::pageSetup(HWND owner, PagePrinter& job, CPrinterInfo& printer) {
  return EditPageSetup(&job, 0, owner, 0, 0, 0, &printer, kDialogModule);
}

void partsPrintDialogs::selectPrinter(HWND owner, CPrinterInfo& printer) {
  if (RunPrinterSelect(&printer, owner)) printer.PrinterSetup(0);
}

// --- the commands ------------------------------------------------------------------------

partsPrintCommands::partsPrintCommands(partsFileFrame& frame, CPrinterInfo& printer, partsPrintDialogs* dialogs,
                                       const partsPrinterCalls& calls)
    : m_frame(frame), m_printer(printer), m_dialogs(dialogs ? dialogs : &m_defaultDialogs), m_calls(calls),
      m_job(&kPartsKeys) {
  m_job.libraryName = &m_library;
}

partsPrintCommands::~partsPrintCommands() = default;

void partsPrintCommands::printPlots(int direct) {
  const HWND owner = m_frame.mainWindow();
  std::vector<PlotWindow*> chosen;
  int copies = 1;
  if (direct) {
    // The toolbar's print: the active plot window alone, and one to a page
    // from now on until the page set-up changes it.
    m_job.plotsPerPage = 1;
    if (PlotWindow* active = g_plotWindowList.Head()) chosen.push_back(active);
    if (g_playback.commandLog) g_playback.commandLog->Printf("OK\n");
  } else {
    if (m_dialogs->print(owner, m_printer, m_job, &copies, &chosen) == MSGBOX_CANCEL) return;
  }
  if (chosen.empty()) return;
  // The printer is the system profile's until Printer Select reads it;
  // applying the options reads it again without a dialog.
  if (!m_printer.GetDeviceName() && !m_printer.readDefaultPrinter()) return;
  m_printer.applyPageOptions(m_job.portrait, copies);
  m_library = m_frame.manager().library() ? std::string(m_frame.manager().library()->title()) : std::string();

  partsPrintJob printJob(m_calls);
  if (!printJob.open(m_printer, owner)) return;
  m_job.windows = chosen;
  m_job.jobPerPage = m_job.plotsPerPage;
  m_job.pageCount = (static_cast<int>(chosen.size()) + m_job.jobPerPage - 1) / m_job.jobPerPage;
  const PlotPrintInfo print = printJob.printInfo();
  const std::string format = partsText(kTextPrintingPage);
  for (int page = 1; page <= m_job.pageCount; ++page) {
    char status[128];
    std::snprintf(status, sizeof status, format.c_str(), page);
    m_frame.setStatus(status);
    if (printJob.show(status)) break;
    // When the first window cannot draw on the printer nothing is printed:
    // the document is given up rather than ended with a blank page.
    if (!m_job.PrintPage(&print, page) && page == 1 && m_job.cellFrames.empty()) {
      printJob.abortDocument();
      break;
    }
    if (page < m_job.pageCount) printJob.nextPage();
    if (printJob.cancelled()) break;
  }
  printJob.close();
  m_frame.setStatus("");
  for (PlotWindow* w : chosen) Repaint(w);
  m_job.EndPrint();
}

int partsPrintCommands::pageSetup() { return m_dialogs->pageSetup(m_frame.mainWindow(), m_job, m_printer); }

void partsPrintCommands::selectPrinter() { m_dialogs->selectPrinter(m_frame.mainWindow(), m_printer); }

void partsPrintCommands::registerWith(ptMenu& menu) {
  menu.setHandler(kCmdPrintPlot, [this](ptCommandCall&) { printPlots(1); });
}

void partsPrintCommands::unregisterFrom(ptMenu& menu) { menu.setHandler(kCmdPrintPlot, nullptr); }
