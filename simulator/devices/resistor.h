// The resistor (letter R): its row operations in the device table.
#pragma once

struct DeviceRec;

// The four entries between its two nodes: 1, or 0 out of memory.
int ResistorReserve(DeviceRec* device);
// Its four cells, and the RES model it uses: 1, or 0 on failure.
int ResistorFetchCells(DeviceRec* device);
// Full loads only: the conductance 1/R (over the model's R factor) on its
// cells; always converged (0).
int ResistorLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The conductance of the last full load as a real admittance.
void ResistorAcLoad(DeviceRec* device, double omega);
