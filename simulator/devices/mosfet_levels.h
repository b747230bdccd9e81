// The MOSFET channel evaluations of LEVEL=2 (Grove-Frohman with the
// Baum-Beneking velocity saturation and the Ward-Dutton charges of the XQC
// model), LEVEL=3 (the semi-empirical short-channel model) and LEVEL=4
// (BSIM, first version, with its charge model), and the overlap completion of
// the BSIM charges shared by levels 4 and 6.
//
// The MOSFET load (devices/mosfet.h) calls them through gMosLevelRoutines, once
// per device and load pass, with the polarity-normalised controlling voltages
// of the mode it chose (normal: vgs, vds, vbs; inverse: vgd, -vds, vbd) and
// exchanges the drain and source results itself. The routines keep no state
// between calls; Mos2Eval leaves module scratch values (oxide capacitance,
// effective body coefficient, threshold base, threshold) for the Mos2Charge
// calls of the same evaluation, made by Mos2Eval itself or by
// MosPartitionFraction.
//
// Charges are in coulombs, capacitances in farads, currents in amps,
// conductances in siemens; the capacitance results are derivatives with the
// bulk as reference: cXgb = dQX/dVgb, cXdb = dQX/dVdb, cXsb = dQX/dVsb.
#pragma once

#include "simulator/reader/models.h"

struct MosSizeRec;

// LEVEL=2. q[9]: cggb, cgdb, cgsb, cbgb, cbdb, cbsb, qgate, channel charge
// (-(qgate + qbulk)), qbulk; filled when chargeFlag is 1, else only the
// three charges are set to 0. betaEff = KP WeffM/Leff x mobility factor /
// length factor.
void Mos2Eval(ModelRec* model, double Leff, double WeffM, double M, double vgs, double vds,
              double vbs, double* von, double* vdsat, double* ids, double* gds, double* gm,
              double* gmbs, int chargeFlag, double q[9], double* betaEff, double T);
// The LEVEL=2 gate and bulk charges at (vgs, vds, vbs) with the saturation
// voltage vdsat, from the scratch values of the last Mos2Eval.
void Mos2Charge(ModelRec* model, double vds, double vbs, double vgs, double vdsat, double q[9]);

// LEVEL=3. x7 ... x15 are the nine charge slots of level 2: cgdb (x8), cbdb
// (x11) and the three charges (x13 ... x15) are set to 0; x7, x9, x10, x12
// are not written. beta = KP WeffM/Leff.
void Mos3Eval(ModelRec* model, double Leff, double WeffM, double M, double vgs, double vds,
              double vbs, double* von, double* vdsat, double* ids, double* gds, double* gm,
              double* gmbs, double* x7, double* x8, double* x9, double* x10, double* x11,
              double* x12, double* x13, double* x14, double* x15, double* beta, double T);

// LEVEL=4 (BSIM). Leff = L - 1e-6 LD, WeffM = (W - 1e-6 WD) M (metres). With
// chargeFlag 0 the nine capacitances and three charges are 0; beta is
// written only in strong inversion.
void Bsim1Eval(ModelRec* model, double Leff, double WeffM, double M, double vgs, double vds,
               double vbs, double* von, double* vdsat, double* ids, double* gds, double* gm,
               double* gmbs, int chargeFlag, double* cggb, double* cgdb, double* cgsb,
               double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb, double* cbsb,
               double* qgate, double* qdrain, double* qbulk, double* beta, double T);

// LEVEL=6 (BSIM3, second version): the arguments of Bsim1Eval, with Leff =
// L - 2 LD, WeffM = (W - 2 WD) M; von is the threshold, beta = U0TEMP Cox
// WeffM/Leff (always written). chargeFlag 0 or XPART < 0: no charges.
void Bsim3v2Eval(ModelRec* model, double Leff, double WeffM, double M, double vgs, double vds,
                 double vbs, double* von, double* vdsat, double* ids, double* gds, double* gm,
                 double* gmbs, int chargeFlag, double* cggb, double* cgdb, double* cgsb,
                 double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb, double* cbsb,
                 double* qgate, double* qdrain, double* qbulk, double* beta, double T);

// Adds the overlap capacitances Cgdo, Cgso, Cgbo (F) to intrinsic BSIM
// charges and capacitances and derives the source ones by charge
// conservation (levels 4 and 6).
void BsimOverlapCharges(double vgd, double vgs, double vgb, double Cgdo, double Cgso, double Cgbo,
                        double* qgate, double* qbulk, double* qdrain, double* qsource, double* cggb,
                        double* cgdb, double* cgsb, double* cbgb, double* cbdb, double* cbsb,
                        double* cdgb, double* cddb, double* cdsb, double* csgb, double* csdb,
                        double* cssb);

// LEVEL=7 (BSIM3, third version). Leff, WeffM: the size record's leff and
// weff (weff already times M); the 33 result slots of Bsim3EvalFn
// (devices/mosfet.h), then the device's size record (its rds0 is rewritten for T and
// M) and T (K). ibulk is decreased by the substrate current; isubLin =
// gbg vgs + gbd vds + gbb vbs; beta is not written. With chargeFlag 0 or
// XPART < 0 the capacitances, NQS derivatives, charges and gtau are 0.
void Bsim3Eval(ModelRec* model, double Leff, double WeffM, double M, double vgs, double vds,
               double vbs, double* von, double* vdsat, double* ids, double* ibulk,
               double* isubLin, double* gds, double* gm, double* gmbs, double* gbb, double* gbg,
               double* gbd, double* gtau, int chargeFlag, double* cggb, double* cgdb,
               double* cgsb, double* cdgb, double* cddb, double* cdsb, double* cbgb, double* cbdb,
               double* cbsb, double* cqdb, double* cqsb, double* cqgb, double* cqbb,
               double* qgate, double* qdrain, double* qbulk, double* qcheq, double* beta,
               double* ueff, double* qinv, double* tconst, MosSizeRec* size, double T);

// LEVEL=7 overlap completion (bias-dependent overlaps by CAPMOD; drain side
// first), then r1..r4 = a1..a4 times b*c.
void Bsim3OverlapCharges(int capMod, double ckappa, double weffCV, double vgd, double vgs,
                         double vgb, double cgdl, double cgsl, double cgdo, double cgso,
                         double cgbo, double* qgate, double* qbulk, double* qdrain, double* qsource,
                         double* cggb, double* cgdb, double* cgsb, double* cbgb, double* cbdb,
                         double* cbsb, double* cdgb, double* cddb, double* cdsb, double* csgb,
                         double* csdb, double* cssb, double a1, double a2, double a3, double a4,
                         double b, double c, double* r1, double* r2, double* r3, double* r4);

// Points the load's dispatch (gMosLevelRoutines, devices/mosfet.h) at the
// routines above. Safe to repeat.
void MosInstallLevelRoutines();
