// Controlled sources E, F, G and H.
#include "simulator/devices/controlled_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/output/device_currents.h"

namespace {

constexpr int kTableReset = -30000;  // no remembered table segment
constexpr int kHelpNotAvailable = 0;

// One controlling input.
struct CtlInput {
  std::int32_t plus;      // E, G voltage input: NC+ (else 0)
  std::int32_t minus;     // E, G voltage input: NC-
  std::int32_t branch;    // current input: the branch-current unknown IC (else 0)
  std::int32_t voltage;   // 1: node-pair voltage, 0: branch current
  double d;               // last partial derivative of the function
  double ring[4];         // stored input values, indexed by CurStateSlot
  double* cell[4];        // E: (IB,NC+) (IB,NC-) | H: (IB,IC) | G: (N+,NC+) (N+,NC-) (N-,NC+) (N-,NC-) | F: (N+,IC) (N-,IC)
};

struct CtlWork {
  void* link;             // record list chain (DevAlloc)
  DeviceRec* rec;
  std::int32_t letter;    // 'E', 'F', 'G' or 'H'
  std::int32_t form;
  std::int32_t n;         // inputs
  std::int32_t branch;    // E, H: IB
  std::int32_t nodes[2];  // N+, N-
  std::int32_t tablePos[2];  // accepted, working
  std::int32_t freqHint;  // FREQ table: search position of the AC lookups
  double lastOut;
  double lastSlope;       // R of the last evaluation (frequency forms; else 1)
  double evalTime;        // TIME of the last convolution evaluation (-1: none)
  double* out[4];         // E, H: (N+,IB) (N-,IB) (IB,N+) (IB,N-) | F, G: (N+,N+) (N+,N-) (N-,N+) (N-,N-)
  double* rhs[2];         // E, H: RHS(IB) | F, G: RHS(N+), RHS(N-)
  CtlInput* inputs;       // n entries
  double* x;              // n scratch values
  double* dx;             // n scratch derivatives
};

// The side-block pointer sits in the record's first work3 word.
double* WorkWord(DeviceRec* d, int letter) {
  switch (letter) {
    case 'E':
      return reinterpret_cast<VcvsRec*>(d)->work3;
    case 'G':
      return reinterpret_cast<VccsRec*>(d)->work3;
    default:
      return reinterpret_cast<CccsRec*>(d)->work3;
  }
}

CtlWork* StoredWork(DeviceRec* d, int letter) {
  CtlWork* w = nullptr;
  std::memcpy(&w, WorkWord(d, letter), sizeof(w));
  return w;
}

bool VoltageControlled(int letter) { return letter == 'E' || letter == 'G'; }
bool BranchOutput(int letter) { return letter == 'E' || letter == 'H'; }

bool FrequencyForm(std::int32_t form) { return (form & (kSrcLaplace | kSrcFreq | kSrcChebyshev)) != 0; }

// A plain gain: bit 0 for E and G, the form itself for F and H.
bool LinearSource(const CtlWork* w) {
  return VoltageControlled(w->letter) ? (w->form & kSrcLinear) != 0 : w->form == kSrcLinear;
}

// The branch-current unknown of the device a symbol names, 0 when none.
int BranchOfSymbol(STEntry* e) {
  if (e == nullptr || e->value == nullptr) return 0;
  return DeviceBranch(static_cast<const DeviceRec*>(e->value), kBranchSingle);
}

[[noreturn]] void Refuse(const char* format, const char* name) {
  SendMessageHelpID(__FILE__, __LINE__, kHelpNotAvailable);
  SimError(SE_ABORT, format, name);
  std::abort();  // not reached: SE_ABORT does not return
}

// The frequency forms' working words (E and G only; VcvsRec and VccsRec
// place work1 differently).
double* Work1(DeviceRec* d, int letter) {
  return letter == 'E' ? reinterpret_cast<VcvsRec*>(d)->work1 : reinterpret_cast<VccsRec*>(d)->work1;
}

// Makes (or resets) the side block.
CtlWork* PrepareWork(DeviceRec* d, int letter) {
  const std::int32_t form = CtrlSrcForm(d, letter);
  const int n = CtrlSrcDimension(d, letter);
  CtlWork* w = StoredWork(d, letter);
  if (w == nullptr) {
    const std::size_t bytes = sizeof(CtlWork) + sizeof(CtlInput) * static_cast<std::size_t>(n) +
                              2 * sizeof(double) * static_cast<std::size_t>(n > 0 ? n : 1);
    void* mem = DevAlloc(kLinWorkListCode, bytes);
    if (mem == nullptr) return nullptr;
    void* link = *static_cast<void**>(mem);
    w = new (mem) CtlWork();
    w->link = link;
    w->inputs = reinterpret_cast<CtlInput*>(w + 1);
    w->x = reinterpret_cast<double*>(w->inputs + n);
    w->dx = w->x + (n > 0 ? n : 1);
    std::memcpy(WorkWord(d, letter), &w, sizeof(w));
  }
  w->rec = d;
  w->letter = letter;
  w->form = form;
  w->n = n;
  w->branch = 0;
  const std::int32_t* nodes = CtrlSrcNodes(d, letter);
  w->nodes[0] = nodes[0];
  w->nodes[1] = nodes[1];
  w->tablePos[0] = w->tablePos[1] = kTableReset;
  w->freqHint = kTableNoHint;
  w->lastOut = 0.0;
  w->lastSlope = 1.0;
  w->evalTime = -1.0;
  for (int i = 0; i < n; ++i) {
    CtlInput& in = w->inputs[i];
    in = CtlInput();
    if (VoltageControlled(letter)) {
      const ExpVariable* v = CtrlSrcVariable(d, letter, i);
      in.voltage = v->kind == kVarCurrent ? 0 : 1;
      if (in.voltage) {
        in.plus = static_cast<std::int32_t>(v->node1);
        in.minus = static_cast<std::int32_t>(v->node2);
      }
    } else {
      in.voltage = 0;
    }
  }
  return w;
}

// Resolves the branch unknowns (all branches exist by the second pass).
bool ResolveBranches(CtlWork* w) {
  DeviceRec* d = w->rec;
  if (w->letter == 'E') w->branch = reinterpret_cast<VcvsRec*>(d)->branch;
  if (w->letter == 'H') w->branch = DeviceBranch(d, kBranchSingle);
  for (int i = 0; i < w->n; ++i) {
    CtlInput& in = w->inputs[i];
    if (in.voltage) continue;
    STEntry* e = VoltageControlled(w->letter) ? CtrlSrcVariable(d, w->letter, i)->device
                                              : CtrlSrcControl(d, w->letter, i);
    in.branch = BranchOfSymbol(e);
    if (in.branch == 0)
      Refuse("%s: a controlling current must flow through a voltage source, inductor or voltage-output source",
             d->name);
  }
  return true;
}

int ReserveCtl(DeviceRec* d, int letter) {
  CtlWork* w = PrepareWork(d, letter);
  if (w == nullptr) return 0;
  if (!BranchOutput(letter)) {
    const int p = w->nodes[0], m = w->nodes[1];
    return Reserve(p, p) && Reserve(p, m) && Reserve(m, p) && Reserve(m, m);
  }
  return 1;
}

int Reserve2Ctl(DeviceRec* d, int letter) {
  CtlWork* w = StoredWork(d, letter);
  if (w == nullptr) return 0;
  ResolveBranches(w);
  const int p = w->nodes[0], m = w->nodes[1], ib = w->branch;
  for (int i = 0; i < w->n; ++i) {
    const CtlInput& in = w->inputs[i];
    if (BranchOutput(letter)) {
      if (in.voltage) {
        if (!Reserve(ib, in.plus) || !Reserve(ib, in.minus)) return 0;
      } else if (!Reserve(ib, in.branch)) {
        return 0;
      }
    } else if (in.voltage) {
      if (!Reserve(p, in.plus) || !Reserve(p, in.minus) || !Reserve(m, in.plus) || !Reserve(m, in.minus)) return 0;
    } else if (!Reserve(p, in.branch) || !Reserve(m, in.branch)) {
      return 0;
    }
  }
  return 1;
}

int FetchCtl(DeviceRec* d, int letter) {
  CtlWork* w = StoredWork(d, letter);
  if (w == nullptr) return 0;
  const int p = w->nodes[0], m = w->nodes[1], ib = w->branch;
  if (BranchOutput(letter)) {
    if (!IndxCl(&w->out[0], p, ib) || !IndxCl(&w->out[1], m, ib) || !IndxCl(&w->out[2], ib, p) ||
        !IndxCl(&w->out[3], ib, m) || !IndxCl(&w->rhs[0], ib, 0))
      return 0;
    w->rhs[1] = nullptr;
  } else if (!IndxCl(&w->out[0], p, p) || !IndxCl(&w->out[1], p, m) || !IndxCl(&w->out[2], m, p) ||
             !IndxCl(&w->out[3], m, m) || !IndxCl(&w->rhs[0], p, 0) || !IndxCl(&w->rhs[1], m, 0)) {
    return 0;
  }
  for (int i = 0; i < w->n; ++i) {
    CtlInput& in = w->inputs[i];
    for (double*& c : in.cell) c = nullptr;
    bool ok;
    if (BranchOutput(letter)) {
      ok = in.voltage ? IndxCl(&in.cell[0], ib, in.plus) && IndxCl(&in.cell[1], ib, in.minus)
                      : IndxCl(&in.cell[0], ib, in.branch);
    } else if (in.voltage) {
      ok = IndxCl(&in.cell[0], p, in.plus) && IndxCl(&in.cell[1], p, in.minus) && IndxCl(&in.cell[2], m, in.plus) &&
           IndxCl(&in.cell[3], m, in.minus);
    } else {
      ok = IndxCl(&in.cell[0], p, in.branch) && IndxCl(&in.cell[1], m, in.branch);
    }
    if (!ok) return 0;
  }
  return 1;
}

double InputValue(const CtlInput& in) {
  return in.voltage ? Voltage(in.plus) - Voltage(in.minus) : Voltage(in.branch);
}

// Writes the stamps of gains g_i (in w->dx) and the equivalent value Q.
void Stamp(CtlWork* w, double q) {
  if (w->out[0] == nullptr) return;  // cells not handed out
  if (BranchOutput(w->letter)) {
    *w->out[0] = 1.0;
    *w->out[1] = -1.0;
    *w->out[2] = 1.0;
    *w->out[3] = -1.0;
    for (int i = 0; i < w->n; ++i) {
      const CtlInput& in = w->inputs[i];
      const double g = w->dx[i];
      if (in.voltage) {
        *in.cell[0] = -g;
        *in.cell[1] = g;
      } else {
        *in.cell[0] = -g;
      }
    }
    *w->rhs[0] = q;
    return;
  }
  const double g0 = GetGMIN();
  *w->out[0] = g0;
  *w->out[3] = g0;
  *w->out[1] = -g0;
  *w->out[2] = -g0;
  for (int i = 0; i < w->n; ++i) {
    const CtlInput& in = w->inputs[i];
    const double g = w->dx[i];
    if (in.voltage) {
      *in.cell[0] = g;
      *in.cell[3] = g;
      *in.cell[1] = -g;
      *in.cell[2] = -g;
    } else {
      *in.cell[0] = g;
      *in.cell[1] = -g;
    }
  }
  *w->rhs[0] = -q;
  *w->rhs[1] = q;
}

}  // namespace

