// The MOSFET (device letter M): parameter table, model check, nodes and
// matrix, the load with its level dispatch, level 1, the charge routines, the
// small-signal load, noise and the terminal currents for output.
#include "simulator/analyses/ac_load.h"
#include "simulator/devices/mosfet.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/devices/mosfet_levels.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"
#include "simulator/devices/noise_sources.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/output/title_block.h"
#include "simulator/devices/device_routines.h"

// Names, cells and defaults (LEVEL, VTO and KP carry the '*' of the always
// listed rows). The two end rows carry the record sizes as floats.
constexpr ModelParamDesc kMosParams[] = {
    {"*LEVEL", kMpLEVEL, 1.0f, kModelParamNumber},
    {"TPG", kMpTPG, 1.0f, kModelParamNumber},
    {"L", kMpL, kModelNotGiven, kModelParamNumber},
    {"W", kMpW, kModelNotGiven, kModelParamNumber},
    {"LD", kMpLD, 0.0f, kModelParamNumber},
    {"WD", kMpWD, 0.0f, kModelParamNumber},
    {"*VTO", kMpVTO, kModelNotGiven, kModelParamNumber},
    {"*KP", kMpKP, kModelNotGiven, kModelParamNumber},
    {"GAMMA", kMpGAMMA, kModelNotGiven, kModelParamNumber},
    {"PHI", kMpPHI, kModelNotGiven, kModelParamNumber},
    {"LAMBDA", kMpLAMBDA, 0.0f, kModelParamNumber},
    {"RD", kMpRD, 0.0f, kModelParamNumber},
    {"RS", kMpRS, 0.0f, kModelParamNumber},
    {"RG", kMpRG, 0.0f, kModelParamNumber},
    {"RB", kMpRB, 0.0f, kModelParamNumber},
    {"RDS", kMpRDS, 0.0f, kModelParamNumber},
    {"RSH", kMpRSH, 0.0f, kModelParamNumber},
    {"IS", kMpIS, kModelNotGiven, kModelParamNumber},
    {"JS", kMpJS, kModelNotGiven, kModelParamNumber},
    {"JSSW", kMpJSSW, 0.0f, kModelParamNumber},
    {"N", kMpN, 1.0f, kModelParamNumber},
    {"PB", kMpPB, kModelNotGiven, kModelParamNumber},
    {"PBSW", kMpPBSW, kModelNotGiven, kModelParamNumber},
    {"CBD", kMpCBD, 0.0f, kModelParamNumber},
    {"CBS", kMpCBS, 0.0f, kModelParamNumber},
    {"CJ", kMpCJ, kModelNotGiven, kModelParamNumber},
    {"CJSW", kMpCJSW, kModelNotGiven, kModelParamNumber},
    {"MJ", kMpMJ, 0.5f, kModelParamNumber},
    {"MJSW", kMpMJSW, 0.33f, kModelParamNumber},
    {"FC", kMpFC, 0.5f, kModelParamNumber},
    {"TT", kMpTT, 0.0f, kModelParamNumber},
    {"CGSO", kMpCGSO, kModelNotGiven, kModelParamNumber},
    {"CGDO", kMpCGDO, kModelNotGiven, kModelParamNumber},
    {"CGBO", kMpCGBO, 0.0f, kModelParamNumber},
    {"NSUB", kMpNSUB, kModelNotGiven, kModelParamNumber},
    {"NSS", kMpNSS, kModelNotGiven, kModelParamNumber},
    {"NFS", kMpNFS, 0.0f, kModelParamNumber},
    {"TOX", kMpTOX, kModelNotGiven, kModelParamNumber},
    {"XJ", kMpXJ, kModelNotGiven, kModelParamNumber},
    {"UO", kMpUO, 600.0f, kModelParamNumber},
    {"UCRIT", kMpUCRIT, 10000.0f, kModelParamNumber},
    {"UEXP", kMpUEXP, 0.0f, kModelParamNumber},
    {"UTRA", kMpUTRA, 0.0f, kModelParamNumber},
    {"VMAX", kMpVMAX, 0.0f, kModelParamNumber},
    {"NEFF", kMpNEFF, 1.0f, kModelParamNumber},
    {"XQC", kMpXQC, 1.0f, kModelParamNumber},
    {"DELTA", kMpDELTA, kModelNotGiven, kModelParamNumber},
    {"THETA", kMpTHETA, 0.0f, kModelParamNumber},
    {"ETA", kMpETA, kModelNotGiven, kModelParamNumber},
    {"KAPPA", kMpKAPPA, 0.2f, kModelParamNumber},
    {"KF", kMpKF, 0.0f, kModelParamNumber},
    {"AF", kMpAF, 1.0f, kModelParamNumber},
    {"NLEV", kMpNLEV, 2.0f, kModelParamNumber},
    {"GDSNOI", kMpGDSNOI, 1.0f, kModelParamNumber},
    {"DIOMOD", kMpDIOMOD, kModelNotGiven, kModelParamNumber},
    {"VFB", kMpVFB, kModelNotGiven, kModelParamNumber},
    {"LVFB", kMpLVFB, 0.0f, kModelParamNumber},
    {"WVFB", kMpWVFB, 0.0f, kModelParamNumber},
    {"LPHI", kMpLPHI, 0.0f, kModelParamNumber},
    {"WPHI", kMpWPHI, 0.0f, kModelParamNumber},
    {"K1", kMpK1, kModelNotGiven, kModelParamNumber},
    {"LK1", kMpLK1, 0.0f, kModelParamNumber},
    {"WK1", kMpWK1, 0.0f, kModelParamNumber},
    {"K2", kMpK2, kModelNotGiven, kModelParamNumber},
    {"LK2", kMpLK2, 0.0f, kModelParamNumber},
    {"WK2", kMpWK2, 0.0f, kModelParamNumber},
    {"LETA", kMpLETA, 0.0f, kModelParamNumber},
    {"WETA", kMpWETA, 0.0f, kModelParamNumber},
    {"X2E", kMpX2E, 0.0f, kModelParamNumber},
    {"LX2E", kMpLX2E, 0.0f, kModelParamNumber},
    {"WX2E", kMpWX2E, 0.0f, kModelParamNumber},
    {"X3E", kMpX3E, 0.0f, kModelParamNumber},
    {"LX3E", kMpLX3E, 0.0f, kModelParamNumber},
    {"WX3E", kMpWX3E, 0.0f, kModelParamNumber},
    {"MUZ", kMpMUZ, 0.0f, kModelParamNumber},
    {"X2MZ", kMpX2MZ, 0.0f, kModelParamNumber},
    {"LX2MZ", kMpLX2MZ, 0.0f, kModelParamNumber},
    {"WX2MZ", kMpWX2MZ, 0.0f, kModelParamNumber},
    {"MUS", kMpMUS, 0.0f, kModelParamNumber},
    {"LMUS", kMpLMUS, 0.0f, kModelParamNumber},
    {"WMUS", kMpWMUS, 0.0f, kModelParamNumber},
    {"X2MS", kMpX2MS, 0.0f, kModelParamNumber},
    {"LX2MS", kMpLX2MS, 0.0f, kModelParamNumber},
    {"WX2MS", kMpWX2MS, 0.0f, kModelParamNumber},
    {"X3MS", kMpX3MS, 0.0f, kModelParamNumber},
    {"LX3MS", kMpLX3MS, 0.0f, kModelParamNumber},
    {"WX3MS", kMpWX3MS, 0.0f, kModelParamNumber},
    {"U0", kMpU0, kModelNotGiven, kModelParamNumber},
    {"LU0", kMpLU0, 0.0f, kModelParamNumber},
    {"WU0", kMpWU0, 0.0f, kModelParamNumber},
    {"X2U0", kMpX2U0, 0.0f, kModelParamNumber},
    {"LX2U0", kMpLX2U0, 0.0f, kModelParamNumber},
    {"WX2U0", kMpWX2U0, 0.0f, kModelParamNumber},
    {"U1", kMpU1, 0.0f, kModelParamNumber},
    {"LU1", kMpLU1, 0.0f, kModelParamNumber},
    {"WU1", kMpWU1, 0.0f, kModelParamNumber},
    {"X2U1", kMpX2U1, 0.0f, kModelParamNumber},
    {"LX2U1", kMpLX2U1, 0.0f, kModelParamNumber},
    {"WX2U1", kMpWX2U1, 0.0f, kModelParamNumber},
    {"X3U1", kMpX3U1, 0.0f, kModelParamNumber},
    {"LX3U1", kMpLX3U1, 0.0f, kModelParamNumber},
    {"WX3U1", kMpWX3U1, 0.0f, kModelParamNumber},
    {"N0", kMpN0, 0.0f, kModelParamNumber},
    {"LN0", kMpLN0, 0.0f, kModelParamNumber},
    {"WN0", kMpWN0, 0.0f, kModelParamNumber},
    {"NB", kMpNB, 0.0f, kModelParamNumber},
    {"LNB", kMpLNB, 0.0f, kModelParamNumber},
    {"WNB", kMpWNB, 0.0f, kModelParamNumber},
    {"ND", kMpND, 0.0f, kModelParamNumber},
    {"LND", kMpLND, 0.0f, kModelParamNumber},
    {"WND", kMpWND, 0.0f, kModelParamNumber},
    {"TEMP", kMpTEMP, kModelNotGiven, kModelParamNumber},
    {"VDD", kMpVDD, kModelNotGiven, kModelParamNumber},
    {"XPART", kMpXPART, kModelNotGiven, kModelParamNumber},
    {"VTH0", kMpVTH0, kModelNotGiven, kModelParamNumber},
    {"K3", kMpK3, 80.0f, kModelParamNumber},
    {"W0", kMpW0, 2.5e-6f, kModelParamNumber},
    {"NLX", kMpNLX, 1.74e-7f, kModelParamNumber},
    {"DVT0", kMpDVT0, 2.2f, kModelParamNumber},
    {"DVT1", kMpDVT1, 0.53f, kModelParamNumber},
    {"UA", kMpUA, 2.25e-9f, kModelParamNumber},
    {"UB", kMpUB, 5.87e-19f, kModelParamNumber},
    {"UC", kMpUC, kModelNotGiven, kModelParamNumber},
    {"VSAT", kMpVSAT, kModelNotGiven, kModelParamNumber},
    {"RDSW", kMpRDSW, 0.0f, kModelParamNumber},
    {"VOFF", kMpVOFF, kModelNotGiven, kModelParamNumber},
    {"NFACTOR", kMpNFACTOR, 1.0f, kModelParamNumber},
    {"CDSC", kMpCDSC, 2.4e-4f, kModelParamNumber},
    {"PCLM", kMpPCLM, 1.3f, kModelParamNumber},
    {"PDIBL1", kMpPDIBL1, 0.39f, kModelParamNumber},
    {"PDIBL2", kMpPDIBL2, 0.0086f, kModelParamNumber},
    {"DROUT", kMpDROUT, 0.56f, kModelParamNumber},
    {"PSCBE1", kMpPSCBE1, 4.24e8f, kModelParamNumber},
    {"PSCBE2", kMpPSCBE2, 1e-5f, kModelParamNumber},
    {"A0", kMpA0, kModelNotGiven, kModelParamNumber},
    {"A1", kMpA1, kModelNotGiven, kModelParamNumber},
    {"A2", kMpA2, kModelNotGiven, kModelParamNumber},
    {"NPEAK", kMpNPEAK, kModelNotGiven, kModelParamNumber},
    {"SUBTHMOD", kMpSUBTHMOD, 2.0f, kModelParamNumber},
    {"SATMOD", kMpSATMOD, 2.0f, kModelParamNumber},
    {"VGLOW", kMpVGLOW, -0.12f, kModelParamNumber},
    {"VGHIGH", kMpVGHIGH, 0.12f, kModelParamNumber},
    {"GAMMA1", kMpGAMMA1, kModelNotGiven, kModelParamNumber},
    {"GAMMA2", kMpGAMMA2, kModelNotGiven, kModelParamNumber},
    {"XT", kMpXT, kModelNotGiven, kModelParamNumber},
    {"VBM", kMpVBM, kModelNotGiven, kModelParamNumber},
    {"VBX", kMpVBX, kModelNotGiven, kModelParamNumber},
    {"VBI", kMpVBI, kModelNotGiven, kModelParamNumber},
    {"U0TEMP", kMpU0TEMP, kModelNotGiven, kModelParamNumber},
    {"VSATTEMP", kMpVSATTEMP, kModelNotGiven, kModelParamNumber},
    {"EM", kMpEM, 4.1e7f, kModelParamNumber},
    {"LDD", kMpLDD, kModelNotGiven, kModelParamNumber},
    {"LITL", kMpLITL, kModelNotGiven, kModelParamNumber},
    {"ALPHA", kMpALPHA, 1.9f, kModelParamNumber},
    {"KT1", kMpKT1, -0.11f, kModelParamNumber},
    {"KT2", kMpKT2, 0.022f, kModelParamNumber},
    {"UA1", kMpUA1, 4.31e-9f, kModelParamNumber},
    {"UB1", kMpUB1, -7.61e-18f, kModelParamNumber},
    {"UC1", kMpUC1, kModelNotGiven, kModelParamNumber},
    {"AT", kMpAT, 33000.0f, kModelParamNumber},
    {"PVAG", kMpPVAG, 0.0f, kModelParamNumber},
    {"KETA", kMpKETA, -0.047f, kModelParamNumber},
    {"ETA0", kMpETA0, 0.08f, kModelParamNumber},
    {"ETAB", kMpETAB, -0.07f, kModelParamNumber},
    {"KT1L", kMpKT1L, 0.0f, kModelParamNumber},
    {"K3B", kMpK3B, 0.0f, kModelParamNumber},
    {"DVT2", kMpDVT2, -0.032f, kModelParamNumber},
    {"CDSCB", kMpCDSCB, 0.0f, kModelParamNumber},
    {"CIT", kMpCIT, 0.0f, kModelParamNumber},
    {"BULKMOD", kMpBULKMOD, kModelNotGiven, kModelParamNumber},
    {"DSUB", kMpDSUB, kModelNotGiven, kModelParamNumber},
    {"RDS0", kMpRDS0, 0.0f, kModelParamNumber},
    {"UTE", kMpUTE, -1.5f, kModelParamNumber},
    {"NGATE", kMpNGATE, 0.0f, kModelParamNumber},
    {"MOBMOD", kMpMOBMOD, 1.0f, kModelParamNumber},
    {"BINUNIT", kMpBINUNIT, 1.0f, kModelParamNumber},
    {"CAPMOD", kMpCAPMOD, 1.0f, kModelParamNumber},
    {"NQSMOD", kMpNQSMOD, 0.0f, kModelParamNumber},
    {"NOIMOD", kMpNOIMOD, 1.0f, kModelParamNumber},
    {"CDSCD", kMpCDSCD, 0.0f, kModelParamNumber},
    {"AGS", kMpAGS, 0.0f, kModelParamNumber},
    {"DVT0W", kMpDVT0W, 0.0f, kModelParamNumber},
    {"DVT1W", kMpDVT1W, 5.3e6f, kModelParamNumber},
    {"DVT2W", kMpDVT2W, -0.032f, kModelParamNumber},
    {"PRWG", kMpPRWG, 0.0f, kModelParamNumber},
    {"PRWB", kMpPRWB, 0.0f, kModelParamNumber},
    {"PRT", kMpPRT, 0.0f, kModelParamNumber},
    {"PDIBLCB", kMpPDIBLCB, 0.0f, kModelParamNumber},
    {"WR", kMpWR, 1.0f, kModelParamNumber},
    {"DWG", kMpDWG, 0.0f, kModelParamNumber},
    {"DWB", kMpDWB, 0.0f, kModelParamNumber},
    {"B0", kMpB0, 0.0f, kModelParamNumber},
    {"B1", kMpB1, 0.0f, kModelParamNumber},
    {"ALPHA0", kMpALPHA0, 0.0f, kModelParamNumber},
    {"BETA0", kMpBETA0, 30.0f, kModelParamNumber},
    {"ELM", kMpELM, 5.0f, kModelParamNumber},
    {"CGSL", kMpCGSL, 0.0f, kModelParamNumber},
    {"CGDL", kMpCGDL, 0.0f, kModelParamNumber},
    {"CKAPPA", kMpCKAPPA, 0.6f, kModelParamNumber},
    {"CLC", kMpCLC, 1e-7f, kModelParamNumber},
    {"CLE", kMpCLE, 0.6f, kModelParamNumber},
    {"LINT", kMpLINT, 0.0f, kModelParamNumber},
    {"LL", kMpLL, 0.0f, kModelParamNumber},
    {"LLN", kMpLLN, 1.0f, kModelParamNumber},
    {"LW", kMpLW, 0.0f, kModelParamNumber},
    {"LWN", kMpLWN, 1.0f, kModelParamNumber},
    {"LWL", kMpLWL, 0.0f, kModelParamNumber},
    {"LMIN", kMpLMIN, 0.0f, kModelParamNumber},
    {"LMAX", kMpLMAX, 1.0f, kModelParamNumber},
    {"WINT", kMpWINT, 0.0f, kModelParamNumber},
    {"WL", kMpWL, 0.0f, kModelParamNumber},
    {"WLN", kMpWLN, 1.0f, kModelParamNumber},
    {"WW", kMpWW, 0.0f, kModelParamNumber},
    {"WWN", kMpWWN, 1.0f, kModelParamNumber},
    {"WWL", kMpWWL, 0.0f, kModelParamNumber},
    {"WMIN", kMpWMIN, 0.0f, kModelParamNumber},
    {"WMAX", kMpWMAX, 1.0f, kModelParamNumber},
    {"EF", kMpEF, 1.0f, kModelParamNumber},
    {"DLC", kMpDLC, kModelNotGiven, kModelParamNumber},
    {"DWC", kMpDWC, kModelNotGiven, kModelParamNumber},
    {"CF", kMpCF, kModelNotGiven, kModelParamNumber},
    {"NOIA", kMpNOIA, kModelNotGiven, kModelParamNumber},
    {"NOIB", kMpNOIB, kModelNotGiven, kModelParamNumber},
    {"NOIC", kMpNOIC, kModelNotGiven, kModelParamNumber},
    {"LCDSC", kMpLCDSC, 0.0f, kModelParamNumber},
    {"LCDSCB", kMpLCDSCB, 0.0f, kModelParamNumber},
    {"LCDSCD", kMpLCDSCD, 0.0f, kModelParamNumber},
    {"LCIT", kMpLCIT, 0.0f, kModelParamNumber},
    {"LNFACTOR", kMpLNFACTOR, 0.0f, kModelParamNumber},
    {"LXJ", kMpLXJ, 0.0f, kModelParamNumber},
    {"LVSAT", kMpLVSAT, 0.0f, kModelParamNumber},
    {"LAT", kMpLAT, 0.0f, kModelParamNumber},
    {"LA0", kMpLA0, 0.0f, kModelParamNumber},
    {"LAGS", kMpLAGS, 0.0f, kModelParamNumber},
    {"LA1", kMpLA1, 0.0f, kModelParamNumber},
    {"LA2", kMpLA2, 0.0f, kModelParamNumber},
    {"LKETA", kMpLKETA, 0.0f, kModelParamNumber},
    {"LNSUB", kMpLNSUB, 0.0f, kModelParamNumber},
    {"LNCH", kMpLNCH, 0.0f, kModelParamNumber},
    {"LVBM", kMpLVBM, 0.0f, kModelParamNumber},
    {"LXT", kMpLXT, 0.0f, kModelParamNumber},
    {"LKT1", kMpLKT1, 0.0f, kModelParamNumber},
    {"LKT1L", kMpLKT1L, 0.0f, kModelParamNumber},
    {"LKT2", kMpLKT2, 0.0f, kModelParamNumber},
    {"LK3", kMpLK3, 0.0f, kModelParamNumber},
    {"LK3B", kMpLK3B, 0.0f, kModelParamNumber},
    {"LW0", kMpLW0, 0.0f, kModelParamNumber},
    {"LNLX", kMpLNLX, 0.0f, kModelParamNumber},
    {"LDVT0", kMpLDVT0, 0.0f, kModelParamNumber},
    {"LDVT1", kMpLDVT1, 0.0f, kModelParamNumber},
    {"LDVT2", kMpLDVT2, 0.0f, kModelParamNumber},
    {"LDVT0W", kMpLDVT0W, 0.0f, kModelParamNumber},
    {"LDVT1W", kMpLDVT1W, 0.0f, kModelParamNumber},
    {"LDVT2W", kMpLDVT2W, 0.0f, kModelParamNumber},
    {"LDROUT", kMpLDROUT, 0.0f, kModelParamNumber},
    {"LDSUB", kMpLDSUB, 0.0f, kModelParamNumber},
    {"LVTH0", kMpLVTH0, 0.0f, kModelParamNumber},
    {"LUA", kMpLUA, 0.0f, kModelParamNumber},
    {"LUA1", kMpLUA1, 0.0f, kModelParamNumber},
    {"LUB", kMpLUB, 0.0f, kModelParamNumber},
    {"LUB1", kMpLUB1, 0.0f, kModelParamNumber},
    {"LUC", kMpLUC, 0.0f, kModelParamNumber},
    {"LUC1", kMpLUC1, 0.0f, kModelParamNumber},
    {"LUTE", kMpLUTE, 0.0f, kModelParamNumber},
    {"LVOFF", kMpLVOFF, 0.0f, kModelParamNumber},
    {"LDELTA", kMpLDELTA, 0.0f, kModelParamNumber},
    {"LRDSW", kMpLRDSW, 0.0f, kModelParamNumber},
    {"LPRWB", kMpLPRWB, 0.0f, kModelParamNumber},
    {"LPRWG", kMpLPRWG, 0.0f, kModelParamNumber},
    {"LPRT", kMpLPRT, 0.0f, kModelParamNumber},
    {"LETA0", kMpLETA0, 0.0f, kModelParamNumber},
    {"LETAB", kMpLETAB, 0.0f, kModelParamNumber},
    {"LPCLM", kMpLPCLM, 0.0f, kModelParamNumber},
    {"LPDIBLC1", kMpLPDIBLC1, 0.0f, kModelParamNumber},
    {"LPDIBLC2", kMpLPDIBLC2, 0.0f, kModelParamNumber},
    {"LPDIBLCB", kMpLPDIBLCB, 0.0f, kModelParamNumber},
    {"LPSCBE1", kMpLPSCBE1, 0.0f, kModelParamNumber},
    {"LPSCBE2", kMpLPSCBE2, 0.0f, kModelParamNumber},
    {"LPVAG", kMpLPVAG, 0.0f, kModelParamNumber},
    {"LWR", kMpLWR, 0.0f, kModelParamNumber},
    {"LDWG", kMpLDWG, 0.0f, kModelParamNumber},
    {"LDWB", kMpLDWB, 0.0f, kModelParamNumber},
    {"LB0", kMpLB0, 0.0f, kModelParamNumber},
    {"LB1", kMpLB1, 0.0f, kModelParamNumber},
    {"LALPHA0", kMpLALPHA0, 0.0f, kModelParamNumber},
    {"LBETA0", kMpLBETA0, 0.0f, kModelParamNumber},
    {"LELM", kMpLELM, 0.0f, kModelParamNumber},
    {"LCGSL", kMpLCGSL, 0.0f, kModelParamNumber},
    {"LCGDL", kMpLCGDL, 0.0f, kModelParamNumber},
    {"LCKAPPA", kMpLCKAPPA, 0.0f, kModelParamNumber},
    {"LCF", kMpLCF, 0.0f, kModelParamNumber},
    {"LCLC", kMpLCLC, 0.0f, kModelParamNumber},
    {"LCLE", kMpLCLE, 0.0f, kModelParamNumber},
    {"WCDSC", kMpWCDSC, 0.0f, kModelParamNumber},
    {"WCDSCB", kMpWCDSCB, 0.0f, kModelParamNumber},
    {"WCDSCD", kMpWCDSCD, 0.0f, kModelParamNumber},
    {"WCIT", kMpWCIT, 0.0f, kModelParamNumber},
    {"WNFACTOR", kMpWNFACTOR, 0.0f, kModelParamNumber},
    {"WXJ", kMpWXJ, 0.0f, kModelParamNumber},
    {"WVSAT", kMpWVSAT, 0.0f, kModelParamNumber},
    {"WAT", kMpWAT, 0.0f, kModelParamNumber},
    {"WA0", kMpWA0, 0.0f, kModelParamNumber},
    {"WAGS", kMpWAGS, 0.0f, kModelParamNumber},
    {"WA1", kMpWA1, 0.0f, kModelParamNumber},
    {"WA2", kMpWA2, 0.0f, kModelParamNumber},
    {"WKETA", kMpWKETA, 0.0f, kModelParamNumber},
    {"WNSUB", kMpWNSUB, 0.0f, kModelParamNumber},
    {"WNCH", kMpWNCH, 0.0f, kModelParamNumber},
    {"WVBM", kMpWVBM, 0.0f, kModelParamNumber},
    {"WXT", kMpWXT, 0.0f, kModelParamNumber},
    {"WKT1", kMpWKT1, 0.0f, kModelParamNumber},
    {"WKT1L", kMpWKT1L, 0.0f, kModelParamNumber},
    {"WKT2", kMpWKT2, 0.0f, kModelParamNumber},
    {"WK3", kMpWK3, 0.0f, kModelParamNumber},
    {"WK3B", kMpWK3B, 0.0f, kModelParamNumber},
    {"WW0", kMpWW0, 0.0f, kModelParamNumber},
    {"WNLX", kMpWNLX, 0.0f, kModelParamNumber},
    {"WDVT0", kMpWDVT0, 0.0f, kModelParamNumber},
    {"WDVT1", kMpWDVT1, 0.0f, kModelParamNumber},
    {"WDVT2", kMpWDVT2, 0.0f, kModelParamNumber},
    {"WDVT0W", kMpWDVT0W, 0.0f, kModelParamNumber},
    {"WDVT1W", kMpWDVT1W, 0.0f, kModelParamNumber},
    {"WDVT2W", kMpWDVT2W, 0.0f, kModelParamNumber},
    {"WDROUT", kMpWDROUT, 0.0f, kModelParamNumber},
    {"WDSUB", kMpWDSUB, 0.0f, kModelParamNumber},
    {"WVTH0", kMpWVTH0, 0.0f, kModelParamNumber},
    {"WUA", kMpWUA, 0.0f, kModelParamNumber},
    {"WUA1", kMpWUA1, 0.0f, kModelParamNumber},
    {"WUB", kMpWUB, 0.0f, kModelParamNumber},
    {"WUB1", kMpWUB1, 0.0f, kModelParamNumber},
    {"WUC", kMpWUC, 0.0f, kModelParamNumber},
    {"WUC1", kMpWUC1, 0.0f, kModelParamNumber},
    {"WUTE", kMpWUTE, 0.0f, kModelParamNumber},
    {"WVOFF", kMpWVOFF, 0.0f, kModelParamNumber},
    {"WDELTA", kMpWDELTA, 0.0f, kModelParamNumber},
    {"WRDSW", kMpWRDSW, 0.0f, kModelParamNumber},
    {"WPRWB", kMpWPRWB, 0.0f, kModelParamNumber},
    {"WPRWG", kMpWPRWG, 0.0f, kModelParamNumber},
    {"WPRT", kMpWPRT, 0.0f, kModelParamNumber},
    {"WETA0", kMpWETA0, 0.0f, kModelParamNumber},
    {"WETAB", kMpWETAB, 0.0f, kModelParamNumber},
    {"WPCLM", kMpWPCLM, 0.0f, kModelParamNumber},
    {"WPDIBLC1", kMpWPDIBLC1, 0.0f, kModelParamNumber},
    {"WPDIBLC2", kMpWPDIBLC2, 0.0f, kModelParamNumber},
    {"WPDIBLCB", kMpWPDIBLCB, 0.0f, kModelParamNumber},
    {"WPSCBE1", kMpWPSCBE1, 0.0f, kModelParamNumber},
    {"WPSCBE2", kMpWPSCBE2, 0.0f, kModelParamNumber},
    {"WPVAG", kMpWPVAG, 0.0f, kModelParamNumber},
    {"WWR", kMpWWR, 0.0f, kModelParamNumber},
    {"WDWG", kMpWDWG, 0.0f, kModelParamNumber},
    {"WDWB", kMpWDWB, 0.0f, kModelParamNumber},
    {"WB0", kMpWB0, 0.0f, kModelParamNumber},
    {"WB1", kMpWB1, 0.0f, kModelParamNumber},
    {"WALPHA0", kMpWALPHA0, 0.0f, kModelParamNumber},
    {"WBETA0", kMpWBETA0, 0.0f, kModelParamNumber},
    {"WELM", kMpWELM, 0.0f, kModelParamNumber},
    {"WCGSL", kMpWCGSL, 0.0f, kModelParamNumber},
    {"WCGDL", kMpWCGDL, 0.0f, kModelParamNumber},
    {"WCKAPPA", kMpWCKAPPA, 0.0f, kModelParamNumber},
    {"WCF", kMpWCF, 0.0f, kModelParamNumber},
    {"WCLC", kMpWCLC, 0.0f, kModelParamNumber},
    {"WCLE", kMpWCLE, 0.0f, kModelParamNumber},
    {"PCDSC", kMpPCDSC, 0.0f, kModelParamNumber},
    {"PCDSCB", kMpPCDSCB, 0.0f, kModelParamNumber},
    {"PCDSCD", kMpPCDSCD, 0.0f, kModelParamNumber},
    {"PCIT", kMpPCIT, 0.0f, kModelParamNumber},
    {"PNFACTOR", kMpPNFACTOR, 0.0f, kModelParamNumber},
    {"PXJ", kMpPXJ, 0.0f, kModelParamNumber},
    {"PVSAT", kMpPVSAT, 0.0f, kModelParamNumber},
    {"PAT", kMpPAT, 0.0f, kModelParamNumber},
    {"PA0", kMpPA0, 0.0f, kModelParamNumber},
    {"PAGS", kMpPAGS, 0.0f, kModelParamNumber},
    {"PA1", kMpPA1, 0.0f, kModelParamNumber},
    {"PA2", kMpPA2, 0.0f, kModelParamNumber},
    {"PKETA", kMpPKETA, 0.0f, kModelParamNumber},
    {"PNSUB", kMpPNSUB, 0.0f, kModelParamNumber},
    {"PNCH", kMpPNCH, 0.0f, kModelParamNumber},
    {"PVBM", kMpPVBM, 0.0f, kModelParamNumber},
    {"PXT", kMpPXT, 0.0f, kModelParamNumber},
    {"PKT1", kMpPKT1, 0.0f, kModelParamNumber},
    {"PKT1L", kMpPKT1L, 0.0f, kModelParamNumber},
    {"PKT2", kMpPKT2, 0.0f, kModelParamNumber},
    {"PK3", kMpPK3, 0.0f, kModelParamNumber},
    {"PK3B", kMpPK3B, 0.0f, kModelParamNumber},
    {"PW0", kMpPW0, 0.0f, kModelParamNumber},
    {"PNLX", kMpPNLX, 0.0f, kModelParamNumber},
    {"PDVT0", kMpPDVT0, 0.0f, kModelParamNumber},
    {"PDVT1", kMpPDVT1, 0.0f, kModelParamNumber},
    {"PDVT2", kMpPDVT2, 0.0f, kModelParamNumber},
    {"PDVT0W", kMpPDVT0W, 0.0f, kModelParamNumber},
    {"PDVT1W", kMpPDVT1W, 0.0f, kModelParamNumber},
    {"PDVT2W", kMpPDVT2W, 0.0f, kModelParamNumber},
    {"PDROUT", kMpPDROUT, 0.0f, kModelParamNumber},
    {"PDSUB", kMpPDSUB, 0.0f, kModelParamNumber},
    {"PVTH0", kMpPVTH0, 0.0f, kModelParamNumber},
    {"PUA", kMpPUA, 0.0f, kModelParamNumber},
    {"PUA1", kMpPUA1, 0.0f, kModelParamNumber},
    {"PUB", kMpPUB, 0.0f, kModelParamNumber},
    {"PUB1", kMpPUB1, 0.0f, kModelParamNumber},
    {"PUC", kMpPUC, 0.0f, kModelParamNumber},
    {"PUC1", kMpPUC1, 0.0f, kModelParamNumber},
    {"PU0", kMpPU0, 0.0f, kModelParamNumber},
    {"PUTE", kMpPUTE, 0.0f, kModelParamNumber},
    {"PVOFF", kMpPVOFF, 0.0f, kModelParamNumber},
    {"PDELTA", kMpPDELTA, 0.0f, kModelParamNumber},
    {"PRDSW", kMpPRDSW, 0.0f, kModelParamNumber},
    {"PPRWB", kMpPPRWB, 0.0f, kModelParamNumber},
    {"PPRWG", kMpPPRWG, 0.0f, kModelParamNumber},
    {"PPRT", kMpPPRT, 0.0f, kModelParamNumber},
    {"PETA0", kMpPETA0, 0.0f, kModelParamNumber},
    {"PETAB", kMpPETAB, 0.0f, kModelParamNumber},
    {"PPCLM", kMpPPCLM, 0.0f, kModelParamNumber},
    {"PPDIBLC1", kMpPPDIBLC1, 0.0f, kModelParamNumber},
    {"PPDIBLC2", kMpPPDIBLC2, 0.0f, kModelParamNumber},
    {"PPDIBLCB", kMpPPDIBLCB, 0.0f, kModelParamNumber},
    {"PPSCBE1", kMpPPSCBE1, 0.0f, kModelParamNumber},
    {"PPSCBE2", kMpPPSCBE2, 0.0f, kModelParamNumber},
    {"PPVAG", kMpPPVAG, 0.0f, kModelParamNumber},
    {"PWR", kMpPWR, 0.0f, kModelParamNumber},
    {"PDWG", kMpPDWG, 0.0f, kModelParamNumber},
    {"PDWB", kMpPDWB, 0.0f, kModelParamNumber},
    {"PB0", kMpPB0, 0.0f, kModelParamNumber},
    {"PB1", kMpPB1, 0.0f, kModelParamNumber},
    {"PALPHA0", kMpPALPHA0, 0.0f, kModelParamNumber},
    {"PBETA0", kMpPBETA0, 0.0f, kModelParamNumber},
    {"PELM", kMpPELM, 0.0f, kModelParamNumber},
    {"PCGSL", kMpPCGSL, 0.0f, kModelParamNumber},
    {"PCGDL", kMpPCGDL, 0.0f, kModelParamNumber},
    {"PCKAPPA", kMpPCKAPPA, 0.0f, kModelParamNumber},
    {"PCF", kMpPCF, 0.0f, kModelParamNumber},
    {"PCLC", kMpPCLC, 0.0f, kModelParamNumber},
    {"PCLE", kMpPCLE, 0.0f, kModelParamNumber},
    {"LNGATE", kMpLNGATE, 0.0f, kModelParamNumber},
    {"WNGATE", kMpWNGATE, 0.0f, kModelParamNumber},
    {"PNGATE", kMpPNGATE, 0.0f, kModelParamNumber},
    {"LGAMMA1", kMpLGAMMA1, 0.0f, kModelParamNumber},
    {"WGAMMA1", kMpWGAMMA1, 0.0f, kModelParamNumber},
    {"PGAMMA1", kMpPGAMMA1, 0.0f, kModelParamNumber},
    {"LGAMMA2", kMpLGAMMA2, 0.0f, kModelParamNumber},
    {"WGAMMA2", kMpWGAMMA2, 0.0f, kModelParamNumber},
    {"PGAMMA2", kMpPGAMMA2, 0.0f, kModelParamNumber},
    {"LVBX", kMpLVBX, 0.0f, kModelParamNumber},
    {"WVBX", kMpWVBX, 0.0f, kModelParamNumber},
    {"PVBX", kMpPVBX, 0.0f, kModelParamNumber},
    {"PK1", kMpPK1, 0.0f, kModelParamNumber},
    {"PK2", kMpPK2, 0.0f, kModelParamNumber},
    {"VTM", kMpVTM, 0.0f, kModelParamNumber},
    {nullptr, -1, static_cast<float>(kMosModelBytes), kModelParamNumber},
    {nullptr, -1, static_cast<float>(sizeof(MosDevice)), kModelParamNumber},
};
// The two rows beyond kMosParamCount are the nameless end rows with the record sizes, so the array
// holds 447 + 2 = 449 rows. Adding a parameter row without raising kMosParamCount stops the build
// here, before a loop over kMosParamCount could leave the new cell without a working value.
static_assert(sizeof(kMosParams) / sizeof(kMosParams[0]) == kMosParamCount + 2);
static_assert(kMosParamCount == 447);
// MosLoad and the output routines read a state as a flat array of doubles through v, and MosStates
// hands sizeof(MosState) to the step control as the slot stride. A member that is not a double, or
// padding, would break both uses.
static_assert(sizeof(MosState) == 26 * sizeof(double));
// A float has a 24-bit significand, so whole numbers up to 2^24 survive the cast in the end rows
// unchanged. A larger record could be rounded down and then be allocated too short.
static_assert(kMosModelBytes < (1u << 24), "record size must be exact as a float");
static_assert(sizeof(MosDevice) < (1u << 24), "record size must be exact as a float");

