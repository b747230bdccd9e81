// The reference designator dialog and the choice among duplicate
// attribute values.
#include "schematic/dialogs/name_dialogs.h"

#include <strings.h>

#include <cstdio>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/sch_object.h"

namespace {

constexpr int kRefDesEdit = 301;
constexpr int kGateCombo = 401;
constexpr int kTypeCombo = 402;
// Each text holds at most this many bytes with its end.
constexpr int kTextRoom = 100;
constexpr UINT kRefDesBlankText = 2921;  // "Reference designators can not have spaces in them"

// Stops at the first white space character; an empty text has none and so passes.
bool HasWhiteSpace(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') return true;
  return false;
}

// Cuts rather than overflows and always ends the text with a null: "R101" into a buffer of 4 gives
// "R10". A null buffer or a size of 0 is skipped, so callers can leave out values they don't want.
void CopyCut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

// The record and both lists are copied, so the dialog edits its own record and the caller's stays
// as it was until it fetches the result with GetRecord.
CEditRefDesDlg::CEditRefDesDlg(const CRefDesRecord& record, const std::vector<std::string>& gates,
                               const std::vector<std::string>& types, UINT titleId)
    : m_record(record), m_gates(gates), m_types(types), m_title(titleId ? DialogText(titleId) : std::string()) {
  SetTemplate("DLGEDREF");
}

int CEditRefDesDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  // gateListError is itself the string id of the message; 0 means there is nothing to report.
  if (m_record.gateListError) MsgBoxWarning(DialogText(static_cast<UINT>(m_record.gateListError)).c_str(), m_hWnd);
  for (const std::string& gate : m_gates) AddComboString(kGateCombo, gate.c_str());
  for (const std::string& type : m_types) AddComboString(kTypeCombo, type.c_str());
  // One less than the buffer that OnButton reads into, which leaves room for the terminating null.
  LimitItemText(kRefDesEdit, kTextRoom - 1);
  SetItemText(kRefDesEdit, m_record.packageReference.c_str());
  SetItemText(kGateCombo, m_record.gate.c_str());
  SetItemText(kTypeCombo, m_record.packageType.c_str());
  FocusItem(kRefDesEdit);
  SelectAllText(kRefDesEdit);
  return 0;
}

int CEditRefDesDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[kTextRoom] = "";
  GetItemText(kRefDesEdit, text, sizeof text);
  // Checked before anything is stored, so a refusal leaves the whole record unchanged. The gate
  // and package type are not checked.
  if (HasWhiteSpace(text)) {
    MsgBoxWarning(DialogText(kRefDesBlankText).c_str(), m_hWnd);
    return 0;
  }
  m_record.packageReference = text;
  GetItemText(kGateCombo, text, sizeof text);
  m_record.gate = text;
  GetItemText(kTypeCombo, text, sizeof text);
  m_record.packageType = text;
  return 1;
}

void CEditRefDesDlg::GetValues(char* refDes, int refDesSize, char* gate, int gateSize, char* type,
                               int typeSize) const {
  CopyCut(m_record.packageReference, refDes, refDesSize);
  CopyCut(m_record.gate, gate, gateSize);
  CopyCut(m_record.packageType, type, typeSize);
}

// Writes to *record only on OK; after a cancel it keeps its old values. A null record counts as a
// cancel and no dialog is shown.
int RunRefDesDialog(CRefDesRecord* record, const std::vector<std::string>& gates,
                    const std::vector<std::string>& types) {
  if (!record) return IDCANCEL;
  CEditRefDesDlg dlg(*record, gates, types);
  if (dlg.Run(nullptr) != IDOK) return IDCANCEL;
  *record = dlg.GetRecord();
  return IDOK;
}

// ---- Reconcile Duplicate Attributes ----

namespace {
constexpr int kValueEdit = 301;
constexpr int kValueList = 401;
constexpr int kNameLabel = 601;
constexpr UINT kLabelInUse = 2824;         // "This label is already in use on the page"
constexpr UINT kContinueText = 24664;      // ".  Change attribute or press OK in dialog to continue"
}  // namespace

