/*
 * Fills a list from the caller's record and, on OK, writes the selected positions back into it; a
 * second dialog asks a question with an extra answer for all. The record is held by pointer, not
 * copied, so it must outlive the list dialog.
 */
#include "board/dialogs/update_dialogs.h"

#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/model/update_dialog_records.h"
#include "platform/kernel/strings.h"

UpdateListDialog::UpdateListDialog(PCBUpdateListRecord* record) : m_record(record) {
  SetTemplate("DLGUPDATE");
  m_helpId = kHelpId;
}

int UpdateListDialog::OnInitDialog() {
  if (m_record != nullptr) {
    char caption[256] = "";
    LoadString(nullptr, m_record->titleId, caption, sizeof caption);
    SetTitle(caption);
    for (const std::string& name : m_record->names) AddListString(kListId, name.c_str());
  }
  UpdateButtons();
  return 0;
}

int UpdateListDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      if (m_record == nullptr) return 1;
      std::vector<int> chosen;
      const int count = static_cast<int>(GetListCount(kListId));
      for (int i = 0; i < count; ++i)
        if (IsListItemSelected(kListId, i) != 0) chosen.push_back(i);
      if (!chosen.empty()) m_record->chosen = chosen;
      return 1;
    }
    case kSelectAllId:
    case kClearAllId:
      SetListSelAll(kListId, id == kSelectAllId ? TRUE : FALSE);
      UpdateButtons();
      return 0;
    case kListId:
      UpdateButtons();
      return 0;
    default: return 0;
  }
}

void UpdateListDialog::UpdateButtons() { UpdateSelectButtons(*this, kListId, kSelectAllId, kClearAllId); }

YesNoAllDialog::YesNoAllDialog(const std::string& caption, const std::string& message)
    : m_caption(caption), m_message(message) {
  SetTemplate("DLG_YES_NO_ACCEPT_ALL");
  m_helpId = kHelpId;
}

int YesNoAllDialog::OnInitDialog() {
  SetTitle(m_caption.c_str());
  SetItemText(kMessageId, m_message.c_str());
  return 0;
}

int YesNoAllDialog::OnButton(int id) {
  if (id != kOkToAllId) return id == IDOK ? 1 : 0;
  // This button ends the dialog itself with 1, the value OK returns, so m_result is what tells the
  // two answers apart.
  m_result = PCB_ANSWER_OK_TO_ALL;
  EndDialog(m_hWnd, 1);
  return 0;
}
