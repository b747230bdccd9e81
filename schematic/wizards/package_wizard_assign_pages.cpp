// The pin assignment pages of the package wizard: pins as rows of a column
// list, each action written into the package at once, the user guided to
// the next pin without numbers.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/columnlist.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_text_helpers.h"
#include "schematic/library/package_wizard_data.h"
#include "schematic/wizards/package_wizard_pages.h"

namespace {

// The column layouts: tab stops, width in characters, bound edit.
const CPkgAssignPage::Column kSingleColumns[] = {{2, 74, 20, 302}, {81, 130, 12, 304}};
const CPkgAssignPage::Column kGateColumns[] = {{7, 12, 1, 0}, {29, 100, 20, 302}, {107, 200, 30, 304}};
const CPkgAssignPage::Column kSharedColumns[] = {{2, 100, 27, 302}, {107, 200, 12, 304}};

const char kSharedMark[] = "*";

// Whether number is one of the comma-separated items of list (case ignored).
bool ListHolds(const char* list, const std::string& number) {
  for (const std::string& item : SplitCommaList(list ? list : ""))
    if (strcasecmp(item.c_str(), number.c_str()) == 0) return true;
  return false;
}

int ItemCount(const char* list) { return static_cast<int>(SplitCommaList(list ? list : "").size()); }

}  // namespace

// ---- the base ----

CPkgAssignPage::CPkgAssignPage(const char* templateName, int helpId, CPackageWizardData* data, int finishNever,
                               int noClosingPage, const Column* columns, int columnCount, int nameColumn,
                               int numberColumn)
    : CPkgWizardPage(templateName, helpId, data, finishNever, noClosingPage),
      m_columns(columns),
      m_columnCount(columnCount),
      m_nameColumn(nameColumn),
      m_numberColumn(numberColumn) {}

CPkgAssignPage::~CPkgAssignPage() = default;

int CPkgAssignPage::OnInitDialog() {
  // The rows are rebuilt from the package each time the page opens.
  m_rows = std::make_unique<CColumnList>(kList, this, m_columnCount, -1);
  for (int c = 0; c < m_columnCount; ++c)
    m_rows->SetColumn(c, m_columns[c].firstTab, m_columns[c].secondTab, m_columns[c].width);
  AddRows();
  const char* footprint = m_data->FirstPkgTypeName();
  SetItemText(kFootprintField, footprint ? footprint : "");
  if (RowCount() > 0) {
    SelectOnly(0);
    ShowRow(0);
  }
  ShowNext(0);
  if (!m_data->pinsEditable) {
    DisableItem(kNameField);
    DisableItem(kNewId);
    DisableItem(kDeleteId);
  }
  return CWizardPage::OnInitDialog();
}

int CPkgAssignPage::AddRow(const std::vector<std::string>& cells) {
  CPtrDList texts;
  for (const std::string& cell : cells) texts.AddTail(const_cast<char*>(cell.c_str()));
  return m_rows->AddRow(texts);
}

const char* CPkgAssignPage::Cell(int row, int column) const {
  const char* text = m_rows ? m_rows->GetCell(row, column) : nullptr;
  return text ? text : "";
}

int CPkgAssignPage::RowCount() { return static_cast<int>(GetListCount(kList)); }

void CPkgAssignPage::SelectOnly(int row) { m_rows->SetSelection(&row, 1); }