// The order is tied to the kMc indices used by the stamps: 8 diagonals, 8 couplings across the
// series resistances, 12 couplings between the inner nodes, and last the 8 entries that touch node
// N. The N entries must stay at the end, because MosReserveMatrix and MosMatrixPointers treat
// whatever lies from kMosBaseCells on as present only when the device has an N node. There is no
// B'-N entry, since the relaxation current is shared by gate, drain and source only.
const std::uint8_t kMosCellNodes[kMosCellCount][2] = {
    {kMnD, kMnD},     {kMnG, kMnG},     {kMnS, kMnS},     {kMnB, kMnB},     {kMnDp, kMnDp},
    {kMnGp, kMnGp},   {kMnSp, kMnSp},   {kMnBp, kMnBp},   {kMnD, kMnDp},    {kMnDp, kMnD},
    {kMnG, kMnGp},    {kMnGp, kMnG},    {kMnS, kMnSp},    {kMnSp, kMnS},    {kMnB, kMnBp},
    {kMnBp, kMnB},    {kMnDp, kMnGp},   {kMnDp, kMnSp},   {kMnDp, kMnBp},   {kMnGp, kMnDp},
    {kMnGp, kMnSp},   {kMnGp, kMnBp},   {kMnSp, kMnDp},   {kMnSp, kMnGp},   {kMnSp, kMnBp},
    {kMnBp, kMnDp},   {kMnBp, kMnGp},   {kMnBp, kMnSp},   {kMnN, kMnN},     {kMnDp, kMnN},
    {kMnSp, kMnN},    {kMnGp, kMnN},    {kMnN, kMnGp},    {kMnN, kMnDp},    {kMnN, kMnSp},
    {kMnN, kMnBp},
};
// Right-hand sides exist for the inner nodes and N only. An outer terminal touches the device
// through a linear series conductance, which needs no source current; without that resistance the
// inner node is the outer node itself.
const std::uint8_t kMosRhsNodes[kMosRhsCount] = {kMnGp, kMnDp, kMnSp, kMnBp, kMnN};

// Share of the channel charge that MosChargePartition gives to its X side, which is the drain in
// the routine's frame. It is shared between calls: MosLoad presets it from XQC right before the
// level 2 evaluation, MosPartitionFraction may change it, and MosLoad then copies it to the
// device. Its value belongs to the device being loaded and to no other.
double gMosXqcFrac = 1.0;
// Total gate oxide capacitance, in farads, of the device being loaded. MosLoad sets it once the
// effective sizes are known, and MosChannelCharges reads it instead of taking it as an argument,
// so a call of that routine outside the load needs it set first.
double gMosOxideCap = 0.0;

