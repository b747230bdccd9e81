// The junction diode: device letter D, model type D.
//
// Reached by the engine only through its row of the device table
// (devices/device_kind.h): model check, internal node, matrix reservation and cell
// fetch, temperature update, load, small-signal load and noise. The model is
// the classic junction diode (ideal exponential, depletion capacitance with
// the forward-bias linearisation, transit-time charge, series resistance)
// with a recombination current (ISR, NR), high-level injection (IKF), a
// second breakdown knee (IBVL, NBVL) and temperature coefficients of IKF, BV
// and RS.
//
// Model records keep the .MODEL values in their cells as read (the listing
// and Monte Carlo work from them); the model check copies them into the work
// area behind the cells (DiodeModelWork), and the temperature update moves
// the working copies incrementally from the temperature they stand at.
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstddef>
#include <cstdint>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// Parameter cells in table order.
enum DiodeParam : int {
  kDioLEVEL, kDioIS, kDioN, kDioISR, kDioNR, kDioIKF, kDioBV, kDioIBV, kDioNBV, kDioIBVL, kDioNBVL,
  kDioRS, kDioTT, kDioCJO, kDioVJ, kDioM, kDioFC, kDioEG, kDioXTI, kDioTBV1, kDioTBV2, kDioTIKF,
  kDioTRS1, kDioTRS2, kDioKF, kDioAF, kDiodeParamCount
};

// Derived and temperature-dependent values of a diode model (doubles).
struct DiodeModelWork {
  // At the model's present temperature (moved by DiodeTempUpdate).
  double is;     // saturation current, A
  double isr;    // recombination saturation current, A
  double ikf;    // high-injection knee, A (0: none)
  double bv;     // breakdown voltage, V (0: no breakdown)
  double gs;     // series conductance 1/RS, S (0 when RS is 0)
  double cjo;    // zero-bias junction capacitance, F
  double vj;     // junction potential, V
  double fcvj;   // FC * VJ, V
  double f1;     // depletion charge constant at FC * VJ
  double vcrit;  // critical voltage of the junction rule, V
  // Temperature-independent.
  double f2;     // (1 - FC)^(1 + M)
  double f3;     // 1 - FC (1 + M)
  double fc;     // FC as used (at most 0.9999)
  double eg;     // EG as used (at least 0.1)
  double af;     // AF as used (at least 0.1)
};

// Bytes of a diode model record: the reader's head, the cells, the work area.
inline constexpr std::size_t kDiodeModelBytes =
    offsetof(ModelRec, cells) + sizeof(ModelCell) * kDiodeParamCount + sizeof(DiodeModelWork);

// One time point of a diode's state history.
struct DiodeState {
  double q;   // junction charge, C
  double iq;  // charge current, A
  double vd;  // junction voltage, V
};

// Device record: the reader's fields, then the analyses' working fields.
struct DiodeDevice {
  DiodeRec line;          // anode, cathode, OFF, AREA, IC as read
  ModelRec* model;        // the D model, as last found bound to the device
  std::int32_t anodeInt;  // A': internal anode (A itself when RS is 0)
  std::uint32_t modelGeneration;  // ModelBindingGeneration at the model's look-up
  double* cAA;            // (A,A)
  double* cAAi;           // (A,A')
  double* cKK;            // (K,K)
  double* cKAi;           // (K,A')
  double* cAiA;           // (A',A)
  double* cAiK;           // (A',K)
  double* cAiAi;          // (A',A')
  double* rhsK;           // right-hand side of K
  double* rhsAi;          // right-hand side of A'
  double id;              // junction current at the last evaluation, A
  double gd;              // junction conductance then, S
  double cap;             // small-signal capacitance of the last small-signal load, F
  DiodeState state[4];    // four-slot history (Update_SV)
};

// The parameter table (ended by two rows with null names whose defaults give
// the model and device record bytes) and the operations of its row.
extern const ModelParamDesc kDiodeParams[];

void DiodeCheckModel(ModelRec* model);
void DiodeMakeNodes(DeviceRec* device);
int DiodeReserveMatrix(DeviceRec* device);
int DiodeMatrixPointers(DeviceRec* device);
void DiodeTempUpdate(ModelRec* model, double fromK, double toK, double tnomK);
int DiodeLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
void DiodeAcLoad(DeviceRec* device, double omega);
// Its IC= values in line order (anode-cathode voltage) and its OFF flag.
int DiodeInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
// Its DC sensitivity rows: its name, the series resistance RS and the intrinsic IS and N.
void DiodeSensitivity(DeviceRec* device, double circuitK);
void DiodeNoise(DeviceRec* device, double tempK, double freqHz, double* total,
                double* const sources[kDevNoiseSources]);
// How the noise analysis stores, lists and names its sources.
extern const NoiseLayout kDiodeNoiseLayout;

// The work area of a diode model record, or null when the record was not
// laid out by the diode's parameter table (another table in the type row).
DiodeModelWork* DiodeWork(ModelRec* model);
// A parameter cell's value; the table default when the cell holds NOT_GIVEN.
double DiodeParamValue(const ModelRec* model, int param);
// Its current from anode to cathode (A): the junction current of its last
// load; at omega, (gd + j omega C) times the AC voltage across the junction
// (its series resistance is outside).
double DiodeCurrent(const DeviceRec* device);
void DiodeAcCurrent(const DeviceRec* device, double omega, double out[2]);

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoDiodes();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int DiodeSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int DiodeListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void DiodeSummary();
