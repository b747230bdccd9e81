// The GaAs MESFET: device letter B, model type GASFET.
//
// Reached by the engine only through its row of the device table
// (devices/device_kind.h). LEVEL selects the drain-current form: 1 tanh saturation,
// 2 cubic saturation with the doping-tail factor B, 3 power-law overdrive
// with output feedback DELTA and static feedback GAMMA, 5 the power-law form
// with a subthreshold region, 4 the power-law form with separate low- and
// high-frequency dispersion of the gate voltages, subthreshold smoothing and
// thermal reduction (its own drain current, gate currents, charges and
// small-signal dispersion: the Ps routines below).
//
// Like the JFET, the model record keeps the .MODEL values in its cells as
// read; the model check copies the temperature-dependent ones into the work
// area behind the cells (GasfetModelWork) and the temperature update moves
// those working copies. The model reader gives every GASFET model polarity
// 1, so the load's sign is +1 in practice.
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstddef>
#include <cstdint>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// Parameter cells in table order.
enum GasfetParam : int {
  kGfLEVEL, kGfVTO, kGfVTOTC, kGfVBI, kGfALPHA, kGfB, kGfBETA, kGfBETATCE, kGfLAMBDA, kGfRG, kGfRD, kGfRS,
  kGfCGD, kGfCGS, kGfCDS, kGfIS, kGfTAU, kGfKF, kGfAF, kGfFC, kGfM, kGfN, kGfDELTA, kGfGAMMA, kGfQ, kGfVMAX,
  kGfVDELTA, kGfEG, kGfXTI, kGfTRG1, kGfTRD1, kGfTRS1,
  // Read by the level-4 form only.
  kGfP, kGfXC, kGfVBD, kGfIBD, kGfXI, kGfVST, kGfMVST, kGfLFGAM, kGfLFG1, kGfLFG2, kGfHFGAM, kGfHFG1, kGfHFG2,
  kGfHFETA, kGfHFE1, kGfHFE2, kGfACGAM, kGfZ, kGfTAUD, kGfMXI, kGfTAUG, kGfd1, kGfd2, kGfd3,
  // Level 5 (and the threshold shifts of levels 3 and 5).
  kGfGAMMATC, kGfALPHATCE, kGfCGSTCE, kGfCGDTCE, kGfVBITC, kGfNG, kGfND, kGfBTRK, kGfDVT, kGfDVTT,
  kGasfetParamCount
};

// Derived and temperature-dependent values of a GaAsFET model.
struct GasfetModelWork {
  std::int32_t sign;   // +1 (the reader stores polarity 1 for GASFET)
  std::int32_t level;  // LEVEL rounded to the nearest integer
  // At the model's present temperature (moved by GasfetTempUpdate).
  double vto;    // threshold voltage, V
  double beta;   // transconductance coefficient
  double is;     // gate junction saturation current, A
  double vbi;    // gate junction potential, V
  double cgs;    // zero-bias gate-source capacitance, F
  double cgd;    // zero-bias gate-drain capacitance, F
  double alpha;  // saturation voltage coefficient, 1/V
  double gamma;  // static feedback
  double vmax;   // capacitance smoothing limit, V
  double fcvbi;  // FC * VBI, V
  double f1;     // depletion charge constant at FC * VBI, V
  double vcrit;  // critical voltage of the junction rule, V
  double gg;     // 1/RG, S (0 when RG is 0)
  double gd;     // 1/RD, S
  double gs;     // 1/RS, S
  // Temperature-independent.
  double f2;     // (1 - FC)^(1 + M)
  double f3;     // 1 - FC (1 + M)
  double fc;     // FC as used (at most 0.9999)
  double af;     // AF as used (at least 0.1)
};

// Bytes of a GaAsFET model record: the reader's head, the cells, the work area.
inline constexpr std::size_t kGasfetModelBytes =
    offsetof(ModelRec, cells) + sizeof(ModelCell) * kGasfetParamCount + sizeof(GasfetModelWork);

// One time point of a GaAsFET's state history (9 doubles).
struct GasfetState {
  double qgs;    // gate-source charge, C
  double cqgs;   // its current, A
  double qgd;    // gate-drain charge, C
  double cqgd;   // its current, A
  double qds;    // drain-source charge, C
  double cqds;   // its current, A
  double vgs;    // sign (V(G') - V(S')), V
  double vgd;    // sign (V(G') - V(D')), V
  double delay;  // drain-current delay filter state, A
};

// One time point of a level-4 device's dispersion state: the relaxed
// gate-source and gate-drain voltages and the relaxed dissipated power.
struct GasfetPsState {
  double vgsr;  // V
  double vgdr;  // V
  double pr;    // W
};

// The matrix cells of a GaAsFET, (row, column); see kGasfetCellNodes.
enum GasfetCell : int {
  kBcDDp, kBcGpDp, kBcGpSp, kBcSSp, kBcDpD, kBcDpGp, kBcDpSp, kBcSpGp, kBcSpS, kBcSpDp,
  kBcDD, kBcGpGp, kBcSS, kBcDpDp, kBcSpSp, kBcGG, kBcGGp, kBcGpG, kGasfetCellCount
};
// Right-hand-side cells, in this order.
enum GasfetRhs : int { kBrGp, kBrDp, kBrSp, kGasfetRhsCount };
// Node kinds of a device.
enum GasfetNode : int { kBnD, kBnG, kBnS, kBnDp, kBnGp, kBnSp };
extern const std::uint8_t kGasfetCellNodes[kGasfetCellCount][2];
extern const std::uint8_t kGasfetRhsNodes[kGasfetRhsCount];

