#include "board/dialogs/padstack_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "board/dialogs/list_selection.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/pcb_units.h"
#include "board/model/style_lists.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"

namespace {

constexpr UINT kTextSpokeReset = 10780;    // "Spoke Width was reset to be 1/2 * smallest pad dimension."
constexpr UINT kTextReplace = 10781;       // "Replace %s with this padStack definition?"
constexpr UINT kTextWarning = 10782;       // "Warning"
constexpr UINT kTextTemplateLine = 10783;  // "<Template>"
constexpr UINT kTextDefaultLine = 10784;   // "%s<default>"

// What an empty name stands for.
constexpr const char kUnnamed[] = "unnamed";
// Names and descriptions hold 199 characters, lengths fit in 99.
constexpr int kTextRoom = PCBPadstack::kNameSize;
constexpr int kLengthRoom = 100;
// The list's one tab stop (dialog units) and the name room before it:
// four units a character, less three for the gap.
constexpr int kNameTabStop = 84;
constexpr int kListNameRoom = kNameTabStop / 4 - 3;
// Two lengths closer than this are equal.
constexpr double kTolerance = 0.000001;

std::string Loaded(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The mask and paste layers' pads follow from the swell and shrink values.
bool IsMaskOrPaste(std::int32_t kind) {
  return kind == PCB_KIND_PASTE_TOP || kind == PCB_KIND_MASK_TOP || kind == PCB_KIND_MASK_BOTTOM ||
         kind == PCB_KIND_PASTE_BOTTOM;
}

}  // namespace

// ---- one definition

PadstackDialog::PadstackDialog(PCBUnits* units, PCBPadstack* padstack, PCBPadstackTable* list)
    : m_units(units != nullptr ? units : PCBEnvironment::Current()), m_padstack(padstack), m_list(list) {
  SetTemplate("DLGCPSDP");
  m_helpId = kHelpId;
}

int PadstackDialog::OnInitDialog() {
  if (m_padstack == nullptr || m_units == nullptr) return -1;
  m_padstack->CopyTemplateTo(&m_template);

  LimitItemText(kNameId, kTextRoom - 1);
  LimitItemText(kDescriptionId, kTextRoom - 1);
  PCBPadShapeKind round(PCB_PAD_ROUND);
  FillEnumCombo(round, kShapeId);
  AddListString(kLayersId, Loaded(kTextTemplateLine).c_str());
  if (PCBPadShapeList* pads = m_padstack->GetPads())
    for (int i = 0; i < pads->Count(); ++i)
      if (!IsMaskOrPaste(pads->At(i)->layerKind.Get())) AddListString(kLayersId, pads->At(i)->GetLayerName().c_str());
  SelectLayerLine(GetListCount(kLayersId) > 1 ? 1 : 0);
  FocusItem(kNameId);
  if (m_padstack->GetName() == kUnnamed) SelectAllText(kNameId);
  return 0;
}

void PadstackDialog::SelectLayerLine(int line) {
  m_line = line;
  m_pad = nullptr;
  SetListCurSel(kLayersId, line);
  if (line > 0 && m_padstack->GetPads() != nullptr) {
    PCBPadShapeList* pads = m_padstack->GetPads();
    m_pad = pads->At(pads->IndexOfLayerName(ListLineText(*this, kLayersId, line).c_str()));
  }
  ShowFields();
}

PCBPadShape* PadstackDialog::ShownPad() {
  if (m_line == 0) return &m_template;
  return m_pad;
}

void PadstackDialog::ShowLength(int id, double value) {
  char text[kLengthRoom] = "";
  m_units->FormatLength(value, text, sizeof text);
  SetItemText(id, text);
}

double PadstackDialog::ReadLength(int id) { return ReadLengthItem(id, *m_units); }

void PadstackDialog::ShowFields() {
  SetItemText(kNameId, m_padstack->GetName().c_str());
  SetItemText(kDescriptionId, m_padstack->GetDescription().c_str());
  if (m_line > 0)
    EnableItem(kMatchTemplateId);
  else
    DisableItem(kMatchTemplateId);
  if (PCBPadShape* pad = ShownPad()) {
    ShowEnumValue(pad->shape, kShapeId);
    ShowLength(kWidthId, pad->width);
    const std::int32_t shape = pad->shape.Get();
    const bool square = shape == PCB_PAD_ROUND || shape == PCB_PAD_SQUARE;
    ShowLength(kHeightId, square ? pad->width : pad->height);
    if (square)
      DisableItem(kHeightId);
    else
      EnableItem(kHeightId);
    ShowLength(kClearanceId, pad->clearance);
    ShowLength(kSpokeWidthId, pad->spokeWidth);
    const bool round = shape == PCB_PAD_ROUND;
    if (round && pad->orientation > 1.0) {
      CheckItem(kSpokes45Id);
      UncheckItem(kSpokes90Id);
    } else {
      UncheckItem(kSpokes45Id);
      CheckItem(kSpokes90Id);
    }
    for (int id : {kSpokes45Id, kSpokes90Id})
      if (round)
        EnableItem(id);
      else
        DisableItem(id);
  }
  PCBPadstackRecord record;
  m_padstack->GetRecord(&record);
  ShowLength(kDrillDiameterId, record.drillDiameter);
  ShowLength(kDrillClearanceId, record.drillClearance);
  ShowLength(kSolderSwellId, record.solderSwell);
  ShowLength(kPasteShrinkId, record.pasteShrink);
  if (record.alwaysThrough)
    CheckItem(kAlwaysThroughId);
  else
    UncheckItem(kAlwaysThroughId);
  if (record.removeUnusedInnerPads)
    CheckItem(kRemoveInnerId);
  else
    UncheckItem(kRemoveInnerId);
}

void PadstackDialog::ApplyFields() {
  bool spokeReset = false;
  if (PCBPadShape* pad = ShownPad()) {
    ReadEnumCombo(pad->shape, kShapeId);
    pad->width = ReadLength(kWidthId);
    pad->height = ReadLength(kHeightId);
    pad->clearance = ReadLength(kClearanceId);
    pad->spokeWidth = ReadLength(kSpokeWidthId);
    pad->orientation = IsItemChecked(kSpokes45Id) ? 45.0 : 0.0;
    const double half = std::min(pad->width, pad->height) / 2.0;
    if (pad->spokeWidth > half + kTolerance) {
      pad->spokeWidth = half;
      spokeReset = true;
    }
  }
  PCBPadstackRecord record;
  m_padstack->GetRecord(&record);
  char text[kTextRoom] = "";
  if (GetItemText(kNameId, text, sizeof text) == nullptr) text[0] = '\0';
  std::string name(text);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  record.name = name.empty() ? kUnnamed : name;
  text[0] = '\0';
  if (GetItemText(kDescriptionId, text, sizeof text) == nullptr) text[0] = '\0';
  record.description = text;
  record.drillDiameter = ReadLength(kDrillDiameterId);
  record.drillClearance = ReadLength(kDrillClearanceId);
  record.solderSwell = ReadLength(kSolderSwellId);
  record.pasteShrink = ReadLength(kPasteShrinkId);
  record.alwaysThrough = IsItemChecked(kAlwaysThroughId) ? 1 : 0;
  record.removeUnusedInnerPads = IsItemChecked(kRemoveInnerId) ? 1 : 0;
  record.templateShape = m_template.shape.Get();
  record.templateWidth = m_template.width;
  record.templateHeight = m_template.height;
  record.templateClearance = m_template.clearance;
  record.templateSpokeWidth = m_template.spokeWidth;
  record.templateOrientation = m_template.orientation;
  m_padstack->SetFromRecord(record);
  ShowFields();
  if (spokeReset) MsgBoxInfo(Loaded(kTextWarning).c_str(), Loaded(kTextSpokeReset).c_str(), m_hWnd);
}

int PadstackDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id >= kWidthId && id <= kPasteShrinkId) {
    if (code == EN_KILLFOCUS) ApplyFields();
    return 0;
  }
  if (id == kShapeId) {
    if (code == CBN_SELCHANGE) ApplyFields();
    return 0;
  }
  if (id == kLayersId) {
    if (code == LBN_SELCHANGE) {
      const LRESULT line = GetListCurSel(kLayersId);
      if (line >= 0) SelectLayerLine(static_cast<int>(line));
    }
    return 0;
  }
  return CDlgBase::OnCommand(id, wParam);
}

