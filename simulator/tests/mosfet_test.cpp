// The MOSFET: its parameter table, the model check, size records, the
// temperature update, the load and small-signal load evaluated directly,
// and whole jobs compared with ngspice.
//
// How expected values were obtained:
// - the model check and temperature update: the relations written out again
//   in the test (noted at each test);
// - the load: its stamps must be the Jacobian of the currents it stamps.
//   The device's node currents are I = G V - rhs (G and rhs as stamped,
//   exact at the point of the load); their central differences over every
//   node voltage must reproduce G, and they must sum to zero. Through a
//   backward-Euler time point the same holds with the charges' currents.
//   The small-signal load's real parts must equal the DC G and its
//   imaginary parts omega times the central differences of the node charges
//   that the small-signal set-up stores;
// - whole jobs: ngspice (Debian), an independent simulator, on the same
//   netlist; its levels 1 to 3 read the parameters used here alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/analyses/temperature.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/mosfet.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/device_kind.h"
#include "simulator/output/device_currents.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace mosfet_test {

namespace {

using kstv::testing::NamedNodeVoltages;
using kstv::testing::OutputPointRecorder;
using kstv::testing::ReadColumns;
using kstv::testing::SolutionPoint;
constexpr double kT27 = kstv::testing::kKelvin27;
constexpr double kVtPerK = kstv::testing::kBoltzmannOverCharge;

// --- parameter table ---------------------------------------------------------------------

TEST(MosTable, NamesDefaultsRecordSizesAndSlots) {
  const ModelParamDesc* t = DevParamTable('M');
  ASSERT_EQ(t, kMosParams);
  ASSERT_EQ(DevParamCount(t), 447);
  // Spot checks across the three groups, the starred names and the end.
  const struct {
    int k;
    const char* name;
    float def;
  } rows[] = {{kMpLEVEL, "*LEVEL", 1},        {kMpVTO, "*VTO", kModelNotGiven}, {kMpKP, "*KP", kModelNotGiven},
              {kMpTPG, "TPG", 1},             {kMpMJSW, "MJSW", 0.33f},         {kMpUO, "UO", 600},
              {kMpUCRIT, "UCRIT", 10000},     {kMpNLEV, "NLEV", 2},             {kMpGDSNOI, "GDSNOI", 1},
              {kMpDIOMOD, "DIOMOD", kModelNotGiven}, {kMpLVFB, "LVFB", 0},      {kMpXPART, "XPART", kModelNotGiven},
              {kMpVTH0, "VTH0", kModelNotGiven}, {kMpK3, "K3", 80},             {kMpUB1, "UB1", -7.61e-18f},
              {kMpDVT1W, "DVT1W", 5.3e6f},    {kMpEF, "EF", 1},                 {kMpLCDSC, "LCDSC", 0},
              {kMpPK2, "PK2", 0},             {kMpVTM, "VTM", 0},               {kMpRSH, "RSH", 0},
              {kMpL, "L", kModelNotGiven},    {kMpNOIC, "NOIC", kModelNotGiven}, {kMpWMAX, "WMAX", 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(t[r.k].name, r.name);
    EXPECT_EQ(t[r.k].cell, r.k);
    EXPECT_EQ(t[r.k].defaultValue, r.def);
  }
  int notGiven = 0, starred = 0;
  for (int i = 0; i < 447; ++i) {
    EXPECT_EQ(t[i].cell, i);
    notGiven += t[i].defaultValue == kModelNotGiven;
    starred += t[i].name[0] == '*';
  }
  EXPECT_EQ(notGiven, 55);
  EXPECT_EQ(starred, 3);
  EXPECT_EQ(t[447].name, nullptr);
  EXPECT_EQ(DevParamModelBytes(t), kMosModelBytes);
  EXPECT_EQ(DevParamDeviceBytes(t), sizeof(MosDevice));
  for (const char* word : {"NMOS", "PMOS"}) {
    const ModelTypeDesc* type = ModelTypeFind(word);
    ASSERT_NE(type, nullptr) << word;
    EXPECT_EQ(type->params, kMosParams);
    EXPECT_EQ(type->paramCount, 447);
  }
  EXPECT_GE(DeviceRecordLength('M'), sizeof(MosDevice));
  MosRegisterIntegratedStates();
  EXPECT_NE(IntegratedStatesOf('M'), nullptr);
  ASSERT_NE(DeviceKindOf('M'), nullptr);
  EXPECT_EQ(DeviceKindOf('M')->terminalCurrent, MosCurrentReal);
  EXPECT_EQ(DeviceKindOf('M')->acTerminalCurrents, MosCurrentAc);
}

// --- reader, model check ------------------------------------------------------------------

class MosCircuit : public DeviceCircuitTest<'M', MosDevice> {
 protected:
  MosCircuit() : DeviceCircuitTest("mos") {}
  double V(const char* model, int k) { return MosValue(Model(model), k); }
};

constexpr const char* kLoop = "V1 1 0 1\nR1 1 2 1k\n";

// A model with only LEVEL=1: the classical defaults (step e, k, l: VTO 0,
// KP 2e-5, GAMMA 0, PHI 0.6, TOX 0 so no oxide capacitance; IS 1e-14, PB 0.8).
TEST_F(MosCircuit, LevelOneDefaults) {
  ReadChecked(std::string(kLoop) + "M1 2 2 0 0 MN\n.MODEL MN NMOS LEVEL=1");
  ModelRec* m = Model("MN");
  const MosModelWork* w = MosWork(m);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->level, 1);
  EXPECT_EQ(w->pol, 1);
  EXPECT_EQ(V("MN", kMpVTO), 0.0);
  EXPECT_FLOAT_EQ(V("MN", kMpKP), 2e-5f);
  EXPECT_EQ(V("MN", kMpGAMMA), 0.0);
  EXPECT_FLOAT_EQ(V("MN", kMpPHI), 0.6f);
  EXPECT_EQ(V("MN", kMpLAMBDA), 0.0);
  EXPECT_EQ(V("MN", kMpTOX), 0.0);
  EXPECT_EQ(w->cox, 0.0);
  EXPECT_FLOAT_EQ(V("MN", kMpIS), 1e-14f);
  EXPECT_FLOAT_EQ(V("MN", kMpPB), 0.8f);
  EXPECT_FLOAT_EQ(V("MN", kMpPBSW), 0.8f);
  EXPECT_EQ(w->vbi, 0.0);
  EXPECT_EQ(w->initVbs, -1.0);
  EXPECT_FLOAT_EQ(w->uo, 600e-4f);
  // The cells keep what was read.
  EXPECT_TRUE(ModelValueNotGiven(m->cells[kMpVTO].value));
}

// LEVEL=2 from the doping (step 11c at TNOM 27 C):
//   Cox = EPSOX/TOX; KP = UO Cox 1e-4; PHI = 2 vt ln(NSUB 1e6/1.45e16);
//   GAMMA = sqrt(2 EPSSIL q NSUB 1e6)/Cox; Eg = 1.16 - 7.02e-4 T^2/(T + 1108);
//   wkfngs = 3.25 + Eg/2 - pol Eg/2 - (3.25 + Eg/2 + pol PHI/2) for TPG 1;
//   VTO = wkfngs - NSS q 1e4/Cox + pol (GAMMA sqrt(PHI) + PHI).
TEST_F(MosCircuit, DopingGivesPhiGammaAndThreshold) {
  for (int pol : {1, -1}) {
    SCOPED_TRACE(pol);
    ReadChecked(std::string(kLoop) + "M1 2 2 0 0 MX\n.MODEL MX " + (pol > 0 ? "NMOS" : "PMOS") +
                " LEVEL=2 TOX=20n NSUB=2e16 NSS=1e10 UO=500");
    const double tox = 20e-9f, nsub = 2e16f * 1e6, nss = 1e10f;
    const double cox = kOxidePermittivity / tox;
    const double vt = kT27 * kBoltzmannOverQ;
    const double eg = 1.16 - 7.02e-4 * kT27 * kT27 / (kT27 + 1108);
    const double phi = 2 * vt * std::log(nsub / 1.45e16);
    const double gamma = std::sqrt(2 * kSiliconPermittivity * kElectronCharge * nsub) / cox;
    const double wkfngs = 3.25 + eg / 2 - pol * eg / 2 - (3.25 + eg / 2 + pol * phi / 2);
    const double vto = wkfngs - nss * kElectronCharge * 1e4 / cox + pol * (gamma * std::sqrt(phi) + phi);
    EXPECT_NEAR(V("MX", kMpKP), 500 * cox * 1e-4, 1e-6 * 500 * cox * 1e-4);
    EXPECT_NEAR(V("MX", kMpPHI), phi, 1e-6);
    EXPECT_NEAR(V("MX", kMpGAMMA), gamma, 1e-6);
    EXPECT_NEAR(V("MX", kMpVTO), vto, 1e-5);
    const MosModelWork* w = MosWork(Model("MX"));
    EXPECT_NEAR(w->vbi, V("MX", kMpVTO) - pol * V("MX", kMpGAMMA) * std::sqrt(V("MX", kMpPHI)), 1e-9);
    EXPECT_NEAR(w->xd, std::sqrt(2 * kSiliconPermittivity / (kElectronCharge * nsub)), 1e-12);
    EXPECT_FLOAT_EQ(w->nsub, static_cast<float>(nsub));
    EXPECT_FLOAT_EQ(w->uo, 500e-4f);
    // Bottom capacitance from the doping: sqrt(EPSSIL q NSUB 5e5/PB).
    EXPECT_NEAR(V("MX", kMpCJ), std::sqrt(kSiliconPermittivity * kElectronCharge * 2e16f * 5e5 / 0.8), 1e-9);
    Finish();
  }
}

// Errors and warnings of the check, each once, the run going on.
TEST_F(MosCircuit, CheckReportsBadValues) {
  struct Case {
    const char* params;
    const char* message;  // null: no error
  };
  const Case cases[] = {
      {"LEVEL=1 NSUB=1e10 TOX=100n", "ERROR -- NSUB < XNI in model MX"},
      {"LEVEL=5", "ERROR -- Invalid model Level for Mosfet MX"},
      {"LEVEL=8", "ERROR -- Invalid model Level for Mosfet MX"},
      {"LEVEL=0.5", "ERROR -- Invalid model Level for Mosfet MX"},
      // Rounds to 5, for which there is no routine either.
      {"LEVEL=4.6", "ERROR -- Invalid model Level for Mosfet MX"},
      {"LEVEL=5.4", "ERROR -- Invalid model Level for Mosfet MX"},
      {"LEVEL=1 NLEV=4", "ERROR -- NLEV must be between 0 and 3 for model MX"},
      {"LEVEL=1 PB=-0.1", "ERROR -- PB must be greater than zero for model MX"},
      {"LEVEL=1 LAMBDA=0.2",
       "WARNING -- LAMBDA for MOSFET model MX is unusually\n           large and might cause nonconvergence\n"},
      {"LEVEL=1 LAMBDA=0.19", nullptr},
      {"LEVEL=7", nullptr},
      {"LEVEL=6.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    listing_.clear();
    ReadChecked(std::string(kLoop) + "M1 2 2 0 0 MX\n.MODEL MX NMOS " + c.params);
    if (c.message != nullptr) {
      EXPECT_EQ(Count(c.message), 1) << listing_;
    } else {
      EXPECT_EQ(Count("ERROR"), 0) << listing_;
      EXPECT_EQ(Count("WARNING -- LAMBDA"), 0) << listing_;
    }
    Finish();
  }
}

TEST_F(MosCircuit, ClampsAndLevelDefaults) {
  ReadChecked(std::string(kLoop) +
              "M1 2 2 0 0 MA\nM2 2 2 0 0 MB\nM3 2 2 0 0 MC\nM4 2 2 0 0 MD\nM5 2 2 0 0 ME\n"
              ".MODEL MA NMOS LEVEL=1 TPG=2 FC=1 AF=0\n.MODEL MB NMOS LEVEL=1 TPG=-1\n"
              ".MODEL MC NMOS LEVEL=6 VTH0=0.5 VTO=0.9\n.MODEL MD PMOS LEVEL=6\n"
              ".MODEL ME NMOS LEVEL=7 U0=670");
  EXPECT_EQ(V("MA", kMpTPG), 1.0);
  EXPECT_EQ(V("MB", kMpTPG), -1.0);
  EXPECT_FLOAT_EQ(V("MA", kMpFC), 0.9999f);
  EXPECT_FLOAT_EQ(V("MA", kMpAF), 0.1f);
  EXPECT_EQ(V("MA", kMpXQC), 1.0);
  EXPECT_EQ(V("MA", kMpDIOMOD), 1.0);
  EXPECT_FLOAT_EQ(V("MC", kMpVTO), 0.5f);
  EXPECT_FLOAT_EQ(V("MD", kMpVTO), -1.5f);
  EXPECT_FLOAT_EQ(V("MD", kMpU0), 0.025f);
  EXPECT_FLOAT_EQ(V("ME", kMpU0), 0.067f);
  EXPECT_EQ(V("ME", kMpDIOMOD), 2.0);
  EXPECT_FLOAT_EQ(V("ME", kMpVTO), 0.7f);
  EXPECT_FLOAT_EQ(V("ME", kMpCJ), 5e-4f);
  // A user NSUB of LEVEL=7 stays per cubic centimetre.
  Finish();
  ReadChecked(std::string(kLoop) + "M1 2 2 0 0 MF\n.MODEL MF NMOS LEVEL=7 NSUB=3e16\nM2 2 2 0 0 MG\n"
                                   ".MODEL MG NMOS LEVEL=7");
  EXPECT_FLOAT_EQ(MosWork(Model("MF"))->nsub, 3e16f);
  EXPECT_FLOAT_EQ(MosWork(Model("MG"))->nsub, 6e16f);
}

// Internal nodes only behind non-zero series resistances; the sheet
// resistance divided by the squares when no RD, RS, RG, RB is given; the
// saturation currents from JS and the areas.
TEST_F(MosCircuit, NodesConductancesAndSaturationCurrents) {
  ReadChecked(std::string(kLoop) +
              "M1 2 2 0 0 MA\nM2 2 2 0 0 MB NRD=4 NRS=2 AD=10p AS=20p PD=10u PS=20u\nM3 2 2 0 0 MC M=3\n"
              ".MODEL MA NMOS RD=10 RB=-5\n.MODEL MB NMOS RSH=20 JS=1e-3 JSSW=1e-9\n.MODEL MC NMOS");
  MosDevice* a = Device("M1");
  MosDevice* b = Device("M2");
  MosDevice* c = Device("M3");
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a->nodeDp, a->line.nodes[0]);
  EXPECT_EQ(a->nodeSp, a->line.nodes[2]);
  EXPECT_EQ(a->nodeGp, a->line.nodes[1]);
  EXPECT_NE(a->nodeBp, a->line.nodes[3]) << "a negative RB still makes B'";
  EXPECT_FLOAT_EQ(static_cast<float>(a->gd), 0.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(a->gb), -0.2f);
  EXPECT_NEAR(b->gd, (1.0 / 20) / 4, 1e-9);
  EXPECT_NEAR(b->gs, (1.0 / 20) / 2, 1e-9);
  EXPECT_EQ(b->gg, 0.0);
  EXPECT_NEAR(b->isd, 1e-3f * 10e-12 + 1e-9f * 10e-6, 1e-22);
  EXPECT_NEAR(b->iss, 1e-3f * 20e-12 + 1e-9f * 20e-6, 1e-22);
  EXPECT_FLOAT_EQ(static_cast<float>(c->isd), 1e-14f);
  EXPECT_EQ(c->m, 3.0);
  EXPECT_EQ(c->nrd, 1.0);
  EXPECT_EQ(c->nodeDp, c->line.nodes[0]);
}

// Size records: devices of equal (L, W*M) share one; an effective length
// of zero or less is reported once per size.
TEST_F(MosCircuit, LevelSevenSizeRecords) {
  ReadChecked(std::string(kLoop) +
              "M1 2 2 0 0 M7 L=1u W=2u M=2\nM2 2 2 0 0 M7 L=1u W=4u\nM3 2 2 0 0 M7 L=2u W=4u\nM4 2 2 0 0 M7\n"
              ".MODEL M7 NMOS LEVEL=7 TOX=15n");
  MosDevice* d[4] = {Device("M1"), Device("M2"), Device("M3"), Device("M4")};
  for (MosDevice* x : d) ASSERT_NE(x, nullptr);
  ASSERT_NE(d[0]->size, nullptr);
  EXPECT_EQ(d[0]->size, d[1]->size);
  EXPECT_NE(d[2]->size, d[0]->size);
  EXPECT_EQ(d[3]->size->length, 5e-6);
  EXPECT_EQ(d[3]->size->width, 5e-6);
  int records = 0;
  for (MosSizeRec* r = MosWork(Model("M7"))->sizes; r != nullptr; r = r->next) ++records;
  EXPECT_EQ(records, 3);
  // vth0 not given: vfb = -1 and vth0 = phi + k1 sqrt(phi) - 1.
  const MosSizeRec* r = d[0]->size;
  EXPECT_EQ(r->vfb, -1.0);
  EXPECT_NEAR(r->vth0, r->phi + r->k1 * r->sqrtPhi - 1.0, 1e-12);
  EXPECT_NEAR(r->cgdo, (V("M7", kMpCGDO) + r->cf) * r->weffCV, 1e-20);
  Finish();

  ReadChecked(std::string(kLoop) + "M1 2 2 0 0 M7 L=1u W=2u\nM2 2 2 0 0 M7 L=1u W=2u\n"
                                   ".MODEL M7 NMOS LEVEL=7 LINT=0.6u K1=0.5");
  EXPECT_EQ(Count("Mosfet M1, model M7: Effective channel length <= 0"), 1) << listing_;
  EXPECT_EQ(Count("Effective channel length <= 0"), 1) << listing_;
  EXPECT_EQ(Count("k2 should be specified with k1."), 1) << listing_;
  EXPECT_NEAR(Device("M1")->size->k2, -0.0186, 1e-12);
}

// Temperature: moved from 300.15 K to 400 K and back the values return
// (to single-precision rounding); the report lists VTO, PHI, PB, IS(JS),
// KP, UO. A LEVEL=6 model is left alone.
TEST_F(MosCircuit, TemperatureUpdateRoundTripAndReport) {
  ReadChecked(std::string(kLoop) + "M1 2 2 0 0 MN\nM2 2 2 0 0 M6\n"
                                   ".MODEL MN NMOS LEVEL=1 VTO=0.8 KP=5e-5 GAMMA=0.4 PHI=0.7 CJ=2e-4 CJSW=1e-9 "
                                   "CBD=1f JS=1e-3\n.MODEL M6 NMOS LEVEL=6");
  ModelRec* m = Model("MN");
  MosModelWork* w = MosWork(m);
  const std::vector<int> keys = {kMpVTO, kMpPHI, kMpKP, kMpIS, kMpJS, kMpPB, kMpCJ, kMpCJSW, kMpCBD, kMpPBSW};
  std::vector<double> before;
  for (int k : keys) before.push_back(w->v[k]);
  const double vbi = w->vbi;
  listing_.clear();
  TmpModReset();
  MosTempUpdate(m, 300.15, 400.0, 300.15);
  const std::string names = TmpModNamesLine();
  for (const char* n : {"VTO", "PHI", "PB", "IS(JS)", "KP", "UO"}) EXPECT_NE(names.find(n), std::string::npos) << names;
  // Hand check of two moves: KP by (T0/T1)^1.5, JS by exp(Eg0/vt0 - Eg1/vt1).
  const auto eg = [](double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108); };
  EXPECT_NEAR(w->v[kMpKP], 5e-5f * std::pow(300.15 / 400.0, 1.5), 1e-11);
  EXPECT_NEAR(w->v[kMpJS] / 1e-3f,
              std::exp(eg(300.15) / (300.15 * kBoltzmannOverQ) - eg(400.0) / (400.0 * kBoltzmannOverQ)),
              1e-4 * w->v[kMpJS] / 1e-3f);
  EXPECT_LT(w->v[kMpVTO], before[0]) << "the threshold falls with temperature";
  MosTempUpdate(m, 400.0, 300.15, 300.15);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_NEAR(w->v[keys[i]], before[i], 2e-5 * std::fabs(before[i]) + 1e-12) << i;
  EXPECT_NEAR(w->vbi, vbi, 1e-6);
  // The device's saturation currents move with the device update.
  MosDevice* d = Device("M1");
  ASSERT_NE(d, nullptr);
  const double isd = d->isd;
  DeviceTempUpdate(300.15, 400.0, 'M', &d->line.head, 0, nullptr);
  EXPECT_NEAR(d->isd / isd, std::exp(eg(300.15) / (300.15 * kBoltzmannOverQ) - eg(400.0) / (400.0 * kBoltzmannOverQ)),
              1e-9 * d->isd / isd);
  TmpModReset();
  listing_.clear();
  ModelRec* m6 = Model("M6");
  const float vto6 = MosWork(m6)->v[kMpVTO];
  MosTempUpdate(m6, 300.15, 400.0, 300.15);
  EXPECT_EQ(TmpModNamesLine(), "");
  EXPECT_EQ(MosWork(m6)->v[kMpVTO], vto6);
  TmpModReset();
}

