// The histogram of a trace's values and its statistics: equal bins between
// the smallest and the largest value (or the kept range of a user-ranged
// axis), the share of the values in each bin, mean, standard deviation,
// median and the 10th and 90th percentiles. A value of 9e30 or more is a
// missing value and takes no part in any of them.
#pragma once

#include "plot/model/histogram.h"

class PlotAxis;
struct PlotTrace;

// A new record with the number of divisions of the current plot window.
Histogram* HistogramCreate();
// A deep copy of the record, or null when no storage is left.
Histogram* HistogramCopy(const Histogram* histogram);
// Frees the trace's histogram: the plot whose x variable carries the same
// record loses that link, and the first trace of that plot's first y axis,
// when it is another trace, is freed and its slot emptied.
void HistogramFree(PlotTrace* trace);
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
double Quantile(int k, const double* values, double p);
