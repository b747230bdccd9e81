// The engine's progress conversation as the checkpoint dialog holds it:
// CFileCallback shows each report on the dialog's status line and answers
// the engine's questions (existing files are overwritten; a severe error
// ends a New, and is the user's choice in a Restore), and the deletion of a
// checkpoint directory tree.
#pragma once

#include "orvath/items/callback.h"

class CCheckPointDialog;

class CFileCallback : public callBack {
 public:
  explicit CFileCallback(CCheckPointDialog* dialog) : m_dialog(dialog) {}
  void report(callBackRecord& record) override;

 private:
  CCheckPointDialog* m_dialog;
};

// Deletes the directory with everything in it, without asking: 0 when all
// of it is gone, nonzero at the first file or directory that could not be
// deleted (what was deleted stays deleted). A link is removed itself; what
// it points at is never entered.
int DeleteDirectoryTree(const char* directory);
