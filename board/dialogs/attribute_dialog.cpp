/*
 * Shows a list of attributes and lets the user change, add, delete and set the display of them.
 * Edits act on the caller's list at once, and Cancel undoes none of them here. The index
 * m_selected is kept apart from the list box, so each rebuild by Fill is followed by
 * ShowSelection, which restores the selected line, the fields and the buttons. Changed and new
 * values pass through Validate, which shows the reason for a refusal itself.
 */
#include "board/dialogs/attribute_dialog.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/dialogs/attribute_display_dialog.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/environment.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/refdes_table.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"

namespace {

constexpr UINT kTextNameBlank = 27640;       // "The attribute name may not be blank"
constexpr UINT kTextNameSpaces = 27641;      // "Attribute names may not contain spaces"
constexpr UINT kTextNameDuplicate = 27642;   // "Duplicate attribute names are not allowed"
constexpr UINT kTextNameReserved = 27643;    // "%s is a reserved attribute name"
constexpr UINT kTextSystemBlank = 27644;     // "System attribute values may not be blank."
constexpr UINT kTextValueSpaces = 27645;     // "Attribute value may not have spaces."
constexpr UINT kTextRefdesInUse = 27646;     // "%s already in use, try %s"
constexpr UINT kTextRefdesTry = 27647;       // "Try ref. des. %s"
constexpr UINT kTextNetInUse = 27648;        // "%s already in use. Enter a unique name"

// Tab stops of the list in dialog units: the name column, then "=".
constexpr int kTabStops[] = {84, 96};

bool HasBlank(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    if (std::isspace(static_cast<unsigned char>(*p))) return true;
  return false;
}

// An empty text counts as blank too, which is how Validate refuses an empty system value.
bool IsBlank(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

std::string Text(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The string-table text id with its "%s" places filled by a and b.
std::string Formatted(UINT id, const char* a, const char* b = "") {
  // The places are filled by hand, so a percent sign inside a name is copied as it stands. "%s
  // already in use, try %s" with R1 and R2 gives "R1 already in use, try R2"; a third "%s" would
  // stay in the text.
  const std::string format = Text(id);
  std::string out;
  const char* args[] = {a, b};
  int next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
      out += args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The value text normalised as a length (parsed, then formatted in the
// design's unit): false when it cannot be, as for an empty text or one
// whose formatted length does not fit.
bool NormaliseLength(PCBDesign* design, char* value, int size) {
  // Without a design there is no unit to format in, so the text is accepted as typed. The value is
  // written only on success and keeps its old text on failure.
  if (design == nullptr) return true;
  PCBUnits& units = design->GetEnvironment();
  char formatted[NewAttributeDialog::kBufferSize] = "";
  if (units.ReformatLength(value, formatted, sizeof formatted) != 0) return false;
  std::snprintf(value, static_cast<std::size_t>(size), "%s", formatted);
  return true;
}

}  // namespace

AttributeDialog::AttributeDialog(PCBAttributeList* edited, PCBAttributeList* removed, PCBDesign* design)
    : m_edited(edited), m_removed(removed), m_design(design) {
  SetTemplate("DLGATTR");
  m_helpId = kHelpId;
}

void AttributeDialog::FormatLine(const PCBAttribute& attr, char* buffer, int size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "%.*s\t%.*s\t%s", kNameWidth, attr.GetName(), 1, "=",
                attr.GetValue());
}

int AttributeDialog::OnInitDialog() {
  LimitItemText(kValueId, NewAttributeDialog::kBufferSize - 1);
  SetListTabStops(kListId, 2, kTabStops);
  // New is barred while the design is a footprint library. ShowSelection and OnButton test this
  // flag again, so the button is not turned back on by a later selection.
  m_newAllowed = m_design == nullptr || m_design->IsFootprintLibrary() == 0;
  Fill();
  m_selected = m_edited != nullptr && m_edited->Count() > 0 ? 0 : -1;
  if (!m_newAllowed) DisableItem(kNewId);
  ShowSelection();
  return 0;
}

int AttributeDialog::OnCommand(int id, WPARAM wParam) {
  switch (id) {
    case IDOK:
    case IDCANCEL: return CDlgBase::OnCommand(id, wParam);
    case kListId:
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        m_selected = static_cast<int>(GetListCurSel(kListId));
        ShowSelection();
      }
      return 0;
    case kNewId:
    case kChangeId:
    case kDeleteId:
    case kDisplayId: OnButton(id); return 0;
    default: return 0;
  }
}

int AttributeDialog::OnButton(int id) {
  switch (id) {
    // A pending edit of the value is applied on OK, and a refused one answers 0 to keep the dialog
    // open. The Change button runs the same step but answers 0 either way.
    case IDOK: return ChangeValue() ? 1 : 0;
    case IDCANCEL: return 1;
    case kChangeId: ChangeValue(); return 0;
    case kNewId:
      if (m_newAllowed) AddNew();
      return 0;
    case kDeleteId: DeleteSelected(); return 0;
    case kDisplayId:
      if (Selected() != nullptr) AttributeDisplayDialog::Run(Selected(), m_design, this);
      return 0;
    default: return 0;
  }
}

// The index counts in the iteration order that Fill uses, so list lines and attributes correspond
// only while the list box is up to date.
PCBAttribute* AttributeDialog::Selected() const {
  if (m_edited == nullptr || m_selected < 0) return nullptr;
  return AttributeIter(m_edited).At(m_selected);
}

void AttributeDialog::Fill() {
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  if (m_edited == nullptr) return;
  AttributeIter walk(m_edited);
  for (PCBAttribute* attr = walk.First(); attr != nullptr; attr = walk.Next()) {
    char line[3 * NewAttributeDialog::kBufferSize] = "";
    FormatLine(*attr, line, sizeof line);
    AddListString(kListId, line);
  }
}

void AttributeDialog::ShowSelection() {
  EnableItem(kValueId);
  if (m_newAllowed) EnableItem(kNewId);
  PCBAttribute* attr = Selected();
  if (attr == nullptr) {
    SetItemText(kNameId, "");
    SetItemText(kValueId, "");
    DisableItem(kChangeId);
    DisableItem(kDeleteId);
    DisableItem(kDisplayId);
    return;
  }
  SetListCurSel(kListId, m_selected);
  SetItemText(kNameId, attr->GetName());
  SetItemText(kValueId, attr->GetValue());
  const bool user = attr->GetKey() == 0;
  // User attributes, those with key 0, can be deleted; a system attribute only when it carries the
  // stored-key mark.
  if (user || attr->Flag(PCB_MARK_TEST, PCB_MARK_STORED_KEY) != 0)
    EnableItem(kDeleteId);
  else
    DisableItem(kDeleteId);
  // When the values differ there is no single value to edit, so Change is off and ChangeValue
  // skips such an attribute as well.
  if (attr->Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER) != 0) {
    DisableItem(kChangeId);
    if (m_newAllowed) FocusItem(kNewId);
  } else {
    EnableItem(kChangeId);
    SelectAllText(kValueId);
  }
  if (user || attr->Flag(PCB_MARK_TEST, PCB_MARK_ALWAYS_STORE) != 0 ||
      attr->Flag(PCB_MARK_TEST, PCB_MARK_COMPONENT_VALUE) != 0)
    EnableItem(kDisplayId);
  else
    DisableItem(kDisplayId);
}

// Answers false only when Validate refused the value. No selection, differing values, a length
// that cannot be normalised and an unchanged value all answer true without storing anything, so OK
// still closes the dialog.
bool AttributeDialog::ChangeValue() {
  PCBAttribute* attr = Selected();
  if (attr == nullptr) return true;
  char value[NewAttributeDialog::kBufferSize] = "";
  GetItemText(kValueId, value, sizeof value);
  if (attr->Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER) != 0) return true;
  // Normalising comes before the comparison, so a length typed in another form but equal once
  // formatted counts as unchanged.
  if (attr->Flag(PCB_MARK_TEST, PCB_MARK_LENGTH) != 0 && !NormaliseLength(m_design, value, sizeof value))
    return true;
  if (std::strcmp(value, attr->GetValue()) == 0) return true;
  // A change of case alone skips Validate: "r1" to "R1" is stored without looking the name up
  // among those in use.
  if (strcasecmp(value, attr->GetValue()) != 0 && !Validate(attr->GetName(), value, attr->GetKey(), false))
    return false;
  attr->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
  attr->SetValue(value);
  Fill();
  ShowSelection();
  return true;
}

