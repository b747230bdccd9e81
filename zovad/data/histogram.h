// The histogram of a trace's values and its statistics: equal bins between
// the smallest and the largest value (or the kept range of a user-ranged
// axis), the share of the values in each bin, mean, standard deviation,
// median and the 10th and 90th percentiles. A value of 9e30 or more is a
// missing value and takes no part in any of them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class PlotAxis;
struct PlotTrace;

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

// A new record with the number of divisions of the current plot window.
Histogram* HistogramCreate();
// Fills the record from the n values (sorted in place): with an automatic
// or no range on the x axis the values' extent becomes the record's, the
// axis's and the trace's range; links the record to the trace.
void HistogramCompute(int n, double* values, Histogram* histogram, PlotAxis* xAxis, PlotTrace* trace);

// Ascending order of two values, for sorting.
bool CompareDoubles(double a, double b);
// The fraction p (0 to 1) of k values sorted ascending: 0 for p outside
// 0..1 or no values, the first value for p = 0 or one value, the last for
// p = 1; else the value at position ceil(k p) counted from 1, or the mean of
// the values at k p and k p + 1 when k p is whole.
double SortedPercentile(int k, const double* values, double p);