// --- level 1 and the charge routines --------------------------------------------------

TEST(MosRoutines, JunctionChargeIsContinuousAndItsDerivativeIsTheCapacitance) {
  for (double mj : {0.5, 0.33, 1.0}) {
    SCOPED_TRACE(mj);
    const double cz = 1e-12, pb = 0.8, fc = 0.5, edge = fc * pb;
    double qa = 0, ca = 0, qb = 0, cb = 0;
    MosJunctionCharge(&qa, &ca, cz, edge - 1e-9, pb, fc, mj);
    MosJunctionCharge(&qb, &cb, cz, edge + 1e-9, pb, fc, mj);
    // Across 2 nV only the slope of each may show.
    EXPECT_NEAR(qa, qb, 1e-20);
    EXPECT_NEAR(ca, cb, 1e-7 * ca);
    for (double v : {-2.0, 0.1, 0.6, 1.0}) {
      double q1 = 0, c1 = 0, q2 = 0, c2 = 0, q0 = 0, c0 = 0;
      MosJunctionCharge(&q1, &c1, cz, v - 1e-6, pb, fc, mj);
      MosJunctionCharge(&q2, &c2, cz, v + 1e-6, pb, fc, mj);
      MosJunctionCharge(&q0, &c0, cz, v, pb, fc, mj);
      EXPECT_NEAR((q2 - q1) / 2e-6, c0, 1e-6 * c0) << v;
    }
  }
}

