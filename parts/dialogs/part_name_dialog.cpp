// The new part name of a save under another name.
#include "parts/dialogs/part_name_dialog.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "parts/dialogs/part_name_texts.h"
#include "platform/window/window.h"
#include "zovad/commands/command_language.h"

saveAsDialog::saveAsDialog() {
  SetTemplate("DLGSAVEAS");
  m_helpId = kHelpContext;
}

void saveAsDialog::setName(const char* name) { m_name = name ? name : ""; }

int saveAsDialog::getName(char* buffer, int size) const {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", m_name.c_str());
  return static_cast<int>(m_name.size()) + 1;
}

int saveAsDialog::OnInitDialog() {
  LimitItemText(kNameEdit, kNameLimit);
  if (!m_name.empty()) {
    SetItemText(kNameEdit, m_name.c_str());
    SelectAllText(kNameEdit);
  }
  FocusItem(kNameEdit);
  return 0;  // the focus was given
}

int saveAsDialog::OnCommand(int id, WPARAM) {
  if (id == IDCANCEL) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  if (id != IDOK) return -1;
  char field[kNameRoom + 2] = "";
  GetItemText(kNameEdit, field, sizeof field);
  const char* start = field;
  while (*start == ' ' || *start == '\t') ++start;
  if (!*start) {
    // The dialog stays open for a name.
    MsgBoxWarning(dialogText(kTextBlankPartName).c_str(), m_hWnd);
    return 1;
  }
  std::string name(start);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m_name = name;
  m_result = IDOK;
  EndDialog(m_hWnd, 1);
  return 1;
}

void saveAsDialog::Replay() { ReplayLines(); }

bool saveAsDialog::TakeReplayLine(const char* line) {
  // A replayed name is taken as recorded: no case change.
  m_name = line;
  return true;
}

int askNewPartName(const char* proposed, std::string* name, HWND owner) {
  saveAsDialog dialog;
  dialog.setName(proposed);
  const int result = dialog.DoModal(owner);
  if (result != IDCANCEL) CommandLogPrintf("%s\n", dialog.name().c_str());
  if (const char* word = CmdButtonWord(result)) CommandLogPrintf("%s\n", word);
  if (name) *name = dialog.name();
  return result;
}
