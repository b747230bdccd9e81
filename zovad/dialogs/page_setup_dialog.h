// The page set-up dialog "DLGPAGE": margins, plots per page, orientation,
// border, plot titles and the place of the cursor information of printed
// plots; it opens the header and footer dialogs, picks the printer font and
// stores the print defaults in section "Zovad PageSetup" of the suite ini
// file. It takes no part in command files: while one plays it is not shown
// and the print settings stay as they are.
#pragma once

#include "zovad/dialogs/cmd_dialog.h"

class PagePrinter;

constexpr unsigned kTextMarginInvalid = 46100;  // "Text for margin value is not valid"
constexpr unsigned kTextMarginsTooLarge = 46101;

// Reads a margin field: digits with at most one "." (an empty field is 0).
// False for anything else (a sign, an exponent, a second point, blanks) or
// a field longer than 23 characters.
bool PageMarginRead(const char* text, float* value);

// Whether plotsPerPage plots of at least minimum inches each way fit a page
// of width x height millimetres with these margins (inches).
bool PagePlotsFit(double width, double height, int plotsPerPage, float left, float top, float right, float bottom,
                  double minimum);

// What Set Default and Reset Default store.
struct PageSetupDefaults {
  int plotsPerPage = 1;
  float topMargin = 0.5f, bottomMargin = 0.5f, leftMargin = 0.5f, rightMargin = 0.5f;
  int drawBorder = 1, plotTitles = 1;
  int portrait = 0;
  int cursorInfo = 1;  // the page printer's place (0 top, 1 bottom, 2 right, 3 left, 4 none)
};

// The one place where the page dialogs write their keys of section "Zovad
// PageSetup" (the header and footer dialog's texts included).
void PageSetupKeyWrite(const char* key, const char* value);
void PageSetupDefaultsWrite(const PageSetupDefaults& values);

class CPageSetupDlg : public CCmdDialog {
 public:
  // cursorInfoEnabled off disables the five cursor-information buttons;
  // fromPrintDialog: opened from the print dialog.
  CPageSetupDlg(int cursorInfoEnabled, int fromPrintDialog);
  ~CPageSetupDlg() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override;

  int cursorInfoEnabled;
  int fromPrintDialog;
  double pageWidth = 0, pageHeight = 0;  // printable page in millimetres
  double minimumPlotSize = 1.5;          // inches
  int plotsPerPage = 1;
  int drawBorder = 1, plotTitles = 1;
  float topMargin = 0.5f, bottomMargin = 0.5f, leftMargin = 0.5f, rightMargin = 0.5f;
  int portrait = 0;
  int cursorInfo = 1;   // 0 top, 1 bottom, 2 right, 3 left, 4 none
  HBITMAP pictures[12] = {};  // landscape 1 2 3 4 6 9, then portrait

  // The print settings the Header..., Footer... and Select Font... buttons
  // work on (null: those buttons do nothing).
  PagePrinter* settings = nullptr;

 private:
  int ReadMargins();
  void ReadChecks();
  void ShowValues();
  static DlgPosition place_;
};

// File/Page Setup: runs the dialog on the print settings and, on any result
// but Cancel, copies its values back; when it was not opened from the print
// dialog it also gives the orientation to the program's printer defaults.
// pageWidth and pageHeight (millimetres) are the print dialog's printer's;
// 0 takes the default printer's page. The dialog's result; 0 at once while
// a command source plays.
int EditPageSetup(PagePrinter* settings, int cursorInfoEnabled, HWND owner, int fromPrintDialog,
                  double pageWidth = 0, double pageHeight = 0);
