#include "board/commands/autorouter_file_commands.h"

#include <string>

#include "board/autorouter/do_file.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/settings.h"

namespace {

constexpr int kArrowCursor = 0;
constexpr int kWaitCursor = 1;

}  // namespace

PCBEditDoFileCommand::PCBEditDoFileCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBEditDoFileCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr || EnsureSaved() == 0) return;
  const std::string path = AutorouterFilePath(*design, ".do");
  if (path.empty()) return;
  if (PathIsFile(path.c_str()) == 1) {
    design->GetNetRules().UpdateDoFile();
    design->GetEnvironment().OpenInEditor(path.c_str());
    return;
  }
  // The editor opens on the missing path, which it creates when the user
  // saves; nothing is written here.
  if (g_inkvaretCmd.m_value[0] == '\0') {
    MsgBoxWarningOwnedId(BOARD_MSG_NO_TEXT_EDITOR, nullptr);
    return;
  }
  design->GetEnvironment().RunEditorCommand(g_inkvaretCmd.m_value, path.c_str());
}

PCBReadRoutesCommand::PCBReadRoutesCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBReadRoutesCommand::Execute() {
  m_readError = 0;
  m_checkResult = 0;
  PCBDesign* design = GetDesign();
  if (design == nullptr || EnsureSaved() == 0) return;
  if (design->IsNewDesign()) {
    MsgBoxWarning(StringTableText(PCB_TEXT_LAYOUT_UNTITLED, 256).c_str(), nullptr);
    return;
  }
  const std::string path = AutorouterFilePath(*design, ".rte");
  CManagedFile file(CPathName(path.c_str()), "rt");
  if (path.empty() || file.m_state == MF_STATE_FAILED || file.m_state == MF_STATE_CLOSED) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(FILE_ERR_CANNOT_OPEN, path.c_str());
    return;
  }
  SetCursor(kWaitCursor);
  ShowPrompt(PCB_TEXT_READING_ROUTES);
  design->ReadRouteFile(GetCanvas(), &file, &m_readError);
  file.Close();
  GetCanvas()->RebuildItems();
  m_checkResult = design->GetNetRules().CheckDoFileCommands();
  // Each routed net was renumbered alone, which drops its fills' copper;
  // the whole board pours its fills again and the connection lines take
  // their routed state from the copper as it now stands.
  design->RefreshConnections(GetCanvas());
  EndEditRedraw();
  SetCursor(kArrowCursor);
  ClearPrompt();
  if (m_checkResult != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarning((StringTableText(static_cast<unsigned>(m_checkResult), 256) + path).c_str(), nullptr);
  }
}
