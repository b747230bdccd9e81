// Transmission lines T in the analyses (see tlinedev.h).
#include "simulator/devices/transmission_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/ac_load.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/devices/coupled_lines.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/circuit_listing.h"

namespace {

constexpr int kHelpLineValues = 0;
constexpr int kHistoryStep = 10;  // entries added at a time

TLineDevice* Dev(DeviceRec* d) { return reinterpret_cast<TLineDevice*>(d); }

void Put(double* cell, double value) {
  if (cell != nullptr) *cell = value;
}

double V(int k) { return Voltage(k); }

// --- set-up ---------------------------------------------------------------------------

bool Coupled(const TLineRec* t) { return t->couplingCount >= 2; }

}  // namespace

// The line's four internal nodes from the device set-up: the first two are
// the ports' internal nodes, the other two stand behind the auxiliary E
// sources.
//
// An uncoupled line: the reader's auxiliary E sources stand across the
// ports, where a zero-valued voltage source would short them; they are
// moved onto the spare nodes (each tied to its port's negative node), which
// keeps those nodes determined and the sources inert. The auxiliary G
// sources get the internal nodes as their first terminals.
//
// A line of a coupled group: each port's E source stands in series between
// the physical positive node and the spare node, which becomes the modal
// line's positive node; the G source draws its mixing current from that
// node to the port's negative node.
void TlineMakeNodes(DeviceRec* device) {
  const long nodes[4] = {NewInternalNode(), NewInternalNode(), NewInternalNode(), NewInternalNode()};
  TlineSetupNodes(device, nodes);
}

void TlineSetupNodes(DeviceRec* device, const long nodes[4]) {
  TLineDevice* d = Dev(device);
  TLineRec& t = d->line;
  t.extraNodes[0] = static_cast<std::int32_t>(nodes[0]);
  t.extraNodes[1] = static_cast<std::int32_t>(nodes[1]);
  d->spare[0] = static_cast<std::int32_t>(nodes[2]);
  d->spare[1] = static_cast<std::int32_t>(nodes[3]);
  if (Coupled(&t)) {
    for (int port = 0; port < 2; ++port) {
      DeviceRec* e = port == 0 ? t.auxEA : t.auxEB;
      DeviceRec* g = port == 0 ? t.auxGA : t.auxGB;
      const std::int32_t plus = t.nodes[2 * port], minus = t.nodes[2 * port + 1];
      if (e != nullptr && nodes[2 + port] > 0) {
        CtrlSrcNodes(e, 'E')[0] = plus;
        CtrlSrcNodes(e, 'E')[1] = d->spare[port];
      }
      if (g != nullptr && nodes[2 + port] > 0) {
        CtrlSrcNodes(g, 'G')[0] = d->spare[port];
        CtrlSrcNodes(g, 'G')[1] = minus;
      }
    }
  } else {
    if (t.auxEA != nullptr && nodes[2] > 0) CtrlSrcNodes(t.auxEA, 'E')[0] = d->spare[0];
    if (t.auxEB != nullptr && nodes[3] > 0) CtrlSrcNodes(t.auxEB, 'E')[0] = d->spare[1];
    if (t.auxGA != nullptr && nodes[0] > 0) CtrlSrcNodes(t.auxGA, 'G')[0] = t.extraNodes[0];
    if (t.auxGB != nullptr && nodes[1] > 0) CtrlSrcNodes(t.auxGB, 'G')[0] = t.extraNodes[1];
  }
  if (t.head.model == nullptr && t.mode == kTlModeIdeal && t.kind != kTlKindRLGC) TLineClassify(&t);
  // Until a bias point steps the sources, the line stands at full supplies
  // (a transient with UIC solves no bias point).
  d->k = 1.0;
  d->gx = GetGMIN();
}

