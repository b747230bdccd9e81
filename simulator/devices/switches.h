// Voltage- and current-controlled switches: device letters S (model type
// VSWITCH) and W (model type ISWITCH).
//
// A switch is a resistor whose conductance moves smoothly between 1/RON and
// 1/ROFF as its control value (S: the voltage between its control nodes; W:
// the current through its controlling voltage source) passes from the
// model's ON point to its OFF point. The logarithm of the conductance is a
// cubic in the control value with zero slope at both points, so the Newton
// iteration sees a continuous derivative.
//
// The reader's records (reader/device_lines.h) grow into the structs below: the
// record length of both letters is raised before any line is read. The
// kinds reach the engine through their rows of the device table
// (devices/device_kind.h).
#pragma once

#include <cstdint>

#include "simulator/devices/device_kind.h"
#include "simulator/reader/device_lines.h"

struct ModelRec;

// One stored time point of a switch: its control value and switch voltage.
struct SwitchSlot {
  double xc;  // control value (V for S, A for W)
  double vs;  // switch voltage V(N+) - V(N-)
};

struct VSwitchDevice {
  VSwitchRec line;     // N+, N-, NC+, NC-, OFF, the factor, the initial values
  ModelRec* model;     // the VSWITCH model (set by the cell fetch)
  double g;            // present conductance, S
  double gc;           // present control transconductance dI/dxc
  // (N+,N-) (N-,N+) (N+,N+) (N-,N-)
  double* cPN;
  double* cNP;
  double* cPP;
  double* cNN;
  // (N+,NC+) (N+,NC-) (N-,NC+) (N-,NC-)
  double* cPCp;
  double* cPCn;
  double* cNCp;
  double* cNCn;
  // (NC+,NC+) (NC+,NC-) (NC-,NC+) (NC-,NC-)
  double* cCpCp;
  double* cCpCn;
  double* cCnCp;
  double* cCnCn;
  double* rhsP;
  double* rhsN;
  SwitchSlot state[4];  // history, addressed through CurStateSlot
};

struct ISwitchDevice {
  ISwitchRec line;     // N+, N-, OFF, the factor, the initial values, control
  ModelRec* model;     // the ISWITCH model (set by the cell fetch)
  DeviceRec* control;  // the controlling voltage source (set by the cell fetch)
  double g;
  double gc;
  double* cPN;
  double* cNP;
  double* cPP;
  double* cNN;
  double* cPIb;        // (N+,IB)
  double* cNIb;        // (N-,IB)
  double* rhsP;
  double* rhsN;
  SwitchSlot state[4];
};

// The loads, once per device per Newton iteration: 1 when the device counts
// as not converged, else 0. fullLoad is not used (every cell is written at
// every call).
int VSwitchLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);
int ISwitchLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);

// The row operations of S and W (devices/device_kind.h): entries among the
// switch's nodes (W: and to its controlling branch in the second pass),
// their cells and the model, the load, and the conductances as real
// admittances in AC.
// The model checks: ON and OFF points apart, RON and ROFF positive, below
// 1/GMIN and different; a model without errors gets its working values.
void VSwitchCheckModel(ModelRec* model);
void ISwitchCheckModel(ModelRec* model);
int VSwitchReserve(DeviceRec* device);
int VSwitchFetchCells(DeviceRec* device);
int VSwitchLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
void VSwitchAcLoad(DeviceRec* device, double omega);
int ISwitchReserve(DeviceRec* device);
int ISwitchReserve2(DeviceRec* device);
int ISwitchFetchCells(DeviceRec* device);
int ISwitchLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
void ISwitchAcLoad(DeviceRec* device, double omega);

// Their DC sensitivity rows: the resistance at the bias point.
void VSwitchSensitivity(DeviceRec* device, double circuitK);
void ISwitchSensitivity(DeviceRec* device, double circuitK);
// Listed in the noise analysis without noise of their own (0).
extern const NoiseLayout kVSwitchNoiseLayout;
extern const NoiseLayout kISwitchNoiseLayout;

// Raises the record lengths of S and W. Idempotent.
void InstallSwitches();
// A switch's current from node 1 to node 2 (A): the voltage across it times
// the conductance of its last load; at omega the same of the AC voltage.
double VSwitchCurrent(const DeviceRec* device);
void VSwitchAcCurrent(const DeviceRec* device, double omega, double out[2]);
double ISwitchCurrent(const DeviceRec* device);
void ISwitchAcCurrent(const DeviceRec* device, double omega, double out[2]);

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoVSwitches();
void OpInfoISwitches();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int VSwitchSubstCells(DeviceRec* device);
int ISwitchSubstCells(DeviceRec* device);

// Their nodes in the listing's element node table (their rows' listedNodes).
int VSwitchListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);
int ISwitchListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void VSwitchSummary();
void ISwitchSummary();
