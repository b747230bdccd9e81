#include "board/commands/padstack_library_commands.h"

#include <string>

#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/command_dialogs.h"
#include "platform/kernel/namespace.h"
#include "schematic/libfiles/library_list.h"

namespace {

constexpr int kWaitCursor = 1;

// The design's working directory in the suite's form ("" when the design
// could not read one).
std::string WorkingDirectory(const PCBDesign& design) {
  const std::string& host = design.GetWorkingDirectory();
  return host.empty() ? std::string() : NameFromHostPath(host);
}

// A directory proposed to the file dialog ends in its separator, so that
// the dialog opens in it and proposes no name.
std::string AsFolderProposal(std::string directory) {
  if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
  return directory;
}

}  // namespace

void ExportPadstackLibrary::Execute() {
  SetStatusText("");
  PCBDesign* design = m_view != nullptr ? m_view->design : nullptr;
  if (design == nullptr || design->GetPadstackDefinitions().Count() == 0) return;

  const std::string workingDirectory = WorkingDirectory(*design);
  std::string start = static_cast<const char*>(FirstLibraryDir());
  if (start.empty()) start = workingDirectory;
  if (!start.empty()) SetCurrentDirectory(start.c_str());

  PadstackLibraryFile library;
  library.SetPath(AsFolderProposal(start).c_str());
  // A cancel leaves the proposed directory current.
  if (!library.Choose(Dialogs(), 0)) return;

  if (!workingDirectory.empty()) SetCurrentDirectory(workingDirectory.c_str());
  ExportPadstackLibraryTo(m_view, library.GetPath().GetFullPath());
}

int ApplyLoadedPadstacks(PCBTool* command, PCBItemContext* view, PCBPadstackTable* picked) {
  if (command == nullptr || view == nullptr || view->design == nullptr || picked == nullptr || picked->Count() == 0)
    return -1;
  PCBDesign& design = *view->design;
  const int cursor = command->GetCursor();
  command->SetCursor(kWaitCursor);
  const int merged = design.GetPadstackDefinitions().Merge(picked, view);
  // The merge deleted the definitions it replaced: the loaded ones take
  // their names' ids, and every item looks its definition up again.
  design.ResyncPadstacks();
  design.BindPadstacks(view);
  // The fills first, so that the board is drawn without copper that no
  // longer fits its pads.
  design.MarkFillsForPadstackChange();
  // The fills are poured again around the new pads, and the connection
  // lines say routed or not by them.
  design.RefreshConnections(view->canvas);
  command->RedrawBoard();
  command->SetCursor(cursor);
  command->EnterState(-1);
  return merged;
}

PCBLoadPadstacksCommand::PCBLoadPadstacksCommand(PCBToolHost* host, PCBItemContext* view)
    : PCBTool(host), m_view(view) {}

PCBLoadPadstacksCommand::~PCBLoadPadstacksCommand() = default;

void PCBLoadPadstacksCommand::Execute() {
  ClearPrompt();
  PCBDesign* design = m_view != nullptr ? m_view->design : nullptr;
  if (design == nullptr) return;

  PadstackLibraryFile library;
  ChangeToFirstLibraryDir();
  const int chosen = library.Choose(Dialogs(), 1);
  const std::string workingDirectory = WorkingDirectory(*design);
  if (!workingDirectory.empty()) SetCurrentDirectory(workingDirectory.c_str());
  if (!chosen) return;
  if (library.OpenForReading(library.GetPath().GetFullPath()) != 0) return;

  SetCursor(kWaitCursor);
  m_loaded = std::make_unique<PCBPadstackTable>();
  const int count = library.ReadInto(m_view, m_loaded.get());
  SetCursor(PCB_CURSOR_ARROW);
  if (count > 0) ApplyLoadedPadstacks(this, m_view, m_loaded.get());
  m_loaded.reset();
}