namespace {

// A value at zero frequency (R may depend on s).
double AtDc(const ParamValue& p) {
  if (p.expr != nullptr && ExpUsesLaplace(p.expr) == kExpFlagsLaplace) {
    double re = 0, im = 0;
    EvalFreqExp(p.expr->codeLen, p.expr->code, 0.0, p.expr->operands, &re, &im);
    return re;
  }
  return p.expr != nullptr ? EvalExp(p.expr, 0, nullptr, nullptr) : p.value;
}

// Present Z0, TD, loss factor and DC resistance of a line.
void Refresh(TLineDevice* d) {
  const ParamValue* c = d->line.cell;
  d->z0 = c[kTlZ0].value;
  d->td = c[kTlTD].value;
  if (d->line.mode == kTlModeIdeal) {
    d->loss = 1.0;
    d->rdc = 0.0;
  } else {
    d->loss = c[kTlAttFactor].value;
    const double r = AtDc(c[kTlR]);
    const double len = AtDc(c[kTlLen]);
    d->rdc = r > 0 && len > 0 ? r * len : 0.0;
  }
}

LineResponses* Responses(TLineDevice* d) { return static_cast<LineResponses*>(d->line.response); }

// A line that reached the matrix set-up without a positive delay and
// impedance (values given by expressions are only known now).
[[noreturn]] void NotSetUp(const TLineRec& t) {
  SendMessageHelpID(__FILE__, __LINE__, kHelpLineValues);
  if (t.mode == kTlModeIdeal)
    SimError(SE_ABORT, "%s: %s", t.head.name ? t.head.name : "", "TD must be positive for Ideal Transmission lines");
  else
    SimError(SE_ABORT, "Device %s requires L, C and LEN greater than zero.", t.head.name ? t.head.name : "");
  std::abort();  // not reached: SE_ABORT does not return
}

}  // namespace

int TlineReserve(DeviceRec* device) {
  // Both ports' branches first; then the line's own entries.
  if (MatrixNewBranch(device, kBranchPort1) == 0) return 0;
  if (MatrixNewBranch(device, kBranchPort2) == 0) return 0;
  TLineDevice* d = Dev(device);
  TLineRec& t = d->line;
  Refresh(d);
  if (!(d->z0 > 0) || !(d->td > 0)) NotSetUp(t);
  d->k = 1.0;
  d->gx = GetGMIN();
  d->evaluated = 0;
  for (auto& ring : d->termRing)
    for (double& v : ring) v = 0.0;
  for (double& v : d->termOut) v = 0.0;
  d->p1 = Coupled(&t) ? d->spare[0] : t.nodes[0];
  d->n1 = t.nodes[1];
  d->p2 = Coupled(&t) ? d->spare[1] : t.nodes[2];
  d->n2 = t.nodes[3];
  d->i1 = t.extraNodes[0];
  d->i2 = t.extraNodes[1];
  d->br1 = DeviceBranch(device, kBranchPort1);
  d->br2 = DeviceBranch(device, kBranchPort2);
  for (int k = 0; k < 4; ++k) t.equations[k] = k < 2 ? (k == 0 ? d->br1 : d->br2) : 0;
  const int p1 = d->p1, n1 = d->n1, i1 = d->i1, b1 = d->br1;
  const int p2 = d->p2, n2 = d->n2, i2 = d->i2, b2 = d->br2;
  // The port incidences (I, br) (N, br) (br, I) (br, N) are the matrix
  // set-up's; the rest is the line's.
  int ok = Reserve(p1, p1) && Reserve(p1, i1) && Reserve(i1, p1) && Reserve(i1, i1) && Reserve(p2, p2) &&
           Reserve(p2, i2) && Reserve(i2, p2) && Reserve(i2, i2) && Reserve(i1, b1) && Reserve(n1, b1) &&
           Reserve(b1, i1) && Reserve(b1, n1) && Reserve(i2, b2) && Reserve(n2, b2) && Reserve(b2, i2) &&
           Reserve(b2, n2) && Reserve(b1, p2) && Reserve(b1, n2) && Reserve(b2, p1) && Reserve(b2, n1) &&
           Reserve(b1, b2) && Reserve(b2, b1);
  if (ok && t.mode != kTlModeIdeal) ok = Reserve(b1, p1) && Reserve(b2, p2);
  if (ok && t.mode == kTlModeLossy) {
    ok = Reserve(p1, n1) && Reserve(p1, p2) && Reserve(p1, n2) && Reserve(p1, b2) && Reserve(i1, n1) &&
         Reserve(i1, p2) && Reserve(i1, n2) && Reserve(i1, b2) && Reserve(p2, n2) && Reserve(p2, p1) &&
         Reserve(p2, n1) && Reserve(p2, b1) && Reserve(i2, n2) && Reserve(i2, p1) && Reserve(i2, n1) &&
         Reserve(i2, b1);
  }
  return ok;
}

