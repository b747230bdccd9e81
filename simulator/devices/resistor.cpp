// The resistor (letter R), everything its row in the device table does:
// matrix entries, cells, load, AC load, temperature move, thermal noise,
// DC sensitivity row and swept value. A resistor's working record is
// ResistorWork (devices/linear_work.h).
#include "simulator/analyses/sensitivity.h"
#include "simulator/devices/resistor.h"

#include <cmath>

#include "simulator/analyses/ac_load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/reader/device_lines.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/util/physical_constants.h"
#include "simulator/devices/noise_sources.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/program/error_report.h"
#include "simulator/output/circuit_listing.h"

int ResistorReserve(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorRec*>(device);
  return ReserveNodePair(r->nodes[0], r->nodes[1]);
}

int ResistorFetchCells(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  const int a = r->rec.nodes[0], b = r->rec.nodes[1];
  // Stored before the cells are looked up; the load and the noise routine read the model from
  // here.
  r->model = DeviceWorkingModel(device);
  // The chain stops at the first lookup that fails, so after a 0 the later cells have not been
  // fetched.
  return IndxCl(&r->cAB, a, b) && IndxCl(&r->cBA, b, a) && IndxCl(&r->cAA, a, a) && IndxCl(&r->cBB, b, b);
}

int ResistorLoad(DeviceRec* device, int, int, int fullLoad, double) {
  // Any other load leaves both the cells and r->g as the last full load set them.
  if (fullLoad != 1) return 0;
  auto* r = reinterpret_cast<ResistorWork*>(device);
  if (r->cAA == nullptr) return 0;  // no cells handed out: nothing to stamp
  double g = 1.0 / ResistorValue(r);
  // The model's factor multiplies the resistance, so it divides the conductance: 1 kOhm with a
  // factor of 2 gives 0.5 mS.
  if (r->model != nullptr) g /= LinearModelParam(r->model, 0, 1.0);
  // Kept for the AC load, noise, sensitivity and current routines, which read g instead of working
  // it out again; a full load has to come before them.
  r->g = g;
  *r->cAA = g;
  *r->cBB = g;
  *r->cAB = -g;
  *r->cBA = -g;
  return 0;
}

// The stored resistance already belongs to fromK, so the factor must undo the offset d1 from
// nominal as well as apply d2. r->g is not touched here and keeps its old value until the next
// full load.
DeviceTempMove ResistorMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK) {
  constexpr int kHelpScalesToZero = 160;
  DeviceTempMove moved;
  // A record shorter than ResistorWork cannot be read as one, so the move is returned unfilled
  // before the cast.
  if (DeviceRecordLength('R') < sizeof(ResistorWork)) return moved;
  const double d1 = fromK - tnomK;
  const double d2 = toK - tnomK;
  auto* r = reinterpret_cast<ResistorWork*>(device);
  double factor;
  if (model) {
    // A nonzero TCE takes the place of TC1 and TC2. With TCE 1, d1 0 and d2 10 the factor is
    // 1.01^10, about 1.105, and 1000 ohms become about 1105; the move back multiplies by the
    // inverse.
    const double tce = TempPassiveParam(model, "TCE");
    if (tce != 0) {
      // The division by 1.01^(TCE d1) is a multiplication by its inverse.
      factor = std::pow(1.01, tce * d2) * std::pow(0.9900990099009901, tce * d1);
    } else {
      factor = TempQuadraticRatio(d1, d2, TempPassiveParam(model, "TC1"), TempPassiveParam(model, "TC2"));
    }
    // Passed along but not multiplied into the resistance; the load applies the model's factor
    // itself, so doing it here would count it twice.
    moved.multiplier = TempPassiveParam(model, "R");
  } else {
    if (r->rec.tc1 == 0 && r->rec.tc2 == 0) return moved;
    factor = TempQuadraticRatio(d1, d2, r->rec.tc1, r->rec.tc2);
  }
  // Points at the device's own value, so the update below changes the resistor itself and the
  // caller sees the moved number through the same pointer.
  moved.value = &ResistorValue(r);
  *moved.value = TempClampSmall(*moved.value * factor);
  moved.helpId = kHelpScalesToZero;
  moved.section = "RESISTORS";
  return moved;
}

