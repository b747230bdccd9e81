// The header and footer dialog "DLGHEADER": the three texts printed at the
// left, centre and right of the header or the footer of printed pages, with
// one picture button per code that printing replaces ("&D" today's date,
// "&N" the page number, "&P" what tells the sections apart, ...), Set
// Default (the texts stored in section "Zovad PageSetup") and Reset Default
// (the built-in texts, stored at once). It has no replay: while a command
// source plays it returns 0 at once.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class PagePrinter;

constexpr unsigned kTextHeaderCaption = 46110;  // "Header"
constexpr unsigned kTextFooterCaption = 46111;  // "Footer"

// What tells one program's form of the dialog from another's.
struct HeaderFooterForm {
  // The module whose "DLGHEADER" is shown (null: the first registered).
  const char* templateModule = nullptr;
  // The code buttons from 504 on the template carries: date, time, page,
  // then the run's date, time, title, temperature and the sections' code.
  int codeButtons = 8;
  // Reset Default gives a header three empty texts instead of the built-in
  // ones (a footer always gets its built-in texts).
  bool emptyHeaderDefaults = false;
  // The help context of the dialog (0: none).
  int helpContext = 0;
  // Which code each button from 504 on inserts, as an index into the list
  // above with the window title's "&I" (pictures "But_Title") as 8; null:
  // the list in its order.
  const int* codeOrder = nullptr;
};

class CHeaderFooterDlg : public CCmdDialog {
 public:
  static constexpr int kFooterMode = 3;
  static constexpr int kTextRoom = 511;  // characters of one text

  // mode 3: the footer; any other value the header.
  explicit CHeaderFooterDlg(int mode, const HeaderFooterForm& form = HeaderFooterForm());
  ~CHeaderFooterDlg() override;

  // Texts by index: 0 header left, 1 header right, 2 header centre, 3
  // footer left, 4 footer right, 5 footer centre; cut to 511 characters.
  void SetText(int index, const char* text);
  // Null for another index.
  const char* GetText(int index) const;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override;

  int mode;
  int lastEdit = 301;  // the edit that last had the focus
  bool perfEnabled = false;

 private:
  // The texts of 301, 302, 303 (at most 511 characters each).
  void ReadEdits(std::string parts[3]);
  // Stores parts (left, centre, right) under the keys of the mode.
  void StoreDefaults(const std::string parts[3]) const;
  int FirstIndex() const { return mode == kFooterMode ? 3 : 0; }

  HeaderFooterForm form_;
  std::string texts_[6];
  HBITMAP bitmaps_[8][3] = {};  // per code button: normal, pressed, focused
  HBITMAP perfDisabled_ = nullptr;
  static DlgPosition place_;
};

// The form the header and footer dialog takes when its caller names none:
// the program's, given once at its start (null, the default: the viewer's).
void UseHeaderFooterForm(const HeaderFooterForm* form);

// The print settings' header or footer (mode 0 or 3): the dialog on their
// six texts, all six copied back unless it ends with Cancel. The result.
int EditHeaderFooter(PagePrinter* settings, int mode, HWND owner, const HeaderFooterForm* form = nullptr);
