// The file dialog as the commands of both editors ask for it through the
// dialog seam (common/command_dialogs.h): the window behind the seam shows
// its file selection dialog for one kind of file.
#pragma once

#include <string>

#include "common/command_dialogs.h"

// The file dialog of one kind of file: 16 package definitions (".pkg"), 17
// package libraries (".plb"), 18 padstack libraries (".psl"); the title is
// the text of string titleId. mode 0 saves; 1 opens a file that exists; 2
// opens a file that need not exist. path: the proposal in (a folder ends in
// its separator), the choice out.
inline constexpr int kFileChoiceSave = 0;
inline constexpr int kFileChoiceExisting = 1;
inline constexpr int kFileChoiceMayBeNew = 2;

struct CFileChoiceRecord : CDialogRecord {
  static constexpr const char* kTemplate = "FILECHOICE";
  int kind = 0;
  int titleId = 0;
  int mode = 0;
  std::string path;
};
