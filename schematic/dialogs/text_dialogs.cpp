// The one-line text dialogs: a text under a prompt, an attribute's value and
// the load-bias file name.
#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/sch_object.h"

namespace {

constexpr const char* kTemplate = CEditTextDlg::kTemplate;
constexpr int kTextId = CEditTextDlg::kTextId;
constexpr int kPromptId = CEditTextDlg::kPromptId;
constexpr int kValueRoom = 1024;

constexpr UINT kSetAttrTitle = 24600;     // "Set Attribute Value"
constexpr UINT kLoadBiasTitle = 24601;    // "Load Bias Point"
constexpr UINT kLoadBiasPrompt = 24602;   // "Enter Load Bias File Name:"
constexpr UINT kNoValidFileName = 24603;  // "Please specify a valid file name"

// The attribute bits of a value that comes from the symbol, and of one the
// user changed.
constexpr std::uint32_t kShared = CAttribute::kSharedMask;
constexpr std::uint32_t kValueChanged = CAttribute::kUserValue;
constexpr std::uint32_t kValueAnnotated = CAttribute::kAnnotated;

}  // namespace

// ---- an attribute's value ----

CSetAttrValueDlg::CSetAttrValueDlg(CAttribute* attribute, CSchObject* owner, CSchematic* design, CSchPage* page)
    : m_attribute(attribute), m_owner(owner), m_design(design), m_page(page) {
  SetTemplate(kTemplate);
}

int CSetAttrValueDlg::OnInitDialog() {
  SetTitle(DialogText(kSetAttrTitle).c_str());
  SetItemText(kPromptId, m_attribute->GetName());
  SetItemText(kTextId, m_attribute->GetValue() ? m_attribute->GetValue() : "");
  FocusItem(kTextId);
  return 0;
}

int CSetAttrValueDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[kValueRoom];
  GetItemText(kTextId, text, sizeof text);
  const char* old = m_attribute->GetValue() ? m_attribute->GetValue() : "";
  if (std::strcmp(text, old) == 0) return 1;

  // A value shared with the symbol is changed on a copy of the object's
  // own; otherwise the old value is kept to put back.
  CAttribute* original = m_attribute;
  CAttribute* copy = nullptr;
  std::string oldValue = old;
  if (original->GetAttrFlags() & kShared) {
    copy = new CAttribute(*original);
    copy->SetAttrFlags(copy->GetAttrFlags() & ~kShared);
    m_owner->ReplaceAttributeObject(original, copy);
    m_attribute = copy;
  }
  m_attribute->SetValue(text);
  int prompt = 0;
  if (int message = m_owner->CheckAttributeValue(m_attribute, 0, &prompt)) {
    MsgBoxWarningId(static_cast<UINT>(message), nullptr);
    if (copy) {
      m_owner->ReplaceAttributeObject(copy, original);
      delete copy;
      m_attribute = original;
    } else {
      m_attribute->SetValue(oldValue.c_str());
    }
    return 0;
  }
  if (prompt) {
    if (CDrevnaApp* app = CDrevnaApp::Get())
      if (CEditWindow* window = app->GetActiveEditWindow()) window->ShowPromptId(prompt);
  }
  m_changed = true;
  m_attribute->SetAttrFlags((m_attribute->GetAttrFlags() | kValueChanged) & ~kValueAnnotated);
  return 1;
}

// ---- the load-bias file name ----

CLoadBiasDlg::CLoadBiasDlg(const CLoadBiasRecord& record) : m_record(record) {
  SetTemplate(kTemplate);
  m_record.fileName[sizeof m_record.fileName - 1] = '\0';
}

int CLoadBiasDlg::OnInitDialog() {
  SetTitle(DialogText(kLoadBiasTitle).c_str());
  SetItemText(kPromptId, DialogText(kLoadBiasPrompt).c_str());
  LimitItemText(kTextId, static_cast<int>(sizeof m_record.fileName) - 1);
  SetItemText(kTextId, m_record.fileName);
  FocusItem(kTextId);
  return 0;
}

int CLoadBiasDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char name[sizeof m_record.fileName];
  GetItemText(kTextId, name, sizeof name);
  if (name[0] == '\0') {
    MsgBoxWarning(DialogText(kNoValidFileName).c_str(), m_hWnd);
    return 0;
  }
  std::memcpy(m_record.fileName, name, sizeof name);
  return 1;
}
