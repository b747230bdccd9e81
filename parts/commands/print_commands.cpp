// The model editor's printing: its page set-up keys, dialogs and commands
// over the window layer's print job.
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

// The module holding the model editor's own page set-up template.
constexpr char kDialogModule[] = "kstv_parts_dialogs";

// Keys that are not numbers or out of range take their defaults; the
// cursor block starts at the top whatever "CursorInformation" holds (the
// page set-up dialog writes it, the program never reads it back).
constexpr PageSetupKeys kPartsKeys = {
    "Part PageSetup", {"", "Library: &L", "", "Date: &D", "Page &N", "Time: &T"}, true, kPageCursorTop};

}  // namespace

const PageSetupKeys& partsPageSetupKeys() { return kPartsKeys; }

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
  m_library = m_frame.manager().library() ? std::string(m_frame.manager().library()->title()) : std::string();
  wlPrintPlotWindows(m_job, m_printer, chosen, copies, owner, m_calls,
                     [this](const char* text) { m_frame.setStatus(text); });
}

int partsPrintCommands::pageSetup() { return m_dialogs->pageSetup(m_frame.mainWindow(), m_job, m_printer); }

void partsPrintCommands::selectPrinter() { m_dialogs->selectPrinter(m_frame.mainWindow(), m_printer); }

void partsPrintCommands::registerWith(ptMenu& menu) {
  menu.setHandler(kCmdPrintPlot, [this](ptCommandCall&) { printPlots(1); });
}

void partsPrintCommands::unregisterFrom(ptMenu& menu) { menu.setHandler(kCmdPrintPlot, nullptr); }
