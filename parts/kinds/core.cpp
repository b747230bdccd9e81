#include "parts/kinds/core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/msgbox.h"
#include "parts/fit/fit_engine.h"
#include "parts/kinds/kind_fit.h"
#include "parts/kinds/kind_texts.h"
#include "parts/fit/numeric.h"
#include "parts/model/trace_frame.h"

modelParam coreParamTable[CORE_PARAM_COUNT];

namespace {

// "Out of system memory - save your library and exit" (the trace frame's).
constexpr unsigned kTextOutOfMemory = 12238;

// name, value, default, lower, upper, fixed, curve
const modelParam kCoreDefaults[CORE_PARAM_COUNT] = {
    {"LEVEL", 2, 2, 1, 2, 1, -1},          {"GAP", 0, 0, 0, 1e30, 0, -1},
    {"MS", 1e6, 1e6, 1, 1e30, 0, 0},       {"A", 1000, 1000, 1, 1e30, 0, 0},
    {"C", 0.2, 0.2, 0.01, 1e30, 0, 0},     {"K", 500, 500, 1, 1e30, 0, 0},
    {"AREA", 0.1, 0.1, 1e-6, 1e30, 0, -1}, {"PATH", 1, 1, 1e-6, 1e30, 0, -1},
    {"PACK", 1, 1, 1e-6, 1e30, 0, -1},
};

// The initial relative permeability: its name is the micro sign of the
// stored texts' character set followed by "i".
specValue g_coreInitialPermeability[] = {{"\xE6i", 1000, 1e-30, 1e30, 1}};

const specCurve kCoreCurves[] = {
    {"HC", "Hysteresis Curve", 1, "H (Oers.)", "B (Gauss)", {}, {}, 0, -1e30, 1e30, -1e30, 1e30, 1,
     g_coreInitialPermeability, 0},
};

const specTrace kCoreTraces[] = {
    {"Hysteresis Curve", "B (Gauss)", 1, 501, 0, 0, 0, -2, 2, "H (Oersteds)", 10, 1, -1, -1,
     {27.0}, 3, 0, 0, {CORE_MS, CORE_A, CORE_C, CORE_K, -1, -1, -1, -1}},
};

// Whether the work copy holds a core's nine records.
bool workCopyIsCore() {
  const paramWorkCopy& w = workCopy();
  return w.params && w.paramCount == CORE_PARAM_COUNT && w.params[CORE_MS].name &&
         std::strcmp(w.params[CORE_MS].name, "MS") == 0;
}

// The parameters the equations read: the work copy while it holds a core's.
const modelParam* coreValues() { return workCopyIsCore() ? workCopy().params : coreParamTable; }

// The four values the equations read, put into the work copy for one
// computation and put back when it ends.
class coreTrialValues {
 public:
  coreTrialValues(double ms, double a, double c, double k) {
    if (!workCopyIsCore()) workCopy().refresh(coreParamTable, CORE_PARAM_COUNT);
    params_ = workCopyIsCore() ? workCopy().params : coreParamTable;
    const double values[4] = {ms, a, c, k};
    for (int i = 0; i < 4; ++i) {
      saved_[i] = params_[CORE_MS + i].value;
      params_[CORE_MS + i].value = values[i];
    }
  }
  ~coreTrialValues() {
    for (int i = 0; i < 4; ++i) params_[CORE_MS + i].value = saved_[i];
  }
  coreTrialValues(const coreTrialValues&) = delete;
  coreTrialValues& operator=(const coreTrialValues&) = delete;

 private:
  modelParam* params_;
  double saved_[4];
};

// The stop test of the fitting step: at least 100 iterations, at most
// 10001; in between, stop on a small best or an agreeing simplex.
int coreStopTest(int iteration, double worst, double best) {
  if (iteration < 100) return 0;
  if (iteration > 10000) return 1;
  if (std::fabs(best) < 0.001) return 1;
  return std::fabs(worst - best) / ((std::fabs(worst) + std::fabs(best)) / 2) < 0.001 ? 1 : 0;
}

}  // namespace

void coreResetTable() { std::memcpy(coreParamTable, kCoreDefaults, sizeof coreParamTable); }

double coreAnhysteretic(double h, double* slope) {
  const modelParam* p = coreValues();
  const double ms = p[CORE_MS].value, a = p[CORE_A].value;
  const double d = a + std::fabs(h);
  if (slope) *slope = ms * a / (d * d);
  return ms * h / d;
}