// --- the frequency forms' working fields ----------------------------------------------
ConvRecord* CtlSourceResponse(DeviceRec* device, int letter) {
  ConvRecord* r = nullptr;
  std::memcpy(&r, &Work1(device, letter)[0], sizeof(r));
  return r;
}

void CtlSourceSetResponse(DeviceRec* device, int letter, ConvRecord* record) {
  std::memcpy(&Work1(device, letter)[0], &record, sizeof(record));
}

double CtlSourceDcGain(DeviceRec* device, int letter) { return Work1(device, letter)[1]; }

void CtlSourceSetDcGain(DeviceRec* device, int letter, double gain) { Work1(device, letter)[1] = gain; }

// --- the pieces --------------------------------------------------------------------
CtlInputValue CtlValue(int iterMode, double x, const double ring[4], int voltageInput) {
  const double r0 = ring[CurStateSlot & 3];
  const double r1 = ring[(CurStateSlot + 3) & 3];
  const double r2 = ring[(CurStateSlot + 2) & 3];
  CtlInputValue out{x, 0, 0};
  switch (iterMode) {
    case LOAD_JUNCTION:
      out.value = 0.0;
      out.notConverged = 1;
      break;
    case LOAD_SMALL_SIGNAL:
      out.value = r0;
      out.notConverged = 1;
      break;
    case LOAD_TRAN_INIT:
      out.value = r1;
      out.notConverged = 1;
      break;
    case LOAD_PREDICT: {
      const double h1 = gTran->DELTAOLD[1];
      out.value = r1 + (h1 != 0.0 ? gTran->DELTA * (r1 - r2) / h1 : 0.0);
      break;
    }
    default: {
      const double tol = voltageInput ? VoltageTOL(x, r0) : CurrentTOL(x, r0);
      out.withinTol = std::fabs(x - r0) < tol ? 1 : 0;
      break;
    }
  }
  return out;
}

