// The page set-up dialog and the keys of section "Zovad PageSetup" it
// stores.
#include "zovad/dialogs/page_setup_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/printer_info.h"
#include "common/suiteini.h"
#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/page_printer.h"
#include "zovad/dialogs/header_footer_dialog.h"
#include "zovad/dialogs/printer_select_dialog.h"

namespace {

// Longest margin text that PageMarginRead accepts, in characters. ReadMargins sizes its buffer
// from it, so the two change together.
constexpr int kMarginRoom = 23;
// The position in this list is the shared index for the combo entries, the pictures and PlotIndex.
// A new count needs its place in all three and a case in PagePlotsFit.
constexpr int kPlotCounts[6] = {1, 2, 3, 4, 6, 9};
constexpr const char* kPlotEntries[6] = {"1 Plot/Page", "2 Plot/Page", "3 Plot/Page",
                                         "4 Plot/Page", "6 Plot/Page", "9 Plot/Page"};
// Six landscape pictures, then six portrait ones, each half in the order of kPlotCounts.
// OnDrawItem relies on this layout.
constexpr const char* kPictureNames[12] = {"Landscape1", "Landscape2", "Landscape3", "Landscape4",
                                           "Landscape6", "Landscape9", "Portrait1",  "Portrait2",
                                           "Portrait3",  "Portrait4",  "Portrait6",  "Portrait9"};
// Margin edits left, top, right, bottom.
constexpr int kMarginIds[4] = {301, 302, 303, 304};
// Cursor-information buttons by place (top, bottom, right, left, none).
constexpr int kCursorIds[5] = {205, 206, 208, 207, 209};
constexpr int kPicture = 506;
constexpr int kPlotsCombo = 801;

// A count that is not in the list gives 0, so the combo and the picture show one plot per page
// while the stored count stays as it was.
int PlotIndex(int plots) {
  for (int k = 0; k < 6; ++k)
    if (kPlotCounts[k] == plots) return k;
  return 0;
}

void WriteInt(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  PageSetupKeyWrite(key, text);
}

// Two decimals are kept: a margin of 0.333 is stored as "0.33".
void WriteMargin(const char* key, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  PageSetupKeyWrite(key, text);
}

// The default printer's page in millimetres, on its side when landscape.
void DefaultPrinterPage(int portrait, double* width, double* height) {
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  // The driver takes dmOrientation into account only when its bit is set in dmFields.
  dm.dmFields |= DM_ORIENTATION;
  dm.dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  *width = *height = 0;
  // An information context is enough to ask for the size, since nothing is drawn. If it cannot be
  // created, both sizes stay 0.
  if (HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, &dm)) {
    *width = GetDeviceCaps(ic, HORZSIZE);
    *height = GetDeviceCaps(ic, VERTSIZE);
    DeleteDC(ic);
  }
}

// The face name the printer font keeps after Select Font... (the font
// record holds a pointer).
char g_printerFace[LF_FACESIZE];

}  // namespace

// Accepts only digits and at most one point, so signs, exponents and blanks are refused before
// strtod sees them. Empty text counts as 0, and ".5" gives 0.5. On refusal *value is left
// untouched.
bool PageMarginRead(const char* text, float* value) {
  if (!text) return false;
  const std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(kMarginRoom)) return false;
  int points = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (text[k] == '.') {
      if (++points > 1) return false;
    } else if (text[k] < '0' || text[k] > '9') {
      return false;
    }
  }
  *value = n == 0 ? 0.0f : static_cast<float>(std::strtod(text, nullptr));
  return true;
}

// Page sizes come in millimetres, margins and the minimum in inches. The room inside the margins
// is divided into the grid for the plot count, and each cell must reach the minimum both ways. A
// page of 210 x 297 with margins of 0.5 leaves about 7.27 x 10.69; six plots make cells of about
// 3.63 x 3.56, which fit a minimum of 3 but not one of 3.6.
bool PagePlotsFit(double width, double height, int plotsPerPage, float left, float top, float right, float bottom,
                  double minimum) {
  double w = width / 25.4 - (static_cast<double>(left) + right);
  double h = height / 25.4 - (static_cast<double>(top) + bottom);
  // Two and three plots are stacked, so only the height is divided. A count without a case is
  // measured as one plot.
  switch (plotsPerPage) {
    case 2: h /= 2; break;
    case 3: h /= 3; break;
    case 4: w /= 2; h /= 2; break;
    case 6: w /= 2; h /= 3; break;
    case 9: w /= 3; h /= 3; break;
    default: break;
  }
  // A cell exactly as large as the minimum still fits.
  return !(minimum > w || minimum > h);
}

