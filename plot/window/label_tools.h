// The label mouse tools of a plot window: starting a label tool from a menu
// command, placing and stretching the new label as a rubber figure,
// fixing it, the polyline's segments one release after another, selecting
// labels by click, Shift-click or rubber band, dragging the selection or
// the labels just pasted, and ending any tool. The plot window's mouse
// handlers call the three handlers below with device points (y upwards);
// the state lives in g_labelTool and the window's mouseState.
#pragma once

// Label tools (toolCode 1..8).
constexpr int kToolText = 1;
constexpr int kToolLine = 2;
constexpr int kToolPolyline = 3;
constexpr int kToolArrow = 4;
constexpr int kToolBox = 5;
constexpr int kToolCircle = 6;
constexpr int kToolEllipse = 7;

// Mouse states (PlotWindowData::mouseState). A press sets 0..3 (on an
// unselected label, on a selected one, inside the finished band, on
// nothing), 4..7 the same with Shift.
constexpr int kMousePressUnselected = 0;
constexpr int kMousePressSelected = 1;
constexpr int kMousePressInBand = 2;
constexpr int kMousePressNothing = 3;
constexpr int kMouseShiftOffset = 4;
constexpr int kMouseDragging = 8;
constexpr int kMouseBandReplace = 9;
constexpr int kMouseBandAdd = 10;
constexpr int kMouseToolWaiting = 12;
constexpr int kMouseToolStretching = 13;
constexpr int kMouseIdle = 14;

// Press codes of LabelMouseDown.
constexpr int kPressPlain = 2;
constexpr int kPressShift = 1;

// The status-line prompts of the label tools.
extern const char kLabelTextPrompt[];       // "Enter text label: "
extern const char kLabelTextTitle[];        // "Text Label"
extern const char kLabelInclinationPrompt[];  // "Enter the inclination angle: "
extern const char kLabelEllipseTitle[];     // "Ellipse Label"

// Starts label tool 1..8 on the current plot of the current window.
void LabelToolStart(int tool);
// Ends the current tool or drag: tool 0, mouse state 14.
void PlotToolEnd();
// A press in the analog area of the current plot (tools 0 and 8 only):
// press kPressPlain without Shift, any other with Shift.
void LabelMouseDown(int press, int x, int y);
void LabelMouseMove(int x, int y);
// A release; color is the selection colour (2).
void LabelMouseUp(int x, int y, int color);
// The labels just pasted (selected) follow the mouse from (x, y): tool 13,
// mouse state 8. Answers the drag-start hook (0).
int LabelDragStart(int x, int y);
// Fixes the segment the polyline tool stretches at (x, y).
void PolylineAddSegment(int x, int y, int color);
// Asks for a number in the text dialog showing *value as "%.0lf": 1 with
// *value for a number, 0 for a text that is no number or a cancelled
// dialog, -1 for an empty answer (*value kept).
int PromptNumber(double* value, const char* prompt, const char* title);
