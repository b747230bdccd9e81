// The model editor's Trace, Plot, View and Window commands over its plot
// windows: selecting a trace by name from a command text, removing the
// selected family value (Edit Cut), emptying a window (Window Close),
// choosing a plot window by its letters, the view commands (Fit, In, Out,
// Area, Previous, Pan) and the enabled states of these menus.
//
// Each plot window shows one spec curve of the part in hand, named by the
// window's caption ("part - spec"). The windows are the model traces' list
// (parts/model/trace_frame.h): the first is the active and current one.
// The dispatcher (parts/app/pt_menu.h) writes the log lines of its table
// (Edit Cut, Window Close, ...); the handlers here write the View lines and
// read their argument lines from the command source that plays.
#pragma once

#include <string>

#include "platform/window/wintypes_ui.h"

class device;
class ptMenu;
class tracePlotWindows;
struct specTrace;

// What the commands ask of the program's frame.
class partsPlotFrame {
 public:
  virtual ~partsPlotFrame() = default;
  // The owner of the boxes.
  virtual HWND mainWindow() = 0;
  // The part in hand, null without one.
  virtual device* currentPart() = 0;
  virtual int partWindowOpen() = 0;
  // The part window is the active MDI child.
  virtual int partWindowActive() = 0;
  // The part closed as Close Part closes it: unsaved changes asked about,
  // every plot window emptied.
  virtual void closePart() = 0;
  // The menu and toolbar states brought up to date.
  virtual void refreshMenu() = 0;
  // A toolbar button's state (print the plot, the log switches of x and y).
  virtual void enableToolbarCommand(UINT command, bool on) = 0;
  // The part window's spec list, null without the window.
  virtual HWND specList() = 0;
  // The plot of the current part's spec titled title shown in its plot
  // window; negative when there is no such spec or no window.
  virtual int showTrace(const char* title) = 0;
};

class partsPlotCommands {
 public:
  explicit partsPlotCommands(partsPlotFrame& frame) : m_frame(frame) {}

  // The handlers of 513 (Edit Cut), 769, 770, 1025 to 1027, 1075, 1076, 1281 to
  // 1287, 1793, 1794 and 1799 registered with the dispatcher, and taken away
  // again.
  void registerWith(ptMenu& menu);
  static void unregisterFrom(ptMenu& menu);

  // Trace Select: reads the plot, y-axis and name lines (or "search" and a
  // name) from the playing source and selects the trace; nothing without
  // one.
  void traceSelect(int addToSelection);
  // The trace named name (any case; then "V(name)") on y axis axis of plot
  // plot of the current window selected alone, or added to the selection;
  // in quiet mode only traces another program added take part and a miss
  // is silent. 1 when a trace was selected.
  int findTraceByName(int plot, int axis, const char* name, int addToSelection, int quiet);
  // Trace Add: the add-trace dialog (DLGADDTR) over the active window's
  // trace, then the curve drawn again unless cancelled; the answer word
  // goes to the log.
  void traceAdd();
  // Edit Cut's first step: the selected family value of the active window's
  // curve removed and the curve drawn again.
  void traceDelete();
  void windowClose();
  // Plot Display: the plots of the curve list's selected curves (ten at
  // most), each logged with the window it went to; while a command file
  // plays, the plot of the curve its next line names.
  void plotDisplay();
  // Plot X or Y Axis Settings: the axis dialog over the current plot of
  // the active window and its spec curve (the dispatcher logged the
  // command's line).
  void axisSettings(bool yAxes);
  // The x axis of the current plot between logarithmic and linear; a range
  // that holds 0 stays linear, with a message. The y toggle switches the
  // current y axis through the engine's y switch, which refuses a data
  // range that holds 0. Each is recorded as the lines its axis dialog
  // replays.
  void toggleXLog();
  void toggleYLog();
  // Window Select_PlotWindow: reads the window letters from the playing
  // source.
  void selectPlotWindow();
  // View item 1 to 7 (6 is the dispatcher's); restoreCursor is the pointer
  // the dispatcher puts back, the click pointer while a click is awaited.
  void view(UINT item, HCURSOR& restoreCursor);

  // The menu states of the plot commands (the frame's refresh calls
  // updatePlotMenus; the part window disables them while it is active).
  void enablePlotMenus(ptMenu& menu);
  void disablePlotMenus(ptMenu& menu);
  void updatePlotMenus(ptMenu& menu);

 private:
  // The active window's curve and its trace record, null when none.
  specTrace* activeTrace(device** part, std::string* title);
  void refreshEditCut(ptMenu& menu);
  void updateViewPreviousItem(ptMenu& menu);

  partsPlotFrame& m_frame;
};