void PageSetupKeyWrite(const char* key, const char* value) {
  // The section of the program's print settings (the viewer's before any).
  const PageSetupKeys& keys = g_pagePrinter && g_pagePrinter->keys ? *g_pagePrinter->keys : ViewerPageSetupKeys();
  // A null key writes nothing, and a null value is written as empty text.
  if (key) WriteProfileValue(keys.section, key, value ? value : "", nullptr);
}

void PageSetupDefaultsWrite(const PageSetupDefaults& v) {
  WriteInt("PlotsPerPage", v.plotsPerPage);
  WriteMargin("TopMargin", v.topMargin);
  WriteMargin("BottomMargin", v.bottomMargin);
  WriteMargin("LeftMargin", v.leftMargin);
  WriteMargin("RightMargin", v.rightMargin);
  WriteInt("DrawBorder", v.drawBorder ? 1 : 0);
  // A negative useScale means the dialog has no such setting, and the key is then left as it is in
  // the file.
  if (v.useScale >= 0) WriteInt("UseScale", v.useScale ? 1 : 0);
  WriteInt("PlotTitles", v.plotTitles ? 1 : 0);
  // The key holds 2 for portrait and 1 for landscape, the reverse of the numbers EditPageSetup
  // passes to PrinterSetOrientation.
  WriteInt("PaperOrientation", v.portrait ? 2 : 1);
  if (v.writesCursorInfo) WriteInt("CursorInformation", PageCursorKeyValue(v.cursorInfo));
}

// Shared by all instances, so it outlasts the dialog object that EditPageSetup makes anew for each
// call.
DlgPosition CPageSetupDlg::place_;

CPageSetupDlg::CPageSetupDlg(int cursorInfoEnabled_, int fromPrintDialog_)
    : CCmdDialog(0), cursorInfoEnabled(cursorInfoEnabled_), fromPrintDialog(fromPrintDialog_) {
  SetTemplate("DLGPAGE");
  for (int k = 0; k < 12; ++k) pictures[k] = LoadBitmap(nullptr, kPictureNames[k]);
}

// The dialog owns the bitmaps loaded in the constructor; one that failed to load is null and is
// skipped.
CPageSetupDlg::~CPageSetupDlg() {
  for (HBITMAP b : pictures)
    if (b) DeleteObject(b);
}

DlgPosition* CPageSetupDlg::GetPositionRecord() { return &place_; }

// Carries the members to the controls, the opposite way to ReadChecks and ReadMargins. Text typed
// but not yet read is overwritten.
void CPageSetupDlg::ShowValues() {
  const float margins[4] = {leftMargin, topMargin, rightMargin, bottomMargin};
  for (int k = 0; k < 4; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(margins[k]));
    SetItemText(kMarginIds[k], text);
  }
  CheckRadioButton(m_hWnd, 203, 204, portrait ? 204 : 203);
  if (drawBorder) CheckItem(202);
  else UncheckItem(202);
  if (plotTitles) CheckItem(210);
  else UncheckItem(210);
  // A place outside 0 to 4 is shown as the nearest one, so 7 selects the "none" button; the member
  // itself is not corrected.
  CheckRadioButton(m_hWnd, 205, 209, kCursorIds[std::clamp(cursorInfo, 0, 4)]);
  SetComboCurSel(kPlotsCombo, PlotIndex(plotsPerPage));
  InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, FALSE);
}

int CPageSetupDlg::OnInitDialog() {
  if (printer) {
    m_helpId = form ? form->helpContext : kPrintDialogsHelpContext;
    // Without a readable default printer the dialog closes at once as cancelled, so EditPageSetup
    // copies no values back.
    if (!printer->readDefaultPrinter()) {
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    }
    // Taken once: a printer chosen later does not change the page here.
    if (pageWidth <= 0 || pageHeight <= 0) {
      pageWidth = printer->GetPageWidth(1);
      pageHeight = printer->GetPageHeight(1);
    }
    if (fromPrintDialog) DisableItem(504);
  }
  // The entries must be in the combo before ShowValues selects one of them.
  for (const char* entry : kPlotEntries) AddComboString(kPlotsCombo, entry);
  for (int id : kCursorIds)
    if (!cursorInfoEnabled) DisableItem(id);
  ShowValues();
  return 1;
}

// All four fields are parsed before any member is set, so one bad field leaves the earlier margins
// whole. Returns 0 after the message.
int CPageSetupDlg::ReadMargins() {
  float values[4] = {};
  for (int k = 0; k < 4; ++k) {
    // Room for one character more than PageMarginRead accepts, plus the terminator, so that a text
    // that is too long is refused instead of being cut to a valid length.
    char text[kMarginRoom + 2];
    GetItemText(kMarginIds[k], text, sizeof text);
    if (!PageMarginRead(text, &values[k])) {
      Host().MessageBoxWarning(GetErrorText(form ? form->marginInvalid : kTextMarginInvalid), m_hWnd);
      return 0;
    }
  }
  leftMargin = values[0];
  topMargin = values[1];
  rightMargin = values[2];
  bottomMargin = values[3];
  return 1;
}

