// The window layer's message pump: one per program, made after the main
// frame and run until the quit message. Each message goes first to the
// modeless dialogs (common's table of ten, which the dialog base fills as
// modeless dialogs open and empties as they close), then keys typed into a
// toolbar field go straight to it, then the frame's shortcut keys, and the
// rest is translated and dispatched.
#pragma once

#include "common/appenv.h"
#include "platform/window/wintypes_ui.h"

class wlWindow;

class wlMessageLoop {
 public:
  // Which shortcut keys run applies.
  static constexpr int kMainAccelerators = 1;  // the main window's table
  static constexpr int kMdiAccelerators = 2;   // the window menu's keys, then the table

  // A second loop while one lives warns "Illegal duplicate object" (its
  // dialog table is then not the one the dialog base fills) and is made
  // all the same. main: the frame quit closes (may be null, or set by run).
  explicit wlMessageLoop(wlWindow* main = nullptr);
  ~wlMessageLoop();
  wlMessageLoop(const wlMessageLoop&) = delete;
  wlMessageLoop& operator=(const wlMessageLoop&) = delete;

  // The slot the dialog took (0 first), or kDialogCapacity when every slot
  // is taken: the dialog then gets no dialog keys.
  int addDialog(HWND dialog);
  // Empties the dialog's slot; the other dialogs keep theirs.
  void removeDialog(HWND dialog);
  // The dialog in a slot (null: empty or no such slot).
  HWND dialogAt(int slot) const;

  // Pumps messages until the quit message (or a failed fetch); answers the
  // exit code. mode: kMainAccelerators, kMdiAccelerators, or anything else
  // for no shortcut keys.
  int run(wlWindow* main, int mode);
  // Saves the main window's state (its closing) and destroys it when there
  // is one, then posts the quit message with exit code 0.
  void quit();
  // Whether a message waits in the thread's queue (left there).
  bool messagePending() const;
  // The wParam of the message fetched last: after run, the exit code.
  int exitCode() const { return static_cast<int>(m_message.wParam); }
  // The time stamp of the message being handled.
  unsigned messageTime() const { return m_message.time; }
  // Non-zero when Shift was held during the mouse message being handled.
  int shiftHeld() const { return static_cast<int>(m_message.wParam & CAppUiState::kShiftBit); }

  // The first loop made and still alive (null when none), for the frame's
  // close handling and the messaging client, which end the program.
  static wlMessageLoop* current();

 private:
  // The message is finished by the dialogs, a toolbar field or a shortcut.
  bool handled(MSG* msg, int mode);

  MSG m_message{};
  CAppUiState m_dialogs;
  wlWindow* m_main = nullptr;
};
