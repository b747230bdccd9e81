// The MOSFET: device letter M, model types NMOS and PMOS.
//
// Reached by the engine only through its row of the device table
// (devices/device_kind.h). One load serves every level: it limits the terminal
// voltages, evaluates the two bulk junctions, calls the channel routine of
// the model's level (level 1 here; levels 2 to 7 through
// gMosLevelRoutines, filled from devices/mosfet_levels.h), adds the charges and
// capacitances (Meyer-style channel charges, or the level's own charge
// model), integrates them and stamps the device.
//
// Like the diode and the bipolar transistor, the model record keeps the
// .MODEL values in its cells as read (the listing and Monte Carlo work from
// them). The model check copies every cell into the work area behind the
// cells (MosModelWork::v, defaults filled), completes and converts those
// copies there, and the temperature update moves them; the level routines
// read only the work area (MosValue, MosWork), never the cells.
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstddef>
#include <cstdint>

#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"

// The intrinsic carrier density of silicon the MOSFET routines use, 1/m^3.
inline constexpr double kMosXni = 1.45e16;

// Parameter cells in table order (447). The prefix avoids the device-line
// keyword names of reader/device_lines.h (kMosL, kMosW ...).
enum MosParam : int {
  kMpLEVEL, kMpTPG, kMpL, kMpW, kMpLD, kMpWD, kMpVTO, kMpKP, kMpGAMMA, kMpPHI, kMpLAMBDA, kMpRD,
  kMpRS, kMpRG, kMpRB, kMpRDS, kMpRSH, kMpIS, kMpJS, kMpJSSW, kMpN, kMpPB, kMpPBSW, kMpCBD, kMpCBS,
  kMpCJ, kMpCJSW, kMpMJ, kMpMJSW, kMpFC, kMpTT, kMpCGSO, kMpCGDO, kMpCGBO, kMpNSUB, kMpNSS, kMpNFS,
  kMpTOX, kMpXJ, kMpUO, kMpUCRIT, kMpUEXP, kMpUTRA, kMpVMAX, kMpNEFF, kMpXQC, kMpDELTA, kMpTHETA,
  kMpETA, kMpKAPPA, kMpKF, kMpAF, kMpNLEV, kMpGDSNOI, kMpDIOMOD, kMpVFB, kMpLVFB, kMpWVFB, kMpLPHI,
  kMpWPHI, kMpK1, kMpLK1, kMpWK1, kMpK2, kMpLK2, kMpWK2, kMpLETA, kMpWETA, kMpX2E, kMpLX2E,
  kMpWX2E, kMpX3E, kMpLX3E, kMpWX3E, kMpMUZ, kMpX2MZ, kMpLX2MZ, kMpWX2MZ, kMpMUS, kMpLMUS, kMpWMUS,
  kMpX2MS, kMpLX2MS, kMpWX2MS, kMpX3MS, kMpLX3MS, kMpWX3MS, kMpU0, kMpLU0, kMpWU0, kMpX2U0,
  kMpLX2U0, kMpWX2U0, kMpU1, kMpLU1, kMpWU1, kMpX2U1, kMpLX2U1, kMpWX2U1, kMpX3U1, kMpLX3U1,
  kMpWX3U1, kMpN0, kMpLN0, kMpWN0, kMpNB, kMpLNB, kMpWNB, kMpND, kMpLND, kMpWND, kMpTEMP, kMpVDD,
  kMpXPART, kMpVTH0, kMpK3, kMpW0, kMpNLX, kMpDVT0, kMpDVT1, kMpUA, kMpUB, kMpUC, kMpVSAT, kMpRDSW,
  kMpVOFF, kMpNFACTOR, kMpCDSC, kMpPCLM, kMpPDIBL1, kMpPDIBL2, kMpDROUT, kMpPSCBE1, kMpPSCBE2,
  kMpA0, kMpA1, kMpA2, kMpNPEAK, kMpSUBTHMOD, kMpSATMOD, kMpVGLOW, kMpVGHIGH, kMpGAMMA1, kMpGAMMA2,
  kMpXT, kMpVBM, kMpVBX, kMpVBI, kMpU0TEMP, kMpVSATTEMP, kMpEM, kMpLDD, kMpLITL, kMpALPHA, kMpKT1,
  kMpKT2, kMpUA1, kMpUB1, kMpUC1, kMpAT, kMpPVAG, kMpKETA, kMpETA0, kMpETAB, kMpKT1L, kMpK3B,
  kMpDVT2, kMpCDSCB, kMpCIT, kMpBULKMOD, kMpDSUB, kMpRDS0, kMpUTE, kMpNGATE, kMpMOBMOD, kMpBINUNIT,
  kMpCAPMOD, kMpNQSMOD, kMpNOIMOD, kMpCDSCD, kMpAGS, kMpDVT0W, kMpDVT1W, kMpDVT2W, kMpPRWG,
  kMpPRWB, kMpPRT, kMpPDIBLCB, kMpWR, kMpDWG, kMpDWB, kMpB0, kMpB1, kMpALPHA0, kMpBETA0, kMpELM,
  kMpCGSL, kMpCGDL, kMpCKAPPA, kMpCLC, kMpCLE, kMpLINT, kMpLL, kMpLLN, kMpLW, kMpLWN, kMpLWL,
  kMpLMIN, kMpLMAX, kMpWINT, kMpWL, kMpWLN, kMpWW, kMpWWN, kMpWWL, kMpWMIN, kMpWMAX, kMpEF, kMpDLC,
  kMpDWC, kMpCF, kMpNOIA, kMpNOIB, kMpNOIC, kMpLCDSC, kMpLCDSCB, kMpLCDSCD, kMpLCIT, kMpLNFACTOR,
  kMpLXJ, kMpLVSAT, kMpLAT, kMpLA0, kMpLAGS, kMpLA1, kMpLA2, kMpLKETA, kMpLNSUB, kMpLNCH, kMpLVBM,
  kMpLXT, kMpLKT1, kMpLKT1L, kMpLKT2, kMpLK3, kMpLK3B, kMpLW0, kMpLNLX, kMpLDVT0, kMpLDVT1,
  kMpLDVT2, kMpLDVT0W, kMpLDVT1W, kMpLDVT2W, kMpLDROUT, kMpLDSUB, kMpLVTH0, kMpLUA, kMpLUA1,
  kMpLUB, kMpLUB1, kMpLUC, kMpLUC1, kMpLUTE, kMpLVOFF, kMpLDELTA, kMpLRDSW, kMpLPRWB, kMpLPRWG,
  kMpLPRT, kMpLETA0, kMpLETAB, kMpLPCLM, kMpLPDIBLC1, kMpLPDIBLC2, kMpLPDIBLCB, kMpLPSCBE1,
  kMpLPSCBE2, kMpLPVAG, kMpLWR, kMpLDWG, kMpLDWB, kMpLB0, kMpLB1, kMpLALPHA0, kMpLBETA0, kMpLELM,
  kMpLCGSL, kMpLCGDL, kMpLCKAPPA, kMpLCF, kMpLCLC, kMpLCLE, kMpWCDSC, kMpWCDSCB, kMpWCDSCD,
  kMpWCIT, kMpWNFACTOR, kMpWXJ, kMpWVSAT, kMpWAT, kMpWA0, kMpWAGS, kMpWA1, kMpWA2, kMpWKETA,
  kMpWNSUB, kMpWNCH, kMpWVBM, kMpWXT, kMpWKT1, kMpWKT1L, kMpWKT2, kMpWK3, kMpWK3B, kMpWW0, kMpWNLX,
  kMpWDVT0, kMpWDVT1, kMpWDVT2, kMpWDVT0W, kMpWDVT1W, kMpWDVT2W, kMpWDROUT, kMpWDSUB, kMpWVTH0,
  kMpWUA, kMpWUA1, kMpWUB, kMpWUB1, kMpWUC, kMpWUC1, kMpWUTE, kMpWVOFF, kMpWDELTA, kMpWRDSW,
  kMpWPRWB, kMpWPRWG, kMpWPRT, kMpWETA0, kMpWETAB, kMpWPCLM, kMpWPDIBLC1, kMpWPDIBLC2, kMpWPDIBLCB,
  kMpWPSCBE1, kMpWPSCBE2, kMpWPVAG, kMpWWR, kMpWDWG, kMpWDWB, kMpWB0, kMpWB1, kMpWALPHA0,
  kMpWBETA0, kMpWELM, kMpWCGSL, kMpWCGDL, kMpWCKAPPA, kMpWCF, kMpWCLC, kMpWCLE, kMpPCDSC,
  kMpPCDSCB, kMpPCDSCD, kMpPCIT, kMpPNFACTOR, kMpPXJ, kMpPVSAT, kMpPAT, kMpPA0, kMpPAGS, kMpPA1,
  kMpPA2, kMpPKETA, kMpPNSUB, kMpPNCH, kMpPVBM, kMpPXT, kMpPKT1, kMpPKT1L, kMpPKT2, kMpPK3,
  kMpPK3B, kMpPW0, kMpPNLX, kMpPDVT0, kMpPDVT1, kMpPDVT2, kMpPDVT0W, kMpPDVT1W, kMpPDVT2W,
  kMpPDROUT, kMpPDSUB, kMpPVTH0, kMpPUA, kMpPUA1, kMpPUB, kMpPUB1, kMpPUC, kMpPUC1, kMpPU0,
  kMpPUTE, kMpPVOFF, kMpPDELTA, kMpPRDSW, kMpPPRWB, kMpPPRWG, kMpPPRT, kMpPETA0, kMpPETAB,
  kMpPPCLM, kMpPPDIBLC1, kMpPPDIBLC2, kMpPPDIBLCB, kMpPPSCBE1, kMpPPSCBE2, kMpPPVAG, kMpPWR,
  kMpPDWG, kMpPDWB, kMpPB0, kMpPB1, kMpPALPHA0, kMpPBETA0, kMpPELM, kMpPCGSL, kMpPCGDL, kMpPCKAPPA,
  kMpPCF, kMpPCLC, kMpPCLE, kMpLNGATE, kMpWNGATE, kMpPNGATE, kMpLGAMMA1, kMpWGAMMA1, kMpPGAMMA1,
  kMpLGAMMA2, kMpWGAMMA2, kMpPGAMMA2, kMpLVBX, kMpWVBX, kMpPVBX, kMpPK1, kMpPK2, kMpVTM, kMosParamCount
};

