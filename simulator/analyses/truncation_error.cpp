// Truncation-error step estimate: divided differences of every integrated
// state's history give the step that keeps the local error in tolerance.
#include "simulator/analyses/truncation_error.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "simulator/program/run_record.h"
#include "simulator/devices/diode.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {

// The trapezoidal rule's limit is shortened by this factor (1 / 1.633) when
// it rings.
constexpr double kRingingShrink = 0.612369871402327;
// The error terms of the second-order steps relative to the third divided
// difference of the state: those of the trapezoidal rule (1/12) and of the
// second-order backward difference (2/9), each doubled. A charge's
// tolerance is measured against its whole stored size, so with the plain
// constants an oscillator's period comes out several per cent long; the
// doubled ones keep it within one per cent for a few per cent more steps.
constexpr double kTrapezoidalError = 2.0 * 0.08333;
constexpr double kGearError = 2.0 * 0.2222;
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

struct StateRows {
  IntegratedStatesFn row[26] = {};
  StateRows() {
    row['C' - 'A'] = CapacitorStates;
    row['D' - 'A'] = DiodeStates;
    row['L' - 'A'] = InductorStates;
  }
};
StateRows gStateRows;

double StateAt(const IntegratedStates& s, int back, int offset) {
  const int slot = (CurStateSlot - back + 8) & 3;
  const char* p = s.slots + static_cast<std::ptrdiff_t>(s.slotBytes) * slot;
  const double* values = reinterpret_cast<const double*>(p);
  return values[offset];
}

}  // namespace

IntegratedStatesFn* IntegratedStatesRow(int letter) {
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  if (letter < 'A' || letter > 'Z') return nullptr;
  return &gStateRows.row[letter - 'A'];
}

double RoundStep(double m) {
  if (!(m > 0.0) || !std::isfinite(m)) return m;
  int e = 0;
  const double f = std::frexp(m, &e);
  return std::ldexp(std::floor(f * 10000.0 + 0.5) * 0.0001, e);
}

double StateStepLimit(int order, const double q[4], const double d[4], double abstol, int* ringing, bool gearStep) {
  const double reltol = gOptions.reltol;
  const double trtol = gOptions.trtol;
  const double absTol = gOptions.abstol;
  const double h0 = gTran->DELTAOLD[0], h1 = gTran->DELTAOLD[1], h2 = gTran->DELTAOLD[2];

  const double tolD = 0.5 * reltol * std::max(std::fabs(d[0]), std::fabs(d[1])) + abstol;
  const double tolQ =
      reltol * std::max({std::fabs(q[0]), std::fabs(q[1]), gOptions.chgtol}) / gTran->DELTA;
  const double tol = std::max(tolD, tolQ);

  if (order <= 1) {
    const double dd2 = ((q[0] - q[1]) / h0 - (q[1] - q[2]) / h1) / (h0 + h1);
    return trtol * tol / std::max(absTol, 0.5 * std::fabs(dd2));
  }

  const double c = (q[1] - q[2]) / h1;
  const double dd2 = ((q[0] - q[1]) / h0 - c) / (h0 + h1);
  const double dd2old = (c - (q[2] - q[3]) / h2) / (h1 + h2);
  // The third divided difference spans the three steps.
  const double dd3 = (dd2 - dd2old) / (h0 + h1 + h2);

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
    const double ddd = ((dv[0] - dv[1]) / h0 - (dv[1] - dv[2]) / h1) / (h0 + h1);
    rings = 30.0 * std::fabs(dd3) < 0.25 * std::fabs(ddd);
  }

  const double error = gearStep ? kGearError : kTrapezoidalError;
  double v = std::sqrt(trtol * tol / std::max(absTol, error * std::fabs(dd3)));
  if (rings) {
    if (ringing != nullptr) ++*ringing;
    v *= kRingingShrink;
  }
  return v;
}

double EstimateStep(int order, double bound, int* method, DeviceRec** limiting) {
  double m = bound;
  DeviceRec* limit = nullptr;
  int ringing = 0;
  // The error term of the step just solved (the order-raise estimate after
  // a first-order step asks about a trapezoidal one).
  const bool gearStep = order == 2 && gTran->order == 2 && method != nullptr && *method == INTEG_GEAR;
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    const IntegratedStatesFn row = *IntegratedStatesRow(letter);
    if (row == nullptr) continue;
    int seen = 0;
    for (DeviceRec* dev = GetHeads(letter); dev != nullptr; dev = dev->link) {
      if (++seen % kPollEvery == 0) PollUserAbort(1);  // the answer is the driver's business
      IntegratedStates s;
      if (row(dev, &s) == 0) continue;
      const double tolerance = s.fluxTolerance ? gOptions.vntol : gOptions.abstol;
      for (int p = 0; p < s.count; ++p) {
        double q[4], d[4];
        for (int k = 0; k < 4; ++k) {
          q[k] = StateAt(s, k, s.offsets[p]);
          d[k] = StateAt(s, k, s.offsets[p] + 1);
        }
        const double v = StateStepLimit(order, q, d, tolerance, &ringing, gearStep);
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
