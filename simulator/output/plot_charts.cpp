// Line-printer charts of the listing.
//
// Owns the axis rounding, the scale lines, the chart lines with their
// symbols, grid dots and digital cells, and the DC/transient chart body.
// The column table, the symbols and the options come from the driver's
// state (gListing, output/listing_output.h).
#include "simulator/output/plot_charts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/output_requests.h"

namespace {

// Step factors of a linear axis, in the order they are tried.
constexpr double kStepFactors[] = {1, 2, 5, 10, 20};
constexpr int kStepFactorCount = 5;
constexpr double kEpsilon = 1e-12;

// Chart geometry by WIDTH.
struct ChartGeometry {
  int area;        // plot area width n (characters)
  int grid;        // a dot at every area position divisible by this
  int digitalStep; // width given up per step for digital cells
};
constexpr ChartGeometry kGeometry80 = {53, 13, 12};
constexpr ChartGeometry kGeometry132 = {105, 26, 24};

constexpr int kScaleDivisions = 4;
constexpr int kDigitalCell = 5;
constexpr int kTagWidth = 13;

const char kRule[] = "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _";
const char kRuleWide[] = " _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _";
const char kClosing[] = "- - - - - - - - - - - - - - - - - - - - - - - - - -";
const char kLabelGap[] = "             ";
const char kNoMemory[] = "out of memory process .PLOT";

bool Wide() { return gListing.width == 132; }
const ChartGeometry& Geometry() { return Wide() ? kGeometry132 : kGeometry80; }

// Steps given up to the digital cells (e of the chart geometry).
int DigitalSteps(int digitalCount) {
  if (digitalCount <= 0) return 0;
  return std::max(1, (kDigitalCell * digitalCount - 2) / Geometry().digitalStep);
}

// Width of the analog area of a chart line.
int AreaWidth(int digitalCount) {
  if (gListing.columnCount <= 1) return 1;  // no analog column: the single '.'
  const int n = Geometry().area - Geometry().digitalStep * DigitalSteps(digitalCount);
  return std::max(1, n);
}

char Filler(int position) { return position % Geometry().grid == 0 ? '.' : ' '; }

// Area position of a value, or -1 when it does not show.
int AreaPosition(const ListingColumn& c, double value, int n) {
  double p;
  if (c.scale == kScaleLog) {
    const double lo = std::log10(c.low), hi = std::log10(c.high);
    p = std::ceil((std::log10(std::max(value, 1e-20)) - lo) / (hi - lo) * (n - 1));
  } else {
    p = std::trunc((value - c.low) / (c.high - c.low) * (n - 1) + 0.501);
  }
  if (!(p >= 0.0) || p >= n) return -1;
  return static_cast<int>(p);
}

// One digital cell: the state drawn with the variable's symbol.
void AppendDigitalCell(std::string* line, int state, char symbol) {
  const int start = static_cast<int>(line->size());
  std::string cell;
  switch (state & 7) {
    case kDigState0: cell = std::string(1, symbol); break;
    case kDigState1: cell = std::string("  ") + symbol; break;
    case kDigStateX: cell = {symbol, 'X', symbol}; break;
    case kDigStateR: cell = {symbol, 'R', symbol}; break;
    case kDigStateF: cell = {symbol, 'F', symbol}; break;
    default: cell = {symbol, 'Z', symbol}; break;
  }
  *line += cell;
  while (static_cast<int>(line->size()) < start + kDigitalCell) *line += Filler(static_cast<int>(line->size()));
}

// Chart lines of a DC or transient chart.
class ChartLines : public ListingRowSink {
 public:
  ChartLines(int digitalCount, bool firstIsAnalog) : digitalCount_(digitalCount), firstIsAnalog_(firstIsAnalog) {}
  void Row(const double* row, const int* states) override { PlotLine(row, digitalCount_, states, firstIsAnalog_); }

 private:
  int digitalCount_;
  bool firstIsAnalog_;
};

}  // namespace

// --- axis rounding ---------------------------------------------------------------------

