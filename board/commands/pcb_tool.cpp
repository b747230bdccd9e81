#include "board/commands/pcb_tool.h"

#include "board/model/no_board_window.h"
#include "common/command_dialogs.h"

int PCBTool::RunState() {
  if (m_state == 1) {
    Run();
    m_state = -1;
  }
  return m_state;
}

void PCBTool::SetStatusText(const char* text) {
  if (m_host) {
    m_host->SetStatusText(text ? text : "");
  } else {
    // A tool of no window has no status bar: that is said.
    ReportNoBoardWindow();
  }
}

void PCBTool::SetCursor(int index) {
  m_cursor = index;
  if (m_host) m_host->SetCursor(index);
}

void PCBTool::RedrawBoard() {
  if (m_host) {
    m_host->RedrawBoard();
  } else {
    ReportNoBoardWindow();
  }
}

CCommandDialogs* PCBTool::Dialogs() const { return m_host ? m_host->GetDialogs() : nullptr; }