double coreIrreversible(double m1, double h1, double h2, double* slope) {
  const modelParam* p = coreValues();
  const double ms = p[CORE_MS].value, a = p[CORE_A].value, k = p[CORE_K].value;
  if (k <= 0) return coreAnhysteretic(h2, slope);
  if ((h1 < 0 && h2 > 0) || (h1 > 0 && h2 < 0)) {
    // Through zero field in two moves, so each stays on one side.
    const double m0 = coreIrreversible(m1, h1, 0, slope);
    return coreIrreversible(m0, 0, h2, slope);
  }
  if (h1 <= 0 && h2 <= 0 && (h1 < 0 || h2 < 0)) {
    // The curve is odd: solve the mirrored move (the slope is even).
    return -coreIrreversible(-m1, -h1, -h2, slope);
  }
  if (h2 == h1) return m1;
  // The field at which the anhysteretic curve passes m1: the walls move only
  // once the field has gone past it in the direction of travel.
  const double h = m1 * a / (ms - m1);
  double d, b;
  if (h2 < h1) {
    if (h2 >= h) {
      if (slope) *slope = 0;
      return m1;
    }
    d = -1;
    b = h1 > h ? h : h1;
  } else {
    if (h2 <= h) {
      if (slope) *slope = 0;
      return m1;
    }
    d = 1;
    b = h1 < h ? h : h1;
  }
  // dM/dH = (Man - M) / (d K) integrated from b to h2 in closed form.
  const double m = 1 / (d * k);
  const double u = std::exp((b - h2) * m);
  const double m2 = ((expEi((a + b) * m) * u - expEi((a + h2) * m)) * a * m - u + 1) * ms + u * m1;
  if (slope) *slope = m * (ms * h2 / (h2 + a) - m2);
  return m2;
}

double coreLoopField(int j, double hpk) {
  int x = j % 100;
  if ((j / 100) % 2 == 1) x = 100 - x;
  const double sign = (j / 200) % 2 == 0 ? 1 : -1;
  // x / 100 is exactly 1 at the last point, which therefore is +hpk itself.
  return hpk * (sign * x / 100);
}

void coreLoopValues(double hpk, const double* p, double* x, double* y, int n) {
  const coreTrialValues trial(p[CORE_MS], p[CORE_A], p[CORE_C], p[CORE_K]);
  const double c = p[CORE_C];
  double mirr = 0, previous = 0;
  for (int j = 0; j < n && j <= 500; ++j) {
    x[j] = coreLoopField(j, hpk);
    const double h = x[j] / coreOerstedPerAmpere;
    double m;
    if (j == 0) {
      mirr = 0;
      previous = 0;
      m = coreAnhysteretic(0, nullptr);
    } else {
      double slope = 0;
      mirr = coreIrreversible(mirr, previous, h, &slope);
      m = (c * coreAnhysteretic(h, nullptr) + mirr) / (c + 1);
    }
    previous = h;
    double b = (m + h) * coreGaussPerAmpere;
    if (b > 1e30) b = 1e30;
    if (!(b >= -1e30)) b = -1e30;
    y[j] = b;
  }
}

double coreFitError(double* vector, const specCurve& curve, double xMin, double xMax) {
  const modelParam* p = coreValues();
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const modelParam& param = p[CORE_MS + i];
    if (param.fixed) {
      vector[i] = param.value;
    } else if (vector[i] < param.lowerBound) {
      vector[i] = param.lowerBound * 1.001;
    } else if (vector[i] > param.upperBound) {
      vector[i] = param.upperBound * 0.999;
    }
    v[i] = vector[i];
  }
  const double ms = v[0], a = v[1], c = v[2], k = v[3];
  const coreTrialValues trial(ms, a, c, k);
  const double hmax = std::fmax(std::fabs(xMin), std::fabs(xMax)) / coreOerstedPerAmpere;
  double slope = 0;
  const double mtop = coreIrreversible(0, 0, hmax, &slope);
  const double mbottom = coreIrreversible(mtop, hmax, -hmax, &slope);
  double sum = 0;
  int n = 0;
  const int count = std::min<int>(curve.pointCount, static_cast<int>(std::min(curve.x.size(), curve.y.size())));
  for (int i = 0; i < count; ++i) {
    const double h = curve.x[i] / coreOerstedPerAmpere;
    if (!(std::fabs(h) <= hmax)) continue;
    ++n;
    double error = 1e30;
    if (k != 0) {
      const double md = curve.y[i] / coreOerstedPerAmpere - h;
      const double man = coreAnhysteretic(h, nullptr);
      const double mf = (c * man + coreIrreversible(mtop, hmax, h, &slope)) / (c + 1);
      const double mr = (c * man + coreIrreversible(mbottom, -hmax, h, &slope)) / (c + 1);
      error = std::fmin(std::fabs(mf - md), std::fabs(mr - md)) / ms;
      if (!(error <= 1e30)) error = 1e30;
    }
    sum += error * error;
  }
  // The initial permeability: the anhysteretic slope at zero field, of which
  // only the reversible share shows while the walls are pinned.
  double mu = ms / a;
  if (k != 0) mu *= c / (c + 1);
  const double mui = curve.valueCount > 0 ? curve.values[0].value : 1;
  const double e0 = (mu + 1 - mui) / mui;
  const int w = n >= 2 ? n : 1;
  const double total = sum + w * e0 * e0;
  return total > 0 ? std::sqrt(total / (n + w)) : 0;
}

