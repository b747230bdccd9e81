// The model editor's plot windows: every plot window of the plot engine is
// a plain MDI child of class "PWplot" in the frame's MDI client, the window
// layer's plot window (winlayer/wl_plot_window.h: the engine's window as an
// MDI child, which owns its plot records) with the data sheet's points
// drawn over the first plot.
//
// ptPlotWindows is the list of these windows as the model traces use it
// (parts/model/trace_frame.h); openPlotWindow brings up the window of a
// caption or makes a new one with the default plot.
#pragma once

#include <string>

#include "parts/model/trace_frame.h"
#include "winlayer/wl_plot_window.h"

class CDisplayOptions;
struct CursorState;
struct PlotWindowData;

inline constexpr char kPlotWindowClass[] = "PWplot";

class ptPlotWindow : public wlPlotWindow {
 public:
  // Registers "PWplot" once per process (1, or 0 when it cannot be).
  static int registerPlotClass();
  // The MDI child made in mdiClient with an empty title and the engine's
  // window created on it with options (creationFlag: no letter, and
  // maximised); the current plot records are the window's from then on.
  // Null when the child could not be made; a window whose canvas failed
  // comes back with creationFailed set, for its creator to free.
  static ptPlotWindow* make(HWND mdiClient, CDisplayOptions* options, int creationFlag);

  // The engine's paint, then the current spec's data points over the first
  // plot when it is the current one.
  void paint() override;
  // The curve the window shows becomes the part's current one.
  void mdiActivate(HWND deactivated, HWND activated) override;
  int registerClass() override { return registerPlotClass(); }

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
  // The window's own letter, which it keeps while Window Close leaves it
  // without plots.
  int letter(int index) override;
  // Window index titled caption (shown behind its letter prefix).
  void setCaption(int index, const char* caption);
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
