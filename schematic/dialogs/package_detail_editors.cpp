// The package detail editors: gate types, package type entries, pin
// assignments (of a gate type or the shared pins) and pin swap groups.
#include "schematic/dialogs/package_detail_editors.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_codes.h"

namespace {

// Lets the user edit the parts of a package definition through list dialogs. The name editors
// change the caller's parallel vectors as the user works, so an index must mean the same entry in
// all of them; a null object marks an entry added here. The pin and swap editors collect changes
// in their own rows or list controls and write the pins or groups back on OK. The class editor
// changes its table in place, but runs the name list editor over copied class names and rebuilds
// the table when that ends with OK.
constexpr UINT kMsgInList = 24785;           // "This entry is already in the list"
constexpr UINT kMsgMissingPkgType = 24786;   // "Missing package type"
constexpr UINT kMsgDeleteGateType = 24787;   // "All pin assignments for this gate type will be deleted.  Continue?"
constexpr UINT kCaptionGateTypes = 24788;    // "Edit Gate Types"
constexpr UINT kMsgDeletePkgType = 24789;    // "Pin assignments for this package type will be deleted.  Continue?"
constexpr UINT kCaptionPkgTypes = 24790;     // "Edit Package Types"
constexpr UINT kMsgAddPkgType = 24791;       // "Add new package type?"
constexpr UINT kMsgChangePkgType = 24792;    // "Save changes to current package type?"
constexpr UINT kCaptionSave = 24793;         // "Save"
constexpr UINT kMsgValidGates = 24794;       // "Valid gates are: "
constexpr UINT kMsgGateUnknown = 24795;      // "Gate name not recognized.\nEdit gate types first."
constexpr UINT kMsgCommaInNumber = 24796;    // "Commas are not allowed in pin numbers"
constexpr UINT kMsgNotOnSymbol = 24797;      // "Pin name does not appear on symbol.  Save anyway?"
constexpr UINT kMsgSaveCurrentPin = 24798;   // "Save current pin assignment?"
constexpr UINT kMsgSavePinout = 24799;       // "Save pin assignment?"
constexpr UINT kMsgTwoPinsForSwap = 24800;   // "At least two pin names must be selected for a pin swap"
constexpr UINT kMsgAddSwap = 24801;          // "Add pin swap for currently selected pins?"
constexpr UINT kMsgPinNameRequired = 24730;  // "Pin name is required"
constexpr UINT kCaptionProgram = 29201;      // "Tornvik"

// Buffer size, terminating null included, for the texts read from controls and list lines; RowText
// sizes its own buffer from it as well.
constexpr int kTextRoom = 1024;
// The package type name of the pin assignment editor.
constexpr int kPkgNameRoom = 101;

// Names are equal whatever their letter case, so "dip14" and "DIP14" count as one entry wherever
// this is used. Code that must notice a change of case alone compares with == instead.
bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The index of a name in the list (any case) other than except, -1 when none.
int FindName(const StringList& names, const std::string& name, int except = -1) {
  // Passing the entry being renamed as except keeps it from matching itself. In {"A", "B"},
  // looking for "b" with except 1 gives -1, but with except 0 it gives 1.
  for (size_t i = 0; i < names.size(); ++i)
    if (static_cast<int>(i) != except && Same(names[i], name)) return static_cast<int>(i);
  return -1;
}

// A control's text.
std::string ItemText(CDlgBase& dialog, int id) {
  // The buffer starts as an empty string, so the result is empty if the call writes nothing into
  // it.
  char text[kTextRoom] = "";
  dialog.GetItemText(id, text, sizeof text);
  return text;
}

int AskYesNoCancelIds(UINT text, UINT caption, HWND owner) { return MsgBoxYesNoCancelId(text, caption, owner, 1); }

}  // namespace

// ==== the list editors' buttons ====

int CNameListDlg::OnButton(int id) {
  // Shared by the editors built on this class. The return value decides whether the dialog ends:
  // only Accept can give something other than 0, so adding, changing and deleting leave it open.
  // The three ids come from the constructor, and an id that matches none of them goes to
  // OnOtherButton.
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
  } else if (id == IDOK) {
    return Accept();
  } else if (id == m_addId) {
    Add();
  } else if (id == m_changeId) {
    Change();
  } else if (id == m_deleteId) {
    Delete();
  } else {
    OnOtherButton(id);
  }
  return 0;
}

// The lists end with a blank line for "new entry", whose row equals count. That row and the -1 of
// a list without a selection both give -1, so callers can use a result of 0 or more as an index
// without another check.
int CNameListDlg::SelectedEntry(int listId, size_t count) {
  const int row = static_cast<int>(GetListCurSel(listId));
  return row >= 0 && row < static_cast<int>(count) ? row : -1;
}

// A new entry goes in front of the selected one, or at the end when the blank line or nothing is
// selected. With three entries, row 1 gives 1, and the blank row 3 gives 3, which is still a valid
// insert position.
int CNameListDlg::InsertPosition(int listId, size_t count) {
  const int row = SelectedEntry(listId, count);
  return row >= 0 ? row : static_cast<int>(count);
}

// An empty name is refused silently, while a name already in the list, in any letter case, is
// refused with a message.
bool CNameListDlg::IsNewName(const std::string& name, const StringList& names) {
  if (name.empty()) return false;
  if (FindName(names, name) < 0) return true;
  MsgBoxWarningId(kMsgInList, nullptr);
  return false;
}

// ==== gate types ====

CGateTypesDlg::CGateTypesDlg(std::vector<CGateType*>* objects, StringList* names, StringList* gateLists)
    : CNameListDlg(kAdd, kChange, kDelete), m_objects(objects), m_names(names), m_gateLists(gateLists) {
  SetTemplate("DLGGTYPE");
}

