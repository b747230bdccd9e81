// The Display Preferences dialog and its three pages.
#include "schematic/dialogs/display_prefs_dialog.h"

#include <strings.h>

#include <cstdio>
#include <utility>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/framework/commondlg.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/dialogs/graphics_properties_dialog.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/text_properties_dialog.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"

namespace {

constexpr UINT kSizeRange = 13096;    // "Font size in inch must be between 0.01 and 22.75."
constexpr UINT kWhiteOutline = 61459;  // "Objects with white outline color will not \nshow when ..."
constexpr COLORREF kWhite = 0xFFFFFF;
// The dropped-down boxes are nine times as tall as their placeholders.
constexpr int kDropFactor = 9;

// The buffer starts empty, so a control that yields no text gives an empty string; longer texts
// are cut at 511 characters.
std::string ItemText(HWND dialog, int id) {
  char text[512] = "";
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Row -1 clears the selection, which the pages use for values that differ between the selected
// layers. CB_SETCURSEL sends no CBN_SELCHANGE, so this is not taken for a user's choice.
void Select(CWnd& box, int row) { box.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(row)); }

// The switch and colour bits of a colour field.
struct ColorBits {
  std::uint32_t on;
  std::uint32_t color;
};
// Each colour has two bits because the selected layers can agree that it is on and still differ in
// the colour itself.
ColorBits BitsOf(DisplayPrefsField field) {
  switch (field) {
    case DisplayPrefsField::kSecondColor: return {kAttrFill, kAttrFillColor};
    case DisplayPrefsField::kThirdColor: return {kAttrFrame, kAttrFrameColor};
    default: return {kAttrLineOn, kAttrLineColor};
  }
}

// A field without a width or style yields 0, so testing it against a mask fails and its box would
// stay blank.
std::uint32_t BitOf(DisplayPrefsField field) {
  switch (field) {
    case DisplayPrefsField::kLineWidth: return kAttrLineWidth;
    case DisplayPrefsField::kLineStyle: return kAttrLineStyle;
    case DisplayPrefsField::kFrameWidth: return kAttrFrameWidth;
    case DisplayPrefsField::kFrameStyle: return kAttrFrameStyle;
    default: return 0;
  }
}

std::int32_t ValueOf(const CDisplayAttrs& a, DisplayPrefsField field) {
  switch (field) {
    case DisplayPrefsField::kLineWidth: return a.m_lineWidth;
    case DisplayPrefsField::kLineStyle: return a.m_lineStyle;
    case DisplayPrefsField::kFrameWidth: return a.m_frameWidth;
    case DisplayPrefsField::kFrameStyle: return a.m_frameStyle;
    default: return 0;
  }
}

// The colour the screen shows for color.
COLORREF NearestScreenColor(COLORREF color) {
  HDC screen = ::GetDC(nullptr);
  // Without a screen device context the colour is passed through unchanged.
  if (!screen) return color;
  const COLORREF nearest = ::GetNearestColor(screen, color);
  ::ReleaseDC(nullptr, screen);
  return nearest;
}

}  // namespace

// ------------------------------------------------------------------ pages

BOOL CDisplayPrefsPage::CreatePage(HWND tab) {
  if (!Create(m_template, CWnd::FromHandle(tab))) return FALSE;
  // The page is a child of the tab control, so it is placed in the tab's client coordinates.
  // TCM_ADJUSTRECT with FALSE shrinks the client rectangle to the area below the tabs.
  RECT area{};
  ::GetClientRect(tab, &area);
  ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MoveWindow(area, FALSE);
  return TRUE;
}

// The title is read from a control of the page itself, so CreatePage must have succeeded first.
std::string CDisplayPrefsPage::GetTitle() const { return ItemText(m_hWnd, kTitle); }

