// The Print dialog ("DLGPRINT") of the schematic editor: the pages to
// print, fitted or at a zoom factor, the orientation, the selected area
// alone, the margins (through the Page Setup dialog) and the printer.
#pragma once

#include <string>
#include <vector>

#include "schematic/commands/print_pages.h"
#include "schematic/dialogs/sch_dialog.h"

// The orientation picture of the print dialogs (control 1001): the icons
// "LandIcon" and "PortIcon", loaded when the dialog is made (loaded icons
// are shared by the program, so nothing is left to free when it goes).
class COrientationPicture {
 public:
  static constexpr int kPicture = 1001;
  COrientationPicture();
  // The landscape or the portrait icon into dialog's picture.
  void Show(CSchDialog* dialog, bool landscape) const;

 private:
  HICON m_landscape = nullptr;
  HICON m_portrait = nullptr;
};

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
  COrientationPicture m_picture;
};

// The print record of library symbols, changed in place by the dialog.
struct CPrintSymbolsRecord {
  int units = 'i';  // of the margin texts
  int currentOnly = 0;
  int image = 0;
  int data = 0;
  int attributes = 0;
  int pinData = 0;
  // One bit per symbol of the library, in library order: symbol n is bit
  // n mod 8 of byte n / 8.
  std::vector<unsigned char> symbols;
  int scaling = 0;      // 1 one symbol per printer page, 2 the zoom factor
  int orientation = 0;  // 1 landscape, 2 portrait
  std::string printerText;
  std::string zoomText;  // percent
  std::string margins[4];
};

class CLibraryFile;
struct CNamePair;

// The symbol editor's Print ("DLGPRSYM"): the symbols to print (or the
// current one only), what of each, the scaling, orientation, margins and
// printer.
class CPrintSymbolsDlg : public CSchDialog {
 public:
  CPrintSymbolsDlg(CPrintSymbolsRecord* record, const CLibraryFile* library);
  ~CPrintSymbolsDlg() override;
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kSymbols = 401, kSelectAll = 501, kFit = 101, kZoom = 102, kZoomText = 301;
  static constexpr int kLandscape = 103, kPortrait = 104, kPrinterSelect = 503, kPrinter = 601, kPageSetup = 502;
  static constexpr int kImage = 202, kData = 203, kAttributes = 204, kPinData = 205, kCurrentOnly = 201;

 private:
  int SelectedCount();

  CPrintSymbolsRecord* m_record;
  const CLibraryFile* m_library;
  CNamePair* m_names = nullptr;
  int m_count = 0;
  COrientationPicture m_picture;
};

// The Page Setup dialog on four margin texts (left, top, right, bottom)
// over owner, which is busy meanwhile; after OK the texts are replaced.
void EditPrintMargins(CSchDialog* owner, int units, std::string margins[4]);
// "<printer> on <port>" of the program's printer; after the system's
// printer set-up over owner (busy meanwhile) in SelectPrinter.
std::string CurrentPrinterText();
std::string SelectPrinter(CSchDialog* owner);

// The Print command's dialog on its record (a CPrintDialogRecord): IDOK
// with the record updated, else IDCANCEL.
int RunPrintDialog(CDialogRecord* record);

// A whole number from minimum to maximum in text (blanks around it
// allowed): false for anything else, without overflow.
bool ReadWholeNumber(const char* text, long minimum, long maximum, long* value);
