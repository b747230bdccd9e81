// The board window's Netlist commands: Load (a schematic or layout netlist
// read into an empty board, or compared with a board that has parts),
// Import PADS (a PADS netlist translated into a temporary native netlist
// and loaded), Browse (a netlist in the text editor) and Write (the
// board's own netlist, ".bnl"). Each is a one-shot tool the view builds,
// runs once and destroys. Load also runs when a window opens on a ".nlf"
// document; Write also makes the layout netlist the comparison and the
// bill of materials read.
#pragma once

#include <string>

#include "board/commands/file_commands.h"

// The netlist commands' texts (netlist_commands.kres; 805 is the library
// files' text, the file dialog's titles are the file kinds' table's).
enum PCBNetlistCommandText : unsigned {
  PCB_TEXT_NETLIST_LOAD_TITLE = 32231,    // "Open"
  PCB_TEXT_NETLIST_BROWSE_TITLE = 32250,  // "Load Netlist"
  PCB_TEXT_IMPORT_PADS_TITLE = 32251,     // "Import PADS Netlist"
  PCB_TEXT_WRITE_NETLIST_TITLE = 32256,   // "Write Trazelon Netlist As"
};

// The file kinds of the file dialog: every netlist, the native ones, the
// PADS ones.
inline constexpr int kAnyNetlistFileKind = 13;
inline constexpr int kNetlistFileKind = 14;
inline constexpr int kPadsNetlistFileKind = 20;

// The netlists' extensions: the schematic's, the board's own, PADS.
inline constexpr char kNetlistExtension[] = ".nlf";
inline constexpr char kLayoutNetlistExtension[] = ".bnl";
inline constexpr char kPadsNetlistExtension[] = ".pad";

// Asks for a netlist through the file dialog of kind under the title of
// titleId (an open dialog: the file must exist), proposing proposal: the
// choice, "" after a cancel.
std::string ChooseNetlistFile(CCommandDialogs* dialogs, int kind, int titleId, const std::string& proposal);

// Loads a netlist into the window's board. The design takes the netlist's
// name with ".tza" as its own and keeps the netlist's path as its netlist;
// having read no board file under that name it stays new, so its first
// Save is a Save As (and the document that showed the old name forgets
// it).
// A board that already has items is compared with the netlist instead;
// an empty one reads the netlist afresh. A netlist that fails to load
// leaves the board empty (its messages are shown, with 27248 for pins no
// package matches and 27510 for a syntax error); one that loads is the
// step undo comes back to, zoomed to fit, each padstack its footprints use
// but the design lacks reported (10679).
class PCBLoadNetlistCommand : public PCBFileCommand {
 public:
  // path: the netlist read; namedAfter: the file the board is named after
  // (null or empty: path), where path is a translation of it.
  PCBLoadNetlistCommand(PCBWindowCanvas* canvas, const char* path, const char* namedAfter = nullptr);
  // The read's answer: 0 loaded whole, 10284 loaded without a single-pin
  // net, any other code failed and undone (1 also for a file that did not
  // open); -1 when nothing was read (no path, or the board was compared).
  int GetResult() const { return m_result; }

 protected:
  void Execute() override;

 private:
  // Empties the board again after a read that failed.
  void UndoRead();
  std::string m_path;
  std::string m_namedAfter;
  int m_result = -1;
};

// Import PADS: asks for a ".pad" netlist (the design's name proposed),
// translates it into a temporary native netlist beside it and loads that;
// the board is named after the ".pad" file and its netlist is that file,
// marked as a PADS netlist. The temporary file goes once it was read; a
// translation that stopped at an error is not loaded.
class PCBImportPadsCommand : public PCBFileCommand {
 public:
  explicit PCBImportPadsCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  void Execute() override;
};

// Browse: asks for a netlist (the design's ".nlf" proposed) and opens it
// in the configured text editor.
class PCBBrowseNetlistCommand : public PCBFileCommand {
 public:
  explicit PCBBrowseNetlistCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  void Execute() override;
};

// Write: the board's layout netlist into a file. Without a path it asks for
// one, proposing the design's name (or a nameless file in the design's
// folder) with ".bnl". The file is written beside its place and takes it
// only once whole, so a failed write leaves what was there; a file that
// cannot be made says 805, a write that fails its own code.
class PCBWriteNetlistCommand : public PCBFileCommand {
 public:
  // path: the file to write; null or empty: asked for.
  PCBWriteNetlistCommand(PCBWindowCanvas* canvas, const char* path);
  // 0 once the file holds the netlist; -1 before the run and after a
  // cancel; otherwise the failure's code (it was shown).
  int GetResult() const { return m_result; }
  // The file written (or asked for).
  const std::string& GetPath() const { return m_path; }

 protected:
  void Execute() override;

 private:
  std::string m_path;
  int m_result = -1;
};
