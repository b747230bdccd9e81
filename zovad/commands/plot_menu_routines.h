// The routines of the viewer's Plot, View, cursor (Tools) and Window menus
// and of their tool buttons: each works on the current plot window, its
// current plot and that plot's current y axis, writes its command line to
// the command log first, reads its argument lines from the playing command
// source instead of asking, and repaints what changed. A routine that finds
// nothing to work on (no current window, no y axis to delete, all 20 plots
// made, cursors hidden) does nothing and records nothing.
#pragma once

// Menu command identifiers of these routines (the command language's table
// sends the same ones).
constexpr unsigned kCmdPlotAc = 32784;
constexpr unsigned kCmdPlotAddPlot = 32785;
constexpr unsigned kCmdPlotAddYAxis = 32786;
constexpr unsigned kCmdPlotDc = 32787;
constexpr unsigned kCmdPlotDeletePlot = 32788;
constexpr unsigned kCmdPlotDeleteYAxis = 32789;
constexpr unsigned kCmdPlotDigitalSize = 32790;
constexpr unsigned kCmdPlotTransient = 32791;
constexpr unsigned kCmdPlotUnsync = 32792;
constexpr unsigned kCmdPlotXAxisSettings = 32793;
constexpr unsigned kCmdPlotYAxisSettings = 32794;
constexpr unsigned kCmdPlotSelect = 32931;
constexpr unsigned kCmdViewArea = 32825;
constexpr unsigned kCmdViewFit = 32826;
constexpr unsigned kCmdViewIn = 32827;
constexpr unsigned kCmdViewOut = 32828;
constexpr unsigned kCmdViewPan = 32829;
constexpr unsigned kCmdViewPrevious = 32830;
constexpr unsigned kCmdViewRedraw = 32831;
constexpr unsigned kCmdCursorDisplay = 32796;
constexpr unsigned kCmdCursorMax = 32797;
constexpr unsigned kCmdCursorMin = 32798;
constexpr unsigned kCmdCursorNext = 32799;
constexpr unsigned kCmdCursorPeak = 32800;
constexpr unsigned kCmdCursorPoint = 32801;
constexpr unsigned kCmdCursorPrevious = 32802;
constexpr unsigned kCmdCursorSearch = 32803;
constexpr unsigned kCmdCursorSlope = 32804;
constexpr unsigned kCmdCursorTrough = 32805;
constexpr unsigned kCmdCursorFreeze = 32919;
constexpr unsigned kCmdMarkDataPoints = 32920;
constexpr unsigned kCmdLogX = 32925;
constexpr unsigned kCmdLogY = 32926;
constexpr unsigned kCmdRestoreLastSession = 32934;
constexpr unsigned kCmdPrintCursorText = 3400;
constexpr unsigned kCmdSelectWindowByFile = 32946;
constexpr unsigned kCmdDisplayControl = 32806;
constexpr unsigned kCmdOptions = 32815;
constexpr unsigned kCmdSimulationMessages = 32816;
constexpr unsigned kCmdCopyToClipboard = 32795;
// The keyboard shortcuts of the cursor commands: 32935 display, 32936
// freeze, 32937 max, 32938 min, 32939 next transition, 32940 peak, 32941
// next point, 32942 previous transition, 32943 search, 32944 slope, 32945
// trough.
constexpr unsigned kCmdCursorKeyFirst = 32935;
constexpr unsigned kCmdCursorKeyLast = 32945;

// --- Plot menu ---------------------------------------------------------------------------

// The analyses OnPlotAnalysis switches to.
constexpr int kPlotAnalysisAc = 1;
constexpr int kPlotAnalysisDc = 2;
constexpr int kPlotAnalysisTransient = 3;
// The kind bit of an analysis (1 AC, 2 DC, 4 transient), 0 for none.
int PlotAnalysisMask(int which);
// "Plot AC", "Plot DC", "Plot Transient": the window shows the other
// analysis of its data files. The view history goes, the cursors are
// hidden, the window leaves its message summary, the window as it was is
// saved as "LAST SESSION", the sections of the analysis are chosen (the
// section question may ask), and the window is built anew over them with
// one empty plot. 1 when switched; 0 when the first data file has no such
// analysis (nothing recorded) or the choice was cancelled.
int OnPlotAnalysis(int which);
// The sections of the analysis (kind bit 1 AC, 2 DC, 4 transient) chosen
// again for the current window, as Plot AC, DC and Transient choose them,
// without recording a line: the cursors are hidden, the window leaves its
// message summary and is saved as "LAST SESSION", the section question
// asks, and the document's variable tables and the window are built anew
// over the chosen sections (the sections before come back when the new
// ones cannot be read). The section selection's count; 0 when there is no
// current plot or document, or the choice was cancelled: the sections, the
// tables and the traces then stay, but the cursors, the message summary
// and a Fourier or performance view, ended before the question, stay off.
int ReselectSectionsAndRebuild(int mask);