int TlineFetchCells(DeviceRec* device) {
  TLineDevice* d = Dev(device);
  const int p1 = d->p1, n1 = d->n1, i1 = d->i1, b1 = d->br1;
  const int p2 = d->p2, n2 = d->n2, i2 = d->i2, b2 = d->br2;
  int ok = IndxCl(&d->cP1P1, p1, p1) && IndxCl(&d->cP1I1, p1, i1) && IndxCl(&d->cI1P1, i1, p1) &&
           IndxCl(&d->cI1I1, i1, i1) && IndxCl(&d->cP2P2, p2, p2) && IndxCl(&d->cP2I2, p2, i2) &&
           IndxCl(&d->cI2P2, i2, p2) && IndxCl(&d->cI2I2, i2, i2) && IndxCl(&d->cI1B1, i1, b1) &&
           IndxCl(&d->cN1B1, n1, b1) && IndxCl(&d->cB1I1, b1, i1) && IndxCl(&d->cB1N1, b1, n1) &&
           IndxCl(&d->cI2B2, i2, b2) && IndxCl(&d->cN2B2, n2, b2) && IndxCl(&d->cB2I2, b2, i2) &&
           IndxCl(&d->cB2N2, b2, n2) && IndxCl(&d->cB1P2, b1, p2) && IndxCl(&d->cB1N2, b1, n2) &&
           IndxCl(&d->cB2P1, b2, p1) && IndxCl(&d->cB2N1, b2, n1) && IndxCl(&d->cB1B2, b1, b2) &&
           IndxCl(&d->cB2B1, b2, b1) && IndxCl(&d->rhsB1, b1, 0) && IndxCl(&d->rhsB2, b2, 0);
  d->cB1P1 = d->cB2P2 = nullptr;
  for (double** c : {&d->cP1N1, &d->cP1P2, &d->cP1N2, &d->cP1B2, &d->cI1N1, &d->cI1P2, &d->cI1N2, &d->cI1B2,
                     &d->cP2N2, &d->cP2P1, &d->cP2N1, &d->cP2B1, &d->cI2N2, &d->cI2P1, &d->cI2N1, &d->cI2B1,
                     &d->rhsP1, &d->rhsI1, &d->rhsP2, &d->rhsI2})
    *c = nullptr;
  const int mode = d->line.mode;
  if (ok && mode != kTlModeIdeal) ok = IndxCl(&d->cB1P1, b1, p1) && IndxCl(&d->cB2P2, b2, p2);
  if (ok && mode == kTlModeLossy) {
    ok = IndxCl(&d->cP1N1, p1, n1) && IndxCl(&d->cP1P2, p1, p2) && IndxCl(&d->cP1N2, p1, n2) &&
         IndxCl(&d->cP1B2, p1, b2) && IndxCl(&d->cI1N1, i1, n1) && IndxCl(&d->cI1P2, i1, p2) &&
         IndxCl(&d->cI1N2, i1, n2) && IndxCl(&d->cI1B2, i1, b2) && IndxCl(&d->cP2N2, p2, n2) &&
         IndxCl(&d->cP2P1, p2, p1) && IndxCl(&d->cP2N1, p2, n1) && IndxCl(&d->cP2B1, p2, b1) &&
         IndxCl(&d->cI2N2, i2, n2) && IndxCl(&d->cI2P1, i2, p1) && IndxCl(&d->cI2N1, i2, n1) &&
         IndxCl(&d->cI2B1, i2, b1) && IndxCl(&d->rhsP1, p1, 0) && IndxCl(&d->rhsI1, i1, 0) &&
         IndxCl(&d->rhsP2, p2, 0) && IndxCl(&d->rhsI2, i2, 0);
  }
  return ok;
}

void TlineBranchTerminals(DeviceRec* device, int port, long* plus, long* minus) {
  constexpr long kGround = 1;
  auto* t = reinterpret_cast<TLineRec*>(device);
  const int p = port == kBranchPort2 ? 1 : 0;
  *plus = t->extraNodes[p] > kGround ? t->extraNodes[p] : t->nodes[2 * p];
  *minus = t->nodes[2 * p + 1];
}

int TlineLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  return TlineLoad(device, analysisType, iterMode, fullLoad);
}

