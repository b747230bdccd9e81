// The window the board's commands run in on the command line: what they
// show in the status line is printed (on standard output, or where the
// sub-command's own output wants it out of the way); there is no cursor, title, document
// or drawing to keep up. The dialogs a command opens are answered by the
// answers the sub-command gave beforehand, one per dialog in the order
// they come; a dialog nobody answered is cancelled and named on standard
// error, so a batch run never waits for a user.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "common/command_dialogs.h"

class BoardToolWindow : public PCBToolHost, public CCommandDialogs {
 public:
  // Fills the dialog's record and answers IDOK or IDCANCEL.
  using DialogAnswer = std::function<int(CDialogRecord*)>;

  explicit BoardToolWindow(std::FILE* statusOut = stdout) : m_statusOut(statusOut) {}

  // The next dialog, when it is of templateName, is answered by answer.
  void Answer(const char* templateName, DialogAnswer answer) {
    m_answers.emplace_back(templateName, std::move(answer));
  }

  int RunDialog(const char* templateName, CDialogRecord* record) override;
  void SetStatusText(const char* text) override;
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}

 private:
  std::vector<std::pair<std::string, DialogAnswer>> m_answers;
  std::size_t m_next = 0;
  std::FILE* m_statusOut;
};
