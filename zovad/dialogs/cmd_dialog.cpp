// Dialogs shown or replayed, and the button words.
#include "zovad/dialogs/cmd_dialog.h"

#include <cstdio>
#include <string>

#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"

// Runs a dialog either as a modal window or from the lines of the playing command source, and
// answers one result code both ways. DoModal picks the path by g_playback.active, and both paths
// leave their outcome in m_result. ReplayLines is the reading loop a derived Replay can call;
// EndsOn, TakeReplayLine and RefuseReplayLine are the steps of it that a dialog replaces.
CCmdDialog::CCmdDialog(int modeless) : CDlgBase(modeless) {}

CCmdDialog::~CCmdDialog() = default;

int CCmdDialog::DoModal(HWND owner) {
  if (g_playback.active) {
    Replay();
    // What Record answers is dropped here: the caller gets m_result, which either step may set.
    Record();
  } else {
    Run(owner);
  }
  return m_result;
}

void CCmdDialog::Replay() {}

int CCmdDialog::Record() { return 1; }

int CCmdDialog::ReplayLines() {
  char line[kCommandLineRoom];
  // The source clears the playing file once it delivered its last line.
  while (CommandSource* source = g_playback.active) {
    if (!source->ReadLine(line, sizeof line)) break;
    char room[kDlgLineRoom];
    const int code = TakeDialogLine(line, room);
    if (code < 0) {
      std::string message = GetErrorText(kTextLineTooLong);
      message += line;
      CmdFileWarning(line, message.c_str());
      break;
    }
    // With the default EndsOn, "Cancel" ends the loop with 2, while "Yes" (701) goes on to
    // TakeReplayLine as data.
    if (code > 0 && EndsOn(code)) {
      m_result = code;
      break;
    }
    if (!TakeReplayLine(room)) {
      RefuseReplayLine(room);
      break;
    }
  }
  return m_result;
}

bool CCmdDialog::EndsOn(int code) const { return code == IDOK || code == IDCANCEL; }

bool CCmdDialog::TakeReplayLine(const char*) { return false; }

void CCmdDialog::RefuseReplayLine(const char* line) { CmdDialogOutOfSync(line); }

int CmdButtonCode(char* line) { return LookupAnswerWord(line); }

int CmdButtonCodeOf(const char* line) {
  char word[kCommandLineRoom];
  std::snprintf(word, sizeof word, "%s", line ? line : "");
  return CmdButtonCode(word);
}

const char* CmdButtonWord(int code) { return LookupAnswerText(code); }

void CmdDialogOutOfSync(const char* line) {
  std::string message = GetErrorText(kTextOutOfSync);
  message += line ? line : "";
  CmdFileWarning(line ? line : "", message.c_str());
}
