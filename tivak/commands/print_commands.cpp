// The stimulus editor's print, page set-up and printer select commands.
#include "tivak/commands/print_commands.h"

#include "common/printer_info.h"
#include "platform/window/window.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tv_menu.h"
#include "tivak/view/stim_printing.h"
#include "zovad/dialogs/page_setup_dialog.h"
#include "zovad/dialogs/plot_print_dialog.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {

// The module of the editor's "DLGPAGE" and "DLGPRINT" (this folder's).
constexpr char kTemplateModule[] = "kstv_tivak_commands";

// Collects what the shared dialogs need to know about this editor; the four numbers are its own
// message texts.
PrintDialogsForm MakeForm() {
  PrintDialogsForm form;
  form.templateModule = kTemplateModule;
  form.helpContext = 0;
  form.marginInvalid = 8029;
  form.marginsTooLarge = 8030;
  form.copiesMissing = 8031;
  form.noPlotSelected = 8032;
  form.writesCursorInfo = false;
  form.windowTag = tivakWindowTag;
  return form;
}

}  // namespace

std::string tivakWindowTag(int n) {
  if (n <= 0) return std::string();
  std::string letters;
  if (n <= 26) {
    // 1 gives A and 26 gives Z.
    letters += static_cast<char>('A' + n - 1);
  } else {
    // The first letter moves on every 26 windows, the second runs through the alphabet: 27 gives
    // AA, 52 gives AZ, 53 gives BA.
    letters += static_cast<char>('A' + (n - 27) / 26);
    letters += static_cast<char>('A' + (n - 1) % 26);
  }
  return "(" + letters + ") ";
}

const PrintDialogsForm& tivakPrintDialogsForm() {
  // Built on the first call and kept until the program ends, so the dialogs can be handed its
  // address.
  static const PrintDialogsForm form = MakeForm();
  return form;
}

// --- the dialogs ---------------------------------------------------------------------

int tvPrintDialogs::print(HWND owner, stimPrinting& printing, int* copies, std::vector<PlotWindow*>* chosen) {
  return RunPrintDialog(&printing.printer(), &printing.settings(), nullptr, owner, copies, chosen,
                        &tivakPrintDialogsForm());
}

int tvPrintDialogs::pageSetup(HWND owner, stimPrinting& printing) {
  return EditPageSetup(&printing.settings(), 0, owner, 0, 0, 0, &printing.printer(), nullptr,
                       &tivakPrintDialogsForm());
}

void tvPrintDialogs::selectPrinter(HWND owner, stimPrinting& printing) {
  // The printer is set up again only after the select dialog reports a choice; otherwise it stays
  // as it was.
  if (RunPrinterSelect(&printing.printer(), owner)) printing.printer().PrinterSetup(0);
}

// --- the commands --------------------------------------------------------------------

tvPrintCommands::tvPrintCommands(stimPrinting& printing, tvPrintDialogs* dialogs)
    : m_printing(printing), m_dialogs(dialogs ? dialogs : &m_defaultDialogs) {}

// Null while there is no program object; the dialogs and the printing then get no owner window.
HWND tvPrintCommands::owner() const { return tivakProgram() ? tivakProgram()->mainWindow() : nullptr; }

// Both ways end in printWindows with a list of windows and a number of copies. The direct way
// fills them itself with the first window and one copy; with no plot window open the list goes on
// empty.
void tvPrintCommands::print(int direct) {
  std::vector<PlotWindow*> chosen;
  int copies = 1;
  if (direct) {
    // The first plot window alone, and one to a page from now on until the
    // page set-up changes it.
    m_printing.settings().plotsPerPage = 1;
    // The menu logged "File Print" alone, the line the print dialog's
    // replay takes without an answer word.
    if (PlotWindow* first = g_plotWindowList.Head()) chosen.push_back(first);
  } else if (m_dialogs->print(owner(), m_printing, &copies, &chosen) == IDCANCEL) {
    // Cancel alone stops here; any other answer of the dialog goes on to print.
    return;
  }
  m_printing.printWindows(chosen, copies, owner());
}

void tvPrintCommands::pageSetup() {
  // The Print button leads to the print dialog, not to direct printing, so the user still chooses
  // windows and copies.
  if (m_dialogs->pageSetup(owner(), m_printing) == kPageSetupPrint) print(0);
}

void tvPrintCommands::selectPrinter() { m_dialogs->selectPrinter(owner(), m_printing); }

// The handlers keep a pointer to this object, so unregisterFrom has to run before the object is
// destroyed.
void tvPrintCommands::registerWith(tvMenu& menu) {
  menu.setHandler(kTvFilePrint, [this](tvCommandCall&) { print(0); });
  menu.setHandler(kTvFilePrintShortcut, [this](tvCommandCall&) { print(1); });
  menu.setHandler(kTvFilePrinterSelect, [this](tvCommandCall&) { selectPrinter(); });
  menu.setHandler(kTvFilePageSetup, [this](tvCommandCall&) { pageSetup(); });
}

void tvPrintCommands::unregisterFrom(tvMenu& menu) {
  for (UINT command : {kTvFilePrint, kTvFilePrintShortcut, kTvFilePrinterSelect, kTvFilePageSetup})
    menu.setHandler(command, nullptr);
}