void AttributeDialog::Refuse(const char* text) { MsgBoxWarning(text, m_hWnd); }

// The name rules apply to new attributes only, the value rules to both new and changed ones. The
// first broken rule is reported and ends the check. Attributes with key 0 have no value rules, so
// their values may be blank or hold spaces.
bool AttributeDialog::Validate(const char* name, const char* value, int key, bool newName) {
  if (newName) {
    if (name[0] == '\0') {
      Refuse(Text(kTextNameBlank).c_str());
      return false;
    }
    if (HasBlank(name)) {
      Refuse(Text(kTextNameSpaces).c_str());
      return false;
    }
    // Names on the removed list count as taken too, so an attribute deleted in this dialog cannot
    // be added again under the same name while it is on that list.
    if ((m_edited != nullptr && m_edited->HasName(name) != 0) ||
        (m_removed != nullptr && m_removed->HasName(name) != 0)) {
      Refuse(Text(kTextNameDuplicate).c_str());
      return false;
    }
    // The keys a user may add like user attributes are the stored ones.
    if (key != 0 && IsStoredKey(key) == 0) {
      Refuse(Formatted(kTextNameReserved, name).c_str());
      return false;
    }
  }
  if (key != 0 && IsBlank(value)) {
    Refuse(Text(kTextSystemBlank).c_str());
    return false;
  }
  // Only value, tolerance and text may hold spaces among the system attributes.
  if (key != 0 && key != PCBKey::VALUE && key != PCBKey::TOLERANCE && key != PCBKey::TEXT && HasBlank(value)) {
    Refuse(Text(kTextValueSpaces).c_str());
    return false;
  }
  if (key == PCBKey::REFDES && m_design != nullptr) {
    RefdesTable table(*m_design);
    std::string proposal;
    if (table.Propose(value, &proposal) == 1) {
      const std::size_t length = std::strlen(value);
      // The wording depends on the last character: "R1" is reported as in use along with the
      // proposal, while a bare "R" only gets the proposal.
      if (length > 0 && std::isdigit(static_cast<unsigned char>(value[length - 1])))
        Refuse(Formatted(kTextRefdesInUse, value, proposal.c_str()).c_str());
      else
        Refuse(Formatted(kTextRefdesTry, proposal.c_str()).c_str());
      return false;
    }
  }
  if (key == PCBKey::NETNAME && m_design != nullptr && m_design->FindNetByName(value) != nullptr) {
    Refuse(Formatted(kTextNetInUse, value).c_str());
    return false;
  }
  return true;
}

