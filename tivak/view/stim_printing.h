// The stimulus editor's printing object: its page settings (section
// "Stimulus Editor PageSetup": plot windows to a page, margins, border,
// titles, orientation, the header and footer texts, no cursor block) read
// when it is made, its printer, and the printing of plot windows over the
// window layer's print job.
#pragma once

#include <vector>

#include "common/printer_info.h"
#include "plot/window/page_printer.h"
#include "winlayer/wl_print_job.h"

class PlotWindow;

class stimPrinting {
 public:
  // calls: the printing calls the jobs make (the platform's by default).
  explicit stimPrinting(const wlPrinterCalls& calls = wlPlatformPrinterCalls());
  ~stimPrinting();
  stimPrinting(const stimPrinting&) = delete;
  stimPrinting& operator=(const stimPrinting&) = delete;

  PagePrinter& settings() { return m_settings; }
  CPrinterInfo& printer() { return m_printer; }

  // Prints chosen in order with copies over owner, settings().plotsPerPage
  // to a page; the status line shows the page being printed.
  void printWindows(const std::vector<PlotWindow*>& chosen, int copies, HWND owner);

  // The object of the running program (null when none is made).
  static stimPrinting* current();

 private:
  const wlPrinterCalls& m_calls;
  CPrinterInfo m_printer;
  PagePrinter m_settings;
};
