/*
 * Runs the style list dialogs: a shared base handles the list, the names and the buttons, and each
 * derived dialog moves one style's values to and from its own controls. Commands reach OnButton,
 * which calls ChangeSelected for OK and Change, or appends and removes styles itself. After a
 * change the list box is refilled and the selected style is shown again, so the controls present
 * what was stored. Edits in the controls reach a style only through Change, Add or OK; choosing
 * another line overwrites them.
 */
#include "board/dialogs/style_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/geometry/angles.h"
#include "board/model/drc_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"

namespace {

constexpr UINT kTextNameEmpty = 27600;  // "A style needs a name."
constexpr UINT kTextNameTaken = 27601;  // "Another style already has this name: "
// Name texts hold at most 99 characters.
constexpr int kNameSize = 100;
// Length texts as the dialogs show them.
constexpr int kFieldSize = 100;

}  // namespace

// ---- the shared list work

PCBStyleListDialog::PCBStyleListDialog(const char* templateName, int helpId, PCBUnits* units) : m_units(units) {
  SetTemplate(templateName);
  m_helpId = helpId;
}

int PCBStyleListDialog::OnInitDialog() {
  LimitItemText(kNameId, kNameSize - 1);
  selected = CurrentIndex();
  // Without a current style the first one is selected; with an empty list selected stays negative,
  // which the later steps test for.
  if (selected < 0 && StyleCount() > 0) selected = 0;
  FillStyles();
  ShowSelected();
  SelectAllText(kNameId);
  FocusItem(kNameId);
  return 0;
}

