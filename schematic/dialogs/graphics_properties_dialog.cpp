// The Graphics Properties dialog over the Edit command's record.
#include "schematic/dialogs/graphics_properties_dialog.h"

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"

namespace {

constexpr UINT kNoneText = 23955;  // "None"
// The properties the dialog's boxes stand for. Restore Defaults sets all of these bits in
// m_defaults together, even for a box that is disabled or a property the layer's mask leaves out.
constexpr std::uint32_t kShownBits = kAttrLineColor | kAttrLineWidth | kAttrLineStyle | kAttrArrowBits | kAttrFill |
                                     kAttrFillColor;

// An index of -1 becomes an all-ones WPARAM, which CB_SETCURSEL takes as "no selection";
// SetControls relies on this to leave a box blank.
void Select(CWnd& combo, int index) { combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)); }

}  // namespace

// The list is cleared first, so a second call does not double the entries. The "None" line carries
// kNoColorChoice (-1) as its value, ahead of the standard colours.
void FillColorChoices(CColorCombo* combo) {
  combo->Clear();
  combo->AddItem(kNoColorChoice, DialogText(kNoneText).c_str(), kPickerText);
  combo->AddStandardColors();
}

// The dialog works on copies of everything passed in; nothing reaches the caller's values until
// GetAnswer. m_answer starts equal to m_current and is rebuilt from it on OK.
CGraphicsPropDlg::CGraphicsPropDlg(const CDisplayAttrs& current, std::uint32_t commonMask,
                                   const CDisplayAttrs& layerDefaults, std::uint32_t layerMask,
                                   const std::string& layerNames, int arrows, int fill, CWnd* parent)
    : CDialog(kTemplate, parent),
      m_answer(current),
      m_current(current),
      m_common(commonMask),
      m_layerValues(layerDefaults),
      m_layerMask(layerMask),
      m_layerNames(layerNames),
      m_arrows(arrows),
      m_fillable(fill) {}

// Null for any other control id, which makes OnWndMsg hand that control's owner-draw messages on
// to the base class.
CArrowCombo* CGraphicsPropDlg::ArrowCombo(int id) {
  switch (id) {
    case kArrowStyle: return &m_arrowStyle;
    case kArrowType: return &m_arrowType;
    case kArrowSize: return &m_arrowSize;
    default: return nullptr;
  }
}

// The boxes are bound and filled before SetControls runs, because it selects by looking values up
// in their lists.
BOOL CGraphicsPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemText(m_hWnd, kLayers, m_layerNames.c_str());
  m_color.SubclassDlgItem(kColor, this);
  m_color.Fill();
  CreateComboOverPlaceholder(this, kWidthPlace, kWidth, 8, &m_width);
  m_width.AddLineWidths();
  CreateComboOverPlaceholder(this, kStylePlace, kStyle, 8, &m_style);
  m_style.AddLineStyles();
  m_fill.SubclassDlgItem(kFill, this);
  m_fill.Fill();
  if (!m_fillable) m_fill.EnableWindow(FALSE);
  m_arrowStyle.Attach(::GetDlgItem(m_hWnd, kArrowStyle));
  m_arrowType.Attach(::GetDlgItem(m_hWnd, kArrowType));
  m_arrowSize.Attach(::GetDlgItem(m_hWnd, kArrowSize));
  m_arrowStyle.Fill();
  m_arrowType.Fill();
  m_arrowSize.Fill();
  if (!m_arrows)
    for (int id : {kArrowStyle, kArrowType, kArrowSize}) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  // Only properties in the common mask are shown; one the selected objects do not share starts
  // blank.
  SetControls(m_common, m_current);
  return TRUE;
}

// Keeps the style box in step with the width box. Row 0 is the thinnest line; any higher row
// forces style row 0 and locks the box. A blank width (-1) leaves the style free. CB_SETCURSEL
// sends no CBN_SELCHANGE, so the forced style is noticed only when TakeAnswer reads the box.
void CGraphicsPropDlg::FollowWidth() {
  const int width = static_cast<int>(m_width.SendMessage(CB_GETCURSEL));
  // Only the thinnest line can be dashed or dotted.
  if (width > 0) {
    Select(m_style, 0);
    m_style.EnableWindow(FALSE);
  } else {
    m_style.EnableWindow(TRUE);
  }
}

