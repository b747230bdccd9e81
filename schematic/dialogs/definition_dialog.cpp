// A library symbol's definition: name, description, base, type, aliases and
// whether the part browser shows it.
#include <cstdlib>
#include <strings.h>

#include "common/containers.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/netlist/bus_names.h"

namespace {

constexpr int kDescriptionId = 301;
constexpr int kNameId = 302;
constexpr int kAkoId = 303;
constexpr int kAliasesId = 401;
constexpr int kTypeId = 402;
constexpr int kAddId = 501;
constexpr int kDeleteId = 502;
constexpr int kHiddenId = 201;
// The size includes the terminating zero, so the edit fields are limited to 99 characters and a
// full name still fits the buffers in OnButton.
constexpr int kNameRoom = 100;
constexpr int kDescriptionRoom = 1024;

constexpr UINT kAkoIsPartName = 24609;  // "The AKO name cannot be the same as the part name"

// The symbol types, in the order of the type combo: their texts and letters.
struct SymbolType {
  UINT textId;
  char letter;
};
// A row of the type combo is an index into this table: OnInitDialog adds the texts in this order
// and OnButton turns the row back into a letter, so row 2 gives 'h'.
constexpr SymbolType kSymbolTypes[] = {
    {23836, 'p'}, {23837, 'a'}, {23838, 'h'}, {23839, 'g'}, {23840, 'o'}, {23841, 'k'}, {23842, 'b'},
    {23843, 'e'}, {23844, 'v'}, {23845, 'j'}, {23846, 'r'}, {23906, 's'}, {23907, 'd'}, {23932, 'c'},
};
constexpr int kSymbolTypeCount = sizeof kSymbolTypes / sizeof kSymbolTypes[0];

}  // namespace

// The dialog works on the caller's record, which must outlive it. The text fields, type and hidden
// flag reach the record at OK, while Add and Delete change the alias array at once.
CSymbolDefinitionDlg::CSymbolDefinitionDlg(CSymbolDefinition* record) : m_record(record) { SetTemplate("DLGDESC"); }

int CSymbolDefinitionDlg::OnInitDialog() {
  SetItemText(kDescriptionId, m_record->description.c_str());
  SetItemText(kNameId, m_record->name.c_str());
  SetItemText(kAkoId, m_record->akoName.c_str());
  LimitItemText(kNameId, kNameRoom - 1);
  LimitItemText(kAkoId, kNameRoom - 1);
  // A letter that is not in the table leaves row 0 selected, and OK then stores 'p'.
  int type = 0;
  for (int i = 0; i < kSymbolTypeCount; ++i) {
    AddComboString(kTypeId, DialogText(kSymbolTypes[i].textId).c_str());
    if (kSymbolTypes[i].letter == m_record->type) type = i;
  }
  SetComboCurSel(kTypeId, type);
  FillAliases(-1);
  m_record->hidden ? CheckItem(kHiddenId) : UncheckItem(kHiddenId);
  FocusItem(kNameId);
  return 0;
}

// Rebuilds the alias list from the record. A select of -1 or past the end selects no row, and a
// null array counts as empty, which disables Delete.
void CSymbolDefinitionDlg::FillAliases(int select) {
  SendDlgItemMessage(m_hWnd, kAliasesId, CB_RESETCONTENT, 0, 0);
  const int count = m_record->aliases ? m_record->aliases->GetCount() : 0;
  for (int i = 0; i < count; ++i) AddComboString(kAliasesId, static_cast<const char*>(m_record->aliases->ElementAt(i)->first));
  if (select >= 0 && select < count) SetComboCurSel(kAliasesId, select);
  count ? EnableItem(kDeleteId) : DisableItem(kDeleteId);
}

// Returns 0 for a usable name; otherwise shows the message whose id CheckSymbolName gave and puts
// the focus back on the field at fault.
int CSymbolDefinitionDlg::CheckName(const char* name, int field) {
  if (int message = CheckSymbolName(name)) {
    MsgBoxWarningId(static_cast<UINT>(message), nullptr);
    FocusItem(field);
    return message;
  }
  return 0;
}

int CSymbolDefinitionDlg::OnButton(int id) {
  if (id == IDOK) {
    char name[kNameRoom];
    GetItemText(kNameId, name, sizeof name);
    if (CheckName(name, kNameId)) return 0;
    char ako[kNameRoom];
    GetItemText(kAkoId, ako, sizeof ako);
    // An empty base name is allowed and skips both checks. The comparison ignores case, so a part
    // "NAND" cannot be based on "nand".
    if (ako[0]) {
      if (strcasecmp(ako, name) == 0) {
        MsgBoxWarningId(kAkoIsPartName, nullptr);
        FocusItem(kAkoId);
        return 0;
      }
      if (CheckName(ako, kAkoId)) return 0;
    }
    std::vector<char> description(kDescriptionRoom);
    GetItemText(kDescriptionId, description.data(), kDescriptionRoom);
    // The record is written after the last check, so a refused OK leaves these fields as they
    // were.
    m_record->name = name;
    m_record->description = description.data();
    m_record->akoName = ako;
    const int type = static_cast<int>(GetComboCurSel(kTypeId));
    if (type >= 0 && type < kSymbolTypeCount) m_record->type = kSymbolTypes[type].letter;
    m_record->hidden = IsItemChecked(kHiddenId) == BST_CHECKED ? 1 : 0;
    return 1;
  }
  if (id == kAddId) {
    char alias[kNameRoom];
    GetItemText(kAliasesId, alias, sizeof alias);
    if (CheckName(alias, kAliasesId)) return 0;
    if (!m_record->aliases) m_record->aliases = new scalarStringArray();
    // The array keeps a heap copy because alias is a local buffer; Delete frees that copy before
    // it removes the element.
    m_record->aliases->Add(StrDup(alias), nullptr);
    FillAliases(m_record->aliases->GetCount() - 1);
    return 0;
  }
  if (id == kDeleteId) {
    const int selected = static_cast<int>(GetComboCurSel(kAliasesId));
    if (!m_record->aliases || selected < 0 || selected >= m_record->aliases->GetCount()) return 0;
    std::free(m_record->aliases->ElementAt(selected)->first);
    m_record->aliases->RemoveAt(selected);
    // No aliases is stored as a null array, the state from which Add creates a new one.
    if (m_record->aliases->GetCount() == 0) {
      delete m_record->aliases;
      m_record->aliases = nullptr;
      FillAliases(-1);
    } else {
      // The selection stays on the same row, or moves up when the last was deleted: removing row 2
      // of three selects row 1.
      FillAliases(selected < m_record->aliases->GetCount() ? selected : selected - 1);
    }
    return 0;
  }
  return 1;
}
