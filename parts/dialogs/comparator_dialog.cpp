// The stages of a new voltage comparator part.
#include "parts/dialogs/comparator_dialog.h"

#include <cstring>
#include <string>

#include "common/dlgbase.h"
#include "parts/kinds/vcomp.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr int kNpnRadio = 101;
constexpr int kPnpRadio = 102;
constexpr int kSupplyRadio = 103;
constexpr int kGroundRadio = 104;

const char* stageWord(int input) { return input == kVcompPnpInput ? "PNP" : "NPN"; }
const char* outputWord(int output) { return output == kVcompOutputGroundPin ? "FLT" : "GND"; }

}  // namespace

vcompDialog::vcompDialog() {
  SetTemplate("DLGVCOMP");
  m_helpId = kHelpContext;
}

int vcompDialog::OnInitDialog() {
  CheckItem(kNpnRadio);
  CheckItem(kSupplyRadio);
  return 1;
}

int vcompDialog::OnCommand(int id, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) return 1;
  switch (id) {
    case kNpnRadio: inputStage = kVcompNpnInput; return 1;
    case kPnpRadio: inputStage = kVcompPnpInput; return 1;
    case kSupplyRadio: outputStage = kVcompOutputToSupply; return 1;
    case kGroundRadio: outputStage = kVcompOutputGroundPin; return 1;
    case IDOK:
      m_result = IDOK;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      // Nothing else closes it, Escape (Cancel) included: a comparator
      // needs both stages.
      return 1;
  }
}

void vcompDialog::Replay() {
  inputStage = kVcompNpnInput;
  outputStage = kVcompOutputToSupply;
  ReplayLines();
}

bool vcompDialog::TakeReplayLine(const char* line) {
  const char* comma = std::strchr(line, ',');
  const std::string first = comma ? std::string(line, comma) : std::string(line);
  if (first == "NPN") inputStage = kVcompNpnInput;
  if (first == "PNP") inputStage = kVcompPnpInput;
  if (comma) {
    const std::string second(comma + 1);
    if (second == "GND") outputStage = kVcompOutputToSupply;
    if (second == "FLT") outputStage = kVcompOutputGroundPin;
  }
  // Any other line is taken as it stands and changes nothing.
  return true;
}

int vcompDialog::Record() {
  if (m_result == IDOK) CommandLogPrintf("%s,%s\n", stageWord(inputStage), outputWord(outputStage));
  return 1;
}

int askComparatorStages(int* input, int* output, HWND owner) {
  vcompDialog dialog;
  const int result = dialog.DoModal(owner);
  if (input) *input = dialog.inputStage;
  if (output) *output = dialog.outputStage;
  if (const char* word = CmdButtonWord(result)) CommandLogPrintf("%s\n", word);
  return result;
}
