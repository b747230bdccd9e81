// Voltage- and current-controlled switches (device letters S and W).
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/switches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulator/analyses/ac_load.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/models.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// Model cells of both types, in table order.
enum : int { kSwRON = 0, kSwROFF = 1, kSwON = 2, kSwOFF = 3 };
// Derived model values kept by the model check.
enum : int { kSwXM = 0, kSwLR = 1, kSwLM = 2, kSwXD = 3 };

// The cast holds only because InstallSwitches raises the record length of both letters before a
// line is read, so each record is allocated at the full device size with the reader's part at its
// front.
VSwitchDevice* VDev(DeviceRec* d) { return reinterpret_cast<VSwitchDevice*>(d); }
ISwitchDevice* IDev(DeviceRec* d) { return reinterpret_cast<ISwitchDevice*>(d); }

// The conductance factor: 1 unless written on the line.
double Factor(const ParamValue& p) { return p.value == NOT_GIVEN ? 1.0 : p.value; }
// A missing initial value counts as 0, so a transient bias point without a solution starts from
// zero control and zero switch voltage.
double GivenOrZero(const ParamValue& p) { return p.value == NOT_GIVEN ? 0.0 : p.value; }

// What both switches share: the model, the device's own values and its
// history, and where the result goes.
struct SwitchView {
  const ModelRec* model;
  // Evaluate tests this in two ways: exactly 1 picks the OFF point as the first guess, while any
  // nonzero value holds the switch off under LOAD_FIX.
  std::int32_t off;
  double factor;
  // Taken from ic[0] of the line, and vsInit from ic[1]; both are read only when the transient
  // starts without solving its bias point.
  double xcInit;
  double vsInit;
  SwitchSlot* state;
  // g and gc point into the device record, so the results outlive the load and serve the AC load,
  // the sensitivity, the currents and the report.
  double* g;
  double* gc;
};

