// The viewer-wide state of the mouse over plot windows: where the last
// press or move was (device coordinates, y upwards), whether the left
// button is held and whether a cursor is being dragged. The plot window's
// mouse handlers read and write it. The mouse tool the menu commands chose
// is the label tools' toolCode (g_labelTool): a zoom tool sets it back to
// none when its release is handled.
#pragma once

#include "plot/model/label_tool_state.h"

// Mouse tools (toolCode) besides the label tools 1..8 and kToolMovePasted.
constexpr int kToolViewIn = 9;
constexpr int kToolViewOut = 10;
constexpr int kToolViewArea = 11;
constexpr int kToolPan = 12;  // re-centre on the point

struct PlotMouseState {
  int deviceX = 0, deviceY = 0;  // the last press or move
  int buttonHeld = 0;            // the left button is down
  int cursorDrag[2] = {0, 0};    // cursor 1 / cursor 2 follows the mouse
};

inline PlotMouseState g_plotMouse;
