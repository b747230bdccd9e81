// The header and footer dialog.
#include "zovad/dialogs/header_footer_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "plot/model/plot_records.h"
#include "plot/texts/page_texts.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/page_printer.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/dialogs/page_setup_dialog.h"

namespace {

constexpr int kFirstCode = 504;
constexpr int kPerfButton = 511;

struct CodeButton {
  const char* code;
  const char* normal;
  const char* pressed;
  const char* focused;
};
constexpr CodeButton kCodes[9] = {
    {"&D", "But_Date", "But_Date_S", "But_Date_F"},
    {"&T", "But_Time", "But_Time_S", "But_Time_F"},
    {"&N", "But_Page", "But_Page_S", "But_Page_F"},
    {"&A", "But_RunDate", "But_RunDate_S", "But_RunDate_F"},
    {"&M", "But_RunTime", "But_RunTime_S", "But_RunTime_F"},
    {"&I", "But_RunTitle", "But_RunTitle_S", "But_RunTitle_F"},
    {"&E", "But_Temp", "But_Temp_S", "But_Temp_F"},
    {"&P", "But_Perf", "But_Perf_S", "But_Perf_F"},
    {"&I", "But_Title", "But_Title_S", "But_Title_F"},
};

// The code of button k of a form.
const CodeButton& CodeOf(const HeaderFooterForm& form, int k) {
  const int index = form.codeOrder ? form.codeOrder[k] : k;
  return kCodes[std::clamp(index, 0, 8)];
}

// The dialog's text index of edits 301, 302, 303 (left, centre, right).
constexpr int kEditIndex[3] = {0, 2, 1};
// The page printer's part (PageTextKey) of the same edits.
constexpr int kEditPart[3] = {0, 1, 2};

std::string Cut(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > static_cast<std::size_t>(CHeaderFooterDlg::kTextRoom)) s.resize(CHeaderFooterDlg::kTextRoom);
  return s;
}

// The "&P" code means something only for an analog plot over several
// sections.
bool SectionCodeUsable() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return false;
  const Plot* plot = w->plots[w->currentPlot];
  if (!plot || plot->digitalMode == 1) return false;
  const DUzavuZer* doc = CurrentDocument();
  return doc && doc->sections.size() > 1;
}

}  // namespace

DlgPosition CHeaderFooterDlg::place_;

namespace {
const HeaderFooterForm* g_programForm = nullptr;
}  // namespace

void UseHeaderFooterForm(const HeaderFooterForm* form) { g_programForm = form; }

CHeaderFooterDlg::CHeaderFooterDlg(int mode_, const HeaderFooterForm& form) : CCmdDialog(0), mode(mode_), form_(form) {
  SetTemplate("DLGHEADER");
  if (form_.templateModule) SetTemplateModule(form_.templateModule);
  if (form_.helpContext) m_helpId = form_.helpContext;
  form_.codeButtons = std::clamp(form_.codeButtons, 0, 8);
  for (int k = 0; k < form_.codeButtons; ++k) {
    const CodeButton& c = CodeOf(form_, k);
    bitmaps_[k][0] = LoadBitmap(nullptr, c.normal);
    bitmaps_[k][1] = LoadBitmap(nullptr, c.pressed);
    bitmaps_[k][2] = LoadBitmap(nullptr, c.focused);
  }
  if (form_.codeButtons == 8) perfDisabled_ = LoadBitmap(nullptr, "But_Perf_D");
}

CHeaderFooterDlg::~CHeaderFooterDlg() {
  for (auto& set : bitmaps_)
    for (HBITMAP b : set)
      if (b) DeleteObject(b);
  if (perfDisabled_) DeleteObject(perfDisabled_);
}

void CHeaderFooterDlg::SetText(int index, const char* text) {
  if (index >= 0 && index < 6) texts_[index] = Cut(text);
}

const char* CHeaderFooterDlg::GetText(int index) const {
  return index >= 0 && index < 6 ? texts_[index].c_str() : nullptr;
}

DlgPosition* CHeaderFooterDlg::GetPositionRecord() { return &place_; }

