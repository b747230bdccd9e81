// The stimulus editor's plot windows: MDI children of class "PWplot" over
// the plot engine's window (winlayer/wl_plot_window.h) with the operations
// the stimulus editor does its own way: the title shows the library and
// its modified mark, the mouse selects stimulus traces and digital
// transitions, the status line shows the position in the stimulus's units,
// a double click opens the dialog of what it hits, a dragged range over the
// digital rows selects the transitions in it, and View Previous steps back
// through the plot group's zoom history.
#pragma once

#include <string>
#include <vector>

#include "winlayer/wl_plot_window.h"

class CDisplayOptions;
class stimBase;
struct stimElement;

inline constexpr char kStimPlotWindowClass[] = "PWplot";

// A selected digital transition or repeat loop of a window: plot, y axis 3
// (the digital rows), the element, the stimulus, the row, the time, and
// whether it marks a loop.
struct stimTransitionMark {
  int plot = 0;
  int yAxis = 3;
  stimElement* entry = nullptr;
  stimBase* stimulus = nullptr;
  int row = 0;
  int selected = 1;
  int repeat = 0;
  double time = 0;
};

// The shown title of a library: the path whole when mode equals the
// window's own title mode ownMode; else the part below currentDir when the
// path lies inside it, else the path without its drive letter (a path with
// none stays whole); " *" behind it while modified.
std::string stimLibraryTitle(const char* path, int mode, int ownMode, bool modified, const char* currentDir);

class stimPlotWindow : public wlPlotWindow {
 public:
  // Registers the class once per process (1, or 0 when it cannot be).
  static int registerStimPlotClass();
  // The MDI child made in mdiClient with an empty title and the engine's
  // window on it (options; creationFlag: no letter, and maximised); the
  // current plot records are the window's from then on. Null when the
  // child could not be made; a window whose canvas failed comes back with
  // creationFailed set, for its creator to free.
  static stimPlotWindow* make(HWND mdiClient, CDisplayOptions* options, int creationFlag);

  ~stimPlotWindow() override;

  void lButtonDown(int x, int y, UINT keys) override;
  void lButtonUp(int x, int y, UINT keys) override;
  void mouseMove(int x, int y, UINT keys) override;
  void lButtonDblClk(int x, int y, UINT keys) override;
  // Escape during a transition drag gives the drag up (nothing moves),
  // then goes to the engine's keys.
  void keyDown(UINT virtualKey, LPARAM keyData) override;
  int registerClass() override { return registerStimPlotClass(); }

  // The title of the window's library path (mode: 0 as every caller of
  // the editor passes), " *" behind it while modified.
  void setLibraryTitle(const char* path, int mode, bool modified);

  // The zoom history of the current plot's x group: pushZoom records the
  // ranges of every plot of plot's group before a zoom; popZoom (View
  // Previous) goes back to the current plot's last record: 0 when it has
  // none (nothing happens); dropZoom forgets the last record of the group.
  int pushZoom(int plot);
  int popZoom();
  void dropZoom();

  // The transition or loop of digital row row of plot plot at device point
  // (x, y) marked (1), or nothing there (0); a click on a clock row selects
  // the row (2). The allowance: pixelAllowanceForDigitalTransitions pixels
  // beside a transition still hit it.
  int hitTransition(int plot, int x, int y);
  // The mark of entry (a transition or a loop) of stimulus in row row of
  // plot: found, or made at the head of the marks.
  stimTransitionMark& markTransition(int plot, stimElement* entry, stimBase* stimulus, int row);
  // The marks no longer selected forgotten.
  void dropUnselectedMarks();
  // Every transition of each non-clock row of plot between device rows
  // yLow..yHigh and times t0..t1 (either order) marked: the count.
  int markRange(int plot, int xA, int xB, int yLow, int yHigh);
  // The mark written to the command log while one is open: "Edit Select"
  // (or "Edit Shift_Select" while the selection state is 10), "Plot n",
  // "Y_Axis Digital", and for a transition its stimulus, its number among
  // the stimulus's transitions and its time.
  void logSelection(const stimTransitionMark& mark) const;
  // The status line text for device point (x, y): "(t)" over digital
  // rows, "(t, v)" over an analog area, "" elsewhere.
  std::string positionText(int x, int y) const;

  // A press at device point (x, y) that hit the transition at the head of
  // marks: when that one was selected before (was among before), every
  // selected transition is dragged with it. True when the drag began.
  bool beginTransitionDrag(int x, int y, const std::vector<stimTransitionMark>& before, bool constrain);

  // Called after the zoom history changed, for the View Previous item.
  static void (*zoomHistoryChanged)();

  // The selected transitions and loops, newest first.
  std::vector<stimTransitionMark> marks;

 private:
  explicit stimPlotWindow(HWND window);
  // The click a started insertion waits for, at device point (x, y).
  void insertTransitionAt(int x, int y);
  // The drag's line from the reference transition to the pointer, drawn
  // in invert mode (a second call erases it).
  void drawDragLine() const;
  int m_dragRowY = 0;
  bool m_dragLineShown = false;
};
