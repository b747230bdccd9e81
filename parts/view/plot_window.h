// The model editor's plot windows: every plot window of the plot engine is
// a plain MDI child of class "PWplot" in the frame's MDI client, an engine
// PlotWindow (plot/window/plot_window.h: records, letters and "(A) "
// titles, drawing, mouse, cursors) that is also a window of the window
// layer (winlayer/wl_window.h), whose MDI child procedure hands it the
// messages. A window owns its plot records; the last of its plots deletes
// the window object (PlotFree), as in the engine.
//
// ptPlotWindows is the list of these windows as the model traces use it
// (parts/model/trace_frame.h); openPlotWindow brings up the window of a
// caption or makes a new one with the default plot.
#pragma once

#include <string>

#include "parts/model/trace_frame.h"
#include "plot/window/plot_window.h"
#include "winlayer/wl_window.h"

class CDisplayOptions;
struct CursorState;
struct PlotWindowData;

inline constexpr char kPlotWindowClass[] = "PWplot";

class ptPlotWindow : public PlotWindow, public wlWindow {
 public:
  // Registers "PWplot" once per process (1, or 0 when it cannot be).
  static int registerPlotClass();
  // The MDI child made in mdiClient with an empty title and the engine's
  // window created on it with options (creationFlag: no letter, and
  // maximised); the current plot records are the window's from then on.
  // Null when the child could not be made; a window whose canvas failed
  // comes back with creationFailed set, for its creator to free.
  static ptPlotWindow* make(HWND mdiClient, CDisplayOptions* options, int creationFlag);

  ~ptPlotWindow() override;

  // --- window layer operations ---
  void lButtonDown(int x, int y, UINT keys) override;
  void rButtonDown(int x, int y, UINT keys) override;
  void lButtonUp(int x, int y, UINT keys) override;
  // Ends the engine's drags and band; an armed view tool goes back one
  // entry of the tool stack and the status line is cleared.
  void rButtonUp(int x, int y, UINT keys) override;
  void mouseMove(int x, int y, UINT keys) override;
  void keyDown(UINT virtualKey, LPARAM keyData) override;
  // The engine's paint, then the current spec's data points over the first
  // plot when it is the current one.
  void paint() override;
  int eraseBackground(HDC dc) override { return 1; }
  void size(int state, int& width, int& height) override;
  // A plot's scroll bar: its code and position to the engine's scroll
  // object of the bar's control id.
  void scroll(WPARAM codeAndPosition, HWND bar, int vertical) override;
  void mdiActivate(HWND deactivated, HWND activated) override;
  // The engine's destroy step; the window's plots and records go with it.
  void destroy() override;
  void getMinMaxInfo(MINMAXINFO* info) override;
  int closing() override { return 1; }
  int registerClass() override { return registerPlotClass(); }

  // The window's own records (made before the window, freed after it).
  PlotWindowData* ownedData = nullptr;
  CursorState* ownedCursors = nullptr;

 private:
  explicit ptPlotWindow(HWND window);
};

// The open plot windows for the model traces: front to back in the engine's
// window list; activating one brings its MDI child up.
class ptPlotWindows : public tracePlotWindows {
 public:
  int windowCount() const override;
  std::string caption(int index) const override;
  PlotWindowData* records(int index) override;
  void activate(int index) override;
  // The data-point marks of the current window (parts/view/data_marks.h).
  void showDataPoints(int n, const double* x, const double* y) override;
  void rescaleAndRepaint() override;
};

// The plot window whose caption ("part - spec", without its "(A) " prefix)
// equals caption in any letter case brought to the front, or, with none
// open, a new window with the default plot titled caption: 1, or 0 when
// none could be made (the engine said why).
int openPlotWindow(const char* caption);
// Every plot window closed (its plots and records freed).
void closeAllPlotWindows();
