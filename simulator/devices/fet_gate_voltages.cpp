// The gate-junction voltages of the junction FET and the GaAsFET loads.
#include "simulator/devices/fet_gate_voltages.h"

#include <cmath>

#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/devices/load.h"
#include "simulator/reader/device_lines.h"

namespace {

double InitialValue(const ParamValue& v) { return v.value == NOT_GIVEN ? 0.0 : v.value; }

GateVoltages FromSolution(const GateVoltageSources& from) {
  return {from.sign * (Voltage(from.gate) - Voltage(from.source)),
          from.sign * (Voltage(from.gate) - Voltage(from.drain))};
}

// The first iteration of a bias point.
GateVoltages Starting(const GateVoltageSources& from) {
  if (from.fromInitialConditions) {
    const double vds0 = InitialValue(from.ic[0]), vgs0 = InitialValue(from.ic[1]);
    // Since vds = vgs - vgd, the gate-drain voltage follows by subtraction: n-channel VDS = 5 and
    // VGS = -1 give vgd = -6.
    return {from.sign * vgs0, from.sign * (vgs0 - vds0)};
  }
  // Not multiplied by the sign: these voltages are already normalised, so -1 V reverse-biases both
  // junctions for either polarity.
  const double v = from.off ? 0.0 : -1.0;
  return {v, v};
}

// Linear extrapolation in time from the last two time points.
GateVoltages Predicted(const GateVoltageSources& from) {
  const double h1 = GetDELTAOLD();
  // A first step has no earlier step to extrapolate from.
  const double r = h1 != 0.0 ? GetDELTA() / h1 : 0.0;
  // With a last step of 1 ns and a new one of 2 ns, r is 2, so a vgs that went from 0.4 to 0.5 V
  // is predicted at 0.7 V. With r = 0 the last point is returned unchanged.
  return {from.last.vgs + r * (from.last.vgs - from.beforeLast.vgs),
          from.last.vgd + r * (from.last.vgd - from.beforeLast.vgd)};
}

}  // namespace

GateVoltageChoice ChooseGateVoltages(const GateVoltageSources& from) {
  switch (from.iterMode) {
    case LOAD_SMALL_SIGNAL: return {FromSolution(from), false};
    case LOAD_TRAN_INIT: return {from.last, false};
    case LOAD_JUNCTION: return {Starting(from), false};
    case LOAD_PREDICT: return {Predicted(from), true};
    case LOAD_FIX:
      // Reported as not iterating, so the held 0 V is neither bypassed nor limited.
      if (from.off) return {GateVoltages{}, false};
      return {FromSolution(from), true};
    default: return {FromSolution(from), true};
  }
}

FetCurrents PredictFetCurrents(const FetLinearisation& last, const GateVoltages& v) {
  const double dvgs = v.vgs - last.v.vgs;
  const double dvgd = v.vgd - last.v.vgd;
  const double dvds = dvgs - dvgd;
  FetCurrents hat;
  // The mode is taken from the last voltages, not the new ones, because gm was evaluated there.
  // Gate-drain junction current enters at the gate and leaves at the drain, so its change is added
  // to cg but subtracted from cd.
  hat.cd = last.cd + last.gm * (last.v.vgd < last.v.vgs ? dvgs : dvgd) + last.gds * dvds - last.ggd * dvgd;
  hat.cg = last.cg + last.ggs * dvgs + last.ggd * dvgd;
  return hat;
}

bool FetStepNegligible(const FetLinearisation& last, const GateVoltages& v, const FetCurrents& predicted) {
  const double dvgs = v.vgs - last.v.vgs;
  const double dvgd = v.vgd - last.v.vgd;
  return std::fabs(predicted.cd - last.cd) < CurrentTOL(predicted.cd, last.cd) &&
         std::fabs(dvgd) < VoltageTOL(v.vgd, last.v.vgd) && std::fabs(dvgs) < VoltageTOL(v.vgs, last.v.vgs) &&
         std::fabs(predicted.cg - last.cg) < CurrentTOL(predicted.cg, last.cg);
}

bool LimitGateVoltages(GateVoltages* v, const GateVoltages& last, double vte, double vcrit, double vto) {
  bool limitedGs = false, limitedGd = false;
  v->vgs = JunctionLimit(v->vgs, last.vgs, vte, vcrit, &limitedGs);
  v->vgd = JunctionLimit(v->vgd, last.vgd, vte, vcrit, &limitedGd);
  // Works on the values the junction rule has already cut, in place. A change made here does not
  // show in the return value.
  FETlim(&v->vgs, last.vgs, vto);
  FETlim(&v->vgd, last.vgd, vto);
  return limitedGs || limitedGd;
}

bool FetCurrentsMoved(const FetCurrents& predicted, double cd, double cg) {
  return std::fabs(predicted.cd - cd) > CurrentTOL(predicted.cd, cd) ||
         std::fabs(predicted.cg - cg) > CurrentTOL(predicted.cg, cg);
}
