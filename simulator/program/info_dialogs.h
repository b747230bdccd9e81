// INFODLG: the simulator's information dialogs ("GeneralDialogBox1/2": four
// coloured lines, one or two buttons, closing themselves after the pause
// seconds), the About box, the plug-in word and the plug-in's version texts.
// The device routine table lives with the device models (devices/device_routines.h).
// (ShowMessageDialog, ShowWarningBox and ShownDialogs stay in program/run_record.h.)
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

// Dialog "GeneralDialogBox1"; 0 for OK.
int ShowInfoDialog1(const char* l1, const char* l2, const char* l3, const char* l4,
                    const char* ok);
// Dialog "GeneralDialogBox2"; 0 for OK, 1 for Cancel (label "Cancel" default).
int ShowInfoDialog2(const char* l1, const char* l2, const char* l3, const char* l4,
                    const char* ok, const char* cancel);
// Prepares the entries: colour prefix ESC + g/b/r (any case) per line, OK
// label default "OK"; clears the auto-close time and the Cancel label.
void SetInfoDialogTexts(const char* l1, const char* l2, const char* l3, const char* l4,
                        const char* ok);
LRESULT InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Presses OK of the open dialog once its auto-close time has passed. Called
// by the main window's enter-idle and, as the window layer sends no
// enter-idle, by the dialog's own quarter-second timer.
void InfoDialogIdleCheck();
bool InfoDialogOpen();
HWND InfoDialogWindow();
// Tick count at which the open dialog closes itself (0 none).
DWORD InfoDialogAutoCloseTime();
// Entry i (0 OK, 1..4 lines, 5 Cancel): shown text and colour.
const char* InfoDialogText(int entry);
COLORREF InfoDialogColour(int entry);
void ShowAboutBox(HWND owner);
// 0: this program never loads a device-equations plug-in.
int IsPluginActive();
// Keeps the plug-in's four texts and at most 4 version lines (40 chars).
extern "C" void MekwaVersionInfo(const char* list, const char* t1, const char* t2,
                                 const char* t3, const char* t4);
int MekwaVersionLineCount();
const char* MekwaVersionLine(int index);
const char* MekwaVersionText(int index);  // 0..3
