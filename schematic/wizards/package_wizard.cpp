// The package wizard object, its run, the page base and the pages that ask
// for the layout (set-up, multi-gate, footprint, pin swaps) and the closing
// page.
#include "schematic/wizards/package_wizard.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/footprint_browser_dialog.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_text_helpers.h"
#include "schematic/render/cursor_set.h"
#include "schematic/wizards/package_wizard_pages.h"

// ---- the wizard ----

CPackageWizard::CPackageWizard(CPackageDef* package, int pinsEditable, CPackageLibrary* library,
                               int backFromFirst, int nextPastLast, int finishAllowed)
    : CWizard(backFromFirst, nextPastLast, finishAllowed),
      data(package, pinsEditable, library, nullptr),
      m_finishNever(finishAllowed ? 0 : 1),
      m_noClosingPage(backFromFirst || nextPastLast ? 1 : 0),
      m_nested(backFromFirst) {}

IWizardPage* CPackageWizard::CreateFirstPage() {
  if (data.package && data.package->IsAko()) {
    MsgBoxWarningId(pkgcode::kWizardAko, nullptr);
    return nullptr;
  }
  if (const int check = data.CheckPackage()) {
    // The general text, then on its own line what was found (unless that
    // is the general text itself).
    const std::string detail = check == pkgcode::kInconsistent ? std::string() : "\n" + DialogText(check);
    MsgBoxWarningId(pkgcode::kInconsistent, detail.empty() ? nullptr : detail.c_str());
    return nullptr;
  }
  if (m_nested) return new CPkgSetupPage(&data, m_finishNever, m_noClosingPage);
  return new CPkgSetupFullPage(&data, m_finishNever, m_noClosingPage);
}

int RunPackageWizard(CPackageDef* package, int pinsEditable, CPackageLibrary* library, int backFromFirst,
                     int nextPastLast, int finishAllowed) {
  CPackageWizard wizard(package, pinsEditable, library, backFromFirst, nextPastLast, finishAllowed);
  return wizard.Run();
}

// ---- the page base ----

CPkgWizardPage::CPkgWizardPage(const char* templateName, int helpId, CPackageWizardData* data, int finishNever,
                               int noClosingPage)
    : CWizardPage(templateName, helpId), m_data(data), m_finishNever(finishNever), m_noClosingPage(noClosingPage) {}

IWizardPage* CPkgWizardPage::MakeClosingStep(bool afterAssign) {
  if (afterAssign && m_data->swaps) return new CPkgPinSwapsPage(m_data, m_finishNever, m_noClosingPage);
  if (m_noClosingPage) return nullptr;
  return new CPkgFinishedPage(m_finishNever);
}

void CPkgWizardPage::SetFinishEnabled(bool on) {
  if (on) {
    EnableItem(kFinishId);
  } else {
    DisableItem(kFinishId);
  }
}

void CPkgWizardPage::UpdateFinish() { SetFinishEnabled(!m_finishNever && m_data->Complete()); }

