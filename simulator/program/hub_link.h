// The simulator's link to the application manager (the hub): registration at
// start-up, unregistration at the end, and the report of a requested run's
// end. Library-index mode has no link: nothing is registered or sent.
#pragma once

#include "platform/window/wintypes_ui.h"

// Registers as "SorvanAD" (protocol 117707) with the main window; when the
// manager is missing it is started with the arguments "-I <iniPath>".
// True when registered. Not to be called in library-index mode.
bool SimIpcRegister(HWND mainWindow, const char* iniPath);
// A batch start (setting "only"): registers at once when a hub runs;
// otherwise starts one without waiting for it, so that the first run need
// not wait, and leaves the registration pending. False when no hub can be
// started.
bool SimIpcBeginRegistration(HWND mainWindow);
// Completes a pending registration: waits (at most 30 s) for the started
// hub's window, then registers, so that the hub sees this program come and
// go and ends after it. Nothing when none is pending.
void SimIpcFinishRegistration();
// Unregisters when registered (command 11); harmless otherwise.
void SimIpcUnregister();
// True while registered with the manager.
bool SimManagerLinked();
// Own program id (0 while not registered).
DWORD SimOwnId();
// The instance name the manager gave ("SorvanAD;N"; empty when none).
const char* SimInstanceName();
// Sends "<text> <endCode>" with command 50 to the requester as a notice;
// nothing without a link or a requester.
void IpcReportRunEnd(DWORD requester, const char* text, int endCode);
