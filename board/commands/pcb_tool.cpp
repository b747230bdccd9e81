#include "board/commands/pcb_tool.h"

#include "common/command_dialogs.h"

int PCBTool::RunState() {
  if (m_state == 1) {
    Run();
    m_state = -1;
  }
  return m_state;
}

void PCBTool::SetStatusText(const char* text) {
  if (m_host) m_host->SetStatusText(text ? text : "");
}

CCommandDialogs* PCBTool::Dialogs() const { return m_host ? m_host->GetDialogs() : nullptr; }