TEST(MosRoutines, ChargePartitionSplitsByTheFraction) {
  double cggb = 2, cgdb = -0.5, cgsb = -1, cbgb = -0.4, cbdb = 0.1, cbsb = 0.2;
  double cdgb, cddb, cdsb, csgb, csdb, cssb, qd, qs, qg = 1e-15, qb = -2e-16;
  gMosXqcFrac = 0.5;
  MosChargePartition(0, 0, 0, 0, 0, 0, &cggb, &cgdb, &cgsb, &cbgb, &cbdb, &cbsb, &cdgb, &cddb, &cdsb, &csgb, &csdb,
                     &cssb, &qd, &qg, &qs, &qb, -8e-16);
  EXPECT_DOUBLE_EQ(qd, qs);
  EXPECT_DOUBLE_EQ(cdgb, csgb);
  EXPECT_DOUBLE_EQ(cddb, csdb);
}

// --- the load, evaluated directly ---------------------------------------------------------

// A MOSFET outside any circuit: D 2, G 3, S 4, B 5 and, when the device
// has series conductances, D' 6, G' 7, S' 8, B' 9.
using kstv::testing::Matrix;

class MosLoadTest : public kstv::testing::DeviceLoadTest<10> {
 protected:
  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('M', kMosModelBytes);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    for (int k = 0; k < 4; ++k) dev_.line.nodes[k] = 2 + k;
    for (auto& p : dev_.line.ic) p = ParamValue{NOT_GIVEN, nullptr};
    for (auto& p : dev_.line.kw) p = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
  }
  // Model cells, polarity, the check, the device geometry and the nodes.
  void Setup(const std::vector<std::pair<int, double>>& values, int polarity, double l, double w, double m = 1,
             bool resistances = false) {
    const ModelRec* tmpl = DevParamTemplate('M');
    for (int i = 0; i < kMosParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    model_->polarity = polarity;
    MosCheckModel(model_);
    ASSERT_NE(MosWork(model_), nullptr);
    dev_.l = l;
    dev_.w = w;
    dev_.m = m;
    dev_.ad = 20e-12;
    dev_.as = 30e-12;
    dev_.pd = 20e-6;
    dev_.ps = 25e-6;
    dev_.isd = dev_.iss = MosValue(model_, kMpIS);
    dev_.gd = resistances ? 1.0 / 20 : 0;
    dev_.gs = resistances ? 1.0 / 10 : 0;
    dev_.gg = resistances ? 1.0 / 50 : 0;
    dev_.gb = resistances ? 1.0 / 30 : 0;
    dev_.nodeDp = resistances ? 6 : 2;
    dev_.nodeGp = resistances ? 7 : 3;
    dev_.nodeSp = resistances ? 8 : 4;
    dev_.nodeBp = resistances ? 9 : 5;
    for (int k = 0; k < kMosBaseCells; ++k) dev_.cell[k] = cells_[k];
    for (int k = 0; k < 4; ++k) dev_.rhs[k] = rhs_[k];
  }
  MosState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }
  double Pol() { return MosWork(model_)->pol; }
  void StateFromSolution(const std::vector<double>& v) {
    const double p = Pol();
    MosState& st = Slot(0);
    st.v[kMsVds] = p * (v[dev_.nodeDp] - v[dev_.nodeSp]);
    st.v[kMsVgs] = p * (v[dev_.nodeGp] - v[dev_.nodeSp]);
    st.v[kMsVbs] = p * (v[dev_.nodeBp] - v[dev_.nodeSp]);
  }
  int Eval(const std::vector<double>& v, int analysis = SOLVE_BIAS, int mode = LOAD_FLOAT) {
    SetSolution(v);
    StateFromSolution(v);
    for (auto& c : cells_) c[0] = c[1] = 0;
    for (auto& c : rhs_) c[0] = c[1] = 0;
    return MosLoad(&dev_.line.head, analysis, mode, 1, kT27);
  }
  void Assemble(Matrix* g, std::vector<double>* rhs, int part = 0) {
    AssembleStamps(
        kMosBaseCells,
        [&](int k) {
          return kstv::testing::StampAt{dev_.cell[k], MosNodeOf(&dev_, kMosCellNodes[k][0]),
                                        MosNodeOf(&dev_, kMosCellNodes[k][1])};
        },
        4, [&](int k) { return kstv::testing::StampAt{rhs_[k], MosNodeOf(&dev_, kMosRhsNodes[k]), 0}; }, part, g,
        rhs);
  }
  std::vector<double> Currents(const std::vector<double>& v, int analysis = SOLVE_BIAS, Matrix* gOut = nullptr) {
    Eval(v, analysis);
    Matrix g;
    std::vector<double> rhs;
    Assemble(&g, &rhs);
    if (gOut) *gOut = g;
    return kstv::testing::StampedCurrents(g, rhs, v);
  }
  // Node charges stored by the small-signal set-up.
  std::vector<double> Charges(const std::vector<double>& v) {
    Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
    const double p = Pol();
    const double* s = Slot(0).v;
    std::vector<double> q(kN, 0.0);
    q[dev_.nodeGp] += p * s[kMsQg];
    q[dev_.nodeDp] += p * (s[kMsQd] - s[kMsQbd]);
    q[dev_.nodeBp] += p * (s[kMsQb] + s[kMsQbd] + s[kMsQbs]);
    q[dev_.nodeSp] += p * (-(s[kMsQg] + s[kMsQd] + s[kMsQb]) - s[kMsQbs]);
    return q;
  }

  char name_[3] = {'M', '1', 0};
  double cells_[kMosCellCount][2] = {};
  double rhs_[kMosRhsCount][2] = {};
  MosDevice dev_;
};