// Rebuilds the list from the two vectors and adds the blank line. The clamp allows row
// m_names->size(), which is that blank line, so callers may pass one past the entry they just
// handled. The name and gate fields and the buttons are left to the caller.
void CGateTypesDlg::FillList(int select) {
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_names->size(); ++i) {
    const std::string line = (*m_names)[i] + " = " + (*m_gateLists)[i];
    AddListString(kList, line.c_str());
  }
  AddListString(kList, "");
  SetListCurSel(kList, std::clamp(select, 0, static_cast<int>(m_names->size())));
}

// On the blank line both fields are emptied, ready for a new gate type to be typed.
void CGateTypesDlg::ShowSelection() {
  const int entry = SelectedEntry(kList, m_names->size());
  SetItemText(kName, entry >= 0 ? (*m_names)[static_cast<size_t>(entry)].c_str() : "");
  SetItemText(kGates, entry >= 0 ? (*m_gateLists)[static_cast<size_t>(entry)].c_str() : "");
  EnableButtons();
}

void CGateTypesDlg::EnableButtons() {
  const bool entry = SelectedEntry(kList, m_names->size()) >= 0;
  EnableWindow(GetDlgItem(m_hWnd, kChange), entry);
  // The last gate type cannot go: a package always has one.
  EnableWindow(GetDlgItem(m_hWnd, kDelete), entry && m_names->size() > 1);
}

int CGateTypesDlg::OnInitDialog() {
  // Opens on the blank line, so a typed name can be added at once and goes to the end.
  FillList(static_cast<int>(m_names->size()));
  ShowSelection();
  FocusItem(kName);
  return 0;
}

int CGateTypesDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kList) return -1;
  if (HIWORD(wParam) == LBN_SELCHANGE) ShowSelection();
  return 0;
}

// The three vectors get their new element at the same index, which keeps name, gate list and
// object together. The selection then moves to at + 1, the entry that was pushed down or the blank
// line, so entries added one after another keep the order in which they were typed.
void CGateTypesDlg::Add() {
  const std::string name = ItemText(*this, kName);
  if (!IsNewName(name, *m_names)) return;
  const int at = InsertPosition(kList, m_names->size());
  m_names->insert(m_names->begin() + at, name);
  m_gateLists->insert(m_gateLists->begin() + at, ItemText(*this, kGates));
  m_objects->insert(m_objects->begin() + at, nullptr);
  FillList(at + 1);
  SetItemText(kName, "");
  SetItemText(kGates, "");
  EnableButtons();
}

// Renames in place and leaves m_objects alone, so the entry stays tied to the gate type object it
// had. An empty name or one used by another entry leaves both the name and the gate list as they
// were.
void CGateTypesDlg::Change() {
  const int entry = SelectedEntry(kList, m_names->size());
  if (entry < 0) return;
  const std::string name = ItemText(*this, kName);
  if (name.empty()) return;
  if (FindName(*m_names, name, entry) >= 0) {
    MsgBoxWarningId(kMsgInList, nullptr);
    return;
  }
  // A change of letter case alone is not taken.
  std::string& oldName = (*m_names)[static_cast<size_t>(entry)];
  if (!Same(oldName, name)) oldName = name;
  const std::string gates = ItemText(*this, kGates);
  std::string& oldGates = (*m_gateLists)[static_cast<size_t>(entry)];
  // The gate list follows the same rule as the name: "A,B" typed over "a,b" changes nothing, and
  // the refilled list shows the old spelling again.
  if (!Same(oldGates, gates)) oldGates = gates;
  FillList(entry);
  EnableButtons();
}

void CGateTypesDlg::Delete() {
  const int entry = SelectedEntry(kList, m_names->size());
  // Repeats the condition of EnableButtons, so the last gate type stays even if the command
  // arrives while the button is disabled.
  if (entry < 0 || m_names->size() < 2) return;
  if (AskYesNoCancelIds(kMsgDeleteGateType, kCaptionGateTypes, m_hWnd) != MSGBOX_YES) return;
  // The object pointer is only dropped from the vector here; the gate type itself is not deleted
  // by this editor.
  m_names->erase(m_names->begin() + entry);
  m_gateLists->erase(m_gateLists->begin() + entry);
  m_objects->erase(m_objects->begin() + entry);
  FillList(entry);
  SetItemText(kName, "");
  SetItemText(kGates, "");
  EnableButtons();
}

int CGateTypesDlg::Accept() {
  // A package has at least one gate type.
  if (m_names->empty()) {
    // Delete refuses to remove the last entry, so the list can be empty here only if it was empty
    // on opening and nothing was added. The default is a gate type "1" with an empty gate list.
    m_names->push_back("1");
    m_gateLists->push_back("");
    m_objects->push_back(nullptr);
  }
  return 1;
}

// ==== package type entries ====

CPackageTypesDlg::CPackageTypesDlg(int gateTypeCount, StringList* names, std::vector<CPkgType*>* objects)
    : CNameListDlg(kAdd, kChange, kDelete), m_gateTypeCount(gateTypeCount), m_names(names), m_objects(objects) {
  SetTemplate("DLGPACK1");
}

// Unlike the gate type list, select is not clamped: callers must pass 0 to m_names->size(), the
// latter being the blank line. The two leading blanks are for display only, since names are read
// back from m_names and not from the list.
void CPackageTypesDlg::FillList(int select) {
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : *m_names) AddListString(kList, ("  " + name).c_str());
  AddListString(kList, "");
  SetListCurSel(kList, select);
  EnableButtons();
}

void CPackageTypesDlg::EnableButtons() {
  const bool entry = SelectedEntry(kList, m_names->size()) >= 0;
  EnableWindow(GetDlgItem(m_hWnd, kChange), entry);
  EnableWindow(GetDlgItem(m_hWnd, kDelete), entry);
}

// Blanks and tabs are removed anywhere in the text, not just at the ends, so "DIP 14" becomes
// "DIP14" and a field of blanks counts as empty.
std::string CPackageTypesDlg::TypedName() {
  char text[kTextRoom] = "";
  GetItemText(kName, text, sizeof text);
  std::string name;
  for (const char* p = text; *p; ++p)
    if (*p != ' ' && *p != '\t') name += *p;
  return name;
}

