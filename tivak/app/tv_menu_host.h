// The menu's readers of the document: the current window's library, its
// stimuli and its plot, from the list of window states.
#pragma once

class tvMenu;

// Fills the library and plot readers of menu's host (libraryOpen,
// libraryHasStimuli, plotPresent) from the current window state; the
// frame's readers stay as they are. Call it after the host is set.
void tvConnectMenuHost(tvMenu& menu);