std::vector<int> CPkgAssignPage::SelectedRows() {
  const int count = static_cast<int>(GetListSelCount(kList));
  std::vector<int> rows(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) GetListSelItems(kList, rows.data(), count);
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CPkgAssignPage::SetNumbers(bool shared, const char* pin, const char* numbers) {
  return shared ? m_data->SetSharedPinNumber(pin, numbers) : m_data->SetPinNumbers(pin, numbers);
}

int CPkgAssignPage::AddPin(bool shared, const char* pin) {
  return shared ? m_data->AddSharedPin(pin) : m_data->AddPin(pin);
}

int CPkgAssignPage::RenamePin(bool shared, const char* oldName, const char* newName) {
  return shared ? m_data->RenameSharedPin(oldName, newName) : m_data->RenamePin(oldName, newName);
}

int CPkgAssignPage::RemovePin(bool shared, const char* pin) {
  return shared ? m_data->RemoveSharedPin(pin) : m_data->RemovePin(pin);
}

void CPkgAssignPage::RestorePin(bool shared, const std::string& newName, bool wasShared, const std::string& oldName,
                                const std::string& oldNumbers) {
  if (shared == wasShared) {
    // Only the name changed: renaming back keeps the pin's place and its
    // swap group.
    if (strcasecmp(newName.c_str(), oldName.c_str()) != 0) RenamePin(shared, newName.c_str(), oldName.c_str());
    return;
  }
  RemovePin(shared, newName.c_str());
  AddPin(wasShared, oldName.c_str());
  if (!oldNumbers.empty()) SetNumbers(wasShared, oldName.c_str(), oldNumbers.c_str());
}

void CPkgAssignPage::RefusePin(int code, const char* name) {
  Refuse(code, code == pkgcode::kDuplicatePinNameCtx ? name : nullptr);
}

void CPkgAssignPage::ShowRow(int row) {
  for (int c = 0; c < m_columnCount; ++c)
    if (m_columns[c].edit) SetItemText(m_columns[c].edit, row >= 0 ? Cell(row, c) : "");
  if (row >= 0) {
    EnableItem(kAssignId);
  } else {
    DisableItem(kAssignId);
  }
  if (m_data->pinsEditable && GetListSelCount(kList) > 0) {
    EnableItem(kDeleteId);
  } else {
    DisableItem(kDeleteId);
  }
}

int CPkgAssignPage::NewPin() {
  const std::string name = Field(kNameField, 99);
  const std::string numbers = Field(kNumberField, 99);
  const bool shared = TypedShared();
  if (const int code = AddPin(shared, name.c_str())) {
    RefusePin(code, name.c_str());
    FocusAndSelect(kNameField);
    return -1;
  }
  if (const int code = SetNumbers(shared, name.c_str(), numbers.c_str())) {
    RefusePin(code, name.c_str());
    FocusAndSelect(kNumberField);
    RemovePin(shared, name.c_str());
    return -1;
  }
  return AddRow(RowCells(shared, name, numbers));
}

int CPkgAssignPage::AssignPins() {
  const int row = m_rows->GetSingleSel();
  if (row < 0) return -1;
  const bool wasShared = RowIsShared(row);
  const bool shared = TypedShared();
  const std::string oldName = Cell(row, m_nameColumn);
  const std::string oldNumbers = Cell(row, m_numberColumn);
  const std::string name = Field(kNameField, 99);
  const std::string numbers = Field(kNumberField, 99);
  if (shared != wasShared) {
    // The pin changes kind: out of one list into the other, or back as it
    // was when the new kind refuses the name.
    RemovePin(wasShared, oldName.c_str());
    if (const int code = AddPin(shared, name.c_str())) {
      AddPin(wasShared, oldName.c_str());
      if (!oldNumbers.empty()) SetNumbers(wasShared, oldName.c_str(), oldNumbers.c_str());
      RefusePin(code, name.c_str());
      FocusItem(kNameField);
      return -1;
    }
  } else if (strcasecmp(name.c_str(), oldName.c_str()) != 0) {
    if (const int code = RenamePin(shared, oldName.c_str(), name.c_str())) {
      RefusePin(code, name.c_str());
      FocusItem(kNameField);
      return -1;
    }
  }
  if (const int code = SetNumbers(shared, name.c_str(), numbers.c_str())) {
    RefusePin(code, name.c_str());
    FocusItem(kNumberField);
    RestorePin(shared, name, wasShared, oldName, oldNumbers);
    return -1;
  }
  const int added = AddRow(RowCells(shared, name, numbers));
  m_rows->DeleteRow(row);
  return added > row ? added - 1 : added;
}

int CPkgAssignPage::DeletePins() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return -1;
  for (int row : rows) RemovePin(RowIsShared(row), Cell(row, m_nameColumn));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_rows->DeleteRow(*it);
  return rows.front();
}

void CPkgAssignPage::AfterNewPin(int row) {
  char name[100] = "";
  std::strncpy(name, Cell(row, m_nameColumn), sizeof name - 1);
  IncrementNameIndex(name, sizeof name);
  SetItemText(kNameField, name);
  FocusAndSelect(kNameField);
}

void CPkgAssignPage::OnRowDoubleClick(int row) {
  if (row < 0) return;
  FocusAndSelect(kNumberField);
  SetDefaultButton(kAssignId);
}

bool CPkgAssignPage::RowIncomplete(int row) { return !*Cell(row, m_numberColumn); }

int CPkgAssignPage::FindIncompleteRow(int start) {
  const int count = RowCount();
  for (int row = std::max(start, 0); row < count; ++row)
    if (RowIncomplete(row)) return row;
  for (int row = 0; row < std::min(start, count); ++row)
    if (RowIncomplete(row)) return row;
  return -1;
}

void CPkgAssignPage::ShowNext(int start) {
  const int row = FindIncompleteRow(start);
  if (row >= 0) {
    SelectOnly(row);
    ShowRow(row);
    SetDefaultButton(kAssignId);
    FocusAndSelect(kNumberField);
    SetFinishEnabled(false);
    return;
  }
  const int count = RowCount();
  if (m_rows->GetSingleSel() < 0) {
    if (count > 0) {
      const int shown = std::min(std::max(start, 0), count - 1);
      SelectOnly(shown);
      ShowRow(shown);
    } else {
      ShowRow(-1);
    }
  }
  SetDefaultButton(count == 0 && m_data->pinsEditable ? kNewId : kNextId);
  UpdateFinish();
}

