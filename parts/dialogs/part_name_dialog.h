// The new name of a part saved under another one: shown, or read from the
// lines of a playing command file or received text.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"
#include "zovad/dialogs/cmd_dialog.h"

// The new part name ("DLGSAVEAS"): OK takes the field without its leading
// blanks and tabs, in upper case, and refuses an empty one.
class saveAsDialog : public CCmdDialog {
 public:
  static constexpr int kNameEdit = 301;
  static constexpr int kNameLimit = 12;   // characters the field takes
  static constexpr int kNameRoom = 128;   // characters read back from it
  static constexpr int kHelpContext = 4096;

  saveAsDialog();
  // The proposed name, shown selected when the dialog opens.
  void setName(const char* name);
  // The name into buffer (size characters, always ended): its length plus
  // one.
  int getName(char* buffer, int size) const;
  const std::string& name() const { return m_name; }

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // Lines until OK or Cancel; every other line is the name as it stands.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;

 private:
  std::string m_name;
};

// The save-as question as the Part menu asks it: the dialog run over owner
// with proposed as its name, then into the command log the accepted name
// (unless cancelled) and the answer word. Answers the result (1 OK, 2
// Cancel; 0 when a playing file ended first); *name is the accepted name.
int askNewPartName(const char* proposed, std::string* name, HWND owner);

