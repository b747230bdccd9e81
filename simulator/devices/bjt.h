// The bipolar transistor: device letter Q, model types NPN, PNP and LPNP.
//
// Reached by the engine only through its row of the device table
// (devices/device_kind.h). The model is the Gummel-Poon transistor with a
// high-injection exponent NK, an epitaxial collector region of the Kull
// form (quasi-saturation: RCO, QCO, VO, GAMMA) between C' and an intrinsic
// collector C'', a substrate diode beside the substrate capacitance (to C''
// for vertical devices, to B' for the lateral LPNP), a base-collector
// capacitance split three ways (XCJC, XCJC2), excess phase and
// temperature-scaled parameters.
//
// Like the diode, the model record keeps the .MODEL values in its cells as
// read (the listing and Monte Carlo work from them); the model check copies
// them into the work area behind the cells (BjtModelWork) and the
// temperature update moves the working copies from the temperature they
// stand at to the new one.
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstddef>
#include <cstdint>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// Parameter cells in table order.
enum BjtParam : int {
  kBjtLEVEL, kBjtIS, kBjtEG, kBjtBF, kBjtNF, kBjtVAF, kBjtIKF, kBjtISE, kBjtNE, kBjtBR, kBjtNR,
  kBjtVAR, kBjtIKR, kBjtISC, kBjtNC, kBjtNK, kBjtISS, kBjtNS, kBjtRB, kBjtRBM, kBjtIRB, kBjtRE,
  kBjtRC, kBjtCJE, kBjtVJE, kBjtMJE, kBjtCJC, kBjtVJC, kBjtMJC, kBjtXCJC, kBjtXCJC2, kBjtCJS,
  kBjtVJS, kBjtMJS, kBjtFC, kBjtTF, kBjtXTF, kBjtVTF, kBjtITF, kBjtPTF, kBjtTR, kBjtQCO, kBjtRCO,
  kBjtVO, kBjtGAMMA, kBjtXTB, kBjtXTI, kBjtTRB1, kBjtTRB2, kBjtTRM1, kBjtTRM2, kBjtTRE1, kBjtTRE2,
  kBjtTRC1, kBjtTRC2, kBjtKF, kBjtAF, kBjtParamCount
};

// Derived and temperature-dependent values of a BJT model. A value of 0
// among the reciprocals, leakage currents, conductances, the VTF factor and
// the delay means "absent".
struct BjtModelWork {
  std::int32_t lateral;  // 1 for LPNP
  std::int32_t sign;     // +1 NPN, -1 PNP and LPNP
  // Depletion-charge constants of the B-E and B-C junctions.
  double fcvje, f1e, f2e, f3e;
  double fcvjc, f1c, f2c, f3c;
  double vcrit;  // critical voltage of the junction rule, V
  // Working values (temperature-independent unless moved below).
  double fc;      // FC as used (at most 0.9999)
  double invVaf;  // 1/VAF
  double invIkf;  // 1/IKF
  double ise;     // effective ISE, A (moved with temperature)
  double invVar;  // 1/VAR
  double invIkr;  // 1/IKR
  double isc;     // effective ISC, A (moved)
  double iss;     // effective ISS, A (moved)
  double rbm;     // effective RBM, ohm (moved)
  double ge;      // 1/RE, S (moved)
  double gc;      // 1/RC, S (moved)
  double vtfInv;  // 1/(1.44 VTF)
  double td;      // excess-phase delay, s
  double eg;      // EG as used (at least 0.1)
  double af;      // AF as used (at least 0.1)
  double xcjc;    // XCJC as used (at most 1)
  double xcjc2;   // XCJC2 as used (at most 1)
  // Moved with temperature.
  double is, bf, br, rb;
  double cje, vje, cjc, vjc, cjs, vjs;
};

// Bytes of a BJT model record: the reader's head, the cells, the work area.
inline constexpr std::size_t kBjtModelBytes =
    offsetof(ModelRec, cells) + sizeof(ModelCell) * kBjtParamCount + sizeof(BjtModelWork);

// One time point of a transistor's state history (19 doubles).
enum BjtStateEntry : int {
  kBjtQox, kBjtIqox, kBjtQbc, kBjtIqbc, kBjtQbe, kBjtIqbe, kBjtQsub, kBjtIqsub, kBjtQbx, kBjtIqbx,
  kBjtQbce, kBjtIqbce, kBjtVbcx, kBjtVbc, kBjtVbe, kBjtVsub, kBjtVbx, kBjtVbce, kBjtExcessPhase,
  kBjtStateCount
};
struct BjtState {
  double v[kBjtStateCount];
};

// The terminals and internal nodes of a transistor; Sx is the node the
// substrate junction meets (C'' vertical, B' lateral).
enum BjtNode : int { kQnC, kQnB, kQnE, kQnS, kQnCp, kQnCpp, kQnBp, kQnEp, kQnSx, kBjtNodeKinds };