magCoreSpec::magCoreSpec() : spec(kCoreCurves, kCoreTraces, 1) {}

int magCoreSpec::getTraceData(const char* title) {
  if (!owner) return -1;
  return computeModelTraces(*this, title, *owner,
                            [](const specTrace& trace, double, std::vector<double>& p, std::vector<double>& x,
                               std::vector<double>& y) {
                              // The loop replaces the grid: its fields run
                              // up to the larger end of the x range and back.
                              const double hpk = std::fmax(std::fabs(trace.xMin), std::fabs(trace.xMax));
                              const int n = std::min<int>(static_cast<int>(x.size()), 501);
                              x.resize(static_cast<size_t>(n));
                              y.assign(static_cast<size_t>(n), 0.0);
                              if (p.size() < CORE_PARAM_COUNT || n == 0) return;
                              coreLoopValues(hpk, p.data(), x.data(), y.data(), n);
                            });
}

magCore::magCore(const char* name) : device(name) {
  coreResetTable();
  setKind(kKindCore, 1, 0);
  specs = new magCoreSpec();
  specs->owner = this;
  if (!setParams(coreParamTable, CORE_PARAM_COUNT)) MsgBoxWarningOwnedId(kTextOutOfMemory, nullptr);
}

int magCore::editSpec(int index) { return specs ? specs->editSpec(index) : -1; }

int magCore::extract() {
  if (params && paramCount == CORE_PARAM_COUNT) {
    params[CORE_LEVEL].value = 2;
    workCopy().refresh(params, paramCount);
    fitStep();
    for (int i = 0; i < paramCount; ++i) {
      modelParam& p = params[i];
      if (p.fixed) continue;
      if (p.value < p.lowerBound) p.value = p.lowerBound;
      if (p.value > p.upperBound) p.value = p.upperBound;
    }
  }
  endExtractionRun(*this);
  return 1;
}

void magCore::fitStep() {
  int index = -1;
  for (int i = 0; specs && i < specs->count; ++i)
    if (std::strcmp(specs->curves[static_cast<size_t>(i)].label, "HC") == 0) index = i;
  if (index < 0) {
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return;
  }
  specCurve& curve = specs->curves[static_cast<size_t>(index)];
  const specTrace& trace = specs->traces[static_cast<size_t>(index)];
  const double xMin = trace.xMin, xMax = trace.xMax;
  if (curve.pointCount <= 0) return;
  double start[4] = {500000, 10, 0.1, 10};
  if (curve.fitted)
    for (int i = 0; i < 4; ++i) start[i] = params[CORE_MS + i].value;
  const int nFree = curve.pointCount > 1 ? 4 : 3;
  std::vector<std::vector<double>> vertices(nFree + 1, std::vector<double>(start, start + 4));
  for (int k = 1; k <= nFree; ++k) vertices[k][k - 1] *= 1.5;
  std::vector<double*> rows;
  for (auto& v : vertices) rows.push_back(v.data());
  simplexFit(
      nFree, 4 - nFree, [&](double* vector) { return coreFitError(vector, curve, xMin, xMax); }, rows.data(),
      coreStopTest);
  for (int i = 0; i < 4; ++i) {
    modelParam& p = params[CORE_MS + i];
    if (p.fixed) continue;
    p.value = rows[0][i];
    if (workCopyIsCore()) workCopy().params[CORE_MS + i].value = p.value;
  }
  curve.fitted = 1;
  setModified(1);
}
