/*
 * Keeps the caller's vector and the list box in step by making each insertion, change and removal
 * in both at the same index. The list box has one line more, the empty one at index TextCount().
 * Commands pass through OnCommand to OnButton, which hands the line selected last to the add,
 * change or delete step. Those steps return 0, also when there was nothing to do, or the id of a
 * warning that OnButton shows.
 */
#include "board/dialogs/string_list_dialog.h"

#include <strings.h>

#include "common/msgbox.h"
#include "platform/controls/controls.h"

StringListDialog::StringListDialog(std::vector<std::string>* texts, const std::string& label,
                                   const std::string& caption)
    : m_texts(texts), m_label(label), m_caption(caption) {
  SetTemplate("DLGSTRS");
}

int StringListDialog::OnInitDialog() {
  SetTitle(m_caption.c_str());
  SetItemText(kLabelId, m_label.c_str());
  for (const std::string& text : *m_texts) AddListString(kListId, text.c_str());
  AddListString(kListId, "");
  DisableItem(kChangeId);
  DisableItem(kDeleteId);
  return 0;
}

int StringListDialog::OnCommand(int id, WPARAM wParam) {
  // OK and Cancel take the base's road, which asks OnButton before OK
  // closes the dialog.
  if (id == IDOK || id == IDCANCEL) return -1;
  const int code = HIWORD(wParam);
  if (id == kListId) {
    if (code == LBN_SELCHANGE) OnButton(id);
    return 0;
  }
  // Ids 504 to 507 have no case in OnButton here and end in its default; a derived dialog can give
  // them one by overriding OnButton.
  if (id >= kAddId && id <= kAddId + 6 && code == BN_CLICKED) OnButton(id);
  return 0;
}

int StringListDialog::OnButton(int id) {
  int error = 0;
  switch (id) {
    case IDOK:
      return CheckAll() == 0 ? 1 : 0;
    case IDCANCEL:
      return 1;
    case kListId:
      SelectLine(static_cast<int>(GetListCurSel(kListId)));
      return 0;
    case kAddId:
      error = AddString(m_selected);
      break;
    case kChangeId:
      error = ChangeString(m_selected);
      break;
    case kDeleteId:
      error = DeleteString(m_selected);
      break;
    default:
      return 0;
  }
  if (error != 0) MsgBoxWarningId(static_cast<UINT>(error), nullptr);
  return 0;
}

int StringListDialog::CheckAll() { return 0; }

int StringListDialog::CheckString(const char*) { return 0; }

void StringListDialog::SelectLine(int index) {
  m_selected = index;
  // The caller's text itself, not the line's: a caller's text may be
  // longer than any buffer the line would be copied into.
  const bool listed = index >= 0 && index < TextCount();
  // The empty last line and an index of -1 both clear the field and disable Change and Delete.
  SetItemText(kTextId, listed ? (*m_texts)[static_cast<std::size_t>(index)].c_str() : "");
  if (listed) {
    EnableItem(kChangeId);
    EnableItem(kDeleteId);
  } else {
    DisableItem(kChangeId);
    DisableItem(kDeleteId);
  }
}

int StringListDialog::AddString(int place) {
  const std::string text = FieldText();
  if (text.empty()) return 0;
  if (IsListed(text, -1)) return static_cast<int>(kAlreadyListedText);
  if (int error = CheckString(text.c_str())) return error;
  // Nothing selected, or the empty last line: the text goes last.
  const bool appended = place < 0 || place >= TextCount();
  if (appended) place = TextCount();
  m_texts->insert(m_texts->begin() + place, text);
  InsertListString(kListId, text.c_str(), place);
  // The selection moves past the new text, so texts added one after another keep their order. With
  // {A, C} and C selected, B goes in at 1 and the selection becomes 2, which is C again.
  m_selected = place + 1;
  SetListCurSel(kListId, m_selected);
  if (!appended) EnableItem(kDeleteId);
  SetItemText(kTextId, "");
  FocusItem(kTextId);
  return 0;
}

int StringListDialog::ChangeString(int index) {
  if (index < 0 || index >= TextCount()) return 0;
  const std::string text = FieldText();
  // This comparison is exact while IsListed ignores case and skips this line, so "abc" can be
  // changed to "ABC".
  if (text.empty() || text == (*m_texts)[index]) return 0;
  if (IsListed(text, index)) return static_cast<int>(kAlreadyListedText);
  if (int error = CheckString(text.c_str())) return error;
  (*m_texts)[index] = text;
  DeleteListString(kListId, index);
  InsertListString(kListId, text.c_str(), index);
  // Removing the old line drops the list box's selection, so it is set again.
  SetListCurSel(kListId, index);
  return 0;
}

int StringListDialog::DeleteString(int index) {
  if (index < 0 || index >= TextCount()) return 0;
  m_texts->erase(m_texts->begin() + index);
  DeleteListString(kListId, index);
  SetItemText(kTextId, "");
  SetListCurSel(kListId, index);
  // m_selected keeps its value, as the next line slides into place. Deleting index 1 of two texts
  // leaves the empty line there, which cannot be deleted.
  if (index >= TextCount()) DisableItem(kDeleteId);
  return 0;
}

std::string StringListDialog::FieldText() {
  char text[kMostText + 1] = "";
  return GetItemText(kTextId, text, sizeof text) != nullptr ? text : "";
}

bool StringListDialog::IsListed(const std::string& text, int except) const {
  for (int i = 0; i < TextCount(); ++i)
    if (i != except && strcasecmp((*m_texts)[i].c_str(), text.c_str()) == 0) return true;
  return false;
}
