// The Print dialog over the print command's record.
#include "schematic/dialogs/print_dialogs.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/dialogs/choice_lists.h"
#include "schematic/dialogs/page_dialogs.h"

#include <algorithm>

namespace {

// Runs two modal dialogs that collect print choices, one for schematic pages and one for library
// symbols, and holds the helpers they share for margins, printer text and the zoom check. Both
// fill their controls in OnInitDialog, keep them consistent in OnCommand and move their values
// into the record on IDOK, once ReadWholeNumber accepts the zoom. CPrintDlg works on a copy that
// RunPrintDialog writes back only after OK, while CPrintSymbolsDlg writes straight into the
// caller's record, margins and printer text even before OK. While a nested dialog is open,
// m_suppressed makes both ignore clicks on their check boxes and orientation buttons.
constexpr UINT kZoomRange = 24720;  // "Zoom must be between 10% and 400%"
constexpr long kZoomMinimum = 10;
constexpr long kZoomMaximum = 400;
constexpr int kTextRoom = 100;

// Orientations of the print options (the printer's own codes).
constexpr int kOrientPortrait = 1;
constexpr int kOrientLandscape = 2;

}  // namespace

bool ReadWholeNumber(const char* text, long minimum, long maximum, long* value) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // Steps over one sign and remembers only a minus. A sign with no digit right after it is refused
  // by the next test, as is an empty text.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long n = 0;
  // Once n has passed the maximum it is held near maximum + 1 instead of growing with each digit.
  // With a maximum of 400, "9999" gives 9, 99, 999 and then 401, which the range test refuses.
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    // Past the maximum's size nothing more can come into range.
    if (n > maximum + 1 || n > 1000000000L) n = maximum + 1;
    else n = n * 10 + (*p - '0');
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Anything left after the trailing blanks refuses the whole text, so "100%" and "12.5" both
  // fail.
  if (*p) return false;
  if (negative) n = -n;
  if (n < minimum || n > maximum) return false;
  // value may be null: the dialogs only want the check and store the text as typed.
  if (value) *value = n;
  return true;
}

COrientationPicture::COrientationPicture()
    : m_landscape(LoadIcon(nullptr, "LandIcon")), m_portrait(LoadIcon(nullptr, "PortIcon")) {}

void COrientationPicture::Show(CSchDialog* dialog, bool landscape) const {
  dialog->SetItemIcon(kPicture, landscape ? m_landscape : m_portrait);
}

CPrintDlg::CPrintDlg(const CPrintDialogRecord& record) : m_record(record) { SetTemplate("DLGPRINT"); }

int CPrintDlg::OnInitDialog() {
  // Any scaleType other than 2 opens as fit. CheckRadioButton clears the other button of the id
  // range, so kFit and kZoom must stay the two ends of their own range.
  CheckRadioButton(m_hWnd, kFit, kZoom, m_record.options.scaleType == 2 ? kZoom : kFit);
  CheckRadioButton(m_hWnd, kLandscape, kPortrait,
                   m_record.options.orientation == kOrientLandscape ? kLandscape : kPortrait);
  m_picture.Show(this, m_record.options.orientation == kOrientLandscape);
  SetItemText(kPrinter, m_record.options.printerText.c_str());
  // One less than the buffer that IDOK reads into, which leaves room for the terminating zero.
  LimitItemText(kZoomText, kTextRoom - 1);
  SetItemText(kZoomText, m_record.options.zoomText.c_str());
  // Without an area the box is cleared as well as disabled, so IDOK stores selectedAreaOnly as 0
  // even if the record came in with 1.
  if (m_record.areaAvailable) {
    if (m_record.options.selectedAreaOnly) CheckItem(kAreaOnly);
  } else {
    UncheckItem(kAreaOnly);
    DisableItem(kAreaOnly);
  }
  // Gives each page name exactly one flag before the flags are used as row numbers. Pages without
  // a flag so far start unselected.
  m_record.pageFlags.resize(m_record.pageNames.size(), 0);
  for (const std::string& name : m_record.pageNames) AddListString(kPages, name.c_str());
  for (size_t i = 0; i < m_record.pageFlags.size(); ++i)
    if (m_record.pageFlags[i]) SelectListItem(kPages, static_cast<int>(i));
  // Must follow the setting of the box above, because it reads the box and not the record.
  // Printing the area alone makes the choice of pages irrelevant.
  if (IsItemChecked(kAreaOnly) == BST_CHECKED) DisableItem(kPages);
  FocusItem(kPages);
  return 0;
}

// Row i of the list is taken as page i, the order in which OnInitDialog added the names, so the
// list must not be sorted.
void CPrintDlg::TakePageFlags() {
  for (size_t i = 0; i < m_record.pageFlags.size(); ++i)
    m_record.pageFlags[i] = IsListItemSelected(kPages, static_cast<int>(i)) ? 1 : 0;
}