// Levels 2, 3 and 4 live in their own files (devices/mosfet_levels.h), which fill
// this table through MosInstallLevelRoutines (done with the registration
// below, before any model is checked).
MosLevelRoutines gMosLevelRoutines = {nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// Working values are compared with this marker for exact equality, so a value has to be tested
// before it is scaled. A marker multiplied by a unit factor would no longer be recognised and
// would pass for a given number.
constexpr float kNG = kModelNotGiven;
// k/q as the level-7 flicker-noise formulas take it, rounded to 8.62e-5 V/K
// (not kBoltzmannOverQ).
constexpr double kNoiseBoltzmannOverQ = 8.62e-5;

// Yields an empty string when the model, its symbol or the name is missing, so the message formats
// can print the result without a null test.
const char* ModelNameOf(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

// The cast relies on the record having been allocated at the full size of MosDevice, which the
// last row of kMosParams announces, and on the common device head lying at its start.
MosDevice* Dev(DeviceRec* d) { return reinterpret_cast<MosDevice*>(d); }
const MosDevice* Dev(const DeviceRec* d) { return reinterpret_cast<const MosDevice*>(d); }

// The device keeps its model pointer together with a generation number, and both go into the
// lookup. Set-up, load, small-signal load and noise come through here, while the output routines
// read the kept d->model directly.
ModelRec* ModelOf(MosDevice* d) { return KeptWorkingModel(&d->line.head, &d->model, &d->modelGeneration); }

// A written zero counts as given; only the NOT_GIVEN marker selects the fallback. A line without M
// therefore gets the multiplier 1, while AD=0 stays 0.
double Given(const ParamValue& p, double fallback) { return p.value == NOT_GIVEN ? fallback : p.value; }

// Charges of the history examined by the time-step control: bulk, gate,
// drain, the two junctions and the NQS charge.
int MosStates(DeviceRec* device, IntegratedStates* out) {
  MosDevice* d = Dev(device);
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(MosState));
  // The count has to match the offsets array and the copy loop below. MosLoad also integrates the
  // voltage of the NQS node, but that is not in this list, so it does not take part in the step
  // control.
  out->count = 6;
  const int offsets[6] = {kMsQb, kMsQg, kMsQd, kMsQbd, kMsQbs, kMsQcheq};
  for (int k = 0; k < 6; ++k) out->offsets[k] = offsets[k];
  out->fluxTolerance = 0;
  return 1;
}


// The device's junction saturation currents follow the circuit temperature
// (the factor exp(Eg(T0)/vt(T0) - Eg(T1)/vt(T1)) of the device update).
void ScaleJunctionCurrents(DeviceRec* device, double factor) {
  // The factor is applied to the present values, so it must describe the move from the temperature
  // they now stand for. Moves chain correctly: T0 to T1 and then T1 to T2 multiplies to the same
  // factor as T0 to T2, because the T1 terms cancel in the exponent.
  MosDevice* d = Dev(device);
  d->isd *= factor;
  d->iss *= factor;
}

}  // namespace

// Changes only the two saturation currents kept on the device; the model argument is not used.
// Equal temperatures give the factor exp(0) = 1, so such a move leaves the device as it was.
DeviceTempMove MosMoveDevice(DeviceRec* device, ModelRec*, double fromK, double toK, double) {
  const double vt1 = ThermalVoltage(fromK);
  const double vt2 = ThermalVoltage(toK);
  ScaleJunctionCurrents(device, std::exp(EnergyGap(fromK) / vt1 - EnergyGap(toK) / vt2));
  return {};  // nothing of the device is listed
}

// Both the model check and the node set-up call this first, so the level table is filled before a
// level 7 model asks for its size records and before the first load. It runs once per model and
// once per device and therefore has to stay repeatable.
void MosRegisterIntegratedStates() {
  MosInstallLevelRoutines();
  SetIntegratedStates('M', MosStates);
}

// The working copy of a model: the float values v, one per table row, plus the derived fields. The
// callers in this unit test the result for null and then treat the device as having no usable
// model.
MosModelWork* MosWork(ModelRec* model) {
  return static_cast<MosModelWork*>(KindWorkArea(model, kMosParams, kMosParamCount, kMosModelBytes));
}

// The const overload reaches the same work area. The cast is needed because the lookup takes a
// mutable model; callers holding a const model still get a const view.
const MosModelWork* MosWork(const ModelRec* model) { return MosWork(const_cast<ModelRec*>(model)); }

// Reads the working value, which the model check may have defaulted, converted or replaced, and
// not the cell as written. A parameter that is still not given comes back as the marker itself, so
// MosGiven has to be asked first where that can happen.
double MosValue(const ModelRec* model, int param) {
  const MosModelWork* w = MosWork(model);
  if (w == nullptr || param < 0 || param >= kMosParamCount) return 0.0;
  return w->v[param];
}

// Tells whether a working value exists, not whether the user wrote one. After the check, a model
// without KP answers true here, because the check has put a derived value or 2e-5 into the cell.
bool MosGiven(const ModelRec* model, int param) {
  const MosModelWork* w = MosWork(model);
  return w != nullptr && param >= 0 && param < kMosParamCount && w->v[param] != kNG;
}

double MosParamValue(const ModelRec* model, int param) {
  return KindParamValue(model, kMosParams, kMosParamCount, param);
}

// Rounds to the nearest whole level, so 2.6 reads as 3. It looks at the LEVEL value itself; the
// level field of the work area differs for a refused level, where the check stores 0.
int MosLevelOf(const ModelRec* model) {
  const MosModelWork* w = MosWork(model);
  if (w == nullptr) return 0;
  return static_cast<int>(std::floor(w->v[kMpLEVEL] + 0.5));
}

// An inner node equals its outer terminal when there is no series resistance on that side. N is 0
// on a device without the NQS node, the same number this function returns for an unknown index, so
// callers test nodeN before they use the N entries.
int MosNodeOf(const MosDevice* d, int node) {
  switch (node) {
    case kMnD: return d->line.nodes[0];
    case kMnG: return d->line.nodes[1];
    case kMnS: return d->line.nodes[2];
    case kMnB: return d->line.nodes[3];
    case kMnDp: return d->nodeDp;
    case kMnGp: return d->nodeGp;
    case kMnSp: return d->nodeSp;
    case kMnBp: return d->nodeBp;
    case kMnN: return d->nodeN;
    default: return 0;
  }
}

// --- model check ----------------------------------------------------------------------

namespace {

void Report(unsigned flags, int helpId, const char* format, const char* name) {
  SendMessageHelpID("DEMODCHK", __LINE__, helpId);
  SimError(flags, format, name);
}

// The limits apply to the value as written and the rounding comes after: 0.8 is refused although
// it would round to 1, 6.4 is accepted and runs as level 6, and 4.6 is refused because it rounds
// to 5.
bool LevelAccepted(float level) {
  if (level < 1.0f || level > 7.0f || level == 5.0f) return false;
  const int rounded = static_cast<int>(std::floor(level + 0.5f));
  // A fractional level that rounds to 5 has no routine either.
  return rounded >= 1 && rounded <= 7 && rounded != 5;
}

}  // namespace

// Rebuilds the whole working copy from the cells, so a repeated check does not apply the unit
// conversions twice. The order carries meaning: level defaults come first, then values derived
// from oxide and doping, then the fallbacks for what could not be derived, and only then the
// conversion to conductances and SI units. Derivations placed after the conversion would need
// other factors. The size records of level 7 come last because they are built from the finished
// values.
void MosCheckModel(ModelRec* model) {
  MosRegisterIntegratedStates();
  MosModelWork* w = MosWork(model);
  if (w == nullptr) return;
  const char* name = ModelNameOf(model);
  float* v = w->v;
  // Every working value starts again from the cells as read.
  for (int k = 0; k < kMosParamCount; ++k) {
    // The table default may itself be the marker. Such a parameter stays open here, and the
    // level-dependent steps below decide its value through ng.
    const float c = model->cells[k].value;
    v[k] = ModelValueNotGiven(c) ? kMosParams[k].defaultValue : c;
  }
  // Looks at v only. Parameters that also have a field in w, such as nsub, k1 or vth0, live on in
  // that copy after step 2 and are tested against kNG directly; a default written to the copy does
  // not show in v.
  const auto ng = [v](int k) { return v[k] == kNG; };
  // Polarity 0 counts as n-channel. Multiplying terminal voltages and currents by this sign lets
  // one set of equations written for the n-channel device serve both kinds.
  const double pol = model->polarity < 0 ? -1.0 : 1.0;
  w->pol = pol < 0 ? -1 : 1;
  w->sizes = nullptr;
  w->xd = 0.0;
  w->cox = 0.0;
  w->alpha = 0.0f;
  w->tnomK = 0.0f;

  // 1. Nominal temperature.
  const double tnomK = ModTempGetTnom_C(model, GetTNOM()) + kZeroCelsiusK;
  // Thermal voltage kT/q and silicon band gap at the nominal temperature. At 27 C, which is 300.15
  // K, they come to about 0.02586 V and 1.16 - 7.02e-4 * 90090 / 1408.15 = 1.115 eV.
  const double vtnom = tnomK * kBoltzmann / kElectronCharge;
  const double eg = 1.16 - 7.02e-4 * tnomK * tnomK / (tnomK + 1108.0);

  // 2. Working copies.
  w->gRD = v[kMpRD];
  // Despite the g in their names, these fields hold resistances in ohms from here until the
  // conversion loop near the end, which replaces each nonzero one by its reciprocal.
  w->gRS = v[kMpRS];
  w->gRG = v[kMpRG];
  w->gRB = v[kMpRB];
  w->gRSH = v[kMpRSH];
  w->gRDS = v[kMpRDS];
  w->nsub = v[kMpNSUB];
  w->nss = v[kMpNSS];
  w->nfs = v[kMpNFS];
  w->uo = v[kMpUO];
  w->ucrit = v[kMpUCRIT];
  w->delta = v[kMpDELTA];
  w->eta = v[kMpETA];
  w->npeak = v[kMpNPEAK];
  w->gamma1 = v[kMpGAMMA1];
  w->gamma2 = v[kMpGAMMA2];
  w->xt = v[kMpXT];
  w->k1 = v[kMpK1];
  w->k2 = v[kMpK2];
  w->vbx = v[kMpVBX];
  w->vbm = v[kMpVBM];
  w->vth0 = v[kMpVTH0];
  w->initVbs = -1.0;

  // 3 to 5. Range checks.
  if (v[kMpNLEV] < 0.0f || v[kMpNLEV] > 3.0f) Report(0, 208, "NLEV must be between 0 and 3 for model %s", name);
  if (!ng(kMpPB) && v[kMpPB] <= 0.0f) Report(0, 209, "PB must be greater than zero for model %s", name);
  const float levelValue = v[kMpLEVEL];
  const bool accepted = LevelAccepted(levelValue);
  if (!accepted) Report(0, 210, "Invalid model Level for Mosfet %s", name);
  // A refused level becomes 0, which counts as classic below but not as one of levels 1 to 3. It
  // thus gets the general defaults while the report tells the user.
  const int level = accepted ? static_cast<int>(std::floor(levelValue + 0.5f)) : 0;
  w->level = level;
  // A rejected level is completed like the classical ones so that nothing
  // downstream reads an unset value.
  const bool classic = level <= 4;
  const bool classic123 = level >= 1 && level <= 3;

  // 6, 7.
  if (v[kMpTPG] != -1.0f && v[kMpTPG] != 0.0f && v[kMpTPG] != 1.0f) v[kMpTPG] = 1.0f;
  if (classic123 && ng(kMpXJ)) v[kMpXJ] = 0.0f;

  // 8. Level group defaults.
  if (ng(kMpU0)) v[kMpU0] = classic ? 0.0f : (pol > 0 ? 0.067f : 0.025f);
  // A mobility above 1 is taken as cm^2/Vs and brought to m^2/Vs: 670 becomes 0.067. The defaults
  // just above are already in m^2/Vs and below 1, so they pass unchanged.
  if (!classic && v[kMpU0] > 1.0f) v[kMpU0] *= 1e-4f;
  if (ng(kMpIS)) v[kMpIS] = classic ? 1e-14f : 1e-15f;
  if (ng(kMpJS)) v[kMpJS] = level == 7 ? 1e-4f : 0.0f;
  if (w->eta == kNG) w->eta = classic ? 0.0f : 0.3f;
  if (ng(kMpPB)) v[kMpPB] = level == 7 ? 1.0f : 0.8f;
  if (ng(kMpVFB)) v[kMpVFB] = classic ? 0.0f : -1.0f;
  if (ng(kMpXPART)) v[kMpXPART] = 0.0f;
  if (classic) {
    if (w->k1 == kNG) w->k1 = 0.0f;
    if (w->k2 == kNG) w->k2 = 0.0f;
    if (ng(kMpTEMP)) v[kMpTEMP] = 0.0f;
    if (ng(kMpVDD)) v[kMpVDD] = 0.0f;
    if (ng(kMpCGSO)) v[kMpCGSO] = 0.0f;
    if (ng(kMpCGDO)) v[kMpCGDO] = 0.0f;
    if (ng(kMpCJ)) v[kMpCJ] = 0.0f;
    if (ng(kMpCJSW)) v[kMpCJSW] = 0.0f;
    if (w->delta == kNG) w->delta = 0.0f;
  } else if (level == 7) {
    if (ng(kMpCJ)) v[kMpCJ] = 5e-4f;
    if (ng(kMpCJSW)) v[kMpCJSW] = 5e-10f;
    if (w->delta == kNG) w->delta = 0.01f;
  }
  // Overwritten for every model, so a DIOMOD on the model line has no effect. The value 2 makes
  // MosLoad hold the junction exponential at its 0.5 V value, which thus happens for level 7 only.
  v[kMpDIOMOD] = level == 7 ? 2.0f : 1.0f;

  double cox = 0.0;
  // 9. LEVEL=6.
  if (level == 6) {
    w->tnomK = static_cast<float>(GetTNOM() + kZeroCelsiusK);
    if (ng(kMpXJ)) v[kMpXJ] = 1.5e-7f;
    if (ng(kMpUC)) v[kMpUC] = 0.0465f;
    if (ng(kMpUC1)) v[kMpUC1] = -0.056f;
    // A given VSAT is read in cm/s and stored in m/s, so 8e6 becomes 80000, the same figure as the
    // default. Level 7 does no such conversion and takes the value as written.
    if (ng(kMpVSAT))
      v[kMpVSAT] = 80000.0f;
    else
      v[kMpVSAT] *= 0.01f;
    // Replaces VTO even when the model line has one: VTH0 decides, and without it the threshold is
    // 1.5 V in the sign of the channel type. The value also feeds vbi and the gate voltage of the
    // first iteration.
    v[kMpVTO] = w->vth0 != kNG ? w->vth0 : (pol > 0 ? 1.5f : -1.5f);
    // The evaluation divides by each of these: a zero is an error, not a
    // warning (LITL also when it is derived from a zero XJ, below).
    if (v[kMpPSCBE2] == 0.0f) Report(0, 211, "PSCBE2 cannot be 0.0 for MOS Level 6\n", name);
    if (v[kMpTOX] == 0.0f) Report(0, 211, "TOX cannot be 0.0 for MOS Level 6\n", name);
    if (ng(kMpTOX)) v[kMpTOX] = 1.5e-8f;
    // A zero TOX has been reported just above, but the check goes on; cox then stays 0 and the
    // steps that divide by it are skipped or guarded.
    cox = v[kMpTOX] != 0.0f ? kOxidePermittivity / v[kMpTOX] : 0.0;
    if (w->nsub == kNG) w->nsub = 6e16f;
    if (w->npeak == kNG) w->npeak = 1.7e17f;
    // The body factors come from the doping only when neither K1 nor K2 is given. With one of
    // those present, a missing GAMMA1 or GAMMA2 keeps its marker. With the default doping and a
    // TOX of 1.5e-8 m, GAMMA1 comes out near 1.03.
    if (w->k1 == kNG && w->k2 == kNG && cox != 0.0) {
      if (w->gamma1 == kNG) w->gamma1 = static_cast<float>(5.753e-12 * std::sqrt(w->npeak) / cox);
      if (w->gamma2 == kNG) w->gamma2 = static_cast<float>(5.753e-12 * std::sqrt(w->nsub) / cox);
    }
    if (ng(kMpBULKMOD)) v[kMpBULKMOD] = pol > 0 ? 1.0f : 2.0f;
    // Depends on BULKMOD, which therefore has to be settled on the line before. With both left
    // out, an n-channel model gets BULKMOD 1 and A0 = 1, and a p-channel model gets BULKMOD 2 and
    // A0 = 4.4.
    if (ng(kMpA0)) v[kMpA0] = v[kMpBULKMOD] == 1.0f ? 1.0f : 4.4f;
    if (ng(kMpA1)) v[kMpA1] = pol > 0 ? 0.23f : 0.0f;
    if (ng(kMpA2)) v[kMpA2] = pol > 0 ? 0.08f : 1.0f;
    // With the defaults XJ = 1.5e-7 and TOX = 1.5e-8 this is sqrt(6.75e-15) = 8.2e-8 m. A zero XJ
    // gives zero here, and the next line reports it.
    if (ng(kMpLITL)) v[kMpLITL] = static_cast<float>(std::sqrt(3.0 * v[kMpXJ] * v[kMpTOX]));
    if (v[kMpLITL] == 0.0f) Report(0, 211, "LITL cannot be 0.0 for MOS Level 6\n", name);
    if (ng(kMpDSUB)) v[kMpDSUB] = v[kMpDROUT];
    if (w->xt == kNG) w->xt = 1.55e-7f;
    if (ng(kMpLDD)) v[kMpLDD] = 0.0f;
    if (ng(kMpVOFF)) v[kMpVOFF] = -0.11f;
    if (w->vbm == kNG) w->vbm = -5.0f;
  }
  // 10. LEVEL=7.
  if (level == 7) {
    w->tnomK = static_cast<float>(tnomK);
    // The channel noise has a formula for the four NOIMOD values only.
    const double noimod = std::floor(static_cast<double>(v[kMpNOIMOD]) + 0.5);
    // Tested after rounding, the same way MosNoise rounds it, so 4.4 passes as 4 and 0.4 is
    // reported.
    if (noimod < 1.0 || noimod > 4.0) Report(0, 211, "NOIMOD must be 1, 2, 3 or 4 for MOS Level 7 model %s", name);
    // The oxide capacitance divides by TOX.
    if (v[kMpTOX] == 0.0f) Report(0, 211, "TOX cannot be 0.0 for MOS Level 7\n", name);
    if (ng(kMpTOX)) v[kMpTOX] = 1.5e-8f;
    cox = v[kMpTOX] != 0.0f ? kOxidePermittivity / v[kMpTOX] : 0.0;
    if (ng(kMpA0)) v[kMpA0] = 1.0f;
    if (ng(kMpA1)) v[kMpA1] = 0.0f;
    if (ng(kMpA2)) v[kMpA2] = 1.0f;
    // Remembers whether DLC came from the user before the next line overwrites it with LINT. The
    // overlap defaults further down depend on that difference and could not see it in v any more.
    bool dlcGiven = !ng(kMpDLC);
    if (!dlcGiven) v[kMpDLC] = v[kMpLINT];
    if (ng(kMpDSUB)) v[kMpDSUB] = v[kMpDROUT];
    if (ng(kMpDWC)) v[kMpDWC] = v[kMpWINT];
    if (w->gamma1 == kNG) w->gamma1 = 0.0f;
    if (w->gamma2 == kNG) w->gamma2 = 0.0f;
    if (w->k1 == kNG) w->k1 = 0.0f;
    if (w->k2 == kNG) w->k2 = 0.0f;
    // Densities this large can only be meant per cubic metre and are brought to per cubic
    // centimetre: 1e26 becomes 1e20. The NCH coefficients and NPEAK below follow the same idea
    // with the limit 1e20, so an NPEAK of 1.7e23 becomes 1.7e17.
    for (int k : {kMpLNGATE, kMpNGATE, kMpPNGATE, kMpWNGATE})
      if (!ng(k) && v[k] > 1e23f) v[k] *= 1e-6f;
    if (w->npeak == kNG) w->npeak = 1.7e17f;
    for (int k : {kMpLNCH, kMpPNCH, kMpWNCH})
      if (!ng(k) && v[k] > 1e20f) v[k] *= 1e-6f;
    if (w->npeak > 1e20f) w->npeak *= 1e-6f;
    for (int k : {kMpLU0, kMpPU0, kMpWU0})
      if (v[k] > 1.0f) v[k] *= 1e-4f;
    if (ng(kMpNOIA)) v[kMpNOIA] = pol > 0 ? 1e20f : 9.9e18f;
    if (ng(kMpNOIB)) v[kMpNOIB] = pol > 0 ? 5e4f : 2.4e3f;
    if (ng(kMpNOIC)) v[kMpNOIC] = pol > 0 ? -1.4e-12f : 1.4e-12f;
    // A user NSUB is taken per cubic centimetre as written; the default is
    // the same quantity (see step m, which leaves LEVEL=7 alone).
    if (w->nsub == kNG) w->nsub = 6e16f;
    // UC and UC1 enter the mobility formula in another form under MOBMOD 3 and carry another unit
    // there, so their defaults differ by nine orders of magnitude between the modes. MOBMOD is
    // compared as written, without rounding.
    const bool mob3 = v[kMpMOBMOD] == 3.0f;
    if (ng(kMpUC)) v[kMpUC] = mob3 ? -0.0465f : -4.65e-11f;
    if (ng(kMpUC1)) v[kMpUC1] = mob3 ? -0.056f : -5.6e-11f;
    if (w->vbm == kNG) w->vbm = -5.0f;
    if (w->vbx == kNG) w->vbx = 0.0f;
    if (ng(kMpVOFF)) v[kMpVOFF] = -0.08f;
    if (ng(kMpVSAT)) v[kMpVSAT] = 80000.0f;
    if (w->vth0 == kNG) w->vth0 = pol > 0 ? 0.7f : -0.7f;
    v[kMpVTO] = w->vth0;
    if (ng(kMpXJ)) v[kMpXJ] = 1.5e-7f;
    if (w->xt == kNG) w->xt = 1.55e-7f;
    // The fringing capacitance per metre of width. For TOX = 1.5e-8 m the logarithm is ln(1 +
    // 26.7) = 3.32, which gives about 7.3e-11 F/m.
    if (ng(kMpCF)) v[kMpCF] = static_cast<float>(2.0 * kOxidePermittivity / kPi * std::log(1.0 + 4e-7 / v[kMpTOX]));
    // A DLC that the user gave and that is positive sets the overlap as DLC * cox less the
    // bias-dependent part; otherwise 0.6 XJ is taken as the overlap length. With the default XJ
    // and TOX the second form gives about 2.1e-10 F/m. A negative result is cut to 0. XJ has to be
    // filled in before this point.
    const bool dlcPositive = dlcGiven && v[kMpDLC] > 0.0f;
    if (ng(kMpCGDO)) {
      double c = dlcPositive ? v[kMpDLC] * cox - v[kMpCGDL] : 0.6 * v[kMpXJ] * cox;
      v[kMpCGDO] = static_cast<float>(c < 0.0 ? 0.0 : c);
    }
    if (ng(kMpCGSO)) {
      double c = dlcPositive ? v[kMpDLC] * cox - v[kMpCGSL] : 0.6 * v[kMpXJ] * cox;
      v[kMpCGSO] = static_cast<float>(c < 0.0 ? 0.0 : c);
    }
    if (ng(kMpLITL)) v[kMpLITL] = static_cast<float>(std::sqrt(3.0 * v[kMpXJ] * v[kMpTOX]));
    if (ng(kMpLDD)) v[kMpLDD] = 0.0f;
  }

  // 11. All levels.
  double nsubSI = 0.0;
  if (w->nsub != kNG) nsubSI = static_cast<double>(w->nsub) * 1e6;  // 1/m^3
  // Level 1 is left out on purpose of the condition: without TOX it has no oxide capacitance,
  // skips the derivations below and ends with the plain defaults such as KP = 2e-5.
  if (ng(kMpTOX) && level >= 2 && level <= 4) v[kMpTOX] = 1e-7f;
  // With TOX: KP from UO and, with NSUB, PHI, GAMMA, VTO and the depletion
  // factor XD from the doping.
  if (!ng(kMpTOX) && v[kMpTOX] != 0.0f) {
    cox = kOxidePermittivity / v[kMpTOX];
    // UO is still in cm^2/Vs here, hence the 1e-4. For UO = 600 and TOX = 1e-7 m, cox is 3.45e-4
    // F/m^2 and KP becomes about 2.07e-5 A/V^2.
    if (ng(kMpKP) && w->uo != kNG) v[kMpKP] = static_cast<float>(w->uo * cox * 1e-4);
    if (w->nsub != kNG) {
      // With a doping at or below the intrinsic density the logarithm for PHI would be zero or
      // negative. Nothing is derived from such a doping; PHI, GAMMA and VTO then fall to the
      // defaults further down.
      if (nsubSI <= kMosXni) {
        Report(0, 212, "NSUB < XNI in model %s", name);
      } else {
        if (ng(kMpPHI)) {
          // The surface potential 2 vt ln(N/ni). A doping 1e6 times the intrinsic density gives 2
          // * 0.02586 * 13.8 = 0.71 V at 27 C. The classic levels do not go below 0.1 V, which
          // keeps the square roots of PHI away from zero.
          double phi = 2.0 * vtnom * std::log(nsubSI / kMosXni);
          if (classic) phi = std::max(phi, 0.1);
          v[kMpPHI] = static_cast<float>(phi);
        }
        // Flat-band voltage from the work functions of gate and substrate. TPG 0 stands for a
        // metal gate with its own fixed value; otherwise the gate is silicon and TPG shifts it by
        // half a band gap. For an n-channel device with TPG = 1, a gap of 1.115 eV and PHI = 0.7
        // V, the gate term is 3.25 and wkfngs is -(0.5575 + 0.35) = -0.91 V.
        const double fermis = pol * v[kMpPHI] / 2.0;
        const double wkfng = v[kMpTPG] == 0.0f ? 3.2 : 3.25 + eg / 2.0 - v[kMpTPG] * pol * eg / 2.0;
        const double wkfngs = wkfng - (3.25 + eg / 2.0 + fermis);
        if (ng(kMpGAMMA) && classic)
          v[kMpGAMMA] = static_cast<float>(std::sqrt(2.0 * kSiliconPermittivity * kElectronCharge * nsubSI) / cox);
        // The threshold is derived only when it was not given: flat-band voltage less the oxide
        // charge term, plus the surface potential and the bulk term in the sign of the channel
        // type. NSS needs its default already here, and its 1e4 turns per cm^2 into per m^2,
        // because the general conversion comes later.
        if (ng(kMpVTO)) {
          if (w->nss == kNG) w->nss = 0.0f;
          const double vfb = wkfngs - w->nss * kElectronCharge * 1e4 / cox;
          const double gamma = ng(kMpGAMMA) ? 0.0 : v[kMpGAMMA];
          v[kMpVTO] = static_cast<float>(vfb + pol * (gamma * std::sqrt(v[kMpPHI]) + v[kMpPHI]));
        }
        // Depletion width per square root of volt. A doping of 1e22 per m^3 gives about 3.6e-7, so
        // 1 V across the layer depletes roughly 0.36 um.
        w->xd = std::sqrt(2.0 * kSiliconPermittivity / (kElectronCharge * nsubSI));
      }
    }
  }
  // Level 3 has no mobility degradation through UTRA, UEXP and UCRIT and no
  // LAMBDA (KAPPA takes the channel-length modulation).
  if (level == 3) {
    if (v[kMpKAPPA] <= 0.0f) v[kMpKAPPA] = 1e-12f;
    v[kMpUTRA] = 0.0f;
    v[kMpUEXP] = 0.0f;
    w->ucrit = 0.0f;
    v[kMpLAMBDA] = 0.0f;
  }
  // Defaults and bounds of the classic parameters.
  if (ng(kMpVTO)) v[kMpVTO] = 0.0f;
  // These fallbacks must stay behind the derivations above. Set earlier, they would make KP or VTO
  // look given and the oxide and doping would no longer count.
  if (ng(kMpKP)) v[kMpKP] = 2e-5f;
  if (v[kMpAF] < 0.1f) v[kMpAF] = 0.1f;
  // MosJunctionCharge divides by 1 - FC, so FC has to stay below 1.
  if (v[kMpFC] > 0.9999f) v[kMpFC] = 0.9999f;
  // The bottom junction capacitance from NSUB when no junction capacitance is given.
  if (w->nsub != kNG && v[kMpCBS] <= 0.0f && v[kMpCJ] <= 0.0f && level != 7) {
    // The zero-bias capacitance of a one-sided junction, sqrt(eps q N / (2 PB)). The factor 5e5
    // joins the 1/2 with the step from per cm^3 to per m^3, so this has to run before NSUB is
    // converted. For NSUB = 1e16 and PB = 0.8 V it gives about 3.2e-4 F/m^2.
    const double pb = v[kMpPB] == 0.0f ? 0.8 : v[kMpPB];
    v[kMpCJ] = static_cast<float>(std::sqrt(kSiliconPermittivity * kElectronCharge * w->nsub * 5e5 / pb));
  }
  if (v[kMpLAMBDA] >= 0.2f)
    Report(SE_WARNING, 213,
           "LAMBDA for MOSFET model %s is unusually\n           large and might cause nonconvergence\n", name);
  if (level != 2) v[kMpXQC] = 1.0f;  // only level 2 may take the charge model
  if (ng(kMpL)) v[kMpL] = static_cast<float>(GetDEFL());
  if (ng(kMpW)) v[kMpW] = static_cast<float>(GetDEFW());
  if (ng(kMpGAMMA)) v[kMpGAMMA] = 0.0f;
  if (ng(kMpPHI) && classic) v[kMpPHI] = 0.6f;
  if (w->nsub == kNG) w->nsub = 0.0f;
  if (w->nss == kNG) w->nss = 0.0f;
  if (ng(kMpTOX)) v[kMpTOX] = 0.0f;
  if (ng(kMpPBSW)) v[kMpPBSW] = v[kMpPB];
  // Conductances and SI units.
  for (float* r : {&w->gRD, &w->gRS, &w->gRG, &w->gRB, &w->gRSH, &w->gRDS})
    *r = *r != 0.0f ? 1.0f / *r : 0.0f;
  // Computed once more because TOX may have been filled in or set to 0 since the level steps. A
  // cox of 0 means that the model has no oxide, and the divisions below test for it.
  cox = v[kMpTOX] != 0.0f ? kOxidePermittivity / v[kMpTOX] : 0.0;
  w->cox = cox;
  // Conversion from the centimetre units of the model line: NSUB to per m^3, NSS and NFS to per
  // m^2, and for the classic levels UO to m^2/Vs, so 600 becomes 0.06. NFS may still carry the
  // marker and is tested for it.
  if (level != 7) w->nsub *= 1e6f;
  w->nss *= 1e4f;
  if (w->nfs != kNG) w->nfs *= 1e4f;
  if (classic && w->uo != kNG) w->uo *= 1e-4f;
  // Level 3 takes DELTA and ETA over the oxide capacitance and ALPHA from
  // NSUB; the other levels take UCRIT in V/m.
  if (level == 3) {
    if (cox != 0.0) {
      w->delta = static_cast<float>(w->delta * (kPi / 2.0) * kSiliconPermittivity / cox);
      w->eta = static_cast<float>(w->eta * 8.15e-22 / cox);
    }
    // Uses NSUB after its conversion to per m^3. It is the square of XD, the depletion width
    // squared per volt.
    if (w->nsub != 0.0f) w->alpha = static_cast<float>(2.0 * kSiliconPermittivity / (kElectronCharge * w->nsub));
  } else {
    // From V/cm to V/m. Together with the scaling by permittivity over cox further down, UCRIT
    // turns into a voltage: 1e4 V/cm becomes 1e6 V/m and, with TOX = 1e-7 m, about 0.3 V.
    w->ucrit *= 100.0f;
  }
  // The built-in voltage and the bulk-source voltage the iteration starts from.
  const double phi = v[kMpPHI] == kNG ? 0.0 : v[kMpPHI];
  // VTO without its zero-bias body term. MosLevel1Eval adds GAMMA times the square root for the
  // actual bulk voltage back, so at vbs = 0 the threshold is again VTO in the device's sign. PHI
  // can still be not given for levels 6 and 7 and counts as 0 then.
  w->vbi = v[kMpVTO] - pol * v[kMpGAMMA] * std::sqrt(std::max(phi, 0.0));
  w->initVbs = -1.0;
  // UCRIT times the silicon permittivity over the oxide capacitance.
  if (cox != 0.0 && level != 3) w->ucrit = static_cast<float>(w->ucrit * kSiliconPermittivity / cox);
  // Level 7: the size records of the model's devices.
  if (level == 7) MosSizeRecords(model);
}