int PolyTerms(const double* x, int n, int degree, const double* coefs, int available, double* value,
              double* derivs) {
  if (n <= 0 || degree <= 0 || available <= 0) return 0;
  int idx[64];
  if (degree > 64) return 0;
  for (int k = 0; k < degree; ++k) idx[k] = 0;
  int used = 0;
  while (used < available) {
    const double p = coefs[used++];
    if (p != 0.0) {
      double term = 1.0;
      for (int k = 0; k < degree; ++k) term *= x[idx[k]];
      *value += p * term;
      // Product rule over the factor positions; a repeated index counts once per position.
      for (int k = 0; k < degree; ++k) {
        double rest = 1.0;
        for (int q = 0; q < degree; ++q)
          if (q != k) rest *= x[idx[q]];
        derivs[idx[k]] += p * rest;
      }
    }
    // Next non-decreasing tuple.
    int k = degree - 1;
    while (k >= 0 && idx[k] == n - 1) --k;
    if (k < 0) break;
    ++idx[k];
    for (int q = k + 1; q < degree; ++q) idx[q] = idx[k];
  }
  return used;
}

double PolyEval(const double* x, int n, const double* coefs, int count, double* derivs) {
  for (int i = 0; i < n; ++i) derivs[i] = 0.0;
  if (count <= 0) return 0.0;
  if (n == 1) {
    // Horner's rule for the value and its derivative together.
    double v = coefs[count - 1], dv = 0.0;
    for (int k = count - 2; k >= 0; --k) {
      dv = dv * x[0] + v;
      v = v * x[0] + coefs[k];
    }
    derivs[0] = dv;
    return v;
  }
  double value = coefs[0];
  int at = 1;
  for (int degree = 1; at < count && n > 0; ++degree) {
    const int used = PolyTerms(x, n, degree, coefs + at, count - at, &value, derivs);
    if (used <= 0) break;
    at += used;
  }
  return value;
}

double TableLookup(const double* pairs, int count, double u, double* slope, int* segment) {
  *slope = 0.0;
  if (count <= 0) {
    *segment = 0;
    return 0.0;
  }
  if (u <= pairs[0]) {
    *segment = 0;
    return pairs[1];
  }
  if (u >= pairs[2 * (count - 1)]) {
    *segment = count;
    return pairs[2 * count - 1];
  }
  int k = 1;
  while (k < count - 1 && u >= pairs[2 * k]) ++k;
  const double x0 = pairs[2 * (k - 1)], y0 = pairs[2 * (k - 1) + 1];
  const double x1 = pairs[2 * k], y1 = pairs[2 * k + 1];
  *segment = k;
  *slope = (y1 - y0) / (x1 - x0);
  return y0 + *slope * (u - x0);
}