void EditPrintMargins(CSchDialog* owner, int units, std::string margins[4]) {
  CPageMargins shown;
  shown.unit = units;
  shown.left = margins[kMarginLeft];
  shown.top = margins[kMarginTop];
  shown.right = margins[kMarginRight];
  shown.bottom = margins[kMarginBottom];
  CPageMarginsDlg dlg(shown);
  // Marks the owner busy for as long as the nested dialog runs. It is cleared before the answer is
  // looked at, so Cancel also leaves the owner usable.
  owner->m_suppressed = 1;
  const int answer = dlg.DoModalOver(owner);
  owner->m_suppressed = 0;
  // On any answer but OK the four texts stay as they were.
  if (answer != IDOK) return;
  margins[kMarginLeft] = dlg.Margins().left;
  margins[kMarginTop] = dlg.Margins().top;
  margins[kMarginRight] = dlg.Margins().right;
  margins[kMarginBottom] = dlg.Margins().bottom;
}

std::string CurrentPrinterText() {
  CPrinterInfo& printer = AppPrinterInfo();
  // The default printer is read only when no device mode is held yet, so a printer chosen earlier
  // is kept.
  if (!printer.GetDevMode()) printer.ReadDefaultPrinter();
  char text[512] = "";
  // The resource text serves as the format and must take two strings, device name first and port
  // second. A result over 511 characters is cut.
  std::snprintf(text, sizeof text, DialogText(kTextPrinterOnPort).c_str(), printer.GetDeviceName(),
                printer.GetPortName());
  return text;
}

std::string SelectPrinter(CSchDialog* owner) {
  owner->m_suppressed = 1;
  // The outcome of the set-up is not looked at: the text is built anew from the current printer
  // either way, and also when there is no application object.
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->RunPrintSetup();
  owner->m_suppressed = 0;
  return CurrentPrinterText();
}

void CPrintDlg::PageSetup() { EditPrintMargins(this, m_record.options.units, m_record.options.margins); }

void CPrintDlg::PrinterSelect() {
  m_record.options.printerText = SelectPrinter(this);
  SetItemText(kPrinter, m_record.options.printerText.c_str());
}

int CPrintDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kPages) {
    if (code == LBN_SELCHANGE) TakePageFlags();
    return 1;
  }
  // Only the enabled state of the page list changes here. Its selection stays, so unchecking the
  // box brings the earlier choice of pages back into use.
  if (id == kAreaOnly && code == BN_CLICKED && !m_suppressed) {
    if (IsItemChecked(kAreaOnly) == BST_CHECKED)
      DisableItem(kPages);
    else
      EnableItem(kPages);
    return 1;
  }
  // The picture follows the orientation chosen.
  if ((id == kLandscape || id == kPortrait) && code == BN_CLICKED && !m_suppressed)
    m_picture.Show(this, id == kLandscape);
  return -1;
}

int CPrintDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kSelectAll:
      // In Win32 a selection made by the program sends no LBN_SELCHANGE, so the flags are taken
      // here explicitly.
      SetListSelAll(kPages, TRUE);
      TakePageFlags();
      return 1;
    case kPageSetup:
      PageSetup();
      return 1;
    case kPrinterSelect:
      PrinterSelect();
      return 1;
    case IDOK: {
      char zoom[kTextRoom] = "";
      GetItemText(kZoomText, zoom, sizeof zoom);
      // Checked before anything is stored, so a refused zoom leaves the options as they were and
      // puts the focus on the field. The text must be in range even when fit is chosen.
      if (!ReadWholeNumber(zoom, kZoomMinimum, kZoomMaximum, nullptr)) {
        MsgBoxWarning(DialogText(kZoomRange).c_str(), m_hWnd);
        FocusItem(kZoomText);
        return 0;
      }
      m_record.options.scaleType = IsItemChecked(kFit) == BST_CHECKED ? 1 : 2;
      m_record.options.orientation = IsItemChecked(kLandscape) == BST_CHECKED ? kOrientLandscape : kOrientPortrait;
      m_record.options.selectedAreaOnly = IsItemChecked(kAreaOnly) == BST_CHECKED ? 1 : 0;
      m_record.options.zoomText = zoom;
      TakePageFlags();
      return 1;
    }
    default:
      return 1;
  }
}

int RunPrintDialog(CDialogRecord* record) {
  // A null record or one of another kind gives a null pointer here and ends as a cancel, with no
  // dialog shown.
  auto* print = dynamic_cast<CPrintDialogRecord*>(record);
  if (!print) return IDCANCEL;
  CPrintDlg dlg(*print);
  if (dlg.Run(nullptr) != IDOK) return IDCANCEL;
  *print = dlg.Record();
  return IDOK;
}

// ---- Print of library symbols ----

namespace {
constexpr UINT kSymbolZoomRange = 24721;  // "Zoom must be between 10 and 1000%"
constexpr long kSymbolZoomMaximum = 1000;
}  // namespace

CPrintSymbolsDlg::CPrintSymbolsDlg(CPrintSymbolsRecord* record, const CLibraryFile* library)
    : m_record(record), m_library(library) {
  SetTemplate("DLGPRSYM");
}

// The names filled in by OnInitDialog are held until the dialog object goes. If it never ran, the
// list is still null with a count of 0.
CPrintSymbolsDlg::~CPrintSymbolsDlg() { FreeNamePairs(m_names, m_count); }

