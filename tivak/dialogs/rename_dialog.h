// "Rename Stimulus" (DLGRENSTIM): gives one stimulus of a library a new name,
// and may let it take the place of another stimulus of that name and class.
// The Rename command runs it once per chosen stimulus: Rename (1) renames
// and goes on, Ignore (702) skips to the next, Cancel (2) stops the series.
//
// Each rename is recorded as one line "old-name KIND new-name". In playback
// the dialog reads the whole series back: one such line per rename, then the
// answer word the command wrote ("OK", "Cancel" or "No").
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class stimBase;
class stimLibrary;

// The new name's room: at most this many characters less one.
constexpr int kRenameNameRoom = 100;
// A replayed line's room: at most this many characters less one.
constexpr int kRenameLineRoom = 300;

class renameStimDialog : public CCmdDialog {
 public:
  // caption: the window title (null: the template's).
  explicit renameStimDialog(const char* caption = nullptr);

  // The stimulus to rename and its library (the name field takes the
  // stimulus's name, or is emptied without one); the pending result becomes
  // Rename.
  void setStimulus(stimBase* stimulus, stimLibrary* library);
  // Shows the dialog, or replays it while a command source plays, then
  // applies the rename the result asks for: 1 Rename (in playback "OK"),
  // 2 Cancel, 702 Ignore (in playback "No").
  int run(HWND owner);

  // How many renames were applied since the dialog was made.
  int renameCount() const { return m_renames; }
  const std::string& newName() const { return m_newName; }

  int OnInitDialog() override;
  int OnButton(int id) override;
  void Replay() override;

 private:
  // Renames the stimulus in hand when the result is Rename, one is set and
  // the new name is not empty.
  void apply();
  // The stimulus of the same class as the one in hand named name, other
  // than it and not deleted; null when none.
  stimBase* namesake(const std::string& name) const;

  std::string m_caption;
  bool m_hasCaption = false;
  stimBase* m_stimulus = nullptr;
  stimLibrary* m_library = nullptr;
  std::string m_newName;
  int m_renames = 0;
};

// The first word of text after its white space is made single blanks and
// its ends trimmed ("  new   name " gives "new").
std::string renameFirstWord(const char* text);