// --- the load ----------------------------------------------------------------------
int CtlSourceLoad(DeviceRec* device, int letter, int analysisType, int iterMode, int fullLoad) {
  CtlWork* w = StoredWork(device, letter);
  if (w == nullptr || w->out[0] == nullptr) return 0;
  const int slot = CurStateSlot & 3;
  const int n = w->n;
  const double* coefs = CtrlSrcCoefficients(device);
  const int coefCount = CtrlSrcCoefCount(device, letter);
  double scale = 1.0;
  switch (letter) {
    case 'E': scale = reinterpret_cast<VcvsRec*>(device)->scale.value; break;
    case 'G': scale = reinterpret_cast<VccsRec*>(device)->scale.value; break;
    default: scale = reinterpret_cast<CccsRec*>(device)->scale.value; break;
  }

  // 1. A plain gain keeps the cells of the last full load.
  if (LinearSource(w) && fullLoad != 1 && n >= 1) {
    const double x = InputValue(w->inputs[0]);
    w->inputs[0].ring[slot] = x;
    w->lastOut = (coefCount >= 2 ? coefs[1] : 0.0) * x;
    return 0;
  }

  // 2. Inputs.
  int result = 0;
  bool allWithin = true;
  for (int i = 0; i < n; ++i) {
    CtlInput& in = w->inputs[i];
    const CtlInputValue v = CtlValue(iterMode, InputValue(in), in.ring, VoltageControlled(letter) && in.voltage);
    w->x[i] = v.value;
    if (v.notConverged) ++result;
    if (!v.withinTol) allWithin = false;
  }

  // 3. Bypass of F and H whose inputs did not move.
  if (!VoltageControlled(letter) && fullLoad == 0 && allWithin) return result;

  // 4. Evaluation; slope is the factor R between the function's partial
  // derivatives and the output (1 but for the frequency forms).
  double f = 0.0;
  double slope = 1.0;
  if ((w->form & (kSrcLinear | kSrcPoly)) != 0 || !VoltageControlled(letter)) {
    f = PolyEval(w->x, n, coefs, coefCount, w->dx);
  } else if ((w->form & kSrcValue) != 0) {
    ExpRecord* expr = reinterpret_cast<VcvsRec*>(device)->expr;
    if (letter == 'G') expr = reinterpret_cast<VccsRec*>(device)->expr;
    for (int i = 0; i < n; ++i) w->dx[i] = 0.0;
    f = EvalExp(expr, n, w->x, w->dx);
  } else if ((w->form & kSrcTable) != 0) {
    ExpRecord* expr = reinterpret_cast<VcvsRec*>(device)->expr;
    if (letter == 'G') expr = reinterpret_cast<VccsRec*>(device)->expr;
    for (int i = 0; i < n; ++i) w->dx[i] = 0.0;
    const double u = EvalExp(expr, n, w->x, w->dx);
    if (iterMode == LOAD_JUNCTION) w->tablePos[0] = w->tablePos[1] = kTableReset;
    if (analysisType == SOLVE_TRAN_POINT && iterMode == LOAD_PREDICT) w->tablePos[1] = w->tablePos[0];
    double tableSlope = 0.0;
    int segment = 0;
    f = TableLookup(coefs, coefCount / 2, u, &tableSlope, &segment);
    if (w->tablePos[1] != kTableReset && segment != w->tablePos[1]) ++result;
    w->tablePos[1] = segment;
    if (analysisType != SOLVE_TRAN_POINT || iterMode == LOAD_SMALL_SIGNAL) w->tablePos[0] = segment;
    for (int i = 0; i < n; ++i) w->dx[i] *= tableSlope;
  } else if (FrequencyForm(w->form)) {
    // The expression is the transfer's input u; the output is the DC gain
    // times u outside the transient, the convolution at its time points.
    ExpRecord* expr = reinterpret_cast<VcvsRec*>(device)->expr;
    if (letter == 'G') expr = reinterpret_cast<VccsRec*>(device)->expr;
    for (int i = 0; i < n; ++i) w->dx[i] = 0.0;
    const double u = EvalExp(expr, n, w->x, w->dx);
    ConvRecord* c = CtlSourceResponse(device, letter);
    if (analysisType == SOLVE_TRAN_POINT && c != nullptr) {
      c->input = u - c->baseInput;
      // The convolution's constant part belongs to the time point: it is
      // made at the first iteration of each point, and again whenever the
      // point moved (a step cut back) since it was last made.
      if (iterMode == LOAD_PREDICT || w->evalTime != gTran->TIME) {
        ConvEvaluate(c);
        w->evalTime = gTran->TIME;
      }
      slope = c->inputCoef;
      f = slope * c->input + c->baseOutput + c->constPart;
    } else {
      slope = CtlSourceDcGain(device, letter);
      f = slope * u;
      // The bias point's input is the base of the next transient's
      // convolution (ConvReset takes it from here).
      if (c != nullptr) c->input = u;
      w->evalTime = -1.0;
    }
  }

  // 5. Convergence against the prediction from the last linearisation.
  if (iterMode != LOAD_PREDICT) {
    double prediction = w->lastOut;
    for (int i = 0; i < n; ++i) prediction += (w->x[i] - w->inputs[i].ring[slot]) * w->inputs[i].d * w->lastSlope;
    const double tol = BranchOutput(letter) ? VoltageTOL(f, prediction) : CurrentTOL(f, prediction);
    if (!(std::fabs(f - prediction) < tol)) ++result;
  }

  // 7 (before the stamps reuse dx): the derivatives and values kept.
  for (int i = 0; i < n; ++i) {
    w->inputs[i].d = w->dx[i];
    w->inputs[i].ring[slot] = w->x[i];
  }
  w->lastOut = f;
  w->lastSlope = slope;

  // 6. Stamps: g_i = d_i * K * R, Q = K f - sum g_i x_i.
  double q = scale * f;
  for (int i = 0; i < n; ++i) {
    w->dx[i] *= scale * slope;
    q -= w->dx[i] * w->x[i];
  }
  Stamp(w, q);
  return result;
}