// D, G, S, B and the internal nodes a little apart from their terminals.
std::vector<double> Bias(double vd, double vg, double vs, double vb) {
  std::vector<double> v(MosLoadTest::kN, 0.0);
  v[2] = vd;
  v[3] = vg;
  v[4] = vs;
  v[5] = vb;
  v[6] = vd - 0.01;
  v[7] = vg + 0.002;
  v[8] = vs + 0.004;
  v[9] = vb - 0.003;
  return v;
}

struct LoadCase {
  const char* what;
  int level;
  std::vector<std::pair<int, double>> params;
  int polarity;
  bool resistances;
  std::vector<std::vector<double>> points;  // inside one region each
};

std::vector<LoadCase> LoadCases() {
  const std::vector<std::pair<int, double>> l1 = {{kMpLEVEL, 1}, {kMpVTO, 0.7}, {kMpKP, 5e-5}, {kMpGAMMA, 0.45},
                                                  {kMpPHI, 0.7}, {kMpLAMBDA, 0.03}, {kMpLD, 0.1e-6}, {kMpRDS, 1e5}};
  std::vector<std::pair<int, double>> l1p = l1;
  l1p[1].second = -0.8;
  const std::vector<std::vector<double>> nPoints = {
      Bias(3, 2, 0, 0),       // saturation
      Bias(0.3, 2.5, 0, -1),  // linear, body effect
      Bias(-2, 2, 0, 0),      // inverse (drain below source)
      Bias(2, 0.3, 0, 0)};    // cut off
  // Not a forward-biased bulk: there the threshold's body term is the
  // tangent of its square root while gmbs keeps gm GAMMA/(2 sarg), as
  // ngspice's level 1 does, so gmbs is not the exact derivative.
  std::vector<std::vector<double>> pPoints;
  for (std::vector<double> v : nPoints) {
    for (double& x : v) x = -x;
    pPoints.push_back(v);
  }
  const std::vector<std::pair<int, double>> l2 = {{kMpLEVEL, 2},   {kMpVTO, 0.8},  {kMpTOX, 25e-9},
                                                  {kMpNSUB, 1e16},  {kMpUO, 600},   {kMpUCRIT, 2e4},
                                                  {kMpUEXP, 0.15},  {kMpLAMBDA, 0.02}, {kMpLD, 0.1e-6}};
  const std::vector<std::pair<int, double>> l3 = {{kMpLEVEL, 3},    {kMpVTO, 0.8},   {kMpTOX, 25e-9},
                                                  {kMpNSUB, 1e16},  {kMpUO, 600},    {kMpTHETA, 0.08},
                                                  {kMpETA, 0.05},   {kMpKAPPA, 0.4}, {kMpVMAX, 1.5e5},
                                                  {kMpXJ, 0.25e-6}, {kMpLD, 0.1e-6}};
  // Levels 2 and 3 away from their region seams (well above threshold).
  const std::vector<std::vector<double>> strong = {Bias(3, 2.5, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2, 2.5, 0, 0)};
  return {{"level 1 NMOS", 1, l1, 1, false, nPoints},
          {"level 1 NMOS with series resistances", 1, l1, 1, true, nPoints},
          {"level 1 PMOS", 1, l1p, -1, true, pPoints},
          {"level 2 NMOS", 2, l2, 1, true, strong},
          {"level 3 NMOS", 3, l3, 1, true, strong}};
}

