// The pin type, pin ERC and Change Pin dialogs, and the symbol's pin ERC
// editing that runs the ERC dialog.
#include "schematic/dialogs/pin_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/attribute_display_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"

// ---- Pin Type ----

const char CPinTypeDlg::kLetters[12] = {'n', 'b', 'c', 'k', 'o', 'i', 'p', 'z', 'r', 't', 's', 'u'};

namespace {
// The button ids run parallel to kLetters: button 105 is index 4, the letter 'o'. A change to the
// table's order needs the same change in the template.
constexpr int kFirstTypeButton = 101;
constexpr int kLastTypeButton = 112;
}  // namespace

CPinTypeDlg::CPinTypeDlg(char letter) : m_letter(letter) { SetTemplate("DLGPINTP"); }

int CPinTypeDlg::OnInitDialog() {
  int button = kFirstTypeButton;
  for (int i = 0; i < 12; ++i)
    if (kLetters[i] == m_letter) button = kFirstTypeButton + i;
  // An unknown letter stands for a normal pin.
  if (button == kFirstTypeButton) m_letter = kLetters[0];
  CheckRadioButton(m_hWnd, kFirstTypeButton, kLastTypeButton, button);
  return 1;
}

// The letter follows every click on a type button at once; other buttons leave it alone.
int CPinTypeDlg::OnButton(int id) {
  if (id >= kFirstTypeButton && id <= kLastTypeButton) m_letter = kLetters[id - kFirstTypeButton];
  return 1;
}

// ---- Edit Pin ERC ----

namespace {
constexpr int kErcList = 402;
constexpr int kErcName = 301;
constexpr int kErcCombo = 401;
}  // namespace

// Copies each pin's name and letter into an entry, so the dialog never touches the pins themselves
// until Apply.
CPinErcDlg::CPinErcDlg(const std::vector<CSymbolPin*>& pins, int readOnly, const char* title)
    : m_readOnly(readOnly), m_title(title ? title : "") {
  SetTemplate("DLGPERC");
  m_lists.FillPinTypes(nullptr, 0, 0);
  for (CSymbolPin* pin : pins) {
    const char letter = pin->GetErc();
    // Makes the letter's row the selected one, which the next line reads before the following pin
    // replaces it.
    m_lists.FillPinTypes(nullptr, letter, 0);
    m_entries.push_back({pin->GetName(), letter, m_lists.lists[CChoiceLists::kPinType].selected});
  }
}

// A row outside the type list gives an empty type text instead of reading past the pairs.
std::string CPinErcDlg::Line(const Entry& e) const {
  const CChoiceList& types = m_lists.lists[CChoiceLists::kPinType];
  const char* text = e.index >= 0 && e.index < types.count ? types.pairs[e.index].name : "";
  char line[300];
  std::snprintf(line, sizeof line, "%s\t= %s", e.name.c_str(), text);
  return line;
}

void CPinErcDlg::ShowCurrent() {
  // Also covers a dialog without pins, where m_current is 0 but there is no entry.
  if (m_current < 0 || m_current >= static_cast<int>(m_entries.size())) return;
  const Entry& e = m_entries[static_cast<size_t>(m_current)];
  SetItemText(kErcName, e.name.c_str());
  SetComboCurSel(kErcCombo, e.index);
}

int CPinErcDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  for (const Entry& e : m_entries) AddListString(kErcList, Line(e).c_str());
  m_lists.FillPinTypes(this, m_entries.empty() ? 0 : m_entries.front().letter, kErcCombo);
  m_current = 0;
  if (!m_entries.empty()) SetListCurSel(kErcList, 0);
  ShowCurrent();
  if (m_readOnly) {
    DisableItem(IDOK);
    DisableItem(kErcCombo);
    FocusItem(IDCANCEL);
  } else {
    FocusItem(IDOK);
  }
  return 0;
}

int CPinErcDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kErcList && code == LBN_SELCHANGE) {
    const LRESULT row = GetListCurSel(kErcList);
    if (row != LB_ERR) m_current = static_cast<int>(row);
    ShowCurrent();
    return 1;
  }
  if (id == kErcCombo && code == CBN_SELCHANGE) {
    const int index = static_cast<int>(GetComboCurSel(kErcCombo));
    if (m_current < 0 || m_current >= static_cast<int>(m_entries.size()) || index < 0) return 1;
    Entry& e = m_entries[static_cast<size_t>(m_current)];
    // A list box line cannot be changed in place, so it is deleted and inserted again at the same
    // row. The deletion loses the selection, which is therefore set once more.
    if (index != e.index) {
      e.index = index;
      e.letter = CChoiceLists::LetterAt(CChoiceLists::kPinType, index);
      DeleteListString(kErcList, m_current);
      InsertListString(kErcList, Line(e).c_str(), m_current);
      SetListCurSel(kErcList, m_current);
    }
    return 1;
  }
  return -1;
}