void CtlSourceAcLoad(DeviceRec* device, int letter, double omega) {
  CtlWork* w = StoredWork(device, letter);
  if (w == nullptr || w->out[0] == nullptr) return;
  double scale = 1.0;
  switch (letter) {
    case 'E': scale = reinterpret_cast<VcvsRec*>(device)->scale.value; break;
    case 'G': scale = reinterpret_cast<VccsRec*>(device)->scale.value; break;
    default: scale = reinterpret_cast<CccsRec*>(device)->scale.value; break;
  }
  if (BranchOutput(letter)) {
    AcAssign(w->out[0], 1.0, 0.0);
    AcAssign(w->out[1], -1.0, 0.0);
    AcAssign(w->out[2], 1.0, 0.0);
    AcAssign(w->out[3], -1.0, 0.0);
  } else {
    const double g0 = GetGMIN();
    AcAssign(w->out[0], g0, 0.0);
    AcAssign(w->out[3], g0, 0.0);
    AcAssign(w->out[1], -g0, 0.0);
    AcAssign(w->out[2], -g0, 0.0);
  }
  // The gain H(w): the transfer's complex value for the frequency forms,
  // else 1 (the derivatives of the small-signal load are the gains).
  std::complex<double> h = 1.0;
  if (VoltageControlled(letter) && FrequencyForm(w->form)) {
    const double f = omega / (2.0 * kPi);
    double re = 0.0, im = 0.0;
    if ((w->form & kSrcFreq) != 0) {
      const int rows = CtrlSrcCoefCount(device, letter) / 3;
      if (rows > 0) FreqTableValue(CtrlSrcCoefficients(device), rows, &w->freqHint, f, &re, &im);
    } else {
      ExpRecord* t = letter == 'E' ? reinterpret_cast<VcvsRec*>(device)->transfer
                                   : reinterpret_cast<VccsRec*>(device)->transfer;
      if (t != nullptr) EvalFreqExp(t->codeLen, t->code, f, t->operands, &re, &im);
    }
    h = {re, im};
  }
  for (int i = 0; i < w->n; ++i) {
    const CtlInput& in = w->inputs[i];
    const std::complex<double> g = in.d * scale * h;
    if (BranchOutput(letter)) {
      AcAssign(in.cell[0], -g.real(), -g.imag());
      if (in.voltage) AcAssign(in.cell[1], g.real(), g.imag());
    } else if (in.voltage) {
      AcAssign(in.cell[0], g.real(), g.imag());
      AcAssign(in.cell[3], g.real(), g.imag());
      AcAssign(in.cell[1], -g.real(), -g.imag());
      AcAssign(in.cell[2], -g.real(), -g.imag());
    } else {
      AcAssign(in.cell[0], g.real(), g.imag());
      AcAssign(in.cell[1], -g.real(), -g.imag());
    }
  }
}

// --- the rows of E, F, G and H --------------------------------------------------------
template <int L>
int CtlSourceReserve(DeviceRec* device) {
  if constexpr (L == 'E') {
    // The output branch and its incidence come first.
    auto* e = reinterpret_cast<VcvsRec*>(device);
    const int br = MatrixNewBranch(device, kBranchSingle);
    if (br == 0) return 0;
    e->branch = br;
    if (!ReserveIncidence(e->nodes[0], e->nodes[1], br)) return 0;
  }
  return ReserveCtl(device, L);
}

template <int L>
int CtlSourceReserve2(DeviceRec* device) {
  if constexpr (L == 'H') {
    // H takes its output branch in the second pass, after the branches of
    // the sources that control it.
    const std::int32_t* n = CtrlSrcNodes(device, 'H');
    const int br = MatrixNewBranch(device, kBranchSingle);
    if (br == 0 || !ReserveIncidence(n[0], n[1], br)) return 0;
  }
  return Reserve2Ctl(device, L);
}

template <int L>
int CtlSourceFetchCells(DeviceRec* device) {
  return FetchCtl(device, L);
}

template <int L>
int CtlSourceLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  return CtlSourceLoad(device, L, analysisType, iterMode, fullLoad);
}

