// The dialogs behind the Options commands: each template the commands name
// runs its dialog class on the command's record.
#pragma once

#include "schematic/commands/command_dialogs.h"

class COptionsCommandDialogs : public CCommandDialogs {
 public:
  // IDOK with the record updated, IDCANCEL otherwise (also for a template
  // this object does not run).
  int RunDialog(const char* templateName, CDialogRecord* record) override;
};