// The matrix cells of a transistor, (row, column); see kBjtCellNodes. The
// four optional ones exist only as their conditions say (XCJC2 below 1:
// (C,B) and (B,C); else XCJC below 1: (C'',B) and (B,C''); QCO above 0:
// (B',C')).
enum BjtCell : int {
  kQcCC, kQcCCp, kQcCB, kQcCppCp, kQcCppCpp, kQcCppBp, kQcCppB, kQcCppEp, kQcCpC, kQcCpCp, kQcCpCpp,
  kQcCpBp, kQcBpCp, kQcBpCpp, kQcBpBp, kQcBpB, kQcBpEp, kQcBCpp, kQcBBp, kQcBC, kQcBB, kQcEpCpp,
  kQcEpBp, kQcEpEp, kQcEpE, kQcEEp, kQcEE, kQcSxS, kQcSSx, kQcSS, kBjtCellCount
};
// Row and column node of each cell.
extern const std::uint8_t kBjtCellNodes[kBjtCellCount][2];
// Right-hand-side cells, in this order (none for E).
enum BjtRhs : int { kQrCp, kQrCpp, kQrBp, kQrEp, kQrS, kQrC, kQrB, kBjtRhsCount };
extern const std::uint8_t kBjtRhsNodes[kBjtRhsCount];

// Device record: the reader's fields, then the analyses' working fields.
struct BjtDevice {
  BjtRec line;            // C, B, E, S, OFF, AREA, IC=VBE,VCE as read
  ModelRec* model;        // the Q model, as last found bound to the device
  std::int32_t colPrime;  // C' (C when RC is 0)
  std::int32_t colInner;  // C'' (C' when RCO is 0)
  std::int32_t basePrime; // B' (B when RB is 0)
  std::int32_t emitPrime; // E' (E when RE is 0)
  double* cell[kBjtCellCount];  // null for an optional cell that is not there
  double* rhs[kBjtRhsCount];
  // Kept for the bypass test, the small-signal load and the report.
  double iepi, cc, cb, csub;
  double gpi, gmu, gm, go, gx, gsub;
  double dIepiDvbcx, dIepiDvbc;
  double geqbcx, geqcb, geqbx, geqbce;
  // Written by the small-signal set-up only.
  double capbcx, capbc, capbe, capsub, capbx, capbce;
  BjtState state[4];  // four-slot history (Update_SV)
};

// The node number of a node kind of a device (after BjtMakeNodes).
int BjtNodeOf(const BjtDevice* device, int node);

// The parameter table (ended by two rows with null names whose defaults give
// the model and device record bytes) and the operations of its row.
extern const ModelParamDesc kBjtParams[];

void BjtCheckModel(ModelRec* model);
void BjtMakeNodes(DeviceRec* device);
int BjtReserveMatrix(DeviceRec* device);
int BjtMatrixPointers(DeviceRec* device);
void BjtTempUpdate(ModelRec* model, double fromK, double toK, double tnomK);
int BjtLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
void BjtAcLoad(DeviceRec* device, double omega);
// Its IC= values in line order (base-emitter and collector-emitter voltages) and its OFF flag.
int BjtInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
// Its DC sensitivity rows: its name, the series resistances RB, RC, RE and the main Gummel-Poon parameters.
void BjtSensitivity(DeviceRec* device, double circuitK);
// The complex admittance of every matrix cell of the transistor at omega,
// from the small-signal values its last load stored (zeros without a
// checked model). The AC load stamps them; the output's AC terminal
// currents are built from them.
void BjtAcAdmittances(const BjtDevice* device, double omega, double y[kBjtCellCount][2]);
// Terminal currents for output (terminal 1 collector, 2 base, 3 emitter,
// 4 substrate), A into the device with the polarity applied: the present
// point's stored currents (with the external charge currents in a
// transient analysis), and the small-signal currents at omega (out[t-1] =
// real, imaginary).
double BjtTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind);
void BjtAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);
void BjtNoise(DeviceRec* device, double tempK, double freqHz, double* total,
              double* const sources[kDevNoiseSources]);
// How the noise analysis stores, lists and names its sources.
extern const NoiseLayout kBjtNoiseLayout;

// The work area of a BJT model record, or null when the record was not laid
// out by the BJT's parameter table.
BjtModelWork* BjtWork(ModelRec* model);
// A parameter cell's value; the table default when the cell holds NOT_GIVEN.
double BjtParamValue(const ModelRec* model, int param);
// Hands the transistor's charges to the time-step control (done by the
// model check and the node set-up; safe to repeat).
void BjtRegisterIntegratedStates();

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoBipolars();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int BjtSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes):
// C, B, E and the substrate when it is not grounded.
int BjtListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void BjtSummary();
