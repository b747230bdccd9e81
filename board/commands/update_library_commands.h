// Update Footprints (32940) and Update Packaging (32939): the board's
// footprints or packages the user picks in "DLGUPDATE" replaced by the
// versions now in the libraries, after a warning that the undo history
// goes.
#pragma once

#include "board/commands/library_update_command.h"

// The titles of the two commands and their problem captions
// (library_update.kres).
inline constexpr unsigned kPCBUpdatePackagesTitle = 27422;
inline constexpr unsigned kPCBUndoLostQuestion = 27421;
inline constexpr unsigned kPCBUpdateFootprintsProblem = 27468;
inline constexpr unsigned kPCBUpdatePackagesProblem = 27469;

class PCBUpdateFootprintsCommand : public PCBLibraryUpdateCommand {
 public:
  explicit PCBUpdateFootprintsCommand(PCBWindowCanvas* canvas) : PCBLibraryUpdateCommand(canvas) {}
  // The footprints chosen, in list order, each replaced by the libraries'
  // one of its name; a footprint no library holds ends the command with
  // "<name> : No footprint definition found: ", one that lacks pins in use
  // is replaced only after Yes.
  void Execute() override;
  unsigned GetTitleId() override { return kPCBUpdateFootprintsTitle; }
};

class PCBUpdatePackagingCommand : public PCBLibraryUpdateCommand {
 public:
  explicit PCBUpdatePackagingCommand(PCBWindowCanvas* canvas) : PCBLibraryUpdateCommand(canvas) {}
  // The same with the board's packages and the package libraries; a
  // package no library holds, or whose library version lists no more a
  // footprint in use, ends the command.
  void Execute() override;
  unsigned GetTitleId() override { return kPCBUpdatePackagesTitle; }
};