int PCBStyleListDialog::OnCommand(int id, WPARAM wParam) {
  // This test comes before the id test below, so a length field that loses the focus is handled
  // here and not passed on to CDlgBase.
  if (HIWORD(wParam) == EN_KILLFOCUS && IsLengthField(id)) {
    ReformatLengthItem(id, *(m_units != nullptr ? m_units : GetBoardUnits()));
    return 0;
  }
  if (id != kStylesId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
  return 0;
}

int PCBStyleListDialog::OnButton(int id) {
  switch (id) {
    // OK stores the controls in the selected style first and keeps the dialog open when the name
    // is refused. Change does the same work but ignores the result.
    case IDOK: return ChangeSelected() ? 1 : 0;
    case IDCANCEL: return 1;
    case kStylesId: {
      const LRESULT line = GetListCurSel(kStylesId);
      if (line >= 0 && line < StyleCount()) {
        selected = static_cast<int>(line);
        ShowSelected();
      }
      return 0;
    }
    case kChangeId: ChangeSelected(); return 0;
    case kAddId: {
      char name[kNameSize];
      ReadName(name);
      // Add ignores an empty or taken name without a message, whereas ChangeSelected warns about
      // both.
      if (name[0] == '\0' || StyleIndex(name) >= 0) return 0;
      const int added = AppendStyle();
      // The new style takes the values now in the controls, so this must run before ShowSelected
      // reloads them. It also needs the index, which is why the style is appended first.
      WriteFields(added, name);
      selected = added;
      FillStyles();
      ShowSelected();
      SelectAllText(kNameId);
      FocusItem(kNameId);
      return 0;
    }
    case kDeleteId:
      // One style must remain, so the last one is never removed; ShowSelected disables Delete in
      // the same case.
      if (selected < 0 || StyleCount() < 2) return 0;
      RemoveStyle(selected);
      // Deleting index 2 of three leaves two styles, and the selection moves back to 1.
      if (selected >= StyleCount()) selected = StyleCount() - 1;
      FillStyles();
      ShowSelected();
      return 0;
    default: return 0;
  }
}

// A name ends at its first blank or tab: "Top layer" becomes "Top", and the field is rewritten to
// show it. A name with a leading blank therefore comes out empty.
void PCBStyleListDialog::ReadName(char (&name)[100]) {
  name[0] = '\0';
  GetItemText(kNameId, name, sizeof name);
  const std::size_t word = std::strcspn(name, " \t");
  if (name[word] == '\0') return;
  name[word] = '\0';
  SetItemText(kNameId, name);
}

bool PCBStyleListDialog::ChangeSelected() {
  char name[kNameSize];
  ReadName(name);
  if (name[0] == '\0') {
    MsgBoxWarningId(kTextNameEmpty, nullptr);
    FocusItem(kNameId);
    return false;
  }
  const int holder = StyleIndex(name);
  // A style may keep its own name; only a different holder of the name is a conflict.
  if (holder >= 0 && holder != selected) {
    MsgBoxWarningId(kTextNameTaken, name);
    SelectAllText(kNameId);
    FocusItem(kNameId);
    return false;
  }
  // With no style selected there is nothing to write, and returning true lets OK close the dialog.
  if (selected < 0) return true;
  WriteFields(selected, name);
  FillStyles();
  ShowSelected();
  return true;
}

void PCBStyleListDialog::FillStyles() {
  SendDlgItemMessage(m_hWnd, kStylesId, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < StyleCount(); ++i) AddListString(kStylesId, StyleName(i));
}

// Refilling the list box drops its selection, so callers run this after FillStyles to set the line
// again and load the controls.
void PCBStyleListDialog::ShowSelected() {
  if (selected >= 0 && selected < StyleCount()) {
    SetListCurSel(kStylesId, selected);
    SetItemText(kNameId, StyleName(selected));
    ShowFields(selected);
  }
  if (StyleCount() > 1)
    EnableItem(kDeleteId);
  else
    DisableItem(kDeleteId);
}

void PCBStyleListDialog::ShowLength(int id, double inches) { ShowLengthText(id, inches, ""); }

void PCBStyleListDialog::ShowLengthText(int id, double inches, const char* after) {
  // FormatLength is given 100 of the 108 bytes, which leaves room to append up to 8 characters; "
  // Max" takes 4.
  char text[kFieldSize + 8] = "";
  (m_units != nullptr ? m_units : GetBoardUnits())->FormatLength(inches, text, kFieldSize);
  std::strcat(text, after);
  SetItemText(id, text);
}

double PCBStyleListDialog::ReadLength(int id) {
  return ReadLengthItem(id, *(m_units != nullptr ? m_units : GetBoardUnits()));
}

// ---- line and arc styles

LineStyleDialog::LineStyleDialog(PCBStyleList<GraphicStyle>* styles, PCBUnits* units)
    : PCBStyleListDialogOf(kLineStylesTemplate, kHelpId, styles, units) {}

void LineStyleDialog::ShowFields(int index) { ShowLength(kFirstFieldId, m_styles.At(index)->width); }

void LineStyleDialog::WriteFields(int index, const char* name) {
  GraphicStyle* style = m_styles.At(index);
  style->name = name;
  style->SetWidth(ReadLength(kFirstFieldId));
}

// When called for Add, the width set here lasts only until WriteFields stores the one in the
// field.
int LineStyleDialog::AppendStyle() {
  auto* style = new GraphicStyle;
  style->width = 0.0;
  m_styles.Append(style);
  return m_styles.Count() - 1;
}

// ---- text styles

TextStyleDialog::TextStyleDialog(PCBStyleList<TextStyle>* styles, PCBUnits* units)
    : PCBStyleListDialogOf(kTextStylesTemplate, kHelpId, styles, units) {}

// Swaps rows and columns of a 3 by 3 grid, so each value from 0 to 8 has its own button. For 5 the
// offset is 3 * 2 + 1 = 7; for 7 it is 3 * 1 + 2 = 5.
int TextStyleDialog::JustifyButton(int justification) {
  return kFirstJustifyId + 3 * (justification % 3) + justification / 3;
}

void TextStyleDialog::ShowFields(int index) {
  const TextStyle* style = m_styles.At(index);
  ShowLength(kFirstFieldId, style->height);
  char angle[64] = "";
  std::snprintf(angle, sizeof angle, "%g", style->angle);
  SetItemText(kFirstFieldId + 1, angle);
  ShowLength(kFirstFieldId + 2, style->lineWidth);
  // All nine are cleared first, since the style shown before may have checked another button. A
  // justification outside 0 to 8 then leaves none checked.
  for (int j = 0; j < 9; ++j) UncheckItem(JustifyButton(j));
  if (style->justification >= 0 && style->justification <= 8) CheckItem(JustifyButton(style->justification));
}

void TextStyleDialog::WriteFields(int index, const char* name) {
  TextStyle* style = m_styles.At(index);
  style->name = name;
  style->SetHeight(ReadLength(kFirstFieldId));
  style->SetLineWidth(ReadLength(kFirstFieldId + 2));
  char angle[kFieldSize] = "";
  GetItemText(kFirstFieldId + 1, angle, sizeof angle);
  // atof yields 0 for text that does not start with a number, so such an angle is stored as that
  // of 0.
  style->SetAngle(NormalizeAngle(std::atof(angle)));
  // No button checked reads as 6.
  style->justification = 6;
  for (int j = 0; j < 9; ++j)
    if (IsItemChecked(JustifyButton(j)) != 0) {
      style->justification = j;
      break;
    }
}

// On Add, WriteFields then replaces the justification, angle, height and line width with the
// controls' values; it does not itself assign width.
int TextStyleDialog::AppendStyle() {
  auto* style = new TextStyle;
  style->justification = 4;
  style->angle = 0.0;
  style->height = 0.06;
  style->width = 0.008;
  style->lineWidth = 0.01;
  m_styles.Append(style);
  return m_styles.Count() - 1;
}

// ---- trace styles

namespace {

// Via padstack lines: the name cut to fit the tab stop at 104 dialog
// units (104 / 4 - 3 characters), a tab, the description.
constexpr int kViaNameShown = 23;
constexpr int kViaTabStop = 104;

}  // namespace

// Collects the padstacks that can serve as vias once, before the dialog opens. Unfit and null
// entries are skipped, so an index into m_candidates is not an index into the padstack table.
// Without a design there are no candidates.
TraceStyleDialog::TraceStyleDialog(PCBStyleList<TraceStyle>* styles, PCBDesign* design, PCBUnits* units)
    : PCBStyleListDialogOf(kTraceStylesTemplate, kHelpId, styles, units), m_design(design) {
  if (design == nullptr) return;
  PCBPadstackTable& table = design->GetPadstackDefinitions();
  for (int i = 0; i < table.Count(); ++i) {
    const PCBPadstack* padstack = table.At(i);
    if (padstack == nullptr || padstack->IsUnfitForVia(design->GetBindingContext()) != 0) continue;
    ViaCandidate candidate;
    candidate.name = padstack->GetName();
    candidate.description = padstack->GetDescription();
    candidate.maxClearance = padstack->MaxPadClearance();
    candidate.uniformClearance = padstack->HasUniformClearance() != 0;
    m_candidates.push_back(std::move(candidate));
  }
}

int TraceStyleDialog::OnInitDialog() {
  const int stops[1] = {kViaTabStop};
  SetListTabStops(kViasId, 1, stops);
  // Lines are added in the order of m_candidates, because OnButton, ShowFields and WriteFields use
  // a line number as an index into it.
  for (const ViaCandidate& candidate : m_candidates) {
    char line[kViaNameShown + PCBPadstack::kNameSize + 2] = "";
    std::snprintf(line, sizeof line, "%.*s\t%s", kViaNameShown, candidate.name.c_str(),
                  candidate.description.c_str());
    AddListString(kViasId, line);
  }
  // The minimums' defaults until the rule check's copy replaces them.
  double values[PCB_MIN_COUNT];
  PCBDrcRules().GetMinimums(values);
  if (m_design != nullptr) m_design->GetRuleCheck().GetMfgRules(values);
  // The two minimums are for display; WriteFields does not read them back.
  ShowLength(kMinWidthId, values[PCB_MIN_TRACE_WIDTH]);
  ShowLength(kMinClearanceId, values[PCB_MIN_COPPER_CLEARANCE]);
  // The base comes last: it shows the selected style, and ShowFields can select a via line only
  // once the list is filled.
  return PCBStyleListDialogOf::OnInitDialog();
}

int TraceStyleDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kViasId) return PCBStyleListDialog::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
  return 0;
}