TEST_F(MosLoadTest, StampsAreTheJacobianOfTheStampedCurrents) {
  for (const LoadCase& c : LoadCases()) {
    Setup(c.params, c.polarity, 2e-6, 10e-6, 2, c.resistances);
    for (const std::vector<double>& v : c.points) {
      SCOPED_TRACE(std::string(c.what) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_BIAS, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u); });
      ExpectClose(g, d, 2e-5, "G");
    }
  }
}

// Channel current of level 1 written out (Shichman-Hodges, M = 2, LD):
// beta = KP W M/(L - 2 LD); von = VTO + GAMMA (sqrt(PHI - vbs) - sqrt(PHI)).
TEST_F(MosLoadTest, LevelOneCurrentsAtChosenPoints) {
  Setup(LoadCases()[0].params, 1, 2e-6, 10e-6, 2);
  const double beta = 5e-5f * 20e-6 / (2e-6 - 2 * 0.1e-6f);
  const double gamma = 0.45f, phi = 0.7f, lambda = 0.03f, vto = 0.7f;
  const double grds = 2 * (1 / 1e5f);
  struct Pt {
    double vd, vg, vb;
  };
  for (const Pt& p : {Pt{3, 2, 0}, Pt{0.3, 2.5, -1}}) {
    Eval(Bias(p.vd, p.vg, 0, p.vb));
    const double vds = p.vd, vgs = p.vg, vbs = p.vb;  // no internal nodes
    const double von = vto + gamma * (std::sqrt(phi - vbs) - std::sqrt(phi));
    const double vgst = vgs - von;
    const double id = vgst <= vds ? beta * (1 + lambda * vds) * vgst * vgst / 2
                                  : beta * (1 + lambda * vds) * vds * (vgst - vds / 2);
    // cd = Id - cbd + vds gRDS; the drain junction is reverse biased beyond
    // 10 vt, so cbd = M (GMIN vbd - IS).
    const double cbd = 2 * (1e-12 * (vbs - vds) - 1e-14f);
    EXPECT_NEAR(dev_.cd, id - cbd + vds * grds, 1e-15 + 1e-9 * id) << p.vd;
    EXPECT_NEAR(dev_.von, von, 1e-6);
  }
  // Below threshold only the junctions and RDS conduct.
  Eval(Bias(2, 0.3, 0, 0));
  EXPECT_NEAR(dev_.cd, 2 * grds - 2 * (1e-12 * -2 - 1e-14f), 1e-15);
  EXPECT_EQ(dev_.gm, 0.0);
}

// The charges: junction, overlap and channel charges through a backward
// Euler time point, and the small-signal load against the charge
// differences.
std::vector<std::pair<int, double>> ChargeParams() {
  return {{kMpLEVEL, 1}, {kMpVTO, 0.7}, {kMpKP, 5e-5}, {kMpGAMMA, 0.45}, {kMpPHI, 0.7}, {kMpLAMBDA, 0.03},
          {kMpTOX, 20e-9}, {kMpCGSO, 3e-10}, {kMpCGDO, 2e-10}, {kMpCGBO, 1e-10}, {kMpCJ, 2e-4},
          {kMpCJSW, 1e-9}, {kMpMJ, 0.45}, {kMpMJSW, 0.3}, {kMpTT, 1e-9}, {kMpLD, 0.1e-6}};
}