// Pairs pins and entries by position, so pins must come in the order given to the constructor.
// Answers 1 only if some letter differed.
int CPinErcDlg::Apply(const std::vector<CSymbolPin*>& pins) const {
  int changed = 0;
  for (size_t i = 0; i < pins.size() && i < m_entries.size(); ++i) {
    if (pins[i]->GetErc() == m_entries[i].letter) continue;
    pins[i]->SetErc(m_entries[i].letter);
    changed = 1;
  }
  return changed;
}

// Answers 1 only when OK changed at least one pin; a read-only run always gives 0.
int RunSymbolPinsDialog(CSymbol* symbol, int flags, const char* title) {
  std::vector<CSymbolPin*> pins;
  for (int i = 0; i < symbol->GetPinCount(); ++i) pins.push_back(symbol->GetPin(i));
  const int readOnly = (flags & CSymbol::kDialogReadOnly) != 0 ? 1 : 0;
  CPinErcDlg dlg(pins, readOnly, title);
  if (dlg.Run(nullptr) != IDOK || readOnly) return 0;
  return dlg.Apply(pins);
}

// ---- Change Pin ----

namespace {
constexpr int kPinName = 301, kPinSize = 302, kPinNet = 303, kPinNumber = 304, kPinAttributes = 501;
constexpr int kNameShown = 201, kPinHidden = 202, kModelled = 203;
constexpr int kFirstCombo = 401;
constexpr int kNameRoom = 100;
constexpr int kNameElement = 2;  // the display element of a shown pin name
constexpr UINT kNameRequired = 24730;  // "Pin name is required"
constexpr char kNotModelled = 'u';

// The combo ids follow the order of the kinds: kind 2 is control 403. OnCommand subtracts the same
// base to get back to the kind.
int ComboOf(CChoiceLists::Kind kind) { return kFirstCombo + static_cast<int>(kind); }

// The label drawn for a control: the id-less text just before it.
HWND LabelOf(HWND dlg, int id) {
  HWND control = GetDlgItem(dlg, id);
  HWND before = nullptr;
  // Relies on the child order of the template, where a label stands directly before its field.
  for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == control) {
      // A static text's id of -1 can read back as 0xFFFF, so both forms are accepted. A preceding
      // control with a real id is not a label and gives null.
      const int labelId = before ? GetDlgCtrlID(before) : 0;
      return labelId == -1 || labelId == 0xFFFF ? before : nullptr;
    }
    before = child;
  }
  return nullptr;
}

// A field and its label greyed or offered together.
void EnableWithLabel(HWND dlg, int id, bool enable) {
  EnableWindow(GetDlgItem(dlg, id), enable ? TRUE : FALSE);
  if (HWND label = LabelOf(dlg, id)) EnableWindow(label, enable ? TRUE : FALSE);
}
void Toggle(CSchDialog* dlg, int id) {
  if (dlg->IsItemChecked(id) == BST_CHECKED)
    dlg->UncheckItem(id);
  else
    dlg->CheckItem(id);
}
}  // namespace

CChangePinDlg::CChangePinDlg(CSymbolPin* pin, CSymbol* symbol, int fullEdit)
    : m_pin(pin), m_symbol(symbol), m_fullEdit(fullEdit) {
  SetTemplate("DLGCHGP");
}

int CChangePinDlg::OnInitDialog() {
  m_lists.FillPinEditor(m_pin, m_symbol, this, &m_row, 1);
  // Sets the field to the state it already has, so that its label follows what the filling
  // decided.
  EnableWithLabel(m_hWnd, kPinNet, IsWindowEnabled(GetDlgItem(m_hWnd, kPinNet)) != FALSE);
  // Without full editing StorePin stores neither net nor graphic, so these controls are greyed.
  if (!m_fullEdit) {
    DisableItem(kPinHidden);
    EnableWithLabel(m_hWnd, kPinNet, false);
    EnableWithLabel(m_hWnd, ComboOf(CChoiceLists::kPinGraphic), false);
  }
  FocusItem(kPinName);
  SelectAllText(kPinName);
  return 0;
}

