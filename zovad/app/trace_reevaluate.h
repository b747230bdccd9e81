// Rebuilding the traces of a plot group from their texts, after a change of
// x variable or x data: every trace with a text is compiled anew together
// with its section siblings. The new traces are made first and put in place
// only when every text compiled, so a text that no longer compiles leaves
// the old traces as they were.
#pragma once

#include <vector>

struct PlotTrace;

// The traces of a group made anew, axis by axis, not yet in place. What is
// not installed is freed with the record.
class RebuiltTraces {
 public:
  RebuiltTraces() = default;
  ~RebuiltTraces();
  RebuiltTraces(const RebuiltTraces&) = delete;
  RebuiltTraces& operator=(const RebuiltTraces&) = delete;

  // Makes the traces of every y axis of the group of plot plotIndex from
  // their texts. false, with nothing made, after "Zovad internal error:
  // code 0010\n" when a text no longer compiles.
  bool Make(int plotIndex);
  // Puts the traces made in place of the old ones (freed), then checks and
  // scales each axis: a logarithmic automatic axis whose data range holds 0
  // becomes linear ("Y range values (%g,%g) include 0 -- reverting to
  // linear scale."). 1 when every axis kept its number of traces and every
  // axis with traces has a range, else 0.
  int Install();

 private:
  struct AxisTraces {
    int plotIndex;
    int axisIndex;
    std::vector<PlotTrace*> traces;
  };
  void FreeAll();
  std::vector<AxisTraces> axes_;
};

// Rebuilds every trace of the group of plot plotIndex from its text (see
// RebuiltTraces): 1 when every trace came back unchanged in number and every
// axis with traces has a range; 0 otherwise, and 0 with the old traces kept
// when a text no longer compiles.
int PlotReevaluateTraces(int plotIndex);