// --- nodes and matrix -------------------------------------------------------------------

namespace {

// The device's geometry from its line and the model's defaults.
void CompleteGeometry(MosDevice* d, const MosModelWork* w) {
  // Copies the line's cells to plain numbers in metres. Level 7 has its own 5 um default for L and
  // W and takes missing areas as 0; the other levels go to the model's L and W, which the check
  // has already filled from the circuit options, and to the circuit's default areas. A device
  // without a usable model takes the circuit defaults too.
  const ParamValue* kw = d->line.kw;
  if (w != nullptr && w->level == 7) {
    d->l = Given(kw[kMosL], 5e-6);
    d->w = Given(kw[kMosW], 5e-6);
    d->ad = Given(kw[kMosAD], 0.0);
    d->as = Given(kw[kMosAS], 0.0);
  } else {
    d->l = Given(kw[kMosL], w != nullptr ? w->v[kMpL] : GetDEFL());
    d->w = Given(kw[kMosW], w != nullptr ? w->v[kMpW] : GetDEFW());
    d->ad = Given(kw[kMosAD], GetDEFAD());
    d->as = Given(kw[kMosAS], GetDEFAS());
  }
  d->pd = Given(kw[kMosPD], 0.0);
  d->ps = Given(kw[kMosPS], 0.0);
  d->nrg = Given(kw[kMosNRG], 0.0);
  d->nrb = Given(kw[kMosNRB], 0.0);
  // Drain and source count one square each unless the line says otherwise, while gate and bulk
  // count none, so RSH alone adds resistance on the drain and source sides only.
  d->nrd = Given(kw[kMosNRD], 1.0);
  d->nrs = Given(kw[kMosNRS], 1.0);
  d->m = Given(kw[kMosM], 1.0);
}

}  // namespace

// Settles the geometry, the series conductances and the saturation currents first and creates
// nodes last, because a node is created only where a conductance turned out nonzero. The matrix
// routines depend on the node numbers set here, so they have to run afterwards.
void MosMakeNodes(DeviceRec* device) {
  MosRegisterIntegratedStates();
  MosDevice* d = Dev(device);
  ModelRec* m = ModelOf(d);
  const MosModelWork* w = MosWork(m);
  CompleteGeometry(d, w);
  d->gd = d->gs = d->gg = d->gb = 0.0;
  d->isd = d->iss = 0.0;
  d->mode = 1;
  if (w != nullptr) {
    // Series conductances: the model's own, else the sheet resistance
    // divided by the number of squares.
    if (w->gRD > 0.0f || w->gRS > 0.0f || w->gRG > 0.0f || w->gRB > 0.0f) {
      // One nonzero RD, RS, RG or RB switches the sheet resistance off for the whole device. With
      // RD = 10 and RSH = 20 the drain gets 10 ohms and the source gets none at all, whatever NRS
      // says.
      d->gd = w->gRD;
      d->gs = w->gRS;
      d->gg = w->gRG;
      d->gb = w->gRB;
    } else {
      const double gsh = w->gRSH;
      // With RSH = 20 ohms per square and NRD = 2 the resistance is 40 ohms, so gd is 0.05 / 2 =
      // 0.025 S. Zero squares means no resistance and no inner node, not an infinite conductance.
      d->gd = d->nrd > 0.0 ? gsh / d->nrd : 0.0;
      d->gs = d->nrs > 0.0 ? gsh / d->nrs : 0.0;
      d->gg = d->nrg > 0.0 ? gsh / d->nrg : 0.0;
      d->gb = d->nrb > 0.0 ? gsh / d->nrb : 0.0;
    }
    const double js = w->v[kMpJS], jssw = w->v[kMpJSSW];
    // The current density is used only when both areas are nonzero; if one is missing, both
    // junctions take IS. With JS = 1e-4 and AD = AS = 1e-11 m^2, each junction gets 1e-15 A plus
    // its sidewall part.
    if (js != 0.0 && d->ad != 0.0 && d->as != 0.0) {
      d->isd = js * d->ad + jssw * d->pd;
      d->iss = js * d->as + jssw * d->ps;
    } else {
      d->isd = d->iss = w->v[kMpIS];
    }
  }
  // Without a series conductance the inner node is the outer one, so the resistor entries of the
  // matrix fall on the same diagonal position and are stamped with 0.
  d->nodeDp = d->gd != 0.0 ? IncrementNodeCount() : d->line.nodes[0];
  d->nodeGp = d->gg != 0.0 ? IncrementNodeCount() : d->line.nodes[1];
  d->nodeSp = d->gs != 0.0 ? IncrementNodeCount() : d->line.nodes[2];
  d->nodeBp = d->gb != 0.0 ? IncrementNodeCount() : d->line.nodes[3];
  // Node number 0 doubles as the sign that the device has no NQS node. The matrix routines, the
  // load and the small-signal load test nodeN for that.
  d->nodeN = (w != nullptr && w->level == 7 && w->v[kMpNQSMOD] != 0.0f) ? IncrementNodeCount() : 0;
}

int MosReserveMatrix(DeviceRec* device) {
  MosDevice* d = Dev(device);
  // A device without a usable model reserves nothing and still counts as a success, so the set-up
  // goes on. A return of 0 means that a reservation failed.
  if (MosWork(ModelOf(d)) == nullptr) return 1;
  const int cells = d->nodeN != 0 ? kMosCellCount : kMosBaseCells;
  for (int c = 0; c < cells; ++c)
    if (!Reserve(MosNodeOf(d, kMosCellNodes[c][0]), MosNodeOf(d, kMosCellNodes[c][1]))) return 0;
  return 1;
}

int MosMatrixPointers(DeviceRec* device) {
  MosDevice* d = Dev(device);
  if (MosWork(ModelOf(d)) == nullptr) return 1;
  const bool nqs = d->nodeN != 0;
  // Runs over the full list so that the pointers of the absent N entries are set to null and not
  // left undefined; the stamps reach them only when nodeN is set.
  for (int c = 0; c < kMosCellCount; ++c) {
    d->cell[c] = nullptr;
    if (c >= kMosBaseCells && !nqs) continue;
    if (!IndxCl(&d->cell[c], MosNodeOf(d, kMosCellNodes[c][0]), MosNodeOf(d, kMosCellNodes[c][1]))) return 0;
  }
  for (int r = 0; r < kMosRhsCount; ++r) {
    d->rhs[r] = nullptr;
    if (r == kMrN && !nqs) continue;
    // Column 0 selects the right-hand side of the row. MosLoad and MosAcLoad look at the first of
    // these pointers to see whether a device was set up at all.
    if (!IndxCl(&d->rhs[r], MosNodeOf(d, kMosRhsNodes[r]), 0)) return 0;
  }
  return 1;
}

// --- level 1 and the charge routines ---------------------------------------------------

void MosLevel1Eval(ModelRec* model, double Leff, double WeffM, double vgs, double vds, double vbs,
                   double* von, double* vdsat, double* cdrain, double* gds, double* gm, double* gmbs,
                   double* beta) {
  // The square-law model. The caller passes voltages in the n-channel sense with drain and source
  // exchanged where needed, so vds is not negative here and the routine needs no inverse branch.
  const MosModelWork* w = MosWork(model);
  const double kp = w->v[kMpKP], phi = w->v[kMpPHI], gamma = w->v[kMpGAMMA], lambda = w->v[kMpLAMBDA];
  // With KP = 2e-5, W = 10 um and L = 2 um this is 1e-4 A/V^2. WeffM already contains the device
  // multiplier, so the current is that of the whole multiplied device.
  const double b = kp * WeffM / Leff;
  *beta = b;
  double sarg;
  if (vbs <= 0.0) {
    sarg = std::sqrt(std::max(phi - vbs, 0.0));
  } else {
    // With the bulk forward biased, the square root is replaced by its tangent at vbs = 0, so it
    // cannot run into a negative argument. For phi = 0.64 and vbs = 0.32 it gives 0.8 - 0.2 = 0.6.
    // It reaches 0 at vbs = 2 phi and is held there.
    const double sphi = std::sqrt(std::max(phi, 0.0));
    sarg = sphi > 0.0 ? std::max(sphi - vbs / (2.0 * sphi), 0.0) : 0.0;
  }
  *von = w->pol * w->vbi + gamma * sarg;
  const double vgst = vgs - *von;
  *vdsat = std::max(vgst, 0.0);
  // Below threshold the channel is fully off: current and conductances are 0, while von, vdsat and
  // beta are still handed back for the limiting and the report.
  if (vgst <= 0.0) {
    *cdrain = *gm = *gds = *gmbs = 0.0;
    return;
  }
  const double betap = b * (1.0 + lambda * vds);
  // Linear region first, saturation second. Both forms give betap * vgst^2 / 2 at vds = vgst, so
  // the current has no step there. With b = 1e-4, LAMBDA = 0 and vgst = 2, vds = 1 gives 1.5e-4 A,
  // and vds = 3 gives 2e-4 A.
  if (vgst > vds) {
    *gm = betap * vds;
    *cdrain = *gm * (vgst - vds / 2.0);
    *gds = betap * (vgst - vds) + lambda * b * vds * (vgst - vds / 2.0);
  } else {
    *gm = betap * vgst;
    *cdrain = *gm * vgst / 2.0;
    *gds = lambda * b * vgst * vgst / 2.0;
  }
  *gmbs = sarg > 0.0 ? *gm * gamma / (2.0 * sarg) : 0.0;
}

