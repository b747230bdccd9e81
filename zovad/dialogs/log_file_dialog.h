// The question for the name of a command log: a save-file question preset
// for command files. While a command source plays it asks nothing, so that
// replaying the log command starts no log.
#pragma once

#include <memory>

#include "zovad/dialogs/file_select_dialog.h"

constexpr unsigned kTextLogFileTitle = 5214;  // "Log File"
constexpr unsigned kTextSaveAs = 31607;       // "Save As"

class CLogFileDlg {
 public:
  // title null: "Save As"; name null: empty; extension without its dot.
  CLogFileDlg(const char* title, const char* name, unsigned filterId, const char* extension);
  ~CLogFileDlg();
  CLogFileDlg(const CLogFileDlg&) = delete;
  CLogFileDlg& operator=(const CLogFileDlg&) = delete;

  // 1 with the chosen path in name, anything else when none was chosen; 0
  // at once while a command source plays.
  int Ask();

  char name[kFilePathRoom] = {};
  char title[256] = {};
  FileSelectState state;
  unsigned filterId;
  std::unique_ptr<CFileSelectDialog> dialog;
};
