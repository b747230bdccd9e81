// The Print dialog over the print command's record.
#include "schematic/dialogs/print_dialogs.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/dialogs/page_dialogs.h"
#include "schematic/shell/printer_info.h"

namespace {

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
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    // Past the maximum's size nothing more can come into range.
    if (n > maximum + 1 || n > 1000000000L) n = maximum + 1;
    else n = n * 10 + (*p - '0');
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return false;
  if (negative) n = -n;
  if (n < minimum || n > maximum) return false;
  if (value) *value = n;
  return true;
}

CPrintDlg::CPrintDlg(const CPrintDialogRecord& record) : m_record(record) { SetTemplate("DLGPRINT"); }

int CPrintDlg::OnInitDialog() {
  CheckRadioButton(m_hWnd, kFit, kZoom, m_record.options.scaleType == 2 ? kZoom : kFit);
  CheckRadioButton(m_hWnd, kLandscape, kPortrait,
                   m_record.options.orientation == kOrientLandscape ? kLandscape : kPortrait);
  SetItemText(kPrinter, m_record.options.printerText.c_str());
  LimitItemText(kZoomText, kTextRoom - 1);
  SetItemText(kZoomText, m_record.options.zoomText.c_str());
  if (m_record.areaAvailable) {
    if (m_record.options.selectedAreaOnly) CheckItem(kAreaOnly);
  } else {
    UncheckItem(kAreaOnly);
    DisableItem(kAreaOnly);
  }
  m_record.pageFlags.resize(m_record.pageNames.size(), 0);
  for (const std::string& name : m_record.pageNames) AddListString(kPages, name.c_str());
  for (size_t i = 0; i < m_record.pageFlags.size(); ++i)
    if (m_record.pageFlags[i]) SelectListItem(kPages, static_cast<int>(i));
  if (IsItemChecked(kAreaOnly) == BST_CHECKED) DisableItem(kPages);
  FocusItem(kPages);
  return 0;
}

void CPrintDlg::TakePageFlags() {
  for (size_t i = 0; i < m_record.pageFlags.size(); ++i)
    m_record.pageFlags[i] = IsListItemSelected(kPages, static_cast<int>(i)) ? 1 : 0;
}

void CPrintDlg::PageSetup() {
  CPageMargins margins;
  margins.unit = m_record.options.units;
  margins.left = m_record.options.margins[kMarginLeft];
  margins.top = m_record.options.margins[kMarginTop];
  margins.right = m_record.options.margins[kMarginRight];
  margins.bottom = m_record.options.margins[kMarginBottom];
  CPageMarginsDlg dlg(margins);
  m_suppressed = 1;
  const int answer = dlg.DoModalOver(this);
  m_suppressed = 0;
  if (answer != IDOK) return;
  m_record.options.margins[kMarginLeft] = dlg.Margins().left;
  m_record.options.margins[kMarginTop] = dlg.Margins().top;
  m_record.options.margins[kMarginRight] = dlg.Margins().right;
  m_record.options.margins[kMarginBottom] = dlg.Margins().bottom;
}

void CPrintDlg::PrinterSelect() {
  m_suppressed = 1;
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->RunPrintSetup();
  m_suppressed = 0;
  CPrinterInfo& printer = AppPrinterInfo();
  if (!printer.GetDevMode()) printer.ReadDefaultPrinter();
  char text[512] = "";
  std::snprintf(text, sizeof text, DialogText(kTextPrinterOnPort).c_str(), printer.GetDeviceName(),
                printer.GetPortName());
  m_record.options.printerText = text;
  SetItemText(kPrinter, text);
}

int CPrintDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kPages) {
    if (code == LBN_SELCHANGE) TakePageFlags();
    return 1;
  }
  if (id == kAreaOnly && code == BN_CLICKED && !m_suppressed) {
    if (IsItemChecked(kAreaOnly) == BST_CHECKED)
      DisableItem(kPages);
    else
      EnableItem(kPages);
    return 1;
  }
  return -1;
}

int CPrintDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kSelectAll:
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
  auto* print = dynamic_cast<CPrintDialogRecord*>(record);
  if (!print) return IDCANCEL;
  CPrintDlg dlg(*print);
  if (dlg.Run(nullptr) != IDOK) return IDCANCEL;
  *print = dlg.Record();
  return IDOK;
}