int CPkgAssignPage::OnButton(int id) {
  int row = -1;
  switch (id) {
    case kAssignId: {
      const int remembered = m_rows->GetSingleSel();
      row = AssignPins();
      if (row >= 0) {
        SelectOnly(row);
        ShowRow(row);
        ShowNext(remembered);
      }
      return 0;
    }
    case kNewId:
      row = NewPin();
      if (row >= 0) {
        SelectOnly(row);
        ShowRow(row);
        AfterNewPin(row);
        SetDefaultButton(kNewId);
      }
      return 0;
    case kDeleteId:
      row = DeletePins();
      if (row >= 0) ShowNext(row);
      return 0;
    default:
      return CWizardPage::OnButton(id);
  }
}

int CPkgAssignPage::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kList && code == LBN_SELCHANGE) {
    ShowRow(m_rows ? m_rows->GetSingleSel() : -1);
  } else if (id == kList && code == LBN_DBLCLK) {
    OnRowDoubleClick(m_rows ? m_rows->GetSingleSel() : -1);
  } else if (id == kNameField && code == EN_CHANGE && m_rows && DefaultButton() == kNextId) {
    const int row = m_rows->GetSingleSel();
    const std::string typed = Field(kNameField, 99);
    if (row >= 0 && strcasecmp(typed.c_str(), Cell(row, m_nameColumn)) != 0) SetDefaultButton(kNewId);
  }
  return -1;
}

int CPkgAssignPage::CheckComplete() {
  const int incomplete = FindIncompleteRow(0);
  if (incomplete >= 0) {
    Refuse(pkgwizard::kIncompleteAssignment);
    SelectOnly(incomplete);
    ShowRow(incomplete);
    FocusAndSelect(kNumberField);
    SetDefaultButton(kAssignId);
    return 1;
  }
  StringList twice;
  if (m_data->CheckDuplicates(&twice) == 0) return 0;
  const int count = RowCount();
  for (const std::string& number : twice) {
    std::vector<int> rows;
    for (int row = 0; row < count; ++row)
      if (ListHolds(Cell(row, m_numberColumn), number)) rows.push_back(row);
    if (rows.size() < 2) continue;
    Refuse(pkgcode::kDuplicateAssignment, number.c_str());
    m_rows->SetSelection(rows.data(), static_cast<int>(rows.size()));
    for (int c = 0; c < m_columnCount; ++c)
      if (m_columns[c].edit) SetItemText(m_columns[c].edit, "");
    return 1;
  }
  return 0;
}

int CPkgAssignPage::CheckNext() { return CheckComplete(); }

// ---- single gate, and the shared pins ----

CPkgAssignPinsPage::CPkgAssignPinsPage(CPackageWizardData* data, int finishNever, int noClosingPage)
    : CPkgAssignPinsPage("DLGWIZPACKASSIGNPINS", 58628, data, finishNever, noClosingPage, kSingleColumns, false) {}

CPkgAssignPinsPage::CPkgAssignPinsPage(const char* templateName, int helpId, CPackageWizardData* data,
                                       int finishNever, int noClosingPage, const Column* columns, bool shared)
    : CPkgAssignPage(templateName, helpId, data, finishNever, noClosingPage, columns, 2, 0, 1), m_shared(shared) {}

std::vector<std::string> CPkgAssignPinsPage::RowCells(bool, const std::string& name, const std::string& numbers) {
  return {name, numbers};
}

void CPkgAssignPinsPage::AddRows() {
  StringList names, numbers;
  if (m_shared) {
    m_data->SharedPinNames(&names);
    m_data->SharedPinNumbers(&numbers);
  } else {
    m_data->PinNames(&names);
    numbers = m_data->PinNumberLists();
  }
  for (size_t i = 0; i < names.size(); ++i)
    SelectOnly(AddRow(RowCells(m_shared, names[i], i < numbers.size() ? numbers[i] : std::string())));
}

void CPkgAssignPinsPage::AfterNewPin(int row) {
  CPkgAssignPage::AfterNewPin(row);
  char number[100] = "";
  std::strncpy(number, Cell(row, 1), sizeof number - 1);
  IncrementNameIndex(number, sizeof number);
  SetItemText(kNumberField, number);
}

CPkgSharedPinsPage::CPkgSharedPinsPage(CPackageWizardData* data, int finishNever, int noClosingPage)
    : CPkgAssignPinsPage("DLGWIZPACKASSIGNSHARED", 58627, data, finishNever, noClosingPage, kSharedColumns, true) {}

