// The Text Properties dialog over the Edit command's record.
#include "schematic/dialogs/text_properties_dialog.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/graphics_properties_dialog.h"
#include "schematic/dialogs/sch_dialog.h"

namespace {

constexpr UINT kSizeRange = 13096;    // "Font size in inch must be between 0.01 and 22.75."
constexpr UINT kSizeInvalid = 13097;  // "Invalid input for font size: "
constexpr std::uint32_t kTextBits = kAttrFontName | kAttrFontHeight | kAttrLineColor | kAttrFrameWidth |
                                    kAttrFrameStyle | kAttrFill | kAttrFillColor | kAttrFrame | kAttrFrameColor |
                                    kAttrFrameRounded;

void Select(CWnd& combo, int index) { combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)); }

// The row of a colour; one outside the standard list gets a row of its own,
// so the box shows the colour the texts hold instead of nothing.
int ColorRow(CColorCombo& box, COLORREF color) {
  const int row = box.FindValue(static_cast<std::int32_t>(color));
  return row >= 0 ? row : box.AddItem(static_cast<std::int32_t>(color), "", kPickerSample);
}
int Row(const CWnd& combo) { return static_cast<int>(combo.SendMessage(CB_GETCURSEL)); }

}  // namespace

namespace {

int RoundedSize(double hundredths) {
  constexpr double kFar = 1e7;
  if (!(hundredths > -kFar)) return static_cast<int>(-kFar);  // NaN too
  if (hundredths > kFar) return static_cast<int>(kFar);
  return static_cast<int>(std::lround(hundredths));
}

}  // namespace

int InchesToHundredths(double inches) { return RoundedSize(inches / 0.01); }
int MillimetresToHundredths(double millimetres) { return RoundedSize(millimetres / 0.254); }

void ShowFontSize(HWND dialog, int inchField, int millimetreField, int hundredths, int skipField) {
  char text[32] = "";
  if (skipField != inchField) {
    if (hundredths > 0) std::snprintf(text, sizeof text, "%1.2lf", hundredths * 0.01);
    ::SetDlgItemText(dialog, inchField, hundredths > 0 ? text : "");
  }
  if (skipField != millimetreField) {
    if (hundredths > 0) std::snprintf(text, sizeof text, "%1.3lf", hundredths * 0.254);
    ::SetDlgItemText(dialog, millimetreField, hundredths > 0 ? text : "");
  }
}

bool BrowseFontSize(HWND owner, const char* face, int hundredths, std::string* chosenFace, int* chosenSize) {
  LOGFONT font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face ? face : "");
  // The dialog starts at the current size: its height in screen pixels.
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  font.lfHeight = -static_cast<LONG>(std::lround(hundredths * dpi / 100.0));
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFont(&cf)) return false;
  // Tenths of a point to hundredths of an inch (1 pt = 1/72 in).
  int size = static_cast<int>(std::lround(cf.iPointSize * 0.138889));
  if (size < 1 || size > kFontSizeMaximum) {
    size = size < 1 ? 1 : kFontSizeMaximum;
    MsgBoxWarning(DialogText(kSizeRange).c_str(), owner);
  }
  if (chosenFace) *chosenFace = font.lfFaceName;
  if (chosenSize) *chosenSize = size;
  return true;
}

CTextPropertiesDlg::CTextPropertiesDlg(const CDisplayAttrs& current, const CDisplayAttrs& layerDefaults,
                                       const std::string& layerNames, CWnd* parent)
    : CDialog(kTemplate, parent), m_current(current), m_layer(layerDefaults), m_answer(current),
      m_layerNames(layerNames) {}

void CTextPropertiesDlg::ShowSize(int hundredths, int skipField) {
  // The fields notify their changes; what is written here is no typing.
  m_rewriting = true;
  ShowFontSize(m_hWnd, kInches, kMillimetres, hundredths, skipField);
  m_rewriting = false;
}

