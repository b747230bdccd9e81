// Convolution history of impulse-response devices.
//
// The convolution y(t) = integral of h(tau) x(t - tau) is taken on the grid
// of the response: grid interval j carries the integral I[j] of the input
// over it, and the lag of r samples weighs the stretch [t - (r+1) dt,
// t - r dt], which covers the fraction 1 - o of interval n-1-r and o of
// interval n-r (t lies at fraction o of interval n). The intervals from the
// present one up to t are not in the history yet: their integrals come from
// the input modelled as linear between the last accepted point and t, and so
// are a constant plus a multiple of the present input.
#include "simulator/devices/convolution_history.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "simulator/analyses/integration.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"

namespace {

// Intervals that one evaluation may look ahead of the history; the driver's
// step ceiling of ten response steps keeps a step within it.
constexpr int kMaxAheadIntervals = 10;

// The records served by ConvInit and ConvUpdateAll, each with its DC gain.
struct ConvList {
  std::vector<std::pair<ConvRecord*, double>> entries;
};
ConvList gConvList;

int Blocks(const ConvRecord* c) { return c->length / kConvBlock; }

int RingPosition(const ConvRecord* c, long j) {
  long m = j % c->length;
  if (m < 0) m += c->length;
  return static_cast<int>(m);
}

float* HistoryCell(const ConvRecord* c, long j) {
  const int m = RingPosition(c, j);
  return &c->blocks[m / kConvBlock][kConvBlock + m % kConvBlock];
}

// An interval integral as constant + coef * (present input).
struct Linear {
  double constant;
  double coef;
};

}  // namespace

float ConvResponse(const ConvRecord* c, int k) {
  assert(k >= 0 && k < c->length);
  return c->blocks[k / kConvBlock][k % kConvBlock];
}

void ConvSetResponse(ConvRecord* c, int k, double value) {
  assert(k >= 0 && k < c->length);
  c->blocks[k / kConvBlock][k % kConvBlock] = static_cast<float>(value);
}

float ConvHistory(const ConvRecord* c, int j) { return *HistoryCell(c, j); }

void ConvRegister(ConvRecord* record, double dcGain) {
  if (record != nullptr) gConvList.entries.emplace_back(record, dcGain);
}

void ConvListClear() { gConvList.entries.clear(); }

int ConvListCount() { return static_cast<int>(gConvList.entries.size()); }

void ConvInit() {
  for (const auto& [record, gain] : gConvList.entries) ConvReset(record, gain);
}

void ConvReset(ConvRecord* c, double dcGain) {
  for (int b = 0; b < Blocks(c); ++b) std::fill_n(c->blocks[b] + kConvBlock, kConvBlock, 0.0f);
  c->baseInput = c->input;
  c->baseOutput = dcGain * c->baseInput;
  c->intervalStart = 0.0;
  c->input = 0.0;
  c->prevInput = 0.0;
  c->prevTime = 0.0;
  c->count = 0;
  c->constPart = 0.0;
  c->inputCoef = ConvResponse(c, 0) * c->dt;
}

void ConvUpdateAll() {
  for (const auto& entry : gConvList.entries) ConvUpdate(entry.first);
}

void ConvUpdate(ConvRecord* c) {
  const double t = gTran->TIME;
  const double dt = c->dt;
  const double span = t - c->prevTime;
  const double slope = span > 0.0 ? (c->input - c->prevInput) / span : 0.0;
  const auto inputAt = [c, slope](double tau) { return c->prevInput + slope * (tau - c->prevTime); };
  if (t - c->intervalStart >= dt) {
    // The present interval is complete: finish it, fill the whole intervals
    // the step passed, and start the one t lies in.
    double e = c->intervalStart + dt;
    const double rest = e - c->prevTime;
    *HistoryCell(c, c->count) += static_cast<float>(rest * (c->prevInput + 0.5 * slope * rest));
    while (t - dt > e) {
      ++c->count;
      *HistoryCell(c, c->count) = static_cast<float>(dt * inputAt(e + 0.5 * dt));
      e += dt;
    }
    ++c->count;
    *HistoryCell(c, c->count) = static_cast<float>((t - e) * inputAt(0.5 * (e + t)));
    c->intervalStart = e;
  } else {
    *HistoryCell(c, c->count) += static_cast<float>((c->prevInput + c->input) * span / 2.0);
  }
  c->prevTime = t;
  c->prevInput = c->input;
}

