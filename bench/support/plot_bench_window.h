// The plot engine's benchmarks share one scene: a full-HD plot window of
// the viewer's own host, headless, in a private scratch folder, with one
// plot whose x axis the benchmark sets up; and a canvas that counts the
// lines it is asked for.
#pragma once

#include <memory>

#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "zovad/app/viewer_host.h"

constexpr int kBenchPlotWidth = 1920;
constexpr int kBenchPlotHeight = 1080;

// The window and the current records: after construction the window of
// class windowClass exists, the viewer's host is installed and data and
// cursors are the current window's records; no plot is made yet.
struct BenchPlotWindow {
  ViewerPlotHost host;
  std::unique_ptr<CDisplayOptions> options;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;

  explicit BenchPlotWindow(const char* windowClass, int width = kBenchPlotWidth, int height = kBenchPlotHeight);
  // Makes this scene's host and records the current ones again (for a
  // program with more than one scene).
  void MakeCurrent();
  // Lays the window out as the viewer does after making its plots.
  void Layout();
  // The screen canvas of the window.
  PlotCanvas& canvas();
};

// A trace of n values value(i, n) with its range computed.
PlotTrace* BenchTrace(const char* name, int n, double (*value)(int i, int n));

// Counts the lines drawn through it.
class CountingCanvas : public PlotCanvas {
 public:
  CountingCanvas(HWND hwnd, const PlotColorSet& colors) : PlotCanvas(1, hwnd, colors, nullptr, nullptr, 1) {}
  void Line(int x1, int y1, int x2, int y2) override {
    ++lines;
    PlotCanvas::Line(x1, y1, x2, y2);
  }
  long lines = 0;
};

// Enters a fresh scratch folder (private desktop and Windows folder, no
// screen), checks with ready() that the scene could be made and runs the
// benchmarks; the folder goes at exit; the program's exit code.
int RunPlotBenchmarks(int argc, char** argv, const char* prefix, bool (*ready)());
