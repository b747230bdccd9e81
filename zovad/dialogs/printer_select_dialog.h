// The printer select dialog "DLGPRSETUP": the system's default printer or
// one of the printers the system profile lists. Choosing a printer writes
// it as the "device" of section "windows" of the system profile, which
// every program of the machine reads as its default printer; the host's
// own printer set-up is never touched. It takes no part in command files:
// while one plays it is not shown and answers 0.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

class CPrinterInfo;

class printerSelectDialog : public CCmdDialog {
 public:
  static constexpr int kMaxPrinters = 20;
  static constexpr int kDefault = 101;
  static constexpr int kSpecific = 102;
  static constexpr int kSetup = 501;
  static constexpr int kCurrent = 601;
  static constexpr int kPrinters = 801;

  struct Printer {
    std::string device;  // up to 39 characters
    std::string driver;  // up to 9
    std::string port;    // up to 39
  };

  explicit printerSelectDialog(CPrinterInfo* printer);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;

  // The printers found (in profile order, at most kMaxPrinters).
  const std::vector<Printer>& Printers() const { return m_printers; }

 private:
  // The selected printer as the profile's default printer.
  void WriteChosen();
  static void WriteDevice(const Printer& p);

  CPrinterInfo* m_printer;
  Printer m_saved;
  std::vector<Printer> m_printers;
  bool m_untouched = true;
  bool m_setupWrote = false;
};

// Runs the printer select dialog over owner on printer: 1 when it closed
// with Specific Printer checked (the caller reads its printer again), 0 on
// OK with Default Printer checked, on Cancel, without a printer and while
// a command source plays.
int RunPrinterSelect(CPrinterInfo* printer, HWND owner);
