// The print dialog of the plot windows over a printer information.
#include "zovad/dialogs/plot_print_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/dialogs/page_setup_dialog.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {

// Titles are cut to this many characters before any window tag goes in front, so a tagged list
// entry can be longer.
constexpr std::size_t kTitleRoom = 123;
// The longest copies entry accepted, in digits; Accept's buffer is sized from it.
constexpr int kCopiesRoom = 23;

}  // namespace

// Walks the global window list from its head and collects borrowed pointers; an empty list gives
// an empty vector. The result is a snapshot and does not follow windows opened or closed later.
std::vector<PlotWindow*> PlotWindowsInListOrder() {
  std::vector<PlotWindow*> windows;
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next)
    windows.push_back(static_cast<PlotWindow*>(n->data));
  return windows;
}

// A form's template module wins over the templateModule argument, but only when it is not null.
// The printer, job, module name and form are kept as plain pointers, so the caller must keep them
// alive until the dialog has ended.
printDialog::printDialog(CPrinterInfo* printer, PagePrinter* job, const char* templateModule,
                         const PrintDialogsForm* form)
    : CCmdDialog(0), m_printer(printer), m_job(job), m_module(form && form->templateModule ? form->templateModule
                                                                                          : templateModule),
      m_form(form) {
  SetTemplate("DLGPRINT");
  if (m_module) SetTemplateModule(m_module);
  m_helpId = form ? form->helpContext : kPrintDialogsHelpContext;
}

// Needs a printer, so OnInitDialog calls it only after the default printer was read. A null device
// or port name counts as empty text.
void printDialog::ShowPrinter() {
  const std::string text = std::string(m_printer->GetDeviceName() ? m_printer->GetDeviceName() : "") + " on " +
                           (m_printer->GetPortName() ? m_printer->GetPortName() : "");
  SetItemText(kPrinterText, text.c_str());
}

int printDialog::OnInitDialog() {
  // Row i of the list box stands for m_listed[i]; Accept turns selected rows back into windows by
  // that index, so both must be filled in the same order.
  m_listed = PlotWindowsInListOrder();
  HWND list = GetDlgItem(m_hWnd, kPlots);
  for (PlotWindow* w : m_listed) {
    std::string title = std::string(w->titleText ? w->titleText : "").substr(0, kTitleRoom);
    if (m_form && m_form->windowTag) title = m_form->windowTag(w->letter) + title;
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
  }
  // An index of -1 addresses every row, so the dialog opens with all windows selected.
  SendMessage(list, LB_SETSEL, TRUE, -1);
  // Without a readable printer the dialog closes during its own set-up with a Cancel result, and
  // RunPrintDialog then leaves the caller's copies and chosen windows as they were.
  if (!m_printer || !m_printer->readDefaultPrinter()) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  ShowPrinter();
  char text[32];
  std::snprintf(text, sizeof text, "%i", copies);
  SetItemText(kCopies, text);
  return 1;
}

// Both checks read into locals, and the members are assigned only after both have passed, so a
// refused OK leaves copies and chosen unchanged.
bool printDialog::Accept() {
  // Room for one character more than is accepted: an entry of 24 characters shows up as too long
  // instead of being cut to a valid number.
  char text[kCopiesRoom + 2] = "";
  GetItemText(kCopies, text, sizeof text);
  const std::size_t n = std::strlen(text);
  // Only plain digits pass, because strtol alone would read "2x" as 2 and accept a sign or leading
  // blanks. A digit string too big for a long comes back as the largest long and fails the upper
  // limit below.
  bool digits = n > 0 && n <= static_cast<std::size_t>(kCopiesRoom);
  for (std::size_t k = 0; digits && k < n; ++k) digits = text[k] >= '0' && text[k] <= '9';
  const long value = digits ? std::strtol(text, nullptr, 10) : 0;
  // The printer settings hold the count in a short: a larger one cannot be
  // printed as asked.
  if (value <= 0 || value > std::numeric_limits<short>::max()) {
    Host().MessageBoxWarning(GetErrorText(m_form ? m_form->copiesMissing : kTextCopiesMissing), m_hWnd);
    return false;
  }
  HWND list = GetDlgItem(m_hWnd, kPlots);
  std::vector<PlotWindow*> picked;
  const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
  // Rows are taken from the top until kMaxSelected windows are picked. The test is "greater than
  // 0" because LB_GETSEL answers an error with a negative value.
  for (LRESULT i = 0; i < count && picked.size() < kMaxSelected; ++i)
    if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 && static_cast<std::size_t>(i) < m_listed.size())
      picked.push_back(m_listed[static_cast<std::size_t>(i)]);
  if (picked.empty()) {
    Host().MessageBoxWarning(GetErrorText(m_form ? m_form->noPlotSelected : kTextNoPlotSelected), m_hWnd);
    return false;
  }
  copies = static_cast<int>(value);
  chosen = picked;
  return true;
}

int printDialog::OnControl(int id, int code, LPARAM lParam) {
  (void)lParam;
  // Drops the buttons' other notifications, such as focus changes. The list and the copies edit
  // pass but have no case below, so they end in the default.
  if (code != BN_CLICKED && id != kPlots && id != kCopies) return 1;
  switch (id) {
    case IDOK:
      m_result = IDOK;
      // When Accept refuses, the dialog stays open; the result set above is overwritten by
      // whichever button closes it later.
      if (Accept()) EndDialog(m_hWnd, 1);
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    case kSelectAll:
      SendMessage(GetDlgItem(m_hWnd, kPlots), LB_SETSEL, TRUE, -1);
      return 1;
    case kPageSetup:
      if (EditPageSetup(m_job, 0, m_hWnd, 1, 0, 0, m_printer, m_module, m_form) == kPageSetupPrinterChanged) ShowPrinter();
      BringToFront();
      return 1;
    case kPrinterSetup:
      m_printer->PrinterSetup(1);
      BringToFront();
      return 1;
    case kPrinterSelect:
      if (RunPrinterSelect(m_printer, m_hWnd)) {
        // The selection dialog changes only the system profile, so the printer must be read again
        // before its names are shown.
        m_printer->readDefaultPrinter();
        ShowPrinter();
      }
      BringToFront();
      return 1;
    default:
      return 1;
  }
}

// Takes the place of the dialog's OK: with 23 plot windows the first 20 are chosen, and copies
// keeps the value the caller passed in.
void printDialog::Replay() {
  if (m_printer) m_printer->readDefaultPrinter();
  chosen = PlotWindowsInListOrder();
  if (chosen.size() > static_cast<std::size_t>(kMaxSelected)) chosen.resize(kMaxSelected);
  m_result = IDOK;
}

int RunPrintDialog(CPrinterInfo* printer, PagePrinter* job, const char* templateModule, HWND owner, int* copies,
                   std::vector<PlotWindow*>* chosen, const PrintDialogsForm* form) {
  printDialog dialog(printer, job, templateModule, form);
  if (copies) dialog.copies = *copies;
  const int result = dialog.DoModal(owner);
  // A result of 0 counts as Cancel too, so the outputs are written only for a real answer. Both
  // output pointers may be null.
  if (result == IDCANCEL || result == 0) return IDCANCEL;
  if (copies) *copies = dialog.copies;
  if (chosen) *chosen = dialog.chosen;
  return result;
}
