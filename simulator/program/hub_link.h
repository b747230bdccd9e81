// The simulator's link to the application manager (the hub): registration at
// start-up, unregistration at the end, and the report of a requested run's
// end. Library-index mode has no link: nothing is registered or sent.
#pragma once

#include "platform/window/wintypes_ui.h"

// Registers as "SorvanAD" (protocol 117707) with the main window; when the
// manager is missing it is started with the arguments "-I <iniPath>".
// True when registered. Not to be called in library-index mode.
bool SimIpcRegister(HWND mainWindow, const char* iniPath);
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
