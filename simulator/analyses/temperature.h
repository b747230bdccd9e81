// Moving the circuit to a temperature.
//
// SetCircuitTemp is the one way the circuit's temperature-dependent values
// move during a run: every device through the moveDevice entry of its
// kind's row in the device table (resistors, capacitors and inductors with
// temperature coefficients, the MOSFET junction currents) and every
// semiconductor model through its tempUpdate entry (devices/device_kind.h).
// What moved is written into the listing under "TEMPERATURE-ADJUSTED
// VALUES".
#pragma once

struct DeviceRec;
struct ModelRec;

// The circuit temperature lives in the transient record (circuitTempC, VT;
// analyses/integration.h), in the TEMP cell of the analyses (gAnalyses.temperature), in
// the title state and in the TEMP and VT expression variables; these flags
// are the rest.
struct CircuitTempState {
  int sweepStepping = 0;  // a DC sweep or .STEP point is being advanced: no report
  int mcActive = 0;       // the circuit requests Monte Carlo or worst case
};
extern CircuitTempState gCircuitTemp;

// Moves the circuit from oldC to newC (degrees C): thermal voltage, the TEMP
// and VT expression variables, the circuit temperature cells, then every
// device and model (tempRunCount is the sequencing's to count). reportMode
// 0: no status text, no report; 1: status text and the report under its
// page title; 2: the report without status text and page title.
void SetCircuitTemp(double oldC, double newC, int reportMode);

// The circuit at its nominal temperature (the TNOM option) before any
// device moved: the temperature cells and the TEMP and VT variables only.
// The checks after reading call it before parameters are evaluated.
void CircuitTempAtNominal();

// Moves one model (isModel 1: record is the model; 0: record is a device
// whose model is used) from fromK to toK and reports its adjusted values.
// toFile: the report may be written; *headerPending: the letter's section
// header is still to be written (cleared when written). skipLinked: leave a
// model linked to device-private variants alone.
void ModelTempUpdate(double fromK, double toK, int letter, void* record, int toFile, int* headerPending,
                     int isModel, int skipLinked);

// Moves one device of the letter (C, L, R, M act) from fromK to toK.
void DeviceTempUpdate(double fromK, double toK, int letter, DeviceRec* device, int toFile,
                      int* headerPending);

// Writes the report lines of a model (TmpModReport) under its name, with the
// section header "<title> MODEL PARAMETERS" when pending; empties the lines.
void ModelParamReport(ModelRec* model, const char* title, int toFile, int* headerPending, int isModel);

// Writes the pending sweep headers when the model changed; 1 when the
// model's report is to be skipped.
int ModTempSweepHeader(ModelRec* model, int toFile);