template <int L>
void CtlSourceAcLoadRow(DeviceRec* device, double omega) {
  CtlSourceAcLoad(device, L, omega);
}

template <int L>
void CtlSourceBranchTerminals(DeviceRec* device, int, long* plus, long* minus) {
  const std::int32_t* n = CtrlSrcNodes(device, L);
  *plus = n[0];
  *minus = n[1];
}
template void CtlSourceBranchTerminals<'E'>(DeviceRec*, int, long*, long*);
template void CtlSourceBranchTerminals<'H'>(DeviceRec*, int, long*, long*);

namespace {

// The value of one controlling input at the present solution: the branch
// current of the controlling device.
double SymbolCurrent(const STEntry* e) {
  if (e == nullptr || e->value == nullptr) return 0.0;
  return Voltage(DeviceBranch(static_cast<const DeviceRec*>(e->value), kBranchSingle));
}

// The output current of an F or G: the source's function at the present
// controlling values, times its scale. The load linearises the same
// function around the values it was last given, so at a converged point
// both agree.
double ControlledCurrent(int letter, DeviceRec* device) {
  const int n = CtrlSrcDimension(device, letter);
  if (n < 0 || n > kCtrlMaxVariables) return 0.0;
  double x[kCtrlMaxVariables + 1] = {};
  double dx[kCtrlMaxVariables + 1] = {};
  for (int i = 0; i < n; ++i) {
    if (letter == 'G') {
      const ExpVariable* v = CtrlSrcVariable(device, letter, i);
      if (v == nullptr) continue;
      x[i] = v->kind == kVarCurrent ? SymbolCurrent(v->device)
                                    : Voltage(static_cast<std::int32_t>(v->node1)) -
                                          Voltage(static_cast<std::int32_t>(v->node2));
    } else {
      x[i] = SymbolCurrent(CtrlSrcControl(device, letter, i));
    }
  }
  const std::int32_t form = CtrlSrcForm(device, letter);
  double* coefs = CtrlSrcCoefficients(device);
  const int coefCount = CtrlSrcCoefCount(device, letter);
  double f = 0.0;
  if (letter == 'F' || (form & (kSrcLinear | kSrcPoly)) != 0) {
    if (coefs != nullptr && coefCount > 0) f = PolyEval(x, n, coefs, coefCount, dx);
  } else if ((form & (kSrcValue | kSrcTable)) != 0) {
    ExpRecord* expr = reinterpret_cast<VccsRec*>(device)->expr;
    if (expr == nullptr) return 0.0;
    const double u = EvalExp(expr, n, x, dx);
    if ((form & kSrcValue) != 0) {
      f = u;
    } else if (coefs != nullptr && coefCount >= 2) {
      double slope = 0.0;
      int segment = 0;
      f = TableLookup(coefs, coefCount / 2, u, &slope, &segment);
    }
  }
  const double scale =
      letter == 'G' ? reinterpret_cast<VccsRec*>(device)->scale.value : reinterpret_cast<CccsRec*>(device)->scale.value;
  return scale * f;
}

// The output branch of an E or H.
template <int L>
int OutputBranch(const DeviceRec* device) {
  if constexpr (L == 'E') return reinterpret_cast<const VcvsRec*>(device)->branch;
  return DeviceBranch(device, kBranchSingle);
}

}  // namespace

template <int L>
double CtlSourceCurrent(const DeviceRec* device) {
  if constexpr (L == 'E' || L == 'H') return Voltage(OutputBranch<L>(device));
  return ControlledCurrent(L, const_cast<DeviceRec*>(device));
}
template double CtlSourceCurrent<'E'>(const DeviceRec*);
template double CtlSourceCurrent<'F'>(const DeviceRec*);
template double CtlSourceCurrent<'G'>(const DeviceRec*);
template double CtlSourceCurrent<'H'>(const DeviceRec*);

template <int L>
void CtlSourceAcCurrent(const DeviceRec* device, double, double out[2]) {
  const int br = OutputBranch<L>(device);
  out[0] = Voltage(br);
  out[1] = VoltageI(br);
}
template void CtlSourceAcCurrent<'E'>(const DeviceRec*, double, double[2]);
template void CtlSourceAcCurrent<'H'>(const DeviceRec*, double, double[2]);

#define KSTV_CTL_SOURCE_ROW(L)                                                                \
  template int CtlSourceReserve<L>(DeviceRec*);                                               \
  template int CtlSourceReserve2<L>(DeviceRec*);                                              \
  template int CtlSourceFetchCells<L>(DeviceRec*);                                            \
  template int CtlSourceLoadRow<L>(DeviceRec*, int, int, int, double);                        \
  template void CtlSourceAcLoadRow<L>(DeviceRec*, double);
KSTV_CTL_SOURCE_ROW('E')
KSTV_CTL_SOURCE_ROW('F')
KSTV_CTL_SOURCE_ROW('G')
KSTV_CTL_SOURCE_ROW('H')
#undef KSTV_CTL_SOURCE_ROW

// --- the operating-point report ----------------------------------------------------------

