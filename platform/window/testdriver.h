// The test driver: what tests use to operate windows without a person.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

namespace kstv::testdriver {

// Handles every queued message of this process (sent, posted, paint, due
// timers) until nothing is left; answers how many were handled. With
// maxMessages reached it stops and answers that many.
int RunUntilIdle(int maxMessages = 100000);

// Advances the fixed clock by ms in steps so that due timers fire in order,
// running until idle after each step.
void AdvanceTime(DWORD ms);

// Multi-process tests: dispatches what reaches this process's windows and
// polls cond every 10 ms of real time until it holds (true) or ms pass
// (false).
bool WaitUntil(const std::function<bool()>& cond, int ms);

// Windows of this desktop (all processes) with the class and/or title
// (null: any), in creation order.
std::vector<HWND> FindWindows(const char* className, const char* title);

// Standard error gets every message box that warns or reports an error
// (and every box without an icon, which the suite's programs use for errors
// too), and every modal dialog that refused its default answer. Information
// boxes and dialogs that took their default button are written there only
// when the environment variable KSTV_LOG_DIALOGS is set to a value other
// than "" or "0": a batch run stays quiet, a test that reads those lines
// sets it.
bool LogAnswersByDefault();
// Writes there, after all, the last information boxes that nobody saw and
// that were not written (headless, without KSTV_LOG_DIALOGS): a program
// whose start fails calls it, since such a box may be all that says why.
void WriteUnseenInformationBoxes();

// The next message box answers this (IDOK, IDYES ...) instead of its default.
void QueueMessageBoxAnswer(int answer);
// Drops the answers queued for boxes that were not shown, so that a test
// that queued one against a question that never came leaves none behind.
void ClearMessageBoxAnswers();
// Texts of the message boxes shown so far in this process ("caption|text").
const std::vector<std::string>& MessageBoxLog();
void ClearMessageBoxLog();
// How many times MessageBeep was called in this process (a beep makes no
// sound here), and its reset to 0.
int MessageBeepCount();
void ResetMessageBeepCount();
// The type each MessageBeep call was given, in call order (0xFFFFFFFF the
// default beep), as MessageBoxLog keeps the boxes; the reset clears it.
const std::vector<unsigned>& MessageBeepLog();

// Input: a key press (down, char, up) and a left click at client
// coordinates, delivered through the queue as real input would be.
void SendKey(HWND hwnd, UINT virtualKey, char ch);
void Click(HWND hwnd, int x, int y);
// Mouse input at client coordinates of hwnd, queued as real input would
// be: a press, a move and a release of the left or the right button, with
// the key flags given (MK_SHIFT, MK_CONTROL) and the flags of the buttons
// held down then (MK_LBUTTON, MK_RBUTTON). While a window of this process
// has the mouse capture, the input goes to that window, its point turned
// into the window's client coordinates; run until idle after a press so
// that a capture it takes is seen by the moves and the release.
enum class MouseButton { Left, Right };
void MouseDown(HWND hwnd, MouseButton button, int x, int y, WPARAM keys = 0);
void MouseMove(HWND hwnd, int x, int y, WPARAM keys = 0);
void MouseUp(HWND hwnd, MouseButton button, int x, int y, WPARAM keys = 0);
// A left click at window coordinates (0,0 the window's top-left corner, as
// GetWindowRect places it), hit-tested as a real click: over the caption,
// the Close box or a scroll bar it comes as WM_NCLBUTTONDOWN/UP.
void ClickWindow(HWND hwnd, int x, int y);

// --- the clipboard ---
// The text of a clipboard format as a reading program gets it (opening
// the clipboard without a window): "<none>" when the format has no data,
// "<not open>" when the clipboard cannot be opened.
std::string ClipboardText(UINT format);

// --- menus and accelerator keys ---
// Opens the window's menu bar as a person would and chooses an item by its
// text path ("&File/E&xit"; the & marks and the accelerator text after a
// tab may be left out, letter case does not matter) or by its command id:
// WM_INITMENU, then WM_INITMENUPOPUP for each popup opened; when the item
// is there and neither grayed nor disabled then, its WM_COMMAND is posted.
// FALSE (nothing posted) otherwise.
BOOL PickMenuItem(HWND hwnd, const char* path);
BOOL PickMenuCommand(HWND hwnd, UINT id);
// The same through the window's system menu; WM_SYSCOMMAND is posted.
BOOL PickSystemCommand(HWND hwnd, UINT command);
// The next TrackPopupMenu chooses this item of its popup (by command id or
// text path below the popup) instead of nothing.
void QueuePopupMenuChoice(UINT id);
void QueuePopupMenuChoice(const char* path);
// A key pressed with modifiers (FSHIFT, FCONTROL, FALT of the accelerator
// flags): the modifiers' key downs, the key's down and up, then the
// modifiers' key ups, queued as the keyboard would.
void SendKeyChord(HWND hwnd, UINT virtualKey, char ch, BYTE modifiers);

// --- dialog boxes and common dialogs (defined in platform/controls) ---
// The next modal dialog box whose loop runs out of work runs the script
// with its handle (fill fields, press buttons); scripts are taken in order,
// one per idle loop. A dialog left open afterwards takes its default.
void QueueDialogScript(std::function<void(HWND dialog)> script);
// What the next common dialog (open, save, font, colour, print, page set-up)
// answers instead of its default; answers are taken in order.
struct CommonDialogAnswer {
  bool ok = true;                  // false: Cancel
  std::vector<std::string> files;  // open/save: the file or files chosen (Windows or host form)
  int filterIndex = 0;             // open/save: the filter chosen (1-based); 0 keeps the program's
  bool readOnly = false;           // open: the read-only box
  DWORD color = 0;                 // colour: COLORREF
  std::string faceName;            // font: face ("" keeps the program's)
  int pointSize = 0;               // font: size in points (0 keeps)
  int weight = 0;                  // font: FW_* (0 keeps)
  bool italic = false;             // font
  int copies = 0;                  // print: copies (0 keeps)
  int fromPage = 0, toPage = 0;    // print: a page range when both are given
  int marginLeft = -1, marginTop = -1, marginRight = -1, marginBottom = -1;  // page set-up, -1 keeps
};
void QueueCommonDialogAnswer(const CommonDialogAnswer& answer);
void ClearDialogScripts();  // forgets queued scripts and answers
// With true, message boxes and the modal common dialogs show their real
// forms headless too (as they always do on the screen), unless an answer
// was queued for them: a test drives them with QueueDialogScript (fill the
// fields, press OK) and reads the record afterwards; a form nobody drives
// takes its default button. False (the default) answers them at once.
void SetCommonDialogsInteractive(bool interactive);
bool CommonDialogsInteractive();

}  // namespace kstv::testdriver
