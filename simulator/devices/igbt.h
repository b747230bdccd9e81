// The insulated-gate bipolar transistor: device letter Z, model type NIGBT.
//
// A MOSFET whose drain is the base of a wide-base PNP transistor: the
// MOSFET channel current, the conductivity-modulated base resistance, the
// emitter junction with its ambipolar hole concentration, the base
// recombination and emitter electron currents, avalanche multiplication of
// the collector-base junction, and the gate-source, gate-drain, drain-source,
// base and redistribution charges.
//
// Terminals C (collector, the anode side), G, E (the MOSFET source); two
// internal nodes made when the device is set up: d (the MOSFET drain, the PNP
// base) and e (the PNP emitter behind the base resistance). The kind reaches
// the engine through its row of the device table (devices/device_kind.h);
// the reader's record (reader/device_lines.h) grows into
// IgbtDevice.
#pragma once

#include <cstdint>

#include "simulator/devices/device_kind.h"
#include "simulator/reader/device_lines.h"

struct ModelRec;

// Model parameter cells of NIGBT, in the reader's table order.
enum IgbtParam : int {
  kZpVT, kZpMUN, kZpMUP, kZpBVF, kZpNB, kZpJSNE, kZpBVN, kZpKF, kZpTHETA, kZpCGS, kZpCOXD, kZpVTD,
  kZpTAU, kZpKP, kZpAREA, kZpAGD, kZpWB, kIgbtParamCount
};
// The default of each parameter (used for a cell left not given).
extern const double kIgbtDefaults[kIgbtParamCount];

// One time point of an IGBT (41 doubles; see the Ix names).
enum IgbtStateIndex : int {
  kIxQgs = 0, kIxIqgs = 1, kIxQds = 2, kIxIqds = 3, kIxQgd = 4, kIxIqgd = 5, kIxQ = 6, kIxIq = 7,
  kIxIccer = 9, kIxImccer = 11,
  kIxVgs = 12, kIxVae = 13, kIxVds = 14, kIxVeb = 15,
  kIxImos = 16, kIxImosVgs = 17, kIxImosVds = 18,
  kIxIbss = 19, kIxIbssVeb = 20, kIxIbssVds = 21,
  kIxIc = 22, kIxIcVds = 23, kIxIcVae = 24, kIxIcVeb = 25,
  kIxImult = 26, kIxImultVgs = 27, kIxImultVds = 28, kIxImultVae = 29, kIxImultVeb = 30,
  kIxIae = 31, kIxIaeVeb = 32, kIxIaeVae = 33, kIxIaeVds = 34,
  kIxCds = 35, kIxCgd = 36, kIxW = 37, kIxDqDveb = 38, kIxCcer = 39, kIxMCcer = 40,
  kIgbtStateCount = 41
};

// Local node numbering of a device: the three terminals, then d and e.
enum IgbtNode : int { kZnC, kZnG, kZnE, kZnD, kZnEi, kIgbtNodeCount };

// Matrix cells (row, column), in the reservation order.
enum IgbtCell : int {
  kZcEG, kZcEC, kZcEd, kZcEe, kZcGE, kZcGd, kZcCE, kZcCd, kZcCe, kZcdE, kZcdG, kZcdC, kZcde, kZceE, kZceC, kZced,
  kZcCC, kZcEE, kZcdd, kZcee, kZcGG, kIgbtCellCount
};
extern const std::uint8_t kIgbtCellNodes[kIgbtCellCount][2];

struct IgbtDevice {
  IgbtRec line;              // C, G, E, OFF, IC=Vgs,Vae,Vds,Veb, WB AGD KP TAU AREA
  ModelRec* model;           // the NIGBT model (set when the device is set up)
  std::int32_t nodeD;        // internal d: the MOSFET drain, the PNP base
  std::int32_t nodeE;        // internal e: the PNP emitter
  double* cell[kIgbtCellCount];
  double* rhs[kIgbtNodeCount];  // right-hand side of C, G, E, d, e
  double state[4][kIgbtStateCount];  // history, addressed through CurStateSlot
};

// The node number of a local node of a device.
int IgbtNodeOf(const IgbtDevice* device, int node);

// The device's values as used: AREA, AGD, KP, TAU, WB from the device line
// (the set-up fills those the line left out from the model), else the
// model's, else the defaults; the other parameters from the model.
struct IgbtValues {
  double vt, mun, mup, bvf, nb, jsne, bvn, kf, theta, cgs, coxd, vtd;  // model
  double area, agd, kp, tau, wb;                                        // device
};
IgbtValues IgbtValuesOf(const IgbtDevice* device, const ModelRec* model);

// The static model at the branch voltages (Vgs, Vae, Vds, Veb) with the
// thermal voltages vtm (model temperature) and vtc (circuit temperature):
// writes entries 16..34 (currents and derivatives), W (37), dQ/dVeb (38)
// of slot s and returns the base charge Q; *mOut = the multiplication
// factor M, *dwdvds = dW/dVds.
double IgbtStatic(const IgbtValues& p, double gmin, double vtm, double vtc, const double v[4], double* s,
                  double* mOut, double* dwdvds);
// The gate-drain charge with Cgd (derivative by V(d) - V(G)), and the
// drain-source charge with Cds.
double IgbtGateDrainCharge(const IgbtValues& p, double vdg, double* cgd);
double IgbtDrainSourceCharge(const IgbtValues& p, double vds, double* cds);

// The load, once per device per Newton iteration: 1 when not converged.
int IgbtLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);
// Small-signal admittances at omega from the present slot.
void IgbtAcLoad(DeviceRec* device, double omega);
// The row operations of Z (devices/device_kind.h): the entries among its
// terminals and internal nodes, their cells, and IgbtLoad.
// The model check: MUN, MUP, BVF, NB, CGS and COXD given below their least
// values are raised to them.
void IgbtCheckModel(ModelRec* model);
int IgbtReserve(DeviceRec* device);
int IgbtFetchCells(DeviceRec* device);
int IgbtLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// Its IC= values in line order (gate-emitter, collector to e, d to emitter,
// e to d) and its OFF flag.
int IgbtInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);

// Terminal currents for output (1 collector, 2 gate, 3 emitter), A, and the
// small-signal ones at omega (out[t-1] = real, imaginary).
double IgbtTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind);
void IgbtAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);

// Raises the record length of Z and fills its time-step row. Idempotent.
void InstallIgbt();
// The device set-up after the model checks: the model and the two internal
// nodes (d, e).
void IgbtSetupNodes(DeviceRec* device, ModelRec* model, const long nodes[2]);

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoIgbts();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int IgbtSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int IgbtListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void IgbtSummary();
