// The viewer's dialog base: a dialog that is shown to the user, or, while a
// command file or a text from another program plays, replayed from its
// lines without a window. A dialog writes its outcome into the command log
// when it ends (value lines, then as a rule a button word), and replay
// reads the same lines back. The button words are the suite's answer words
// ("OK" 1, "Cancel" 2, "AC" 901, ... "Yes" 701).
#pragma once

#include "common/dlgbase.h"

class CCmdDialog : public CDlgBase {
 public:
  explicit CCmdDialog(int modeless = 0);
  ~CCmdDialog() override;

  // While a command source plays: Replay, then Record, no window. Else the
  // template runs modally over owner (the main window when null). Answers
  // the result (1 OK, 2 Cancel, a button code; 0 when a replay read none).
  int DoModal(HWND owner);

  // Reads the dialog's lines from the playing source (nothing by default).
  virtual void Replay();
  // Writes the dialog's lines into the command log (nothing by default);
  // runs after Replay too, so that a recording made during playback holds
  // the replayed dialog.
  virtual int Record();

  // The shared replay: reads the playing source line by line into the
  // dialog's room of kDlgLineRoom characters. An answer word the dialog ends
  // on (EndsOn) becomes the result and ends the replay; any other line goes
  // to TakeReplayLine. A line too long for the room, or one TakeReplayLine
  // cannot use, is reported through the command-file warning (continuing
  // reads that same line again, as the next command) and ends the replay.
  // At the end of the source the dialog keeps what it read and its result
  // stays as it was (0 when no answer came). Answers the result.
  int ReplayLines();
  // Whether an answer word's code ends the dialog: OK and Cancel by default;
  // any other answer word is then a data line.
  virtual bool EndsOn(int code) const;
  // Takes a data line into the dialog's fields: false when it cannot be used
  // (nothing is taken by default).
  virtual bool TakeReplayLine(const char* line);
  // Reports a line TakeReplayLine could not use, before the replay ends:
  // the out-of-sync warning by default; a dialog with a message of its own
  // for the line says that instead (through the command-file warning too).
  virtual void RefuseReplayLine(const char* line);

  // The suite base's playback runs the same two.
  void LoadFromCommandFile() override { Replay(); }
  int ConfirmFromCommandFile() override { return Record(); }
};

// The code of the button word in line (0 when it holds none); the line is
// trimmed in place. Blanks around the word and letter case do not matter;
// a further word makes it no button word.
int CmdButtonCode(char* line);
// The same for a line that stays as it is (a replayed line read whole).
int CmdButtonCodeOf(const char* line);
// The word of a button code, or null.
const char* CmdButtonWord(int code);
// A line a replay cannot use: "Command file has gotten out of sync on:\n"
// and the line, through the command-file warning (OK puts the line back to
// be read as a command, Cancel stops the playback).
void CmdDialogOutOfSync(const char* line);
