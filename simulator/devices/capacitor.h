// The capacitor (letter C): its row operations in the device table.
#pragma once

#include "simulator/devices/device_kind.h"

// Its four node entries; the diagonals are reserved without marking them as
// present in a DC solution. 1, or 0 out of memory.
int CapacitorReserve(DeviceRec* device);
// Its four cells and two right-hand sides, and the CAP model it uses.
int CapacitorFetchCells(DeviceRec* device);
// Transient points and the small-signal load only: the charge at the present
// voltage (with a CAP model its voltage polynomial), and in a transient the
// companion conductance and current. Always converged (0).
int CapacitorLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// j omega C, C the capacitance at the bias voltage with a CAP model.
void CapacitorAcLoad(DeviceRec* device, double omega);
// With a CAP model: the capacitance moved by the model's TC1, TC2 (listed
// with the model's C under CAPACITORS). Without a model it stays.
DeviceTempMove CapacitorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK);
// Its IC= value, the voltage between its nodes.
int CapacitorInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
// A .DC or .STEP sweep of the device varies its capacitance.
ParamValue* CapacitorSweptValue(DeviceRec* device);
// Its current from node 1 to node 2 (A): the present state's charge
// current; at omega, j omega C times the AC voltage across it (C the
// capacitance its AC load stamps).
double CapacitorCurrent(const DeviceRec* device);
void CapacitorAcCurrent(const DeviceRec* device, double omega, double out[2]);

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int CapacitorSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int CapacitorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void CapacitorSummary();
