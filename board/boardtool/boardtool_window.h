// The window the board's commands run in on the command line: what they
// show in the status line is printed; there is no cursor, title, document
// or drawing to keep up. The dialogs they open are the ones given (none:
// every dialog is cancelled).
#pragma once

#include <cstdio>

#include "board/commands/pcb_tool.h"

class BoardToolWindow : public PCBToolHost {
 public:
  explicit BoardToolWindow(CCommandDialogs* dialogs = nullptr) : m_dialogs(dialogs) {}
  void SetStatusText(const char* text) override {
    if (text != nullptr && *text != '\0') std::printf("%s\n", text);
  }
  CCommandDialogs* GetDialogs() override { return m_dialogs; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}

 private:
  CCommandDialogs* m_dialogs;
};
