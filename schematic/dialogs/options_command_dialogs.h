// The dialogs behind the Options commands: each template the commands name
// runs its dialog class on the command's record.
#pragma once

#include "schematic/commands/command_dialogs.h"

class CEditorConfigServices;

class COptionsCommandDialogs : public CCommandDialogs {
 public:
  // The editor configuration reaches the program through services (not
  // owned; null runs no editor configuration).
  explicit COptionsCommandDialogs(CEditorConfigServices* services = nullptr) : m_services(services) {}

  // IDOK with the record updated, IDCANCEL otherwise (also for a template
  // this object does not run).
  int RunDialog(const char* templateName, CDialogRecord* record) override;

 private:
  CEditorConfigServices* m_services;
};