namespace {

// Sources the program made for its own use (a transmission line's
// auxiliary sources) are not the user's and stay out of the report.
// The kind's title in the operating-point report and the element summary.
const char* CtlSourceTitle(int letter) {
  switch (letter) {
    case 'E': return "VOLTAGE-CONTROLLED VOLTAGE SOURCES";
    case 'F': return "CURRENT-CONTROLLED CURRENT SOURCES";
    case 'G': return "VOLTAGE-CONTROLLED CURRENT SOURCES";
    default: return "CURRENT-CONTROLLED VOLTAGE SOURCES";
  }
}

bool HiddenFromReport(const DeviceRec* d, int letter) {
  return (letter == 'E' || letter == 'G') && (CtrlSrcForm(d, letter) & kSrcAuxMark) != 0;
}

std::vector<OpInfoRowDef> CurrentOutputRows(const std::vector<OpInfoColumn>&) { return OpInfoLabels({"I-SOURCE"}); }
std::vector<OpInfoRowDef> VoltageOutputRows(const std::vector<OpInfoColumn>&) {
  return OpInfoLabels({"V-SOURCE", "I-SOURCE"});
}

void ControlledSourcesReport(int letter, const char* heading) {
  const bool voltageOutput = letter == 'E' || letter == 'H';
  OpInfoBlocks blocks(heading, voltageOutput ? VoltageOutputRows : CurrentOutputRows, false);
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
    if (HiddenFromReport(d, letter)) continue;
    OpInfoColumn c{OpInfoDeviceName(d), nullptr, 0, 0, 0, {}};
    // E, F, G and H records all begin with the head and the output nodes.
    const auto* rec = reinterpret_cast<const CccsRec*>(d);
    if (voltageOutput) c.values.push_back(Voltage(rec->nodes[0]) - Voltage(rec->nodes[1]));
    c.values.push_back(I2Term(letter, d));
    blocks.Add(std::move(c));
  }
}

}  // namespace

void OpInfoControlledG() { ControlledSourcesReport('G', CtlSourceTitle('G')); }
void OpInfoControlledE() { ControlledSourcesReport('E', CtlSourceTitle('E')); }
void OpInfoControlledF() { ControlledSourcesReport('F', CtlSourceTitle('F')); }
void OpInfoControlledH() { ControlledSourcesReport('H', CtlSourceTitle('H')); }

// --- the element summary's tables ------------------------------------------------------

namespace {

constexpr const char* kCtlSummaryHeadNodes = "NAME             +       - FUNCTION     GAIN    CONTROLLING NODES\n";
constexpr const char* kCtlSummaryHeadSources = "NAME             +       - FUNCTION     GAIN    CONTROLLING SOURCES\n";

// "POLY(n)" padded to 20 characters.
void CtlSummaryPolyText(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "POLY(%d)", n);
  ToOutFile("%-20s", buf);
}

// The sampled response of a frequency-domain source (computed by the
// circuit checks when a transient follows): its frequency span and
// resolution; a CHEBYSHEV source also lists its stages' coefficients, six a
// stage, read back from the constants of its transfer function.
void CtlSummaryFrequencyFormRows(DeviceRec* d, int letter, int form) {
  if (const ConvRecord* r = CtlSourceResponse(d, letter); r != nullptr && r->dt > 0 && r->length > 0)
    ToOutFile("\n Maximum frequency = %g,   Frequency resolution = %g", 1.0 / r->dt, 1.0 / (r->dt * r->length) / 2);
  if (form != kSrcChebyshev) return;
  const ExpRecord* t = letter == 'E' ? reinterpret_cast<VcvsRec*>(d)->transfer : reinterpret_cast<VccsRec*>(d)->transfer;
  if (t == nullptr) return;
  std::vector<double> coefs;
  for (int i = 0; i < t->codeLen && t->code[i] != kOpEnd; ++i) {
    if (t->code[i] == kOpConst && i + 1 < t->codeLen) {
      const ExpWord k = t->code[++i];
      coefs.push_back(k >= 0 && k < t->operandCount ? t->operands[k].num : 0.0);
    } else if (t->code[i] == kOpNeg && !coefs.empty() && t->code[i - 2] == kOpConst) {
      coefs.back() = -coefs.back();
    }
  }
  ToOutFile("\n%s", " Stage: (  N2*S^2  +    N1*S   +     N0   )/");
  ToOutFile("%s", "(  D2*S^2  +    D1*S   +     D0   )");
  for (std::size_t k = 0; k < coefs.size(); ++k) {
    if (k % 6 == 0) ToOutFile("\n%6d:", static_cast<int>(k / 6 + 1));
    ToOutFile(" %s", NumToText(coefs[k], 8, 6));
  }
}