// The "none" entry must be added first, since ShowColor selects row 0 for a colour that is
// switched off. Both texts come from the owner, which must have loaded them before the page is
// created.
void CDisplayPrefsPage::MakeColorBox(CColorCombo* box, int placeholder, int id) {
  CreateComboOverPlaceholder(this, placeholder, id, kDropFactor, box);
  box->Clear();
  box->AddItem(kNoColorChoice, m_owner->NoneText().c_str(), kPickerText);
  box->AddStandardColors();
  box->AddItem(kCustomColorChoice, m_owner->CustomColorText().c_str(), kPickerText);
}

void CDisplayPrefsPage::MakeWidthBox(CLineWidthCombo* box, int placeholder, int id) {
  CreateComboOverPlaceholder(this, placeholder, id, kDropFactor, box);
  box->AddLineWidths();
}

void CDisplayPrefsPage::MakeStyleBox(CLineStyleCombo* box, int placeholder, int id) {
  CreateComboOverPlaceholder(this, placeholder, id, kDropFactor, box);
  box->AddLineStyles();
}

// Turns the chosen row into a switch and a colour for Change. A negative result from GetSelection
// means there is no choice to pass on. "None" gives 0 and white, the custom entry asks the colour
// dialog, and other rows give 1 and their own value.
void CDisplayPrefsPage::ColorChosen(CColorCombo* box, DisplayPrefsField field) {
  std::int32_t value = 0;
  if (box->GetSelection(&value, nullptr, 0) < 0) return;
  std::int32_t on = 1;
  COLORREF color = static_cast<COLORREF>(value);
  if (value == kCustomColorChoice) {
    CColorDialog dialog(0, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) {
      // The box already shows the custom entry, so a cancelled colour dialog needs a refresh to
      // bring back the row of the stored colour.
      Refresh();
      return;
    }
    color = dialog.GetColor();
  } else if (value == kNoColorChoice) {
    on = 0;
    color = kWhite;
  }
  // The main colour is reduced to one the screen can show as soon as one background element is
  // among the selected layers, and the reduced colour then goes to the whole selection.
  if (on && field == DisplayPrefsField::kMainColor && m_owner->AnySelectedNearestColour())
    color = NearestScreenColor(color);
  m_owner->Change(field, on, static_cast<std::int32_t>(color));
}

// Serves the width and style boxes through their common base. Change ignores the switch argument
// for these fields, so the 1 has no effect.
void CDisplayPrefsPage::ValueChosen(const CColorCombo& box, DisplayPrefsField field) {
  std::int32_t value = 0;
  if (box.GetSelection(&value, nullptr, 0) >= 0) m_owner->Change(field, 1, value);
}

