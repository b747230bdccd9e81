// One line of text under a prompt.
#include "schematic/dialogs/edit_text_dialog.h"

#include <cstdio>

// Asks for one line of text and keeps it in a fixed buffer of size characters, at least 1 so a
// terminator fits; a longer initial text is cut.
CEditTextDlg::CEditTextDlg(const char* prompt, const char* title, const char* initial, int size, int selectAll)
    : m_prompt(prompt ? prompt : ""),
      m_title(title ? title : ""),
      m_buffer(static_cast<size_t>(size > 1 ? size : 1), '\0'),
      m_selectAll(selectAll) {
  SetTemplate(kTemplate);
  if (initial) std::snprintf(m_buffer.data(), m_buffer.size(), "%s", initial);
}

int CEditTextDlg::OnInitDialog() {
  SetItemText(kPromptId, m_prompt.c_str());
  SetTitle(m_title.c_str());
  LimitItemText(kTextId, static_cast<int>(m_buffer.size()) - 1);
  SetItemText(kTextId, m_buffer.data());
  FocusItem(kTextId);
  if (m_selectAll) SelectAllText(kTextId);
  return 0;
}

int CEditTextDlg::OnButton(int id) {
  // Copied only on OK, so after any other button GetText still gives the initial text.
  if (id == IDOK) GetItemText(kTextId, m_buffer.data(), static_cast<int>(m_buffer.size()));
  return 1;
}