int CPkgSharedPinsPage::OnInitDialog() {
  const bool gateHasPins = m_data->BlockPinCount() > 0;
  if (!gateHasPins) DisableItem(kBrowseId);
  const int result = CPkgAssignPage::OnInitDialog();
  if (RowCount() == 0 && gateHasPins) SetDefaultButton(kBrowseId);
  return result;
}

int CPkgSharedPinsPage::OnButton(int id) {
  if (id != kBrowseId) return CPkgAssignPinsPage::OnButton(id);
  BrowsePins();
  return 0;
}

void CPkgSharedPinsPage::BrowsePins() {
  StringList pins;
  m_data->PinNames(&pins);
  CSelectListDlg select(pkgwizard::kSharedSelectPrompt, pkgwizard::kSharedSelectCaption, pins);
  if (select.DoModalOver(this) != IDOK) return;
  const std::vector<std::string>& picked = select.GetSelected();
  if (picked.empty()) return;
  if (picked.size() == pins.size()) DisableItem(kBrowseId);
  for (const std::string& pin : picked) {
    m_data->RemovePin(pin.c_str());
    if (m_data->AddSharedPin(pin.c_str())) continue;
    SelectOnly(AddRow(RowCells(true, pin, std::string())));
  }
  ShowNext(std::max(m_rows->GetSingleSel(), 0));
}

int CPkgSharedPinsPage::CheckNext() {
  if (CheckComplete()) return 1;
  if (m_data->SharedPinCount() > 0) return 0;
  if (!AskOk(pkgwizard::kNoSharedPins)) return 1;
  m_data->SetSharedPins(false);
  return 0;
}

IWizardPage* CPkgSharedPinsPage::CreateNextPage() {
  return new CPkgAssignGatePinsPage(m_data, m_finishNever, m_noClosingPage);
}

// ---- several gates ----

CPkgAssignGatePinsPage::CPkgAssignGatePinsPage(CPackageWizardData* data, int finishNever, int noClosingPage)
    : CPkgAssignPage("DLGWIZPACKASSIGNMGPINS", 58629, data, finishNever, noClosingPage, kGateColumns, 3, 1, 2) {}

std::vector<std::string> CPkgAssignGatePinsPage::RowCells(bool shared, const std::string& name,
                                                          const std::string& numbers) {
  return {shared ? kSharedMark : "", name, numbers};
}

bool CPkgAssignGatePinsPage::RowIsShared(int row) const { return std::strcmp(Cell(row, 0), kSharedMark) == 0; }

bool CPkgAssignGatePinsPage::TypedShared() { return IsItemChecked(kSharedBox) != 0; }

void CPkgAssignGatePinsPage::AddRows() {
  StringList names;
  m_data->PinNames(&names);
  const StringList numbers = m_data->PinNumberLists();
  for (size_t i = 0; i < names.size(); ++i)
    SelectOnly(AddRow(RowCells(false, names[i], i < numbers.size() ? numbers[i] : std::string())));
  StringList shared, sharedNumbers;
  m_data->SharedPinNames(&shared);
  m_data->SharedPinNumbers(&sharedNumbers);
  for (size_t i = 0; i < shared.size(); ++i)
    SelectOnly(AddRow(RowCells(true, shared[i], i < sharedNumbers.size() ? sharedNumbers[i] : std::string())));
}

int CPkgAssignGatePinsPage::OnInitDialog() {
  SetItemText(kGateNames, m_data->GateList().c_str());
  if (!m_data->sharedPins) DisableItem(kSharedBox);
  return CPkgAssignPage::OnInitDialog();
}

void CPkgAssignGatePinsPage::ShowRow(int row) {
  if (row >= 0) {
    if (RowIsShared(row)) {
      CheckItem(kSharedBox);
    } else {
      UncheckItem(kSharedBox);
    }
  }
  CPkgAssignPage::ShowRow(row);
}

void CPkgAssignGatePinsPage::AfterNewPin(int row) {
  CPkgAssignPage::AfterNewPin(row);
  SetItemText(kNumberField, "");
  if (RowIsShared(row)) {
    CheckItem(kSharedBox);
  } else {
    UncheckItem(kSharedBox);
  }
}

bool CPkgAssignGatePinsPage::RowIncomplete(int row) {
  const char* numbers = Cell(row, 2);
  if (!*numbers) return true;
  return ItemCount(numbers) != (RowIsShared(row) ? 1 : m_data->GateCount());
}

int CPkgAssignGatePinsPage::CheckNext() {
  const int actual = m_data->BlockPinCount();
  if (actual != m_data->pinsPerGate) {
    if (m_data->pinsEditable &&
        !AskOk(actual < m_data->pinsPerGate ? pkgwizard::kFewerPinsThanAsked : pkgwizard::kMorePinsThanAsked))
      return 1;
    m_data->SetPinsPerGate(actual);
  }
  return CheckComplete();
}