int CPackageTypesDlg::OnInitDialog() {
  FillList(static_cast<int>(m_names->size()));
  // The combo box offers the configured package types as a typing aid. Choosing one only copies
  // its name to the name field; it joins the list through Add or through the question asked on OK.
  for (const CPackageTypeClass& row : GetPackageClasses().typeClasses) AddComboString(kConfigured, row.type.c_str());
  SetComboCurSel(kConfigured, 0);
  FocusItem(kName);
  return 0;
}

int CPackageTypesDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kList) {
    if (code == LBN_SELCHANGE) {
      const int entry = SelectedEntry(kList, m_names->size());
      SetItemText(kName, entry >= 0 ? (*m_names)[static_cast<size_t>(entry)].c_str() : "");
      EnableButtons();
    }
    return 0;
  }
  if (id == kConfigured) {
    if (code == CBN_SELCHANGE) {
      char text[kTextRoom] = "";
      GetComboSelText(kConfigured, text);
      SetItemText(kName, text);
    }
    return 0;
  }
  return -1;
}

// The result tells Accept whether the name was taken; false comes after a message and leaves the
// vectors unchanged.
bool CPackageTypesDlg::AddName() {
  const std::string name = TypedName();
  if (name.empty()) {
    MsgBoxWarningId(kMsgMissingPkgType, nullptr);
    return false;
  }
  if (FindName(*m_names, name) >= 0) {
    MsgBoxWarningId(kMsgInList, nullptr);
    return false;
  }
  const int at = InsertPosition(kList, m_names->size());
  m_names->insert(m_names->begin() + at, name);
  m_objects->insert(m_objects->begin() + at, nullptr);
  FillList(at + 1);
  // The name stays in the field after adding. Accept then finds it in the list and closes without
  // asking about it again.
  SetItemText(kName, name.c_str());
  FocusItem(kName);
  return true;
}

// Renames the selected entry and keeps its object, so the package type behind it stays attached to
// the new name.
bool CPackageTypesDlg::ChangeName() {
  const int entry = SelectedEntry(kList, m_names->size());
  if (entry < 0) return false;
  const std::string name = TypedName();
  if (name.empty()) {
    MsgBoxWarningId(kMsgMissingPkgType, nullptr);
    return false;
  }
  std::string& current = (*m_names)[static_cast<size_t>(entry)];
  // This comparison is exact, so a change of letter case alone goes on and is stored, unlike in
  // the gate type editor. An unchanged name counts as success.
  if (name == current) return true;
  if (FindName(*m_names, name, entry) >= 0) {
    MsgBoxWarningId(kMsgInList, nullptr);
    return false;
  }
  current = name;
  FillList(entry);
  return true;
}

void CPackageTypesDlg::Delete() {
  const int entry = SelectedEntry(kList, m_names->size());
  if (entry < 0) return;
  if (AskYesNoCancelIds(kMsgDeletePkgType, kCaptionPkgTypes, m_hWnd) != MSGBOX_YES) return;
  m_names->erase(m_names->begin() + entry);
  m_objects->erase(m_objects->begin() + entry);
  SetItemText(kName, "");
  FillList(entry);
}

// OK with a name in the field that is not in the list asks whether to save it first: as a change
// when an entry is selected, as an addition on the blank line. No closes without it, Cancel
// returns to the dialog, and Yes closes only if the name was accepted.
int CPackageTypesDlg::Accept() {
  const std::string name = TypedName();
  if (name.empty() || FindName(*m_names, name) >= 0) return 1;
  const bool entry = SelectedEntry(kList, m_names->size()) >= 0;
  const int answer = AskYesNoCancelIds(entry ? kMsgChangePkgType : kMsgAddPkgType, kCaptionSave, m_hWnd);
  if (answer == MSGBOX_NO) return 1;
  if (answer != MSGBOX_YES) return 0;
  return (entry ? ChangeName() : AddName()) ? 1 : 0;
}

// ==== pin assignments ====

CPinAssignDlg::CPinAssignDlg(CPinAssignRecord* record, const CGateType* gateType, const char* title)
    : m_record(record), m_gateType(gateType), m_title(title ? title : "") {
  // A null gate type means the shared pins, which use another template without the package type
  // and gate fields; the code therefore tests m_gateType before touching those controls. BuildRows
  // reads the record and the gate type, so it has to come after the member initializers.
  SetTemplate(gateType ? "DLGPACK2" : "DLGPACK3");
  BuildRows();
}

// Shared pins, and a gate type that reports no gates, are handled as one gate, so the row code has
// at least one section to work on.
int CPinAssignDlg::GateCount() const { return m_gateType ? std::max(m_gateType->GetGateCount(), 1) : 1; }

int CPinAssignDlg::EndRow(int g) const {
  // Rows of a gate run from FirstRow up to, but not including, EndRow. With m_firstRows {0, 3} and
  // five rows, gate 0 has rows 0 to 2 and gate 1 has rows 3 and 4.
  return g + 1 < GateCount() ? FirstRow(g + 1) : static_cast<int>(m_rowNames.size());
}

int CPinAssignDlg::GateOfRow(int row) const {
  // Takes the last gate that starts at or before the row. This relies on m_firstRows ascending,
  // which inserting and deleting rows must preserve.
  int gate = 0;
  for (int g = 0; g < GateCount(); ++g)
    if (FirstRow(g) <= row) gate = g;
  return gate;
}

std::string CPinAssignDlg::GateName(int g) const {
  const char* name = m_gateType ? m_gateType->GetGateName(g) : nullptr;
  return name ? name : "?";
}

