// Truncation-error step estimate: divided differences of every integrated
// state's history give the step that keeps the local error in tolerance.
#include "simulator/analyses/truncation_error.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/devices/diode.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {

// The trapezoidal rule's limit is shortened by this factor (1 / 1.633) when
// it rings.
constexpr double kRingingShrink = 0.612369871402327;
// The error term of every second-order step relative to the third
// difference of its state (the trapezoidal rule's, written to five places).
constexpr double kSecondOrderError = 0.08333;
// Devices of one letter between two polls of the window.
constexpr int kPollEvery = 200;

int CapacitorStates(DeviceRec* device, IntegratedStates* out) {
  auto* c = reinterpret_cast<CapacitorWork*>(device);
  out->slots = reinterpret_cast<const char*>(c->state);
  out->slotBytes = static_cast<int>(sizeof(CapacitorSlot));
  out->count = 1;
  out->offsets[0] = static_cast<int>(offsetof(CapacitorSlot, q) / sizeof(double));
  static_assert(offsetof(CapacitorSlot, i) == offsetof(CapacitorSlot, q) + sizeof(double));
  out->fluxTolerance = 0;
  return 1;
}

int InductorStates(DeviceRec* device, IntegratedStates* out) {
  auto* l = reinterpret_cast<InductorWork*>(device);
  out->slots = reinterpret_cast<const char*>(l->state);
  out->slotBytes = static_cast<int>(sizeof(InductorSlot));
  out->count = 1;
  out->offsets[0] = static_cast<int>(offsetof(InductorSlot, flux) / sizeof(double));
  static_assert(offsetof(InductorSlot, voltage) == offsetof(InductorSlot, flux) + sizeof(double));
  out->fluxTolerance = 1;
  return 1;
}

int DiodeStates(DeviceRec* device, IntegratedStates* out) {
  auto* d = reinterpret_cast<DiodeDevice*>(device);
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(DiodeState));
  out->count = 1;
  out->offsets[0] = static_cast<int>(offsetof(DiodeState, q) / sizeof(double));
  static_assert(offsetof(DiodeState, iq) == offsetof(DiodeState, q) + sizeof(double));
  out->fluxTolerance = 0;
  return 1;
}

// The row of every letter and, in letter order, the letters whose rows are
// set: the estimate visits these instead of all 26 letters. Both change
// only in SetIntegratedStates, together.
struct StateRows {
  IntegratedStatesFn row[26] = {};
  int letter[26] = {};
  int count = 0;
  constexpr StateRows() {
    row['C' - 'A'] = CapacitorStates;
    row['D' - 'A'] = DiodeStates;
    row['L' - 'A'] = InductorStates;
    FindLetters();
  }
  constexpr void FindLetters() {
    count = 0;
    for (int k = 0; k < 26; ++k)
      if (row[k] != nullptr) letter[count++] = 'A' + k;
  }
};
constinit StateRows gStateRows;

// The index of 'A'..'Z' (either case), -1 for any other letter.
int StateRowIndex(int letter) {
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// The values of the slot `back` points before the present one.
const double* SlotValues(const IntegratedStates& s, int back) {
  const int slot = (CurStateSlot - back + 8) & 3;
  return reinterpret_cast<const double*>(s.slots + static_cast<std::ptrdiff_t>(s.slotBytes) * slot);
}

// Asks for the cache lines of every examined pair in the four slots.
void PrefetchStates(const IntegratedStates& s) {
  constexpr std::ptrdiff_t kLine = 64;
  int low = s.offsets[0], high = s.offsets[0];
  for (int p = 1; p < s.count; ++p) {
    low = std::min(low, s.offsets[p]);
    high = std::max(high, s.offsets[p]);
  }
  for (int k = 0; k < 4; ++k) {
    const char* slot = s.slots + static_cast<std::ptrdiff_t>(s.slotBytes) * k;
    const char* from = slot + low * static_cast<std::ptrdiff_t>(sizeof(double));
    const char* to = slot + (high + 1) * static_cast<std::ptrdiff_t>(sizeof(double));
    for (const char* at = from; at <= to; at += kLine) __builtin_prefetch(at);
    __builtin_prefetch(to);
  }
}

}  // namespace

