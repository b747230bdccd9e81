// The resistor (letter R): its row operations in the device table.
#pragma once

#include "simulator/devices/device_kind.h"

// The four entries between its two nodes: 1, or 0 out of memory.
int ResistorReserve(DeviceRec* device);
// Its four cells, and the RES model it uses: 1, or 0 on failure.
int ResistorFetchCells(DeviceRec* device);
// Full loads only: the conductance 1/R (over the model's R factor) on its
// cells; always converged (0).
int ResistorLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The conductance of the last full load as a real admittance.
void ResistorAcLoad(DeviceRec* device, double omega);
// Thermal noise 4kT|g| at its model's temperature (kelvin the circuit's),
// referred to the output (analyses/ac_noise.h), into *total.
void ResistorNoise(DeviceRec* device, double kelvin, double freqHz, double* total,
                   double* const sources[kDevNoiseSources]);
extern const NoiseLayout kResistorNoiseLayout;
// The resistance moved by its RES model (TCE: 1.01^(TCE d); else TC1, TC2;
// listed with the model's R) or, without a model, by the TC1, TC2 of its
// line (nothing to move when both are 0). Listed under RESISTORS; a value
// scaled to 0 stops the run.
DeviceTempMove ResistorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK);
// A .DC or .STEP sweep of the device varies its resistance.
ParamValue* ResistorSweptValue(DeviceRec* device);
// Its DC sensitivity row: the resistance (1/g of the last full load).
void ResistorSensitivity(DeviceRec* device, double circuitK);
// Its current from node 1 to node 2: the voltage across it times the
// conductance of the last full load (A); at omega the same of the AC
// voltage.
double ResistorCurrent(const DeviceRec* device);
void ResistorAcCurrent(const DeviceRec* device, double omega, double out[2]);

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h), and the
// conductance from the resistance; 1 (reported) when the resistance is 0.
int ResistorSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int ResistorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void ResistorSummary();
