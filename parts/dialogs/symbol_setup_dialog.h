// The symbol creation setup of the model editor: whether a symbol is made
// with every saved model, into which symbol library and on which base
// symbols. While a command file or a received text plays it is neither
// shown nor read and changes nothing.
#pragma once

#include "platform/window/wintypes_ui.h"
#include "zovad/dialogs/cmd_dialog.h"

// The symbol creation setup ("DLGSYMOPTA") over the program's symbol keys
// (AlwaysCreateSymbol, SymbolPathAsModel, UserSymLibPath,
// UseInternalBaseSymbol, BaseSymLibPath). OK checks every field before it
// changes any key, so a refused OK or a Cancel leaves them all as they were.
class symbolSetupDialog : public CCmdDialog {
 public:
  static constexpr int kHelpContext = 57345;
  static constexpr int kBrowseHelpContext = 12265;
  // Window heights of the short and the advanced form, in pixels.
  static constexpr int kShortHeight = 360;
  static constexpr int kAdvancedHeight = 500;

  symbolSetupDialog();
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  void alwaysCreateToggled();
  void followRadios();
  void browse(int editId);
  void showAdvanced();
  // Checks the fields and, when all pass, stores them: true to close.
  bool accept();
};

// Options > Symbol Creation Setup: the dialog run over owner. Answers its
// result (1 OK, 2 Cancel; 0 while a command file plays, when it is not run).
int runSymbolSetup(HWND owner);