int SetIntegratedStates(int letter, IntegratedStatesFn fn) {
  const int k = StateRowIndex(letter);
  if (k < 0) return 0;
  gStateRows.row[k] = fn;
  gStateRows.FindLetters();
  return 1;
}

IntegratedStatesFn IntegratedStatesOf(int letter) {
  const int k = StateRowIndex(letter);
  return k < 0 ? nullptr : gStateRows.row[k];
}

double RoundStep(double m) {
  if (!(m > 0.0) || !std::isfinite(m)) return m;
  int e = 0;
  const double f = std::frexp(m, &e);
  return std::ldexp(std::floor(f * 10000.0 + 0.5) * 0.0001, e);
}

namespace {

// What every state of one estimate shares: the options, the steps and
// their sums.
struct StepTerms {
  double reltol, trtol, absTol, chgtol, h0, h1, h2, h01, h12, h0112;
};

StepTerms TermsOfThisStep() {
  StepTerms t;
  t.reltol = gOptions.reltol;
  t.trtol = gOptions.trtol;
  t.absTol = gOptions.abstol;
  t.chgtol = gOptions.chgtol;
  t.h0 = gTran->DELTAOLD[0];
  t.h1 = gTran->DELTAOLD[1];
  t.h2 = gTran->DELTAOLD[2];
  t.h01 = t.h0 + t.h1;
  t.h12 = t.h1 + t.h2;
  t.h0112 = t.h01 + t.h12;
  return t;
}

// The limit of one state. With ringingSettled the caller already counted a
// ringing state and only needs the limit when it could go below bestSoFar:
// the ringing test, which can only shorten the limit by kRingingShrink, is
// then left out where even the shortened limit would not be below it.
inline double LimitOfState(const StepTerms& t, int order, const double q[4], const double d[4], double abstol,
                           int* ringing, bool ringingSettled, double bestSoFar) {
  // The tolerance is the larger of the derivative's and the charge's; the
  // charge's, RELTOL of the stored size, becomes a derivative over a step.
  // Over the step just solved it would shrink the allowed step as that step
  // grows: a step lengthened to what the estimate allowed would be refused
  // at the very next point, on the same waveform. It is taken over the
  // allowed step itself, so the estimate is the step its own tolerance
  // keeps: with the error term e v^order of a step v, the larger of the
  // solutions of e v^order = TRTOL tolD and e v^order = TRTOL RELTOL Q / v.
  const double tolD = 0.5 * t.reltol * std::max(std::fabs(d[0]), std::fabs(d[1])) + abstol;
  const double charge = t.trtol * t.reltol * std::max({std::fabs(q[0]), std::fabs(q[1]), t.chgtol});

  if (order <= 1) {
    const double dd2 = ((q[0] - q[1]) / t.h0 - (q[1] - q[2]) / t.h1) / t.h01;
    const double e = std::max(t.absTol, 0.5 * std::fabs(dd2));
    return std::max(t.trtol * tolD / e, std::sqrt(charge / e));
  }

  const double c = (q[1] - q[2]) / t.h1;
  const double dd2 = ((q[0] - q[1]) / t.h0 - c) / t.h01;
  const double dd2old = (c - (q[2] - q[3]) / t.h2) / t.h12;
  // The third difference, with the middle step counted twice.
  const double dd3 = (dd2 - dd2old) / t.h0112;
  const double e = std::max(t.absTol, kSecondOrderError * std::fabs(dd3));
  double v = std::max(std::sqrt(t.trtol * tolD / e), std::cbrt(charge / e));
  if (ringingSettled && !(v * kRingingShrink < bestSoFar)) return v;

  // Ringing: two successive sign changes of the derivative, or a third
  // difference that is tiny next to the derivative's own second difference.
  const double small = 10.0 * tolD;
  double dv[3] = {d[0], d[1], d[2]};
  bool smallDerivatives = false;
  for (double& x : dv)
    if (std::fabs(x) < small) {
      x = 0.0;
      smallDerivatives = true;
    }
  bool rings = dv[0] * dv[1] < 0.0 && dv[1] * dv[2] < 0.0;
  if (!rings && !smallDerivatives) {
    const double ddd = ((dv[0] - dv[1]) / t.h0 - (dv[1] - dv[2]) / t.h1) / t.h01;
    rings = 30.0 * std::fabs(dd3) < 0.25 * std::fabs(ddd);
  }
  if (rings) {
    if (ringing != nullptr) ++*ringing;
    v *= kRingingShrink;
  }
  return v;
}

}  // namespace

