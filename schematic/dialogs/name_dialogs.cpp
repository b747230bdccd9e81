// The reference designator dialog.
#include "schematic/dialogs/name_dialogs.h"

#include <cstdio>

#include "common/msgbox.h"
#include "platform/controls/controls.h"

namespace {

constexpr int kRefDesEdit = 301;
constexpr int kGateCombo = 401;
constexpr int kTypeCombo = 402;
// Each text holds at most this many bytes with its end.
constexpr int kTextRoom = 100;
constexpr UINT kRefDesBlankText = 2921;  // "Reference designators can not have spaces in them"

bool HasWhiteSpace(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') return true;
  return false;
}

void CopyCut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

CEditRefDesDlg::CEditRefDesDlg(const CRefDesRecord& record, const std::vector<std::string>& gates,
                               const std::vector<std::string>& types, UINT titleId)
    : m_record(record), m_gates(gates), m_types(types), m_title(titleId ? DialogText(titleId) : std::string()) {
  SetTemplate("DLGEDREF");
}

int CEditRefDesDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  for (const std::string& gate : m_gates) AddComboString(kGateCombo, gate.c_str());
  for (const std::string& type : m_types) AddComboString(kTypeCombo, type.c_str());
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

int RunRefDesDialog(CRefDesRecord* record, const std::vector<std::string>& gates,
                    const std::vector<std::string>& types) {
  if (!record) return IDCANCEL;
  CEditRefDesDlg dlg(*record, gates, types);
  if (dlg.Run(nullptr) != IDOK) return IDCANCEL;
  *record = dlg.GetRecord();
  return IDOK;
}