// Steps 1 to 5 of both loads: the control value and switch voltage by mode,
// the control limiting, the conductance and its control derivative, the
// history. xcNow/vsNow are the values of the present solution. Returns the
// device's not-converged count; *xcOut is the control value the stamps use.
int Evaluate(const SwitchView& v, int analysisType, int iterMode, double xcNow, double vsNow, double* xcOut) {
  const double on = v.model->cells[kSwON].value;
  const double off = v.model->cells[kSwOFF].value;
  const double ron = v.model->cells[kSwRON].value;
  const double roff = v.model->cells[kSwROFF].value;
  const double xm = v.model->switchValues[kSwXM];
  const double lr = v.model->switchValues[kSwLR];
  const double lm = v.model->switchValues[kSwLM];
  const double xd = v.model->switchValues[kSwXD];

  // Slot 0 receives the values of this load; slots 1 and 2 are the earlier time points that the
  // start and the extrapolation read.
  void* slots[4];
  Update_SV(slots, v.state, sizeof(SwitchSlot));
  auto* s0 = static_cast<SwitchSlot*>(slots[0]);
  auto* s1 = static_cast<SwitchSlot*>(slots[1]);
  auto* s2 = static_cast<SwitchSlot*>(slots[2]);

  double xc = 0.0, vs = 0.0;
  bool limited = true;  // every initialisation counts as not converged
  // The small-signal pass takes the solution as it stands, without limiting, so that g and gc
  // belong exactly to the bias point that the AC load uses.
  if (iterMode == LOAD_SMALL_SIGNAL) {
    xc = xcNow;
    vs = vsNow;
  } else if (iterMode == LOAD_TRAN_INIT) {
    // The present slot has no usable values at the first iteration of a transient, so the stored
    // previous point supplies them.
    xc = s1->xc;
    vs = s1->vs;
  } else if (iterMode == LOAD_JUNCTION) {
    // With no bias solution to start from, the initial values of the line stand in for it.
    if (analysisType == SOLVE_TRAN_BIAS && GetNOSOLV()) {
      xc = v.xcInit;
      vs = v.vsInit;
    } else {
      vs = 0.0;
      // A first guess at one of the two end points: conducting unless the line says OFF. Both
      // points lie on a flat end of the curve, where gc is 0.
      xc = v.off == 1 ? off : on;
    }
  } else if (iterMode == LOAD_FIX && v.off) {
    // Held at the OFF point whatever the solution says, which gives g = factor / ROFF and no
    // control derivative.
    vs = 0.0;
    xc = off;
  } else {
    if (iterMode == LOAD_PREDICT) {
      const double oldStep = GetDELTAOLD();
      // Linear extrapolation from the last two points. With stored controls 1 and then 2 and a
      // step half as long as the old one, the prediction is 2.5. An old step of 0 gives ratio 0
      // and so repeats the last point instead of dividing by zero.
      const double ratio = oldStep != 0.0 ? GetDELTA() / oldStep : 0.0;
      xc = s1->xc + (s1->xc - s2->xc) * ratio;
      vs = s1->vs + (s1->vs - s2->vs) * ratio;
      *s0 = *s1;
    } else {
      xc = xcNow;
      vs = vsNow;
    }
    // Control limiting: at most one step (the width over which the log
    // conductance changes by one) into or across the transition per
    // iteration, so Newton does not jump over the region.
    const double xmin = std::min(on, off), xmax = std::max(on, off);
    // The logarithm of the conductance changes by |lr| over the width |xd|. With RON 1, ROFF 1e6,
    // ON 1 and OFF 0, lr is about 13.8 and the step about 0.072. The model check refuses RON =
    // ROFF, which would make lr 0 here.
    const double step = std::fabs(xd / lr);
    // The control value of the previous iteration, or of the previous time point when predicting,
    // because *s0 was just overwritten with *s1. The limiting must therefore read it before the
    // new xc is stored below.
    const double xold = s0->xc;
    // Coming from below the transition: with the numbers above, an old value of -2 and a new one
    // of 5 give 0.072, one step inside the region.
    if (xc > xmin + step && xold < xmin) {
      xc = xmin + step;
    } else if (xc < xmax - step && xold > xmax) {
      // The mirror case from above the transition: an old value of 3 and a new one of -1 give
      // about 0.928.
      xc = xmax - step;
    } else if (xmin < xold && xold < xmax && std::fabs(xc - xold) > step) {
      // From inside the region the move is cut to one step in the direction wanted: from 0.5
      // towards 0.9 gives about 0.572.
      xc = xold + (xc > xold ? step : -step);
    } else {
      // Reached only when the control value was used unchanged, so this is the one path on which
      // the device can count as converged by its own limiting.
      limited = false;
    }
  }

  // ON may lie above or below OFF, so both orders are tested. For ON = 0 and OFF = 5 the switch is
  // fully on at 0 and below, and fully off at 5 and above.
  const bool onSide = (off < on && xc >= on) || (on < off && xc <= on);
  const bool offSide = (off < on && xc <= off) || (on < off && xc >= off);
  double g, gc;
  if (onSide) {
    // Outside the transition the conductance is constant, so the control has no influence and gc
    // is 0. This matches the zero slope of the cubic at its ends.
    g = v.factor / ron;
    gc = 0.0;
  } else if (offSide) {
    g = v.factor / roff;
    gc = 0.0;
  } else {
    // The cubic is odd around the midpoint xm, where the conductance is exp(lm), the geometric
    // mean of both end values. At the ON point d = xd/2, so (a - b)d = 0.75 lr - 0.25 lr = lr/2,
    // and adding lm gives -ln(RON). The signs of xd and d change together, so the formula also
    // serves ON below OFF.
    const double d = xc - xm;
    const double a = 1.5 * lr / xd;
    const double b = 2.0 * lr * d * d / (xd * xd * xd);
    g = v.factor * Expn((a - b) * d + lm);
    // The current is g(xc) * vs, so its control derivative is dg/dxc * vs. The derivative of the
    // exponent is a - 3b because b already contains d squared; at d = xd/2 both terms are 1.5
    // lr/xd and cancel.
    gc = (a - 3.0 * b) * g * vs;
  }

  int result = limited ? 1 : 0;
  // A switch held off, or evaluated for small-signal use, does not depend on another iteration, so
  // it must not keep the Newton loop running.
  if (iterMode == LOAD_SMALL_SIGNAL || (iterMode == LOAD_FIX && v.off)) result = 0;
  // Stores the limited value, not the raw one, because the next iteration measures its allowed
  // move from here.
  s0->xc = xc;
  s0->vs = vs;
  *v.g = g;
  *v.gc = gc;
  *xcOut = xc;
  return result;
}

