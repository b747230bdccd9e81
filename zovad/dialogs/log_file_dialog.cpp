// The command log's file question.
#include "zovad/dialogs/log_file_dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/strings.h"
#include "zovad/commands/command_language.h"

// Presets a save-file question and puts the chosen path into name. The constructor fills title and
// state before it creates the dialog, which is given a pointer to state, so state has to stay in
// place while the dialog is used; Ask then runs it.
CLogFileDlg::CLogFileDlg(const char* title_, const char* name_, unsigned filterId_, const char* extension)
    : filterId(filterId_) {
  std::snprintf(name, sizeof name, "%s", name_ ? name_ : "");
  if (title_)
    std::snprintf(title, sizeof title, "%s", title_);
  else if (LoadString(nullptr, kTextSaveAs, title, sizeof title) <= 0)
    title[0] = '\0';
  state.flags = kFileSelectSave;
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, ".%s", extension ? extension : "");
  // A name longer than the base-name room is no initial choice.
  if (std::strlen(name) < sizeof state.baseName) std::memcpy(state.baseName, name, std::strlen(name) + 1);
  dialog = std::make_unique<CFileSelectDialog>(nullptr, &state, title, filterId, 1);
}

CLogFileDlg::~CLogFileDlg() = default;

int CLogFileDlg::Ask() {
  if (CurrentCmdSource()) return 0;
  const int result = dialog->DoModal(nullptr);
  if (result != 1) return result;
  // The path replaces the preset in name; if it cannot be delivered, the answer counts as none
  // chosen.
  if (!dialog->GetPathBuffer(name, sizeof name)) return 0;
  return 1;
}
