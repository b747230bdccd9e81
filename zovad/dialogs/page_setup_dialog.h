// The page set-up dialog "DLGPAGE": margins, plots per page, orientation,
// border, plot titles and the place of the cursor information of printed
// plots; it opens the header and footer dialogs, picks the printer font and
// stores the print defaults in the program's page set-up section of the
// suite ini file (that of the print settings: "Zovad PageSetup" in the
// viewer). A
// program that prints through its own printer information (the model
// editor) gives the dialog that printer and its own template: the dialog
// then checks the printer when it opens, offers Print, the printer's set-up
// and the printer choice, and keeps a scale flag. It takes no part in
// command files: while one plays it is not shown and the print settings
// stay as they are.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class CPrinterInfo;
class PagePrinter;

// Results besides OK and Cancel: OK after the printer was changed through
// the printer choice, and Print.
constexpr int kPageSetupPrinterChanged = 10;
constexpr int kPageSetupPrint = 20;
// The help context of the page set-up and print dialogs over a program's
// printer information.
constexpr int kPrintDialogsHelpContext = 4096;

constexpr unsigned kTextMarginInvalid = 46100;  // "Text for margin value is not valid"
constexpr unsigned kTextMarginsTooLarge = 46101;

// What tells one program's page set-up and print dialogs from another's
// over the same printer information: their templates, help context and
// messages, whether Set Default stores the cursor block's place, and the
// tag the print list puts before each window's title. The defaults are the
// model editor's.
struct PrintDialogsForm {
  const char* templateModule = nullptr;
  int helpContext = kPrintDialogsHelpContext;
  unsigned marginInvalid = kTextMarginInvalid;
  unsigned marginsTooLarge = kTextMarginsTooLarge;
  unsigned copiesMissing = 4404;
  unsigned noPlotSelected = 4405;
  bool writesCursorInfo = true;
  // The tag of the window numbered n (from 1); null: none.
  std::string (*windowTag)(int n) = nullptr;
};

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
  int useScale = -1;   // written as UseScale when 0 or 1 (a program without the flag: -1)
  bool writesCursorInfo = true;  // CursorInformation written
};

// The one place where the page dialogs write their keys, in the section of
// the program's print settings (the header and footer dialog's texts
// included).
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
  int useScale = -1;          // the scale flag (check box 201 where there is one); -1 none
  int printerChanged = 0;     // the printer choice changed the printer

  // The program's printer (null: the viewer's default printer and no
  // printer buttons): checked when the dialog opens (the dialog closes at
  // once without one), set up by "Pri&nter Setup..." (505) and chosen by
  // "Printer &Select..." (507, the printer select dialog).
  CPrinterInfo* printer = nullptr;

  // The print settings the Header..., Footer... and Select Font... buttons
  // work on (null: those buttons do nothing).
  PagePrinter* settings = nullptr;

  // The program's form over printer (null: the model editor's).
  const PrintDialogsForm* form = nullptr;

 private:
  int ReadMargins();
  // OK and Print: the margins read and fitting the page.
  int MarginsFit();
  void ReadChecks();
  void ShowValues();
  static DlgPosition place_;
};

// File/Page Setup: runs the dialog on the print settings and, on any result
// but Cancel, copies its values back; when it was not opened from the print
// dialog it also gives the orientation to the program's printer defaults.
// pageWidth and pageHeight (millimetres) are the print dialog's printer's;
// 0 takes the page of printer when given (read as the dialog opens), else
// the default printer's. With printer, templateModule names the module of
// the program's own "DLGPAGE" and the scale flag is carried (always 0 back:
// the template has no box for it). The dialog's result (IDOK, IDCANCEL,
// kPageSetupPrinterChanged, kPageSetupPrint); 0 at once while a command
// source plays.
// A form (null: the model editor's) gives the template module instead.
int EditPageSetup(PagePrinter* settings, int cursorInfoEnabled, HWND owner, int fromPrintDialog,
                  double pageWidth = 0, double pageHeight = 0, CPrinterInfo* printer = nullptr,
                  const char* templateModule = nullptr, const PrintDialogsForm* form = nullptr);

