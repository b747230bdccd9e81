// The inductor (letter L): its row operations in the device table, and the
// branch equation that the load writes once every flux is known.
#pragma once

#include "simulator/devices/device_kind.h"

struct InductorWork;

// Its branch-current unknown, the branch's incidence entries and the
// branch diagonal (not marked as present in a DC solution). 1, or 0 out of
// memory.
int InductorReserve(DeviceRec* device);
// Its six cells, the IND model it uses and the K on a core it is wound on.
int InductorFetchCells(DeviceRec* device);
// An inductor not on a core: the inductance at the present current (with
// an IND model its current polynomial) and, at transient points, its own
// flux. Always converged (0). The branch equation follows after the
// couplings (InductorLoadBranch).
int InductorLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The branch equation with -j omega L, L the inductance at the bias current.
void InductorAcLoad(DeviceRec* device, double omega);
// Its branch runs from its first node to its second.
void InductorBranchTerminals(DeviceRec* device, int port, long* plus, long* minus);
// With an IND model: the inductance moved by the model's TC1, TC2 (listed
// with the model's L under INDUCTORS; a value scaled to 0 stops the run).
// Without a model it stays.
DeviceTempMove InductorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK);
// Its IC= value, the current of its branch.
int InductorInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);

// The branch current the load works with: the IC value at the first solve
// of a transient from initial conditions, else the present solution.
double InductorPresentCurrent(const InductorWork* l, int iterMode);
// The branch equation v(A) - v(B) = dflux/dt as its companion model, from
// the flux the loads of L and K left in the present state slot.
void InductorLoadBranch(InductorWork* l, int analysisType, int iterMode);
// A .DC or .STEP sweep of the device varies its inductance.
ParamValue* InductorSweptValue(DeviceRec* device);
// Its current from node 1 to node 2 (A): the solution's branch current;
// at omega the AC solution's.
double InductorCurrent(const DeviceRec* device);
void InductorAcCurrent(const DeviceRec* device, double omega, double out[2]);

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int InductorSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int InductorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void InductorSummary();