// Reads the row kept in m_lists, not the combo box. OnCommand must therefore record every
// selection change.
char CChangePinDlg::Chosen(CChoiceLists::Kind kind) const {
  return CChoiceLists::LetterAt(kind, m_lists.lists[kind].selected);
}

int CChangePinDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id >= kFirstCombo && id < kFirstCombo + CChoiceLists::kKindCount) {
    if (code == CBN_SELCHANGE) {
      const LRESULT row = GetComboCurSel(id);
      if (row >= 0) m_lists.lists[id - kFirstCombo].selected = static_cast<int>(row);
    }
    return 1;
  }
  if (code != BN_CLICKED) return -1;
  switch (id) {
    case kPinAttributes:
      EditAttributes();
      return 1;
    case kNameShown:
      Toggle(this, kNameShown);
      m_row.nameShown = IsItemChecked(kNameShown) == BST_CHECKED;
      return 1;
    case kPinHidden:
      Toggle(this, kPinHidden);
      m_row.hidden = IsItemChecked(kPinHidden) == BST_CHECKED;
      // A net is stored for hidden pins only, so the field can be used only while the pin is
      // hidden.
      EnableWithLabel(m_hWnd, kPinNet, m_row.hidden);
      return 1;
    case kModelled:
      Toggle(this, kModelled);
      m_row.modelled = IsItemChecked(kModelled) == BST_CHECKED;
      // The unconnected choice counts only for a modelled pin; otherwise StorePin writes 'u' in
      // its place.
      if (m_row.modelled)
        EnableItem(ComboOf(CChoiceLists::kUnconnected));
      else
        DisableItem(ComboOf(CChoiceLists::kUnconnected));
      return 1;
    default:
      return -1;
  }
}