// Adds to charge and cap instead of setting them, so the caller can put bottom and sidewall
// junctions into the same pair; both must start at 0. A zero capacitance or a potential that is
// not positive adds nothing.
void MosJunctionCharge(double* charge, double* cap, double czero, double v, double pb, double fc, double mj) {
  if (czero == 0.0 || pb <= 0.0) return;
  if (v <= fc * pb) {
    // The usual depletion formula, valid up to fc * pb. For pb = 0.8, mj = 0.5 and v = -2.4 the
    // argument is 4, the capacitance is half of czero and the charge is -1.6 czero. The square
    // root is a shortcut for the common mj of 0.5.
    const double arg = 1.0 - v / pb;
    const double sarg = mj == 0.5 ? 1.0 / std::sqrt(arg) : std::exp(-mj * std::log(arg));
    *cap += czero * sarg;
    // At mj = 1 the general form would divide by 1 - mj = 0, so its limit, the logarithm, is used.
    if (mj == 1.0)
      *charge += czero * pb * -std::log(arg);
    else
      *charge += czero * pb * (1.0 - arg * sarg) / (1.0 - mj);
  } else {
    // Beyond fc * pb the capacitance continues as a straight line, since the depletion formula
    // would blow up at v = pb. At the joint x is 0 and the capacitance is czero * (1 - fc)^(-mj),
    // the same as from the branch above; for fc = mj = 0.5 that is 1.414 czero.
    const double x = (v - fc * pb) / (1.0 - fc);
    const double s = mj == 0.5 ? std::sqrt(1.0 - fc) : std::exp((1.0 - mj) * std::log(1.0 - fc));
    *cap += czero * s * (1.0 + mj * x / pb) / (1.0 - fc);
    // The charge already reached at fc * pb. Adding it keeps the charge continuous across the
    // joint, which the integration needs because it works with charge differences.
    const double tail = mj == 1.0 ? pb * -std::log(1.0 - fc) : pb * (1.0 - s) / (1.0 - mj);
    *charge += czero * (s * x * (1.0 + mj * x / (2.0 * pb)) + tail);
  }
}

// The charge model for levels that bring none of their own. It works in the routine's frame, where
// vds is not negative. Bulk, source and drain charges are computed and the gate gets minus their
// sum, so the device stores no net charge; the capacitances are closed the same way, with the gate
// entries as minus the sum of the other three.
void MosChannelCharges(ModelRec* model, double vgs, double vgd, double vgb, double von, double /*vdsat*/,
                       double Cgso, double Cgdo, double Cgbo, double* qsource, double* qdrain, double* qgate,
                       double* qbulk, double* cggb, double* cgdb, double* cgsb, double* cbgb, double* cbdb,
                       double* cbsb, double* cdgb, double* cddb, double* cdsb, double* csgb, double* csdb,
                       double* cssb) {
  const MosModelWork* w = MosWork(model);
  const double c = gMosOxideCap;
  const double phi = w->v[kMpPHI], gamma = w->v[kMpGAMMA];
  const double vbs = vgs - vgb, vds = vgs - vgd;
  const double vfb = w->pol * w->vbi - phi;
  const double g2 = gamma * gamma;
  // A forward-biased bulk is treated like vbs = 0, which keeps the root real. dvon is the slope of
  // the threshold with vbs that goes with this root, and is 0 when the root vanishes.
  const double root = std::sqrt(std::max(phi - std::min(vbs, 0.0), 0.0));
  const double dvon = root > 0.0 ? -gamma / (2.0 * root) : 0.0;
  // 1. Bulk charge.
  double qb, cbg, cbs;
  // Accumulation: the bulk side acts like the plate of a plain capacitor, with the full oxide
  // capacitance towards the gate.
  if (vgb <= vfb) {
    qb = -c * (vgb - vfb);
    cbg = -c;
    cbs = 0.0;
  } else if (g2 == 0.0) {
    qb = cbg = cbs = 0.0;
  } else if (vgs <= von) {
    // Depletion. With gamma = 1 and the gate 2 V above flat band, f is 3, the bulk charge is -c
    // and its capacitance c / 3. At flat band f is 1 and the charge 0, which meets the
    // accumulation branch.
    const double f = std::sqrt(1.0 + 4.0 * (vgb - vfb) / g2);
    qb = c * (g2 / 2.0) * (1.0 - f);
    cbg = -c / f;
    cbs = 0.0;
  } else {
    // Above threshold the channel shields the bulk, so the charge stays at the value it had at vgs
    // = von and depends on the bulk voltage only. That is why cbg is 0 here.
    const double i = 1.0 + 4.0 * (von - vbs - vfb) / g2;
    double s;
    // Keeps the root and the division by it away from zero when the expression is tiny or
    // negative.
    if (i < 1e-6) {
      s = 0.001;
      cbs = 0.0;
    } else {
      s = std::sqrt(i);
      cbs = -c * (1.0 - dvon) / s;
    }
    qb = c * (g2 / 2.0) * (1.0 - s);
    cbg = 0.0;
  }
  // 2. Channel charge split between source and drain.
  double qs = 0.0, qd = 0.0, sg = 0.0, sd = 0.0, sb = 0.0, dg = 0.0, dd = 0.0, db = 0.0;
  if (vgs > von) {
    const double vgst = vgs - von;
    // In saturation two thirds of the oxide capacitance times vgst sits at the source and none at
    // the drain.
    if (vgst < vds) {
      const double wc = (2.0 / 3.0) * c;
      qs = -wc * vgst;
      sg = -wc;
      sb = wc * dvon;
    } else {
      const double wn = -c / 2.0;
      // Linear region. For vgst = 2 and vds = 1, x is 18, a is 1/18 and y is 0.444, so qs = -1.222
      // c and qd = -0.333 c. At vds = 0 both ends hold half the charge. At vds = vgst, a is 1/6,
      // qd becomes 0 and qs becomes -2/3 c vgst, which meets the saturation branch.
      const double x = 12.0 * (vgst - vds / 2.0);
      // x is 0 only when vgst and vds vanish together; the charge is then 0 and a may be taken as
      // 0.
      const double a = x != 0.0 ? vds / x : 0.0;
      const double y = vds * (0.5 - a);
      const double z = a * a;
      qs = wn * (vgst + y);
      qd = wn * (vgst - 3.0 * y);
      sd = wn * (0.5 - 2.0 * a - 6.0 * z);
      sg = wn * (1.0 + 12.0 * z);
      sb = -wn * dvon * (1.0 + 12.0 * z);
      dd = -3.0 * sd;
      dg = wn * (1.0 - 36.0 * z);
      db = -wn * dvon * (1.0 - 36.0 * z);
    }
  }
  // 3. Overlaps.
  qb -= Cgbo * vgb;
  // The overlaps are subtracted from the three other charges and not added to the gate by hand:
  // the gate charge below is minus their sum and receives them that way.
  qs -= Cgso * vgs;
  qd -= Cgdo * vgd;
  *qbulk = qb;
  *qsource = qs;
  *qdrain = qd;
  *qgate = -(qd + qb + qs);
  // 4. Capacitances.
  *cdgb = dg - Cgdo;
  *cddb = dd + Cgdo;
  *cdsb = -(dg + dd + db);
  *csgb = sg - Cgso;
  *csdb = sd;
  *cssb = Cgso - (sg + sd + sb);
  *cbgb = cbg - Cgbo;
  *cbdb = 0.0;
  *cbsb = cbs;
  *cggb = -(*cdgb + *csgb + *cbgb);
  *cgdb = -(*cddb + *csdb + *cbdb);
  *cgsb = -(*cdsb + *cssb + *cbsb);
}

// Splits a channel charge known only as a whole between the two ends X and Y and then adds the
// overlap capacitances. MosLoad passes the drain as X and the source as Y, both in the routine's
// frame.
void MosChargePartition(double vgX, double vgY, double vgb, double CX, double CY, double Cgbo, double* cggb,
                        double* cgXb, double* cgYb, double* cbgb, double* cbXb, double* cbYb, double* cXgb,
                        double* cXXb, double* cXYb, double* cYgb, double* cYXb, double* cYYb, double* qX,
                        double* qgate, double* qY, double* qbulk, double qch) {
  const double f = gMosXqcFrac;
  // The slopes of the whole channel charge, found from neutrality: what gate and bulk gain, the
  // channel loses. They must be taken before the overlaps are added to the gate and bulk entries
  // below, or the overlaps would be shared out as channel charge too.
  const double a = -(*cggb + *cbgb), b = -(*cgXb + *cbXb), k = -(*cgYb + *cbYb);
  *cXgb = f * a - CX;
  *cXXb = f * b + CX;
  *cXYb = f * k;
  *cYgb = (1.0 - f) * a - CY;
  *cYXb = (1.0 - f) * b;
  *cYYb = (1.0 - f) * k + CY;
  *cggb += Cgbo + CY + CX;
  *cgXb -= CX;
  *cgYb -= CY;
  *cbgb -= Cgbo;
  *qgate += CX * vgX + CY * vgY + Cgbo * vgb;
  *qbulk -= Cgbo * vgb;
  *qX = f * qch - CX * vgX;
  *qY = (1.0 - f) * qch - CY * vgY;
}

// Chooses the split of the level 2 channel charge in the linear region. It fills q at the actual
// voltages and leaves gMosXqcFrac alone for another level, a missing charge routine or a saturated
// device, where the value that MosLoad preset from XQC stays in force.
void MosPartitionFraction(ModelRec* model, double vds, double vbs, double vgs, double vgs1, double /*von*/,
                          double vdsat, double vdsat1, double q[9]) {
  const Mos2ChargeFn charge = gMosLevelRoutines.mos2Charge;
  if (MosLevelOf(model) != 2 || charge == nullptr) return;
  const double xqc = MosValue(model, kMpXQC);
  charge(model, vds, vbs, vgs, vdsat, q);
  const double qc = q[7];
  if (vds > vdsat) return;
  // Two reference points for the linear region: one at the gate voltage vgs1 with its own
  // saturation voltage, one with the drain moved to vdsat at the present gate voltage.
  double a[9], b[9];
  charge(model, vds, vbs, vgs1, vdsat1, a);
  charge(model, vdsat, vbs, vgs, vdsat, b);
  // The present point coincides with the edge of saturation, so the plain XQC applies and the
  // split joins the saturated one.
  if (vgs1 >= vgs && vdsat <= vds) {
    gMosXqcFrac = xqc;
    return;
  }
  const double wq = 1.0 - xqc;
  // a: cggb 0, cbgb 3 are the gate-voltage derivatives of Qg and Qb.
  double t = wq * (a[7] - (a[0] + a[3]) * (vgs - vgs1));
  const double u = wq * b[7];
  if (std::fabs(t) < std::fabs(u)) t = u;
  // If the share of the other end would be less than half of the channel charge, an even split is
  // used. This also keeps a zero charge out of the division below.
  if (std::fabs(t) < 0.5 * std::fabs(qc) || qc == 0.0) {
    gMosXqcFrac = 0.5;
    return;
  }
  double f = (qc - t) / qc;
  // Moves the split towards one half as vds falls, because at vds = 0 the two ends are alike. With
  // f = 0.4, vdsat = 2 and vds = 1 the result is 0.4 + 0.5 * 0.1 = 0.45.
  if (vdsat > vds) f = f + (vdsat - vds) / vdsat * (0.5 - f);
  gMosXqcFrac = f;
}

// --- load -------------------------------------------------------------------------------

namespace {

// What a level routine hands back, in the frame of the chosen mode (drain
// and source as the routine saw them).
struct LevelResult {
  double von = 0, vdsat = 0, cdrain = 0, gds = 0, gm = 0, gmbs = 0, beta = 0;
  // Charges and capacitances in the routine's frame.
  double qg = 0, qd = 0, qs = 0, qb = 0;
  // The second letter names the charge and the third the terminal whose voltage moves, counted
  // against the bulk: cgdb is the change of the gate charge with the drain-bulk voltage. Entries
  // between different terminals are normally negative.
  double cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0;
  double cdgb = 0, cddb = 0, cdsb = 0, csgb = 0, csdb = 0, cssb = 0;
  // Turned off when the level has no routine. The charge step then skips its computations and the
  // load reports the device as not converged.
  bool available = true;
};

// The further LEVEL=7 results: linearised substrate current and its
// derivatives (routine frame), NQS relaxation conductance, channel charge and
// its derivatives (terminal frame after the call).
struct Level7Result {
  double iw = 0, xb = 0, xg = 0, xd = 0, gtau = 0, qcheq = 0;
  double cqdb = 0, cqsb = 0, cqgb = 0, cqbb = 0;
};

// Brings charges and capacitances from the routine's frame back to the real terminals in inverse
// mode. Both the charge and the voltage index change sides, so cddb trades places with cssb and
// cdsb with csdb; entries without drain or source stay. It may be applied only once per load.
void SwapDrainSource(LevelResult* r) {
  std::swap(r->qd, r->qs);
  std::swap(r->cgdb, r->cgsb);
  std::swap(r->cbdb, r->cbsb);
  std::swap(r->cdgb, r->csgb);
  std::swap(r->cddb, r->cssb);
  std::swap(r->cdsb, r->csdb);
}

// Bulk junction current and conductance of the whole multiplied device.
void BulkJunction(double v, double isat, double vte, double mult, double gmin, bool clampHalfVolt, double* g,
                  double* c) {
  // In deep reverse bias the exponential is below e^-10 and is dropped. With isat = 1e-14, gmin =
  // 1e-12, mult = 1 and v = -5 the current is -5.01e-12 A, nearly all of it through gmin.
  if (v <= -10.0 * vte) {
    *g = mult * gmin;
    *c = mult * (gmin * v - isat);
    return;
  }
  // With the clamp the exponential is evaluated at no more than 0.5 V, so current and conductance
  // stop growing there; the gmin part still follows the true voltage.
  const double ve = clampHalfVolt && v > 0.5 ? 0.5 : v;
  const double e = Expn(ve / vte);
  *g = mult * (isat * e / vte + gmin);
  *c = mult * (gmin * v + isat * (e - 1.0));
}

}  // namespace

namespace {

// The critical voltage vte ln(vte / (isat sqrt 2)) of the junction limiting.
// The devices of a circuit share few pairs (vte, isat) - one per model and
// size, mostly n- and p-channel devices in turn - so the last two pairs
// keep their results, and the logarithm is only taken for a new pair.
double CriticalVoltage(double vte, double isat) {
  // The result for vte = 0.02586 V and isat = 1e-14 A is 0.02586 * 28.2 = 0.73 V. isat must be
  // positive, which both callers test.
  struct Kept {
    double vte = 0.0, isat = 0.0, vcrit = 0.0;
    bool set = false;
  };
  static Kept kept[2];
  static int next = 0;
  for (const Kept& k : kept)
    if (k.set && k.vte == vte && k.isat == isat) return k.vcrit;
  // The two entries are replaced in turn. The pairs are compared exactly, so a change of
  // temperature, which alters vte, leads to a new computation.
  Kept& k = kept[next];
  next ^= 1;
  k = {vte, isat, vte * std::log(vte / (isat * kSqrt2)), true};
  return k.vcrit;
}

}  // namespace

