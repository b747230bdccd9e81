// The gate-junction voltages of the junction FET and the GaAsFET loads.
//
// Both kinds iterate the same way: they keep the gate-source and gate-drain
// voltages (times the polarity sign) in their state history and the
// currents and conductances of their last linearisation in the device
// record. These routines pick the voltages a load starts from, predict the
// currents at new voltages from the last linearisation (for the bypass of a
// negligible step and for the convergence test) and limit the voltages of a
// Newton step.
#pragma once

struct ParamValue;

// A gate-source and a gate-drain voltage, V, times the polarity sign.
struct GateVoltages {
  double vgs = 0.0;
  double vgd = 0.0;
};

// What a load picks its voltages from.
struct GateVoltageSources {
  int iterMode;                // a LoadMode (devices/load.h)
  bool off;                    // the device line's OFF
  bool fromInitialConditions;  // a transient bias point without a solve: IC=VDS,VGS
  double sign;                 // the polarity: 1 n-channel, -1 p-channel
  int gate, drain, source;     // the nodes the gate junctions lie between
  const ParamValue* ic;        // IC=VDS,VGS as read (a value not given counts 0)
  GateVoltages last;           // state slot 1: the last time point
  GateVoltages beforeLast;     // state slot 2: the time point before it
};

// The voltages of one load, and whether they are an iterate (from the
// solution or the predictor), to which the bypass and the limiting apply.
struct GateVoltageChoice {
  GateVoltages v;
  bool iterating = false;
};

// The small-signal pass reads the solution; the first solve of a
// continuation takes the last time point; an OFF device held by node-sets
// sits at 0 V; the first iteration of a bias point starts from the initial
// conditions (without a solve) or from -1 V (0 V when OFF); the predictor
// extrapolates the last two time points linearly; every other iteration
// reads the solution. The predictor's caller copies the last time point's
// whole state into the present slot itself.
GateVoltageChoice ChooseGateVoltages(const GateVoltageSources& from);

// The linearisation the last load kept: its voltages (state slot 0), its
// drain and gate currents, A, and its conductances, S, normalised like the
// voltages.
struct FetLinearisation {
  GateVoltages v;
  double cd, cg;
  double gm, gds, ggs, ggd;
};

// Drain and gate currents, A.
struct FetCurrents {
  double cd = 0.0;
  double cg = 0.0;
};

// The currents the last linearisation gives at the voltages v (the
// transconductance acts through the gate-source voltage in the normal mode,
// through the gate-drain voltage in the inverted one).
FetCurrents PredictFetCurrents(const FetLinearisation& last, const GateVoltages& v);

// Whether the step from the last linearisation to v is negligible: both
// voltage changes within the voltage tolerance and both predicted currents
// within the current tolerance of the last ones. The load may then keep its
// last stamps.
bool FetStepNegligible(const FetLinearisation& last, const GateVoltages& v, const FetCurrents& predicted);

// Limits the voltages of a Newton step against the last iterate: the
// junction rule (thermal voltage vte, critical voltage vcrit) on both, then
// the FET rule about the threshold vto on both. Returns whether the
// junction rule cut either.
bool LimitGateVoltages(GateVoltages* v, const GateVoltages& last, double vte, double vcrit, double vto);

// Whether the evaluated currents cd and cg differ from the predicted ones
// by more than the current tolerance (the iteration has not converged).
bool FetCurrentsMoved(const FetCurrents& predicted, double cd, double cg);