void PlotNiceScale(int kind, double first, double second, int divisions, double* low, double* high,
                   int* divisionsOut) {
  const int n = std::max(1, divisions);
  if (kind == kScaleLog) {
    double lo = std::min(std::fabs(first), std::fabs(second));
    const double hi = std::max(std::fabs(first), std::fabs(second));
    if (!(lo > 0.0)) lo = std::min(1e-20, hi > 0.0 ? hi : 1e-20);  // no logarithm of 0
    const double b = std::floor(std::log10(lo) + kEpsilon);
    const double a = std::ceil(std::log10(std::max(hi, lo)) - kEpsilon);
    const double decades = n * std::ceil(std::max(a - b, static_cast<double>(n)) / n);
    *low = std::pow(10.0, b);
    *high = *low * std::pow(10.0, decades);
    if (second < 0) {
      *low = -*low;
      *high = -*high;
    }
    return;
  }

  double lo = std::min(first, second), hi = std::max(first, second);
  if ((lo == 0.0 && hi == 0.0) || std::fabs(hi - lo) / std::max(std::fabs(lo), std::fabs(hi)) < 0.0001) {
    // A flat column: widen the range around its value.
    if (lo >= 0) {
      hi = 1.5 * lo + kEpsilon;
      lo = 0.5 * lo - kEpsilon;
    } else {
      hi = 0.5 * lo + kEpsilon;
      lo = 1.5 * lo - kEpsilon;
    }
  }
  const double raw = (hi - lo) / n;
  double p = std::trunc(std::log10(raw));
  if (raw < 1) p -= 1;
  const double m = std::pow(10.0, p);
  int start = 3;  // factor 10 when none of 1, 2, 5 qualifies
  for (int i = 0; i < 3; ++i)
    if (raw / m < kStepFactors[i] + kEpsilon) {
      start = i;
      break;
    }
  for (int i = start; i < kStepFactorCount; ++i) {
    const double step = kStepFactors[i] * m;
    const double gq = lo / step, hq = hi / step;
    double g = std::trunc(gq), h = std::trunc(hq);
    if (gq < 0 && std::fabs(gq - g) > kEpsilon) g -= 1;
    if (hq > 0 && std::fabs(hq - h) > kEpsilon) h += 1;
    if (h - g <= n) {
      const long long spare = static_cast<long long>(h - g) - n;  // 0 or negative
      double l = static_cast<double>(spare / 2) * step + g * step;
      l = std::min(l, lo);
      double top = l + n * step;
      top = std::max(top, hi);
      *low = l;
      *high = top;
      *divisionsOut = n;
      break;
    }
  }
  if (n == 1 && lo * hi < 0) *divisionsOut = 1;
  if (second < first) std::swap(*low, *high);
}

// --- scale lines and chart lines ---------------------------------------------------------

void PlotScaleHeader(int digitalCount) {
  const int columns = gListing.columnCount;
  std::vector<bool> shown(static_cast<std::size_t>(columns), false);
  for (int i = 1; i < columns; ++i) {
    ListingColumn& c = gListing.columns[i];
    if (c.explicitRange) continue;
    int unused = kScaleDivisions;
    double lo = c.low, hi = c.high;
    PlotNiceScale(c.scale, c.low, c.high, kScaleDivisions, &lo, &hi, &unused);
    c.low = lo;
    c.high = hi;
  }
  const int divisions = kScaleDivisions - DigitalSteps(digitalCount);
  for (int i = 1; i < columns; ++i) {
    if (shown[static_cast<std::size_t>(i)]) continue;
    const ListingColumn& c = gListing.columns[i];
    std::string tag = "(";
    for (int j = i; j < columns; ++j) {
      const ListingColumn& other = gListing.columns[j];
      if (shown[static_cast<std::size_t>(j)] || other.low != c.low || other.high != c.high) continue;
      tag += gListing.symbols[j];
      shown[static_cast<std::size_t>(j)] = true;
    }
    tag += ')';
    while (static_cast<int>(tag.size()) < kTagWidth) tag += '-';
    ToOutFile("\n%s ", tag.c_str());
    for (int k = 0; k <= divisions; ++k) {
      double label;
      if (c.scale == kScaleLog) {
        const double lo = std::log10(c.low), hi = std::log10(c.high);
        label = std::pow(10.0, lo + (hi - lo) * k / divisions);
      } else {
        label = c.low + k * (c.high - c.low) / divisions;
      }
      ToOutFile(" %12s%s", NumToText(label, 0, 4), Wide() && k < divisions ? kLabelGap : "");
    }
  }
  ToOutFile("\n                       %s%s\n", kRule, Wide() ? kRuleWide : "");
}