namespace {

// --- history --------------------------------------------------------------------------

// The waves of a line from the solution, or from its initial conditions
// when no bias point was solved.
void PresentWaves(const TLineDevice* d, bool fromIc, double* y, double* z) {
  const ParamValue* c = d->line.cell;
  if (fromIc) {
    *y = d->loss * (d->z0 * c[kTlIC3].value + c[kTlIC2].value);
    *z = d->loss * (d->z0 * c[kTlIC1].value + c[kTlIC0].value);
  } else {
    *y = d->loss * (d->z0 * V(d->br2) + V(d->p2) - V(d->n2));
    *z = d->loss * (d->z0 * V(d->br1) + V(d->p1) - V(d->n1));
  }
}

std::size_t HistBytes(int count) {
  return sizeof(LineHistBlock) + sizeof(LineHistEntry) * static_cast<std::size_t>(count - 1);
}

// A history block of count entries on the side-block list (freed with the
// circuit); the old block, copied into it, leaves the list and is freed.
LineHistBlock* HistResize(LineHistBlock* old, int count) {
  auto* h = static_cast<LineHistBlock*>(DevAlloc(kLinWorkListCode, HistBytes(count)));
  if (h == nullptr) return old;
  h->count = count;
  if (old != nullptr) {
    std::memcpy(h->entry, old->entry, sizeof(LineHistEntry) * static_cast<std::size_t>(std::min(old->count, count)));
    for (void** slot = DevListHead(kLinWorkListCode); slot != nullptr && *slot != nullptr;
         slot = static_cast<void**>(*slot)) {
      if (*slot == old) {
        *slot = old->link;
        MemFree(old);
        break;
      }
    }
  }
  return h;
}

// The arrival times of the corners of the lines' outgoing waves, in
// ascending order: the transient lands on them as on source breakpoints, so
// that a port reproduces a corner of the far port's wave sharply instead of
// smearing it over a step.
std::vector<double> gLineCorners;

void AddLineCorner(double time) {
  std::vector<double>& c = gLineCorners;
  const auto at = std::lower_bound(c.begin(), c.end(), time);
  if (at == c.end() || *at != time) c.insert(at, time);
}

// Whether a wave of the history turns a corner at entry 1: its slope on
// either side of the entry differs by much of the slope itself, and by
// enough that a straight line across the entry would miss it by more than
// RELTOL of the wave (plus VNTOL).
bool WaveHasCorner(const LineHistEntry* e, double LineHistEntry::*wave) {
  const double hNew = e[0].time - e[1].time, hOld = e[1].time - e[2].time;
  if (!(hNew > 0.0) || !(hOld > 0.0)) return false;
  const double sNew = (e[0].*wave - e[1].*wave) / hNew;
  const double sOld = (e[1].*wave - e[2].*wave) / hOld;
  const double change = std::fabs(sNew - sOld);
  if (change <= 0.5 * std::max(std::fabs(sNew), std::fabs(sOld))) return false;
  const double size = std::max({std::fabs(e[0].*wave), std::fabs(e[1].*wave), std::fabs(e[2].*wave)});
  return change * std::min(hNew, hOld) > gOptions.reltol * size + gOptions.vntol;
}

template <typename F>
void ForEachLine(F f) {
  for (DeviceRec* t = GetHeads('T'); t != nullptr; t = t->link) f(Dev(t));
}

}  // namespace

void TlineSetSourceFactor(double f, double g) {
  ForEachLine([&](TLineDevice* d) {
    d->k = f;
    d->gx = g;
  });
}

void LineHistoryInit() {
  gLineCorners.clear();
  const bool fromIc = GetNOSOLV() != 0;
  ForEachLine([&](TLineDevice* d) {
    Refresh(d);
    if (d->hist == nullptr) d->hist = HistResize(nullptr, kHistoryStep);
    if (d->hist == nullptr) return;
    LineHistEntry* e = d->hist->entry;
    double y, z;
    PresentWaves(d, fromIc, &y, &z);
    e[0] = {gTran->TIME, y, z};
    for (int k = 1; k < d->hist->count; ++k) e[k] = {e[k - 1].time - gTran->DELTA, y, z};
  });
}

void LineHistoryPush() {
  ForEachLine([](TLineDevice* d) {
    if (d->hist == nullptr) return;
    const double x = std::max(gTran->TIME - d->td, 0.0);
    int n = d->hist->count;
    if (d->hist->entry[n - 3].time > x) {
      LineHistBlock* grown = HistResize(d->hist, n + kHistoryStep);
      if (grown != d->hist) {
        d->hist = grown;
        LineHistEntry* e = grown->entry;
        for (int k = n; k < n + kHistoryStep - 1; ++k) e[k] = {e[k - 1].time - gTran->DELTA, e[k - 1].y, e[k - 1].z};
        n = grown->count;
      }
    }
    LineHistEntry* e = d->hist->entry;
    std::memmove(e + 1, e, sizeof(LineHistEntry) * static_cast<std::size_t>(n - 1));
    double y, z;
    PresentWaves(d, false, &y, &z);
    e[0] = {gTran->TIME, y, z};
    if (n >= 3 && (WaveHasCorner(e, &LineHistEntry::y) || WaveHasCorner(e, &LineHistEntry::z)))
      AddLineCorner(e[1].time + d->td);
  });
}