int PadstackDialog::OnButton(int id) {
  switch (id) {
    case kRemoveInnerId:
    case kSpokes45Id:
    case kSpokes90Id:
    case kAlwaysThroughId: ApplyFields(); return 0;
    case kMatchTemplateId:
      if (m_line > 0 && m_pad != nullptr) {
        m_padstack->CopyTemplateTo(m_pad);
        ShowFields();
      }
      return 0;
    case IDOK: {
      ApplyFields();
      if (m_list != nullptr && m_list->IndexOfName(m_padstack->GetName().c_str()) >= 0) {
        char text[kTextRoom + 256] = "";
        std::snprintf(text, sizeof text, Loaded(kTextReplace).c_str(), m_padstack->GetName().c_str());
        if (MsgBoxOkCancel(Loaded(kTextWarning).c_str(), text, m_hWnd, 2) != MSGBOX_OK) return 0;
      }
      return 1;
    }
    case IDCANCEL: return 1;
    default: return 0;
  }
}

// ---- the working list

PadstackListDialog::PadstackListDialog(PCBUnits* units, PCBPadstackTable* list)
    : m_units(units != nullptr ? units : PCBEnvironment::Current()), m_list(list) {
  SetTemplate("DLGCPS");
  m_helpId = kHelpId;
}

