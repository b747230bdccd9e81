// Temperature report lines and the shared temperature rules (module tmpupd).
//
// Every model temperature update (the tempUpdate entry of a kind's row,
// devices/device_kind.h) adds its adjusted values with TmpModReport and
// closes them with TmpModEndReport; the temperature control writes the two
// lines (names, values) under the model's name and empties them. The
// formulas below are the ones the semiconductor kinds share, and those of
// the passive devices; temperatures in kelvin.
#pragma once

#include <string>

struct ModelRec;

// --- report lines --------------------------------------------------------------
// Adds one adjusted value (a value equal to NOT_GIVEN leaves its column
// blank); six columns to a line.
void TmpModReport(const char* name, double value);
// Ends the report of one model.
void TmpModEndReport();
// Empties both lines and the column counter.
void TmpModReset();
// The two lines built so far.
const std::string& TmpModNamesLine();
const std::string& TmpModValuesLine();

// --- shared rules --------------------------------------------------------------------
// Thermal voltage kT/q (volts).
double ThermalVoltage(double kelvin);
// Energy gap of silicon (eV): 1.16 - 7.02e-4 T^2 / (T + 1108).
double EnergyGap(double kelvin);
// Saturation current from t1 to t2 with emission coefficient n, exponent
// xti and gap eg (eV).
double TempSatCurrent(double is1, double t1, double t2, double n, double xti, double eg);
// Junction potential from t1 to t2; *pbo (when given) receives the
// potential referred to Tref.
double TempJunctionPotential(double vj1, double t1, double t2, double* pbo);
// Zero-bias junction capacitance from t1 to t2 for grading m, the potential
// at both temperatures and pbo.
double TempJunctionCap(double cj1, double m, double t1, double t2, double vj1, double vj2, double pbo);
// Polynomial rule: x(t1) -> x(t2) with coefficients tc1, tc2 about tn.
double TempPolynomial(double x1, double t1, double t2, double tn, double tc1, double tc2);

// --- the passive devices' rules --------------------------------------------------------
// Smallest magnitude a temperature-adjusted passive value keeps.
inline constexpr double kTempSmallestValue = 1e-20;
// (1 + tc1 d2 + tc2 d2^2) / (1 + tc1 d1 + tc2 d1^2): the factor that moves a
// value from d1 to d2 kelvin above its nominal temperature.
double TempQuadraticRatio(double d1, double d2, double tc1, double tc2);
// v, or +-kTempSmallestValue (with v's sign) when v is smaller than that.
double TempClampSmall(double v);
// A RES, CAP or IND model parameter by name (0 when the model has none).
double TempPassiveParam(const ModelRec* model, const char* name);