// One LEVEL=7 size record: the model binned for one (L, W*M), shared by the
// devices of that size; kept in creation order on the model's list.
struct MosSizeRec {
  double width, length;  // W*M and L of the devices that use it
  double cdsc, cdscb, cdscd, cit, nfactor, xj, vsat, at, a0, ags, a1, a2, keta, nsub;
  double npeak, ngate, gamma1, gamma2, vbx, vbi, vbm, vbsc, xt, phi, litl, k1, kt1, kt1l, kt2, k2;
  double k3, k3b, w0, nlx, dvt0, dvt1, dvt2, dvt0w, dvt1w, dvt2w, drout, dsub, vth0;
  double ua, ua1, ub, ub1, uc, uc1, u0, ute, voff, vfb, delta, rdsw, rds0;
  double prwg, prwb, prt, eta0, etab, pclm, pdibl1, pdibl2, pdiblb, pscbe1, pscbe2, pvag, wr, dwg,
      dwb, b0, b1, alpha0, beta0, elm, cgsl, cgdl, ckappa, cf, clc, cle;
  double dw, dl, leff, weff, dwc, dlc, leffCV, weffCV, abulkCVfactor;
  double cgso, cgdo, cgbo, u0temp, vsattemp, sqrtPhi, phis3, Xdep0, sqrtXdep0;
  double theta0vb0, thetaRout, cdep0;
  MosSizeRec* next;
};

