// The model traces' computation frame: every kind's getTraceData builds the
// x grid of a trace, computes one plot trace per family value with the
// kind's equations and hands grid and traces to the plot records of the plot
// window that shows the curve. The plot windows are reached through
// tracePlotWindows; plotRecordWindows keeps their records without a window
// system (the part tool, the tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"

class device;
class spec;
struct specTrace;

// The open plot windows, front to back, as the frame uses them.
class tracePlotWindows {
 public:
  virtual ~tracePlotWindows();
  virtual int windowCount() const = 0;
  virtual std::string caption(int index) const = 0;
  // The records of window index; its current plot exists.
  virtual PlotWindowData* records(int index) = 0;
  // Window index becomes the current one (front of the list, its records
  // current in the plot engine) and gets the keyboard focus.
  virtual void activate(int index) = 0;
  // The current window's data points: n entered points to mark.
  virtual void showDataPoints(int n, const double* x, const double* y) = 0;
  // The current window's axes are scaled to its traces and it is repainted.
  virtual void rescaleAndRepaint() = 0;
  // The caption of the current (first) window; false when none is open.
  bool currentCaption(std::string& out) const;
  // The letter number of window index (1 "A", 26 "Z", 27 "AA"): the
  // engine's window of its first plot; 0 when it has none.
  virtual int letter(int index);
};

// Plot windows as records only: each holds one plot; activating one makes
// its records the plot engine's current ones.
class plotRecordWindows : public tracePlotWindows {
 public:
  ~plotRecordWindows() override;
  // A window in front of the others; false when no storage is left.
  bool open(const std::string& caption);
  int windowCount() const override { return static_cast<int>(windows_.size()); }
  std::string caption(int index) const override { return windows_[static_cast<std::size_t>(index)].caption; }
  PlotWindowData* records(int index) override { return windows_[static_cast<std::size_t>(index)].data.get(); }
  void activate(int index) override;
  void showDataPoints(int n, const double* x, const double* y) override;
  void rescaleAndRepaint() override;
  // The letters follow the order the windows were opened in, from 1.
  int letter(int index) override { return windows_[static_cast<std::size_t>(index)].letter; }
  // The data points window index marks, as x then y.
  const std::vector<double>& dataX(int index) const { return windows_[static_cast<std::size_t>(index)].dataX; }
  const std::vector<double>& dataY(int index) const { return windows_[static_cast<std::size_t>(index)].dataY; }
  int repaints() const { return repaints_; }

 private:
  struct entry {
    std::string caption;
    std::unique_ptr<PlotWindowData> data;
    std::vector<double> dataX, dataY;
    int letter = 0;
  };
  std::vector<entry> windows_;
  int nextLetter_ = 1;
  int repaints_ = 0;
};

// The windows the frame draws into: the program's own, or, until it sets
// them, a list of records that holds no window.
tracePlotWindows& tracePlotWindowsInUse();
void useTracePlotWindows(tracePlotWindows* windows);

// A kind's model equations for one family value: the temperature T in
// kelvin, the part's parameter values (the family parameter replaced), the
// x grid, which the kind may change or shorten (the plot's x data: the
// change stays for the next family value), and y to fill (as long as the
// grid when done).
using traceEquations =
    std::function<void(const specTrace& trace, double T, std::vector<double>& params, std::vector<double>& x,
                       std::vector<double>& y)>;

// The frame: the curve titled title (null: from the current window's
// caption), its grid and traces computed with equations over part's values
// and drawn in the plot window that shows it. The point count, or -1 after
// a warning.
int computeModelTraces(spec& curves, const char* title, const device& part, const traceEquations& equations);