double StateStepLimit(int order, const double q[4], const double d[4], double abstol, int* ringing) {
  return LimitOfState(TermsOfThisStep(), order, q, d, abstol, ringing, false, 0.0);
}

double EstimateStep(int order, double bound, int* method, DeviceRec** limiting) {
  double m = bound;
  DeviceRec* limit = nullptr;
  int ringing = 0;
  const StepTerms terms = TermsOfThisStep();
  // Only whether some state rang is asked for, and only by a second-order
  // estimate that reports its method.
  const bool methodWanted = order == 2 && method != nullptr;
  // A state that has stayed exactly 0 (a junction at zero bias, a charge
  // the model does not use) has the same limit as every other such state of
  // the same tolerance: it is worked out once, by the same rule.
  double zeroLimit[2] = {0.0, 0.0};
  bool zeroKnown[2] = {false, false};
  for (int i = 0; i < gStateRows.count; ++i) {
    const int letter = gStateRows.letter[i];
    const IntegratedStatesFn row = gStateRows.row[letter - 'A'];
    DeviceRec* dev = GetHeads(letter);
    if (dev == nullptr) continue;
    int seen = 0;
    // The states of the next device are asked for from memory while this
    // device's are examined.
    IntegratedStates nextStates;
    int nextHas = row(dev, &nextStates);
    if (nextHas) PrefetchStates(nextStates);
    for (; dev != nullptr; dev = dev->link) {
      if (++seen % kPollEvery == 0) PollUserAbort(1);  // the answer is the driver's business
      const IntegratedStates s = nextStates;
      const int has = nextHas;
      nextHas = dev->link != nullptr ? row(dev->link, &nextStates) : 0;
      if (nextHas) PrefetchStates(nextStates);
      if (has == 0) continue;
      const double tolerance = s.fluxTolerance ? gOptions.vntol : gOptions.abstol;
      // The slots from the present one back.
      const double* slot[4];
      for (int k = 0; k < 4; ++k) slot[k] = SlotValues(s, k);
      for (int p = 0; p < s.count; ++p) {
        const int at = s.offsets[p];
        const double q[4] = {slot[0][at], slot[1][at], slot[2][at], slot[3][at]};
        const double d[4] = {slot[0][at + 1], slot[1][at + 1], slot[2][at + 1], slot[3][at + 1]};
        double v;
        if (q[0] == 0.0 && q[1] == 0.0 && q[2] == 0.0 && q[3] == 0.0 && d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0) {
          const int kind = s.fluxTolerance ? 1 : 0;
          if (!zeroKnown[kind]) {
            const double zero[4] = {0.0, 0.0, 0.0, 0.0};
            int zeroRang = 0;
            zeroLimit[kind] = LimitOfState(terms, order, zero, zero, tolerance, &zeroRang, false, m);
            zeroKnown[kind] = zeroRang == 0;  // (a state of zeros never rings; else it is counted each time)
            ringing += zeroRang;
          }
          v = zeroLimit[kind];
        } else {
          const bool settled = ringing > 0 || !methodWanted;
          v = LimitOfState(terms, order, q, d, tolerance, &ringing, settled, m);
        }
        if (v < m) {
          m = v;
          limit = dev;
        }
      }
    }
  }
  if (order == 2 && method != nullptr) *method = ringing >= 1 ? INTEG_GEAR : INTEG_TRAPEZOIDAL;
  if (limiting != nullptr) *limiting = limit;
  return RoundStep(m);
}
