// The Print dialog ("DLGPRINT") of the schematic editor: the pages to
// print, fitted or at a zoom factor, the orientation, the selected area
// alone, the margins (through the Page Setup dialog) and the printer.
#pragma once

#include "schematic/commands/print_pages.h"
#include "schematic/dialogs/sch_dialog.h"

class CPrintDlg : public CSchDialog {
 public:
  explicit CPrintDlg(const CPrintDialogRecord& record);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // The record with the user's choices, after OK.
  const CPrintDialogRecord& Record() const { return m_record; }

  static constexpr int kPrinter = 601;
  static constexpr int kPages = 401;
  static constexpr int kFit = 101;
  static constexpr int kZoom = 102;
  static constexpr int kZoomText = 301;
  static constexpr int kLandscape = 103;
  static constexpr int kPortrait = 104;
  static constexpr int kAreaOnly = 201;
  static constexpr int kSelectAll = 501;
  static constexpr int kPageSetup = 502;
  static constexpr int kPrinterSelect = 503;

 private:
  void TakePageFlags();
  void PageSetup();
  void PrinterSelect();

  CPrintDialogRecord m_record;
};

// The Print command's dialog on its record (a CPrintDialogRecord): IDOK
// with the record updated, else IDCANCEL.
int RunPrintDialog(CDialogRecord* record);

// A whole number from minimum to maximum in text (blanks around it
// allowed): false for anything else, without overflow.
bool ReadWholeNumber(const char* text, long minimum, long maximum, long* value);
