// The Edit menu's Add: before a new transition is placed, the window's
// minimum X resolution is checked against the shown range (a range that
// holds fewer than two steps leaves no room to place anything), then the
// current window waits for the click that places it.
#pragma once

#include <string>

class tvMenu;

// The question asked when the range lo..hi holds fewer than two steps of
// resolution r ("" when it holds two or more).
std::string minXResolutionQuestion(double lo, double hi, double r);

// The question of minXResolutionQuestion for the current plot, when there
// is one: Cancel answers false; Yes runs Plot Axis_Settings through menu
// first; No goes on.
bool checkMinXResolution(tvMenu& menu);

void installEditCommands(tvMenu& menu);
void uninstallEditCommands(tvMenu& menu);