int TraceStyleDialog::OnButton(int id) {
  if (id != kViasId) return PCBStyleListDialog::OnButton(id);
  const LRESULT line = GetListCurSel(kViasId);
  selectedVia = line >= 0 && line < static_cast<LRESULT>(m_candidates.size()) ? static_cast<int>(line) : -1;
  ShowViaClearance();
  return 0;
}

void TraceStyleDialog::ShowViaClearance() {
  const LRESULT line = GetListCurSel(kViasId);
  if (line < 0) return;
  char text[kViaNameShown + PCBPadstack::kNameSize + 2] = "";
  GetListText(kViasId, text, static_cast<int>(line));
  // The tab after the name ends it here, so the description plays no part in the comparison.
  text[std::strcspn(text, " \t")] = '\0';
  for (const ViaCandidate& candidate : m_candidates)
    if (candidate.name == text) {
      // When the pads' clearances differ, the largest is shown and marked as a maximum.
      ShowLengthText(kViaClearanceId, candidate.maxClearance, candidate.uniformClearance ? "" : " Max");
      return;
    }
}

void TraceStyleDialog::ShowFields(int index) {
  const TraceStyle* style = m_styles.At(index);
  ShowLength(kFirstFieldId, style->width);
  ShowLength(kFirstFieldId + 1, style->clearance);
  // A padstack that is not among the candidates keeps -1, which clears the list's selection.
  selectedVia = -1;
  for (std::size_t i = 0; i < m_candidates.size(); ++i)
    if (m_candidates[i].name == style->viaPadstack) {
      selectedVia = static_cast<int>(i);
      break;
    }
  SetListCurSel(kViasId, selectedVia);
  ShowViaClearance();
}

void TraceStyleDialog::WriteFields(int index, const char* name) {
  TraceStyle* style = m_styles.At(index);
  style->name = name;
  style->SetWidth(ReadLength(kFirstFieldId));
  style->SetClearance(ReadLength(kFirstFieldId + 1));
  // The list box itself is asked, not selectedVia. With no line selected the style gets the
  // default padstack's name.
  const LRESULT line = GetListCurSel(kViasId);
  if (line >= 0 && line < static_cast<LRESULT>(m_candidates.size()))
    style->SetViaPadstack(m_candidates[static_cast<std::size_t>(line)].name);
  else
    style->SetViaPadstack(g_defaultPadstack.m_value);
}

// No via padstack is set here; on Add, WriteFields supplies it together with the width and
// clearance.
int TraceStyleDialog::AppendStyle() {
  auto* style = new TraceStyle;
  style->width = 0.0;
  style->clearance = 0.0;
  m_styles.Append(style);
  return m_styles.Count() - 1;
}