TEST_F(MosLoadTest, TransientStampsAreTheJacobianOfTheIntegratedCurrents) {
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);
  // pol 2: the LEVEL=2 NMOS with its own charges (XQC <= 0.5, the drain
  // share from MosPartitionFraction and MosChargePartition).
  for (int pol : {1, -1, 2}) {
    auto params = ChargeParams();
    if (pol < 0) params[1].second = -0.7;
    if (pol == 2) {
      params[0].second = 2;
      params.push_back({kMpNSUB, 1e16});
      params.push_back({kMpXQC, 0.4});
    }
    Setup(params, pol == 2 ? 1 : pol, 2e-6, 10e-6, 1, true);
    const std::vector<std::vector<double>> points =
        pol == 2 ? std::vector<std::vector<double>>{Bias(3, 2.5, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2, 2.5, 0, 0)}
                 : std::vector<std::vector<double>>{Bias(3, 2, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2, 2, 0, 0),
                                                    Bias(2, 0.3, 0, -0.5)};
    for (std::vector<double> v : points) {
      if (pol < 0)
        for (double& x : v) x = -x;
      SCOPED_TRACE(std::to_string(pol) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      std::vector<double> before = v;
      for (double& x : before) x *= 0.97;
      Eval(before, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      for (int k = 0; k < kMosStateCount; ++k) Slot(1).v[k] = Slot(2).v[k] = Slot(0).v[k];
      Matrix g;
      const std::vector<double> i = Currents(v, SOLVE_TRAN_POINT, &g);
      double sum = 0, big = 0;
      for (double x : i) sum += x, big = std::max(big, std::fabs(x));
      EXPECT_NEAR(sum, 0, 1e-12 * big + 1e-18) << "currents must balance";
      const Matrix d = Differences(v, [&](const std::vector<double>& u) { return Currents(u, SOLVE_TRAN_POINT); });
      ExpectClose(g, d, 2e-5, "G");
    }
  }
}

TEST_F(MosLoadTest, SmallSignalLoadMatchesDifferencesOfTheDcLoad) {
  const double omega = 2 * M_PI * 1e7;
  // pol 2: the LEVEL=2 NMOS with its own charges (XQC <= 0.5).
  for (int pol : {1, -1, 2}) {
    auto params = ChargeParams();
    if (pol < 0) params[1].second = -0.7;
    if (pol == 2) {
      params[0].second = 2;
      params.push_back({kMpNSUB, 1e16});
      params.push_back({kMpXQC, 0.4});
    }
    Setup(params, pol == 2 ? 1 : pol, 2e-6, 10e-6, 1, true);
    const std::vector<std::vector<double>> points =
        pol == 2 ? std::vector<std::vector<double>>{Bias(3, 2.5, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2, 2.5, 0, 0)}
                 : std::vector<std::vector<double>>{Bias(3, 2, 0, 0), Bias(0.3, 2.5, 0, -1), Bias(-2, 2, 0, 0),
                                                    Bias(2, 0.3, 0, -0.5)};
    for (std::vector<double> v : points) {
      if (pol < 0)
        for (double& x : v) x = -x;
      SCOPED_TRACE(std::to_string(pol) + " at D " + std::to_string(v[2]) + " G " + std::to_string(v[3]));
      Matrix gdc;
      std::vector<double> unused;
      Eval(v);
      Assemble(&gdc, &unused);
      const Matrix cap = Differences(v, [&](const std::vector<double>& u) { return Charges(u); });
      Eval(v, SOLVE_BIAS, LOAD_SMALL_SIGNAL);
      for (auto& c : cells_) c[0] = c[1] = 0;
      MosAcLoad(&dev_.line.head, omega);
      Matrix re, im;
      Assemble(&re, &unused, 0);
      Assemble(&im, &unused, 1);
      ExpectClose(re, gdc, 1e-12, "re");
      for (auto& row : im)
        for (double& x : row) x /= omega;
      ExpectClose(im, cap, 2e-5, "im/omega");
      // The output currents of the AC family sum to zero.
      double out[4][2];
      MosCurrentAc(&dev_.line.head, omega, out);
      EXPECT_NEAR(out[0][0] + out[1][0] + out[2][0] + out[3][0], 0, 1e-18);
    }
  }
}

TEST_F(MosLoadTest, InitialisationModesBypassAndLimiting) {
  Setup(LoadCases()[0].params, 1, 2e-6, 10e-6);
  // Junction initialisation: vgs = VTO, vbs = -1, vds = 0; with OFF all 0.
  Eval(Bias(0, 0, 0, 0), SOLVE_BIAS, LOAD_JUNCTION);
  EXPECT_FLOAT_EQ(static_cast<float>(Slot(0).v[kMsVgs]), 0.7f);
  EXPECT_EQ(Slot(0).v[kMsVbs], -1.0);
  EXPECT_EQ(Slot(0).v[kMsVds], 0.0);
  dev_.line.off = 1;
  Eval(Bias(1, 1, 0, 0), SOLVE_BIAS, LOAD_FIX);
  EXPECT_EQ(Slot(0).v[kMsVgs], 0.0);
  dev_.line.off = 0;
  // A second load at the same voltages with fullLoad 0 bypasses: the cells
  // are not written.
  const std::vector<double> v = Bias(3, 2, 0, 0);
  // The first load at a new point is not converged (its current differs
  // from the one predicted from the last point); the second is.
  EXPECT_EQ(Eval(v), 1);
  EXPECT_EQ(Eval(v), 0);
  for (auto& c : cells_) c[0] = 12345;
  EXPECT_EQ(MosLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 0);
  EXPECT_EQ(cells_[kMcDpDp][0], 12345);
  // A large gate step is limited and reported as not converged.
  solution_[3] = 12;
  solution_[7] = 12;
  EXPECT_EQ(MosLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 1);
  EXPECT_LT(Slot(0).v[kMsVgs], 11.0);
  // A zero saturation current skips junction limiting and is not held
  // against convergence.
  dev_.isd = dev_.iss = 0;
  Eval(v);
  EXPECT_EQ(MosLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 0);
}

// Noise: NLEV 2 flicker noise follows GM^2 and not the drain current;
// a zero KF has none.
TEST_F(MosLoadTest, NoiseSources) {
  auto params = LoadCases()[0].params;
  params.push_back({kMpKF, 1e-25});
  params.push_back({kMpAF, 1.2});
  Setup(params, 1, 2e-6, 10e-6, 1, true);
  const std::vector<double> v = Bias(3, 2, 0, 0);
  Eval(v);
  // Adjoint solution: 1 V at D' only.
  for (double& x : solution_) x = 0;
  solution_[6] = 1;
  double total = 0, s[6] = {};
  double* const out[6] = {&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]};
  MosNoise(&dev_.line.head, kT27, 1e3, &total, out);
  const double fourKT = 4 * kT27 * kBoltzmann;
  EXPECT_NEAR(s[0], fourKT / 20, 1e-6 * fourKT / 20) << "RD";
  EXPECT_EQ(s[1], 0.0) << "RS lies between S and S'";
  EXPECT_NEAR(s[4], fourKT * 2.0 / 3.0 * dev_.gm, 1e-6 * fourKT * dev_.gm) << "channel";
  const double cox = kOxidePermittivity / 1e-7;  // TOX 0 is taken as 1e-7
  const double leff = 2e-6 - 2 * 0.1e-6f, weff = 10e-6;
  EXPECT_NEAR(s[5], 1e-25f * dev_.gm * dev_.gm / (std::pow(1e3, 1.2f) * cox * weff * leff), 1e-6 * s[5]);
  EXPECT_NEAR(total, s[0] + s[1] + s[2] + s[3] + s[4] + s[5], 1e-12 * total);
}

}  // namespace

// --- whole jobs against ngspice -----------------------------------------------------------

namespace {

class MosJob : public AnalysisJobTest {
 public:
  int Analyze(const std::string& text) { return RunJob(text); }
  const std::string& Listing() const { return listing_; }
  void Done() { Finish(); }
};

// Models that ngspice's levels 1, 2 and 3 read alike, named NM and PM.
struct LevelModels {
  int level;
  const char* n;
  const char* p;
};
const LevelModels kLevels[] = {
    {1, ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=60u GAMMA=0.5 PHI=0.65 LAMBDA=0.02 RD=5 RS=5 LD=0.1u)",
     ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=25u GAMMA=0.6 PHI=0.65 LAMBDA=0.03 RD=8 RS=8 LD=0.1u)"},
    {2,
     ".MODEL NM NMOS(LEVEL=2 VTO=0.8 TOX=25n NSUB=1e16 UO=600 UCRIT=2e4 UEXP=0.15 LAMBDA=0.02 GAMMA=0.5 PHI=0.65\n"
     "+ LD=0.1u NFS=1e11)",
     ".MODEL PM PMOS(LEVEL=2 VTO=-0.9 TOX=25n NSUB=2e16 UO=250 UCRIT=2e4 UEXP=0.15 LAMBDA=0.03 GAMMA=0.6 PHI=0.65\n"
     "+ LD=0.1u)"},
    {3,
     ".MODEL NM NMOS(LEVEL=3 VTO=0.8 TOX=25n NSUB=1e16 UO=600 THETA=0.08 ETA=0.05 KAPPA=0.4 VMAX=1.5e5 XJ=0.25u\n"
     "+ LD=0.1u GAMMA=0.5 PHI=0.65 DELTA=0.5)",
     ".MODEL PM PMOS(LEVEL=3 VTO=-0.9 TOX=25n NSUB=2e16 UO=250 THETA=0.1 ETA=0.04 KAPPA=0.5 VMAX=1e5 XJ=0.25u\n"
     "+ LD=0.1u GAMMA=0.6 PHI=0.65 DELTA=0.4)"},
};

