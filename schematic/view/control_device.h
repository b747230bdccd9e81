// The output device the views draw into a window with, made over a dialog
// control: the wizard pages show symbols in an owner-drawn control with it.
//
// Only what the dialogs call is declared here so far; the views define it.
#pragma once

#include "platform/window/wintypes_ui.h"

class COutputDevice;

// A new device drawing into control's client area, its base extent the
// size of that area; the caller owns it. Null when none can be made.
COutputDevice* CreateControlDevice(HWND control);
