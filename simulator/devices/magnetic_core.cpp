// The nonlinear magnetic core: field, magnetization and winding inductances.
#include "simulator/devices/magnetic_core.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {

constexpr double kMu0 = 1.2566370616e-6;          // H/m
constexpr double kFluxMu0 = 1.256637e-6;          // as the flux is formed
constexpr double kGaussPerAm = 0.012566370616;    // mu0 * 1e4: (A/m) -> gauss
constexpr double kOerstedPerAm = 0.012566371;     // 4 pi / 1000: (A/m) -> oersted
constexpr double kAmPerOersted = 79.57747;        // 1000 / (4 pi)
constexpr double kEulerGamma = 0.5772156649015329;
constexpr double kConvergenceFloor = 0.001;       // A/m
constexpr int kContinuedFractionLevels = 15;
constexpr int kManyLevels = 150;
constexpr double kFewLevelsFrom = 30.0;

double Param(const ModelRec* m, int cell, double dflt) {
  if (m == nullptr || cell >= m->cellCount) return dflt;
  const float v = m->cells[cell].value;
  if (ModelValueNotGiven(v)) return dflt;
  return static_cast<double>(v);
}

// The model the core is simulated with (a tolerance copy when it has one).
const ModelRec* CoreModel(const DeviceRec* k) {
  if (const ModelRec* m = DeviceWorkingModel(k)) return m;
  return DeviceModel(k);
}

// Walks the side blocks for the one of k.
CoreWork* FindCoreWork(const DeviceRec* k) {
  void** head = DevListHead(kCoreListCode);
  if (head == nullptr) return nullptr;
  for (auto* w = static_cast<CoreWork*>(*head); w != nullptr; w = static_cast<CoreWork*>(w->link))
    if (w->k == k) return w;
  return nullptr;
}

// e^-x Ei(x) by the power series, for 0 < |x| <= 50 (x >= -1).
double SeriesScaledEi(double x) {
  const double ax = std::fabs(x);
  double sum = 0.0;
  if (ax <= 1.0) {
    double power = 1.0;  // x^k / k!
    for (int k = 1; k < 200; ++k) {
      power *= x / k;
      const double term = power / k;
      sum += term;
      if (std::fabs(term) < 1e-16 * std::fabs(sum)) break;
    }
    return std::exp(-x) * (kEulerGamma + std::log(ax) + sum);
  }
  // 1 < x <= 50: each term scaled by e^-x on its own, so none overflows.
  const double lnx = std::log(x);
  double lnFact = 0.0;
  for (int k = 1; k < 400; ++k) {
    lnFact += std::log(static_cast<double>(k));
    const double term = std::exp(k * lnx - x - lnFact - std::log(static_cast<double>(k)));
    sum += term;
    if (term < 1e-16 * sum) break;
  }
  return std::exp(-x) * (kEulerGamma + lnx) + sum;
}

// e^-x Ei(x) by the continued fraction of e^z E1(z) with z = -x:
// 1/(z + 1 - 1/(z + 3 - 4/(z + 5 - ...))); Ei(x) = -E1(-x).
double FractionScaledEi(double x) {
  const double z = -x;
  // Close to |x| = 1 the fraction needs far more levels for full precision.
  const int levels = std::fabs(x) >= kFewLevelsFrom ? kContinuedFractionLevels : kManyLevels;
  double tail = 0.0;
  for (int n = levels; n >= 1; --n)
    tail = static_cast<double>(n) * n / (z + 2.0 * n + 1.0 - tail);
  return -1.0 / (z + 1.0 - tail);
}

// Irreversible magnetization for 0 <= h0, h1.
CoreCurve DirectIrreversible(const CoreParams& p, double m0, double h0, double h1) {
  const double man1 = p.ms * h1 / (h1 + p.a);
  if (h1 == h0) {
    // Not moved: the slope the walls would take in the direction they can go.
    return {m0, std::fabs(man1 - m0) / p.k};
  }
  // The field at which the anhysteretic curve meets m0 (none at or above MS).
  const double hc = m0 < p.ms ? m0 * p.a / (p.ms - m0) : std::numeric_limits<double>::infinity();
  double delta, start;
  if (h1 >= h0) {
    if (h1 <= hc) return {m0, 0.0};
    delta = 1.0;
    start = std::max(h0, hc);
  } else {
    if (h1 >= hc) return {m0, 0.0};
    delta = -1.0;
    start = std::min(h0, hc);
  }
  const double m = 1.0 / (delta * p.k);
  const double o = Expn((start - h1) * m);
  const double t = ScaledExpIntegral(m * (start + p.a));
  const double v = ScaledExpIntegral(m * (h1 + p.a));
  const double m1 = (p.a * m * (t * o - v) - o + 1.0) * p.ms + m0 * o;
  return {m1, m * (man1 - m1)};
}

}  // namespace