// Used twice: at the start with the common mask and the current values, and by Restore Defaults
// with the layer's mask and values. It replaces whatever the user had chosen before.
void CGraphicsPropDlg::SetControls(std::uint32_t mask, const CDisplayAttrs& v) {
  // A colour outside the box's list is appended to it, so the box shows
  // the colour the objects share.
  (mask & kAttrLineColor) ? m_color.Select(COptColorCombo::kSelectColor, v.m_lineColor)
                          : m_color.Select(COptColorCombo::kSelectNone, 0);
  Select(m_width, (mask & kAttrLineWidth) ? m_width.FindValue(v.m_lineWidth) : -1);
  Select(m_style, (mask & kAttrLineStyle) ? m_style.FindValue(v.m_lineStyle) : -1);
  // Must follow both selections above, as a wide line overrides the style just selected.
  FollowWidth();
  if (m_fillable) {
    // Three outcomes: a shared fill colour, a shared "no fill", or blank. Objects that are all
    // filled but in different colours have kAttrFill without kAttrFillColor and so end up blank.
    if ((mask & kAttrFill) && (mask & kAttrFillColor) && v.m_fill)
      m_fill.Select(COptColorCombo::kSelectColor, v.m_fillColor);
    else if ((mask & kAttrFill) && !v.m_fill)
      m_fill.Select(COptColorCombo::kSelectNone, 0);
    else
      m_fill.Select(COptColorCombo::kSelectNothing, 0);
  }
  if (m_arrows) {
    (mask & kAttrArrowEnds) ? m_arrowStyle.SetEnds(v.m_arrowHead.ends)
                            : (void)::SendMessage(m_arrowStyle.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    (mask & kAttrArrowSize) ? m_arrowSize.SetSize(v.m_arrowHead.width, v.m_arrowHead.length)
                            : (void)::SendMessage(m_arrowSize.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    (mask & kAttrArrowKind) ? m_arrowType.SetHead(v.m_arrowHead.kind)
                            : (void)::SendMessage(m_arrowType.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The rows are read back after selecting, so TakeAnswer can tell an untouched box from a
    // changed one. After Restore Defaults this holds the layer's arrowhead, and untouched boxes
    // then answer with the layer's values.
    m_shownHead = v.m_arrowHead;
    m_shownRows[0] = static_cast<int>(::SendMessage(m_arrowStyle.m_hWnd, CB_GETCURSEL, 0, 0));
    m_shownRows[1] = static_cast<int>(::SendMessage(m_arrowType.m_hWnd, CB_GETCURSEL, 0, 0));
    m_shownRows[2] = static_cast<int>(::SendMessage(m_arrowSize.m_hWnd, CB_GETCURSEL, 0, 0));
  } else {
    for (int id : {kArrowStyle, kArrowType, kArrowSize})
      ::SendDlgItemMessage(m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

// Builds the answer from the boxes as they stand on OK. m_answer starts as m_current, so a
// property whose box is blank keeps its current value and gets no bit in m_changed.
void CGraphicsPropDlg::TakeAnswer() {
  m_changed = 0;
  m_answer = m_current;
  COLORREF color = 0;
  if (m_color.GetSelection(&color) == COptColorCombo::kColorSelected && color != m_current.m_lineColor) {
    m_changed |= kAttrLineColor;
    m_answer.m_lineColor = color;
  }
  std::int32_t value = 0;
  // A negative result means no row is selected, so differing widths or styles are not overwritten
  // by a value left in the variable.
  if (m_width.GetSelection(&value, nullptr, 0) >= 0 && value != m_current.m_lineWidth) {
    m_changed |= kAttrLineWidth;
    m_answer.m_lineWidth = value;
  }
  if (m_style.GetSelection(&value, nullptr, 0) >= 0 && value != m_current.m_lineStyle) {
    m_changed |= kAttrLineStyle;
    m_answer.m_lineStyle = value;
  }
  // The text line left selected is "None": a custom colour chosen or
  // cancelled moves the selection off "Custom Color...".
  const int fill = m_fillable ? m_fill.GetSelection(&color) : COptColorCombo::kNoSelection;
  // Any selection sets kAttrFill, even one equal to the current fill; the colour bit is set only
  // when the colour differs. "None" clears m_fill but leaves the old m_fillColor in the answer.
  if (fill != COptColorCombo::kNoSelection) {
    m_changed |= kAttrFill;
    if (fill == COptColorCombo::kTextSelected) {
      m_answer.m_fill = 0;
    } else {
      m_answer.m_fill = 1;
      if (color != m_current.m_fillColor) {
        m_changed |= kAttrFillColor;
        m_answer.m_fillColor = color;
      }
    }
  }
  if (m_arrows) {
    CArrowHead head = m_current.m_arrowHead;
    const auto row = [](const CArrowCombo& c) { return static_cast<int>(::SendMessage(c.m_hWnd, CB_GETCURSEL, 0, 0)); };
    // A box left at what it showed keeps the shown values (the size box
    // holds only nine of the sizes a line may have).
    if (row(m_arrowStyle) >= 0)
      head.ends = row(m_arrowStyle) == m_shownRows[0] ? m_shownHead.ends : m_arrowStyle.GetEnds();
    if (row(m_arrowType) >= 0)
      head.kind = row(m_arrowType) == m_shownRows[1] ? m_shownHead.kind : m_arrowType.GetHead();
    if (row(m_arrowSize) >= 0) {
      // With m_shownRows[2] at 4 and the box still at row 4, the width and length come from
      // m_shownHead, not from what row 4 stands for. Moving to row 5 takes that row's size.
      if (row(m_arrowSize) == m_shownRows[2]) {
        head.width = m_shownHead.width;
        head.length = m_shownHead.length;
      } else {
        m_arrowSize.GetSize(&head.width, &head.length);
      }
    }
    // The comparison is with the current arrowhead, not the shown one, so a layer arrowhead
    // brought in by Restore Defaults counts as changed wherever it differs.
    const CArrowHead& was = m_current.m_arrowHead;
    if (head.ends != was.ends) m_changed |= kAttrArrowEnds;
    if (head.width != was.width || head.length != was.length) m_changed |= kAttrArrowSize;
    if (head.kind != was.kind) m_changed |= kAttrArrowKind;
    m_answer.m_arrowHead = head;
  }
}

BOOL CGraphicsPropDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE) {
    // The colour boxes answer "Custom Color..." themselves first.
    if (id == kColor) m_color.OnSelChange();
    if (id == kFill) m_fill.OnSelChange();
    // A choice made after Restore Defaults takes its property out of the defaults again: restoring
    // and then picking a style leaves every bit of kShownBits but kAttrLineStyle.
    if (id == kColor) m_defaults &= ~kAttrLineColor;
    if (id == kWidth) {
      m_defaults &= ~kAttrLineWidth;
      FollowWidth();
    }
    if (id == kStyle) m_defaults &= ~kAttrLineStyle;
    if (id == kFill) m_defaults &= ~(kAttrFill | kAttrFillColor);
    return TRUE;
  }
  if (code == BN_CLICKED || code == 0) {
    if (id == kRestore) {
      m_defaults |= kShownBits;
      SetControls(m_layerMask, m_layerValues);
      return TRUE;
    }
    // Enter and Escape arrive as IDOK and IDCANCEL; both pairs end with the dialog's own codes, so
    // the caller tests kOk alone. The boxes are read before the dialog ends, while their windows
    // still exist.
    if (id == kOk || id == IDOK) {
      TakeAnswer();
      EndDialog(kOk);
      return TRUE;
    }
    if (id == kCancel || id == IDCANCEL) {
      EndDialog(kCancel);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// For both messages wParam is the control's id. The lookup goes by id and not by window, so it
// also works for a WM_MEASUREITEM sent before OnInitDialog has attached the boxes.
BOOL CGraphicsPropDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    if (CArrowCombo* combo = ArrowCombo(static_cast<int>(wParam))) {
      if (message == WM_DRAWITEM)
        combo->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      else
        combo->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      if (result) *result = TRUE;
      return TRUE;
    }
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

// Meaningful only after DoModal returned kOk: on Cancel m_changed is still 0, yet m_defaults may
// hold bits from a Restore Defaults. Null pointers are skipped.
void CGraphicsPropDlg::GetAnswer(CDisplayAttrs* values, std::uint32_t* changed, std::uint32_t* defaults) const {
  if (values) *values = m_answer;
  if (changed) *changed = m_changed;
  if (defaults) *defaults = m_defaults;
}

// A null record or one of another type counts as cancelled. The attributes go in and come back
// through the same field, which Cancel leaves untouched.
int RunGraphicsPropertiesDialog(CDialogRecord* record) {
  auto* r = dynamic_cast<CGraphicsPropertiesRecord*>(record);
  if (!r) return IDCANCEL;
  CGraphicsPropDlg dlg(r->attrs, r->commonMask, r->layerDefaults, r->layerMask, r->layerNames, r->arrows,
                       r->fillable, nullptr);
  if (dlg.DoModal() != CGraphicsPropDlg::kOk) return IDCANCEL;
  dlg.GetAnswer(&r->attrs, &r->mask, &r->defaultMask);
  return IDOK;
}