// Picks the terminal voltages according to iterMode, limits them, evaluates the junctions and the
// channel, integrates the charges where the analysis needs them and writes the linearised device
// into its matrix cells. The channel routine sees a device with vds not negative; charges,
// currents and stamps are turned back to the real terminals afterwards. Returns 1 when the device
// has not converged, else 0. A device without a model or matrix pointers does nothing and counts
// as converged.
int MosLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double tempK) {
  MosDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  MosModelWork* w = MosWork(model);
  if (w == nullptr || d->rhs[kMrGp] == nullptr) return 0;
  const float* v = w->v;
  const int level = w->level != 0 ? w->level : MosLevelOf(model);

  // 1. Set-up.
  void* slots[4];
  Update_SV(slots, d->state, static_cast<int>(sizeof(MosState)));
  // The present solution, the last time point and the one before it. s0 also serves within a time
  // point: it holds the voltages of the previous iteration until the end of this call.
  double* s0 = static_cast<MosState*>(slots[0])->v;
  double* s1 = static_cast<MosState*>(slots[1])->v;
  double* s2 = static_cast<MosState*>(slots[2])->v;
  const double pol = w->pol;
  const double vt = tempK * kBoltzmann / kElectronCharge;
  const bool nosolv = GetNOSOLV() != 0;
  const double gmin = GetGMIN();
  const double mult = d->m;
  const bool nqsOn = level == 7 && v[kMpNQSMOD] != 0.0f && d->nodeN != 0;

  const int nDp = d->nodeDp, nGp = d->nodeGp, nSp = d->nodeSp, nBp = d->nodeBp;
  // Voltages are multiplied by the polarity, so a conducting p-channel device also shows positive
  // vgs and vds from here on. vq is taken as it stands; the level 7 charge call applies the sign
  // itself.
  const auto fromNodes = [&](double* vds, double* vgs, double* vbs, double* vq) {
    const double vs = Voltage(nSp);
    *vds = pol * (Voltage(nDp) - vs);
    *vgs = pol * (Voltage(nGp) - vs);
    *vbs = pol * (Voltage(nBp) - vs);
    *vq = d->nodeN != 0 ? Voltage(d->nodeN) : 0.0;
  };

  // 2. Terminal voltages.
  double vds = 0, vgs = 0, vbs = 0, vq = 0;
  bool limitPath = false;
  int junctionCheck = 0;
  double cdhat = 0, cbhat = 0;
  // The small-signal pass takes the solved voltages as they are, with no limiting, because the
  // capacitances have to belong to exactly that operating point.
  if (iterMode == LOAD_SMALL_SIGNAL) {
    fromNodes(&vds, &vgs, &vbs, &vq);
  } else if (iterMode == LOAD_TRAN_INIT) {
    // The first load of a transient starts from the stored bias solution in the previous slot,
    // since the present slot has no solution yet.
    vds = s1[kMsVds];
    vgs = s1[kMsVgs];
    vbs = s1[kMsVbs];
    vq = s1[kMsVq];
  } else if (iterMode == LOAD_FIX && d->line.off) {
    vds = vgs = vbs = vq = 0.0;
  } else if (iterMode == LOAD_JUNCTION) {
    vq = 0.0;
    // With the operating point skipped, the device starts from the IC values, in the order vds,
    // vgs, vbs. They are written in the device's own sign and therefore take the polarity.
    if (analysisType == SOLVE_TRAN_BIAS && nosolv) {
      vds = pol * d->line.ic[0].value;
      vgs = pol * d->line.ic[1].value;
      vbs = pol * d->line.ic[2].value;
    } else if (!d->line.off) {
      // The starting guess puts the gate at threshold with no drain voltage and the bulk 1 V in
      // reverse, so the first iteration has a device about to conduct. A device marked OFF keeps
      // the zeros set above.
      vds = 0.0;
      vgs = pol * v[kMpVTO];
      vbs = w->initVbs;
    }
  } else {
    if (iterMode == LOAD_PREDICT) {
      const double h1 = GetDELTAOLD();
      // A first step has no earlier one to extrapolate from.
      const double r = h1 != 0.0 ? GetDELTA() / h1 : 0.0;
      vds = s1[kMsVds] + r * (s1[kMsVds] - s2[kMsVds]);
      vgs = s1[kMsVgs] + r * (s1[kMsVgs] - s2[kMsVgs]);
      vbs = s1[kMsVbs] + r * (s1[kMsVbs] - s2[kMsVbs]);
      vq = s1[kMsVq] + r * (s1[kMsVq] - s2[kMsVq]);
      // The new slot still holds an old time point. Copying the last solution into it first makes
      // the voltage changes and the limiting below refer to that solution.
      std::memcpy(s0, s1, sizeof(MosState));
    } else {
      fromNodes(&vds, &vgs, &vbs, &vq);
    }
    // 3. Bypass and limiting.
    const double vds0 = s0[kMsVds], vgs0 = s0[kMsVgs], vbs0 = s0[kMsVbs];
    const double delvds = vds - vds0, delvgs = vgs - vgs0, delvbs = vbs - vbs0;
    const double delvgd = delvgs - delvds, delvbd = delvbs - delvds;
    // Forecasts the drain current from the last evaluation and its conductances. The old vds0
    // decides the form, not the new vds, because the kept gm and gmbs were computed in the mode of
    // that time. The same forecast serves the bypass test and the convergence test.
    if (vds0 >= 0.0)
      cdhat = d->cd + d->gm * delvgs + d->gmbs * delvbs - d->gbd * delvbd + d->gds * delvds;
    else
      cdhat = d->cd - d->gm * delvgd + (d->gmbs - d->gbd) * delvbd + d->gds * delvds;
    cbhat = d->cbs + d->cbd + d->gbd * delvbd + d->gbs * delvbs;
    // The first load of a time point always evaluates: a bypass there would
    // leave the point's charges and charge currents unwritten, and the
    // device would carry its previous charge current on (a gate charged
    // through a resistor would stop short of its final voltage).
    const bool mayBypass = !fullLoad && iterMode != LOAD_PREDICT;
    // When voltages and forecast currents have hardly moved, the previous stamps stay in place and
    // nothing is recomputed. The stored voltages are not updated either, so a slow drift over
    // several iterations adds up against the last evaluated point and ends the bypass.
    if (mayBypass && std::fabs(delvds) < VoltageTOL(vds, vds0) &&
        std::fabs(delvgd) < VoltageTOL(vgs - vds, vgs0 - vds0) && std::fabs(delvgs) < VoltageTOL(vgs, vgs0) &&
        std::fabs(delvbd) < VoltageTOL(vbs - vds, vbs0 - vds0) && std::fabs(delvbs) < VoltageTOL(vbs, vbs0) &&
        std::fabs(cdhat - d->cd) < CurrentTOL(cdhat, d->cd) &&
        std::fabs(cbhat - (d->cbs + d->cbd)) < CurrentTOL(cbhat, d->cbs + d->cbd))
      return 0;
    limitPath = true;
    // Gate-source and gate-drain voltages are limited separately and vds is rebuilt from them, so
    // the step is held at whichever end of the channel is moving. d->von carries the device's sign
    // and is turned back for the comparison.
    double vgd = vgs - vds;
    const double vonLimit = pol * d->von;
    FETlim(&vgs, vgs0, vonLimit);
    FETlim(&vgd, vgs0 - vds0, vonLimit);
    vds = vgs - vgd;
    // Junction limiting on the junction that conducts towards the source
    // side of the present mode. A saturation current that is not positive
    // skips the rule; the junction then counts as not limited.
    const double vte = v[kMpN] * vt;
    // The saturation current includes the multiplier because BulkJunction computes the current of
    // all parallel devices together. Mode is judged here from the limited vds.
    if (vds >= 0.0) {
      const double isat = mult * d->iss;
      if (isat > 0.0) {
        bool cut = false;
        vbs = JunctionLimit(vbs, vbs0, vte, CriticalVoltage(vte, isat), &cut);
        junctionCheck = cut ? 1 : 0;
      }
    } else {
      const double isat = mult * d->isd;
      if (isat > 0.0) {
        bool cut = false;
        const double vbd = JunctionLimit(vbs - vds, vbs0 - vds0, vte, CriticalVoltage(vte, isat), &cut);
        // In inverse mode the drain junction was limited, so vbs has to be rebuilt from vbd and
        // vds; otherwise the limit would have no effect on the voltages used below.
        vbs = vbd + vds;
        junctionCheck = cut ? 1 : 0;
      }
    }
  }

  // 4. Derived voltages.
  const double vgd = vgs - vds, vbd = vbs - vds, vgb = vgs - vbs;
  const double vte = v[kMpN] * vt;
  // Set only after limiting, so the mode agrees with the voltages that are evaluated. vds = 0
  // counts as normal. The value is kept on the device for the small-signal load and the output.
  d->mode = vds >= 0.0 ? 1 : -1;
  const bool normal = d->mode > 0;

  // 5. Bulk junctions.
  const bool dio2 = v[kMpDIOMOD] == 2.0f;
  double gbs, cbs, gbd, cbd;
  BulkJunction(vbs, d->iss, vte, mult, gmin, dio2, &gbs, &cbs);
  BulkJunction(vbd, d->isd, vte, mult, gmin, dio2, &gbd, &cbd);

  // 6. Effective geometry.
  double leff, weffM;
  // Level 4 takes LD and WD in micrometres and subtracts them once; the other levels take them in
  // metres per side and subtract them twice. For L = 2 um, LD = 0.1 leaves 1.9 um in level 4,
  // while LD = 1e-7 leaves 1.8 um in level 1. Level 7 uses the sizes prepared in its size record.
  if (level == 4) {
    leff = d->l - v[kMpLD] * 1e-6;
    weffM = (d->w - v[kMpWD] * 1e-6) * mult;
  } else if (level == 7 && d->size != nullptr) {
    leff = d->size->leff;
    weffM = d->size->weff;
  } else {
    leff = d->l - 2.0 * v[kMpLD];
    weffM = (d->w - 2.0 * v[kMpWD]) * mult;
  }
  // Has to stand before the level call and the charge step, which use this shared value. With W =
  // 10 um, L = 1.8 um and TOX = 1e-7 m it is about 6.2e-15 F.
  gMosOxideCap = v[kMpTOX] != 0.0f ? kOxidePermittivity * weffM * leff / v[kMpTOX] : 0.0;

  // 7. Overlap capacitances.
  double cgso, cgdo, cgbo;
  if (level == 7 && d->size != nullptr) {
    d->cgso7 = cgso = d->size->cgso;
    d->cgdo7 = cgdo = d->size->cgdo;
    cgbo = d->size->cgbo;
  } else {
    cgso = v[kMpCGSO] * weffM;
    cgdo = v[kMpCGDO] * weffM;
    cgbo = v[kMpCGBO] * leff;
  }

  // 8. Whether the level supplies its own charges.
  const bool wantCharges = analysisType == SOLVE_TRAN_POINT || iterMode == LOAD_SMALL_SIGNAL;
  // Levels 1 and 3 always use MosChannelCharges. XQC defaults to 1, so level 2 joins them unless
  // XQC is at most 0.5; XPART defaults to 0, so level 4 brings its own charges unless a negative
  // value is written.
  const bool ownCharges = (level == 2 && v[kMpXQC] <= 0.5f) || (level == 4 && v[kMpXPART] >= 0.0f) ||
                          level == 6 || level == 7;
  const int chargeFlag = wantCharges && ownCharges ? 1 : 0;

  // 9. The level call, in the frame of the mode.
  const double fvgs = normal ? vgs : vgd, fvds = normal ? vds : -vds, fvbs = normal ? vbs : vbd;
  // In inverse mode drain and source were exchanged for the call above: vgs = 1, vds = -2, vbs = 0
  // is evaluated as vgs = 3, vds = 2, vbs = 2. The results in r therefore belong to the exchanged
  // device until they are turned back.
  LevelResult r;
  double q9[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  Level7Result l7;
  switch (level) {
    case 1:
      MosLevel1Eval(model, leff, weffM, fvgs, fvds, fvbs, &r.von, &r.vdsat, &r.cdrain, &r.gds, &r.gm, &r.gmbs,
                    &r.beta);
      break;
    case 2:
      // Must be set anew for every level 2 device, because the routine and the partition may have
      // left the value of another device in this shared variable.
      gMosXqcFrac = v[kMpXQC];
      if (gMosLevelRoutines.mos2Eval != nullptr)
        gMosLevelRoutines.mos2Eval(model, leff, weffM, mult, fvgs, fvds, fvbs, &r.von, &r.vdsat, &r.cdrain, &r.gds,
                                   &r.gm, &r.gmbs, chargeFlag, q9, &r.beta, tempK);
      else
        r.available = false;
      break;
    case 3:
      if (gMosLevelRoutines.mos3Eval != nullptr)
        gMosLevelRoutines.mos3Eval(model, leff, weffM, mult, fvgs, fvds, fvbs, &r.von, &r.vdsat, &r.cdrain, &r.gds,
                                   &r.gm, &r.gmbs, &q9[0], &q9[1], &q9[2], &q9[3], &q9[4], &q9[5], &q9[6], &q9[7],
                                   &q9[8], &r.beta, tempK);
      else
        r.available = false;
      break;
    case 4:
    case 6: {
      // Levels 4 and 6 share one calling shape (and the overlap charges).
      const Bsim1EvalFn eval = level == 4 ? gMosLevelRoutines.bsim1Eval : gMosLevelRoutines.bsim3v2Eval;
      if (eval != nullptr)
        eval(model, leff, weffM, mult, fvgs, fvds, fvbs, &r.von, &r.vdsat, &r.cdrain, &r.gds, &r.gm, &r.gmbs,
             chargeFlag, &r.cggb, &r.cgdb, &r.cgsb, &r.cdgb, &r.cddb, &r.cdsb, &r.cbgb, &r.cbdb, &r.cbsb, &r.qg,
             &r.qd, &r.qb, &r.beta, tempK);
      else
        r.available = false;
      break;
    }
    case 7:
      // The substrate current leaves the channel at its drain end: it goes
      // with the junction on the routine's drain side (D' in normal mode,
      // S' in inverse mode).
      for (double& x : d->nqs) x = 0.0;
      if (gMosLevelRoutines.bsim3Eval != nullptr && d->size != nullptr)
        gMosLevelRoutines.bsim3Eval(model, leff, weffM, mult, fvgs, fvds, fvbs, &r.von, &r.vdsat, &r.cdrain,
                                    normal ? &cbd : &cbs, &l7.iw, &r.gds, &r.gm, &r.gmbs, &l7.xb, &l7.xg, &l7.xd,
                                    &l7.gtau, chargeFlag, &r.cggb, &r.cgdb, &r.cgsb, &r.cdgb, &r.cddb, &r.cdsb,
                                    &r.cbgb, &r.cbdb, &r.cbsb, &l7.cqdb, &l7.cqsb, &l7.cqgb, &l7.cqbb, &r.qg,
                                    &r.qd, &r.qb, &l7.qcheq, &r.beta, &d->ueff, &d->qinv, &d->tconst, d->size,
                                    tempK);
      else
        r.available = false;
      // The channel charge derivatives are turned back to the real terminals here, since
      // SwapDrainSource handles only the fields of LevelResult. The substrate current terms of l7
      // stay in the routine's frame and are assigned to the proper side when they are stamped.
      if (!normal) std::swap(l7.cqdb, l7.cqsb);
      break;
    default:
      // No routine for this level (the model check rejects it).
      r.available = false;
      break;
  }

  // 10, 11.
  d->von = pol * r.von;
  // Threshold and saturation voltage are stored in the device's own sign. The report shows them as
  // they are, and users that work in the n-channel sense multiply by the polarity again.
  d->vdsat = pol * r.vdsat;
  if (level == 2 && v[kMpXQC] <= 0.5f) d->xqcFrac = gMosXqcFrac;
  if (v[kMpNLEV] == 3.0f) {
    const double vgst = (normal ? vgs : vgd) - r.von;
    const double vd = normal ? vds : -vds;
    double f = v[kMpGDSNOI];
    // The noise factor goes from 3/2 at vds = 0, where a is 1, to 1 at saturation, where a is 0;
    // at half of vdsat it is 1.75 / 1.5 = 1.17, each times GDSNOI.
    if (vd < r.vdsat && r.vdsat != 0.0) {
      const double a = 1.0 - vd / r.vdsat;
      f = v[kMpGDSNOI] * (1.0 + a + a * a) / (1.0 + a);
    }
    // The level-7 routine leaves beta unset: it counts as 0 there.
    const double beta = level == 7 ? 0.0 : r.beta;
    d->noiseGain = std::max(vgst, 0.0) * f * beta;
  }

  // 12. Drain current.
  const double gRDS = mult * w->gRDS;
  double cdrain = r.cdrain;
  // The drain-source shunt RDS is folded into gds for the matrix. It is taken out again where the
  // equivalent current is formed, since a linear conductance needs no source current.
  double gm = r.gm, gmbs = r.gmbs, gds = r.gds + gRDS;
  // The current into the drain terminal: the channel current in the sign of the mode, less the
  // bulk-drain junction current, which flows out there, plus the shunt. The junction's charge
  // current is subtracted further down once it is known.
  double cd = d->mode * cdrain - cbd + vds * gRDS;

  // 13. Charges.
  double gcggb = 0, gcgdb = 0, gcgsb = 0, gcbgb = 0, gcbdb = 0, gcbsb = 0;
  double gcdgb = 0, gcddb = 0, gcdsb = 0, gcsgb = 0, gcsdb = 0, gcssb = 0;
  double ceqqg = 0, ceqqb = 0, ceqqd = 0;
  // LEVEL=7 NQS: charge-derivative conductances, the linearised NQS terms.
  double gqg = 0, gqd = 0, gqs = 0, gqb = 0, nqsLin = 0, ceqqq = 0;
  // A plain operating point needs no charges. A bias computed from given initial conditions does,
  // because the transient that follows starts from the charges at those voltages.
  const bool chargesNow = wantCharges || (analysisType == SOLVE_TRAN_BIAS && nosolv);
  if (chargesNow) {
    // a. Junction charges.
    double qbd = 0, qbs = 0, capbd = 0, capbs = 0;
    const double pb = v[kMpPB], fc = v[kMpFC], mj = v[kMpMJ];
    // A total capacitance CBD or CBS takes precedence over CJ times the area, for both junctions
    // together: with only CBD given, the bottom part of the source junction is 0.
    if (v[kMpCBD] == 0.0f && v[kMpCBS] == 0.0f) {
      if (v[kMpCJ] != 0.0f) {
        MosJunctionCharge(&qbd, &capbd, v[kMpCJ] * d->ad * mult, vbd, pb, fc, mj);
        MosJunctionCharge(&qbs, &capbs, v[kMpCJ] * d->as * mult, vbs, pb, fc, mj);
      }
    } else {
      MosJunctionCharge(&qbd, &capbd, v[kMpCBD] * mult, vbd, pb, fc, mj);
      MosJunctionCharge(&qbs, &capbs, v[kMpCBS] * mult, vbs, pb, fc, mj);
    }
    if (v[kMpCJSW] != 0.0f) {
      MosJunctionCharge(&qbd, &capbd, v[kMpCJSW] * d->pd * mult, vbd, v[kMpPBSW], fc, v[kMpMJSW]);
      MosJunctionCharge(&qbs, &capbs, v[kMpCJSW] * d->ps * mult, vbs, v[kMpPBSW], fc, v[kMpMJSW]);
    }
    // Diffusion charge is the transit time times the junction current. It has to be taken before
    // the charge currents are added to cbd and cbs below, or those would feed back into the
    // charge.
    if (v[kMpTT] != 0.0f) {
      qbd += v[kMpTT] * cbd;
      capbd += v[kMpTT] * gbd;
      qbs += v[kMpTT] * cbs;
      capbs += v[kMpTT] * gbs;
    }
    s0[kMsQbd] = qbd;
    s0[kMsQbs] = qbs;
    // b. Junction integration. The small-signal pass keeps only the
    // capacitances: integrating there would add companion conductances of
    // whatever step was last in effect.
    const bool integrate = iterMode != LOAD_SMALL_SIGNAL && !(analysisType == SOLVE_TRAN_BIAS && !nosolv);
    if (integrate) {
      // At the first transient load there is no history. Filling both earlier points with the
      // present charge makes the charge difference 0, so no current flows from a change that never
      // took place.
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsQbd] = s2[kMsQbd] = qbd;
        s1[kMsQbs] = s2[kMsQbs] = qbs;
      }
      s0[kMsIqbd] = DcurDt(s0[kMsQbd], s1[kMsQbd], s2[kMsQbd], s1[kMsIqbd]);
      // The integration turns the capacitance into a conductance and the charge change into a
      // current, both added to the junction. cd loses the same current because it contains minus
      // the drain junction's current.
      gbd += GEq(capbd);
      cbd += s0[kMsIqbd];
      cd -= s0[kMsIqbd];
      s0[kMsIqbs] = DcurDt(s0[kMsQbs], s1[kMsQbs], s2[kMsQbs], s1[kMsIqbs]);
      gbs += GEq(capbs);
      cbs += s0[kMsIqbs];
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsIqbd] = s0[kMsIqbd];
        s1[kMsIqbs] = s0[kMsIqbs];
      }
    }
    // c. Gate, bulk and channel charges, first in the level's frame.
    const double fvgd = fvgs - fvds;
    // Inverse mode exchanges the overlap capacitances too, so that the one of the real drain meets
    // the real drain again when the results are turned back.
    const double fCgso = normal ? cgso : cgdo, fCgdo = normal ? cgdo : cgso;
    if (r.available && chargeFlag == 0) {
      MosChannelCharges(model, fvgs, fvgd, vgb, r.von, r.vdsat, fCgso, fCgdo, cgbo, &r.qs, &r.qd, &r.qg, &r.qb,
                        &r.cggb, &r.cgdb, &r.cgsb, &r.cbgb, &r.cbdb, &r.cbsb, &r.cdgb, &r.cddb, &r.cdsb, &r.csgb,
                        &r.csdb, &r.cssb);
    } else if (r.available && level == 7) {
      const MosSizeRec* sz = d->size;
      double nq[4] = {0, 0, 0, 0};
      if (gMosLevelRoutines.bsim3OverlapCharges != nullptr)
        gMosLevelRoutines.bsim3OverlapCharges(
            static_cast<int>(v[kMpCAPMOD]), sz->ckappa, sz->weffCV, fvgd, fvgs, vgb, normal ? sz->cgdl : sz->cgsl,
            normal ? sz->cgsl : sz->cgdl, fCgdo, fCgso, cgbo, &r.qg, &r.qb, &r.qd, &r.qs, &r.cggb, &r.cgdb,
            &r.cgsb, &r.cbgb, &r.cbdb, &r.cbsb, &r.cdgb, &r.cddb, &r.cdsb, &r.csgb, &r.csdb, &r.cssb, l7.cqgb,
            l7.cqbb, l7.cqdb, l7.cqsb, d->tconst, pol * vq, &nq[0], &nq[1], &nq[2], &nq[3]);
      // Without an active NQS node the four conductances are forced to 0, so the stamps that read
      // them can run for level 7 without a further test.
      for (int k = 0; k < 4; ++k) d->nqs[k] = nqsOn ? nq[k] : 0.0;
    } else if (r.available && (level == 4 || level == 6)) {
      if (gMosLevelRoutines.bsimOverlapCharges != nullptr)
        gMosLevelRoutines.bsimOverlapCharges(fvgd, fvgs, vgb, fCgdo, fCgso, cgbo, &r.qg, &r.qb, &r.qd, &r.qs,
                                             &r.cggb, &r.cgdb, &r.cgsb, &r.cbgb, &r.cbdb, &r.cbsb, &r.cdgb,
                                             &r.cddb, &r.cdsb, &r.csgb, &r.csdb, &r.cssb);
    } else if (r.available && level == 2) {
      // The level 2 routine returns its values in one array: six capacitances, then gate charge,
      // channel charge and bulk charge. The channel charge at index 7 is still whole and is split
      // into drain and source by the call below.
      r.cggb = q9[0];
      r.cgdb = q9[1];
      r.cgsb = q9[2];
      r.cbgb = q9[3];
      r.cbdb = q9[4];
      r.cbsb = q9[5];
      r.qg = q9[6];
      r.qb = q9[8];
      MosChargePartition(fvgd, fvgs, vgb, fCgdo, fCgso, cgbo, &r.cggb, &r.cgdb, &r.cgsb, &r.cbgb, &r.cbdb,
                         &r.cbsb, &r.cdgb, &r.cddb, &r.cdsb, &r.csgb, &r.csdb, &r.cssb, &r.qd, &r.qg, &r.qs,
                         &r.qb, q9[7]);
    }
    // Placed after the charge computation and before the state is written, so the stored charges
    // belong to real terminals. If the mode changes between two time points, the charge
    // differences still compare drain with drain.
    if (!normal) SwapDrainSource(&r);
    // d. State.
    s0[kMsQg] = r.qg;
    s0[kMsQd] = r.qd;
    s0[kMsQb] = r.qb;
    // Cleared so that a load that computes charges without integrating them does not leave old
    // charge currents to be reported.
    s0[kMsIqg] = s0[kMsIqd] = s0[kMsIqb] = 0.0;
    // e. The NQS channel charge and the NQS node's own history.
    s0[kMsQcheq] = nqsOn ? l7.qcheq : 0.0;
    s0[kMsVq] = vq;
    // The routine's relaxation conductance is used when it is positive. Otherwise a value
    // proportional to mobility over the square of the channel length takes its place, so the N
    // node has a finite time constant.
    if (nqsOn) d->gtau = l7.gtau > 0.0 ? l7.gtau : 16.0 * v[kMpVTM] * d->size->u0temp /
                                                       (d->size->leffCV * d->size->leffCV);
    if (nqsOn && iterMode != LOAD_SMALL_SIGNAL && integrate) {
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsQcheq] = s2[kMsQcheq] = s0[kMsQcheq];
        s1[kMsVq] = s2[kMsVq] = s0[kMsVq];
      }
      // Both the equilibrium charge of the channel and the voltage of the N node are integrated;
      // the node voltage acts like the charge on a capacitor of 1 F. Their currents, and the
      // derivatives of the charge, make up the equation of the N row.
      s0[kMsIqcheq] = DcurDt(s0[kMsQcheq], s1[kMsQcheq], s2[kMsQcheq], s1[kMsIqcheq]);
      s0[kMsIvq] = DcurDt(s0[kMsVq], s1[kMsVq], s2[kMsVq], s1[kMsIvq]);
      gqg = GEq(l7.cqgb);
      gqd = GEq(l7.cqdb);
      gqs = GEq(l7.cqsb);
      gqb = GEq(l7.cqbb);
      nqsLin = d->nqs[0] * vgb - d->nqs[2] * vbd - d->nqs[3] * vbs;
      ceqqq = nqsLin - gqg * vgb + gqs * vbs + gqd * vbd + s0[kMsIqcheq];
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsIqcheq] = s0[kMsIqcheq];
        s1[kMsIvq] = s0[kMsIvq];
      }
    }
    if (iterMode == LOAD_SMALL_SIGNAL) {
      // f. The small-signal store.
      double* ss = d->smallSignal;
      // The capacitances are kept in terminal order for MosAcLoad, MosCurrentAc and the report,
      // which therefore depend on a load in this mode having run at the operating point.
      ss[kMsCgdb] = r.cgdb;
      ss[kMsCggb] = r.cggb;
      ss[kMsCgsb] = r.cgsb;
      ss[kMsCbdb] = r.cbdb;
      ss[kMsCbgb] = r.cbgb;
      ss[kMsCbsb] = r.cbsb;
      ss[kMsCddb] = r.cddb;
      ss[kMsCdgb] = r.cdgb;
      ss[kMsCdsb] = r.cdsb;
      ss[kMsCsdb] = r.csdb;
      ss[kMsCsgb] = r.csgb;
      ss[kMsCssb] = r.cssb;
      ss[kMsCqdb] = nqsOn ? l7.cqdb : 0.0;
      ss[kMsCqsb] = nqsOn ? l7.cqsb : 0.0;
      ss[kMsCqgb] = nqsOn ? l7.cqgb : 0.0;
      ss[kMsCqbb] = nqsOn ? l7.cqbb : 0.0;
      ss[kMsCapbd] = capbd;
      ss[kMsCapbs] = capbs;
      for (double& n : d->nqs) n = 0.0;
    } else if (integrate) {
      // g. Integration of the three charges.
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsQg] = s2[kMsQg] = s0[kMsQg];
        s1[kMsQd] = s2[kMsQd] = s0[kMsQd];
        s1[kMsQb] = s2[kMsQb] = s0[kMsQb];
      }
      s0[kMsIqg] = DcurDt(s0[kMsQg], s1[kMsQg], s2[kMsQg], s1[kMsIqg]);
      gcggb = GEq(r.cggb);
      gcgdb = GEq(r.cgdb);
      gcgsb = GEq(r.cgsb);
      // The equivalent source is the charge current less what the conductances already carry at
      // the present voltages. The drain and source terms have the opposite sign because vbd and
      // vbs count from the bulk, while the capacitances refer to the terminal against the bulk.
      ceqqg = s0[kMsIqg] - gcggb * vgb + gcgdb * vbd + gcgsb * vbs + nqsLin;
      s0[kMsIqd] = DcurDt(s0[kMsQd], s1[kMsQd], s2[kMsQd], s1[kMsIqd]);
      gcdgb = GEq(r.cdgb);
      gcddb = GEq(r.cddb);
      gcdsb = GEq(r.cdsb);
      // The drain takes 0.4 of the linear NQS current in normal mode and 0.6 in inverse mode. The
      // source needs no line of its own: its right-hand side is the balance of the other three and
      // so receives the rest.
      ceqqd = s0[kMsIqd] - gcdgb * vgb + gcddb * vbd + gcdsb * vbs - (normal ? 0.4 : 0.6) * nqsLin;
      s0[kMsIqb] = DcurDt(s0[kMsQb], s1[kMsQb], s2[kMsQb], s1[kMsIqb]);
      gcbgb = GEq(r.cbgb);
      gcbdb = GEq(r.cbdb);
      gcbsb = GEq(r.cbsb);
      ceqqb = s0[kMsIqb] - gcbgb * vgb + gcbdb * vbd + gcbsb * vbs;
      gcsgb = GEq(r.csgb);
      gcsdb = GEq(r.csdb);
      gcssb = GEq(r.cssb);
      if (iterMode == LOAD_TRAN_INIT) {
        s1[kMsIqg] = s0[kMsIqg];
        s1[kMsIqd] = s0[kMsIqd];
        s1[kMsIqb] = s0[kMsIqb];
      }
    }
  } else {
    // 14. No charges in this analysis.
    for (double& n : d->nqs) n = 0.0;
    d->gtau = nqsOn && d->size != nullptr
                  ? 16.0 * v[kMpVTM] * d->size->u0temp / (d->size->leff * d->size->leff)
                  : 0.0;
  }

  // 15. Convergence.
  int notConverged = 0;
  // Tested only where limiting was possible, since the other modes take prescribed or already
  // solved voltages. The device has converged when no junction was cut and the evaluated currents
  // agree with the forecast made from the previous linearisation.
  if (limitPath &&
      (junctionCheck == 1 || std::fabs(cdhat - cd) > CurrentTOL(cdhat, cd) ||
       std::fabs(cbhat - (cbs + cbd)) > CurrentTOL(cbhat, cbs + cbd)))
    notConverged = 1;
  // A level without its routine has no channel to converge.
  if (!r.available) notConverged = 1;

  // 16. Linearised currents.
  double ceqbs = cbs - gbs * vbs, ceqbd = cbd - gbd * vbd;
  if (level == 7) {
    ceqbs += gmin * vbs + (normal ? 0.0 : l7.iw);
    ceqbd += gmin * vbd + (normal ? l7.iw : 0.0);
  }
  const double gdsI = gds - gRDS;
  // The part of the channel current that the conductances do not cover. In inverse mode the
  // routine saw vgd, vbd and -vds, so the expression is built with those and its sign turned.
  const double cdreq = normal ? cdrain - gm * vgs - gmbs * vbs - gdsI * vds
                              : -(cdrain - gm * vgd - gmbs * vbd + gdsI * vds);

  // 17. Stamps.
  const double xn = normal ? 1.0 : 0.0, xr = normal ? 0.0 : 1.0;
  // The cells are assigned and not added to, so each must stay reserved for this device's own
  // contribution and keep it between iterations; the bypass above and the resistor entries below
  // rely on that. The four right-hand sides add up to 0 across the inner nodes, since the device
  // creates no current of its own.
  double** c = d->cell;
  *d->rhs[kMrGp] = -pol * ceqqg;
  *d->rhs[kMrBp] = -pol * (ceqqb + ceqbd + ceqbs);
  *d->rhs[kMrDp] = -pol * (cdreq - ceqbd + ceqqd);
  *d->rhs[kMrSp] = pol * (ceqqb + ceqqg + cdreq + ceqbs + ceqqd);
  *c[kMcGpDp] = gcgdb;
  *c[kMcGpSp] = gcgsb;
  *c[kMcGpBp] = -(gcggb + gcgdb + gcgsb);
  *c[kMcGpGp] = gcggb + mult * d->gg;
  *c[kMcDpGp] = gcdgb + (xn - xr) * gm;
  *c[kMcDpSp] = gcdsb - gds - xn * (gm + gmbs);
  *c[kMcDpBp] = (xn - xr) * gmbs - gcdgb - gcddb - gcdsb - gbd;
  *c[kMcDpDp] = mult * d->gd + gds + gbd + gcddb + xr * (gm + gmbs);
  *c[kMcSpGp] = gcsgb - (xn - xr) * gm;
  *c[kMcSpDp] = gcsdb - gds - xr * (gm + gmbs);
  *c[kMcSpBp] = -(xn - xr) * gmbs - gcssb - gcsgb - gcsdb - gbs;
  *c[kMcSpSp] = mult * d->gs + gcssb + gds + gbs + xn * (gm + gmbs);
  *c[kMcBpGp] = gcbgb;
  *c[kMcBpDp] = gcbdb - gbd;
  *c[kMcBpSp] = gcbsb - gbs;
  *c[kMcBpBp] = mult * d->gb + gbs + gbd - gcbgb - gcbdb - gcbsb;
  // These entries hold only the series conductances, which do not change with voltage, so writing
  // them on a full load is enough. The inner diagonals above contain them as well, but also change
  // with the bias and are written each time.
  if (fullLoad) {
    const double gg = mult * d->gg, gdd = mult * d->gd, gss = mult * d->gs, gbb = mult * d->gb;
    *c[kMcGG] = gg;
    *c[kMcGGp] = *c[kMcGpG] = -gg;
    *c[kMcDD] = gdd;
    *c[kMcDDp] = *c[kMcDpD] = -gdd;
    *c[kMcSS] = gss;
    *c[kMcSSp] = *c[kMcSpS] = -gss;
    *c[kMcBB] = gbb;
    *c[kMcBBp] = *c[kMcBpB] = -gbb;
  }
  if (level == 7) {
    // 18. NQS shares (p to the drain, s to the source) and the substrate
    // current's derivatives on its drain-side row and on the bulk row.
    const double* n = d->nqs;
    // The two shares add up to 1, so what the NQS terms take from the gate row is returned
    // completely to drain and source and each column still sums to 0.
    const double p = normal ? 0.4 : 0.6, sh = normal ? 0.6 : 0.4;
    *c[kMcGpGp] -= n[0];
    *c[kMcGpBp] -= n[1];
    *c[kMcGpDp] -= n[2];
    *c[kMcGpSp] -= n[3];
    *c[kMcDpGp] += p * n[0];
    *c[kMcDpBp] += p * n[1];
    *c[kMcDpDp] += p * n[2];
    *c[kMcDpSp] += p * n[3];
    *c[kMcSpGp] += sh * n[0];
    *c[kMcSpBp] += sh * n[1];
    *c[kMcSpDp] += sh * n[2];
    *c[kMcSpSp] += sh * n[3];
    // The source column gets minus the sum of the other three derivatives, so shifting all
    // terminal voltages together does not change the substrate current. The bulk row gets the
    // opposite entries, which keeps the current balanced.
    const double sum = l7.xg + l7.xd + l7.xb;
    // The row of the terminal that is the routine's drain.
    double* dG = normal ? c[kMcDpGp] : c[kMcSpGp];
    double* dD = normal ? c[kMcDpDp] : c[kMcSpSp];
    double* dS = normal ? c[kMcDpSp] : c[kMcSpDp];
    double* dB = normal ? c[kMcDpBp] : c[kMcSpBp];
    *dG += l7.xg;
    *dD += l7.xd;
    *dB += l7.xb;
    *dS -= sum;
    *c[kMcBpGp] -= l7.xg;
    *c[kMcBpBp] -= l7.xb;
    *(normal ? c[kMcBpDp] : c[kMcBpSp]) -= l7.xd;
    *(normal ? c[kMcBpSp] : c[kMcBpDp]) += sum;
    if (d->nodeN != 0) {
      const double gtau = nqsOn ? d->gtau : 0.0;
      // The charge history enters the N row only when charges were integrated in this load, by the
      // same condition as above. Without it the row would use the integration coefficients of
      // whatever step was last in effect.
      const bool history = chargesNow && iterMode != LOAD_SMALL_SIGNAL &&
                           !(analysisType == SOLVE_TRAN_BIAS && !nosolv);
      *d->rhs[kMrN] = nqsOn && history ? pol * ceqqq - IEq(s0[kMsIvq], vq) : 0.0;
      // Without a relaxation conductance the node keeps a unit one.
      *c[kMcNN] = gtau > 0.0 ? gtau + (history ? GEq(1.0) : 0.0) : 1.0;
      *c[kMcDpN] = p * gtau;
      *c[kMcSpN] = sh * gtau;
      *c[kMcGpN] = -gtau;
      *c[kMcNGp] = n[0] - gqg;
      *c[kMcNBp] = n[1] - gqb;
      *c[kMcNDp] = n[2] - gqd;
      *c[kMcNSp] = n[3] - gqs;
    }
  } else if (d->nodeN != 0) {
    *d->rhs[kMrN] = 0.0;
    *c[kMcNN] = 1.0;
  }

  // 19. Kept for the next iteration.
  s0[kMsVds] = vds;
  // The limited voltages are stored, not the node voltages. They are the point where the
  // conductances below were evaluated, so the next iteration's limiting and current forecast start
  // from a matching pair.
  s0[kMsVgs] = vgs;
  s0[kMsVbs] = vbs;
  d->cd = cd;
  d->cbs = cbs;
  d->cbd = cbd;
  d->gm = gm;
  d->gds = gds;
  d->gmbs = gmbs;
  d->gbd = gbd;
  d->gbs = gbs;
  return notConverged;
}