// Assigns instead of adding, and skips a null cell, so a load can write its whole stamp without
// asking which entries it has.
void Put(double* cell, double value) {
  if (cell != nullptr) *cell = value;
}

// The model a switch is simulated with, kept in the record.
ModelRec* BindModel(DeviceRec* device, ModelRec** kept) {
  // A model bound earlier is kept when the lookup returns null. The loads do nothing for a device
  // whose model is still null.
  if (ModelRec* m = DeviceWorkingModel(device)) *kept = m;
  return *kept;
}

// The switch's row operations, declared in devices/switches.h.
}  // namespace

// --- S -------------------------------------------------------------------------
int VSwitchReserve(DeviceRec* device) {
  const std::int32_t* n = VDev(device)->line.nodes;
  const int p = n[0], m = n[1], cp = n[2], cn = n[3];
  // The first four entries carry the conductance, the next four the control derivative, and the
  // last four GMIN across the control pair. The set must match the cells fetched in
  // VSwitchFetchCells. The first failing Reserve ends the chain and gives 0.
  return Reserve(p, m) && Reserve(m, p) && Reserve(p, p) && Reserve(m, m) && Reserve(p, cp) && Reserve(p, cn) &&
         Reserve(m, cp) && Reserve(m, cn) && Reserve(cp, cp) && Reserve(cp, cn) && Reserve(cn, cp) &&
         Reserve(cn, cn);
}

int VSwitchFetchCells(DeviceRec* device) {
  VSwitchDevice* s = VDev(device);
  BindModel(device, &s->model);
  const std::int32_t* n = s->line.nodes;
  const int p = n[0], m = n[1], cp = n[2], cn = n[3];
  // Column 0 addresses the right-hand side of a row. The chain stops at the first failure, leaving
  // the remaining pointers as they were.
  return IndxCl(&s->cPN, p, m) && IndxCl(&s->cNP, m, p) && IndxCl(&s->cPP, p, p) && IndxCl(&s->cNN, m, m) &&
         IndxCl(&s->cPCp, p, cp) && IndxCl(&s->cPCn, p, cn) && IndxCl(&s->cNCp, m, cp) &&
         IndxCl(&s->cNCn, m, cn) && IndxCl(&s->cCpCp, cp, cp) && IndxCl(&s->cCpCn, cp, cn) &&
         IndxCl(&s->cCnCp, cn, cp) && IndxCl(&s->cCnCn, cn, cn) && IndxCl(&s->rhsP, p, 0) &&
         IndxCl(&s->rhsN, m, 0);
}

// Adapts the load to the signature of the device table; the last argument, the temperature, is not
// passed on.
int VSwitchLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  return VSwitchLoad(device, analysisType, iterMode, fullLoad);
}