void CPkgWizardPage::SetDefaultButton(int id) {
  if (m_hWnd) SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

int CPkgWizardPage::DefaultButton() {
  if (!m_hWnd) return 0;
  const LRESULT answer = SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

void CPkgWizardPage::Refuse(int code, const char* detail) {
  std::string text = DialogText(static_cast<UINT>(code));
  if (detail) text += detail;
  MsgBoxWarning(text.c_str(), m_hWnd);
}

bool CPkgWizardPage::AskOk(unsigned textId) {
  COkCancelQuestion question(pkgwizard::kQuestionCaption, textId);
  return question.Ask(this) == MSGBOX_OK;
}

void CPkgWizardPage::FocusAndSelect(int id) {
  FocusItem(id);
  SelectAllText(id);
}

std::string CPkgWizardPage::Field(int id, int size) {
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  GetItemText(id, buffer.data(), size + 1);
  return buffer.data();
}

// ---- set-up ----

int CPkgSetupPage::OnInitDialog() {
  CheckItem(m_data->multiGate ? 201 : 202);
  CheckItem(m_data->swaps ? 203 : 204);
  return CWizardPage::OnInitDialog();
}

int CPkgSetupPage::CheckNext() {
  m_data->SetMultiGate(IsItemChecked(201) != 0);
  m_data->SetSwaps(IsItemChecked(203) != 0);
  return 0;
}

IWizardPage* CPkgSetupPage::CreateNextPage() {
  if (m_data->multiGate) return new CPkgMultiGatePage(m_data, m_finishNever, m_noClosingPage);
  return new CPkgFootprintPage(m_data, m_finishNever, m_noClosingPage);
}

int CPkgSetupFullPage::OnInitDialog() {
  SetItemText(kFirstEdit, m_data->GetPackageName());
  return CPkgSetupPage::OnInitDialog();
}

int CPkgSetupFullPage::CheckNext() {
  const std::string name = Field(kFirstEdit, 1023);
  if (const int code = m_data->SetPackageName(name.c_str())) {
    Refuse(code);
    FocusAndSelect(kFirstEdit);
    return 1;
  }
  return CPkgSetupPage::CheckNext();
}

// ---- multi-gate ----

int CPkgMultiGatePage::OnInitDialog() {
  CheckItem(m_data->sharedPins ? 203 : 204);
  CheckItem(m_data->numericGates ? 202 : 201);
  SetItemText(kSecondEdit, std::to_string(m_data->pinsPerGate < 1 ? 1 : m_data->pinsPerGate).c_str());
  const int gates = m_data->GateCount();
  SetItemText(kFirstEdit, std::to_string(gates < 2 ? 2 : gates).c_str());
  if (!m_data->pinsEditable) DisableItem(kSecondEdit);
  return CWizardPage::OnInitDialog();
}

bool CPkgMultiGatePage::ReadNumber(int id, long* value) {
  const std::string text = Field(id, 31);
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

int CPkgMultiGatePage::CheckNext() {
  long gates = 0, pins = 0;
  if (!ReadNumber(kFirstEdit, &gates) || gates < 2 || gates > 9999) {
    Refuse(pkgwizard::kTooFewGates);
    FocusAndSelect(kFirstEdit);
    return 1;
  }
  if (!ReadNumber(kSecondEdit, &pins) || pins < 1 || pins > 9999) {
    Refuse(pkgwizard::kNoPinsPerGate);
    FocusAndSelect(kSecondEdit);
    return 1;
  }
  if (gates < m_data->GateCount() && !AskOk(pkgwizard::kFewerGates)) return 1;
  if (pins != m_data->pinsPerGate) {
    if (pins < m_data->BlockPinCount() && !AskOk(pkgwizard::kFewerPins)) return 1;
    m_data->SetPinsPerGate(static_cast<int>(pins));
  }
  m_data->SetSharedPins(IsItemChecked(203) != 0);
  m_data->numericGates = IsItemChecked(202) != 0;
  m_data->SetGateCount(static_cast<int>(gates));
  return 0;
}

IWizardPage* CPkgMultiGatePage::CreateNextPage() {
  return new CPkgFootprintPage(m_data, m_finishNever, m_noClosingPage);
}

// ---- footprint ----

int CPkgFootprintPage::OnInitDialog() {
  const char* name = m_data->FirstPkgTypeName();
  SetItemText(kFirstEdit, name ? name : "");
  UpdateFinish();
  return CWizardPage::OnInitDialog();
}

int CPkgFootprintPage::OnButton(int id) {
  if (id == kBrowseId) {
    Browse();
    return 0;
  }
  return CWizardPage::OnButton(id);
}

void CPkgFootprintPage::Browse() {
  CFootprintBrowserDlg browser(&m_data->footprints);
  if (browser.DoModalOver(this) != IDOK || browser.GetName().empty()) return;
  int start = 0, end = 0;
  GetEditSel(kFirstEdit, &start, &end);
  if (start != end) {
    ReplaceEditSel(kFirstEdit, browser.GetName().c_str());
    return;
  }
  std::string text = Field(kFirstEdit, 1023);
  text += text.empty() ? browser.GetName() : "," + browser.GetName();
  SetItemText(kFirstEdit, text.c_str());
}

int CPkgFootprintPage::CheckFootprints(const std::string& text) {
  const char* current = m_data->FirstPkgTypeName();
  if (current && strcasecmp(current, text.c_str()) == 0) return 0;
  if (text.empty()) {
    Refuse(pkgwizard::kFootprintRequired);
    FocusItem(kFirstEdit);
    return 1;
  }
  const size_t blank = text.find_first_of(" \t");
  if (blank != std::string::npos) {
    Refuse(pkgwizard::kBlankInFootprint);
    const size_t after = text.find_first_not_of(" \t", blank);
    FocusItem(kFirstEdit);
    SetEditSel(kFirstEdit, static_cast<int>(blank), static_cast<int>(after == std::string::npos ? text.size() : after));
    return 1;
  }
  m_data->footprints.EnsureLoaded();
  size_t from = 0;
  while (from <= text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(from, comma - from);
    if (!m_data->footprints.FindFootprint(part.c_str())) {
      const std::string question = FillText(pkgwizard::kUnknownFootprint, {part.c_str()});
      if (MsgBoxYesNoText(question.c_str(), pkgwizard::kQuestionCaption, m_hWnd, 1) != MSGBOX_YES) {
        FocusItem(kFirstEdit);
        SetEditSel(kFirstEdit, static_cast<int>(from), static_cast<int>(comma));
        return 1;
      }
    }
    from = comma + 1;
  }
  return 0;
}

int CPkgFootprintPage::CheckNext() {
  CWaitShape wait;
  const std::string text = Field(kFirstEdit, 1023);
  if (CheckFootprints(text)) return 1;
  if (const int code = m_data->SetFootprints(text.c_str())) {
    Refuse(code);
    FocusAndSelect(kFirstEdit);
    return 1;
  }
  return 0;
}

IWizardPage* CPkgFootprintPage::CreateNextPage() {
  if (!m_data->multiGate || m_data->GateCount() <= 1)
    return new CPkgAssignPinsPage(m_data, m_finishNever, m_noClosingPage);
  if (m_data->sharedPins) return new CPkgSharedPinsPage(m_data, m_finishNever, m_noClosingPage);
  return new CPkgAssignGatePinsPage(m_data, m_finishNever, m_noClosingPage);
}

// ---- pin swaps ----

int CPkgPinSwapsPage::OnInitDialog() {
  FillLists();
  SetFinishEnabled(!m_finishNever);
  return CWizardPage::OnInitDialog();
}

std::string CPkgPinSwapsPage::LineText(int list, int index) {
  const LRESULT length = SendDlgItemMessage(m_hWnd, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  GetListText(list, buffer.data(), index);
  return buffer.data();
}

// 401 the gate's pins in no swap group, 402 the groups.
void CPkgPinSwapsPage::FillLists() {
  SendDlgItemMessage(m_hWnd, kPinList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(m_hWnd, kSwapList, LB_RESETCONTENT, 0, 0);
  StringList pins, groups;
  m_data->PinNames(&pins);
  for (const std::string& pin : pins)
    if (!m_data->IsSwappable(pin.c_str())) AddListString(kPinList, pin.c_str());
  m_data->SwapGroups(&groups);
  for (const std::string& group : groups) AddListString(kSwapList, group.c_str());
  UpdateButtons();
}

void CPkgPinSwapsPage::UpdateButtons() {
  // A group needs two pins at least.
  if (GetListSelCount(kPinList) > 1) {
    EnableItem(kAssignId);
  } else {
    DisableItem(kAssignId);
  }
  if (GetListSelCount(kSwapList) > 0) {
    EnableItem(kDeleteId);
  } else {
    DisableItem(kDeleteId);
  }
}

int CPkgPinSwapsPage::OnCommand(int id, WPARAM wParam) {
  if ((id == kPinList || id == kSwapList) && HIWORD(wParam) == LBN_SELCHANGE) UpdateButtons();
  return -1;
}

int CPkgPinSwapsPage::OnButton(int id) {
  if (id != kAssignId && id != kDeleteId) return CWizardPage::OnButton(id);
  const int list = id == kAssignId ? kPinList : kSwapList;
  const int count = static_cast<int>(GetListSelCount(list));
  std::vector<int> rows(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) GetListSelItems(list, rows.data(), count);
  StringList selected;
  for (int row : rows) selected.push_back(LineText(list, row));
  if (id == kAssignId) {
    if (const int code = m_data->AddSwapGroup(selected)) Refuse(code);
  } else {
    for (const std::string& group : selected) m_data->RemoveSwapGroup(group.c_str());
  }
  FillLists();
  return 0;
}

// ---- the closing page ----

int CPkgFinishedPage::OnInitDialog() {
  if (m_finishNever) DisableItem(kFinishId);
  return CWizardPage::OnInitDialog();
}