void CTextPropertiesDlg::FollowWidth() {
  // Only the thinnest frame can be dashed or dotted.
  if (Row(m_width) > 0) {
    Select(m_style, 0);
    m_style.EnableWindow(FALSE);
  } else {
    m_style.EnableWindow(TRUE);
  }
}

void CTextPropertiesDlg::Show(const CDisplayAttrs& v) {
  ::SetDlgItemText(m_hWnd, kFontName, v.GetFontName());
  ShowSize(v.m_fontHeight, 0);
  Select(m_textColor, ColorRow(m_textColor, v.m_lineColor));
  Select(m_frameColor, v.m_frame ? ColorRow(m_frameColor, v.m_frameColor) : 0);
  Select(m_fill, v.m_fill ? ColorRow(m_fill, v.m_fillColor) : 0);
  Select(m_width, m_width.FindValue(v.m_frameWidth));
  Select(m_style, m_style.FindValue(v.m_frameStyle));
  FollowWidth();
  ::CheckDlgButton(m_hWnd, kRounded, v.m_frameRounded ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CTextPropertiesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemText(m_hWnd, kLayers, m_layerNames.c_str());
  m_textColor.SubclassDlgItem(kTextColor, this);
  m_frameColor.SubclassDlgItem(kFrameColor, this);
  m_fill.SubclassDlgItem(kFill, this);
  m_width.SubclassDlgItem(kFrameWidth, this);
  m_style.SubclassDlgItem(kFrameStyle, this);
  FillColorChoices(&m_textColor);
  FillColorChoices(&m_frameColor);
  FillColorChoices(&m_fill);
  m_width.AddLineWidths();
  m_style.AddLineStyles();
  Show(m_current);
  return TRUE;
}

void CTextPropertiesDlg::Browse() {
  char typed[64] = "";
  ::GetDlgItemText(m_hWnd, kInches, typed, sizeof typed);
  double inches = 0;
  const int size = std::sscanf(typed, "%lf", &inches) == 1 ? InchesToHundredths(inches) : m_answer.m_fontHeight;
  std::string face;
  int chosen = 0;
  if (!BrowseFontSize(m_hWnd, m_answer.GetFontName(), size, &face, &chosen)) return;
  ::SetDlgItemText(m_hWnd, kFontName, face.c_str());
  ShowSize(chosen, 0);
}

BOOL CTextPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kInches || id == kMillimetres)) {
    if (m_rewriting) return TRUE;
    char text[64] = "";
    ::GetDlgItemText(m_hWnd, id, text, sizeof text);
    double value = 0;
    if (std::sscanf(text, "%lf", &value) == 1)
      ShowSize(id == kInches ? InchesToHundredths(value) : MillimetresToHundredths(value), id);
    return TRUE;
  }
  if (code == CBN_SELCHANGE) {
    if (id == kTextColor) m_defaults &= ~kAttrLineColor;
    if (id == kFrameColor) m_defaults &= ~(kAttrFrame | kAttrFrameColor);
    if (id == kFill) m_defaults &= ~(kAttrFill | kAttrFillColor);
    if (id == kFrameWidth) {
      m_defaults &= ~kAttrFrameWidth;
      FollowWidth();
    }
    if (id == kFrameStyle) m_defaults &= ~kAttrFrameStyle;
    return TRUE;
  }
  if (code == BN_CLICKED || code == 0) {
    switch (id) {
      case kRounded:
        ::CheckDlgButton(m_hWnd, kRounded, ::IsDlgButtonChecked(m_hWnd, kRounded) == BST_CHECKED ? BST_UNCHECKED
                                                                                                   : BST_CHECKED);
        m_defaults &= ~kAttrFrameRounded;
        m_own |= kAttrFrameRounded;
        return TRUE;
      case kRestore:
        m_defaults |= kTextBits;
        Show(m_layer);
        return TRUE;
      case kBrowse:
        Browse();
        return TRUE;
      case kOk:
      case IDOK:
        if (TakeAnswer()) EndDialog(kOk);
        return TRUE;
      case kCancel:
      case IDCANCEL:
        EndDialog(kCancel);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

bool CTextPropertiesDlg::TakeAnswer() {
  char text[100] = "";
  ::GetDlgItemText(m_hWnd, kInches, text, sizeof text);
  double inches = 0;
  char rest[100] = "";
  if (std::sscanf(text, "%lf %99s", &inches, rest) != 1) {
    MsgBoxWarning((DialogText(kSizeInvalid) + text).c_str(), m_hWnd);
    return false;
  }
  const int size = InchesToHundredths(inches);
  if (!(inches >= 0.01 && inches <= 22.75) || size < 1 || size > kFontSizeMaximum) {
    MsgBoxWarning(DialogText(kSizeRange).c_str(), m_hWnd);
    return false;
  }
  m_answer = m_current;
  char face[100] = "";
  ::GetDlgItemText(m_hWnd, kFontName, face, sizeof face);
  if (strcasecmp(face, m_current.GetFontName()) != 0) {
    m_own |= kAttrFontName;
    m_answer.m_fontName = face;
  }
  if (size != m_current.m_fontHeight) {
    m_own |= kAttrFontHeight;
    m_answer.m_fontHeight = size;
  }
  std::int32_t value = 0;
  if (m_textColor.GetSelection(&value, nullptr, 0) >= 0 && value != kNoColorChoice &&
      static_cast<COLORREF>(value) != m_current.m_lineColor) {
    m_own |= kAttrLineColor;
    m_answer.m_lineColor = static_cast<COLORREF>(value);
  }
  if (m_width.GetSelection(&value, nullptr, 0) >= 0) {
    m_own |= kAttrFrameWidth;
    m_answer.m_frameWidth = value;
  } else {
    m_own &= ~kAttrFrameWidth;
  }
  if (m_style.GetSelection(&value, nullptr, 0) >= 0) {
    m_own |= kAttrFrameStyle;
    m_answer.m_frameStyle = value;
  } else {
    m_own &= ~kAttrFrameStyle;
  }
  // A colour box that shows a colour or "None" sets its switch, and the
  // colour when it differs.
  const auto onOff = [&](CColorCombo& box, std::uint32_t onBit, std::uint32_t colorBit, std::int32_t* on,
                         COLORREF* color, COLORREF was) {
    std::int32_t chosen = 0;
    if (box.GetSelection(&chosen, nullptr, 0) < 0) return;
    m_own |= onBit;
    *on = chosen != kNoColorChoice ? 1 : 0;
    if (*on && static_cast<COLORREF>(chosen) != was) {
      m_own |= colorBit;
      *color = static_cast<COLORREF>(chosen);
    }
  };
  onOff(m_fill, kAttrFill, kAttrFillColor, &m_answer.m_fill, &m_answer.m_fillColor, m_current.m_fillColor);
  onOff(m_frameColor, kAttrFrame, kAttrFrameColor, &m_answer.m_frame, &m_answer.m_frameColor,
        m_current.m_frameColor);
  m_own |= kAttrFrameRounded;
  m_answer.m_frameRounded = ::IsDlgButtonChecked(m_hWnd, kRounded) == BST_CHECKED ? 1 : 0;
  return true;
}

void CTextPropertiesDlg::GetAnswer(CDisplayAttrs* values, std::uint32_t* own, std::uint32_t* defaults) const {
  if (values) *values = m_answer;
  if (own) *own = m_own;
  if (defaults) *defaults = m_defaults;
}

int RunTextPropertiesDialog(CDialogRecord* record) {
  auto* r = dynamic_cast<CGraphicsPropertiesRecord*>(record);
  if (!r) return IDCANCEL;
  CTextPropertiesDlg dlg(r->attrs, r->layerDefaults, r->layerNames, nullptr);
  if (dlg.DoModal() != CTextPropertiesDlg::kOk) return IDCANCEL;
  dlg.GetAnswer(&r->attrs, &r->mask, &r->defaultMask);
  return IDOK;
}