// Derived values of a MOSFET model, behind the cells. `v` holds the value of
// every parameter as the check completed it (defaults in, level defaults and
// unit conversions applied) and, for levels 1 to 4, as the temperature
// update moved it (VTO, KP, PHI, IS, JS, JSSW, PB, PBSW, CBD, CBS, CJ, CJSW,
// MUZ, MUS, X3MS). A value still equal to kModelNotGiven was not given.
struct MosModelWork {
  std::int32_t level;  // floor(LEVEL + 0.5) of an accepted level; 0 when rejected
  std::int32_t pol;    // +1 NMOS, -1 PMOS
  double initVbs;      // -1: the starting bulk-source voltage
  double vbi;          // VTO - pol*GAMMA*sqrt(PHI) (moved with temperature)
  double xd;           // sqrt(2 EPSSIL / (q NSUB)), 0 without NSUB
  double cox;          // EPSOX/TOX, F/m^2; 0 when TOX is 0 or not given
  MosSizeRec* sizes;   // LEVEL=7 size records, creation order
  // Working values no keyword reaches (the loads read these, never the
  // cells of the same names):
  float alpha;                        // LEVEL=3: 2 EPSSIL/(q NSUB)
  float gRD, gRS, gRG, gRB, gRSH, gRDS;  // conductances, 0 for a zero resistance
  float nsub;                         // 1/m^3
  float nss, nfs;                     // 1/m^2
  float uo;                           // m^2/Vs (levels 1-4)
  float ucrit;                        // levels 1, 2, 4: UCRIT*100*EPSSIL/Cox
  float delta;                        // LEVEL=3: DELTA*(pi/2)*EPSSIL/Cox
  float eta;                          // LEVEL=3: ETA*8.15e-22/Cox
  float npeak, gamma1, gamma2, xt, k1, k2, vbx, vbm, vth0;
  float tnomK;                        // LEVEL 6 and 7 nominal temperature, K
  float v[kMosParamCount];
};

