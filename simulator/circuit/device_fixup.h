// Device and dot-command fix-ups after reading.
//
// While reading, devices, sweeps and output requests refer to models,
// devices and nodes by symbol only. These steps, run by the circuit checks
// in the order FixDevices, FixDotDC (.DC then .STEP), FixDotPrintPlotZovad
// (after FixZovadNodes), FixDotNoiseTF, FixFH, FixKW, check that every name
// stands for a record of the right kind, report what is undefined and bind
// the references.
//
// A reference entry and the definition of the same name and class are one
// symbol-table entry, whose value is the defined record; binding therefore
// keeps the entry in the referring field and the record is reached through
// it (DeviceModel, BoundDevice). What has no field of its own in the records
// (the sweep targets, the K device of a coupled inductor) is kept in this
// module's state and read through the functions below.
//
// Each step works on the circuit database and reports through SimError.
#pragma once

#include <cstdint>

struct DeviceRec;
struct ModelRec;
struct STEntry;
struct ParamValue;
struct OutputItem;

void FixDevices();
// isStep 0: the .DC sweep ("DC"), 1: the .STEP sweep ("STEP").
void FixDotDC(int isStep);
void FixZovadNodes();
void FixDotPrintPlotZovad();
void FixDotNoiseTF();
void FixFH();
void FixKW();

// True once FixDevices has run for the circuit (cleared by the teardown).
bool CircuitFixedUp();
void ClearCircuitFixedUp();

// The model record a device uses (letters whose model place holds a model
// reference: not E, F, G, H, X), null when it names none or the name is not
// a model of its letter.
ModelRec* DeviceModel(const DeviceRec* device);
// A number that changes whenever a device's model binding may have changed
// (the fix-ups bind or drop the models, a device gets or loses a private
// model copy), so that a device may keep its model in its record and look
// it up again only then (never 0, the value of a zeroed record).
std::uint32_t ModelBindingGeneration();
void NoteModelBindingsChanged();
// The defined device record a reference entry names, or null.
DeviceRec* BoundDevice(const STEntry* reference);

// What a sweep variable was bound to by FixDotDC: the value cell of the
// swept device (the DC cell of a V or I source, the value of R, C, L) or the
// swept model. isStep 0 .DC (index 0 inner, 1 outer), 1 .STEP (index 0).
struct SweepBinding {
  DeviceRec* device = nullptr;
  ParamValue* value = nullptr;
  ModelRec* model = nullptr;
};
const SweepBinding& FixedSweep(int isStep, int index);

// The K device that couples an inductor (set by FixKW), or null.
DeviceRec* InductorCoupling(const DeviceRec* inductor);