int CPrintSymbolsDlg::SelectedCount() { return static_cast<int>(GetListSelCount(kSymbols)); }

int CPrintSymbolsDlg::OnInitDialog() {
  m_record->printerText = CurrentPrinterText();
  SetItemText(kPrinter, m_record->printerText.c_str());
  // The two arrays run in parallel: values[i] is the state of boxes[i], so an entry added to one
  // needs its partner in the other and a new loop bound.
  const int boxes[4] = {kImage, kData, kAttributes, kPinData};
  const int values[4] = {m_record->image, m_record->data, m_record->attributes, m_record->pinData};
  for (int i = 0; i < 4; ++i) values[i] ? CheckItem(boxes[i]) : UncheckItem(boxes[i]);
  CheckRadioButton(m_hWnd, kFit, kZoom, m_record->scaling == 2 ? kZoom : kFit);
  // Here 1 is landscape and 2 portrait, the reverse of the printer codes CPrintDlg stores. A fresh
  // record's 0 opens as portrait, and a scaling of 0 as fit.
  CheckRadioButton(m_hWnd, kLandscape, kPortrait, m_record->orientation == 1 ? kLandscape : kPortrait);
  m_picture.Show(this, m_record->orientation == 1);
  SetItemText(kZoomText, m_record->zoomText.c_str());
  FillSymbolNames(this, kSymbols, m_library, &m_names, &m_count, 1);
  m_record->currentOnly ? CheckItem(kCurrentOnly) : UncheckItem(kCurrentOnly);
  // Nothing is selected in the list yet, so without the current-only box there would be nothing to
  // print. OnCommand enables OK once a symbol or the box is chosen.
  if (!m_record->currentOnly) DisableItem(IDOK);
  return 1;
}

int CPrintSymbolsDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kSymbols) {
    // Only a change of the selection counts.
    if (code == LBN_SELCHANGE) {
      // Selecting symbols and printing the current one exclude each other, so a selection clears
      // the box. The branch for the box below clears the selection in turn.
      if (SelectedCount() > 0) {
        EnableItem(IDOK);
        UncheckItem(kCurrentOnly);
      } else {
        DisableItem(IDOK);
      }
    }
    return 1;
  }
  if (id == kCurrentOnly && code == BN_CLICKED && !m_suppressed) {
    if (IsItemChecked(kCurrentOnly) == BST_CHECKED) {
      SetListSelAll(kSymbols, FALSE);
      std::fill(m_record->symbols.begin(), m_record->symbols.end(), 0);
      EnableItem(IDOK);
    } else if (SelectedCount() == 0) {
      DisableItem(IDOK);
    }
    return 1;
  }
  if ((id == kLandscape || id == kPortrait) && code == BN_CLICKED && !m_suppressed)
    m_picture.Show(this, id == kLandscape);
  return -1;
}

int CPrintSymbolsDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kSelectAll:
      // Does by hand what the LBN_SELCHANGE branch does for a user's selection: the box goes off
      // and OK becomes available.
      SetListSelAll(kSymbols, TRUE);
      UncheckItem(kCurrentOnly);
      EnableItem(IDOK);
      return 1;
    case kPageSetup:
      EditPrintMargins(this, m_record->units, m_record->margins);
      return 1;
    case kPrinterSelect:
      m_record->printerText = SelectPrinter(this);
      SetItemText(kPrinter, m_record->printerText.c_str());
      return 1;
    case IDOK: {
      char zoom[100] = "";
      GetItemText(kZoomText, zoom, sizeof zoom);
      if (!ReadWholeNumber(zoom, kZoomMinimum, kSymbolZoomMaximum, nullptr)) {
        MsgBoxWarning(DialogText(kSymbolZoomRange).c_str(), m_hWnd);
        FocusItem(kZoomText);
        return 0;
      }
      // One bit per symbol: symbol n is bit n mod 8 of byte n / 8.
      m_record->symbols.assign(static_cast<size_t>((m_count + 7) / 8), 0);
      for (int n = 0; n < m_count; ++n)
        if (IsListItemSelected(kSymbols, n))
          m_record->symbols[static_cast<size_t>(n / 8)] |= static_cast<unsigned char>(1u << (n % 8));
      m_record->currentOnly = IsItemChecked(kCurrentOnly) == BST_CHECKED ? 1 : 0;
      m_record->image = IsItemChecked(kImage) == BST_CHECKED ? 1 : 0;
      m_record->data = IsItemChecked(kData) == BST_CHECKED ? 1 : 0;
      m_record->attributes = IsItemChecked(kAttributes) == BST_CHECKED ? 1 : 0;
      m_record->pinData = IsItemChecked(kPinData) == BST_CHECKED ? 1 : 0;
      m_record->scaling = IsItemChecked(kFit) == BST_CHECKED ? 1 : 2;
      m_record->orientation = IsItemChecked(kLandscape) == BST_CHECKED ? 1 : 2;
      m_record->zoomText = zoom;
      return 1;
    }
    default:
      return 1;
  }
}