// Bytes of a MOSFET model record: the reader's head, the cells, the work area.
inline constexpr std::size_t kMosModelBytes =
    offsetof(ModelRec, cells) + sizeof(ModelCell) * kMosParamCount + sizeof(MosModelWork);

// One time point of a MOSFET's state history (26 doubles).
enum MosStateEntry : int {
  kMsQb, kMsIqb, kMsQg, kMsIqg, kMsQd, kMsIqd, kMsQbd, kMsIqbd, kMsQbs, kMsIqbs,
  kMsNqs0, kMsINqs0, kMsNqs1, kMsINqs1, kMsNqs2, kMsINqs2, kMsQcheq, kMsIqcheq, kMsVq, kMsIvq,
  kMsVds, kMsVgs, kMsVbs, kMsSpare0, kMsSpare1, kMsSpare2, kMosStateCount
};
struct MosState {
  double v[kMosStateCount];
};

// Terminals and internal nodes. N is the LEVEL=7 NQS node (0 when absent).
enum MosNode : int { kMnD, kMnG, kMnS, kMnB, kMnDp, kMnGp, kMnSp, kMnBp, kMnN, kMosNodeKinds };

// Matrix cells, (row, column) in kMosCellNodes; the last eight only with N.
enum MosCell : int {
  kMcDD, kMcGG, kMcSS, kMcBB, kMcDpDp, kMcGpGp, kMcSpSp, kMcBpBp, kMcDDp, kMcDpD, kMcGGp, kMcGpG,
  kMcSSp, kMcSpS, kMcBBp, kMcBpB, kMcDpGp, kMcDpSp, kMcDpBp, kMcGpDp, kMcGpSp, kMcGpBp, kMcSpDp,
  kMcSpGp, kMcSpBp, kMcBpDp, kMcBpGp, kMcBpSp,
  kMcNN, kMcDpN, kMcSpN, kMcGpN, kMcNGp, kMcNDp, kMcNSp, kMcNBp, kMosCellCount
};
inline constexpr int kMosBaseCells = kMcNN;  // 28
extern const std::uint8_t kMosCellNodes[kMosCellCount][2];
// Right-hand-side cells (N only with the NQS node).
enum MosRhs : int { kMrGp, kMrDp, kMrSp, kMrBp, kMrN, kMosRhsCount };
extern const std::uint8_t kMosRhsNodes[kMosRhsCount];

// The small-signal store written by the LOAD_SMALL_SIGNAL pass.
enum MosSmallSignal : int {
  kMsCgdb, kMsCggb, kMsCgsb, kMsCbdb, kMsCbgb, kMsCbsb, kMsCddb, kMsCdgb, kMsCdsb, kMsCsdb,
  kMsCsgb, kMsCssb, kMsCqdb, kMsCqsb, kMsCqgb, kMsCqbb, kMsCapbd, kMsCapbs, kMosSmallSignalCount
};

