// The stimulus editor's page settings, printer and printing.
#include "tivak/view/stim_printing.h"

#include "tivak/dialogs/header_dialogs.h"
#include "winlayer/wl_status.h"

namespace {

stimPrinting* g_printing = nullptr;

}  // namespace

stimPrinting::stimPrinting(const wlPrinterCalls& calls) : m_calls(calls), m_settings(&tivakPageSetupKeys()) {
  g_printing = this;
  // The header and footer dialog the page set-up opens is the editor's.
  UseHeaderFooterForm(&tivakHeaderFooterForm());
}

stimPrinting::~stimPrinting() {
  if (g_printing == this) {
    g_printing = nullptr;
    UseHeaderFooterForm(nullptr);
  }
}

stimPrinting* stimPrinting::current() { return g_printing; }

void stimPrinting::printWindows(const std::vector<PlotWindow*>& chosen, int copies, HWND owner) {
  wlPrintPlotWindows(m_settings, m_printer, chosen, copies, owner, m_calls,
                     [](const char* text) { wlStatusLine::setText(text, 0, 0); });
}