double LineNextBreakpoint(double after) {
  std::vector<double>& c = gLineCorners;
  c.erase(c.begin(), std::upper_bound(c.begin(), c.end(), after));
  return c.empty() ? kNoLineCorner : c.front();
}

double IdealLineBound() {
  double bound = gTran->finalTime;
  ForEachLine([&](TLineDevice* d) { bound = std::min(bound, 0.5 * d->td); });
  return bound;
}

void LineHistInterpolate(const LineHistEntry* e, int count, double td, double* y, double* z) {
  int k = 0;
  while (k < count - 1 && e[k].time > td) ++k;
  while (k > 0 && e[k].time <= td) --k;
  if (k > count - 3) k = count - 3;
  if (k < 0) {  // fewer than three entries: never made by the history itself
    *y = e[0].y;
    *z = e[0].z;
    return;
  }
  const double c = e[k].time, dd = e[k + 1].time, ee = e[k + 2].time;
  const double w0 = (td - dd) * (td - ee) / ((c - dd) * (c - ee));
  const double w1 = (td - c) * (td - ee) / ((dd - c) * (dd - ee));
  const double w2 = (td - c) * (td - dd) / ((ee - c) * (ee - dd));
  *y = w0 * e[k].y + w1 * e[k + 1].y + w2 * e[k + 2].y;
  *z = w0 * e[k].z + w1 * e[k + 1].z + w2 * e[k + 2].z;
}

void LineDelayInterpolate() {
  ForEachLine([](TLineDevice* d) {
    const double td = gTran->TIME - d->td;
    if (td < 0 || d->hist == nullptr) return;
    LineHistInterpolate(d->hist->entry, d->hist->count, td, &d->wave2, &d->wave1);
  });
}

int TlineKind(const TLineDevice* d) { return d->line.mode; }

int ConvTerm(int analysisType, int iterMode, double input, double x, ConvRecord* record, double ring[4],
             double dcValue, bool evaluate, double* lastOut, double* out, double* coef, double* u) {
  const CtlInputValue v = CtlValue(iterMode, input, ring, 1);
  int result = v.notConverged ? 1 : 0;
  *u = v.value;
  double o = x * v.value;
  double c;
  if (analysisType == SOLVE_TRAN_POINT && record != nullptr) {
    record->input = o - record->baseInput;
    if (evaluate) ConvEvaluate(record);
    o = record->input * record->inputCoef + record->baseOutput + record->constPart;
    c = record->inputCoef;
  } else {
    // At a bias point the record keeps the quantity itself: the start of
    // the transient takes it as the convolution's base.
    if (record != nullptr) record->input = o;
    o *= dcValue;
    c = dcValue;
  }
  if (iterMode != LOAD_PREDICT) {
    const double expected = *lastOut + x * (v.value - ring[CurStateSlot & 3]);
    if (std::fabs(o - expected) >= gOptions.abstol + gOptions.reltol * std::max(std::fabs(o), std::fabs(expected)))
      ++result;
  }
  ring[CurStateSlot & 3] = v.value;
  *lastOut = o;
  *out = o;
  *coef = x * c;
  return result;
}

