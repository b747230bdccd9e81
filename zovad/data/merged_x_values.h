// The merged x values of the loaded sections: one common list of x values
// on which traces over several sections (stepped runs, Monte Carlo runs,
// appended files) are evaluated; how many of them fall in an interval; and
// whether every section holds one single value at the same x.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/model/x_axis_data.h"

class DUzavuZer;

// One x value list (plot/model/x_axis_data.h), held by the document and
// shared with the x axes that show its sections.
struct MergedXValues : XValueList {};

// Rebuilds the document's merged x values from its analog sections (the
// x columns are loaded first). 1, or 0 when the x values could not be
// loaded (the list is then empty).
int MergedXValuesBuild(DUzavuZer& document);

// The same after the rows of a growing file were read: with one analog
// section the x values it gained are appended to the merged values (those
// before stay), otherwise the values are built afresh.
int MergedXValuesExtend(DUzavuZer& document);

// The number of points that restricting x to [min(a, b), max(a, b)] gives:
// the merged values inside, plus one for each interval end that is not the
// first or last of them (with no value inside, the ends alone).
std::int32_t MergedXValuesCountIn(const MergedXValues& merged, double a, double b);

// 1 when every analog section with rows has exactly one row and all share
// their first x value (also with no such section), else 0.
std::int32_t SectionsOneValueEach(const DUzavuZer& document);