// Keeps the address of the caller's attribute pointer, not the attribute, so that pointer must
// outlive the dialog.
CDuplicateAttrDlg::CDuplicateAttrDlg(const std::vector<std::string>& values, CAttribute** attributeSlot,
                                     CSchObject* owner, CSchematic* design, CSchPage* page)
    : m_values(values), m_slot(attributeSlot), m_owner(owner), m_design(design), m_page(page) {
  SetTemplate("DLGDUPAT");
}

int CDuplicateAttrDlg::OnInitDialog() {
  if (!m_values.empty() && !m_values.front().empty()) SetItemText(kValueEdit, m_values.front().c_str());
  LimitItemText(kValueEdit, kTextRoom - 1);
  const char* name = m_slot && *m_slot && (*m_slot)->GetName() ? (*m_slot)->GetName() : "";
  SetItemText(kNameLabel, (std::string(name) + "=").c_str());
  // Rows are added in the order of m_values because OnControl uses the selected row as an index
  // into it. A sorted list would pick the wrong value.
  for (const std::string& value : m_values) AddListString(kValueList, value.c_str());
  FocusItem(kValueEdit);
  return 0;
}

// Ignores case, so "CLK" typed for a listed "clk" counts as listed.
bool CDuplicateAttrDlg::IsListed(const char* value) const {
  for (const std::string& listed : m_values)
    if (strcasecmp(listed.c_str(), value) == 0) return true;
  return false;
}

int CDuplicateAttrDlg::OnControl(int id, int code, LPARAM lParam) {
  // Only OK ends the dialog.
  if (id == IDCANCEL) return 0;
  if (id == kValueList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    char text[1024] = "";
    const int row = static_cast<int>(GetListCurSel(kValueList));
    // With no row selected the index is negative, and the edit field keeps its text.
    if (row >= 0 && row < static_cast<int>(m_values.size())) {
      std::snprintf(text, sizeof text, "%s", m_values[static_cast<size_t>(row)].c_str());
      SetItemText(kValueEdit, text);
    }
    // The double-clicked value is already in the edit field, so passing on a click of OK accepts
    // it just as the button would.
    if (code == LBN_DBLCLK) return CSchDialog::OnControl(IDOK, BN_CLICKED, lParam);
    return 0;
  }
  return CSchDialog::OnControl(id, code, lParam);
}

int CDuplicateAttrDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  CAttribute* attribute = m_slot ? *m_slot : nullptr;
  if (!attribute) return 1;
  char text[kTextRoom] = "";
  GetItemText(kValueEdit, text, sizeof text);
  // A copy, not the pointer, since the attribute's own text is about to be replaced and the old
  // value may have to be put back.
  const std::string old = attribute->GetValue() ? attribute->GetValue() : "";
  // The new value is set before the check because the owner is handed the attribute itself, not a
  // separate text.
  attribute->SetValue(text);
  // The check runs until it has raised one objection. Say "A" is changed to "B" and the owner
  // objects: the warning appears, "A" is restored and m_warned is set. The next OK sets the
  // field's text again, skips the check and closes the dialog.
  if (m_owner && !m_warned) {
    int status = 0;
    int message = m_owner->CheckAttributeValue(attribute, 0, &status);
    // A value of the list may be the very label that is in use.
    if (IsListed(text)) {
      if (message == static_cast<int>(kLabelInUse)) message = 0;
      if (status == static_cast<int>(kLabelInUse)) status = 0;
    }
    if (message || status) {
      // Both codes are string ids. The message wins over the status if both are set, and the
      // continue text is joined directly to it, bringing its own full stop.
      MsgBoxWarning((DialogText(static_cast<UINT>(message ? message : status)) + DialogText(kContinueText)).c_str(),
                    m_hWnd);
      attribute->SetValue(old.c_str());
      m_warned = true;
      return 0;
    }
  }
  if (m_owner && !m_warned) m_owner->ApplyAttributeList(nullptr, attribute, m_page, m_design);
  return 1;
}

int ChooseAttributeValue(CAttribute* attribute, const std::vector<std::string>& values) {
  if (!attribute) return IDCANCEL;
  // Without an owner, OK just sets the value on the attribute, with no check and nothing applied
  // to a page. The address of the local parameter is good enough, as the dialog ends before this
  // function returns.
  CDuplicateAttrDlg dlg(values, &attribute, nullptr, nullptr, nullptr);
  return dlg.Run(nullptr) == IDOK ? IDOK : IDCANCEL;
}