int ConvEvaluate(ConvRecord* c) {
  const double t = gTran->TIME;
  const double dt = c->dt;
  const long count = c->count;
  const int ahead = static_cast<int>(std::clamp(std::trunc((t - c->intervalStart) / dt), 0.0,
                                                static_cast<double>(kMaxAheadIntervals)));
  const long n = count + ahead;
  const double o = (t - ahead * dt - c->intervalStart) / dt;
  const double span = t - c->prevTime;

  // The integral of the linear input model over [a, b] by the midpoint rule.
  const auto piece = [c, span](double a, double b) {
    const double u = span > 0.0 ? (0.5 * (a + b) - c->prevTime) / span : 1.0;
    const double length = b - a;
    return Linear{length * c->prevInput * (1.0 - u), length * u};
  };
  const auto integral = [&](long j) {
    if (j < count) return Linear{*HistoryCell(c, j), 0.0};
    const double start = j == count ? c->prevTime : c->intervalStart + static_cast<double>(j - count) * dt;
    const double end = j == n ? t : c->intervalStart + static_cast<double>(j - count + 1) * dt;
    Linear l = piece(start, end);
    if (j == count) l.constant += *HistoryCell(c, count);
    return l;
  };

  const int last = c->length - 4;  // the last three samples are not used
  double constant = 0.0, coef = 0.0;
  // Lags that reach the intervals not yet in the history.
  for (int r = 1; r <= std::min(ahead, last); ++r) {
    const double R = ConvResponse(c, r);
    const Linear a = integral(n - 1 - r), b = integral(n - r);
    constant += R * ((1.0 - o) * a.constant + o * b.constant);
    coef += R * ((1.0 - o) * a.coef + o * b.coef);
  }
  // The other lags: two inner products over the history, the response read
  // forward and the ring backward, one block pointer each.
  const int first = ahead + 1;
  if (first <= last) {
    const int blocks = Blocks(c);
    int rBlock = first / kConvBlock, rOffset = first % kConvBlock;
    const float* response = c->blocks[rBlock];
    const int p = RingPosition(c, count - 1);
    int hBlock = p / kConvBlock, hOffset = p % kConvBlock;
    const float* history = c->blocks[hBlock] + kConvBlock;
    double newer = history[hOffset];  // I[n - r]
    double sumOlder = 0.0, sumNewer = 0.0;
    for (int r = first; r <= last; ++r) {
      if (--hOffset < 0) {
        hOffset = kConvBlock - 1;
        if (--hBlock < 0) hBlock = blocks - 1;
        history = c->blocks[hBlock] + kConvBlock;
      }
      const double older = history[hOffset];  // I[n - 1 - r]
      const double R = response[rOffset];
      sumOlder += R * older;
      sumNewer += R * newer;
      newer = older;
      if (++rOffset == kConvBlock && r < last) {
        rOffset = 0;
        response = c->blocks[++rBlock];
      }
    }
    constant += (1.0 - o) * sumOlder + o * sumNewer;
  }
  // The lag 0 sample weighs the stretch up to t itself.
  const double R0 = ConvResponse(c, 0);
  const Linear a = integral(n - 1), b = integral(n);
  constant += R0 * ((1.0 - o) * a.constant + b.constant);
  coef += R0 * ((1.0 - o) * a.coef + b.coef);

  c->constPart = constant;
  c->inputCoef = coef;
  return 0;
}

double TableSourceEval(const double* table, int entryCount, ExpRecord* expr, int n, double* values,
                       double* partials, int* segment) {
  for (int i = 0; i < n; ++i) partials[i] = 0.0;
  const double u = EvalExp(expr, n, values, partials);
  if (table == nullptr || entryCount <= 0) {
    for (int i = 0; i < n; ++i) partials[i] = 0.0;
    return 0.0;
  }
  int hint = segment != nullptr ? *segment : kTableNoHint;
  int exhausted = 0;
  double out = 0.0, slope = 0.0;
  TableLookup(table, entryCount, 2, &hint, entryCount, &exhausted, u, &out, &slope);
  if (segment != nullptr) *segment = hint;
  for (int i = 0; i < n; ++i) partials[i] *= slope;
  return out;
}
