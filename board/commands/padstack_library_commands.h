// The padstack library commands of the board and footprint views:
// "&Export Padstacks..." writes the design's definitions to a library file
// the user names; the last step of "&Load Padstacks..." puts the
// definitions the user picked from a library into the design.
#pragma once

#include <memory>

#include "board/commands/pcb_tool.h"

class PCBItemContext;
class PCBPadstackTable;

// The menu command ids of the load and the export (board and footprint
// menus alike).
inline constexpr unsigned kLoadPadstacksCommand = 32872;
inline constexpr unsigned kExportPadstacksCommand = 32873;

// The one-shot export tool, also run by the footprint editor's close check
// when the user wants the changed padstacks saved. The file dialog starts
// in LIBPATH's first directory (the board's working directory when LIBPATH
// names none), which stays current when the dialog is cancelled; after a
// choice the working directory is current again and the library is
// written (ExportPadstackLibraryTo: the changed flag cleared only when the
// file was written whole, a failure told with the path).
class ExportPadstackLibrary : public PCBTool {
 public:
  // The tool of host for the design of view (the board view's context).
  ExportPadstackLibrary(PCBToolHost* host, PCBItemContext* view) : PCBTool(host), m_view(view) {}

 protected:
  void Execute() override;

 private:
  PCBItemContext* m_view;
};

// The load command's last step, run when the user picked at least one
// definition into picked: with the wait cursor, picked is merged into the
// design's definitions (one of the same name, case aside, gives way), the
// two padstack tables are put in step and every item finds its definition
// again, the area fills whose copper was cut around the old pads are
// marked for generation, and (when the view has a canvas) the nets pour
// theirs again and bring their connection lines up to date with the new
// pads; the board is drawn again and command ends.
// Answers the merge's result: 0, or -1 when a definition could not be
// resolved (those before it were taken; the items are bound all the
// same). -1 and nothing done when an argument is missing or picked is
// empty.
int ApplyLoadedPadstacks(PCBTool* command, PCBItemContext* view, PCBPadstackTable* picked);

// The one-shot load tool: the file dialog ("Load Padstack Library", an
// existing file) starts in LIBPATH's first directory when LIBPATH names
// one; whatever the answer, the design's working directory is current
// afterwards. The chosen library is read whole into a fresh table (with
// the wait cursor) and, when it held at least one definition, applied
// (ApplyLoadedPadstacks). A cancel, a file that cannot be opened or one
// without definitions changes nothing and says nothing.
class PCBLoadPadstacksCommand : public PCBTool {
 public:
  // The tool of host for the design of view (the board view's context).
  PCBLoadPadstacksCommand(PCBToolHost* host, PCBItemContext* view);
  ~PCBLoadPadstacksCommand() override;

 protected:
  void Execute() override;

 private:
  PCBItemContext* m_view;
  // The definitions read from the file: made and freed by Execute.
  std::unique_ptr<PCBPadstackTable> m_loaded;
};
