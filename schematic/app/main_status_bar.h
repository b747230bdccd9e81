// The status bar of the schematic editor's main frame: the pointer
// position, the prompt of the current tool and the last command. The main
// frame (main_frame.cpp) defines it.
#pragma once

#include <string>

#include "platform/framework/control_bars.h"
#include "platform/kernel/wintypes.h"

// Three panes: 0 the pointer position ("0, 0" at first, 80 pixels), 1 the
// prompt (stretching), 2 the last command ("Cmd: %s", 175 pixels). Every
// change is painted at once.
class CMainStatusBar : public CStatusBar {
 public:
  // Shown, the coordinates of (0, 0) and the idle and command texts of the
  // string table.
  CMainStatusBar();
  BOOL CreatePanes(CWnd* parent);
  // The pointer position in hundredths of the unit shown (negative values
  // are shown as 0), repainted at once: "  %2ld.%2.2ld, %2ld.%2.2ld".
  void SetCoordinates(int x, int y);
  // The prompt pane's text (null: empty), repainted at once.
  void SetPrompt(const char* text);
  // The same with a string-table text.
  void SetPromptId(UINT stringId);
  // The last command's name.
  void SetCommandText(const char* text);
  // Shows or hides the bar and lays the frame out again: the previous state.
  int ShowBar(int show);

  // The frame shows a menu item's help text by setting the bar's text: it
  // replaces the prompt until the frame sets the idle text again. 0.
  int OnSetText(const char* text);
  // The panes as the frame's idle update leaves them: the position (empty
  // and disabled while coordinatesOn is 0), the menu help text while one is
  // shown or else the prompt, and the last command.
  void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;

  int visible = 1;
  std::string coordinates;
  std::string prompt;
  std::string command;
  int messageShown = 0;
  int coordinatesOn = 1;
  std::string message;
  std::string idleText;
  std::string commandFormat;

  DECLARE_MESSAGE_MAP()

 private:
  LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
  void Repaint();
  std::string CommandPaneText() const;
};