// Lays the pins out gate by gate: each gate repeats the whole pin list with its own numbers. Two
// pins on two gates give four rows and m_firstRows {0, 2}. A pin without a number for a gate still
// gets its row there, with an empty number.
void CPinAssignDlg::BuildRows() {
  const int gates = GateCount();
  m_firstRows.assign(static_cast<size_t>(gates), 0);
  for (int g = 0; g < gates; ++g) {
    m_firstRows[static_cast<size_t>(g)] = static_cast<int>(m_rowNames.size());
    for (const auto& pin : m_record->pins) {
      const char* number = pin->GetNumber(g);
      m_rowNames.push_back(pin->name);
      m_rowNumbers.push_back(number ? number : "");
    }
    // Every gate of a gate type of several gates shows at least its
    // "GATE" line.
    if (m_record->pins.empty() && gates > 1) {
      m_rowNames.emplace_back();
      m_rowNumbers.emplace_back();
    }
  }
}

// Formats one list line in one of three ways: shared pins, a single unnamed gate, or named gates.
// In the last form just the first row of a gate carries the "GATE" label, for example "GATE A", a
// tab, then "IN = 1"; the following rows leave that column blank.
std::string CPinAssignDlg::RowText(int row) const {
  const std::string& name = m_rowNames[static_cast<size_t>(row)];
  const std::string& number = m_rowNumbers[static_cast<size_t>(row)];
  const char separator = name.empty() && number.empty() ? ' ' : '=';
  // Room for a name and a number of full field length plus the gate label. snprintf cuts off a
  // longer line, which affects the display but not the stored row.
  char text[2 * kTextRoom + 300];
  if (!m_gateType) {
    std::snprintf(text, sizeof text, "%s%s%c%s", name.c_str(), "\t", separator, number.c_str());
  } else if (m_gateType->GetGateCount() == 1 && m_gateType->gates.front().empty()) {
    std::snprintf(text, sizeof text, "%s%s %c %s", "\t", name.c_str(), separator, number.c_str());
  } else {
    const int gate = GateOfRow(row);
    const bool first = FirstRow(gate) == row;
    std::snprintf(text, sizeof text, "%s %s%s%s %c %s", first ? "GATE" : "", first ? GateName(gate).c_str() : "",
                  "\t", name.c_str(), separator, number.c_str());
  }
  return text;
}

void CPinAssignDlg::FillList() {
  SendDlgItemMessage(m_hWnd, kRows, LB_RESETCONTENT, 0, 0);
  for (int row = 0; row < static_cast<int>(m_rowNames.size()); ++row) AddListString(kRows, RowText(row).c_str());
}

// Selects a row and copies it to the fields. A row outside the range, such as the one after the
// last, clears the selection and the pin fields but leaves the gate field, so typing can go on for
// the same gate.
void CPinAssignDlg::ShowRow(int row) {
  const bool valid = row >= 0 && row < static_cast<int>(m_rowNames.size());
  SetListCurSel(kRows, valid ? row : -1);
  if (!valid) {
    SetItemText(kPinName, "");
    SetItemText(kPinNumber, "");
    return;
  }
  if (m_gateType) SetItemText(kGate, GateName(GateOfRow(row)).c_str());
  SetItemText(kPinName, m_rowNames[static_cast<size_t>(row)].c_str());
  SetItemText(kPinNumber, m_rowNumbers[static_cast<size_t>(row)].c_str());
}

int CPinAssignDlg::OnInitDialog() {
  SetTitle(m_title.c_str());
  if (m_gateType) {
    // One less than the buffer that OK reads into, leaving space for the terminating null.
    LimitItemText(kPkgName, kPkgNameRoom - 1);
    SetItemText(kPkgName, m_record->pkgTypeName.c_str());
    // With one gate the field is filled at once, because ShowRow sets it only for a valid row and
    // an empty pin list has none.
    if (m_gateType->GetGateCount() == 1) SetItemText(kGate, m_gateType->gates.front().c_str());
  }
  FillList();
  ShowRow(0);
  FocusItem(kPinName);
  SelectAllText(kPinName);
  return 0;
}

int CPinAssignDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kRows) return -1;
  const WORD code = HIWORD(wParam);
  // A double click shows the row as a single click does, then moves to the number field with its
  // text selected, so the new number can be typed straight over the old one.
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) ShowRow(static_cast<int>(GetListCurSel(kRows)));
  if (code == LBN_DBLCLK) {
    FocusItem(kPinNumber);
    SelectAllText(kPinNumber);
  }
  return 0;
}