void SortPlotPositions(int* positions, char* symbols, int count) {
  // Neighbours are exchanged only when out of order, so equal positions
  // keep their column order.
  for (int last = count - 1; last > 1; --last)
    for (int j = 1; j < last; ++j)
      if (positions[j] > positions[j + 1]) {
        std::swap(positions[j], positions[j + 1]);
        std::swap(symbols[j], symbols[j + 1]);
      }
}

void PlotLine(const double* row, int digitalCount, const int* states, bool firstIsAnalog) {
  const int columns = gListing.columnCount;
  const int n = AreaWidth(digitalCount);

  char head = '?';
  if (!firstIsAnalog && digitalCount > 0 && states != nullptr) DigitalStateChar(states[0], &head);
  std::string x = NumToText(row[0], 0, 3);
  if (firstIsAnalog && columns > 1)
    ToOutFile("%11s%11s", x.c_str(), NumToText(row[1], 0, 3));
  else
    ToOutFile("%11s   %-8c", x.c_str(), head);

  // The area: symbols where the columns fall, 'X' where several meet.
  std::string line;
  if (columns <= 1) {
    line = ".";
  } else {
    int positions[kListingMaxColumns] = {};
    char symbols[kListingMaxColumns] = {};
    for (int i = 1; i < columns; ++i) {
      positions[i] = AreaPosition(gListing.columns[i], row[i], n);
      symbols[i] = gListing.symbols[i];
    }
    SortPlotPositions(positions, symbols, columns);
    line.assign(static_cast<std::size_t>(n), ' ');
    for (int p = 0; p < n; ++p) line[static_cast<std::size_t>(p)] = Filler(p);
    for (int i = 1; i < columns; ++i) {
      const int p = positions[i];
      if (p < 0) continue;
      const bool shared = (i > 1 && positions[i - 1] == p) || (i + 1 < columns && positions[i + 1] == p);
      line[static_cast<std::size_t>(p)] = shared ? 'X' : symbols[i];
    }
  }

  // The digital cells after the area.
  for (int j = 0; j < digitalCount; ++j) {
    const int symbolIndex = std::min(columns + j, kListingMaxColumns - 1);
    AppendDigitalCell(&line, states != nullptr ? states[j] : -1, gListing.symbols[symbolIndex]);
  }
  if (digitalCount > 0)
    while (static_cast<int>(line.size()) < Geometry().area) line += Filler(static_cast<int>(line.size()));
  ToOutFile(" %s\n", line.c_str());
}

void PlotClosingRule() { ToOutFile("%74s - %s\n\n\n", kClosing, Wide() ? kClosing : ""); }

// --- the DC and transient chart body ----------------------------------------------------

void PlotChart(const OutputItem* group, int kind, FILE* plotFile, FILE* digitalFile) {
  // 1. The digital variables of the group.
  std::vector<int> nodes;
  const OutputItem* end = ListingGroupEnd(group);
  for (const OutputItem* item = group; item != end; item = item->link)
    if (item->kind == kItemDigital) nodes.push_back(ListingDigitalIndex(item));
  PlotScaleHeader(static_cast<int>(nodes.size()));

  // 2.-4. The lines.
  ChartLines lines(static_cast<int>(nodes.size()), group->kind != kItemDigital);
  ListingWalkRows(kind, plotFile, gListing.plotEnd, digitalFile, nodes, &lines, kNoMemory);

  // 5. The closing rule.
  PlotClosingRule();
}