// Device record: the reader's fields, then the analyses' working fields.
struct MosDevice {
  MosfetRec line;          // D, G, S, B, OFF, IC=VDS,VGS,VBS, L ... M as read
  ModelRec* model;         // the M model, as last found bound to the device
  // Geometry completed by MosMakeNodes (line value or default).
  double l, w, ad, as, pd, ps, nrd, nrs, nrg, nrb, m;
  double isd, iss;         // junction saturation currents, A (one device)
  double gd, gs, gg, gb;   // series conductances of one device, S
  MosSizeRec* size;        // LEVEL=7 size record, else null
  std::int32_t mode;       // +1 normal, -1 drain and source interchanged
  std::uint32_t modelGeneration;  // ModelBindingGeneration at the model's look-up
  double von, vdsat;       // polarity-signed as seen from the terminals
  double xqcFrac;          // LEVEL=2 drain share of the channel charge
  double noiseGain;        // NLEV=3 thermal-noise factor
  double qinv, ueff, tconst;  // LEVEL=7
  double cgso7, cgdo7;     // LEVEL=7 overlap capacitances of the device
  std::int32_t nodeDp, nodeGp, nodeSp, nodeBp, nodeN;  // D', G', S', B', N (0: none)
  double* cell[kMosCellCount];  // null for an NQS cell without the N node
  double* rhs[kMosRhsCount];
  // Kept between iterations.
  double cd, cbs, cbd, gm, gds, gmbs, gbd, gbs;
  double gtau, nqs[4];
  double smallSignal[kMosSmallSignalCount];
  MosState state[4];  // four-slot history (Update_SV)
};

// The node number of a node kind of a device (after MosMakeNodes).
int MosNodeOf(const MosDevice* device, int node);

// The parameter table (ended by two rows with null names whose defaults give
// the model and device record bytes) and the operations of its row.
extern const ModelParamDesc kMosParams[];

void MosCheckModel(ModelRec* model);
void MosMakeNodes(DeviceRec* device);
int MosReserveMatrix(DeviceRec* device);
int MosMatrixPointers(DeviceRec* device);
void MosTempUpdate(ModelRec* model, double fromK, double toK, double tnomK);
int MosLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK);
void MosAcLoad(DeviceRec* device, double omega);
// Its IC= values in line order (drain-source, gate-source and bulk-source voltages) and its OFF flag.
int MosInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);
// The device's junction saturation currents follow the temperature by
// exp(Eg(from)/vt(from) - Eg(to)/vt(to)); nothing is listed.
DeviceTempMove MosMoveDevice(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK);
void MosNoise(DeviceRec* device, double tempK, double freqHz, double* total,
              double* const sources[kDevNoiseSources]);
// How the noise analysis stores, lists and names its sources.
extern const NoiseLayout kMosNoiseLayout;
// LEVEL=7 strong-inversion flicker density (NOIMOD 2 and 3) of a device at
// the n-channel-frame voltages vgs, vds (vds >= 0); cox in F/m^2.
struct MosDevice;
double MosStrongInvNoise(const ModelRec* model, const MosDevice* d, double vgs, double vds, double freqHz,
                         double tempK, double cox);

// The work area of a MOSFET model record, or null when the record was not
// laid out by the MOSFET's parameter table.
MosModelWork* MosWork(ModelRec* model);
const MosModelWork* MosWork(const ModelRec* model);
// A parameter's working value (MosModelWork::v) as a double; kModelNotGiven
// widened when it was not given (compare with MosGiven). 0 for a record
// that is not a MOSFET model or an index out of range.
double MosValue(const ModelRec* model, int param);
bool MosGiven(const ModelRec* model, int param);
// A cell as read: the table default when the user did not write it.
double MosParamValue(const ModelRec* model, int param);
// The level routine a model selects: floor(LEVEL + 0.5).
int MosLevelOf(const ModelRec* model);