bool LevelBuilt(int level) {
  MosRegisterIntegratedStates();
  switch (level) {
    case 2: return gMosLevelRoutines.mos2Eval != nullptr;
    case 3: return gMosLevelRoutines.mos3Eval != nullptr;
    default: return true;
  }
}

// A DC sweep run by both; the drain current read across the 1 ohm sense
// resistor between nodes 1 and 2 must agree within 1 % of its full scale.
void CompareSweep(MosJob* job, const std::string& body, const std::string& sweep, size_t expectPoints) {
  OutputPointRecorder<SolutionPoint> recorder({OUTPUT_DC_SWEEP}, NamedNodeVoltages({"1", "2"}, 0.0));
  const int result = job->Analyze("sweep\n" + body + ".DC " + sweep + "\n.END\n");
  const std::vector<SolutionPoint> points = recorder.Take();
  DcSweepReset();
  ASSERT_EQ(result, 0) << job->Listing();
  ASSERT_EQ(points.size(), expectPoints) << job->Listing();
  const int n1 = 0, n2 = 1;
  const std::string theirs = "sweep\n" + body + ".control\ndc " + sweep +
                             "\nlet id = v(1) - v(2)\nset wr_singlescale\nwrdata id.txt id\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  std::vector<double> want;
  for (const auto& [x, y] : ReadColumns("id.txt")) want.push_back(y);
  ASSERT_EQ(want.size(), points.size()) << run.output;
  double full = 0;
  for (double w : want) full = std::max(full, std::fabs(w));
  ASSERT_GT(full, 1e-5);
  for (size_t i = 0; i < want.size(); ++i) {
    const double id = points[i].v[n1] - points[i].v[n2];
    EXPECT_NEAR(id, want[i], 1e-2 * full) << "point " << i << " x " << points[i].x;
  }
}

// Output characteristics (VDS 0..5 V for VGS 1..5 V) and transfer
// characteristics (VGS 0..5 V at VDS 0.1 and 5.1 V, bulk reverse biased by
// 1 V) of NMOS and PMOS devices of levels 1, 2 and 3.
TEST_F(MosJob, OutputAndTransferCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const LevelModels& lv : kLevels) {
    if (!LevelBuilt(lv.level)) continue;
    for (int pol : {1, -1}) {
      const std::string s = pol > 0 ? "" : "-";
      const std::string model = pol > 0 ? lv.n : lv.p;
      const std::string dev = std::string("M1 2 3 0 4 ") + (pol > 0 ? "NM" : "PM") + " L=2u W=20u\n";
      {
        SCOPED_TRACE("output, level " + std::to_string(lv.level) + (pol > 0 ? " NMOS" : " PMOS"));
        const std::string body = "VDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nVB 4 0 DC 0\n" + dev + model + "\n";
        CompareSweep(this, body, "VDS 0 " + s + "5 " + s + "0.1 VGS " + s + "1 " + s + "5 " + s + "1", 51u * 5);
        Finish();
      }
      {
        SCOPED_TRACE("transfer, level " + std::to_string(lv.level) + (pol > 0 ? " NMOS" : " PMOS"));
        const std::string body = std::string("VDS 1 0 DC 0\nRSENSE 1 2 1\nVGS 3 0 DC 0\nVB 4 0 DC ") + (pol > 0 ? "-" : "") +
                                 "1\n" + dev + model + "\n";
        CompareSweep(this, body, "VGS 0 " + s + "5 " + s + "0.1 VDS " + s + "0.1 " + s + "5.1 " + s + "5", 51u * 2);
        Finish();
      }
    }
  }
}

// Level-1 bias points at 100 C and -20 C (.TEMP), in the linear region and
// in saturation: the model moved from 27 C (KP, PHI, the threshold, the
// junction values) against ngspice's temperature update of the same model;
// the drain current (across the 1 ohm sense resistor) within 1 %.
TEST_F(MosJob, BiasPointsAtOtherTemperaturesAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  struct Bias {
    double vgs, vds;
  };
  for (const char* temp : {"100", "-20"}) {
    for (int pol : {1, -1}) {
      for (const Bias& b : {Bias{4, 0.1}, Bias{2, 5}}) {
        SCOPED_TRACE(std::string(temp) + (pol > 0 ? " C NMOS" : " C PMOS") + " VGS " + std::to_string(b.vgs));
        const std::string body = "VDS 1 0 DC " + std::to_string(pol * b.vds) + "\nRSENSE 1 2 1\nVGS 3 0 DC " +
                                 std::to_string(pol * b.vgs) + "\nVB 4 0 DC " + std::to_string(-pol) +
                                 "\nM1 2 3 0 4 " + (pol > 0 ? "NM" : "PM") + " L=2u W=20u\n" +
                                 (pol > 0 ? kLevels[0].n : kLevels[0].p) + "\n";
        ASSERT_EQ(Analyze("bias\n.OPTIONS NUMDGT=8\n" + body + ".TEMP " + temp + "\n.OP\n.END\n"), 0) << listing_;
        const auto tables = NodeVoltageTables(listing_);
        ASSERT_FALSE(tables.empty()) << listing_;
        ASSERT_EQ(tables[0].count("2"), 1u) << listing_;
        const std::string theirs =
            "bias\n" + body + ".temp " + temp + "\n.control\nset numdgt=12\nop\nprint v(2)\n.endc\n.end\n";
        kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
        ASSERT_TRUE(run.started);
        const std::optional<double> v2 = kstv::testing::NgspiceValue(run.output, "v(2)");
        ASSERT_TRUE(v2.has_value()) << run.output;
        const double want = pol * b.vds - *v2, got = pol * b.vds - tables[0].at("2");
        EXPECT_NEAR(got, want, 1e-2 * std::fabs(want));
        Finish();
      }
    }
  }
}

// A CMOS inverter's transfer curve: V(out) within 1 % of the 5 V supply.
TEST_F(MosJob, CmosInverterTransferCurveAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const LevelModels& lv : kLevels) {
    if (!LevelBuilt(lv.level)) continue;
    SCOPED_TRACE(lv.level);
    const std::string body = std::string("VDD 1 0 DC 5\nVIN 2 0 DC 0\nMP 3 2 1 1 PM L=2u W=20u\n") +
                             "MN 3 2 0 0 NM L=2u W=10u\n" + lv.n + "\n" + lv.p + "\n";
    OutputPointRecorder<SolutionPoint> recorder({OUTPUT_DC_SWEEP}, NamedNodeVoltages({"3"}, 0.0));
    const int result = Analyze("inverter\n" + body + ".DC VIN 0 5 0.05\n.END\n");
    const std::vector<SolutionPoint> points = recorder.Take();
    DcSweepReset();
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_EQ(points.size(), 101u);
    const int out = 0;
    const std::string theirs = "inverter\n" + body +
                               ".control\ndc VIN 0 5 0.05\nset wr_singlescale\nwrdata vo.txt v(3)\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const auto want = ReadColumns("vo.txt");
    ASSERT_EQ(want.size(), points.size()) << run.output;
    EXPECT_GT(points.front().v[out], 4.9);
    EXPECT_LT(points.back().v[out], 0.1);
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(points[i].v[out], want[i].second, 0.05) << "VIN " << want[i].first;
    Finish();
  }
}

