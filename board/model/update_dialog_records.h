// The records of the two dialogs the footprint and package updates ask
// for through CCommandDialogs: the list of names to update ("DLGUPDATE")
// and the question for one new footprint ("DLG_YES_NO_ACCEPT_ALL").
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"

// The names an update command offers and the lines the user chose.
struct PCBUpdateListRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGUPDATE";
  // The caption's string id (the command's title).
  unsigned titleId = 0;
  std::vector<std::string> names;
  // The positions of the selected lines, ascending: written by OK when at
  // least one line is selected, else left as they were.
  std::vector<int> chosen;
};

// The answers of "DLG_YES_NO_ACCEPT_ALL" (its RunDialog result).
enum PCBYesNoAllAnswer : int {
  PCB_ANSWER_OK = 1,
  PCB_ANSWER_NO = 2,
  PCB_ANSWER_OK_TO_ALL = 3,
};

// One question of a footprint update: "&OK", "OK To All" or "&No".
struct PCBYesNoAllRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLG_YES_NO_ACCEPT_ALL";
  std::string caption;
  std::string message;
};
