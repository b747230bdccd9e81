// The independent voltage source (letter V): its row operations in the
// device table.
#pragma once

#include "simulator/devices/device_kind.h"

// Its branch-current unknown and the branch's incidence entries: 1, or 0
// out of memory.
int VoltageSourceReserve(DeviceRec* device);
// The cells of its side block (VSourceWork): 1, or 0 on failure.
int VoltageSourceFetchCells(DeviceRec* device);
// Full loads and predictor steps: the branch equation v(n+) - v(n-) = the
// present value. Always converged (0).
int VoltageSourceLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The branch equation with the AC value.
void VoltageSourceAcLoad(DeviceRec* device, double omega);
// Its branch runs from n+ to n-.
void VoltageSourceBranchTerminals(DeviceRec* device, int port, long* plus, long* minus);
// A .DC or .STEP sweep of the device varies its DC value.
ParamValue* VoltageSourceSweptValue(DeviceRec* device);
// Its DC sensitivity row: its DC value and the adjoint current of its branch.
void VoltageSourceSensitivity(DeviceRec* device, double circuitK);
// Its current from node 1 through it to node 2 (A): the solution's branch
// current; at omega the AC solution's.
double VoltageSourceCurrent(const DeviceRec* device);
void VoltageSourceAcCurrent(const DeviceRec* device, double omega, double out[2]);

// The running state of the source's PWL waveform (its row's pwlState),
// null when its working block cannot be made.
PwlSourceState* VoltageSourcePwlState(DeviceRec* device);