int CHeaderFooterDlg::OnInitDialog() {
  SetTitle(GetErrorText(mode == kFooterMode ? kTextFooterCaption : kTextHeaderCaption));
  for (int e = 0; e < 3; ++e) SetItemText(301 + e, texts_[FirstIndex() + kEditIndex[e]].c_str());
  perfEnabled = SectionCodeUsable();
  if (perfEnabled) EnableItem(kPerfButton);
  else DisableItem(kPerfButton);
  lastEdit = 301;
  FocusItem(301);
  return 0;
}

void CHeaderFooterDlg::ReadEdits(std::string parts[3]) {
  std::vector<char> buffer(kTextRoom + 1);
  for (int e = 0; e < 3; ++e) parts[e] = GetItemText(301 + e, buffer.data(), kTextRoom + 1);
}

void CHeaderFooterDlg::StoreDefaults(const std::string parts[3]) const {
  for (int e = 0; e < 3; ++e)
    PageSetupKeyWrite(PageTextKey(FirstIndex() + kEditPart[e]), PageTextToIni(parts[e]).c_str());
}

int CHeaderFooterDlg::OnControl(int id, int code, LPARAM lParam) {
  if (id >= 301 && id <= 303) {
    if (code == EN_SETFOCUS) lastEdit = id;
    return 1;
  }
  if (id >= kFirstCode && id <= kPerfButton) {
    if (code != BN_CLICKED || id >= kFirstCode + form_.codeButtons) return 1;
    ReplaceEditSel(lastEdit, CodeOf(form_, id - kFirstCode).code);
    FocusItem(lastEdit);
    return 1;
  }
  switch (id) {
    case 502: {  // Set Default
      std::string parts[3];
      ReadEdits(parts);
      StoreDefaults(parts);
      return 1;
    }
    case 503: {  // Reset Default
      std::string parts[3];
      const bool empty = form_.emptyHeaderDefaults && mode != kFooterMode;
      for (int e = 0; e < 3; ++e) {
        parts[e] = empty ? std::string() : PageTextFromIni(PageTextDefault(FirstIndex() + kEditPart[e]));
        SetItemText(301 + e, parts[e].c_str());
      }
      StoreDefaults(parts);
      return 1;
    }
    case IDOK: {
      std::string parts[3];
      ReadEdits(parts);
      for (int e = 0; e < 3; ++e) texts_[FirstIndex() + kEditIndex[e]] = parts[e];
      return CCmdDialog::OnControl(id, code, lParam);
    }
    case IDCANCEL: {
      // Cancel does not move the remembered place.
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    }
    default:
      return 1;
  }
}

int CHeaderFooterDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Owner-drawn buttons past the form's codes are not drawn.
  if (!item || id < kFirstCode || id >= kFirstCode + form_.codeButtons) return 0;
  const int k = id - kFirstCode;
  HBITMAP bitmap = nullptr;
  if (item->itemAction & ODA_DRAWENTIRE) {
    bitmap = id == kPerfButton && !perfEnabled ? perfDisabled_ : bitmaps_[k][0];
  } else if (item->itemAction & ODA_SELECT) {
    bitmap = bitmaps_[k][(item->itemState & ODS_SELECTED) ? 1 : 0];
  } else if ((item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS)) {
    bitmap = bitmaps_[k][2];
  }
  DrawBitmapItem(bitmap, item);
  return 1;
}

int EditHeaderFooter(PagePrinter* settings, int mode, HWND owner, const HeaderFooterForm* form) {
  if (!settings) return 0;
  std::string* members[6] = {&settings->headerLeft, &settings->headerRight, &settings->headerCenter,
                             &settings->footerLeft, &settings->footerRight, &settings->footerCenter};
  if (!form) form = g_programForm;
  CHeaderFooterDlg dialog(mode, form ? *form : HeaderFooterForm());
  for (int k = 0; k < 6; ++k) dialog.SetText(k, members[k]->c_str());
  const int result = dialog.DoModal(owner);
  if (result != IDCANCEL && result != 0)
    for (int k = 0; k < 6; ++k) *members[k] = dialog.GetText(k);
  return result;
}