int LossyLineLoad(DeviceRec* device, int analysisType, int iterMode) {
  TLineDevice* d = Dev(device);
  LineResponses* r = Responses(d);
  const bool tran = analysisType == SOLVE_TRAN_POINT;
  // The convolutions depend on the time point only: evaluated once per
  // time (at its predictor load, or at the first load of a repeated point).
  bool evaluate = false;
  if (tran && (iterMode == LOAD_PREDICT || !d->evaluated || d->evalTime != gTran->TIME)) {
    evaluate = true;
    d->evalTime = gTran->TIME;
    d->evaluated = 1;
  }
  const double g0 = 1.0 / d->z0;
  const double v1 = V(d->p1) - V(d->n1), v2 = V(d->p2) - V(d->n2);
  const double i1 = V(d->br1), i2 = V(d->br2);
  struct Term {
    double input, x;
    int rec, dc;
  };
  const Term terms[6] = {{v1, g0, 0, 0}, {i2, -1.0, 1, 1}, {v2, -g0, 2, 2},
                         {v2, g0, 3, 0}, {i1, -1.0, 4, 1}, {v1, -g0, 5, 2}};
  double c[6], h[6];
  int result = 0;
  for (int n = 0; n < 6; ++n) {
    const Term& t = terms[n];
    ConvRecord* rec = r != nullptr ? r->rec[t.rec] : nullptr;
    const double dc = r != nullptr ? r->dc[t.dc] : 0.0;
    double out, coef, u;
    result += ConvTerm(analysisType, iterMode, t.input, t.x, rec, d->termRing[n], dc, evaluate, &d->termOut[n], &out,
                       &coef, &u);
    c[n] = d->k * coef;
    h[n] = d->k * (out - coef * u);
  }
  if (!tran) return result;
  // Port 1 (terms 1-3) and port 2 (terms 4-6): conductance Gs from the
  // port's positive node to its internal node, and the convolution
  // currents c_n * input_n + h_n from the positive node into the internal
  // node.
  const double gs = d->gx + g0;
  Put(d->cP1P1, gs + c[0]);
  Put(d->cP1N1, -c[0]);
  Put(d->cP1I1, -gs);
  Put(d->cP1P2, c[2]);
  Put(d->cP1N2, -c[2]);
  Put(d->cP1B2, c[1]);
  Put(d->cI1P1, -(gs + c[0]));
  Put(d->cI1N1, c[0]);
  Put(d->cI1I1, gs);
  Put(d->cI1P2, -c[2]);
  Put(d->cI1N2, c[2]);
  Put(d->cI1B2, -c[1]);
  Put(d->rhsP1, -(h[0] + h[1] + h[2]));
  Put(d->rhsI1, h[0] + h[1] + h[2]);
  Put(d->cP2P2, gs + c[3]);
  Put(d->cP2N2, -c[3]);
  Put(d->cP2I2, -gs);
  Put(d->cP2P1, c[5]);
  Put(d->cP2N1, -c[5]);
  Put(d->cP2B1, c[4]);
  Put(d->cI2P2, -(gs + c[3]));
  Put(d->cI2N2, c[3]);
  Put(d->cI2I2, gs);
  Put(d->cI2P1, -c[5]);
  Put(d->cI2N1, c[5]);
  Put(d->cI2B1, -c[4]);
  Put(d->rhsP2, -(h[3] + h[4] + h[5]));
  Put(d->rhsI2, h[3] + h[4] + h[5]);
  return result;
}

int TlineLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  TLineDevice* d = Dev(device);
  if (analysisType != SOLVE_TRAN_POINT) Refresh(d);
  const bool lossy = d->line.mode == kTlModeLossy;
  const double z0 = d->z0, g0 = 1.0 / z0;
  // Every stamp is written at every load, so cells left from another kind
  // of solve (the DC connection, the convolution stamps) never linger.
  Put(d->cP1P1, g0);
  Put(d->cI1I1, g0);
  Put(d->cP1I1, -g0);
  Put(d->cI1P1, -g0);
  Put(d->cP2P2, g0);
  Put(d->cI2I2, g0);
  Put(d->cP2I2, -g0);
  Put(d->cI2P2, -g0);
  Put(d->cI1B1, 1.0);
  Put(d->cN1B1, -1.0);
  Put(d->cB1I1, 1.0);
  Put(d->cB1N1, -1.0);
  Put(d->cI2B2, 1.0);
  Put(d->cN2B2, -1.0);
  Put(d->cB2I2, 1.0);
  Put(d->cB2N2, -1.0);
  Put(d->cB1P1, 0.0);
  Put(d->cB2P2, 0.0);
  for (double* c : {d->cP1N1, d->cP1P2, d->cP1N2, d->cP1B2, d->cI1N1, d->cI1P2, d->cI1N2, d->cI1B2, d->cP2N2,
                    d->cP2P1, d->cP2N1, d->cP2B1, d->cI2N2, d->cI2P1, d->cI2N1, d->cI2B1, d->rhsP1, d->rhsI1,
                    d->rhsP2, d->rhsI2})
    Put(c, 0.0);
  if (analysisType != SOLVE_TRAN_POINT) {
    // The DC connection: each port's source is the other port's wave, with
    // the impedance a hair below Z0 so that the two branch rows stay apart;
    // a lossy line adds its series resistance R * LEN.
    const double rb = d->rdc - (1.0 - GetGMIN()) * z0;
    Put(d->cB1P2, -1.0);
    Put(d->cB1N2, 1.0);
    Put(d->cB2P1, -1.0);
    Put(d->cB2N1, 1.0);
    Put(d->cB1B2, rb);
    Put(d->cB2B1, rb);
    Put(d->rhsB1, 0.0);
    Put(d->rhsB2, 0.0);
    return lossy ? LossyLineLoad(device, analysisType, iterMode) : 0;
  }
  Put(d->cB1P2, 0.0);
  Put(d->cB1N2, 0.0);
  Put(d->cB2P1, 0.0);
  Put(d->cB2N1, 0.0);
  Put(d->cB1B2, 0.0);
  Put(d->cB2B1, 0.0);
  if (iterMode == LOAD_TRAN_INIT) PresentWaves(d, GetNOSOLV() != 0, &d->wave2, &d->wave1);
  Put(d->rhsB1, d->wave2);
  Put(d->rhsB2, d->wave1);
  return lossy ? LossyLineLoad(device, analysisType, iterMode) : 0;
}

