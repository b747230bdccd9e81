// The Plot menu of the current stimulus window: Add_Plot, Delete_Plot,
// Unsync_Plot, Axis_Settings and the command word Digital_size, and taking
// the selected rows out of every plot of the window. The window state's
// per-plot tables follow the engine's plots wherever these put them.
#pragma once

class tvMenu;

// Takes the selected analog and digital rows out of every plot of the
// current window (the stimuli stay in the library); each changed plot is
// laid out again and the window redrawn. Whether any plot changed.
bool removeSelectedFromPlots();

// The commands on the current window; each answers whether it did
// anything.
bool plotAdd();
bool plotDelete();
bool plotUnsync();
// Runs the axis settings dialog: 1 OK, 2 Cancel.
int plotAxisSettings();
// The digital area's share of the plot and the row name length, through
// the digital plot size dialog: 1 OK, 2 Cancel.
int plotDigitalSize();

// Registers the Plot commands' handlers with menu, and takes them away.
void installPlotCommands(tvMenu& menu);
void uninstallPlotCommands(tvMenu& menu);
