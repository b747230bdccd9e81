// The test driver: what tests use to operate windows without a person.
#pragma once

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

// Windows of this desktop (all processes) with the class and/or title
// (null: any), in creation order.
std::vector<HWND> FindWindows(const char* className, const char* title);

// The next message box answers this (IDOK, IDYES ...) instead of its default.
void QueueMessageBoxAnswer(int answer);
// Texts of the message boxes shown so far in this process ("caption|text").
const std::vector<std::string>& MessageBoxLog();
void ClearMessageBoxLog();

// Input: a key press (down, char, up) and a left click at client
// coordinates, delivered through the queue as real input would be.
void SendKey(HWND hwnd, UINT virtualKey, char ch);
void Click(HWND hwnd, int x, int y);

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

}  // namespace kstv::testdriver