namespace {

struct Cx {
  double re, im;
};
Cx Mul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Cx Div(Cx a, Cx b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
Cx Sqrt(Cx a) {
  const double m = std::hypot(a.re, a.im);
  const double re = std::sqrt(std::max(0.0, 0.5 * (m + a.re)));
  const double im = std::sqrt(std::max(0.0, 0.5 * (m - a.re)));
  return {re, a.im < 0 ? -im : im};
}
Cx Exp(Cx a) {
  const double m = std::exp(a.re);
  return {m * std::cos(a.im), m * std::sin(a.im)};
}

// K = Z0 Y0(jw) = sqrt((s + a - b)/(s + a + b)) and the propagation
// P = exp(-TD sqrt((s + a)^2 - b^2)) of a lossy line at s = jw; a and b at
// that frequency when R or G depend on s.
void LossyFactors(const TLineRec& t, double omega, Cx* k, Cx* p) {
  auto value = [&](const ParamValue& v) -> Cx {
    if (v.expr != nullptr && ExpUsesLaplace(v.expr) == kExpFlagsLaplace) {
      double re = 0, im = 0;
      EvalFreqExp(v.expr->codeLen, v.expr->code, omega / (2 * kPi), v.expr->operands, &re, &im);
      return {re, im};
    }
    return {v.value, 0.0};
  };
  const Cx a = value(t.cell[kTlAttRate]);
  const Cx b = value(t.cell[kTlDiff]);
  const double td = t.cell[kTlTD].value;
  const Cx sa{a.re, a.im + omega};
  *k = Sqrt(Div({sa.re - b.re, sa.im - b.im}, {sa.re + b.re, sa.im + b.im}));
  const Cx sa2 = Mul(sa, sa), b2 = Mul(b, b);
  const Cx root = Sqrt({sa2.re - b2.re, sa2.im - b2.im});
  *p = Exp({-td * root.re, -td * root.im});
}

}  // namespace

void TlineAcLoad(DeviceRec* device, double omega) {
  TLineDevice* d = Dev(device);
  Refresh(d);
  const double z0 = d->z0, g0 = 1.0 / z0;
  AcAssign(d->cP1P1, g0, 0);
  AcAssign(d->cI1I1, g0, 0);
  AcAssign(d->cP1I1, -g0, 0);
  AcAssign(d->cI1P1, -g0, 0);
  AcAssign(d->cP2P2, g0, 0);
  AcAssign(d->cI2I2, g0, 0);
  AcAssign(d->cP2I2, -g0, 0);
  AcAssign(d->cI2P2, -g0, 0);
  AcAssign(d->cI1B1, 1, 0);
  AcAssign(d->cB1I1, 1, 0);
  AcAssign(d->cI2B2, 1, 0);
  AcAssign(d->cB2I2, 1, 0);
  AcAssign(d->cN1B1, -1, 0);
  AcAssign(d->cN2B2, -1, 0);
  for (double* c : {d->cP1N1, d->cP1P2, d->cP1N2, d->cP1B2, d->cI1N1, d->cI1P2, d->cI1N2, d->cI1B2, d->cP2N2,
                    d->cP2P1, d->cP2N1, d->cP2B1, d->cI2N2, d->cI2P1, d->cI2N1, d->cI2B1, d->rhsP1, d->rhsI1,
                    d->rhsP2, d->rhsI2})
    AcAssign(c, 0, 0);
  AcAssign(d->rhsB1, 0, 0);
  AcAssign(d->rhsB2, 0, 0);
  if (d->line.mode == kTlModeIdeal) {
    // Each port's source is the other port's wave V + Z0 I, delayed by TD:
    // the factor exp(-j omega TD).
    AcAssign(d->cB1N1, -1, 0);
    AcAssign(d->cB2N2, -1, 0);
    const double re = std::cos(omega * d->td), im = -std::sin(omega * d->td);
    AcAssign(d->cB1P2, -re, -im);
    AcAssign(d->cB1N2, re, im);
    AcAssign(d->cB2P1, -re, -im);
    AcAssign(d->cB2N1, re, im);
    AcAssign(d->cB1B2, -z0 * re, -z0 * im);
    AcAssign(d->cB2B1, -z0 * re, -z0 * im);
    return;
  }
  // A lossy line: I1 = Y0 V1 - P (Y0 V2 + I2) with Y0 = K/Z0. Through the
  // port conductance G0 the source of port 1 is
  //   V(I1) - V(N1) = (1 - K) V1 + P K V2 + P Z0 I2,
  // and likewise for port 2.
  Cx k, p;
  LossyFactors(d->line, omega, &k, &p);
  const Cx pk = Mul(p, k);
  const Cx one_k{1 - k.re, -k.im};
  AcAssign(d->cB1P1, -one_k.re, -one_k.im);
  AcAssign(d->cB1N1, -1 + one_k.re, one_k.im);
  AcAssign(d->cB2P2, -one_k.re, -one_k.im);
  AcAssign(d->cB2N2, -1 + one_k.re, one_k.im);
  AcAssign(d->cB1P2, -pk.re, -pk.im);
  AcAssign(d->cB1N2, pk.re, pk.im);
  AcAssign(d->cB2P1, -pk.re, -pk.im);
  AcAssign(d->cB2N1, pk.re, pk.im);
  AcAssign(d->cB1B2, -z0 * p.re, -z0 * p.im);
  AcAssign(d->cB2B1, -z0 * p.re, -z0 * p.im);
}

void InstallTransmissionLines() {
  SetDeviceRecordLength('t', sizeof(TLineDevice));
}

namespace {

// A transmission-line parameter is present when it holds an expression or
// its value is above 0 (R and G: at or above 0; their default -1 means not
// given).
bool Present(ModelRec* m, const char* name, bool zeroCounts) {
  if (ModelCellHasExpr(m, name)) return true;
  const float v = ModelCellByName(m, name);
  if (ModelValueNotGiven(v)) return false;
  return zeroCounts ? v >= 0 : v > 0;
}

}  // namespace

void TlineCheckModel(ModelRec* m) {
  const bool z0 = Present(m, "Z0", false);
  int ways = 0;
  if (z0 && Present(m, "F", false)) ++ways;
  if (z0 && Present(m, "TD", false)) ++ways;
  if (Present(m, "R", true) && Present(m, "L", false) && Present(m, "G", true) && Present(m, "C", false)) ++ways;
  if (ways == 0) {
    SendMessageHelpID(__FILE__, __LINE__, 334);
    SimError(SE_ABORT | SE_DIALOG | SE_STOP, "Incomplete Tline model parameters for %s", ModelNameOf(m));
  } else if (ways > 1) {
    SendMessageHelpID(__FILE__, __LINE__, 335);
    SimError(SE_ABORT | SE_DIALOG | SE_STOP, "Conflicting Tline model parameters for %s", ModelNameOf(m));
  }
}

// --- currents for output -----------------------------------------------------------------

double ITLine(const DeviceRec* device, int terminal) {
  return Voltage(DeviceBranch(device, terminal == 1 ? kBranchPort1 : kBranchPort2));
}

double TlineTerminalCurrent(const DeviceRec* device, int terminal, int /*analysisKind*/) {
  return ITLine(device, terminal);
}

void TlineAcTerminalCurrents(const DeviceRec* device, double /*omega*/, double out[4][2]) {
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  for (int terminal = 1; terminal <= 2; ++terminal) {
    const int branch = DeviceBranch(device, terminal == 1 ? kBranchPort1 : kBranchPort2);
    out[terminal - 1][0] = Voltage(branch);
    out[terminal - 1][1] = VoltageI(branch);
  }
}

int TlineListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* t = reinterpret_cast<const TLineRec*>(device);
  for (int i = 0; i < 4; ++i) out[i] = t->nodes[i];
  return 4;
}

void TlineSummary() {
  if (!GetHeads('T')) return;
  SummaryTableHead("TRANSMISSION LINES", "NAME                      NODES                Z0        TD\n");
  for (DeviceRec* d = GetHeads('T'); d; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    SummaryNameNodes(d, t->nodes, -4);
    SummaryParams(&t->cell[kTlZ0], 2);
  }
}