// --- small signal ---------------------------------------------------------------------------

void MosAcLoad(DeviceRec* device, double omega) {
  // Writes the complex admittances of the linearised device: conductances as real parts, omega
  // times capacitance as imaginary parts. It evaluates no equations and depends on the mode,
  // conductances and capacitances left by a MosLoad in small-signal mode at the operating point.
  MosDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const MosModelWork* w = MosWork(model);
  if (w == nullptr || d->rhs[kMrGp] == nullptr) return;
  double** cell = d->cell;
  const auto set = [cell](int k, double re, double im) { AcAssign(cell[k], re, im); };
  const bool nqs = w->level == 7 && w->v[kMpNQSMOD] != 0.0f && d->nodeN != 0;
  const bool normal = d->mode > 0;
  const double xn = normal ? 1.0 : 0.0, xr = normal ? 0.0 : 1.0;
  // The same 0.4 and 0.6 shares as in MosLoad, exchanged with the mode. They must stay equal to
  // those there, or the small-signal response would not match the transient one.
  const double pd = normal ? 0.4 : 0.6, ps = normal ? 0.6 : 0.4;
  const double m = d->m;
  const double gm = d->gm, gds = d->gds, gmbs = d->gmbs, gbd = d->gbd, gbs = d->gbs;
  const double n0 = nqs ? d->nqs[0] : 0.0, n1 = nqs ? d->nqs[1] : 0.0;
  const double n2 = nqs ? d->nqs[2] : 0.0, n3 = nqs ? d->nqs[3] : 0.0;
  const double* ss = d->smallSignal;
  const double cggb = ss[kMsCggb], cgdb = ss[kMsCgdb], cgsb = ss[kMsCgsb];
  const double cbgb = ss[kMsCbgb], cbdb = ss[kMsCbdb], cbsb = ss[kMsCbsb];
  const double cdgb = ss[kMsCdgb], cddb = ss[kMsCddb], cdsb = ss[kMsCdsb];
  const double csgb = ss[kMsCsgb], csdb = ss[kMsCsdb], cssb = ss[kMsCssb];
  const double capbd = ss[kMsCapbd], capbs = ss[kMsCapbs];

  set(kMcGG, m * d->gg, 0.0);
  set(kMcGGp, -m * d->gg, 0.0);
  set(kMcGpG, -m * d->gg, 0.0);
  set(kMcDD, m * d->gd, 0.0);
  set(kMcDDp, -m * d->gd, 0.0);
  set(kMcDpD, -m * d->gd, 0.0);
  set(kMcSS, m * d->gs, 0.0);
  set(kMcSSp, -m * d->gs, 0.0);
  set(kMcSpS, -m * d->gs, 0.0);
  set(kMcBB, m * d->gb, 0.0);
  set(kMcBBp, -m * d->gb, 0.0);
  set(kMcBpB, -m * d->gb, 0.0);
  set(kMcGpGp, m * d->gg - n0, omega * cggb);
  set(kMcGpDp, -n2, omega * cgdb);
  set(kMcGpSp, -n3, omega * cgsb);
  set(kMcGpBp, -n1, -omega * (cggb + cgdb + cgsb));
  set(kMcDpGp, pd * n0 + (xn - xr) * gm, omega * cdgb);
  set(kMcDpDp, m * d->gd + pd * n2 + gds + gbd + xr * (gm + gmbs), omega * (cddb + capbd));
  set(kMcDpSp, pd * n3 - gds - xn * (gm + gmbs), omega * cdsb);
  set(kMcDpBp, pd * n1 - gbd + (xn - xr) * gmbs, -omega * (cdgb + cddb + capbd + cdsb));
  set(kMcSpGp, ps * n0 - (xn - xr) * gm, omega * csgb);
  set(kMcSpDp, ps * n2 - gds - xr * (gm + gmbs), omega * csdb);
  set(kMcSpSp, m * d->gs + ps * n3 + gds + gbs + xn * (gm + gmbs), omega * (cssb + capbs));
  set(kMcSpBp, ps * n1 - gbs - (xn - xr) * gmbs, -omega * (csgb + csdb + cssb + capbs));
  set(kMcBpGp, 0.0, omega * cbgb);
  set(kMcBpDp, -gbd, omega * (cbdb - capbd));
  set(kMcBpSp, -gbs, omega * (cbsb - capbs));
  set(kMcBpBp, m * d->gb + gbs + gbd, -omega * (cbgb + cbdb - capbd + cbsb - capbs));
  // The N pointers are null on a device without the node, so the group has to be skipped as a
  // whole. The diagonal has the imaginary part omega because the node voltage is integrated with a
  // unit capacitance.
  if (nqs) {
    const double gtau = d->gtau;
    set(kMcNN, gtau, omega);
    set(kMcDpN, pd * gtau, 0.0);
    set(kMcSpN, ps * gtau, 0.0);
    set(kMcGpN, -gtau, 0.0);
    set(kMcNGp, n0, -omega * ss[kMsCqgb]);
    set(kMcNDp, n2, -omega * ss[kMsCqdb]);
    set(kMcNSp, n3, -omega * ss[kMsCqsb]);
    set(kMcNBp, n1, -omega * ss[kMsCqbb]);
  }
}

// --- noise ----------------------------------------------------------------------------------

// Thermal noise of the four series resistances, channel thermal noise and
// flicker noise, each referred to the output through the squared adjoint
// voltage across its node pair.
double MosStrongInvNoise(const ModelRec* model, const MosDevice* d, double vgs, double vds, double freqHz,
                         double tempK, double cox) {
  const MosModelWork* w = MosWork(model);
  const MosSizeRec* sz = d->size;
  if (w == nullptr || sz == nullptr) return 0.0;
  const float* v = w->v;
  const double pol = w->pol;
  // Threshold and saturation voltage are stored in the device's sign and brought to the n-channel
  // sense here, to match the vgs and vds that the caller passes.
  const double von = pol * d->von, vdseff = pol * d->vdsat;
  const double vgst = vgs - von;
  // Carrier densities per square metre at the two ends of the channel, cut at 0. With cox = 2.3e-3
  // F/m^2 and vgst = 1 V the source end has about 1.4e16. The drain end uses vds only up to the
  // saturation voltage, beyond which the channel is pinched off.
  const double n0 = std::max(cox * vgst / kElectronCharge, 0.0);
  const double nl = std::max(cox * (vgst - std::min(vds, vdseff)) / kElectronCharge, 0.0);
  double delClm = 0.0;
  // The shortened length of the channel exists only beyond saturation. Below it delClm stays 0 and
  // the second noise part vanishes.
  if (vds > vdseff && d->ueff > 0.0 && sz->litl > 0.0) {
    const double arg = ((vds - vdseff) / sz->litl + v[kMpEM]) / (2.0 * sz->vsattemp / d->ueff);
    if (arg > 0.0) delClm = sz->litl * std::log(arg);
  }
  const double ef = std::pow(freqHz, v[kMpEF]);
  const double leff = sz->leff, weff = sz->weff, id = d->cd;
  // The constant added to both densities keeps the logarithm finite when one end of the channel is
  // empty. Equal densities give 0.
  const double t3 = std::log((n0 + 2e14) / (nl + 2e14));
  const double noia = v[kMpNOIA], noib = v[kMpNOIB], noic = v[kMpNOIC];
  const double part1 = kElectronCharge * kElectronCharge * kNoiseBoltzmannOverQ * std::fabs(id) * tempK * d->ueff *
                       (noia * t3 + noib * (n0 - nl) + noic / 2.0 * (n0 * n0 - nl * nl)) /
                       (leff * leff * ef * cox * 1e8);
  const double part2 = kNoiseBoltzmannOverQ * tempK * id * id * delClm * (noia + noib * nl + noic * nl * nl) /
                       ((nl + 2e14) * (nl + 2e14) * weff * leff * leff * ef * 1e8);
  return part1 + part2;
}