// Puts the typed pin into the rows of the typed gate, which need not be the gate of the selected
// row. The checks come before any change, so false means the rows are untouched. The record itself
// is not written until OK.
bool CPinAssignDlg::SaveAssignment() {
  int gate = 0;
  if (m_gateType) {
    const std::string typed = ItemText(*this, kGate);
    // FindGate returns 0 when it knows the name and then sets the gate index. When the gate type
    // has names to offer, the message lists them.
    if (m_gateType->FindGate(typed.c_str(), &gate) != 0) {
      const std::string list = m_gateType->GetGateList();
      if (list.empty()) {
        MsgBoxWarningId(kMsgGateUnknown, nullptr);
      } else {
        MsgBoxWarningId(kMsgValidGates, list.c_str());
      }
      return false;
    }
  }
  const std::string number = ItemText(*this, kPinNumber);
  if (number.find(',') != std::string::npos) {
    MsgBoxWarningId(kMsgCommaInNumber, nullptr);
    return false;
  }
  const std::string name = ItemText(*this, kPinName);
  if (name.empty()) {
    MsgBoxWarningId(kMsgPinNameRequired, nullptr);
    return false;
  }
  // A pin name unknown to the symbol is questioned rather than refused, and the question is
  // skipped when the record has no symbol pins to compare with.
  if (m_record->hasSymbolPins && FindName(m_record->symbolPins, name) < 0 &&
      MsgBoxOkCancel(m_title.c_str(), DialogText(kMsgNotOnSymbol).c_str(), m_hWnd, 1) != MSGBOX_OK)
    return false;
  // The search stays inside the gate's section, because the same pin name normally appears once
  // under each gate. A row with that name is preferred; failing that, the first row without a name
  // is filled, such as the placeholder of a gate without pins.
  const int first = FirstRow(gate), end = EndRow(gate);
  int found = -1;
  for (int row = first; row < end && found < 0; ++row)
    if (Same(m_rowNames[static_cast<size_t>(row)], name)) found = row;
  for (int row = first; row < end && found < 0; ++row)
    if (m_rowNames[static_cast<size_t>(row)].empty()) found = row;
  if (found >= 0) {
    // A row without a pin takes the name; a row of that pin keeps its own.
    if (m_rowNames[static_cast<size_t>(found)].empty()) m_rowNames[static_cast<size_t>(found)] = name;
    m_rowNumbers[static_cast<size_t>(found)] = number;
    // The line is replaced by deleting it and inserting its new text at the same index, which
    // leaves the rest of the list as it is. Showing the next row then lets the user work down the
    // pins in order.
    SendDlgItemMessage(m_hWnd, kRows, LB_DELETESTRING, static_cast<WPARAM>(found), 0);
    InsertListString(kRows, RowText(found).c_str(), found);
    ShowRow(found + 1);
    return true;
  }
  // A new pin goes in front of the selected row if that row belongs to the gate, otherwise to the
  // nearer end of the gate's section. For a gate with rows 3 to 5, a selection at 4 inserts at 4,
  // one at 1 inserts at 3, and one at 7 or no selection inserts at 6.
  const int selected = static_cast<int>(GetListCurSel(kRows));
  int at = end;
  if (selected >= first && selected < end) {
    at = selected;
  } else if (selected >= 0 && selected < first) {
    at = first;
  }
  m_rowNames.insert(m_rowNames.begin() + at, name);
  m_rowNumbers.insert(m_rowNumbers.begin() + at, number);
  // Later gates start one row further down. The gate's own first row stays, even when the pin was
  // inserted right there, so the new row belongs to this gate.
  for (int g = gate + 1; g < GateCount(); ++g) ++m_firstRows[static_cast<size_t>(g)];
  FillList();
  ShowRow(at + 1);
  FocusItem(kPinName);
  return true;
}

void CPinAssignDlg::DeleteRow() {
  const int row = static_cast<int>(GetListCurSel(kRows));
  if (row < 0 || row >= static_cast<int>(m_rowNames.size())) return;
  const int gate = GateOfRow(row);
  // Removing a gate's only row would make its section empty, so that two gates could start at the
  // same row and GateOfRow would name the wrong one. The row is blanked instead, and the next new
  // pin of the gate fills it.
  if (EndRow(gate) - FirstRow(gate) == 1) {
    // Every gate keeps a row of its own.
    m_rowNames[static_cast<size_t>(row)].clear();
    m_rowNumbers[static_cast<size_t>(row)].clear();
  } else {
    m_rowNames.erase(m_rowNames.begin() + row);
    m_rowNumbers.erase(m_rowNumbers.begin() + row);
    for (int g = gate + 1; g < GateCount(); ++g) --m_firstRows[static_cast<size_t>(g)];
  }
  FillList();
  // Stays at the same position, which now holds the following row, or moves to the new last row
  // when the last one was deleted.
  ShowRow(std::min(row, static_cast<int>(m_rowNames.size()) - 1));
}

// false: the dialog stays open.
bool CPinAssignDlg::AskToSaveCurrent() {
  const std::string name = ItemText(*this, kPinName);
  // An empty pin name means there is nothing to save, even if a number has been typed.
  if (name.empty()) return true;
  const int row = static_cast<int>(GetListCurSel(kRows));
  bool differs = row < 0 || row >= static_cast<int>(m_rowNames.size());
  if (!differs) {
    // Letter case matters for the number but not for the name. Without a valid selected row,
    // whatever is typed counts as different.
    differs = !Same(name, m_rowNames[static_cast<size_t>(row)]) ||
              ItemText(*this, kPinNumber) != m_rowNumbers[static_cast<size_t>(row)];
    if (!differs && m_gateType) {
      int gate = -1;
      // The gate counts as changed if the typed name is unknown or belongs to another gate than
      // the row. Starting at -1 keeps gate from matching a row by accident.
      differs = m_gateType->FindGate(ItemText(*this, kGate).c_str(), &gate) != 0 || gate != GateOfRow(row);
    }
  }
  if (!differs) return true;
  const int answer = AskYesNoCancelIds(kMsgSaveCurrentPin, kCaptionSave, m_hWnd);
  if (answer == MSGBOX_YES) SaveAssignment();
  return answer == MSGBOX_YES || answer == MSGBOX_NO;
}

bool CPinAssignDlg::ConfirmDuplicates() {
  bool any = false;
  // Compares numbers across all gates. The inner loop stops at the first later match, so each row
  // causes at most one message: the numbers 1, 2, 1, 1 give two warnings, from the first and third
  // rows. One question at the end then decides for all of them.
  for (size_t i = 0; i < m_rowNumbers.size(); ++i) {
    for (size_t j = i + 1; j < m_rowNumbers.size(); ++j) {
      if (!Same(m_rowNumbers[i], m_rowNumbers[j])) continue;
      MsgBoxWarningId(pkgcode::kDuplicatePinNumber, m_rowNumbers[i].c_str());
      any = true;
      break;
    }
  }
  return !any || MsgBoxOkCancel(m_title.c_str(), DialogText(kMsgSavePinout).c_str(), m_hWnd, 1) == MSGBOX_OK;
}