// The gate for OK and Print. The members take the typed values even when the plots turn out not to
// fit, but the caller's settings change only after the dialog ends.
int CPageSetupDlg::MarginsFit() {
  ReadChecks();
  if (!ReadMargins()) return 0;
  if (!PagePlotsFit(pageWidth, pageHeight, plotsPerPage, leftMargin, topMargin, rightMargin, bottomMargin,
                    minimumPlotSize)) {
    Host().MessageBoxWarning(GetErrorText(form ? form->marginsTooLarge : kTextMarginsTooLarge), m_hWnd);
    return 0;
  }
  return 1;
}

// The check boxes have no case in OnControl; their state is fetched here when a button needs it.
// The radio buttons and the combo update their members at each click.
void CPageSetupDlg::ReadChecks() {
  drawBorder = IsItemChecked(202) == BST_CHECKED ? 1 : 0;
  // A template without the scale box reads it as off.
  if (useScale >= 0) useScale = GetDlgItem(m_hWnd, 201) && IsItemChecked(201) == BST_CHECKED ? 1 : 0;
  plotTitles = IsItemChecked(210) == BST_CHECKED ? 1 : 0;
}

int CPageSetupDlg::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case 203:
    case 204:
      if (code == BN_CLICKED) {
        portrait = id == 204;
        InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, FALSE);
      }
      return 1;
    case 205: case 206: case 207: case 208: case 209:
      if (code == BN_CLICKED)
        for (int k = 0; k < 5; ++k)
          if (kCursorIds[k] == id) cursorInfo = k;
      return 1;
    case kPlotsCombo:
      if (code == CBN_SELCHANGE) {
        const LRESULT sel = GetComboCurSel(kPlotsCombo);
        // With nothing selected the combo returns a negative index, and the count is then kept.
        if (sel >= 0 && sel < 6) plotsPerPage = kPlotCounts[sel];
        InvalidateRect(GetDlgItem(m_hWnd, kPicture), nullptr, FALSE);
      }
      return 1;
    case 502:
    case 503:
      if (code == BN_CLICKED) {
        EditHeaderFooter(settings, id == 502 ? 0 : CHeaderFooterDlg::kFooterMode, m_hWnd);
        BringToFront();
      }
      return 1;
    case 510:
      // The font goes straight into settings once the font dialog is confirmed; it is not among
      // the values EditPageSetup copies after OK.
      if (code == BN_CLICKED && settings) {
        LOGFONT font{};
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", settings->font.face ? settings->font.face : "");
        // The size is kept in tenths of a point: a character height in
        // pixels of the screen.
        HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        // 720 is 72 points to the inch times ten, and 360 is the half for rounding. Size 100 (10
        // points) at 96 dpi gives -(9600 + 360) / 720 = -13. The negative sign asks for character
        // height, not cell height.
        font.lfHeight = -(settings->font.size * dpi + 360) / 720;
        font.lfWeight = settings->font.weight;
        font.lfItalic = settings->font.italic ? 1 : 0;
        CHOOSEFONT cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = m_hWnd;
        cf.lpLogFont = &font;
        cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;
        if (ChooseFont(&cf)) {
          // The LOGFONT is local to this case, so the name is copied to storage that outlives it
          // before settings points there.
          std::snprintf(g_printerFace, sizeof g_printerFace, "%s", font.lfFaceName);
          settings->font.face = g_printerFace;
          settings->font.italic = font.lfItalic ? 1 : 0;
          // iPointSize is also in tenths of a point, so it needs no conversion.
          settings->font.size = cf.iPointSize;
          settings->font.weight = font.lfWeight;
        }
      }
      return 1;
    // Both buttons store the dialog's values as defaults in the ini file and leave the dialog
    // open; 509 first puts the built-in values in. The caller's settings are not touched here.
    case 508:
    case 509: {
      if (code != BN_CLICKED) return 1;
      if (id == 509) {
        topMargin = bottomMargin = leftMargin = rightMargin = 0.5f;
        portrait = 0;
        drawBorder = plotTitles = 1;
        cursorInfo = kPageCursorBottom;
        plotsPerPage = 1;
        ShowValues();
        // The fields show the reset margins as typed, not in the stored form.
        for (int marginId : kMarginIds) SetItemText(marginId, "0.5");
      }
      ReadChecks();
      // An invalid margin stops the whole write, so the keys are never stored in part because of
      // it.
      if (!ReadMargins()) return 1;
      PageSetupDefaults v;
      v.plotsPerPage = plotsPerPage;
      v.topMargin = topMargin;
      v.bottomMargin = bottomMargin;
      v.leftMargin = leftMargin;
      v.rightMargin = rightMargin;
      v.drawBorder = drawBorder;
      v.plotTitles = plotTitles;
      v.portrait = portrait;
      v.cursorInfo = cursorInfo;
      v.useScale = useScale;
      v.writesCursorInfo = !form || form->writesCursorInfo;
      PageSetupDefaultsWrite(v);
      return 1;
    }
    case 504:
      if (code == BN_CLICKED && printer && MarginsFit()) {
        // This result is neither 0 nor IDCANCEL, so EditPageSetup takes over the edited values
        // before its caller sees the request to print.
        m_result = kPageSetupPrint;
        EndDialog(m_hWnd, 1);
      }
      return 1;
    case 505:
      if (code == BN_CLICKED && printer) {
        printer->PrinterSetup(1);
        BringToFront();
      }
      return 1;
    case 507:
      if (code == BN_CLICKED && printer) {
        // A printer chosen here is the one the print dialog shows next; the
        // page size stays the one taken when the dialog opened.
        if (RunPrinterSelect(printer, m_hWnd)) {
          printerChanged = 1;
          printer->readDefaultPrinter();
        }
        BringToFront();
      }
      return 1;
    case IDOK:
      if (!MarginsFit()) return 1;
      // A separate result tells the caller that the printer changed as well; otherwise the base
      // class finishes OK.
      if (printerChanged) {
        m_result = kPageSetupPrinterChanged;
        EndDialog(m_hWnd, 1);
        return 1;
      }
      return CCmdDialog::OnControl(id, code, lParam);
    case IDCANCEL:
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return 1;
  }
}

int CPageSetupDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kPicture || !item) return 0;
  // Only a full redraw paints; focus and selection changes are accepted without drawing. Portrait
  // with four plots gives 6 + 3 = 9, "Portrait4".
  if (item->itemAction & ODA_DRAWENTIRE) DrawBitmapItem(pictures[(portrait ? 6 : 0) + PlotIndex(plotsPerPage)], item);
  return 1;
}

// The dialog works on copies of the page values, and they return to settings only when it ends
// with something other than 0 or IDCANCEL. The result is passed on, so the caller can tell OK,
// Print and a changed printer apart.
int EditPageSetup(PagePrinter* settings, int cursorInfoEnabled, HWND owner, int fromPrintDialog, double pageWidth,
                  double pageHeight, CPrinterInfo* printer, const char* templateModule,
                  const PrintDialogsForm* form) {
  if (!settings) return 0;
  CPageSetupDlg dialog(cursorInfoEnabled, fromPrintDialog);
  dialog.settings = settings;
  dialog.printer = printer;
  dialog.form = form;
  // From 0 on, ReadChecks follows the scale box and PageSetupDefaultsWrite stores its key.
  if (printer) dialog.useScale = 0;
  // The module named by the form takes precedence over the argument.
  if (form && form->templateModule) templateModule = form->templateModule;
  if (templateModule) dialog.SetTemplateModule(templateModule);
  dialog.plotsPerPage = settings->plotsPerPage;
  dialog.drawBorder = settings->drawBorder;
  dialog.plotTitles = settings->plotTitles;
  dialog.topMargin = settings->topMargin;
  dialog.bottomMargin = settings->bottomMargin;
  dialog.leftMargin = settings->leftMargin;
  dialog.rightMargin = settings->rightMargin;
  dialog.portrait = settings->portrait;
  dialog.cursorInfo = settings->cursorInfo;
  // The page size comes from the caller if both sizes are positive, else from the given printer in
  // OnInitDialog, else from the default printer here.
  if (pageWidth > 0 && pageHeight > 0) {
    dialog.pageWidth = pageWidth;
    dialog.pageHeight = pageHeight;
  } else if (!printer) {
    DefaultPrinterPage(settings->portrait, &dialog.pageWidth, &dialog.pageHeight);
  }
  const int result = dialog.DoModal(owner);
  if (result == IDCANCEL || result == 0) return result;
  settings->plotsPerPage = dialog.plotsPerPage;
  settings->drawBorder = dialog.drawBorder;
  settings->plotTitles = dialog.plotTitles;
  settings->topMargin = dialog.topMargin;
  settings->bottomMargin = dialog.bottomMargin;
  settings->leftMargin = dialog.leftMargin;
  settings->rightMargin = dialog.rightMargin;
  settings->portrait = dialog.portrait;
  settings->cursorInfo = dialog.cursorInfo;
  if (!fromPrintDialog) Host().PrinterSetOrientation(dialog.portrait ? 1 : 2);
  return result;
}
