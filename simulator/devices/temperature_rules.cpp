// Temperature report lines and the shared semiconductor temperature rules
// (module tmpupd).
#include "simulator/devices/temperature_rules.h"

#include <cmath>
#include <cstdio>

#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/device_lines.h"
#include "simulator/util/physical_constants.h"
#include "simulator/reader/models.h"

namespace {

// The two report lines live for the program run; a report empties them.
struct ReportLines {
  std::string names;
  std::string values;
  int columns = 0;  // values added to the report in progress
};
ReportLines gLines;

constexpr int kColumnsPerLine = 6;

// Pads to 11 characters; longer text widens its column and is cut at 63 characters.
void AppendRight11(std::string& line, const char* text) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%11s", text);
  line += buf;
}

}  // namespace

void TmpModReport(const char* name, double value) {
  ++gLines.columns;
  // The first value of a report discards the text of the previous one. The seventh value (7 % 6 =
  // 1) starts a continuation line, indented by the six characters of " NAME ".
  if (gLines.columns == 1) {
    gLines.names = " NAME ";
    gLines.values.clear();
  } else if (gLines.columns % kColumnsPerLine == 1) {
    // A continuation line: under the name column of each line.
    gLines.names.append(6, ' ');
    gLines.values.append(10, ' ');
  }
  AppendRight11(gLines.names, name ? name : "");
  // A parameter not given still takes 11 blanks, so later values stay under their names.
  if (value == NOT_GIVEN) gLines.values.append(11, ' ');
  else AppendRight11(gLines.values, NumToText(value, 0, 3));
  if (gLines.columns % kColumnsPerLine == 0) {
    gLines.names += '\n';
    gLines.values += '\n';
  }
}

void TmpModEndReport() {
  // A full line already ended with its newline, so only a partly filled one is closed here.
  if (gLines.columns % kColumnsPerLine != 0) {
    gLines.names += '\n';
    gLines.values += '\n';
  }
  // The text stays readable until the next report begins; TmpModReset empties it at once.
  gLines.columns = 0;
}

void TmpModReset() {
  gLines.names.clear();
  gLines.values.clear();
  gLines.columns = 0;
}

const std::string& TmpModNamesLine() { return gLines.names; }
const std::string& TmpModValuesLine() { return gLines.values; }

double ThermalVoltage(double kelvin) { return kelvin * kBoltzmannOverQ; }

// Silicon band gap in eV: at 300 K, 1.16 - 63.18 / 1408 is about 1.115.
double EnergyGap(double kelvin) { return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0); }

double TempSatCurrent(double is1, double t1, double t2, double n, double xti, double eg) {
  const double vt2 = ThermalVoltage(t2);
  const double ratio = t2 / t1;
  // Equal temperatures return is1. From 300 K to 310 K with n = 1, xti = 3 and eg = 1.11 the
  // current grows about 4.4 times.
  return is1 * std::exp((ratio - 1.0) * eg / (n * vt2)) * std::pow(ratio, xti / n);
}

double TempJunctionPotential(double vj1, double t1, double t2, double* pbo) {
  const double vtRef = ThermalVoltage(kTrefK);
  const double r = EnergyGap(kTrefK) / vtRef;
  const double f1 = t1 / kTrefK;
  const double f2 = t2 / kTrefK;
  const double vt1 = ThermalVoltage(t1);
  const double vt2 = ThermalVoltage(t2);
  // First takes vj1 back from t1 to kTrefK, then the return line carries it on to t2.
  // TempJunctionCap needs this reference value as pbo.
  const double p = (vj1 + vt1 * (3.0 * std::log(f1) + r - EnergyGap(t1) / vt1)) / f1;
  if (pbo) *pbo = p;
  return f2 * p - vt2 * (3.0 * std::log(f2) + r - EnergyGap(t2) / vt2);
}

double TempJunctionCap(double cj1, double m, double t1, double t2, double vj1, double vj2, double pbo) {
  // den removes the change between kTrefK and t1, num applies the one up to t2.
  const double num = 1.0 + m * (4e-4 * (t2 - kTrefK) - (vj2 - pbo) / pbo);
  const double den = 1.0 + m * (4e-4 * (t1 - kTrefK) - (vj1 - pbo) / pbo);
  return cj1 * num / den;
}

double TempPolynomial(double x1, double t1, double t2, double tn, double tc1, double tc2) {
  const double d1 = t1 - tn;
  const double d2 = t2 - tn;
  // Dividing by the polynomial at t1 first brings x1 back to tn. With t1 = tn, t2 50 degrees
  // higher, tc1 = 0.01 and tc2 = 0, the result is 1.5 * x1.
  return x1 * (1.0 + tc1 * d2 + tc2 * d2 * d2) / (1.0 + tc1 * d1 + tc2 * d1 * d1);
}

double TempQuadraticRatio(double d1, double d2, double tc1, double tc2) {
  return (1.0 + tc1 * d2 + tc2 * d2 * d2) / (1.0 + tc1 * d1 + tc2 * d1 * d1);
}

double TempClampSmall(double v) {
  if (std::fabs(v) >= kTempSmallestValue) return v;
  // Keeps the sign; zero becomes the positive limit.
  return v < 0 ? -kTempSmallestValue : kTempSmallestValue;
}

double TempPassiveParam(const ModelRec* m, const char* name) {
  if (!m) return 0;
  const int i = ModelParamIndex(m->type, name);
  // An unknown name or an index beyond the model's cells gives 0, like a null model.
  if (i < 0 || i >= m->cellCount) return 0;
  return m->cells[m->type->params[i].cell].value;
}