void CDisplayPrefsPage::ShowSwitch(int id, int state) {
  ::SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

// The new state comes from the working copies, not from the button. Unchecked and mixed both
// become 1, so a click on a mixed switch turns it on for the selection and the next click turns it
// off.
void CDisplayPrefsPage::SwitchClicked(DisplayPrefsField field) {
  m_owner->Change(field, m_owner->SwitchState(field) == BST_CHECKED ? 0 : 1, 0);
}

// Shows what the selected layers have in common: no row when they differ, row 0 when the colour is
// off in all of them, otherwise the row of the shared colour.
void CDisplayPrefsPage::ShowColor(CColorCombo* box, DisplayPrefsField field, bool enable) {
  CDisplayAttrs v;
  const std::uint32_t mask = m_owner->Combined(&v);
  const ColorBits bits = BitsOf(field);
  std::int32_t on = v.m_lineOn;
  COLORREF color = v.m_lineColor;
  if (field == DisplayPrefsField::kSecondColor) {
    on = v.m_fill;
    color = v.m_fillColor;
  } else if (field == DisplayPrefsField::kThirdColor) {
    on = v.m_frame;
    color = v.m_frameColor;
  }
  int row = -1;
  if (mask & bits.on) {
    if (!on) {
      row = 0;
    } else if (mask & bits.color) {
      row = box->FindValue(static_cast<std::int32_t>(color));
      // A colour without a row, such as one picked in the colour dialog, gets a sample row of its
      // own at this point. Later refreshes find that row by its value and add no second one.
      if (row < 0) row = box->AddItem(static_cast<std::int32_t>(color), "", kPickerSample);
    }
  }
  Select(*box, row);
  box->EnableWindow(enable ? TRUE : FALSE);
}

void CDisplayPrefsPage::ShowWidthAndStyle(CLineWidthCombo* width, CLineStyleCombo* style,
                                          DisplayPrefsField widthField, DisplayPrefsField styleField,
                                          bool enable) {
  CDisplayAttrs v;
  const std::uint32_t mask = m_owner->Combined(&v);
  // A width without an exact entry is shown as the nearest one; the stored width is not changed by
  // that. Layers with different widths give -1 and a blank box.
  const int widthRow = (mask & BitOf(widthField)) ? width->FindNearestValue(ValueOf(v, widthField)) : -1;
  Select(*width, widthRow);
  width->EnableWindow(enable ? TRUE : FALSE);
  // Only the thinnest line can be dashed or dotted.
  if (widthRow > 0) {
    // This changes the box alone. The style in the working copies stays, and shows again once the
    // width goes back to row 0. Width row 2 shows style row 0 disabled, while rows 0 and -1 leave
    // the style box usable.
    Select(*style, 0);
    style->EnableWindow(FALSE);
  } else {
    Select(*style, (mask & BitOf(styleField)) ? style->FindValue(ValueOf(v, styleField)) : -1);
    style->EnableWindow(enable ? TRUE : FALSE);
  }
}

// General: the switches and the colour.

BOOL CDisplayPrefsGeneralPage::OnInitDialog() {
  CDialog::OnInitDialog();
  MakeColorBox(&m_color, 1068, kColor);
  return TRUE;
}

void CDisplayPrefsGeneralPage::Refresh() {
  // While the flag is set OnCommand swallows notifications, so filling the controls cannot be
  // mistaken for input and written back to the layers.
  m_refreshing = true;
  ShowSwitch(kDisplay, m_owner->SwitchState(DisplayPrefsField::kDisplay));
  // A switch is disabled when the whole selection is fixed. With a mixed selection it stays
  // usable, and Change skips the fixed layers.
  ShowSwitch(kPrint, m_owner->SwitchState(DisplayPrefsField::kPrint));
  ::EnableWindow(::GetDlgItem(m_hWnd, kDisplay), m_owner->AllSelectedDisplayFixed() ? FALSE : TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPrint), m_owner->AllSelectedPrintFixed() ? FALSE : TRUE);
  ShowColor(&m_color, DisplayPrefsField::kMainColor, true);
  m_refreshing = false;
}

BOOL CDisplayPrefsGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_refreshing) return TRUE;
  if (code == CBN_SELCHANGE && id == kColor) {
    ColorChosen(&m_color, DisplayPrefsField::kMainColor);
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kDisplay || id == kPrint)) {
    SwitchClicked(id == kDisplay ? DisplayPrefsField::kDisplay : DisplayPrefsField::kPrint);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Graphics: colour, fill, line width and style.

BOOL CDisplayPrefsGraphicsPage::OnInitDialog() {
  CDialog::OnInitDialog();
  MakeColorBox(&m_color, 1068, kColor);
  MakeWidthBox(&m_width, 1069, kWidth);
  MakeStyleBox(&m_style, 1070, kStyle);
  MakeColorBox(&m_fill, 1071, kFill);
  return TRUE;
}

void CDisplayPrefsGraphicsPage::Refresh() {
  m_refreshing = true;
  const bool graphics = m_owner->AnySelectedHasGraphics();
  ShowColor(&m_color, DisplayPrefsField::kMainColor, graphics);
  // The fill box needs a layer with graphics and a layer with a fill in the selection; they need
  // not be the same layer.
  ShowColor(&m_fill, DisplayPrefsField::kSecondColor, graphics && m_owner->AnySelectedHasFill());
  ShowWidthAndStyle(&m_width, &m_style, DisplayPrefsField::kLineWidth, DisplayPrefsField::kLineStyle, graphics);
  m_refreshing = false;
}

BOOL CDisplayPrefsGraphicsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_refreshing) return TRUE;
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kColor: ColorChosen(&m_color, DisplayPrefsField::kMainColor); return TRUE;
      case kFill: ColorChosen(&m_fill, DisplayPrefsField::kSecondColor); return TRUE;
      case kWidth: ValueChosen(m_width, DisplayPrefsField::kLineWidth); return TRUE;
      case kStyle: ValueChosen(m_style, DisplayPrefsField::kLineStyle); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Text: font and size, text colour, the frame.