// The reverse of BuildRows: rows with the same name in different gates become one pin again, with
// a number per gate. "IN" with 1 under gate 0 and 4 under gate 1 gives a single pin holding both.
// Pins are ordered by first appearance, and rows without a name are dropped.
void CPinAssignDlg::RebuildPins() {
  std::vector<std::unique_ptr<CPackagePin>> pins;
  for (int g = 0; g < GateCount(); ++g) {
    for (int row = FirstRow(g); row < EndRow(g); ++row) {
      const std::string& name = m_rowNames[static_cast<size_t>(row)];
      if (name.empty()) continue;
      CPackagePin* pin = nullptr;
      for (const auto& p : pins)
        if (Same(p->name, name)) pin = p.get();
      if (!pin) {
        pins.push_back(std::make_unique<CPackagePin>(name.c_str()));
        pin = pins.back().get();
      }
      pin->SetNumber(m_rowNumbers[static_cast<size_t>(row)].c_str(), g);
    }
  }
  // The old pins are replaced in one step after the new list is complete; nothing above reads or
  // changes them.
  m_record->pins = std::move(pins);
}

int CPinAssignDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kSave:
      SaveAssignment();
      return 0;
    case kDelete:
      DeleteRow();
      return 0;
    case IDOK: {
      // Pending input is dealt with first, so that a pin saved by this question takes part in the
      // duplicate check and in the rebuilt list.
      if (!AskToSaveCurrent()) return 0;
      if (m_gateType) {
        char name[kPkgNameRoom] = "";
        GetItemText(kPkgName, name, sizeof name);
        if (!*name) {
          MsgBoxWarningId(kMsgMissingPkgType, nullptr);
          return 0;
        }
        m_record->pkgTypeName = name;
      }
      if (!ConfirmDuplicates()) return 0;
      RebuildPins();
      return 1;
    }
    default:
      return 0;
  }
}

// ==== pin swaps ====

CPinSwapDlg::CPinSwapDlg(CPackageDef* package, const char* gateTypeName)
    : m_package(package), m_gateTypeName(gateTypeName ? gateTypeName : "") {
  SetTemplate("DLGPSWAP");
}

// The list box itself holds the edited groups, one comma-separated line each; there is no second
// copy in the dialog.
StringList CPinSwapDlg::Swaps() {
  StringList lines;
  const int n = static_cast<int>(GetListCount(kSwaps));
  for (int i = 0; i < n; ++i) {
    char text[kTextRoom] = "";
    GetListText(kSwaps, text, i);
    lines.emplace_back(text);
  }
  return lines;
}

// What is left out depends on the swap groups stored in the package, not on those shown in the
// dialog, which reach the package only on OK. Without a gate type of that name, no pin is left
// out.
void CPinSwapDlg::FillPins(bool leaveOutSwapped) {
  SendDlgItemMessage(m_hWnd, kPins, LB_RESETCONTENT, 0, 0);
  StringList pins;
  m_package->AddBlockPinNames(&pins, m_gateTypeName.c_str(), nullptr);
  const CGateType* type = m_package->FindGateType(m_gateTypeName.c_str());
  for (const std::string& pin : pins)
    if (!leaveOutSwapped || !type || !type->FindSwapGroup(pin.c_str())) AddListString(kPins, pin.c_str());
}

int CPinSwapDlg::OnInitDialog() {
  StringList groups;
  m_package->GetSwapGroups(m_gateTypeName.c_str(), &groups);
  for (const std::string& group : groups) AddListString(kSwaps, group.c_str());
  EnableWindow(GetDlgItem(m_hWnd, kClear), !groups.empty());
  FillPins(true);
  SetItemText(kPackageName, m_package->GetName());
  std::string gates;
  m_package->GetGateList(m_gateTypeName.c_str(), &gates);
  SetItemText(kGates, gates.c_str());
  FocusItem(IDOK);
  return 0;
}

// Turns the selected pins into a new group line and takes them out of the pin list, so they cannot
// be picked for a second group.
bool CPinSwapDlg::Assign() {
  const int count = static_cast<int>(GetListSelCount(kPins));
  if (count < 2) {
    MsgBoxWarningId(kMsgTwoPinsForSwap, nullptr);
    return false;
  }
  std::vector<int> rows(static_cast<size_t>(count));
  GetListSelItems(kPins, rows.data(), count);
  // Ascending order gives the group the order of the pin list, and the deletion below relies on
  // it.
  std::sort(rows.begin(), rows.end());
  StringList names;
  for (int row : rows) {
    char text[kTextRoom] = "";
    GetListText(kPins, text, row);
    names.emplace_back(text);
  }
  std::string group;
  for (const std::string& name : names) group += (group.empty() ? "" : ",") + name;
  AddListString(kSwaps, group.c_str());
  EnableWindow(GetDlgItem(m_hWnd, kClear), TRUE);
  // Deleting from the bottom up keeps the remaining row numbers valid. With rows 1 and 3, removing
  // 1 first would move the other pin to row 2, and the wrong line would go.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) DeleteListString(kPins, *it);
  return true;
}

void CPinSwapDlg::Clear() {
  SendDlgItemMessage(m_hWnd, kSwaps, LB_RESETCONTENT, 0, 0);
  // The package still has its old groups at this point, so leaving out swapped pins would hide the
  // very pins just released; the full list is shown instead.
  FillPins(false);
  EnableWindow(GetDlgItem(m_hWnd, kClear), FALSE);
}

int CPinSwapDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kAssign:
      Assign();
      return 0;
    case kClear:
      Clear();
      return 0;
    case IDOK: {
      // Two or more pins still selected look like a group not yet assigned. Cancel returns to the
      // dialog, No closes without that group, and Yes adds it before the lines are collected.
      if (GetListSelCount(kPins) > 1) {
        const int answer = MsgBoxYesNoCancelId(kMsgAddSwap, kCaptionProgram, m_hWnd, 1);
        if (answer != MSGBOX_YES && answer != MSGBOX_NO) return 0;
        if (answer == MSGBOX_YES) Assign();
      }
      m_package->SetSwapGroups(m_gateTypeName.c_str(), Swaps());
      return 1;
    }
    default:
      return 0;
  }
}

// ==== a list of names: the package classes ====