// --- the model -------------------------------------------------------------------
CoreParams CoreParamsOf(const ModelRec* model) {
  CoreParams p;
  p.level = Param(model, 0, p.level);
  p.area = Param(model, 1, p.area);
  p.path = Param(model, 2, p.path);
  p.pack = Param(model, 3, p.pack);
  p.gap = Param(model, 4, p.gap);
  p.ms = Param(model, 5, p.ms);
  p.a = Param(model, 6, p.a);
  p.c = Param(model, 7, p.c);
  p.k = Param(model, 8, p.k);
  return p;
}

CoreCurve CoreAnhysteretic(const CoreParams& p, double h) {
  const double d = std::fabs(h) + p.a;
  return {p.ms * h / d, p.ms * p.a / (d * d)};
}

CoreCurve CoreIrreversible(const CoreParams& p, double m0, double h0, double h1) {
  if (p.k <= 0.0) return CoreAnhysteretic(p, h1);
  if (h0 * h1 >= 0.0) {
    if (h0 < 0.0 || h1 < 0.0) {
      const CoreCurve r = DirectIrreversible(p, -m0, -h0, -h1);
      return {-r.m, r.slope};
    }
    return DirectIrreversible(p, m0, h0, h1);
  }
  // The field crosses zero: to zero first, then on from there.
  const CoreCurve atZero = CoreIrreversible(p, m0, h0, 0.0);
  return CoreIrreversible(p, atZero.m, 0.0, h1);
}

double ScaledExpIntegral(double x) {
  if (x == 0.0) return 0.0;
  if (x > 50.0 || x <= -1.0) return FractionScaledEi(x);
  return SeriesScaledEi(x);
}

// --- side blocks and output --------------------------------------------------------
CoreWork* CoreWorkOf(DeviceRec* k) {
  if (k == nullptr || DeviceModel(k) == nullptr) return nullptr;
  if (CoreWork* w = FindCoreWork(k)) return w;
  void* mem = DevAlloc(kCoreListCode, sizeof(CoreWork));
  if (mem == nullptr) return nullptr;
  void* link = *static_cast<void**>(mem);
  auto* w = new (mem) CoreWork();
  w->link = link;  // DevAlloc chained the block; keep the chain
  w->k = k;
  return w;
}

bool CoreOutputValue(const DeviceRec* k, int which, double* value) {
  if (value != nullptr) *value = 0.0;
  if (k == nullptr || DeviceModel(k) == nullptr) return false;
  if (value != nullptr)
    if (const CoreWork* w = FindCoreWork(k)) *value = which == 0 ? w->b : w->hOut;
  return true;
}