BOOL CDisplayPrefsTextPage::OnInitDialog() {
  CDialog::OnInitDialog();
  MakeColorBox(&m_frameColor, 1068, kColor);
  MakeWidthBox(&m_width, 1069, kWidth);
  MakeStyleBox(&m_style, 1070, kStyle);
  MakeColorBox(&m_fill, 1071, kFill);
  MakeColorBox(&m_textColor, 1072, kTextColor);
  return TRUE;
}

void CDisplayPrefsTextPage::Refresh() {
  // SetDlgItemText sends EN_CHANGE at once. Without this flag that would run Change, which
  // refreshes the pages and would lead back here.
  m_refreshing = true;
  CDisplayAttrs v;
  const std::uint32_t mask = m_owner->Combined(&v);
  const bool font = m_owner->AnySelectedHasFont();
  const bool frame = m_owner->AnySelectedHasFrame();
  // The field being typed in is left alone, because rewriting its text would move the caret and
  // disturb a half-typed value.
  if (m_typing != kFontName)
    ::SetDlgItemText(m_hWnd, kFontName, (mask & kAttrFontName) ? v.GetFontName() : "");
  // Size 0 stands for layers whose heights differ. The id of the field being typed in is passed
  // along with it.
  ShowFontSize(m_hWnd, kInches, kMillimetres, (mask & kAttrFontHeight) ? v.m_fontHeight : 0, m_typing);
  for (int id : {kFontName, kBrowse, kInches, kMillimetres})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), font ? TRUE : FALSE);
  ShowColor(&m_textColor, DisplayPrefsField::kMainColor, frame);
  ShowColor(&m_frameColor, DisplayPrefsField::kThirdColor, frame);
  ShowColor(&m_fill, DisplayPrefsField::kSecondColor, frame && m_owner->AnySelectedHasFill());
  ShowWidthAndStyle(&m_width, &m_style, DisplayPrefsField::kFrameWidth, DisplayPrefsField::kFrameStyle, frame);
  ShowSwitch(kRounded, m_owner->SwitchState(DisplayPrefsField::kRounded));
  ::EnableWindow(::GetDlgItem(m_hWnd, kRounded), frame ? TRUE : FALSE);
  m_refreshing = false;
}

// Runs on each change of a size field. Text that does not start with a number, such as an emptied
// field, changes nothing. The size is not range-checked here because a half-typed number may be
// out of range; SizeLeft does that when the focus leaves.
void CDisplayPrefsTextPage::SizeTyped(int id) {
  double value = 0;
  if (std::sscanf(ItemText(m_hWnd, id).c_str(), "%lf", &value) != 1) return;
  const int size = id == kInches ? InchesToHundredths(value) : MillimetresToHundredths(value);
  // Change refreshes the pages before it returns, so the id has to be set before the call and
  // cleared after it.
  m_typing = id;
  m_owner->Change(DisplayPrefsField::kFontSize, 1, size);
  m_typing = 0;
}