void VoltageControlledSummaryRow(DeviceRec* d, int letter) {
  const int form = CtrlSrcForm(d, letter) & ~kSrcAuxMark;
  const int dim = CtrlSrcDimension(d, letter);
  if (form == kSrcLinear) {
    ToOutFile("LINEAR    ");
    const double* coef = CtrlSrcCoefficients(d);
    SummaryValue(coef && CtrlSrcCoefCount(d, letter) > 0 ? coef[CtrlSrcCoefCount(d, letter) - 1] : 0.0);
    if (dim > 0) {
      const ExpVariable* v = CtrlSrcVariable(d, letter, 0);
      ToOutFile(" (%s, %s)", SummaryNodeName(v->node1).c_str(), SummaryNodeName(v->node2).c_str());
    }
    return;
  }
  if (form == kSrcPoly) {
    CtlSummaryPolyText(dim);
    for (int i = 0; i < dim; ++i) {
      if (i > 0) OutRule(47);
      const ExpVariable* v = CtrlSrcVariable(d, letter, i);
      ToOutFile(" (%s, %s)", SummaryNodeName(v->node1).c_str(), SummaryNodeName(v->node2).c_str());
    }
    return;
  }
  const char* word = form == kSrcTable      ? "TABLE                ("
                     : form == kSrcLaplace  ? "LAPLACE              ("
                     : form == kSrcFreq     ? "FREQ                 ("
                     : form == kSrcChebyshev ? "CHEBYSHEV            ("
                                             : "VALUE                (";
  ToOutFile("%s", word);
  // The distinct nodes the expression reads, in order of first use; the
  // ground of a single-ended reference is not one of them.
  std::vector<long> seen;
  for (int i = 0; i < dim; ++i) {
    const ExpVariable* v = CtrlSrcVariable(d, letter, i);
    if (!v || v->kind != kVarVoltage) continue;
    for (long node : {v->node1, v->node2}) {
      if (node == v->node2 && node <= 1) continue;
      if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
      if (!seen.empty()) {
        if (seen.size() % 3 == 0)
          OutRule(49);
        else
          ToOutFile(", ");
      }
      seen.push_back(node);
      ToOutFile("%s", SummaryNodeName(node).c_str());
    }
  }
  ToOutFile(")");
  if (form == kSrcLaplace || form == kSrcFreq || form == kSrcChebyshev) CtlSummaryFrequencyFormRows(d, letter, form);
}

// Returns false when the table ends at this row (a form other than LINEAR
// or POLY).
bool CurrentControlledSummaryRow(DeviceRec* d, int letter) {
  const int form = CtrlSrcForm(d, letter);
  const int dim = CtrlSrcDimension(d, letter);
  auto sourceName = [&](int i) {
    STEntry* e = CtrlSrcControl(d, letter, i);
    ToOutFile("%-10s ", e ? STEntryName(e) : "");
  };
  if (form == kSrcLinear) {
    ToOutFile("LINEAR    ");
    const double* coef = CtrlSrcCoefficients(d);
    SummaryValue(coef && CtrlSrcCoefCount(d, letter) > 0 ? coef[CtrlSrcCoefCount(d, letter) - 1] : 0.0);
    if (dim > 0) sourceName(0);
    return true;
  }
  if (form == kSrcPoly) {
    CtlSummaryPolyText(dim);
    for (int i = 0; i < dim; ++i) {
      if (i > 0) OutRule(47);
      sourceName(i);
    }
    return true;
  }
  ToOutFile("VALUE                (");
  ToOutFile(")");
  return false;
}

}  // namespace

template <int L>
void CtlSourceSummary() {
  constexpr bool voltageControlled = L == 'E' || L == 'G';
  bool headed = false;
  for (DeviceRec* d = GetHeads(L); d; d = d->link) {
    if (HiddenFromReport(d, L)) continue;
    if (!headed) SummaryTableHead(CtlSourceTitle(L), voltageControlled ? kCtlSummaryHeadNodes : kCtlSummaryHeadSources);
    headed = true;
    SummaryNameNodes(d, CtrlSrcNodes(d, L), -2);
    if (voltageControlled)
      VoltageControlledSummaryRow(d, L);
    else if (!CurrentControlledSummaryRow(d, L))
      break;
  }
}
template void CtlSourceSummary<'E'>();
template void CtlSourceSummary<'F'>();
template void CtlSourceSummary<'G'>();
template void CtlSourceSummary<'H'>();

template <int L>
int CtlSourceListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  // Sources made for a line are the line's own and not listed.
  if (HiddenFromReport(device, L)) return 0;
  const std::int32_t* nodes = CtrlSrcNodes(device, L);
  out[0] = nodes[0];
  out[1] = nodes[1];
  return 2;
}
template int CtlSourceListedNodes<'E'>(DeviceRec*, long*);
template int CtlSourceListedNodes<'F'>(DeviceRec*, long*);
template int CtlSourceListedNodes<'G'>(DeviceRec*, long*);
template int CtlSourceListedNodes<'H'>(DeviceRec*, long*);

template <int L>
long CtlSourceTerminalNode(DeviceRec* device, int terminal) {
  if (terminal <= 2) return CtrlSrcNodes(device, L)[terminal - 1];
  const std::int32_t form = CtrlSrcForm(device, L) & ~kSrcAuxMark;
  if ((form != kSrcLinear && form != kSrcPoly) || CtrlSrcDimension(device, L) < 1) return 0;
  const ExpVariable* v = CtrlSrcVariable(device, L, 0);
  if (!v) return 0;
  return terminal == 3 ? v->node1 : v->node2;
}
template long CtlSourceTerminalNode<'E'>(DeviceRec*, int);
template long CtlSourceTerminalNode<'G'>(DeviceRec*, int);

template <int L>
int CtlSourcePartOfLine(const DeviceRec* device) {
  return HiddenFromReport(device, L) ? 1 : 0;
}
template int CtlSourcePartOfLine<'E'>(const DeviceRec*);
template int CtlSourcePartOfLine<'G'>(const DeviceRec*);