const NoiseLayout kResistorNoiseLayout = {
    1, "\n\n\n **** RESISTOR SQUARED NOISE VOLTAGES", "\n\n\n\n     ", {}, "\n TOTAL  ", "NTOT "};

// There is one source, so the total is assigned, not summed, and the frequency and the per-source
// array go unused. The magnitude of g keeps the noise of a negative resistance positive.
void ResistorNoise(DeviceRec* device, double circuitK, double, double* total, double* const*) {
  // Boltzmann's constant as k/q times q (J/K), as the noise sums form it.
  constexpr double kBoltzmannFromQuotient = kBoltzmannOverQ * kElectronCharge;
  auto* r = reinterpret_cast<ResistorWork*>(device);
  const double kelvin = ModTempKelvin(r->model, circuitK);
  *total = 4.0 * kBoltzmannFromQuotient * kelvin * AdjointGain(r->rec.nodes[0], r->rec.nodes[1]) * std::fabs(r->g);
}

void ResistorAcLoad(DeviceRec* device, double) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  if (r->cAA == nullptr) return;
  // The admittance is purely real, so omega plays no part and the susceptance is 0.
  StampAdmittance(r->cAA, r->cBB, r->cAB, r->cBA, r->g, 0.0);
}

// Hands out the cell itself, not a copy: writing through it changes the device.
ParamValue* ResistorSweptValue(DeviceRec* device) { return &reinterpret_cast<ResistorRec*>(device)->resistance; }

void ResistorSensitivity(DeviceRec* device, double) {
  auto* r = reinterpret_cast<ResistorWork*>(device);
  SensConductanceRow(device->name != nullptr ? device->name : "", r->g, r->rec.nodes[0], r->rec.nodes[1]);
}

double ResistorCurrent(const DeviceRec* device) {
  const auto* r = reinterpret_cast<const ResistorWork*>(device);
  // Positive when current flows from the first node to the second: 5 V and 2 V across 1 mS give 3
  // mA.
  return (Voltage(r->rec.nodes[0]) - Voltage(r->rec.nodes[1])) * r->g;
}

void ResistorAcCurrent(const DeviceRec* device, double, double out[2]) {
  const auto* r = reinterpret_cast<const ResistorWork*>(device);
  const int a = r->rec.nodes[0], b = r->rec.nodes[1];
  const AcComplex v = csub(Voltage(a), VoltageI(a), Voltage(b), VoltageI(b));
  // A real conductance scales both parts alike, so the current is in phase with the voltage.
  out[0] = r->g * v.re;
  out[1] = r->g * v.im;
}

// --- expression-valued cells ----------------------------------------------------------

int ResistorSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<ResistorRec*>(device);
  // The expression is evaluated first, so the zero test and the reciprocal below work on the fresh
  // resistance. On zero the routine returns before the division, leaving the old conductance in
  // place.
  EvalCells(&r->resistance, 1);
  if (r->resistance.value == 0) {
    ReportHelp(1377);
    SimError(0, "Resistor %s has zero value", device->name ? device->name : "");
    return 1;
  }
  r->conductance = 1.0 / r->resistance.value;
  return 0;
}

int ResistorListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const ResistorRec*>(device);
  for (int i = 0; i < 2; ++i) out[i] = r->nodes[i];
  return 2;
}

void ResistorSummary() {
  if (!GetHeads('R')) return;
  SummaryTableHead("RESISTORS", "NAME               NODES      MODEL     VALUE       TC1       TC2       TCE\n");
  for (DeviceRec* d = GetHeads('R'); d; d = d->link) {
    auto* r = reinterpret_cast<ResistorRec*>(d);
    SummaryNameNodes(d, r->nodes, 2);
    SummaryValue(r->resistance.value);
    // Coefficients come from the model if there is one, otherwise from the device's line. When
    // both of the line's are 0, the row ends after the resistance.
    if (ModelRec* m = SummaryModel('R', d)) {
      const double v[3] = {SummaryModelParam(m, "TC1"), SummaryModelParam(m, "TC2"), SummaryModelParam(m, "TCE")};
      SummaryValues(v, 3);
    } else if (r->tc1 != 0 || r->tc2 != 0) {
      // TCE is read from models alone, so the third column is filled with 0 to keep the row in
      // line with the heading.
      const double v[3] = {r->tc1, r->tc2, 0.0};
      SummaryValues(v, 3);
    }
  }
}