// Brings the size into 1 to kFontSizeMaximum when the field loses the focus: 0 becomes 1, and
// anything above the maximum becomes the maximum. A field without a number is left as it is.
void CDisplayPrefsTextPage::SizeLeft(int id) {
  double value = 0;
  if (std::sscanf(ItemText(m_hWnd, id).c_str(), "%lf", &value) != 1) return;
  const int size = id == kInches ? InchesToHundredths(value) : MillimetresToHundredths(value);
  if (size >= 1 && size <= kFontSizeMaximum) return;
  // The correction is stored and shown before the message box opens. m_typing is 0 here, so the
  // field just left is not held back from the refresh.
  m_owner->Change(DisplayPrefsField::kFontSize, 1, size < 1 ? 1 : kFontSizeMaximum);
  MsgBoxWarning(DialogText(kSizeRange).c_str(), m_hWnd);
}

// The chooser starts with the number in the inches field; failing that, with the height the
// selected layers share, or with 0 when they differ. Cancelling it changes neither the name nor
// the size.
void CDisplayPrefsTextPage::Browse() {
  CDisplayAttrs v;
  const std::uint32_t mask = m_owner->Combined(&v);
  double inches = 0;
  int size = (mask & kAttrFontHeight) ? v.m_fontHeight : 0;
  if (std::sscanf(ItemText(m_hWnd, kInches).c_str(), "%lf", &inches) == 1) size = InchesToHundredths(inches);
  std::string face;
  int chosen = 0;
  if (!BrowseFontSize(m_hWnd, ItemText(m_hWnd, kFontName).c_str(), size, &face, &chosen)) return;
  m_owner->Change(DisplayPrefsField::kFontName, 0, 0, face.c_str());
  m_owner->Change(DisplayPrefsField::kFontSize, 1, chosen);
}

BOOL CDisplayPrefsTextPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_refreshing) return TRUE;
  // Notifications of the size fields end here whatever their code, so none reach the base class.
  if (id == kInches || id == kMillimetres) {
    if (code == EN_CHANGE) SizeTyped(id);
    if (code == EN_KILLFOCUS) SizeLeft(id);
    return TRUE;
  }
  // The name is stored with each keystroke, and m_typing keeps the resulting refresh from
  // rewriting this field.
  if (id == kFontName && code == EN_CHANGE) {
    m_typing = kFontName;
    m_owner->Change(DisplayPrefsField::kFontName, 0, 0, ItemText(m_hWnd, kFontName).c_str());
    m_typing = 0;
    return TRUE;
  }
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kTextColor: ColorChosen(&m_textColor, DisplayPrefsField::kMainColor); return TRUE;
      case kColor: ColorChosen(&m_frameColor, DisplayPrefsField::kThirdColor); return TRUE;
      case kFill: ColorChosen(&m_fill, DisplayPrefsField::kSecondColor); return TRUE;
      case kWidth: ValueChosen(m_width, DisplayPrefsField::kFrameWidth); return TRUE;
      case kStyle: ValueChosen(m_style, DisplayPrefsField::kFrameStyle); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED && id == kRounded) {
    SwitchClicked(DisplayPrefsField::kRounded);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kBrowse) {
    Browse();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ----------------------------------------------------------------- dialog

CDisplayPrefsDlg::CDisplayPrefsDlg(CWnd* parent, std::function<void()> redrawView)
    : CDialog(kTemplate, parent),
      m_copies(DISPLAY_ELEMENT_COUNT),
      m_redrawView(std::move(redrawView)),
      m_general(this),
      m_graphics(this),
      m_text(this) {
  // The class must be registered before DoModal, since a dialog is not created when its template
  // names an unknown window class.
  InitCommonControls();  // the tab control's class
}

// Lists the saved elements by label, or by name when the label is empty. Rows and element numbers
// differ once an element is left out or the list sorts its lines, so each row carries its element
// number as item data.
void CDisplayPrefsDlg::FillLayerList() {
  HWND list = ::GetDlgItem(m_hWnd, kLayers);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (int n = 0; n < DISPLAY_ELEMENT_COUNT; ++n) {
    if (!IsSavedElement(n)) continue;
    const CDisplayElement& e = m_copies[static_cast<std::size_t>(n)];
    const char* name = e.m_label.IsEmpty() ? e.m_name : e.m_label;
    const LRESULT row = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (row >= 0) ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), n);
  }
  // Resetting the list box also drops its selection, and m_selected has to match it.
  m_selected.clear();
}

