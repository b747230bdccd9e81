// The common part of the two commands that bring the board's footprints
// or packages up to the versions now in the libraries: the names offered
// to the user, the positions the user chose, and the title of the
// command's dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"

// The base's title ("Update Footprints").
inline constexpr unsigned kPCBUpdateFootprintsTitle = 27423;

class PCBLibraryUpdateCommand : public PCBTool {
 public:
  explicit PCBLibraryUpdateCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  void Execute() override = 0;
  // The string id of the command's title.
  virtual unsigned GetTitleId() { return kPCBUpdateFootprintsTitle; }

  // The names offered (owned with the list; null until the command makes
  // them), the positions chosen among them (owned; null until chosen) and
  // how many were chosen.
  std::unique_ptr<std::vector<std::string>> offered;
  std::unique_ptr<std::vector<int>> chosen;
  int chosenCount = 0;

 protected:
  // The offered names shown in "DLGUPDATE" under the title; true when OK
  // chose at least one line (kept in chosen) and OK answered the warning
  // 27421 that the undo history goes (update_library_commands.cpp).
  bool ChooseAndConfirm();
};