int PadstackListDialog::OnInitDialog() {
  const int stops[] = {kNameTabStop};
  SetListTabStops(kListId, 1, stops);
  m_selected = m_list != nullptr && m_list->Count() > 0 ? 0 : -1;
  Fill();
  UpdateButtons();
  FocusItem(kListId);
  return 0;
}

void PadstackListDialog::Fill() {
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  if (m_list == nullptr) return;
  m_list->SortByName();
  for (int i = 0; i < m_list->Count(); ++i) {
    const PCBPadstack* padstack = m_list->At(i);
    char line[kListNameRoom + kTextRoom + 2] = "";
    std::snprintf(line, sizeof line, "%.*s\t%s", kListNameRoom, padstack->GetName().c_str(),
                  padstack->GetDescription().c_str());
    AddListString(kListId, line);
  }
}

void PadstackListDialog::UpdateButtons() {
  const bool any = m_list != nullptr && m_list->Count() > 0;
  EnableItem(kNewId);
  for (int id : {kEditId, kDeleteId})
    if (any)
      EnableItem(id);
    else
      DisableItem(id);
  SetListCurSel(kListId, m_selected);
}

void PadstackListDialog::PutBack(std::unique_ptr<PCBPadstack> padstack) {
  const std::string name = padstack->GetName();
  const int same = m_list->IndexOfName(name.c_str());
  if (same >= 0) m_list->Remove(same);
  m_list->Append(std::move(padstack));
  const LRESULT top = SendDlgItemMessage(m_hWnd, kListId, LB_GETTOPINDEX, 0, 0);
  Fill();
  SendDlgItemMessage(m_hWnd, kListId, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  m_selected = m_list->IndexOfName(name.c_str());
  UpdateButtons();
}

void PadstackListDialog::NewPadstack() {
  std::unique_ptr<PCBPadstack> padstack;
  if (PCBPadstack* selected = m_list->At(m_selected)) {
    padstack = selected->Clone();
    padstack->SetName(kUnnamed);
    padstack->SetDescription("");
  } else {
    padstack = std::make_unique<PCBPadstack>();
  }
  PadstackDialog dialog(m_units, padstack.get(), m_list);
  if (dialog.DoModal(m_hWnd) != IDOK) return;
  PutBack(std::move(padstack));
}

void PadstackListDialog::EditPadstack() {
  std::unique_ptr<PCBPadstack> taken = m_list->Remove(m_selected);
  if (taken == nullptr) return;
  std::unique_ptr<PCBPadstack> copy = taken->Clone();
  PadstackDialog dialog(m_units, copy.get(), m_list);
  PutBack(dialog.DoModal(m_hWnd) == IDOK ? std::move(copy) : std::move(taken));
}

void PadstackListDialog::DeletePadstack() {
  if (m_list->Remove(m_selected) == nullptr) return;
  if (m_list->Count() == 0) {
    m_selected = -1;
  } else {
    m_selected = std::min(m_selected, m_list->Count() - 1);
  }
  const std::string name = m_selected >= 0 ? m_list->At(m_selected)->GetName() : std::string();
  Fill();
  if (m_selected >= 0) m_selected = m_list->IndexOfName(name.c_str());
  UpdateButtons();
}

int PadstackListDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kListId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_SELCHANGE) {
    const LRESULT line = GetListCurSel(kListId);
    if (line >= 0) m_selected = static_cast<int>(line);
  } else if (HIWORD(wParam) == LBN_DBLCLK) {
    OnButton(kEditId);
  }
  return 0;
}

int PadstackListDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL: return 1;
    case kNewId:
      if (m_list != nullptr) NewPadstack();
      return 0;
    case kEditId:
      if (m_list != nullptr && m_selected >= 0) EditPadstack();
      return 0;
    case kDeleteId:
      if (m_list != nullptr && m_selected >= 0) DeletePadstack();
      return 0;
    default: return 0;
  }
}

// ---- pin style

PinStyleDialog::PinStyleDialog(PCBPadstackTable* padstacks, PCBPadstack** chosen)
    : m_padstacks(padstacks), m_chosen(chosen) {
  SetTemplate("DLGCPADSTYLE");
  m_helpId = kHelpId;
}

int PinStyleDialog::OnInitDialog() {
  if (m_chosen != nullptr && *m_chosen != nullptr && m_padstacks != nullptr) {
    const int index = m_padstacks->IndexOfName((*m_chosen)->GetName().c_str());
    if (index >= 0) m_line = index;
  }
  const int count = m_padstacks != nullptr ? m_padstacks->Count() : 0;
  char line[2 * kTextRoom + 16] = "";
  if (count == 0) {
    std::snprintf(line, sizeof line, Loaded(kTextDefaultLine).c_str(), g_defaultPadstack.m_value);
    AddComboString(kChoiceId, line);
  }
  for (int i = 0; i < count; ++i) {
    const PCBPadstack* padstack = m_padstacks->At(i);
    std::snprintf(line, sizeof line, "%s%s", padstack->GetName().c_str(), padstack->GetDescription().c_str());
    AddComboString(kChoiceId, line);
  }
  SetComboCurSel(kChoiceId, m_line);
  FocusItem(kChoiceId);
  return 0;
}

int PinStyleDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kChoiceId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    const LRESULT line = GetComboCurSel(kChoiceId);
    if (line >= 0) m_line = static_cast<int>(line);
  } else if (HIWORD(wParam) == CBN_DBLCLK) {
    OnControl(IDOK, BN_CLICKED, 0);
  }
  return 0;
}

int PinStyleDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  if (m_chosen == nullptr) return 1;
  if (m_padstacks == nullptr || m_padstacks->Count() == 0)
    *m_chosen = nullptr;
  else
    *m_chosen = m_padstacks->At(m_line);
  return 1;
}