void AttributeDialog::AddNew() {
  char name[NewAttributeDialog::kBufferSize] = "";
  char value[NewAttributeDialog::kBufferSize] = "";
  // Asks again until the entry passes or the user cancels. The dialog writes into these same two
  // buffers, so a refused entry comes back for correction.
  for (;;) {
    NewAttributeDialog ask(name, value);
    if (ask.DoModalOver(this) != IDOK) return;
    // Upper case is set before Validate, so the key lookup, the duplicate check and the stored
    // name share one spelling. The cast is needed because toupper is undefined for negative char
    // values.
    for (char* p = name; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (Validate(name, value, KeyByName(name), true)) break;
  }
  auto* attr = new PCBAttribute(KeyByName(name));
  attr->SetName(name);
  // The length mark is read from the attribute, so it has to exist first. If normalising fails,
  // the text is stored as typed.
  if (attr->Flag(PCB_MARK_TEST, PCB_MARK_LENGTH) != 0) NormaliseLength(m_design, value, sizeof value);
  attr->SetValue(value);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  if (m_edited == nullptr) {
    delete attr;
    return;
  }
  m_edited->Append(attr);
  Fill();
  m_selected = m_edited->Count() - 1;
  ShowSelection();
}

void AttributeDialog::DeleteSelected() {
  PCBAttribute* attr = Selected();
  if (attr == nullptr) return;
  // Clearing has to come first, or it would wipe the remove mark as well. The attribute then goes
  // to the removed list, or is deleted when the caller gave none.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->Flag(PCB_MARK_SET, PCB_MARK_REMOVE);
  m_edited->Remove(attr);
  if (m_removed != nullptr)
    m_removed->Append(attr);
  else
    delete attr;
  SetItemText(kNameId, "");
  SetItemText(kValueId, "");
  Fill();
  // Selects the last remaining line: with three attributes, a deletion leaves index 1. An empty
  // list gives -1, which ShowSelection treats as no selection.
  m_selected = m_edited->Count() - 1;
  ShowSelection();
}

// Both buffers belong to the caller and must hold kBufferSize characters. They supply the opening
// texts and are written only on OK.
NewAttributeDialog::NewAttributeDialog(char* name, char* value) : m_name(name), m_value(value) {
  SetTemplate("DLGNEWATTR");
  m_helpId = kHelpId;
}

int NewAttributeDialog::OnInitDialog() {
  // One character less than the buffer leaves room for the terminating null.
  LimitItemText(kNameId, kBufferSize - 1);
  LimitItemText(kValueId, kBufferSize - 1);
  SetItemText(kNameId, m_name);
  SetItemText(kValueId, m_value);
  return 0;
}

int NewAttributeDialog::OnButton(int id) {
  if (id == IDOK) {
    GetItemText(kNameId, m_name, kBufferSize);
    GetItemText(kValueId, m_value, kBufferSize);
  }
  return 1;
}
