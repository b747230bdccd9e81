// The junction FET: device letter J, model types NJF and PJF.
//
// Reached by the engine only through its row of the device table
// (devices/device_kind.h). The model is the square-law FET with channel-length
// modulation, two gate junctions (diffusion current with emission
// coefficient N, recombination current ISR/NR), an impact-ionisation current
// from drain to gate in saturation (ALPHA, VK), depletion charges of both
// gate junctions, drain and source resistances and temperature-scaled VTO,
// BETA, IS, PB, CGS and CGD.
//
// Like the diode, the model record keeps the .MODEL values in its cells as
// read; the model check copies them into the work area behind the cells
// (JfetModelWork) and the temperature update moves the working copies from
// the temperature they stand at to the new one. Voltages and currents kept
// by the device are normalised by the polarity (N-channel sense).
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstddef>
#include <cstdint>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// Parameter cells in table order.
enum JfetParam : int {
  kJfLEVEL, kJfVTO, kJfBETA, kJfLAMBDA, kJfIS, kJfN, kJfISR, kJfNR, kJfALPHA, kJfVK, kJfRD, kJfRS,
  kJfCGD, kJfCGS, kJfM, kJfPB, kJfFC, kJfVTOTC, kJfBETATCE, kJfXTI, kJfKF, kJfAF, kJfetParamCount
};

// Derived and temperature-dependent values of a JFET model.
struct JfetModelWork {
  std::int32_t sign;  // +1 NJF, -1 PJF
  std::int32_t pad;
  // At the model's present temperature (moved by JfetTempUpdate).
  double vto;    // threshold voltage, V
  double beta;   // transconductance coefficient, A/V^2
  double is;     // gate junction saturation current, A
  double pb;     // gate junction potential, V
  double cgs;    // zero-bias gate-source capacitance, F
  double cgd;    // zero-bias gate-drain capacitance, F
  double fcpb;   // FC * PB, V
  double f1;     // depletion charge constant at FC * PB, V
  double vcrit;  // critical voltage of the junction rule, V
  // Temperature-independent.
  double f2;     // (1 - FC)^(1 + M)
  double f3;     // 1 - FC (1 + M)
  double fc;     // FC as used (at most 0.9999)
  double gd;     // 1/RD, S (0 when RD is 0)
  double gs;     // 1/RS, S (0 when RS is 0)
  double af;     // AF as used (at least 0.1)
};

// Bytes of a JFET model record: the reader's head, the cells, the work area.
inline constexpr std::size_t kJfetModelBytes =
    offsetof(ModelRec, cells) + sizeof(ModelCell) * kJfetParamCount + sizeof(JfetModelWork);

// One time point of a JFET's state history (6 doubles).
struct JfetState {
  double qgs;   // gate-source charge, C
  double cqgs;  // its current, A
  double qgd;   // gate-drain charge, C
  double cqgd;  // its current, A
  double vgs;   // sign (V(G) - V(S')), V
  double vgd;   // sign (V(G) - V(D')), V
};

// The matrix cells of a JFET, (row, column); see kJfetCellNodes.
enum JfetCell : int {
  kJcDDp, kJcGDp, kJcGSp, kJcSSp, kJcDpD, kJcDpG, kJcDpSp, kJcSpG, kJcSpS, kJcSpDp,
  kJcDD, kJcGG, kJcSS, kJcDpDp, kJcSpSp, kJfetCellCount
};
// Right-hand-side cells, in this order.
enum JfetRhs : int { kJrG, kJrDp, kJrSp, kJfetRhsCount };
// Node kinds of a device.
enum JfetNode : int { kJnD, kJnG, kJnS, kJnDp, kJnSp };
extern const std::uint8_t kJfetCellNodes[kJfetCellCount][2];
extern const std::uint8_t kJfetRhsNodes[kJfetRhsCount];

// Device record: the reader's fields, then the analyses' working fields.
struct JfetDevice {
  JfetRec line;               // D, G, S, OFF, AREA, IC=VDS,VGS as read
  ModelRec* model;            // the J model, as last found bound to the device
  std::int32_t drainPrime;    // D' (D when RD is 0)
  std::int32_t sourcePrime;   // S' (S when RS is 0)
  double* cell[kJfetCellCount];
  double* rhs[kJfetRhsCount];
  // Kept by the load (normalised): gate and drain currents, A; the
  // conductances, S (ggs, ggd include the charge conductances of a time
  // point); the impact-ionisation derivatives.
  double cg, cd, gm, gds, ggs, ggd, giiDs, giiGs;
  // Written by the small-signal set-up only, F.
  double capgs, capgd;
  JfetState state[4];  // four-slot history (Update_SV)
};

// The node number of a node kind of a device.
int JfetNodeOf(const JfetDevice* device, int node);

// The parameter table (ended by two rows with null names whose defaults give
// the model and device record bytes) and the operations of its row.
extern const ModelParamDesc kJfetParams[];

void JfetCheckModel(ModelRec* model);
void JfetMakeNodes(DeviceRec* device);
int JfetReserveMatrix(DeviceRec* device);
int JfetMatrixPointers(DeviceRec* device);
void JfetTempUpdate(ModelRec* model, double fromK, double toK, double tnomK);
int JfetLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
void JfetAcLoad(DeviceRec* device, double omega);
// Its IC= values in line order (drain-source and gate-source voltages) and its OFF flag.
int JfetInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
void JfetNoise(DeviceRec* device, double tempK, double freqHz, double* total,
               double* const sources[kDevNoiseSources]);
// How the noise analysis stores, lists and names its sources.
extern const NoiseLayout kJfetNoiseLayout;

// The work area of a JFET model record, or null when the record was not laid
// out by the JFET's parameter table.
JfetModelWork* JfetWork(ModelRec* model);
// A parameter cell's value; the table default when the cell holds NOT_GIVEN.
double JfetParamValue(const ModelRec* model, int param);

// Terminal currents for output (terminal 1 drain, 2 gate, 3 source), in
// amperes with the polarity applied: the present point's stored currents,
// and the small-signal currents at omega (out[t-1] = real, imaginary).
double JfetTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind);
void JfetAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);
// Program start: the time-step control's charge row of letter J (safe to
// repeat).
void JfetInstallStates();

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoJfets();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int JfetSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int JfetListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void JfetSummary();
