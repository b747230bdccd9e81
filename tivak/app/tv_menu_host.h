// The menu's readers of the document: the current window's library, its
// stimuli and its plot, from the list of window states.
#pragma once

class tvMenu;

// Fills the library and plot readers of menu's host (libraryOpen,
// libraryHasStimuli, plotPresent, zoomHistory) from the current window
// state, and has a change of a window's zoom history refresh menu's View
// items; the frame's readers stay as they are. The menu does it when it
// is made, and the disconnect when it goes.
void tvConnectMenuHost(tvMenu& menu);
void tvDisconnectMenuHost(tvMenu& menu);