// --- level 1 and charge routines ----------------------------------------------------
// Values shared with the level routines during one evaluation: the LEVEL=2
// drain share of the channel charge (the load sets it to XQC before the
// level-2 call, MosPartitionFraction may replace it, MosChargePartition
// reads it) and the total gate-oxide capacitance of the device being loaded.
extern double gMosXqcFrac;
extern double gMosOxideCap;

void MosLevel1Eval(ModelRec* model, double Leff, double WeffM, double vgs, double vds, double vbs,
                   double* von, double* vdsat, double* cdrain, double* gds, double* gm, double* gmbs,
                   double* beta);
void MosJunctionCharge(double* charge, double* cap, double czero, double v, double pb, double fc,
                       double mj);
void MosChannelCharges(ModelRec* model, double vgs, double vgd, double vgb, double von, double vdsat,
                       double Cgso, double Cgdo, double Cgbo, double* qsource, double* qdrain,
                       double* qgate, double* qbulk, double* cggb, double* cgdb, double* cgsb,
                       double* cbgb, double* cbdb, double* cbsb, double* cdgb, double* cddb,
                       double* cdsb, double* csgb, double* csdb, double* cssb);
void MosChargePartition(double vgX, double vgY, double vgb, double CX, double CY, double Cgbo,
                        double* cggb, double* cgXb, double* cgYb, double* cbgb, double* cbXb,
                        double* cbYb, double* cXgb, double* cXXb, double* cXYb, double* cYgb,
                        double* cYXb, double* cYYb, double* qX, double* qgate, double* qY,
                        double* qbulk, double qch);
// q[9]: cggb, cgdb, cgsb, cbgb, cbdb, cbsb, qgate, channel charge, qbulk.
void MosPartitionFraction(ModelRec* model, double vds, double vbs, double vgs, double vgs1, double von,
                          double vdsat, double vdsat1, double q[9]);

// --- the other levels ----------------------------------------------------------------
// Signatures of the level routines of devices/mosfet_levels.h (Mos2Eval, Mos2Charge,
// Mos3Eval, Bsim1Eval, BsimOverlapCharges). Common arguments: model, Leff,
// WeffM (width times M), M, the controlling voltages of the chosen mode,
// results von, vdsat, ids, gds, gm, gmbs, the level's further results, the
// device temperature T (K) last.
// q[9]: cggb, cgdb, cgsb, cbgb, cbdb, cbsb, qgate, channel charge, qbulk.
using Mos2EvalFn = void (*)(ModelRec* model, double Leff, double WeffM, double M, double vgs,
                            double vds, double vbs, double* von, double* vdsat, double* ids,
                            double* gds, double* gm, double* gmbs, int chargeFlag, double q[9],
                            double* betaEff, double T);
using Mos2ChargeFn = void (*)(ModelRec* model, double vds, double vbs, double vgs, double vdsat,
                              double q[9]);
// x7 ... x15 are the nine charge slots of level 2, in the same order.
using Mos3EvalFn = void (*)(ModelRec* model, double Leff, double WeffM, double M, double vgs,
                            double vds, double vbs, double* von, double* vdsat, double* ids,
                            double* gds, double* gm, double* gmbs, double* x7, double* x8,
                            double* x9, double* x10, double* x11, double* x12, double* x13,
                            double* x14, double* x15, double* beta, double T);
using Bsim1EvalFn = void (*)(ModelRec* model, double Leff, double WeffM, double M, double vgs,
                             double vds, double vbs, double* von, double* vdsat, double* ids,
                             double* gds, double* gm, double* gmbs, int chargeFlag, double* cggb,
                             double* cgdb, double* cgsb, double* cdgb, double* cddb, double* cdsb,
                             double* cbgb, double* cbdb, double* cbsb, double* qgate,
                             double* qdrain, double* qbulk, double* beta, double T);
using BsimOverlapChargesFn = void (*)(double vgd, double vgs, double vgb, double Cgdo, double Cgso,
                                      double Cgbo, double* qgate, double* qbulk, double* qdrain,
                                      double* qsource, double* cggb, double* cgdb, double* cgsb,
                                      double* cbgb, double* cbdb, double* cbsb, double* cdgb,
                                      double* cddb, double* cdsb, double* csgb, double* csdb,
                                      double* cssb);