BOOL CDisplayPrefsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both texts must be loaded before the pages are created below, because the pages ask for them
  // while they build their colour boxes.
  m_customText = ItemText(m_hWnd, kCustomText);
  m_noneText = ItemText(m_hWnd, kNoneText);
  CDisplayMap& map = GetDisplayMap();
  // The pages edit these copies and not the display map. Apply writes them back, so Cancel drops
  // whatever was not applied.
  for (int n = 0; n < DISPLAY_ELEMENT_COUNT; ++n) m_copies[static_cast<std::size_t>(n)] = map.GetItem(n);
  FillLayerList();
  HWND tab = ::GetDlgItem(m_hWnd, kTab);
  CDisplayPrefsPage* pages[] = {&m_general, &m_graphics, &m_text};
  for (int i = 0; i < 3; ++i) {
    // A page that could not be created gets no tab, and ShowPage and RefreshPages skip it by its
    // null window.
    if (!pages[i]->CreatePage(tab)) continue;
    std::string title = pages[i]->GetTitle();
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = title.data();
    ::SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  RefreshPages();
  ShowPage(0);
  return TRUE;
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the call from OnNotify does not come back here.
void CDisplayPrefsDlg::ShowPage(int index) {
  CDisplayPrefsPage* pages[] = {&m_general, &m_graphics, &m_text};
  ::SendDlgItemMessage(m_hWnd, kTab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (int i = 0; i < 3; ++i)
    if (pages[i]->m_hWnd) pages[i]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

void CDisplayPrefsDlg::RefreshPages() {
  CDisplayPrefsPage* pages[] = {&m_general, &m_graphics, &m_text};
  for (CDisplayPrefsPage* page : pages)
    if (page->m_hWnd) page->Refresh();
}

void CDisplayPrefsDlg::OnLayerSelChange() {
  HWND list = ::GetDlgItem(m_hWnd, kLayers);
  // LB_GETSELCOUNT returns a negative value on failure, which is treated like an empty selection
  // so that the vector is never given a negative size.
  const int count = static_cast<int>(::SendMessage(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(static_cast<std::size_t>(count > 0 ? count : 0));
  const int got = count > 0 ? static_cast<int>(::SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                                             reinterpret_cast<LPARAM>(rows.data())))
                            : 0;
  m_selected.clear();
  for (int i = 0; i < got; ++i) {
    const int n = static_cast<int>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(rows[i]), 0));
    // The test also drops LB_ERR, so m_selected holds valid indexes into m_copies and its users
    // need no check of their own.
    if (n >= 0 && n < DISPLAY_ELEMENT_COUNT) m_selected.push_back(n);
  }
  RefreshPages();
}

// The pointers lead into m_copies and are good until that vector is replaced, as
// RestoreAllDefaults does; callers use them at once and do not keep them.
std::vector<const CDisplayElement*> CDisplayPrefsDlg::SelectedCopies() const {
  std::vector<const CDisplayElement*> out;
  for (int n : m_selected) out.push_back(&m_copies[static_cast<std::size_t>(n)]);
  return out;
}

// The result has a bit for each attribute the selected layers share, and a value counts only when
// its bit is set. With nothing selected the mask is 0 and values is left untouched, so the boxes
// come out blank.
std::uint32_t CDisplayPrefsDlg::Combined(CDisplayAttrs* values) const {
  if (m_selected.empty()) return 0;
  std::vector<const CDisplayAttrs*> sets;
  for (const CDisplayElement* e : SelectedCopies()) sets.push_back(&e->m_attrs);
  return CommonDisplayAttrs(sets.data(), static_cast<int>(sets.size()), values);
}

// Fields other than kDisplay and kPrint read the rounded flag. With three layers selected, none on
// gives unchecked, two on gives mixed and three on gives checked; an empty selection gives
// unchecked.
int CDisplayPrefsDlg::SwitchState(DisplayPrefsField field) const {
  int on = 0;
  for (const CDisplayElement* e : SelectedCopies()) {
    const std::int32_t value = field == DisplayPrefsField::kDisplay ? e->m_display
                               : field == DisplayPrefsField::kPrint ? e->m_print
                                                                    : e->m_attrs.m_frameRounded;
    on += value ? 1 : 0;
  }
  if (on == 0) return BST_UNCHECKED;
  return on == static_cast<int>(m_selected.size()) ? BST_CHECKED : BST_INDETERMINATE;
}

// The one way from the pages to the working copies. It sets one field in each selected layer and
// then refreshes the created pages, the calling one included. The meaning of on, value and text
// depends on the field: colours use the first two, widths, styles and the size use value, switches
// use on, and the font name uses text.
void CDisplayPrefsDlg::Change(DisplayPrefsField field, std::int32_t on, std::int32_t value, const char* text) {
  for (int n : m_selected) {
    CDisplayElement& e = m_copies[static_cast<std::size_t>(n)];
    if (field == DisplayPrefsField::kDisplay) {
      // Fixed layers keep their setting while the rest of the selection changes, so the switch can
      // still show as mixed after a click.
      if (!IsDisplayFixed(n)) e.m_display = on;
      continue;
    }
    if (field == DisplayPrefsField::kPrint) {
      if (!IsPrintFixed(n)) e.m_print = on;
      continue;
    }
    // The whole set is copied so that the fields not named here go back unchanged.
    CDisplayAttrs a = e.m_attrs;
    const COLORREF color = static_cast<COLORREF>(value);
    switch (field) {
      case DisplayPrefsField::kMainColor: a.m_lineOn = on, a.m_lineColor = color; break;
      case DisplayPrefsField::kSecondColor: a.m_fill = on, a.m_fillColor = color; break;
      case DisplayPrefsField::kThirdColor: a.m_frame = on, a.m_frameColor = color; break;
      case DisplayPrefsField::kLineWidth: a.m_lineWidth = value; break;
      case DisplayPrefsField::kLineStyle: a.m_lineStyle = value; break;
      case DisplayPrefsField::kFrameWidth: a.m_frameWidth = value; break;
      case DisplayPrefsField::kFrameStyle: a.m_frameStyle = value; break;
      case DisplayPrefsField::kRounded: a.m_frameRounded = on; break;
      case DisplayPrefsField::kFontName: a.m_fontName = text ? text : ""; break;
      case DisplayPrefsField::kFontSize: a.m_fontHeight = value; break;
      default: break;
    }
    // The set goes back stamped with the time of the change.
    e.SetAttrs(a);
  }
  RefreshPages();
}

bool CDisplayPrefsDlg::AnySelectedHasFill() const {
  for (int n : m_selected)
    if (ElementTestA(n)) return true;
  return false;
}
bool CDisplayPrefsDlg::AnySelectedHasFrame() const {
  for (int n : m_selected)
    if (HasFontSettings(n)) return true;
  return false;
}
bool CDisplayPrefsDlg::AnySelectedHasGraphics() const {
  for (int n : m_selected)
    if (ElementTestB(n)) return true;
  return false;
}
// The font controls follow the same test as the frame controls, so on the text page both groups
// are enabled together.
bool CDisplayPrefsDlg::AnySelectedHasFont() const { return AnySelectedHasFrame(); }
bool CDisplayPrefsDlg::AnySelectedNearestColour() const {
  for (int n : m_selected)
    if (IsBackground(n)) return true;
  return false;
}
bool CDisplayPrefsDlg::AllSelectedDisplayFixed() const {
  for (int n : m_selected)
    if (!IsDisplayFixed(n)) return false;
  // The loop finds nothing against an empty selection, so this test makes the answer false and the
  // switch stays enabled when no layer is selected.
  return !m_selected.empty();
}
bool CDisplayPrefsDlg::AllSelectedPrintFixed() const {
  for (int n : m_selected)
    if (!IsPrintFixed(n)) return false;
  return !m_selected.empty();
}

// Writes the working copies to the display map, warns about white outlines and has the view
// redrawn. It leaves the dialog open and the copies in place, so it can run again; OK calls it
// before closing.
void CDisplayPrefsDlg::Apply() {
  CDisplayMap& map = GetDisplayMap();
  int white = 0;
  for (int n = 0; n < DISPLAY_ELEMENT_COUNT; ++n) {
    if (!IsSavedElement(n)) continue;
    const CDisplayElement& copy = m_copies[static_cast<std::size_t>(n)];
    // Layers that equal their entry in the map are not written again.
    if (copy != map.GetItem(n)) map.SetItem(n, copy);
    // White outlines vanish on a monochrome printer, unless the text is
    // drawn on a fill of its own.
    if (n == DE_BACKGROUND || !copy.m_print) continue;
    const CDisplayAttrs& a = copy.m_attrs;
    const bool whiteOutline = a.m_lineColor == kWhite || (a.m_frame && a.m_frameColor == kWhite);
    // A fill saves only layers with font settings: filled text with a white outline is not
    // counted, but a filled shape is. However many layers are counted, there is one warning.
    if (whiteOutline && (!a.m_fill || !HasFontSettings(n))) ++white;
  }
  if (white) MsgBoxWarningOwnedId(kWhiteOutline, m_hWnd);
  // The map is already up to date here, so the redraw picks up the new settings. The callback may
  // be empty.
  if (m_redrawView) m_redrawView();
}

// Replaces the copies of all layers, not just the selected ones. The map is untouched until Apply.
// The new vector has the same size, so the element numbers in m_selected stay valid and the
// selection is kept.
void CDisplayPrefsDlg::RestoreAllDefaults() {
  std::vector<CDisplayElement> defaults(DISPLAY_ELEMENT_COUNT);
  CDisplayMap::BuildDefaults(defaults.data());
  m_copies = std::move(defaults);
  RefreshPages();
}

// A change of tab is handled here, and other notifications go to the base class.
BOOL CDisplayPrefsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<std::uintptr_t>(kTab) && header->code == TCN_SELCHANGE) {
    ShowPage(static_cast<int>(::SendDlgItemMessage(m_hWnd, kTab, TCM_GETCURSEL, 0, 0)));
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CDisplayPrefsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kLayers) {
    if (code == LBN_SELCHANGE) OnLayerSelChange();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kApply:
      Apply();
      return TRUE;
    // IDOK and IDCANCEL are handled next to the dialog's own button ids because Windows sends them
    // for Enter and Esc.
    case kOk:
    case IDOK:
      Apply();
      EndDialog(kOk);
      return TRUE;
    case kCancel:
    case IDCANCEL:
      EndDialog(kCancel);
      return TRUE;
    case kRestoreAll: {
      const std::string caption = ItemText(m_hWnd, kRestoreAll);
      // The caption and the question are read from the dialog's own controls, so these texts live
      // in the template. Any answer but yes leaves the copies alone.
      if (MsgBoxYesNo(caption.c_str(), ItemText(m_hWnd, kQuestion).c_str(), m_hWnd, 0) == MSGBOX_YES)
        RestoreAllDefaults();
      return TRUE;
    }
    case kHelp:
      if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(kHelpContext);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

int RunDisplayPrefsDialog(CDialogRecord* record) {
  // A null record or one of another type gives a null pointer here; the dialog then runs with an
  // empty callback and Apply skips the redraw.
  auto* r = dynamic_cast<CDisplayPrefsRecord*>(record);
  CDisplayPrefsDlg dialog(nullptr, r ? r->redrawView : std::function<void()>{});
  // DoModal returns the dialog's own id for OK, which is turned into the standard result here; any
  // other result, a failed creation included, becomes IDCANCEL. Settings applied before a cancel
  // stay in the map.
  return dialog.DoModal() == CDisplayPrefsDlg::kOk ? IDOK : IDCANCEL;
}
