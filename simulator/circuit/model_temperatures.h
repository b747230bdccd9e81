// Model temperature settings.
//
// A .MODEL line may give its model a nominal temperature (T_MEASURED, also
// written TNOM) and an operating temperature of its own: absolute (T_ABS),
// relative to the circuit (T_REL_GLOBAL) or relative to its AKO base
// (T_REL_LOCAL). Such a model gets a ModTempRec; every other model runs at
// the circuit temperature with the TNOM option as its nominal temperature.
// The record also keeps the temperature the model's values now stand at and
// what the last temperature report printed.
#pragma once

#include <cstdint>

struct ExpRecord;
struct ModelRec;

// The model temperature record (the model head's `temp`). Celsius values
// are single precision as read; an expression, when present, is evaluated
// on every use and its value written back into the value field.
struct ModelTempSettings {
  float tMeasured;               // degrees C
  ExpRecord* tMeasuredExpr;
  float tAbs;                    // degrees C
  ExpRecord* tAbsExpr;
  float tRelGlobal;              // degrees (offset from the circuit temperature)
  ExpRecord* tRelGlobalExpr;
  float tRelLocal;               // degrees (offset from T_ABS of the AKO base)
  ExpRecord* tRelLocalExpr;
  double presentC;               // degrees C the model's values correspond to
  double reportedC;              // present temperature at the last report
  double reportedTnomC;          // T_MEASURED at the last report (NOT_GIVEN at first)
  std::uint16_t given;           // kModTemp* bits
};
using ModTempRec = ModelTempSettings;

enum : std::uint16_t {
  kModTempMeasured = 1,   // T_MEASURED (or TNOM)
  kModTempAbs = 2,        // T_ABS
  kModTempRelGlobal = 4,  // T_REL_GLOBAL
  kModTempRelLocal = 8,   // T_REL_LOCAL
};

// The .MODEL reader's call for each parameter keyword (the current token).
// *rec is created at the first temperature keyword. 0: not a temperature
// keyword; 1: value stored; 2: error reported, statement abandoned.
int ModTempReadParam(ModTempRec** rec);
// AKO: gives `model` the temperature settings of its base (conflicts are
// reported as errors). Returns the number of errors reported.
int ModTempInherit(ModelRec* model, const ModelRec* base);
// Nominal temperature of a model in degrees C: T_MEASURED when given, else
// tnom (the TNOM option in mode 3).
double ModTempGetTnom_C(ModelRec* model, double tnom);
// Operating temperature of a model (kelvin) at the circuit temperature.
double ModTempKelvin(ModelRec* model, double circuitKelvin);
// Present temperature (kelvin); fallbackKelvin without a record. Mode 2:
// the nominal temperature, stored as the present one.
double ModTempPresentKelvin(ModelRec* model, double fallbackKelvin);
void ModTempSetPresent(ModelRec* model, double kelvin);
// Present temperature in degrees Celsius at the circuit temperature (the
// model listing's T_Current row).
double ModTempPresentC(ModelRec* model);
// 1 when the model's temperatures differ from those last reported.
int ModTempChanged(ModelRec* model);
void ModTempMarkReported(ModelRec* model);
// Releases the record's expressions and the record; model->temp becomes null.
void ModTempFree(ModelRec* model);

// Evaluation mode: 0 normal; 1 every model at its nominal temperature; 2 the
// present temperature taken as the nominal one; 3 the TNOM option as every
// model's nominal temperature. ModTempSetMode returns the previous mode.
int ModTempSetMode(int mode);
int ModTempMode();

// Pending report headers (2: "During Sweep", 4: "After Sweep") and the sweep
// value they print.
void ModTempSetReportFlags(int flags);
int ModTempReportFlags();
void ModTempSetSweepValue(double value);
double ModTempSweepValue();