// Needs the adjoint solution of the present frequency and the currents and conductances from the
// last load. Each source is multiplied by its gain to the output, stored where the caller supplied
// a place for it, and added to the total.
void MosNoise(DeviceRec* device, double tempK, double freqHz, double* total,
              double* const sources[kDevNoiseSources]) {
  MosDevice* d = Dev(device);
  ModelRec* model = ModelOf(d);
  const MosModelWork* w = MosWork(model);
  if (w == nullptr || total == nullptr) return;
  const float* v = w->v;
  const double fourKT = FourKT(tempK);
  const int level = w->level;
  // Takes the device's own conductance, which may come from RSH and the squares, and falls back to
  // the model's when that is 0. Where neither exists, the noise is computed with a conductance of
  // 0.
  const auto conductance = [](double device, float model) { return device != 0.0 ? device : model; };
  double noise[6] = {0, 0, 0, 0, 0, 0};
  const auto resistor = [&](double device, float model, int node, int inner) {
    return ResistorNoise(tempK, std::fabs(conductance(device, model)), 1.0, AdjointGain(MosNodeOf(d, node), inner));
  };
  noise[0] = resistor(d->gd, w->gRD, kMnD, d->nodeDp);
  noise[1] = resistor(d->gs, w->gRS, kMnS, d->nodeSp);
  noise[2] = resistor(d->gg, w->gRG, kMnG, d->nodeGp);
  noise[3] = resistor(d->gb, w->gRB, kMnB, d->nodeBp);
  double tox = v[kMpTOX];
  // Level 4 has TOX in micrometres. A model without an oxide thickness is given 1e-7 m so that the
  // division for cox has a finite result.
  if (level == 4) tox *= 1e-6;
  if (tox == 0.0) tox = 1e-7;
  const double cox = kOxidePermittivity / tox;
  double leff, weff;
  if (level == 4) {
    leff = d->l - v[kMpLD] * 1e-6;
    weff = (d->w - v[kMpWD] * 1e-6) * d->m;
  } else {
    leff = d->l - 2.0 * v[kMpLD];
    weff = (d->w - 2.0 * v[kMpWD]) * d->m;
  }
  const double hds = AdjointGain(d->nodeDp, d->nodeSp);
  const double id = NoiseCurrent(d->cd);
  const double kf = v[kMpKF], af = v[kMpAF];
  if (level != 7) {
    const double nlev = v[kMpNLEV];
    // NLEV 3 uses the gain that MosLoad computed from the noise factor; the other settings use gm.
    noise[4] = ChannelNoise(tempK, nlev == 3.0 ? d->noiseGain : d->gm, hds);
    if (kf != 0.0 && freqHz > 0.0) {
      // NLEV 0 divides by the square of the length, NLEV 1 by width times length, and 2 and 3 use
      // gm squared and put the exponent AF on the frequency instead of the current. The zero
      // frequency is kept out because each form divides by it.
      if (nlev == 0.0)
        noise[5] = kf * std::pow(id, af) / (freqHz * cox * leff * leff) * hds;
      else if (nlev == 1.0)
        noise[5] = kf * std::pow(id, af) / (freqHz * cox * weff * leff) * hds;
      else
        noise[5] = kf * d->gm * d->gm / (std::pow(freqHz, af) * cox * weff * leff) * hds;
    }
  } else if (d->size != nullptr) {
    // NOIMOD chooses two formulas at once. Values 1 and 3 take the thermal noise from the
    // conductances, 2 and 4 from the inversion charge; 1 and 4 take the flicker noise from KF, 2
    // and 3 from MosStrongInvNoise.
    const int noimod = static_cast<int>(std::floor(v[kMpNOIMOD] + 0.5));
    const double l7 = d->size->leff;
    if (noimod == 1 || noimod == 3)
      noise[4] = fourKT * (2.0 / 3.0) * (std::fabs(d->gm) + std::fabs(d->gds) + std::fabs(d->gmbs)) * hds;
    else if (noimod == 2 || noimod == 4)
      noise[4] = fourKT * std::fabs(d->qinv / (l7 * l7)) * d->ueff * hds;
    if ((noimod == 1 || noimod == 4) && kf != 0.0 && freqHz > 0.0)
      noise[5] = kf * std::pow(id, af) / (std::pow(freqHz, v[kMpEF]) * l7 * l7 * cox) * hds;
    if ((noimod == 2 || noimod == 3) && freqHz > 0.0) {
      // The terminal voltages of the present point, in the n-channel frame.
      void* slot[1];
      Update_SV0(slot, d->state, static_cast<int>(sizeof(MosState)));
      const double* s0 = static_cast<const MosState*>(slot[0])->v;
      double vgs = s0[kMsVgs], vds = s0[kMsVds];
      // Inverse mode is turned into a normal one: vgs = 1 and vds = -2 become vds = 2 and vgs = 3,
      // which is the old gate-drain voltage.
      if (vds < 0.0) {
        vds = -vds;
        vgs += vds;
      }
      const double von = w->pol * d->von;
      double density = MosStrongInvNoise(model, d, vgs, vds, freqHz, tempK, cox);
      // Up to 0.1 V above threshold the strong-inversion result is evaluated at that limit and
      // combined with a weak-inversion term as a product over sum. The smaller of the two
      // dominates, and two equal values give half of each, so the noise falls off smoothly below
      // threshold.
      if (vgs < von + 0.1) {
        const double ef = std::pow(freqHz, v[kMpEF]);
        const double swi = v[kMpNOIA] * kNoiseBoltzmannOverQ * tempK / (d->size->weff * l7 * ef * 4e36) * d->cd * d->cd;
        const double slimit = MosStrongInvNoise(model, d, von + 0.1, vds, freqHz, tempK, cox);
        density = swi + slimit > 0.0 ? swi * slimit / (swi + slimit) : 0.0;
      }
      noise[5] = density * hds;
    }
  }
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    if (sources[i] != nullptr) *sources[i] = noise[i];
    sum += noise[i];
  }
  *total = sum;
}

// --- terminal currents for output --------------------------------------------------------

// Terminal 1 drain, 2 gate, 3 source, 4 bulk; the charge currents count in
// a transient analysis only (analysis kind 2).
double MosCurrentReal(const DeviceRec* device, int terminal, int analysisKind) {
  const MosDevice* d = Dev(device);
  const MosModelWork* w = MosWork(d->model);
  if (w == nullptr) return 0.0;
  const double p = w->pol;
  double qd = 0.0, qg = 0.0, qb = 0.0;
  // In other analyses the charge currents stay 0, so a value left in the state by an earlier
  // transient does not enter a DC result.
  if (analysisKind == 2) {
    void* slot[1];
    Update_SV0(slot, const_cast<MosState*>(d->state), static_cast<int>(sizeof(MosState)));
    const double* s0 = static_cast<const MosState*>(slot[0])->v;
    qd = s0[kMsIqd];
    qg = s0[kMsIqg];
    qb = s0[kMsIqb];
  }
  // The kept junction currents already include their charge currents when the last load integrated
  // them. Only the three channel and gate charge currents need to be added from the state.
  const double id = d->cd, ib1 = d->cbs, ib2 = d->cbd;
  switch (terminal) {
    case 1: return p * (id + qd);
    case 2: return p * qg;
    // Minus the sum of the other three, so the four terminal currents balance. The polarity turns
    // the n-channel sense of the load back to the real direction.
    case 3: return -p * (id + ib1 + ib2 + qd + qg + qb);
    case 4: return p * (ib1 + ib2 + qb);
    default: return 0.0;
  }
}

// The small-signal terminal currents from the intrinsic admittances (the
// series resistances carry the same currents as the terminals).
void MosCurrentAc(const DeviceRec* device, double omega, double out[4][2]) {
  const MosDevice* d = Dev(device);
  // Cleared first, so a device without a usable model reports zero currents.
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  if (MosWork(d->model) == nullptr) return;
  const bool normal = d->mode > 0;
  const double xn = normal ? 1.0 : 0.0, xr = normal ? 0.0 : 1.0;
  const double gm = d->gm, gds = d->gds, gmbs = d->gmbs, gbd = d->gbd, gbs = d->gbs;
  const double* ss = d->smallSignal;
  const double capbd = ss[kMsCapbd], capbs = ss[kMsCapbs];
  // Rows D', G', B' of the intrinsic admittance; columns G', D', S', B'.
  const double yr[3][4] = {
      {(xn - xr) * gm, gds + gbd + xr * (gm + gmbs), -gds - xn * (gm + gmbs), -gbd + (xn - xr) * gmbs},
      {0.0, 0.0, 0.0, 0.0},
      {0.0, -gbd, -gbs, gbs + gbd}};
  const double yi[3][4] = {
      {ss[kMsCdgb], ss[kMsCddb] + capbd, ss[kMsCdsb], -(ss[kMsCdgb] + ss[kMsCddb] + capbd + ss[kMsCdsb])},
      {ss[kMsCggb], ss[kMsCgdb], ss[kMsCgsb], -(ss[kMsCggb] + ss[kMsCgdb] + ss[kMsCgsb])},
      {ss[kMsCbgb], ss[kMsCbdb] - capbd, ss[kMsCbsb] - capbs,
       -(ss[kMsCbgb] + ss[kMsCbdb] - capbd + ss[kMsCbsb] - capbs)}};
  // Column order of the two tables above: gate, drain, source, bulk. The inner nodes are used, so
  // the voltage drop over a series resistance is not counted as part of the device voltage.
  const int nodes[4] = {d->nodeGp, d->nodeDp, d->nodeSp, d->nodeBp};
  double vr[4], vi[4];
  for (int k = 0; k < 4; ++k) {
    vr[k] = Voltage(nodes[k]);
    vi[k] = VoltageI(nodes[k]);
  }
  double row[3][2];
  for (int r = 0; r < 3; ++r) {
    double re = 0.0, im = 0.0;
    for (int k = 0; k < 4; ++k) {
      // One complex product per column, (a + jb)(vr + j vi), summed over the four nodes.
      const double a = yr[r][k], b = omega * yi[r][k];
      re += a * vr[k] - b * vi[k];
      im += a * vi[k] + b * vr[k];
    }
    row[r][0] = re;
    row[r][1] = im;
  }
  // Terminal order: drain, gate, source (the rest), bulk.
  out[0][0] = row[0][0];
  out[0][1] = row[0][1];
  out[1][0] = row[1][0];
  out[1][1] = row[1][1];
  out[3][0] = row[2][0];
  out[3][1] = row[2][1];
  // The source current follows from the other three, which is why the admittance tables need only
  // the rows of drain, gate and bulk.
  out[2][0] = -(out[0][0] + out[1][0] + out[3][0]);
  out[2][1] = -(out[0][1] + out[1][1] + out[3][1]);
}

// Describes the IC cells as node pairs in the order drain-source, gate-source, bulk-source.
// MosLoad reads ic[0] to ic[2] in this same order when the operating point is skipped.
int MosInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  auto* x = reinterpret_cast<MosfetRec*>(device);
  *off = x->off;
  out[0] = {&x->ic[0], x->nodes[0], x->nodes[2], 0};
  out[1] = {&x->ic[1], x->nodes[1], x->nodes[2], 0};
  out[2] = {&x->ic[2], x->nodes[3], x->nodes[2], 0};
  return 3;
}

// The labels follow the order of the noise array in MosNoise: the resistances of drain, source,
// gate and bulk, then channel noise and flicker noise. Changing one order requires changing the
// other.
const NoiseLayout kMosNoiseLayout = {7, "\n\n\n **** MOSFET SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
    {"\n RD   ", "\n RS   ", "\n RG   ", "\n RB   ", "\n ID   ", "\n FN   "}, "\n TOTAL",
    "NRD NRS NRG NRB NSID NFID NTOT "};

// --- the operating-point report ----------------------------------------------------------

namespace {

// How a block shows the gate capacitances; a block keeps to one form.
enum MosForm : int { kMeyerForm = 0, kChargeForm = 1, kFullChargeForm = 2 };

// Indices into the values of a report column; kMRowCount gives the vector its size and so has to
// stay last. The first fourteen follow the order of the label list at the top of MosfetRows.
enum MRow : int {
  kMID, kMVGS, kMVDS, kMVBS, kMVTH, kMVDSAT, kMGM, kMGDS, kMGMB, kMCBD, kMCBS, kMCGSOV, kMCGDOV, kMCGBOV,
  kMCGS, kMCGD, kMCGB,
  kMDQGDVGB, kMDQGDVDB, kMDQGDVSB, kMDQDDVGB, kMDQDDVDB, kMDQDDVSB, kMDQBDVGB, kMDQBDVDB, kMDQBDVSB,
  kMRowCount
};

std::vector<OpInfoRowDef> MosfetRows(const std::vector<OpInfoColumn>& block) {
  std::vector<OpInfoRowDef> rows = OpInfoLabels({"ID", "VGS", "VDS", "VBS", "VTH", "VDSAT", "GM", "GDS", "GMB",
                                                 "CBD", "CBS", "CGSOV", "CGDOV", "CGBOV"});
  // One look at the first column is enough, because the columns of a block share one form. The
  // form decides between the three Meyer capacitances and the charge derivatives.
  const int form = block.front().group;
  if (form == kMeyerForm) {
    rows.push_back({"CGS", kMCGS, nullptr});
    rows.push_back({"CGD", kMCGD, nullptr});
    rows.push_back({"CGB", kMCGB, nullptr});
    return rows;
  }
  // Rows without a label carry only a heading text and no value.
  rows.push_back({nullptr, 0, "\n Derivatives of gate (dQg/dVxy)"});
  rows.push_back({nullptr, 0, " and bulk (dQb/dVxy) charges"});
  rows.push_back({"DQGDVGB", kMDQGDVGB, nullptr});
  rows.push_back({"DQGDVDB", kMDQGDVDB, nullptr});
  rows.push_back({"DQGDVSB", kMDQGDVSB, nullptr});
  if (form == kFullChargeForm) {
    // The drain charge rows appear only for levels 4, 6 and 7. A level 2 device with its own
    // charges shows the gate and bulk derivatives alone.
    rows.push_back({"DQDDVGB", kMDQDDVGB, nullptr});
    rows.push_back({"DQDDVDB", kMDQDDVDB, nullptr});
    rows.push_back({"DQDDVSB", kMDQDDVSB, nullptr});
  }
  rows.push_back({"DQBDVGB", kMDQBDVGB, nullptr});
  rows.push_back({"DQBDVDB", kMDQBDVDB, nullptr});
  rows.push_back({"DQBDVSB", kMDQBDVSB, nullptr});
  return rows;
}

// A model parameter as the load uses it (the table default when not given).
float MosWorkingParam(const ModelRec* model, int param) {
  return static_cast<float>(MosGiven(model, param) ? MosValue(model, param) : MosParamValue(model, param));
}

// The overlap capacitances (in the single precision of the model values)
// and the capacitance form of a device of a model.
void MosOverlapAndForm(const MosDevice* d, const ModelRec* model, double* v, OpInfoColumn* c) {
  const int level = MosLevelOf(model);
  const float w = static_cast<float>(d->w), l = static_cast<float>(d->l), m = static_cast<float>(d->m);
  float weff, leff;
  // Repeats the effective sizes of the load in single precision, with level 4 again in micrometres
  // and without doubling the reductions.
  if (level == 4) {
    weff = (w - 1e-6f * MosWorkingParam(model, kMpWD)) * m;
    leff = l - 1e-6f * MosWorkingParam(model, kMpLD);
  } else {
    weff = (w - 2.0f * MosWorkingParam(model, kMpWD)) * m;
    leff = l - 2.0f * MosWorkingParam(model, kMpLD);
  }
  v[kMCGSOV] = MosWorkingParam(model, kMpCGSO) * weff;
  v[kMCGDOV] = MosWorkingParam(model, kMpCGDO) * weff;
  v[kMCGBOV] = MosWorkingParam(model, kMpCGBO) * leff;
  if (level == 4 || level == 6 || level == 7)
    c->group = kFullChargeForm;
  else
    c->group = MosParamValue(model, kMpXQC) > 0.5 ? kMeyerForm : kChargeForm;
}

}  // namespace

void OpInfoMosfets() {
  OpInfoBlocks blocks("MOSFETS", MosfetRows, false);
  for (DeviceRec* r = GetHeads('M'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const MosDevice*>(r);
    const ModelRec* model = d->model;
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, model), 0, kMeyerForm, 0, std::vector<double>(kMRowCount)};
    double* v = c.values.data();
    const int* n = d->line.nodes;
    v[kMID] = ISemi('M', r, 1, OpInfoCurrentKind());
    // These are voltages between the outer terminals in their real sign, so they include the drops
    // over series resistances and differ from the inner voltages kept in the state.
    v[kMVGS] = Voltage(n[1]) - Voltage(n[2]);
    v[kMVDS] = Voltage(n[0]) - Voltage(n[2]);
    v[kMVBS] = Voltage(n[3]) - Voltage(n[2]);
    v[kMVTH] = d->von;
    v[kMVDSAT] = d->vdsat;
    v[kMGM] = d->gm;
    v[kMGDS] = d->gds;
    v[kMGMB] = d->gmbs;
    const double* ss = d->smallSignal;
    v[kMCBD] = ss[kMsCapbd];
    v[kMCBS] = ss[kMsCapbs];
    // A device without a model keeps zero overlaps and the Meyer form set when the column was
    // made.
    if (model != nullptr) MosOverlapAndForm(d, model, v, &c);
    // The stored entry contains the overlap with a negative sign, so adding the overlap cancels it
    // and leaves the channel part, turned positive. In saturation with the charges of
    // MosChannelCharges, CGS thus shows two thirds of the oxide capacitance.
    v[kMCGS] = -(v[kMCGSOV] + ss[kMsCsgb]);
    v[kMCGD] = -(v[kMCGDOV] + ss[kMsCdgb]);
    v[kMCGB] = -(v[kMCGBOV] + ss[kMsCbgb]);
    v[kMDQGDVGB] = ss[kMsCggb];
    v[kMDQGDVDB] = ss[kMsCgdb];
    v[kMDQGDVSB] = ss[kMsCgsb];
    v[kMDQDDVGB] = ss[kMsCdgb];
    v[kMDQDDVDB] = ss[kMsCddb];
    v[kMDQDDVSB] = ss[kMsCdsb];
    v[kMDQBDVGB] = ss[kMsCbgb];
    v[kMDQBDVDB] = ss[kMsCbdb];
    v[kMDQBDVSB] = ss[kMsCbsb];
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int MosSubstCells(DeviceRec* device) {
  // Evaluates only the cells of the line. The plain geometry numbers that the load uses are copies
  // made in CompleteGeometry and do not change here.
  auto* r = reinterpret_cast<MosfetRec*>(device);
  EvalCells(r->ic, 3);
  EvalCells(r->kw, kMosKeywords);
  return 0;
}

// Lists the four terminals of the device line only; inner nodes created for series resistances or
// the NQS charge are not included.
int MosListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const MosfetRec*>(device);
  for (int i = 0; i < 4; ++i) out[i] = r->nodes[i];
  return 4;
}

namespace {

// The series resistance of a conductance (0 for none).
double MosSummaryResistance(double g) { return g == 0 ? 0.0 : 1.0 / g; }
}  // namespace

void MosSummary() {
  if (!GetHeads('M')) return;
  SummaryTableHead("MOSFETS",
                   "NAME         D         G         S         B       MODEL\n"
                   "  (line 2)   L         AD        PD        RD        RG        M\n"
                   "  (line 3)   W         AS        PS        RS        RB\n");
  // The series conductances are working fields of the MOSFET model; they
  // read 0 until the device set-up has computed them.
  const bool work = DeviceRecordLength('M') >= sizeof(MosDevice);
  for (DeviceRec* d = GetHeads('M'); d; d = d->link) {
    auto* m = reinterpret_cast<MosfetRec*>(d);
    const MosDevice* w = work ? reinterpret_cast<const MosDevice*>(d) : nullptr;
    SummaryNameNodes(d, m->nodes, 4);
    OutRule(9);
    const double line2[6] = {m->kw[kMosL].value, m->kw[kMosAD].value, m->kw[kMosPD].value,
                             w ? MosSummaryResistance(w->gd) : 0.0, w ? MosSummaryResistance(w->gg) : 0.0, m->kw[kMosM].value};
    SummaryValues(line2, 6);
    OutRule(9);
    const double line3[5] = {m->kw[kMosW].value, m->kw[kMosAS].value, m->kw[kMosPS].value,
                             w ? MosSummaryResistance(w->gs) : 0.0, w ? MosSummaryResistance(w->gb) : 0.0};
    SummaryValues(line3, 5);
    ToOutFile("\n");
  }
}
