// The independent current source (letter I): its row operations in the
// device table.
#pragma once

#include "simulator/devices/device_kind.h"

// The four entries between its two nodes: 1, or 0 out of memory.
int CurrentSourceReserve(DeviceRec* device);
// The cells of its side block (ISourceWork): 1, or 0 on failure.
int CurrentSourceFetchCells(DeviceRec* device);
// Full loads and predictor steps: the present value into the right-hand
// sides, the source-stepping conductance across it. Always converged (0).
int CurrentSourceLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The AC value as the source current from n+ through it to n-.
void CurrentSourceAcLoad(DeviceRec* device, double omega);
// A .DC or .STEP sweep of the device varies its DC value.
ParamValue* CurrentSourceSweptValue(DeviceRec* device);
// Its DC sensitivity row: its DC value and the adjoint voltage across it.
void CurrentSourceSensitivity(DeviceRec* device, double circuitK);
// Its current from node 1 through it to node 2 (A): its present value; at
// any omega its AC value.
double CurrentSourceCurrent(const DeviceRec* device);
void CurrentSourceAcCurrent(const DeviceRec* device, double omega, double out[2]);

// The running state of the source's PWL waveform (its row's pwlState),
// null when its working block cannot be made.
PwlSourceState* CurrentSourcePwlState(DeviceRec* device);