// "Plot Add_Y_Axis": a new, current y axis on the current plot (at most 3;
// none on a histogram plot).
void OnAddYAxis();
// "Plot Delete_Y_Axis": the current y axis goes with its traces and, after
// an OK to "%s They will also be deleted", its labels. Cursors on it move to
// the first axis with traces; cursors on later axes follow theirs; without
// analog traces left the cursors are hidden. Nothing with one y axis.
void OnDeleteYAxis();
// The cursor records after y axis gone of plot plotIndex (which held
// tracesHeld traces) was removed: a cursor on it moves to the first axis
// that holds traces (trace 0 there), one on a later axis moves down with
// its trace position less tracesHeld. 0 when the plot has no analog trace
// left (the caller hides the cursors), else 1.
int CursorsFollowDeletedYAxis(int plotIndex, int gone, int tracesHeld);
// "Plot Add_Plot": a plot sharing the current plot's x axis after it
// (fewer than 20 plots).
void OnAddPlot();
// "Plot Delete_Plot": the current plot goes (the window keeps one).
void OnDeletePlot();
// "Plot Unsync_Plot": the current plot gets its own x axis.
void OnUnsyncPlot();
// "Plot Select" (replay only): reads the plot number and makes that plot
// current; records the command and the number.
void OnSelectPlot();
// The digital percentages the digital-size question offers for a plot with
// digitalTraces traces: from 200 / n (rounded) up to 100 less that, or 66
// to 67 when the lower limit is not below the upper one. 0 for no traces.
int DigitalSizeOffer(int digitalTraces, int* low, int* high);
// The Log X tool button: "Plot X_Axis_Settings", then the x-axis dialog,
// not shown, switches the scale and records "Log" or "Linear" and "OK".
void OnToggleLogX();
// The Log Y tool button: "Plot Y_Axis_Settings", "Log" or "Linear", then
// "OK" when the current y axis changed, else "Cancel".
void OnToggleLogY();
// "Plot X_Axis_Settings" and "Plot Y_Axis_Settings": the axis dialogs.
void OnXAxisSettings();
void OnYAxisSettings();

// --- View menu ----------------------------------------------------------------------------

// What OnViewCommand does.
constexpr int kViewFit = 1;
constexpr int kViewIn = 2;
constexpr int kViewOut = 3;
constexpr int kViewArea = 4;
constexpr int kViewPrevious = 5;
constexpr int kViewPan = 7;
// "View Fit", "In", "Out", "Area", "Previous", "Pan_new_center": In, Out,
// Pan and Area read their points ("%lg, %lg") from a playing source and
// record them ("%.15g, %.15g"); without a source the mouse tool starts.
void OnViewCommand(int which);
// "View Redraw": every plot window repainted.
void OnViewRedraw();

// --- cursors ------------------------------------------------------------------------------

// The cursors shown or hidden ("Tools Cursor_Display" recorded when
// record); keep hides them without erasing.
void ToggleCursorDisplay(int keep, int record);
// "Tools Cursor_Freeze".
void OnCursorFreeze();
// Runs search command text for the active cursor over its trace within the
// plot's visible x range and moves the cursor to the found point. For the
// fixed commands ("sfpe" ...) the second letter becomes "f" or "b" by the
// cursor's direction. 1 when the cursor moved; 0 with cursors hidden or
// after "Could not find specified point" on the status line.
int RunCursorSearch(const char* command, int keepDirection);
// "Tools Cursor_Search": the search dialog with the last search command;
// after OK its text becomes the last one and runs.
void OnCursorSearch();
// "Tools Cursor_Next" (1) and "Tools Cursor_Previous" (-1).
void OnCursorTransition(int direction);

// --- the window and its tool buttons -------------------------------------------------------

// Mark Data Points (tool button 32920) is the display switch
// SetMarkDataPoints(-1, 1) of settings/display_switches.h.
// Restore LAST SESSION: restores the display "LAST SESSION" when the
// analysis shown has one; nothing otherwise.
void OnRestoreLastSession();
// Print Cursor Text: asks for a ".cur" file, records "Write to File" and
// the path, and writes the cursor read-out into it; a file that cannot be
// created is reported ("Cannot open file '%s'").
void OnPrintCursorText();

// "Window Select_by_file" (replay only): reads a data-file name (blanks
// around it trimmed) and activates the first plot window whose data
// includes that loaded file; nothing when none does or no source plays.
// Needs no current window.
void OnSelectWindowByFile();

// "Tools Simulation_Errors": the window's simulation message summary shown
// (nothing, and nothing recorded, when the window has none). 1 when shown.
int OnSimulationMessages();
// "Tools Clipboard": the plot window drawn into the clipboard as a bitmap;
// the status line says how it went. The copy's result: 0 copied, 1 not
// copied, 2 clipboard unavailable, 3 the display cannot copy; -1 with no
// window.
int OnCopyPlotToClipboard();
// "Window Close" (recorded): 1 when the window is to be closed. The only
// window of a message summary whose dialog is open, when not minimised,
// stays instead while it holds something to empty (a trace, a second plot,
// digital rows, the message pane): cursors hidden, labels, plots and the
// message pane removed; then 0.
int OnWindowClose(int minimised);

// "Tools Display_Control": the display list of the window's analysis in
// the display control dialog; a display chosen there is restored (the
// group's view history emptied first).
void OnDisplayControl();
// "Tools Options": the options dialog, which applies and records the
// changes itself.
void OnOptions();

// Runs the routine of menu command id: 1 when id is one of this module's,
// else 0.
int PlotMenuCommand(unsigned id);