// LEVEL=7: the common arguments, then 33 result slots (von, vdsat, ids;
// bulk current in/out; linearised substrate current; gds, gm, gmbs; gbb, gbg,
// gbd; gtau; then the chargeFlag value; cggb, cgdb, cgsb, cdgb, cddb, cdsb,
// cbgb, cbdb, cbsb; cqdb, cqsb, cqgb, cqbb; qgate, qdrain, qbulk, qcheq; an
// unused beta slot, ueff, qinv, tconst), the device's size record, T (K).
using Bsim3EvalFn = void (*)(ModelRec* model, double Leff, double WeffM, double M, double vgs,
                             double vds, double vbs, double* von, double* vdsat, double* ids,
                             double* ibulk, double* isubLin, double* gds, double* gm, double* gmbs,
                             double* gbb, double* gbg, double* gbd, double* gtau, int chargeFlag,
                             double* cggb, double* cgdb, double* cgsb, double* cdgb, double* cddb,
                             double* cdsb, double* cbgb, double* cbdb, double* cbsb, double* cqdb,
                             double* cqsb, double* cqgb, double* cqbb, double* qgate,
                             double* qdrain, double* qbulk, double* qcheq, double* beta,
                             double* ueff, double* qinv, double* tconst, MosSizeRec* size,
                             double T);
// LEVEL=7 overlap completion: CAPMOD, ckappa, weffCV, the drain-side voltage
// and overlaps first (source-side ones in inverse mode), the 16 pointers of
// BsimOverlapCharges, then a1..a4, b, c and four results ak*(b*c).
using Bsim3OverlapChargesFn = void (*)(int capMod, double ckappa, double weffCV, double vgd,
                                       double vgs, double vgb, double cgdl, double cgsl,
                                       double cgdo, double cgso, double cgbo, double* qgate,
                                       double* qbulk, double* qdrain, double* qsource,
                                       double* cggb, double* cgdb, double* cgsb, double* cbgb,
                                       double* cbdb, double* cbsb, double* cdgb, double* cddb,
                                       double* cdsb, double* csgb, double* csdb, double* cssb,
                                       double a1, double a2, double a3, double a4, double b,
                                       double c, double* r1, double* r2, double* r3, double* r4);

// The dispatch of levels 2 to 7. A null entry means the level is not
// available in this build: the load then reports the device as not
// converged and stamps nothing of the channel. Level 6 uses the level-4
// signature and completes with bsimOverlapCharges.
struct MosLevelRoutines {
  Mos2EvalFn mos2Eval;
  Mos2ChargeFn mos2Charge;
  Mos3EvalFn mos3Eval;
  Bsim1EvalFn bsim1Eval;
  BsimOverlapChargesFn bsimOverlapCharges;
  Bsim1EvalFn bsim3v2Eval;
  Bsim3EvalFn bsim3Eval;
  Bsim3OverlapChargesFn bsim3OverlapCharges;
};
extern MosLevelRoutines gMosLevelRoutines;

// --- temperature and size records (mostemp.cpp, mossize.cpp) -----------------------------
// Gives every LEVEL=7 device of the model its size record.
void MosSizeRecords(ModelRec* model);
void MosSizeSetup(MosDevice* device, ModelRec* model, MosSizeRec* record);
void MosSizeParams(const ModelRec* model, MosSizeRec* record);

// Hands the MOSFET's charges to the time-step control (safe to repeat).
void MosRegisterIntegratedStates();
// Terminal currents for output (terminal 1 drain, 2 gate, 3 source, 4
// bulk), A with the polarity applied: the present point's stored currents
// (the charge currents in a transient analysis only), and the small-signal
// currents at omega (out[t-1] = real, imaginary).
double MosCurrentReal(const DeviceRec* device, int terminal, int analysisKind);
void MosCurrentAc(const DeviceRec* device, double omega, double out[4][2]);

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoMosfets();

// Re-evaluates the expression-valued cells of the device's line (its row's
// substCells, reader/expression_updates.h); 0.
int MosSubstCells(DeviceRec* device);

// Its nodes in the listing's element node table (its row's listedNodes).
int MosListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void MosSummary();
