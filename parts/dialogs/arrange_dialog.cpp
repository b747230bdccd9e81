// The window arrangement dialog.
#include "parts/dialogs/arrange_dialog.h"

#include <cstdio>
#include <string>
#include <strings.h>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"
#include "zovad/commands/command_language.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Lets the user pick how the children of an MDI client are laid out, or takes the pick from a
// command file. OnControl and TakeReplayLine only store the choice in arrangement; ApplyAndRecord
// acts on it later, sending the client its message and logging the word that TakeReplayLine reads
// back. runAndApply joins the two steps, and m_result carries the answer from one to the other.
constexpr char kModule[] = "kstv_parts_dialogs";
constexpr UINT kTextInvalidArrange = 12621;  // "Invalid Window Arrange Instruction '%s'"
constexpr int kButtons[4] = {101, 102, 103, 104};
// The arrangement of each button, in the order they are asked.
constexpr int kButtonArrangement[4] = {ArrangeWindowsDialog::kTile, ArrangeWindowsDialog::kTileHorizontal,
                                       ArrangeWindowsDialog::kTileVertical, ArrangeWindowsDialog::kCascade};

std::string text(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

ArrangeWindowsDialog::ArrangeWindowsDialog(HWND centreOn, HWND client)
    : CCmdDialog(0), m_centreOn(centreOn), m_client(client) {
  SetTemplate("DLGARRANGE");
  SetTemplateModule(kModule);
}

int ArrangeWindowsDialog::runAndApply(HWND owner) {
  DoModal(owner);
  ApplyAndRecord();
  return m_result;
}

void ArrangeWindowsDialog::ApplyAndRecord() {
  if (m_result == IDOK) {
    switch (arrangement) {
      case kCascade:
        if (m_client) SendMessage(m_client, WM_MDICASCADE, 0, 0);
        CommandLogPrintf("Cascade\n");
        break;
      case kTileHorizontal:
        if (m_client) SendMessage(m_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        CommandLogPrintf("Tile_Horizontal\n");
        break;
      // kTile and kTileVertical share this branch: MDITILE_VERTICAL is 0, so one message serves
      // both, and the recorded Tile replays with the same effect.
      default:
        if (m_client) SendMessage(m_client, WM_MDITILE, 0, 0);
        CommandLogPrintf("Tile\n");
        break;
    }
  }
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
}

// The line count and the broken flag start fresh here; a count left at 1 by an earlier replay
// would make the first line of the next one raise the out-of-sync warning.
void ArrangeWindowsDialog::Replay() {
  arrangement = kTile;
  m_dataLines = 0;
  m_broken = false;
  ReplayLines();
}

bool ArrangeWindowsDialog::TakeReplayLine(const char* line) {
  std::string word = line ? line : "";
  TrimWhitespace(&word);
  ++m_dataLines;
  // The flag stays set for the rest of the replay, so later lines show the message too, even those
  // with a valid word.
  if (word.empty()) m_broken = true;
  if (m_broken) {
    char message[kCommandLineRoom + 128];
    std::snprintf(message, sizeof message, text(kTextInvalidArrange).c_str(), word.c_str());
    MsgBoxInfo("Varad", message, nullptr);
  }
  if (strcasecmp(word.c_str(), "cascade") == 0)
    arrangement = kCascade;
  else if (strcasecmp(word.c_str(), "tile_horizontal") == 0)
    arrangement = kTileHorizontal;
  else if (strcasecmp(word.c_str(), "tile") == 0)
    arrangement = kTile;
  // One data line is expected. For Cascade followed by Tile, arrangement is already kTile when the
  // warning comes: the last known word wins.
  if (m_dataLines >= 2) {
    // The dialog reads on: the warning's answer does not end the replay.
    std::string message = GetErrorText(kTextOutOfSync);
    message += word;
    CmdFileWarning(word.c_str(), message.c_str());
    // Going on means the next line: the line the warning gave back to be
    // read as a command was this dialog's and is done with.
    if (CommandSource* source = g_playback.active) source->pushedBack = false;
  }
  return true;
}

int ArrangeWindowsDialog::OnInitDialog() {
  CenterOver(m_centreOn);
  CheckRadioButton(m_hWnd, 101, 104, 101);
  return 1;
}

int ArrangeWindowsDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == IDOK) {
    // Button k stands for kButtonArrangement[k]; with none checked, arrangement keeps its value.
    for (int k = 0; k < 4; ++k) {
      if (SendDlgItemMessage(m_hWnd, kButtons[k], BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
      arrangement = kButtonArrangement[k];
      break;
    }
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  if (id == IDCANCEL) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return id >= 101 && id <= 104 ? 1 : CCmdDialog::OnControl(id, code, lParam);
}