// Device record: the reader's fields, then the analyses' working fields.
struct GasfetDevice {
  MesfetRec line;              // D, G, S, OFF, AREA, IC=VDS,VGS as read
  ModelRec* model;             // the B model, as last found bound to the device
  std::int32_t drainPrime;     // D' (D when RD is 0)
  std::int32_t gatePrime;      // G' (G when RG is 0)
  std::int32_t sourcePrime;    // S' (S when RS is 0)
  std::uint32_t modelGeneration;  // ModelBindingGeneration at the model's look-up
  double* cell[kGasfetCellCount];
  double* rhs[kGasfetRhsCount];
  // Kept by the load (normalised): gate and drain currents, A; the
  // conductances, S (ggs, ggd, gds include the charge conductances of a
  // time point).
  double cg, cd, gm, gds, ggs, ggd;
  // Written by the small-signal set-up only, F.
  double capgs, capgd, capds;
  GasfetState state[4];  // four-slot history (Update_SV)
  // Level 4: the dispersion state (its own four-slot history) and the
  // channel current of the last evaluation (signed as the drain current), A.
  GasfetPsState ps[4];
  double psIds;
};

// The node number of a node kind of a device.
int GasfetNodeOf(const GasfetDevice* device, int node);

// The parameter table (ended by two rows with null names whose defaults give
// the model and device record bytes) and the operations of its row.
extern const ModelParamDesc kGasfetParams[];

void GasfetCheckModel(ModelRec* model);
void GasfetMakeNodes(DeviceRec* device);
int GasfetReserveMatrix(DeviceRec* device);
int GasfetMatrixPointers(DeviceRec* device);
void GasfetTempUpdate(ModelRec* model, double fromK, double toK, double tnomK);
int GasfetLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
void GasfetAcLoad(DeviceRec* device, double omega);
// Its IC= values in line order (drain-source and gate-source voltages) and its OFF flag.
int GasfetInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
// Outputs RD, RS, RG, ID, FN (then the total in *total).
void GasfetNoise(DeviceRec* device, double tempK, double freqHz, double* total,
                 double* const sources[kDevNoiseSources]);
// How the noise analysis stores, lists and names its sources.
extern const NoiseLayout kGasfetNoiseLayout;

// The Statz gate charge at (vgs, vgd) with the smoothing voltage vcap and
// the zero-bias capacitances czgs, czgd; capgs and capgd (both or neither)
// receive its partial derivatives by vgs and vgd.
double GasfetStatzCharge(ModelRec* model, double vgs, double vgd, double vcap, double czgs, double czgd,
                         double* capgs = nullptr, double* capgd = nullptr);

// --- level 4 -----------------------------------------------------------------------------
// What the level-4 routines see of one evaluation: the present and previous
// dispersion state, the present and previous charge state, and the solve
// kind (SolveKind; SOLVE_TRAN_POINT relaxes and integrates).
struct PsContext {
  GasfetPsState* now;
  GasfetPsState* prev;
  GasfetState* charge;
  GasfetState* chargePrev;
  int analysisType;
};

// Writes the working values d1 = XI (VBI - VTO), d2 = sqrt(1 + Z)/2, d3 =
// (P/Q) (VBI - VTO)^(Q - P) and ALPHA = d1^2/(4 (1 + XI)^2) into the model's
// cells, from the model's present VBI and VTO.
void PsSetup(ModelRec* model);
// Gate junction currents and conductances (ia, ga at va; ib, gb at vb) and
// the drain current with gm = dI/dva at constant vds and gds = dI/dvds at
// constant va (vds = va - vb >= 0 expected; the load exchanges the gate
// voltages for the inverted mode). Keeps the dispersion state in ctx.
double PsDrainCurrent(PsContext* ctx, ModelRec* model, const GasfetDevice* device, double va, double vb,
                      double* ia, double* ib, double* ga, double* gb, double* gm, double* gds, double tempK);
// The gate charges qgs, qgd into ctx's present charge state (charge
// conserving four-point split about the previous point in the transient),
// and the two capacitances.
void PsGateCharges(PsContext* ctx, ModelRec* model, const GasfetDevice* device, double vgs, double vgd,
                   double* capgs, double* capgd);
// The total gate charge at (vgs, vgd) with its partial derivatives cgs, cgd.
double PsGateCharge(double vgs, double vgd, double gamma, double pb, double alpha, double vto, double vmax,
                    double xc, double cgso, double cgdo, double* cgs, double* cgd);
// The complex transconductance and output conductance at omega from the DC
// values (gmRe, gdsRe on entry) at the operating point (vgs, vgd, channel
// current ids); the dispersion's imaginary parts are added to *gmIm and
// *gdsIm.
void PsAcAdmittance(ModelRec* model, const GasfetDevice* device, double vgs, double vgd, double ids, double omega,
                    double* gmRe, double* gmIm, double* gdsRe, double* gdsIm);

// The work area of a GaAsFET model record, or null when the record was not
// laid out by the GaAsFET's parameter table.
GasfetModelWork* GasfetWork(ModelRec* model);
// A parameter cell's value; the table default when the cell holds NOT_GIVEN.
double GasfetParamValue(const ModelRec* model, int param);
// LEVEL as used: the nearest integer.
int GasfetLevel(const ModelRec* model);

// Terminal currents for output (terminal 1 drain, 2 gate, 3 source), in
// amperes: the present point's stored currents, and the small-signal
// currents at omega (out[t-1] = real, imaginary).
double GasfetTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind);
void GasfetAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);
// The time-step control's charge row of letter B (safe to repeat).
void GasfetInstallStates();

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoGasfets();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int GasfetSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int GasfetListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void GasfetSummary();