// Needs a preceding load, since it only reads g and gc from the record. All entries are real and
// no right-hand side is written: the constant term of the Newton stamp has no small-signal
// counterpart.
void VSwitchAcLoad(DeviceRec* device, double) {
  const VSwitchDevice* s = VDev(device);
  const double g = s->g, gc = s->gc, gmin = GetGMIN();
  AcAssign(s->cPP, g, 0);
  AcAssign(s->cNN, g, 0);
  AcAssign(s->cPN, -g, 0);
  AcAssign(s->cNP, -g, 0);
  AcAssign(s->cPCp, gc, 0);
  AcAssign(s->cNCn, gc, 0);
  AcAssign(s->cPCn, -gc, 0);
  AcAssign(s->cNCp, -gc, 0);
  AcAssign(s->cCpCp, gmin, 0);
  AcAssign(s->cCnCn, gmin, 0);
  AcAssign(s->cCpCn, -gmin, 0);
  AcAssign(s->cCnCp, -gmin, 0);
}

// --- W -------------------------------------------------------------------------
namespace {
// The controlling source's branch-current unknown, 0 when it has none yet.
int ControlBranch(ISwitchDevice* w) {
  // The lookup is repeated at each call until it succeeds, then the device is cached. The branch
  // number is read anew every time, so a number assigned later is still seen.
  if (w->control == nullptr) w->control = BoundDevice(w->line.control);
  if (w->control == nullptr) return 0;
  VSourceWork* vw = VSourceWorkOf(reinterpret_cast<SourceRec*>(w->control));
  return vw != nullptr ? vw->br : 0;
}
}  // namespace

int ISwitchReserve(DeviceRec* device) {
  const std::int32_t* n = IDev(device)->line.nodes;
  const int p = n[0], m = n[1];
  return Reserve(p, m) && Reserve(m, p) && Reserve(p, p) && Reserve(m, m);
}

int ISwitchReserve2(DeviceRec* device) {
  ISwitchDevice* w = IDev(device);
  // An unresolved control was reported by the fix-ups; the switch then has
  // no control entries rather than entries on ground.
  const int ib = ControlBranch(w);
  if (ib == 0) return 1;
  // These entries lie in the column of the source's branch current, so they can be reserved only
  // once that unknown has a number. This is why W has a second pass.
  return Reserve(w->line.nodes[0], ib) && Reserve(w->line.nodes[1], ib);
}

int ISwitchFetchCells(DeviceRec* device) {
  ISwitchDevice* w = IDev(device);
  BindModel(device, &w->model);
  const int p = w->line.nodes[0], m = w->line.nodes[1];
  const int ib = ControlBranch(w);
  if (!(IndxCl(&w->cPN, p, m) && IndxCl(&w->cNP, m, p) && IndxCl(&w->cPP, p, p) && IndxCl(&w->cNN, m, m) &&
        IndxCl(&w->rhsP, p, 0) && IndxCl(&w->rhsN, m, 0)))
    return 0;
  // Without a controlling branch the two control pointers stay untouched and the fetch still
  // succeeds.
  return ib == 0 || (IndxCl(&w->cPIb, p, ib) && IndxCl(&w->cNIb, m, ib));
}

int ISwitchLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  return ISwitchLoad(device, analysisType, iterMode, fullLoad);
}

// Reads the results of the last load, as for S. The controlling quantity is a single unknown here,
// so gc takes two entries instead of four.
void ISwitchAcLoad(DeviceRec* device, double) {
  const ISwitchDevice* w = IDev(device);
  const double g = w->g, gc = w->gc;
  AcAssign(w->cPP, g, 0);
  AcAssign(w->cNN, g, 0);
  AcAssign(w->cPN, -g, 0);
  AcAssign(w->cNP, -g, 0);
  AcAssign(w->cPIb, gc, 0);
  AcAssign(w->cNIb, -gc, 0);
}

int VSwitchLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  VSwitchDevice* s = VDev(device);
  // Without a model nothing is stamped and the device counts as converged.
  if (s->model == nullptr) return 0;
  const std::int32_t* n = s->line.nodes;
  const SwitchView view{s->model, s->line.off, Factor(s->line.area), GivenOrZero(s->line.ic[0]),
                        GivenOrZero(s->line.ic[1]), s->state, &s->g, &s->gc};
  double xc = 0.0;
  // Nodes 2 and 3 give the control voltage, nodes 0 and 1 the switch voltage. The stamps below
  // must use the returned xc, which may be limited, because g and gc were computed there.
  const int result = Evaluate(view, analysisType, iterMode, Voltage(n[2]) - Voltage(n[3]),
                              Voltage(n[0]) - Voltage(n[1]), &xc);
  const double g = s->g, gc = s->gc, gmin = GetGMIN();
  Put(s->cPP, g);
  Put(s->cNN, g);
  Put(s->cPN, -g);
  Put(s->cNP, -g);
  Put(s->cPCp, gc);
  Put(s->cNCn, gc);
  Put(s->cPCn, -gc);
  Put(s->cNCp, -gc);
  // The linearised current is g * v + gc * (x - xc). The unknowns v and x go into the matrix, and
  // the constant -gc * xc moves to the other side of the node equation, hence plus at N+ and minus
  // at N-.
  Put(s->rhsP, gc * xc);
  Put(s->rhsN, -gc * xc);
  // Always there, so a control pair that nothing else ties down still has
  // a conductance and the matrix stays regular.
  Put(s->cCpCp, gmin);
  Put(s->cCnCn, gmin);
  Put(s->cCpCn, -gmin);
  Put(s->cCnCp, -gmin);
  return result;
}

int ISwitchLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  ISwitchDevice* w = IDev(device);
  if (w->model == nullptr) return 0;
  const int ib = ControlBranch(w);
  const SwitchView view{w->model, w->line.off, Factor(w->line.area), GivenOrZero(w->line.ic[0]),
                        GivenOrZero(w->line.ic[1]), w->state, &w->g, &w->gc};
  double xc = 0.0;
  // A switch without a controlling branch is evaluated at control value 0, so its state then
  // follows from where 0 lies between ON and OFF.
  const int result = Evaluate(view, analysisType, iterMode, ib != 0 ? Voltage(ib) : 0.0,
                              Voltage(w->line.nodes[0]) - Voltage(w->line.nodes[1]), &xc);
  const double g = w->g, gc = w->gc;
  Put(w->cPP, g);
  Put(w->cNN, g);
  Put(w->cPN, -g);
  Put(w->cNP, -g);
  Put(w->cPIb, gc);
  Put(w->cNIb, -gc);
  Put(w->rhsP, gc * xc);
  Put(w->rhsN, -gc * xc);
  return result;
}

void InstallSwitches() {
  SetDeviceRecordLength('s', sizeof(VSwitchDevice));
  SetDeviceRecordLength('w', sizeof(ISwitchDevice));
}

const NoiseLayout kVSwitchNoiseLayout = {1, "\n\n\n **** VOLTAGE CONTROLLED SWITCH SQUARED NOISE VOLTAGES",
                                         "\n\n\n\n     ", {}, "\n TOTAL  ", "NTOT "};
const NoiseLayout kISwitchNoiseLayout = {1, "\n\n\n **** CURRENT CONTROLLED SWITCH SQUARED NOISE VOLTAGES",
                                         "\n\n\n\n     ", {}, "\n TOTAL  ", "NTOT "};

