// The block's pin and implementation dialogs: Change Pin and Set Up Block
// run for a hierarchical block.
#include "schematic/dialogs/block_dialogs.h"

#include <vector>

#include "platform/window/window.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/dialogs/setup_dialogs.h"

int RunBlockPinDialog(CSymbolPin* pin, CSymbol* symbol) {
  if (!pin) return IDCANCEL;
  // A block pin is edited as a pin being placed: the shape and the hidden
  // net are left alone.
  CChangePinDlg dialog(pin, symbol, 0);
  return dialog.Run(nullptr) == IDOK ? IDOK : IDCANCEL;
}

int RunImplementationDialog(CImplementationRecord* record, CPtrDList* views) {
  if (!record) return IDCANCEL;
  // The record's view is what the dialog calls the target; its given path
  // is the text the dialog keeps without using.
  const CSetUpBlockRecord shown{record->name, record->fullPath, record->givenPath, record->family, record->view};
  std::vector<std::string> families;
  if (views) ProgramFpgaSettings().GetFamilyNames(&families);
  CSetUpBlockDlg dialog(shown, families.empty() ? nullptr : &families, nullptr);
  const int answer = dialog.Run(nullptr);
  // Its second button is answered as it is: the caller turns to the
  // symbol's list of views.
  if (answer == 501) return answer;
  if (answer != IDOK) return IDCANCEL;
  const CSetUpBlockRecord& chosen = dialog.GetRecord();
  record->name = chosen.fileName;
  record->family = chosen.family;
  record->view = chosen.target;
  return IDOK;
}