// The mean period of the last cycles of a waveform, from its upward
// crossings of the level (linear interpolation between points).
double Period(const std::vector<std::pair<double, double>>& wave, double level, double after) {
  std::vector<double> ups;
  for (size_t k = 1; k < wave.size(); ++k) {
    const auto& [t0, v0] = wave[k - 1];
    const auto& [t1, v1] = wave[k];
    if (t0 >= after && v0 < level && v1 >= level) ups.push_back(t0 + (level - v0) / (v1 - v0) * (t1 - t0));
  }
  if (ups.size() < 3) return 0;
  return (ups.back() - ups.front()) / static_cast<double>(ups.size() - 1);
}

// A five-stage ring oscillator of level-1 inverters with overlap,
// junction and load capacitances (no oxide thickness, so both programs
// leave out the intrinsic gate capacitance, which they model differently):
// the period within 1 % of ngspice's.
TEST_F(MosJob, RingOscillatorPeriodAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  std::string body = "VDD 1 0 DC 5\n";
  for (int k = 0; k < 5; ++k) {
    const std::string in = std::to_string(10 + k), out = std::to_string(10 + (k + 1) % 5);
    body += "MP" + std::to_string(k) + " " + out + " " + in + " 1 1 PM L=1u W=4u AD=8p AS=8p PD=12u PS=12u\n";
    body += "MN" + std::to_string(k) + " " + out + " " + in + " 0 0 NM L=1u W=2u AD=4p AS=4p PD=8u PS=8u\n";
    body += "C" + std::to_string(k) + " " + out + " 0 100f\n";
  }
  body += ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=80u GAMMA=0.4 PHI=0.65 LAMBDA=0.02 CGSO=3e-10 CGDO=3e-10\n"
          "+ CGBO=1e-10 CJ=3e-4 MJ=0.5 CJSW=5e-10 MJSW=0.33 PB=0.8)\n"
          ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=35u GAMMA=0.5 PHI=0.65 LAMBDA=0.03 CGSO=3e-10 CGDO=3e-10\n"
          "+ CGBO=1e-10 CJ=4e-4 MJ=0.5 CJSW=6e-10 MJSW=0.33 PB=0.8)\n.IC V(10)=0\n";
  OutputPointRecorder<SolutionPoint> recorder({OUTPUT_TRANSIENT}, NamedNodeVoltages({"10"}, 0.0));
  const int result = Analyze("ring\n" + body + ".TRAN 10p 40n 0 10p\n.END\n");
  const std::vector<SolutionPoint> points = recorder.Take();
  ASSERT_EQ(result, 0) << listing_;
  const int node = 0;
  std::vector<std::pair<double, double>> ours;
  for (const SolutionPoint& p : points) ours.emplace_back(p.x, p.v[node]);
  const std::string theirs = "ring\n" + body +
                             ".control\ntran 10p 40n 0 10p\nset wr_singlescale\nwrdata ring.txt v(10)\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs, 120);
  ASSERT_TRUE(run.started);
  const auto want = ReadColumns("ring.txt");
  ASSERT_GT(want.size(), 100u) << run.output;
  const double tOurs = Period(ours, 2.5, 10e-9), tTheirs = Period(want, 2.5, 10e-9);
  ASSERT_GT(tTheirs, 0) << "ngspice's ring oscillates";
  ASSERT_GT(tOurs, 0) << "the ring oscillates";
  EXPECT_NEAR(tOurs, tTheirs, 1e-2 * tTheirs);
  RecordProperty("period_ns", std::to_string(tOurs * 1e9));
}

}  // namespace

namespace {

// A common-source stage (level 1, series resistances, overlap and junction
// capacitances; no TOX, so no intrinsic gate capacitance, which the two
// programs model differently): the complex gain of the noise run's AC
// points within 0.5 % of ngspice's from 10 Hz to 100 MHz, and the output
// and input noise (thermal noise of RD, RS and the channel; KF = 0) within
// 1 %.
class MosAcJob : public actest::AcJob {};

const std::vector<std::string> kCommonSource = {
    "VDD 1 0 DC 5", "RL 1 3 10k", "VG 2 0 DC 1.5 AC 1", "RG 2 4 1k", "M1 3 4 0 0 NM L=2u W=10u AD=20p AS=20p",
    ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=60u GAMMA=0.5 PHI=0.65 LAMBDA=0.02 RD=20 RS=10",
    "+ CGSO=4e-10 CGDO=4e-10 CGBO=2e-10 CJ=3e-4 MJ=0.5)"};

TEST_F(MosAcJob, CommonSourceGainAndNoiseAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  std::vector<std::string> ours = kCommonSource;
  ours.push_back(".AC DEC 5 10 100MEG");
  ours.push_back(".NOISE V(3) VG 100");
  ASSERT_EQ(Analyze(ours, {"3"}), 0) << listing_;
  ASSERT_EQ(rec_.noise.size(), 36u) << listing_;
  ASSERT_EQ(rec_.ac.size(), 36u) << listing_;
  std::string theirs = "cs noise\n";
  for (const std::string& l : kCommonSource) theirs += l + "\n";
  theirs += ".control\nset numdgt=10\nac dec 5 10 100meg\nset wr_singlescale\nwrdata ac.txt v(3)\n"
            "noise v(3) VG dec 5 10 100meg\nsetplot noise1\n"
            "print onoise_spectrum inoise_spectrum\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ngn.cir", theirs);
  ASSERT_TRUE(run.started);
  const std::vector<std::vector<double>> rows = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_EQ(rows.size(), rec_.noise.size()) << run.output;
  std::ifstream in("ac.txt");
  std::vector<std::complex<double>> want;
  double f = 0, re = 0, im = 0;
  while (in >> f >> re >> im) want.emplace_back(re, im);
  ASSERT_EQ(want.size(), rec_.ac.size()) << run.output;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(std::abs(rec_.ac[i].v["3"] - want[i]), 0.0, 5e-3 * std::abs(want[i])) << "f = " << rec_.ac[i].f;
  EXPECT_GT(std::abs(want[0]), 2) << "the stage amplifies";
  for (size_t i = 0; i < rows.size(); ++i) {
    const actest::NoisePoint& p = rec_.noise[i];
    EXPECT_NEAR(p.outputNoise, rows[i][1], 1e-2 * rows[i][1]) << "f = " << p.f;
    EXPECT_NEAR(p.inputNoise, rows[i][2], 1e-2 * rows[i][2]) << "f = " << p.f;
  }
  // The device's table lists its six sources and their total.
  const size_t table = listing_.find(" **** MOSFET SQUARED NOISE VOLTAGES");
  ASSERT_NE(table, std::string::npos) << listing_;
  size_t at = table;
  for (const char* r : {"\n RD   ", "\n RS   ", "\n RG   ", "\n RB   ", "\n ID   ", "\n FN   ", "\n TOTAL"}) {
    at = listing_.find(r, at);
    ASSERT_NE(at, std::string::npos) << r << "\n" << listing_.substr(table, 800);
  }
}

}  // namespace

}  // namespace mosfet_test
}  // namespace