// --- the load --------------------------------------------------------------------------
int CoreLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  auto* rec = reinterpret_cast<CouplingRec*>(device);
  if (rec->kind != kCouplingInductors) return 0;
  CoreWork* w = CoreWorkOf(device);
  if (w == nullptr) return 0;
  const CoreParams p = CoreParamsOf(CoreModel(device));
  const bool tran = analysisType == SOLVE_TRAN_POINT;
  const double pathM = p.path * 0.01;
  const double gapM = p.gap * 0.01;
  const double ac = p.area * rec->size.value * 1e-4;
  const double coupling = rec->coupling.value;

  const int n = rec->inductorCount;
  InductorWork* windings[kCouplingMaxInductors];
  for (int i = 0; i < n; ++i) windings[i] = reinterpret_cast<InductorWork*>(BoundDevice(rec->inductors[i]));
  auto turns = [&](int i) { return InductorValue(windings[i]) * coupling; };

  CoreRingEntry& e0 = w->ring[CurStateSlot & 3];
  CoreRingEntry& e1 = w->ring[(CurStateSlot + 3) & 3];
  CoreRingEntry& e2 = w->ring[(CurStateSlot + 2) & 3];

  // 1. The field strength.
  double ni = 0.0, h = 0.0, mirr = 0.0, man = 0.0, mp = 0.0;
  bool limited = false;
  bool hasPrediction = false;
  switch (iterMode) {
    case LOAD_SMALL_SIGNAL:
      h = e0.h;
      mirr = e0.mirr;
      man = e0.man;
      ni = pathM * w->hOut * kAmPerOersted;
      break;
    case LOAD_TRAN_INIT:
      e0 = e1;
      e2 = e1;
      h = e0.h;
      mirr = e0.mirr;
      man = e0.man;
      ni = pathM * w->hOut * kAmPerOersted;
      break;
    case LOAD_JUNCTION:
      for (int i = 0; i < n; ++i)
        if (windings[i] != nullptr && windings[i]->rec.ic.value != NOT_GIVEN)
          ni += turns(i) * windings[i]->rec.ic.value;
      h = ni / pathM;
      man = CoreAnhysteretic(p, h).m;
      mirr = p.k <= 0.0 ? man : CoreIrreversible(p, 0.0, 0.0, h).m;
      break;
    case LOAD_PREDICT: {
      const double h1 = gTran->DELTAOLD[1];
      const double r = h1 != 0.0 ? gTran->DELTA / h1 : 0.0;
      h = e1.h + (e1.h - e2.h) * r;
      man = e1.man + (e1.man - e2.man) * r;
      mirr = e1.mirr;
      e0 = e1;
      for (int i = 0; i < n; ++i)
        if (windings[i] != nullptr) ni += turns(i) * Voltage(windings[i]->br);
      mp = (h - e0.h) * w->chi + e0.m;
      hasPrediction = true;
      break;
    }
    default: {
      mirr = tran ? e1.mirr : e0.mirr;
      man = e0.man;
      for (int i = 0; i < n; ++i)
        if (windings[i] != nullptr) ni += turns(i) * Voltage(windings[i]->br);
      if (gapM == 0.0) {
        h = ni / pathM;
      } else {
        h = (ni / gapM + w->chi * e0.h - e0.m) / (pathM / gapM + w->chi);
        if (!tran) {
          if (std::fabs(h) > std::fabs(ni) / pathM) {
            h = ni / pathM;
            limited = true;
          }
          if (ni * h < 0.0) {
            h = 0.0;
            limited = true;
          }
        }
      }
      mp = (h - e0.h) * w->chi + e0.m;
      hasPrediction = true;
      break;
    }
  }

  // 2. The magnetization.
  const double s = 1.0 / (p.c + 1.0);
  const CoreCurve anh = CoreAnhysteretic(p, h);
  man = anh.m;
  double m = anh.m, chi = anh.slope;
  if (p.k > 0.0) {
    const CoreCurve irr = (tran && iterMode != LOAD_TRAN_INIT) ? CoreIrreversible(p, e1.mirr, e1.h, h)
                                                               : CoreIrreversible(p, 0.0, 0.0, h);
    mirr = irr.m;
    m = (p.c * anh.m + irr.m) * s;
    chi = (p.c * anh.slope + irr.slope) * s;
  } else {
    mirr = anh.m;
  }

  // 3. Convergence (the initialising modes form no prediction: converged).
  int notConverged = 0;
  if (hasPrediction)
    notConverged = (limited || std::fabs(m - mp) >= gOptions.reltol * std::max(std::fabs(m), std::fabs(mp)) +
                                                        kConvergenceFloor)
                       ? 1
                       : 0;

  // 4. The stored point and the outputs.
  e0 = {h, mirr, man, m};
  w->chi = chi;
  w->dman = anh.slope;
  w->b = (h + m) * kGaussPerAm;
  w->hOut = ni / pathM * kOerstedPerAm;

  // 5. The windings.
  const double mueff = 1.0 / (1.0 / (p.pack * (chi + 1.0)) + gapM / pathM);
  for (int i = 0; i < n; ++i) {
    InductorWork* l = windings[i];
    if (l == nullptr) continue;
    const double nt = turns(i);
    l->leff = kMu0 * nt * nt * ac * mueff / pathM;
    if (tran) l->state[CurStateSlot & 3].flux = ac * p.pack * nt * (h + m) * kFluxMu0;
  }
  return notConverged;
}

int CoreReserve2(DeviceRec* device) {
  auto* rec = reinterpret_cast<CouplingRec*>(device);
  if (rec->kind != kCouplingInductors || DeviceModel(device) == nullptr) return 1;
  CouplingWork* w = CouplingWorkOf(rec);
  if (w == nullptr || !w->hasCore) return 1;
  // The windings share one flux: each winding's branch equation depends on
  // the current of every other winding (the mutual stamps of the load loop),
  // so those entries must exist in the matrix. Without them the Newton
  // iteration runs on a Jacobian without the coupling and a loaded
  // transformer does not converge.
  for (int j = 0; j < w->count; ++j)
    for (int m = j + 1; m < w->count; ++m) {
      if (w->inductors[j] == nullptr || w->inductors[m] == nullptr) continue;
      const int bj = w->inductors[j]->br, bm = w->inductors[m]->br;
      if (!Reserve(bj, bm) || !Reserve(bm, bj)) return 0;
    }
  return 1;
}


double CoreOutput(const DeviceRec* k, int which) {
  double v = 0.0;
  CoreOutputValue(k, which, &v);
  return v;
}

void CoreCheckModel(ModelRec* m) {
  constexpr int kHelpCoreLevel = 329;
  if (ModelCellByName(m, "LEVEL") == 1.0f) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpCoreLevel);
    SimError(0, "Invalid model Level for CORE %s", ModelNameOf(m));
  }
}

int CoreWritesTerminalValues(const DeviceRec* k) { return k->model != nullptr; }

double CoreTerminalValue(const DeviceRec* k, int terminal, int) { return CoreOutput(k, terminal - 1); }