namespace {

// The checks of S (voltage) and W (current) models; a model without errors
// gets the switch's working values.
void CheckSwitchModel(ModelRec* m, bool current) {
  const double on = ModelCellByName(m, current ? "ION" : "VON");
  const double off = ModelCellByName(m, current ? "IOFF" : "VOFF");
  const double ron = ModelCellByName(m, "RON");
  const double roff = ModelCellByName(m, "ROFF");
  // The smallest accepted distance grows with the larger of the two points: for 1 and 0 with
  // reltol 1e-3 and vntol 1e-6 it is 0.001001. Evaluate divides by this distance, and by its cube.
  const double tol = gOptions.reltol * std::max(std::fabs(on), std::fabs(off)) +
                     (current ? gOptions.abstol : gOptions.vntol);
  const char* name = ModelNameOf(m);
  if (std::fabs(on - off) < tol) {
    if (current) {
      SendMessageHelpID(__FILE__, __LINE__, -336);
      SimError(0, "|ION - IOFF| too small for ISWITCH model %s", name);
    } else {
      SendMessageHelpID(__FILE__, __LINE__, -330);
      SimError(0, "|VON - VOFF| too small for VSWITCH model %s", name);
    }
  }
  // The checks do not return early, so one pass reports every problem of the model.
  if (ron <= 0 || roff <= 0) {
    SendMessageHelpID(__FILE__, __LINE__, current ? -337 : -331);
    SimError(0, "RON or ROFF less than or equal to zero for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  // GMIN = 0 means no upper limit and would also divide by zero. With 1e-12 the limit is 1e12
  // ohms.
  if (gOptions.gmin > 0 && (ron > 1.0 / gOptions.gmin || roff > 1.0 / gOptions.gmin)) {
    SendMessageHelpID(__FILE__, __LINE__, current ? -338 : -332);
    SimError(0, "RON or ROFF greater than 1/GMIN for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  if (ron - roff == 0) {
    SendMessageHelpID(__FILE__, __LINE__, current ? -339 : -333);
    SimError(0, "RON = ROFF for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  // The flag belongs to the whole run, so an error recorded before this model also leaves the
  // working values unset.
  if (g_runFlags.errorSeen) return;
  // The indices must agree with kSwXM, kSwLR, kSwLM and kSwXD. For ON 1, OFF 0, RON 1 and ROFF 1e6
  // the values are 0.5, 13.8, -6.91 and 1. The logarithms rely on the positive resistances checked
  // above.
  m->switchValues[0] = (on + off) / 2;
  m->switchValues[1] = std::log(roff / ron);
  m->switchValues[2] = -std::log(ron * roff) / 2;
  m->switchValues[3] = on - off;
}

}  // namespace

void VSwitchCheckModel(ModelRec* model) { CheckSwitchModel(model, false); }
void ISwitchCheckModel(ModelRec* model) { CheckSwitchModel(model, true); }

void VSwitchSensitivity(DeviceRec* device, double) {
  auto* sw = reinterpret_cast<VSwitchDevice*>(device);
  // Hands over the conductance of the last load as if it were a plain resistor between the two
  // load nodes; gc plays no part.
  SensConductanceRow(device->name != nullptr ? device->name : "", sw->g, sw->line.nodes[0], sw->line.nodes[1]);
}

void ISwitchSensitivity(DeviceRec* device, double) {
  auto* sw = reinterpret_cast<ISwitchDevice*>(device);
  SensConductanceRow(device->name != nullptr ? device->name : "", sw->g, sw->line.nodes[0], sw->line.nodes[1]);
}

namespace {
// Works for both device structs because each has line.nodes and g. The voltage is the present one,
// so g must come from a load at the same solution.
template <typename Switch>
double SwitchCurrent(const DeviceRec* device) {
  const auto* s = reinterpret_cast<const Switch*>(device);
  return (Voltage(s->line.nodes[0]) - Voltage(s->line.nodes[1])) * s->g;
}

template <typename Switch>
void SwitchAcCurrent(const DeviceRec* device, double out[2]) {
  const auto* s = reinterpret_cast<const Switch*>(device);
  const int a = s->line.nodes[0], b = s->line.nodes[1];
  // The conductance is real, so the real and imaginary parts of the voltage difference are scaled
  // separately.
  const AcComplex v = csub(Voltage(a), VoltageI(a), Voltage(b), VoltageI(b));
  out[0] = s->g * v.re;
  out[1] = s->g * v.im;
}
}  // namespace

double VSwitchCurrent(const DeviceRec* device) { return SwitchCurrent<VSwitchDevice>(device); }
void VSwitchAcCurrent(const DeviceRec* device, double, double out[2]) { SwitchAcCurrent<VSwitchDevice>(device, out); }
double ISwitchCurrent(const DeviceRec* device) { return SwitchCurrent<ISwitchDevice>(device); }
void ISwitchAcCurrent(const DeviceRec* device, double, double out[2]) { SwitchAcCurrent<ISwitchDevice>(device, out); }

// --- the operating-point report ----------------------------------------------------------

namespace {

// The labels must stay in the order in which OpInfoVSwitches fills its values.
std::vector<OpInfoRowDef> VSwitchRows(const std::vector<OpInfoColumn>&) {
  return OpInfoLabels({"I LOAD", "V LOAD", "R LOAD", "V CTRL"});
}
std::vector<OpInfoRowDef> ISwitchRows(const std::vector<OpInfoColumn>&) {
  return OpInfoLabels({"I LOAD", "V LOAD", "R LOAD", "I CTRL"});
}

}  // namespace

void OpInfoVSwitches() {
  OpInfoBlocks blocks("VOLTAGE CONTROLLED SWITCHES", VSwitchRows, false);
  for (DeviceRec* r = GetHeads('S'); r != nullptr; r = r->link) {
    const auto* s = reinterpret_cast<const VSwitchDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, s->model), 0, 0, 0, {}};
    const int* n = s->line.nodes;
    // The resistance is the reciprocal of the last load's conductance, so the report needs a load
    // to have run.
    c.values = {I2Term('S', r), Voltage(n[0]) - Voltage(n[1]), 1.0 / s->g, Voltage(n[2]) - Voltage(n[3])};
    blocks.Add(std::move(c));
  }
}

void OpInfoISwitches() {
  OpInfoBlocks blocks("CURRENT CONTROLLED SWITCHES", ISwitchRows, false);
  for (DeviceRec* r = GetHeads('W'); r != nullptr; r = r->link) {
    const auto* s = reinterpret_cast<const ISwitchDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, s->model), 0, 0, 0, {}};
    const int* n = s->line.nodes;
    // The control device is null until ControlBranch has resolved it; the report then shows 0.
    const double control = s->control != nullptr ? Voltage(DeviceBranch(s->control, kBranchSingle)) : 0.0;
    c.values = {I2Term('W', r), Voltage(n[0]) - Voltage(n[1]), 1.0 / s->g, control};
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int VSwitchSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<VSwitchRec*>(device);
  // area holds the conductance factor. New values take effect at the next load, which reads these
  // cells again.
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 2);
  return 0;
}

int ISwitchSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<ISwitchRec*>(device);
  EvalCells(&r->area, 1);
  EvalCells(r->ic, 2);
  return 0;
}

int VSwitchListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const VSwitchRec*>(device);
  for (int i = 0; i < 4; ++i) out[i] = r->nodes[i];
  return 4;
}

int ISwitchListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const ISwitchRec*>(device);
  for (int i = 0; i < 2; ++i) out[i] = r->nodes[i];
  return 2;
}

void VSwitchSummary() {
  if (GetHeads('S')) {
    SummaryTableHead("VOLTAGE CONTROLLED SWITCHES", "NAME         LOAD1   LOAD2   CTRL+   CTRL- MODEL\n");
    for (DeviceRec* d = GetHeads('S'); d; d = d->link)
      SummaryNameNodes(d, reinterpret_cast<VSwitchRec*>(d)->nodes, 4);
  }
}

void ISwitchSummary() {
  if (GetHeads('W')) {
    SummaryTableHead("CURRENT CONTROLLED SWITCHES", "NAME         LOAD1   LOAD2 MODEL      VSOURCE\n");
    for (DeviceRec* d = GetHeads('W'); d; d = d->link) {
      auto* w = reinterpret_cast<ISwitchRec*>(d);
      SummaryNameNodes(d, w->nodes, 2);
      // In the reader's record control is a symbol table entry, not the resolved device that
      // ISwitchDevice keeps under the same name, so the listing does not depend on the cell fetch.
      ToOutFile("%-10s ", w->control ? STEntryName(w->control) : "");
    }
  }
}
