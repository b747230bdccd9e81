// The histogram of a trace's values: equal bins between a minimum and a
// maximum, the count and share of the values in each bin, and nine
// statistics. The viewer computes it (zovad/data/histogram.h); a trace and
// its plot's x variable hold it (PlotTrace::histogram), and the engine draws
// it in place of the trace (render/histogram_drawing.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Histogram {
  std::int16_t tag = 0;
  double minimum = 0;  // lower end of the first bin
  double maximum = 0;  // upper end of the last bin
  std::int16_t divisions = 0;
  std::vector<std::int32_t> counts;  // values in each bin
  std::int32_t samples = 0;          // values taken into account
  double mean = 0;
  double p10 = 0;
  double median = 0;
  double p90 = 0;
  double sigma = 0;
  std::vector<std::array<double, 2>> binEdges;    // lower and upper x of each bin as shown
  std::vector<std::array<double, 2>> binPercent;  // percentage of the samples in each bin, twice
};