namespace {

constexpr UINT kMsgClassHoldsTypes = 24802;  // "Package types defined for this class will be deleted."
constexpr UINT kTitleClasses = 24803;        // "Configure Package Classes"
constexpr UINT kLabelClass = 24804;          // "Package Class"

}  // namespace

CStringListDlg::CStringListDlg(std::vector<const CPackageClassEntry*>* objects, StringList* names, const char* title,
                               const char* label)
    : CNameListDlg(kAdd, kChange, kDelete),
      m_objects(objects),
      m_names(names),
      m_title(title ? title : ""),
      m_label(label ? label : "") {
  SetTemplate("DLGSTRS");
}

// Also sets the Change and Delete buttons, as they depend on the selection made here. The clamp
// lets the blank line after the last name be selected.
void CStringListDlg::FillList(int select) {
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : *m_names) AddListString(kList, name.c_str());
  AddListString(kList, "");
  SetListCurSel(kList, std::clamp(select, 0, static_cast<int>(m_names->size())));
  const bool entry = SelectedEntry(kList, m_names->size()) >= 0;
  EnableWindow(GetDlgItem(m_hWnd, kChange), entry);
  EnableWindow(GetDlgItem(m_hWnd, kDelete), entry);
}

void CStringListDlg::ShowLine(int row) {
  FillList(row);
  const int entry = SelectedEntry(kList, m_names->size());
  SetItemText(kName, entry >= 0 ? (*m_names)[static_cast<size_t>(entry)].c_str() : "");
}

int CStringListDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  SetItemText(kLabel, m_label.c_str());
  FillList(static_cast<int>(m_names->size()));
  FocusItem(kName);
  return 0;
}

int CStringListDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kList) return -1;
  if (HIWORD(wParam) == LBN_SELCHANGE) ShowLine(static_cast<int>(GetListCurSel(kList)));
  return 0;
}

void CStringListDlg::Add() {
  const std::string name = ItemText(*this, kName);
  if (!IsNewName(name, *m_names)) return;
  const int at = InsertPosition(kList, m_names->size());
  m_names->insert(m_names->begin() + at, name);
  // The null object tells the caller that this class is new and has no package types to carry
  // over.
  m_objects->insert(m_objects->begin() + at, nullptr);
  ShowLine(at + 1);
}

void CStringListDlg::Change() {
  const int entry = SelectedEntry(kList, m_names->size());
  const std::string name = ItemText(*this, kName);
  // The comparison is exact, so a new spelling in letter case alone is stored. The object stays in
  // place, which is how a renamed class keeps its package types.
  if (entry < 0 || name.empty() || name == (*m_names)[static_cast<size_t>(entry)]) return;
  if (FindName(*m_names, name, entry) >= 0) {
    MsgBoxWarningId(kMsgInList, nullptr);
    return;
  }
  (*m_names)[static_cast<size_t>(entry)] = name;
  FillList(entry);
}

void CStringListDlg::Delete() {
  const int entry = SelectedEntry(kList, m_names->size());
  if (entry < 0) return;
  // The question is asked only for an existing class that holds package types. A class added in
  // this dialog has a null object and goes without one.
  const CPackageClassEntry* object = (*m_objects)[static_cast<size_t>(entry)];
  if (object && !object->types.empty() &&
      MsgBoxOkCancelId(kMsgClassHoldsTypes, kTitleClasses, m_hWnd, 1) != MSGBOX_OK)
    return;
  m_names->erase(m_names->begin() + entry);
  m_objects->erase(m_objects->begin() + entry);
  ShowLine(entry);
}

// ==== the package classes and their package types ====

CPackageClassesDlg::CPackageClassesDlg(std::vector<CPackageClassEntry>* classes, bool* changed)
    : CNameListDlg(kAdd, kChange, kDelete), m_classes(classes), m_changed(changed) {
  SetTemplate("DLGPACKT");
}

// Null when the table is empty. The pointer leads into the vector, so it must not be kept across a
// change of the table such as the one in EditClasses.
CPackageClassEntry* CPackageClassesDlg::SelectedClass() {
  return m_class >= 0 && m_class < static_cast<int>(m_classes->size()) ? &(*m_classes)[static_cast<size_t>(m_class)]
                                                                        : nullptr;
}

// A result of 0 or more also guarantees that a class is selected, so callers that have checked the
// row may use SelectedClass without a null test.
int CPackageClassesDlg::SelectedType() {
  const CPackageClassEntry* entry = SelectedClass();
  const int row = static_cast<int>(GetListCurSel(kTypes));
  return entry && row >= 0 && row < static_cast<int>(entry->types.size()) ? row : -1;
}

void CPackageClassesDlg::EnableButtons() {
  const bool entry = SelectedType() >= 0;
  EnableWindow(GetDlgItem(m_hWnd, kChange), entry);
  EnableWindow(GetDlgItem(m_hWnd, kDelete), entry);
}

void CPackageClassesDlg::FillClasses() {
  SendDlgItemMessage(m_hWnd, kClasses, CB_RESETCONTENT, 0, 0);
  for (const CPackageClassEntry& entry : *m_classes) AddComboString(kClasses, entry.className.c_str());
  SetComboCurSel(kClasses, m_class);
}

void CPackageClassesDlg::FillTypes(int select) {
  SendDlgItemMessage(m_hWnd, kTypes, LB_RESETCONTENT, 0, 0);
  const CPackageClassEntry* entry = SelectedClass();
  const int count = entry ? static_cast<int>(entry->types.size()) : 0;
  if (entry)
    for (const std::string& type : entry->types) AddListString(kTypes, type.c_str());
  AddListString(kTypes, "");
  SetListCurSel(kTypes, std::clamp(select, 0, count));
  EnableButtons();
}

int CPackageClassesDlg::OnInitDialog() {
  m_class = 0;
  FillClasses();
  const CPackageClassEntry* entry = SelectedClass();
  FillTypes(entry ? static_cast<int>(entry->types.size()) : 0);
  FocusItem(kName);
  return 0;
}

int CPackageClassesDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kClasses) {
    if (code == CBN_SELCHANGE) {
      // A combo box without a selection reports -1, which becomes class 0 here. The types are then
      // refilled for the new class with the blank line selected.
      m_class = std::max(static_cast<int>(GetComboCurSel(kClasses)), 0);
      const CPackageClassEntry* entry = SelectedClass();
      FillTypes(entry ? static_cast<int>(entry->types.size()) : 0);
    }
    return 0;
  }
  if (id == kTypes) {
    if (code == LBN_SELCHANGE) {
      const int row = SelectedType();
      SetItemText(kName, row >= 0 ? SelectedClass()->types[static_cast<size_t>(row)].c_str() : "");
      EnableButtons();
    }
    return 0;
  }
  if (code != BN_CLICKED) return 0;
  return -1;
}

// Runs the name list editor over copies of the class names, so cancelling it leaves the table
// alone. The object pointers travel with the names through inserting, renaming and deleting, and
// show afterwards which old class each name came from.
void CPackageClassesDlg::EditClasses() {
  StringList names;
  std::vector<const CPackageClassEntry*> objects;
  for (const CPackageClassEntry& entry : *m_classes) {
    names.push_back(entry.className);
    objects.push_back(&entry);
  }
  CStringListDlg editor(&objects, &names, DialogText(kTitleClasses).c_str(), DialogText(kLabelClass).c_str());
  // Set just for the time the nested editor runs, and cleared before its answer is looked at, so
  // both outcomes leave the dialog usable.
  m_suppressed = 1;
  const int answer = editor.Run(m_hWnd);
  m_suppressed = 0;
  BringToFront();
  if (answer != IDOK) return;
  std::vector<CPackageClassEntry> result;
  for (size_t i = 0; i < names.size(); ++i) {
    // The entries are copied, not moved, because the pointers lead into the table still in use.
    // That table may be replaced only after the last copy is made. Renaming class 0 from "A" to
    // "B" thus keeps its types under the new name.
    CPackageClassEntry entry = objects[i] ? *objects[i] : CPackageClassEntry{};
    entry.className = names[i];
    result.push_back(std::move(entry));
  }
  *m_classes = std::move(result);
  if (m_changed) *m_changed = true;
  // Classes may have been removed, so the index is brought back into range. With m_class 4 and
  // three classes left it becomes 2; with none left it becomes 0, and SelectedClass gives null.
  m_class = std::clamp(m_class, 0, std::max(static_cast<int>(m_classes->size()) - 1, 0));
  FillClasses();
  const CPackageClassEntry* entry = SelectedClass();
  FillTypes(entry ? static_cast<int>(entry->types.size()) : 0);
}

void CPackageClassesDlg::Add() {
  CPackageClassEntry* entry = SelectedClass();
  const std::string type = ItemText(*this, kName);
  if (!entry || type.empty()) return;
  // Duplicates are looked for within the selected class only; the same type name may appear under
  // another class.
  if (FindName(entry->types, type) >= 0) {
    MsgBoxWarningId(pkgcode::kPkgTypeInList, nullptr);
    return;
  }
  const int row = SelectedType();
  const int at = row >= 0 ? row : static_cast<int>(entry->types.size());
  entry->types.insert(entry->types.begin() + at, type);
  // Selects the new type itself rather than the line after it, so the next type added goes in
  // front of this one unless the selection is moved.
  FillTypes(at);
  SetItemText(kName, "");
  FocusItem(kName);
}

void CPackageClassesDlg::Change() {
  CPackageClassEntry* entry = SelectedClass();
  const int row = SelectedType();
  const std::string type = ItemText(*this, kName);
  // The row test comes first because entry is null when there is no class, and a valid row rules
  // that out.
  if (row < 0 || type.empty() || type == entry->types[static_cast<size_t>(row)]) return;
  if (FindName(entry->types, type, row) >= 0) {
    MsgBoxWarningId(pkgcode::kPkgTypeInList, nullptr);
    return;
  }
  entry->types[static_cast<size_t>(row)] = type;
  FillTypes(row);
}

void CPackageClassesDlg::Delete() {
  CPackageClassEntry* entry = SelectedClass();
  const int row = SelectedType();
  if (row < 0) return;
  entry->types.erase(entry->types.begin() + row);
  SetItemText(kName, "");
  FillTypes(row);
}

void CPackageClassesDlg::OnOtherButton(int id) {
  if (id == kEditClasses) EditClasses();
}

int CPackageClassesDlg::Accept() {
  // Text that differs from the selected type by more than letter case counts as unsaved. After a
  // successful save the field is empty or equal to the selected type, so a second OK closes the
  // dialog.
  const std::string typed = ItemText(*this, kName);
  const int row = SelectedType();
  const std::string shown = row >= 0 ? SelectedClass()->types[static_cast<size_t>(row)] : std::string();
  if (typed.empty() || Same(typed, shown)) return 1;
  const int answer = AskYesNoCancelIds(row >= 0 ? kMsgChangePkgType : kMsgAddPkgType, kCaptionSave, m_hWnd);
  if (answer == MSGBOX_NO) return 1;
  // Yes saves the type and the dialog stays open to show it.
  if (answer == MSGBOX_YES) {
    if (row >= 0) {
      Change();
    } else {
      Add();
    }
  }
  return 0;
}

namespace {

class CPackageTypesDialogRunner : public IPackageTypesDialog {
 public:
  // The dialog works directly on the caller's table, with no copy in between and no owner window.
  int Run(std::vector<CPackageClassEntry>* table, bool* changed) override {
    CPackageClassesDlg dialog(table, changed);
    return dialog.Run(nullptr);
  }
};

}  // namespace

IPackageTypesDialog* GetPackageTypesDialog() {
  // One runner serves all callers. It holds no data of its own, and the caller must not delete the
  // returned pointer.
  static CPackageTypesDialogRunner runner;
  return &runner;
}