// Edits clones of the pin's attributes, first brought up to date with the fields. OK hands the
// clones to the pin, anything else deletes them.
void CChangePinDlg::EditAttributes() {
  // The copies carry what the fields hold: FLOAT, PIN and ERC.
  CPtrDList copies;
  for (CPtrDListNode* n = m_pin->GetAttributes()->GetHead(); n; n = n->next)
    copies.AddTail(static_cast<CAttribute*>(n->data)->CloneAttribute());
  // Changes the first attribute with that index; with create false a missing one stays missing.
  const auto set = [&](int index, const char* value, bool create) {
    for (CPtrDListNode* n = copies.GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      if (a->GetIndex() == index) {
        a->SetValue(value);
        return;
      }
    }
    if (create) copies.AddTail(new CAttribute(index, value, 13));
  };
  // A modelled pin with the first unconnected choice needs no FLOAT attribute, so none is added
  // for it. One that already exists still gets the letter.
  const char floatLetter = m_row.modelled ? Chosen(CChoiceLists::kUnconnected) : kNotModelled;
  const char floatText[2] = {floatLetter, '\0'};
  set(CAttribute::WK_FLOAT, floatText,
      !(m_row.modelled && floatLetter == CChoiceLists::LetterAt(CChoiceLists::kUnconnected, 0)));
  char number[kNameRoom] = "";
  GetItemText(kPinNumber, number, sizeof number);
  set(CAttribute::WK_PIN, number, true);
  const char erc[2] = {Chosen(CChoiceLists::kPinType), '\0'};
  set(CAttribute::WK_ERC, erc, true);
  CSymbolAttributeRecord record;
  record.list = &copies;
  CSymbolAttributeDlg dlg(&record, nullptr);
  m_suppressed = 1;
  const int answer = dlg.DoModalOver(this);
  m_suppressed = 0;
  if (answer == IDOK) {
    CPtrDList* own = m_pin->GetAttributes();
    // The list does not delete what it points to, so the old attributes go one by one before it is
    // emptied. Pointers to them held elsewhere end here.
    for (CPtrDListNode* n = own->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
    own->RemoveAll();
    for (CPtrDListNode* n = copies.GetHead(); n; n = n->next) own->AddTail(n->data);
    // The attributes now belong to the pin; this drops only the second set of pointers to them.
    copies.RemoveAll();
    // PIN, ERC and FLOAT show what the attributes now hold.
    const char* pinNumber = m_pin->GetPinNumber();
    // The fields have to follow the new attributes, because StorePin later writes the fields back
    // and would undo the edit with old text.
    SetItemText(kPinNumber, pinNumber ? pinNumber : "");
    m_lists.FillPinTypes(this, m_pin->GetErc(), ComboOf(CChoiceLists::kPinType));
    const char nowFloat = m_pin->GetFloat();
    m_row.modelled = nowFloat != kNotModelled;
    m_row.modelled ? CheckItem(kModelled) : UncheckItem(kModelled);
    if (m_row.modelled) {
      m_lists.FillUnconnected(this, nowFloat, ComboOf(CChoiceLists::kUnconnected));
      EnableItem(ComboOf(CChoiceLists::kUnconnected));
    } else {
      DisableItem(ComboOf(CChoiceLists::kUnconnected));
    }
  } else {
    for (CPtrDListNode* n = copies.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
    copies.RemoveAll();
  }
  BringToFront();
}

void CChangePinDlg::SetPinAttribute(int index, const std::string& value, bool createWhenMissing) {
  CAttribute* a = m_pin->FindAttr(index);
  if (a) {
    // The comparison ignores case, so "a1" over "A1" writes nothing. A null value counts as empty.
    if (strcasecmp(a->GetValue() ? a->GetValue() : "", value.c_str()) != 0) a->SetValue(value.c_str());
    return;
  }
  if (!createWhenMissing) return;
  // A new one takes the display of its well-known row.
  Append(m_pin->GetAttributes(), new CAttribute(index, value.c_str(), 13));
}

// StorePin runs for OK alone; when it refuses, the answer is 0 and the message has already been
// shown.
int CChangePinDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  return StorePin() ? 1 : 0;
}

// Both name checks come before the first write, so a refusal leaves pin and symbol as they were.
bool CChangePinDlg::StorePin() {
  char name[kNameRoom] = "";
  GetItemText(kPinName, name, sizeof name);
  if (!*name) {
    MsgBoxWarning(DialogText(kNameRequired).c_str(), m_hWnd);
    return false;
  }
  // CheckNetName answers 0 for an acceptable name, otherwise the id of the message to show.
  if (const int message = CheckNetName(name)) {
    MsgBoxWarning(DialogText(static_cast<UINT>(message)).c_str(), m_hWnd);
    return false;
  }
  if (std::strcmp(name, m_pin->GetName()) != 0) {
    // The symbol's attribute is looked up by pin name, so the old name's one is removed while the
    // pin can still tell that name.
    if (m_symbol) m_symbol->SetIpinAttribute(m_pin->GetName(), nullptr, true);
    m_pin->SetName(name);
  }
  char number[kNameRoom] = "";
  GetItemText(kPinNumber, number, sizeof number);
  // An emptied field clears an existing PIN attribute but does not create an empty one.
  SetPinAttribute(CAttribute::WK_PIN, number, *number != '\0');
  const char erc[2] = {Chosen(CChoiceLists::kPinType), '\0'};
  SetPinAttribute(CAttribute::WK_ERC, erc, true);
  const char floatLetter = m_row.modelled ? Chosen(CChoiceLists::kUnconnected) : kNotModelled;
  const char floatText[2] = {floatLetter, '\0'};
  // The first choice is also what a missing FLOAT stands for, so it is not created. An unmodelled
  // pin gets 'u' even when it had no FLOAT.
  const bool firstFloat = m_row.modelled && floatLetter == CChoiceLists::LetterAt(CChoiceLists::kUnconnected, 0);
  SetPinAttribute(CAttribute::WK_FLOAT, floatText, !firstFloat);
  if (m_fullEdit && m_symbol) {
    char net[kNameRoom] = "";
    GetItemText(kPinNet, net, sizeof net);
    // Uses the name just stored. A hidden pin keeps its net in the symbol under that name, while a
    // visible pin has its entry removed.
    if (m_row.hidden)
      m_symbol->SetIpinAttribute(name, net, false);
    else
      m_symbol->SetIpinAttribute(name, nullptr, true);
  }
  char sizeText[32] = "";
  GetItemText(kPinSize, sizeText, sizeof sizeText);
  int size = std::atoi(sizeText);
  // Text that is no number reads as 0, so "abc", "0" and "-5" all give 100.
  if (size < 1) size = 100;
  if (m_fullEdit) m_pin->ChangeType(Chosen(CChoiceLists::kPinGraphic), 1);
  m_pin->SetHidden(m_row.hidden);
  m_pin->SetDirection(Chosen(CChoiceLists::kOrientation));
  CTextItem* text = m_pin->GetNameText();
  // Position and orientation are handed back unchanged; only the shown state, the justification
  // and the size come from the dialog.
  const CSchPoint at = *text->GetPosition();
  text->SetTextProps(m_row.nameShown ? kNameElement : 0, at.x, at.y, text->GetOrientationLetter(),
                     Chosen(CChoiceLists::kHJustify), Chosen(CChoiceLists::kVJustify), size, nullptr);
  return true;
}

// ---- Pin List ----

namespace {
constexpr int kPinList = 407;
}  // namespace

// Starts the base dialog on the first pin, or on null for an empty list, and always with full
// editing.
CPinListDlg::CPinListDlg(const std::vector<CSymbolPin*>& pins, CSymbol* symbol)
    : CChangePinDlg(pins.empty() ? nullptr : pins.front(), symbol, 1), m_pins(pins) {
  SetTemplate("DLGPLIST");
  // Changing rows stores nets in the symbol straight away, so their values at opening are recorded
  // for Cancel. m_entryNets runs parallel to m_pins, with "" for a visible pin.
  for (CSymbolPin* pin : m_pins) {
    CAttribute* net = pin->IsHidden() && symbol ? symbol->FindIpinAttribute(pin->GetName()) : nullptr;
    m_entryNets.push_back(net && net->GetValue() ? net->GetValue() : "");
  }
}

void CPinListDlg::FillNames() {
  SendDlgItemMessage(m_hWnd, kPinList, LB_RESETCONTENT, 0, 0);
  for (CSymbolPin* pin : m_pins) AddListString(kPinList, pin->GetName());
  if (!m_pins.empty()) SetListCurSel(kPinList, m_index);
}

// m_pin has to move along with m_index, as StorePin and EditAttributes work on m_pin.
void CPinListDlg::ShowPin(int index) {
  m_index = index;
  m_pin = m_pins[static_cast<size_t>(index)];
  m_lists.FillPinEditor(m_pin, m_symbol, this, &m_row, 1);
}

int CPinListDlg::OnInitDialog() {
  FillNames();
  // Without pins m_pin is null, so OK is disabled to keep StorePin from running on it.
  if (m_pins.empty()) {
    DisableItem(IDOK);
    return 1;
  }
  ShowPin(0);
  FocusItem(kPinName);
  return 0;
}

int CPinListDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kPinList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) {
      const LRESULT row = GetListCurSel(kPinList);
      const int chosen = row == LB_ERR ? m_index : static_cast<int>(row);
      if (chosen != m_index) {
        // A copy is needed, since StorePin may rename the pin.
        const std::string before = m_pin->GetName();
        // Leaving a row stores its pin first. If the name is refused, the selection returns to
        // that row and the fields stay as typed.
        if (StorePin()) {
          // Set before FillNames, which selects the row in m_index.
          m_index = chosen;
          // A renamed pin shows its new name in the list.
          if (before != m_pin->GetName()) FillNames();
          ShowPin(chosen);
        } else {
          SetListCurSel(kPinList, m_index);
        }
      }
    }
    return 1;
  }
  if (id == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
    // Cancel has to undo the nets that row changes already stored in the symbol. The -1 then
    // treats the command as one not handled here.
    PutBackNets();
    return -1;
  }
  if (id == kPinAttributes && HIWORD(wParam) == BN_CLICKED) {
    // The attributes open only once the fields are stored; a refused name keeps them closed.
    if (StorePin()) EditAttributes();
    return 1;
  }
  return CChangePinDlg::OnCommand(id, wParam);
}

// Compares each edited pin with the symbol's own pin at the same index, so both must be in the
// same order. If hidden pin A with net N was renamed to B, B's entry is removed and A gets N
// again.
void CPinListDlg::PutBackNets() {
  if (!m_symbol) return;
  for (size_t i = 0; i < m_pins.size() && static_cast<int>(i) < m_symbol->GetPinCount(); ++i) {
    CSymbolPin* copy = m_pins[i];
    CSymbolPin* original = m_symbol->GetPin(static_cast<int>(i));
    if (std::strcmp(copy->GetName(), original->GetName()) != 0 && copy->IsHidden())
      m_symbol->SetIpinAttribute(copy->GetName(), nullptr, true);
    // A pin that is visible in the symbol has no net entry, so one stored while its copy was
    // hidden is taken out.
    if (!original->IsHidden())
      m_symbol->SetIpinAttribute(original->GetName(), nullptr, true);
    else
      m_symbol->SetIpinAttribute(original->GetName(), m_entryNets[i].c_str(), false);
  }
}
