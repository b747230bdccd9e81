// The junction diode: its parameter table and model listing, the model
// check, the temperature update, the load and small-signal load evaluated
// directly, and bias points of diode circuits solved by the whole engine.
//
// Expected values come from the device equations worked by hand (or with a
// few lines of Python where noted); the bias points are also compared with
// ngspice, an independent simulator, on the same netlists, using only
// parameters that both read the same way (IS, N, RS, BV, IBV, area and the
// default temperature coefficients).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/textmatch.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/diode.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/devices/load.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_harness.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace diode_test {

constexpr double kKQ = kstv::testing::kBoltzmannOverCharge;
constexpr double kT27 = kstv::testing::kKelvin27;
constexpr double kVt27 = kstv::testing::kThermalVoltage27;

// --- parameter table ---------------------------------------------------------------------

TEST(DiodeTable, NamesDefaultsAndRecordSizes) {
  const ModelParamDesc* t = DevParamTable('D');
  ASSERT_EQ(t, kDiodeParams);
  EXPECT_EQ(DevParamTable('d'), kDiodeParams);
  struct Row {
    const char* name;
    float value;
  };
  const Row rows[] = {{"LEVEL", 1},   {"*IS", 1e-14f}, {"N", 1},    {"ISR", 0},   {"NR", 2},    {"IKF", 0},
                      {"BV", 0},      {"IBV", 1e-10f}, {"NBV", 1},  {"IBVL", 0},  {"NBVL", 1},  {"RS", 0},
                      {"TT", 0},      {"CJO", 0},      {"VJ", 1},   {"M", 0.5f},  {"FC", 0.5f}, {"EG", 1.11f},
                      {"XTI", 3},     {"TBV1", 0},     {"TBV2", 0}, {"TIKF", 0},  {"TRS1", 0},  {"TRS2", 0},
                      {"KF", 0},      {"AF", 1}};
  ASSERT_EQ(DevParamCount(t), 26);
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(t[i].name, rows[i].name);
    EXPECT_EQ(t[i].cell, i);
    EXPECT_EQ(t[i].defaultValue, rows[i].value);
    EXPECT_EQ(t[i].kind, kModelParamNumber);
  }
  // The type row and the template follow the table; device records have room
  // for the working fields and the four-slot history.
  const ModelTypeDesc* type = ModelTypeFind("D");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->params, kDiodeParams);
  EXPECT_EQ(type->paramCount, 26);
  EXPECT_GE(type->recordSize, kDiodeModelBytes);
  EXPECT_EQ(DevParamModelBytes(t), kDiodeModelBytes);
  EXPECT_GE(DeviceRecordLength('D'), sizeof(DiodeDevice));
  const ModelRec* tmpl = DevParamTemplate('D');
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->cells[kDioIBV].value, 1e-10f);
  EXPECT_EQ(tmpl->cells[kDioEG].value, 1.11f);
}

// --- reader, model check, listing -------------------------------------------------------

class DiodeCircuit : public DeviceCircuitTest<'D', DiodeDevice> {
 protected:
  DiodeCircuit() : DeviceCircuitTest("diode") {}
};

// Block layout of the reader's listing (width 80): names after 15 blanks,
// entries "%-15s ", labels "%12s "; a parameter row appears when it is
// marked with '*' (IS) or some model differs from the default, and a model
// at the default leaves its 16 columns blank (DA's IS too). The cells keep the values as
// written: FC = 1.5 is listed as 1.5 although the model uses 0.9999.
TEST_F(DiodeCircuit, ModelListingShowsISAndTheChangedParameters) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DA\nD2 2 0 DB\n"
              ".MODEL DA D\n"
              ".MODEL DB D IS=2e-14 RS=5 BV=40 FC=1.5");
  const auto entry = [](const std::string& s) {
    std::string e = s;
    if (e.size() < 15) e.resize(15, ' ');
    return e + " ";
  };
  const std::string blank(16, ' ');
  std::string expect = "\n" + std::string(15, ' ') + entry("DA") + entry("DB") + "\n";
  expect += "          IS " + blank + entry(NumToText(2e-14f, 2, 6)) + "\n";
  expect += "          BV " + blank + entry(NumToText(40, 2, 6)) + "\n";
  expect += "          RS " + blank + entry(NumToText(5, 2, 6)) + "\n";
  expect += "          FC " + blank + entry(NumToText(1.5, 2, 6)) + "\n";
  expect += "\n";
  EXPECT_NE(listing_.find("Diode MODEL PARAMETERS"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(expect), std::string::npos) << listing_ << "---\n" << expect;
  for (const char* absent : {"LEVEL", "IBV", "CJO", "  N "})
    EXPECT_EQ(listing_.find(absent), std::string::npos) << absent << "\n" << listing_;
}

// The check's working values, worked by hand:
//   F1 = VJ (1 - (1 - FC)^(1 - M)) / (1 - M), or VJ (-ln(1 - FC)) for M = 1;
//   F2 = (1 - FC)^(1 + M); F3 = 1 - FC (1 + M); FCVJ = FC VJ;
//   VCRIT = nvt ln(nvt / (sqrt 2 IS)), nvt = N k Tnom / q, at least 0.
TEST_F(DiodeCircuit, ModelCheckDerivesTheWorkingValues) {
  struct Case {
    const char* params;
    double gs, fc, fcvj, f1, f2, f3, vcrit, af, eg;
  };
  const double vt = kVt27;
  const double vcritDefault = vt * std::log(vt / (std::sqrt(2.0) * 1e-14f));
  const double nvt2 = 2 * vt;
  const Case cases[] = {
      // Defaults: VJ 1, M 0.5, FC 0.5.
      {"", 0, 0.5, 0.5, (1 - std::sqrt(0.5)) / 0.5, std::pow(0.5, 1.5), 0.25, vcritDefault, 1, 1.11f},
      // The logarithmic form for M = 1 exactly; RS gives GS = 1/RS.
      {"M=1 VJ=0.8 FC=0.25 RS=4", 0.25, 0.25, 0.2, 0.8 * -std::log(0.75), 0.75 * 0.75, 0.5, vcritDefault, 1,
       1.11f},
      // The clamps: FC above 0.9999, AF and EG below 0.1 (negatives too); a
      // negative RS still gives a conductance.
      {"FC=1.5 AF=0.05 EG=-2 RS=-2", -0.5, 0.9999, 0.9999, (1 - std::pow(1 - 0.9999, 0.5)) / 0.5,
       std::pow(1 - 0.9999, 1.5), 1 - 0.9999 * 1.5, vcritDefault, 0.1, 0.1},
      // N = 2 and IS = 1e-12; a huge IS makes VCRIT negative: clamped to 0.
      {"N=2 IS=1e-12", 0, 0.5, 0.5, (1 - std::sqrt(0.5)) / 0.5, std::pow(0.5, 1.5), 0.25,
       nvt2 * std::log(nvt2 / (std::sqrt(2.0) * 1e-12f)), 1, 1.11f},
      {"IS=1", 0, 0.5, 0.5, (1 - std::sqrt(0.5)) / 0.5, std::pow(0.5, 1.5), 0.25, 0, 1, 1.11f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DX\n.MODEL DX D ") + c.params);
    DiodeModelWork* w = DiodeWork(Model("DX"));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->gs, c.gs, 1e-12);
    EXPECT_NEAR(w->fc, c.fc, 1e-7);
    EXPECT_NEAR(w->fcvj, c.fcvj, 1e-7);
    EXPECT_NEAR(w->f1, c.f1, 1e-7);
    EXPECT_NEAR(w->f2, c.f2, 1e-7);
    EXPECT_NEAR(w->f3, c.f3, 1e-7);
    EXPECT_NEAR(w->vcrit, c.vcrit, 1e-9);
    EXPECT_NEAR(w->af, c.af, 1e-7);
    EXPECT_NEAR(w->eg, c.eg, 1e-7);
    EXPECT_EQ(Count("ERROR"), 0) << listing_;
    Finish();
  }
}

TEST_F(DiodeCircuit, NonPositiveVJIsReportedAndTheModelStaysInUse) {
  for (const char* vj : {"0", "-0.5"}) {
    SCOPED_TRACE(vj);
    listing_.clear();
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DZ\n.MODEL DZ D VJ=") + vj);
    EXPECT_EQ(Count("ERROR -- VJ must be greater than zero for model DZ\n"), 1) << listing_;
    const auto& sent = MsgItemsSent();
    bool found = false;
    for (const MsgItemRecord& m : sent)
      if (m.text.find("VJ must be greater than zero for model DZ") != std::string::npos) {
        found = true;
        EXPECT_EQ(m.module, "DEMODCHK");
      }
    EXPECT_TRUE(found);
    ASSERT_NE(DiodeWork(Model("DZ")), nullptr);
    EXPECT_EQ(DiodeWork(Model("DZ"))->vj, std::stod(vj));
    Finish();
  }
}

// The internal anode exists exactly when RS is non-zero, of either sign.
TEST_F(DiodeCircuit, InternalAnodeOnlyWithSeriesResistance) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nD1 2 0 D0\nD2 2 0 DP\nD3 2 0 DN\n"
              ".MODEL D0 D\n.MODEL DP D RS=5\n.MODEL DN D RS=-5");
  DiodeDevice* d1 = Device("D1");
  DiodeDevice* d2 = Device("D2");
  DiodeDevice* d3 = Device("D3");
  ASSERT_TRUE(d1 && d2 && d3);
  EXPECT_EQ(d1->anodeInt, d1->line.nodes[0]);
  EXPECT_GT(d2->anodeInt, gVarCounts.userNodes);
  EXPECT_GT(d3->anodeInt, gVarCounts.userNodes);
  EXPECT_NE(d2->anodeInt, d3->anodeInt);
  EXPECT_EQ(gVarCounts.nodeUnknowns, std::max(d2->anodeInt, d3->anodeInt));
}

// --- temperature update ------------------------------------------------------------------

// From 27 C to 127 C (300.15 K to 400.15 K) with TNOM 27, the temperature rules
// evaluated with Python (double precision):
//   IS  = 2e-14 exp((T2/T1 - 1) 1.11 / (1.2 vt2)) (T2/T1)^(3/1.2) = 3.1245262555e-10
//   ISR = 1e-10, NR = 2 in place of N                              = 3.2828611137e-08
//   pbo = 0.8 (T1 is the reference temperature); VJ = 0.6356582735
//   CJO = 2e-12 (1 + 0.4 (4e-4 * 100 - (VJ - pbo)/pbo))           = 2.1963417265e-12
//   RS  = 5 (1 + 0.003 * 100 + 1e-5 * 100^2) = 7; IKF = 0.05 (1 + 0.004 * 100) = 0.07
//   BV  = 40 (1 - 0.001 * 100 + 1e-6 * 100^2) = 36.4
//   F1  = 0.453661392818 -> 0.360467022142 (times VJ new / VJ old); FCVJ = 0.317829136752
//   VCRIT = 1.2 vt2 ln(1.2 vt2 / (sqrt 2 IS)) = 0.759483587232
TEST_F(DiodeCircuit, TemperatureUpdateMovesAndReportsTheValues) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DT\n"
              ".MODEL DT D IS=2e-14 N=1.2 ISR=1e-10 NR=2 VJ=0.8 M=0.4 CJO=2p\n"
              "+ RS=5 TRS1=0.003 TRS2=1e-5 IKF=0.05 TIKF=0.004 BV=40 TBV1=-0.001 TBV2=1e-6");
  ModelRec* m = Model("DT");
  DiodeModelWork* w = DiodeWork(m);
  ASSERT_NE(w, nullptr);
  const double is0 = 2e-14f;
  EXPECT_NEAR(w->f1, 0.453661392818, 1e-7);
  TmpModReset();
  DiodeTempUpdate(m, 300.15, 400.15, 300.15);
  // N, EG and the currents are single precision in the cells: relative
  // 1e-7 each, magnified by the exponent (about 9).
  EXPECT_NEAR(w->is / 3.1245262555e-10, 1, 1e-6);
  EXPECT_NEAR(w->isr / 3.2828611137e-08, 1, 1e-6);
  EXPECT_NEAR(w->vj, 0.6356582735, 1e-6);  // VJ, M are floats in the cells
  EXPECT_NEAR(w->cjo / 2.1963417265e-12, 1, 1e-6);
  EXPECT_NEAR(1 / w->gs, 7, 1e-5);
  EXPECT_NEAR(w->ikf, 0.07, 1e-8);
  EXPECT_NEAR(w->bv, 36.4, 1e-5);
  EXPECT_NEAR(w->f1, 0.360467022142, 1e-6);
  EXPECT_NEAR(w->fcvj, 0.317829136752, 1e-6);
  EXPECT_NEAR(w->vcrit, 0.759483587232, 1e-6);
  EXPECT_EQ(TmpModNamesLine(), " NAME          IS         VJ        CJO         RS        IKF         BV\n");
  EXPECT_EQ(TmpModValuesLine(), "  3.125E-10  6.357E-01  2.196E-12  7.000E+00  7.000E-02  3.640E+01\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;

  // Incremental: 127 C -> 77 C -> 127 C comes back to the same values, and
  // 127 C -> 27 C back to the nominal ones.
  const DiodeModelWork at127 = *w;
  DiodeTempUpdate(m, 400.15, 350.15, 300.15);
  DiodeTempUpdate(m, 350.15, 400.15, 300.15);
  EXPECT_NEAR(w->is / at127.is, 1, 1e-12);
  EXPECT_NEAR(w->cjo / at127.cjo, 1, 1e-12);
  EXPECT_NEAR(w->vj, at127.vj, 1e-12);
  EXPECT_NEAR(w->gs, at127.gs, 1e-12);
  EXPECT_NEAR(w->bv, at127.bv, 1e-12);
  DiodeTempUpdate(m, 400.15, 300.15, 300.15);
  EXPECT_NEAR(w->is / is0, 1, 1e-12);
  EXPECT_NEAR(w->vj, double(0.8f), 1e-12);
  EXPECT_NEAR(1 / w->gs, 5, 1e-12);
  EXPECT_NEAR(w->ikf, double(0.05f), 1e-12);
  EXPECT_NEAR(w->bv, 40, 1e-12);
  EXPECT_NEAR(w->f1, 0.453661392818, 1e-7);
}

TEST_F(DiodeCircuit, TemperatureReportLeavesBVBlankWhenZero) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DT\n.MODEL DT D");
  TmpModReset();
  DiodeTempUpdate(Model("DT"), 300.15, 350.15, 300.15);
  const std::string values = TmpModValuesLine();
  ASSERT_EQ(values.size(), 6u * 11 + 1) << values;
  EXPECT_EQ(values.substr(5 * 11), std::string(11, ' ') + "\n");
  EXPECT_EQ(values.substr(3 * 11, 11), "  0.000E+00") << "RS 0";
}

// VJ = 0.3 at 127 C: 1.3331 * 0.3 - vt2 (3 ln 1.3331 + 43.113 - Eg(400.15)/vt2)
// = -0.0304 V (Python). A negative CJO stays negative at any temperature.
TEST_F(DiodeCircuit, NegativeVJOrCJOAfterAMoveIsReported) {
  struct Case {
    const char* params;
    const char* message;
  };
  const Case cases[] = {{"VJ=0.3", "ERROR -- Model DT has negative VJ\n"},
                        {"CJO=-1p", "ERROR -- Model DT has negative CJO\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ReadChecked(std::string("V1 1 0 1\nR1 1 2 1k\nD1 2 0 DT\n.MODEL DT D ") + c.params);
    listing_.clear();
    DiodeTempUpdate(Model("DT"), 300.15, 400.15, 300.15);
    EXPECT_EQ(Count(c.message), 1) << listing_;
    EXPECT_EQ(Count("ERROR"), 1) << listing_;
    const auto& sent = MsgItemsSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().module, "tmpupd");
    EXPECT_EQ(g_runFlags.stop, 1) << "flags 16 stop the run after the analysis";
    TmpModReset();
    Finish();
  }
}

// --- the load, evaluated directly ---------------------------------------------------------

// A diode outside any circuit: anode 2, cathode 3, internal anode 4 when RS
// is given; cells and solution are the fixture's arrays.
class DiodeLoadTest : public kstv::testing::DeviceLoadTest<5> {
 protected:
  enum Cell { AA, AAi, KK, KAi, AiA, AiK, AiAi, RK, RAi, kCells };

  void SetUp() override {
    DeviceLoadTest::SetUp();
    CopyModelTemplate('D', kDiodeModelBytes);
    ASSERT_NE(model_, nullptr);
    std::memset(static_cast<void*>(&dev_), 0, sizeof dev_);
    dev_.line.head.name = name_;
    dev_.line.nodes[0] = 2;
    dev_.line.nodes[1] = 3;
    dev_.line.area = ParamValue{1.0, nullptr};
    dev_.line.ic[0] = ParamValue{NOT_GIVEN, nullptr};
    dev_.model = model_;
    dev_.anodeInt = 2;
    double** p[kCells] = {&dev_.cAA, &dev_.cAAi, &dev_.cKK, &dev_.cKAi, &dev_.cAiA,
                          &dev_.cAiK, &dev_.cAiAi, &dev_.rhsK, &dev_.rhsAi};
    for (int i = 0; i < kCells; ++i) *p[i] = cells_[i];
    Params({});
  }

  // Sets cells of the model (others at their defaults) and checks it.
  void Params(const std::vector<std::pair<int, double>>& values) {
    const ModelRec* tmpl = DevParamTemplate('D');
    for (int i = 0; i < kDiodeParamCount; ++i) model_->cells[i].value = tmpl->cells[i].value;
    for (const auto& [k, v] : values) model_->cells[k].value = static_cast<float>(v);
    DiodeCheckModel(model_);
    dev_.anodeInt = DiodeWork(model_)->gs != 0 ? 4 : 2;
  }
  double P(int k) const { return model_->cells[k].value; }
  void SetJunction(double vd) {
    for (double& s : solution_) s = 0;
    solution_[3] = 0.25;  // the cathode off ground: only differences count
    solution_[dev_.anodeInt] = 0.25 + vd;
  }
  // The load at junction voltage vd in the small-signal preparation (no
  // limiting, no bypass, charge and capacitance computed).
  void EvalAt(double vd, double tempK = kT27) {
    SetJunction(vd);
    EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, tempK), 0);
  }
  void Fill(double value) {
    for (auto& c : cells_) c[0] = c[1] = value;
  }
  DiodeState& Slot(int k) { return dev_.state[(CurStateSlot - k + 4) & 3]; }

  char name_[3] = {'D', '1', 0};
  double cells_[kCells][2] = {};
  DiodeDevice dev_;
};

// ID and GD by the device equations for one set of parameters (ISR = 0),
// written out separately from the load.
double IdealCurrent(double vd, double is, double n, double area, double gmin, double* gd) {
  const double nvt = n * kVt27;
  if (vd < -10 * nvt) {
    *gd = gmin;
    return -is * area + gmin * vd;
  }
  const double e = std::exp(vd / nvt);
  *gd = is * area * e / nvt + gmin;
  return is * area * (e - 1) + gmin * vd;
}

TEST_F(DiodeLoadTest, CurrentsOfTheIdealJunctionAndTheStamps) {
  struct Case {
    double vd, area;
  };
  for (const Case& c : {Case{0.7, 1}, Case{0.3, 2}, Case{-0.1, 1}, Case{-20 * kVt27, 3}, Case{-50, 1}}) {
    SCOPED_TRACE(c.vd);
    dev_.line.area.value = c.area;
    Params({{kDioIS, 3e-15}});
    EvalAt(c.vd);
    double gd = 0;
    const double id = IdealCurrent(c.vd, P(kDioIS), 1, c.area, 1e-12, &gd);
    EXPECT_NEAR(dev_.id, id, 1e-12 * std::fabs(id) + 1e-25);
    EXPECT_NEAR(dev_.gd, gd, 1e-12 * gd);
    const double ieq = dev_.id - dev_.gd * c.vd;
    EXPECT_DOUBLE_EQ(cells_[RK][0], ieq);
    EXPECT_DOUBLE_EQ(cells_[RAi][0], -ieq);
    EXPECT_DOUBLE_EQ(cells_[KK][0], dev_.gd);
    EXPECT_DOUBLE_EQ(cells_[AiK][0], -dev_.gd);
    EXPECT_DOUBLE_EQ(cells_[KAi][0], -dev_.gd);
    EXPECT_DOUBLE_EQ(cells_[AiAi][0], dev_.gd);
    // Without RS the anode entries are written with zero.
    EXPECT_EQ(cells_[AA][0], 0.0);
    EXPECT_EQ(cells_[AiA][0], 0.0);
    EXPECT_EQ(cells_[AAi][0], 0.0);
  }
  // A reverse voltage of 20 N vt: ID = -IS AREA + GMIN VD, GD = GMIN exactly.
  dev_.line.area.value = 3;
  Params({{kDioIS, 3e-15}, {kDioN, 1.5}});
  EvalAt(-20 * 1.5 * kVt27);
  EXPECT_DOUBLE_EQ(dev_.id, -P(kDioIS) * 3 + 1e-12 * (-20 * 1.5 * kVt27));
  EXPECT_EQ(dev_.gd, 1e-12);
}

TEST_F(DiodeLoadTest, SeriesResistanceStampsScaleWithAreaAndComeOnlyWithAFullLoad) {
  dev_.line.area.value = 2;
  Params({{kDioRS, 4}});
  ASSERT_EQ(dev_.anodeInt, 4);
  Fill(99);
  EvalAt(0.6);
  EXPECT_DOUBLE_EQ(cells_[AA][0], 0.5);  // GS AREA = 2/4
  EXPECT_DOUBLE_EQ(cells_[AiA][0], -0.5);
  EXPECT_DOUBLE_EQ(cells_[AAi][0], -0.5);
  EXPECT_DOUBLE_EQ(cells_[AiAi][0], 0.5 + dev_.gd);
  // fullLoad 0: the constant cells keep what they hold.
  Fill(99);
  SetJunction(0.6);
  DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 0, kT27);
  EXPECT_EQ(cells_[AA][0], 99);
  EXPECT_EQ(cells_[AiA][0], 99);
  EXPECT_EQ(cells_[AAi][0], 99);
  EXPECT_DOUBLE_EQ(cells_[AiAi][0], 0.5 + dev_.gd);
}

// GD must be the derivative of ID in every region: checked against central
// differences of the load's own current.
TEST_F(DiodeLoadTest, ConductanceIsTheDerivativeOfTheCurrent) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> params;
    double area;
    std::vector<double> vds;
  };
  const std::vector<Case> cases = {
      {"ideal", {{kDioIS, 1e-14}, {kDioN, 1.3}}, 1, {0.75, 0.3, 0.01, -0.1, -5}},
      {"recombination", {{kDioISR, 1e-10}, {kDioNR, 2}, {kDioM, 0.4}, {kDioVJ, 0.7}}, 1.5,
       {0.6, 0.2, -0.02, -0.3, -1}},
      {"high injection", {{kDioIS, 1e-12}, {kDioIKF, 1e-3}}, 2, {0.8, 0.65, 0.45}},
      {"breakdown with two knees",
       {{kDioBV, 6}, {kDioIBV, 1e-4}, {kDioNBV, 1.5}, {kDioIBVL, 1e-7}, {kDioNBVL, 4}},
       1,
       {-6.3, -5.9, -5.5, -0.2, -0.1, -0.01}},
      {"everything", {{kDioISR, 1e-11}, {kDioIKF, 1e-2}, {kDioBV, 3}, {kDioIBV, 1e-3}}, 0.5, {0.7, -0.05, -3.1}},
  };
  for (const Case& c : cases) {
    dev_.line.area.value = c.area;
    Params(c.params);
    for (double vd : c.vds) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(vd));
      const double h = 1e-6;
      EvalAt(vd + h);
      const double up = dev_.id;
      EvalAt(vd - h);
      const double down = dev_.id;
      EvalAt(vd);
      const double slope = (up - down) / (2 * h);
      EXPECT_NEAR(dev_.gd, slope, 1e-5 * std::fabs(dev_.gd) + 1e-18);
    }
  }
}

TEST_F(DiodeLoadTest, RegionsOfTheCurrent) {
  // High injection: ID sqrt(K/(K + ID)) for positive currents only.
  Params({{kDioIS, 1e-12}, {kDioIKF, 1e-3}});
  EvalAt(0.7);
  double gd = 0;
  const double ideal = IdealCurrent(0.7, P(kDioIS), 1, 1, 0, &gd);
  const double knee = P(kDioIKF);
  EXPECT_NEAR(dev_.id, ideal * std::sqrt(knee / (knee + ideal)) + 1e-12 * 0.7, 1e-12 * ideal);
  EvalAt(-0.5);
  EXPECT_DOUBLE_EQ(dev_.id, -P(kDioIS) - 0.5e-12);

  // Breakdown well past the knee: -IS - IBV exp((-VD - BV)/(NBV vt)) + GMIN VD.
  Params({{kDioBV, 5}, {kDioIBV, 1e-3}, {kDioNBV, 2}});
  EvalAt(-5.1);
  EXPECT_NEAR(dev_.id, -double(1e-14f) - double(1e-3f) * std::exp(0.1 / (2 * kVt27)) - 1e-12 * 5.1, 1e-15);

  // With recombination, no GMIN: at VD = -1, below -10 NR vt,
  // ID = -IS - ISR ((1 + 1/VJ)^2 + 0.005)^(M/2).
  Params({{kDioISR, 1e-10}, {kDioVJ, 0.8}, {kDioM, 0.5}});
  EvalAt(-1);
  const double t = 1 + 1 / double(0.8f);
  EXPECT_NEAR(dev_.id, -double(1e-14f) - double(1e-10f) * std::pow(t * t + 0.005, 0.25), 1e-22);
}

// CAP must be the derivative of Q on both sides of FC VJ, for the special
// forms M = 0.5 and M = 1 and the general power form; the transit time adds
// TT ID to Q and TT GD to CAP.
TEST_F(DiodeLoadTest, CapacitanceIsTheDerivativeOfTheCharge) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> params;
    std::vector<double> vds;
  };
  const std::vector<Case> cases = {
      {"M 0.5", {{kDioCJO, 2e-12}, {kDioVJ, 0.8}}, {-2, 0.2, 0.39, 0.41, 0.7}},
      {"M 1", {{kDioCJO, 2e-12}, {kDioVJ, 0.8}, {kDioM, 1}, {kDioFC, 0.6}}, {-1, 0.3, 0.47, 0.49, 0.6}},
      {"M 0.4999", {{kDioCJO, 2e-12}, {kDioVJ, 0.8}, {kDioM, 0.4999}}, {-2, 0.2, 0.41}},
      {"M 0.33 with TT", {{kDioCJO, 1e-12}, {kDioM, 0.33}, {kDioTT, 5e-9}, {kDioIS, 1e-14}}, {-3, 0.5, 0.65}},
  };
  for (const Case& c : cases) {
    Params(c.params);
    for (double vd : c.vds) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(vd));
      const double h = 1e-6;
      EvalAt(vd + h);
      const double up = Slot(0).q;
      EvalAt(vd - h);
      const double down = Slot(0).q;
      EvalAt(vd);
      EXPECT_NEAR(dev_.cap, (up - down) / (2 * h), 1e-6 * dev_.cap);
      EXPECT_EQ(Slot(0).iq, 0.0);
    }
  }
  // M = 0.5 below FC VJ: Q = 2 VJ CJO (1 - sqrt(1 - VD/VJ)), CAP = CJO/sqrt(1 - VD/VJ).
  Params({{kDioCJO, 2e-12}, {kDioVJ, 0.8}});
  EvalAt(-1.2);
  const double cj = 2e-12f, vj = 0.8f;
  EXPECT_NEAR(Slot(0).q, 2 * vj * cj * (1 - std::sqrt(1 + 1.2 / vj)), 1e-24);
  EXPECT_NEAR(dev_.cap, cj / std::sqrt(1 + 1.2 / vj), 1e-24);
  // The general form at M = 0.4999 is close to the square-root form.
  const double q05 = Slot(0).q;
  Params({{kDioCJO, 2e-12}, {kDioVJ, 0.8}, {kDioM, 0.4999}});
  EvalAt(-1.2);
  EXPECT_NEAR(Slot(0).q / q05, 1, 1e-3);
  EXPECT_NE(Slot(0).q, q05);
}

TEST_F(DiodeLoadTest, InitialisationModesChooseTheJunctionVoltage) {
  Params({{kDioIS, 1e-14}});
  const double vcrit = DiodeWork(model_)->vcrit;
  struct Case {
    const char* what;
    int analysis, mode, off, nosolv;
    double ic;  // NOT_GIVEN: not written
    double expect;
  };
  // The solution says 0.55 V, the previous time point 0.42 V.
  const Case cases[] = {
      {"junction", SOLVE_BIAS, LOAD_JUNCTION, 0, 0, NOT_GIVEN, vcrit},
      {"junction, off", SOLVE_BIAS, LOAD_JUNCTION, 1, 0, NOT_GIVEN, 0},
      {"junction, UIC with IC", SOLVE_TRAN_BIAS, LOAD_JUNCTION, 0, 1, 0.3, 0.3},
      {"junction, UIC without IC", SOLVE_TRAN_BIAS, LOAD_JUNCTION, 0, 1, NOT_GIVEN, 0},
      {"junction, IC without UIC", SOLVE_TRAN_BIAS, LOAD_JUNCTION, 0, 0, 0.3, vcrit},
      {"fix, off", SOLVE_BIAS, LOAD_FIX, 1, 0, NOT_GIVEN, 0},
      {"transient start", SOLVE_TRAN_POINT, LOAD_TRAN_INIT, 0, 0, NOT_GIVEN, 0.42},
      {"small signal", SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, 0, NOT_GIVEN, 0.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev_.line.off = c.off;
    dev_.line.ic[0].value = c.ic;
    gTranCtx.NOSOLV = c.nosolv;
    gTranCtx.DELTA = 1e-9;
    gTranCtx.DELTAOLD[1] = 1e-9;
    SetIntegCoefs(1, INTEG_TRAPEZOIDAL);
    for (DiodeState& s : dev_.state) s = DiodeState{0, 0, 0.42};
    SetJunction(0.55);
    EXPECT_EQ(DiodeLoad(&dev_.line.head, c.analysis, c.mode, 1, kT27), 0);
    EXPECT_DOUBLE_EQ(Slot(0).vd, c.expect);
  }
}

TEST_F(DiodeLoadTest, IterationConvergesBypassesAndLimits) {
  Params({{kDioIS, 1e-14}});
  // A first evaluation never counts as converged (its estimate comes from
  // nothing); the same voltage again converges.
  for (DiodeState& s : dev_.state) s = DiodeState{0, 0, 0.6};
  SetJunction(0.6);
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 1);
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 0);
  // Nothing moved and the cells were not cleared: bypass, nothing written.
  Fill(99);
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 0, kT27), 0);
  for (auto& c : cells_) EXPECT_EQ(c[0], 99);
  // A full load never bypasses.
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 0);
  EXPECT_DOUBLE_EQ(cells_[KK][0], dev_.gd);
  // Nor does a predictor step whose step differs from the previous one.
  gTranCtx.DELTA = 2e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  Fill(99);
  Slot(1).vd = 0.6;
  Slot(2).vd = 0.6;
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_DC_SWEEP, LOAD_PREDICT, 0, kT27), 0);
  EXPECT_DOUBLE_EQ(cells_[KK][0], dev_.gd);

  // A jump from 0 to 3 V is cut to vt ln(3/vt) and reported.
  const double vt = kVt27;
  for (DiodeState& s : dev_.state) s = DiodeState{0, 0, 0};
  SetJunction(3);
  EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 1);
  EXPECT_DOUBLE_EQ(Slot(0).vd, vt * std::log(3 / vt));
}

// Breakdown limiting works on the reverse voltage beyond BV, against each
// knee; the result closer to the previous value is taken.
TEST_F(DiodeLoadTest, BreakdownLimitingTakesTheCloserKnee) {
  const double vt = kVt27;
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> params;
    double expectVr;  // limited reverse voltage beyond BV
  };
  // From VD = -BV (reverse voltage 0) to VD = -BV - 3: the junction rule
  // with vold = 0 gives vte ln(3/vte) for each knee's vte = NB vt (its
  // vcrit is far below 3 V).
  const Case cases[] = {
      {"one knee", {{kDioBV, 5}, {kDioIBV, 1e-3}, {kDioNBV, 2}}, 2 * vt * std::log(3 / (2 * vt))},
      {"second knee closer",
       {{kDioBV, 5}, {kDioIBV, 1e-3}, {kDioNBV, 2}, {kDioIBVL, 1e-6}, {kDioNBVL, 1}},
       vt * std::log(3 / vt)},
      {"first knee closer",
       {{kDioBV, 5}, {kDioIBV, 1e-3}, {kDioNBV, 1}, {kDioIBVL, 1e-6}, {kDioNBVL, 3}},
       vt * std::log(3 / vt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Params(c.params);
    for (DiodeState& s : dev_.state) s = DiodeState{0, 0, -5};
    SetJunction(-8);
    EXPECT_EQ(DiodeLoad(&dev_.line.head, SOLVE_BIAS, LOAD_FLOAT, 1, kT27), 1);
    EXPECT_NEAR(Slot(0).vd, -(c.expectVr + 5), 1e-12);
  }
}

TEST_F(DiodeLoadTest, TransientStepIntegratesTheCharge) {
  Params({{kDioCJO, 1e-12}, {kDioTT, 1e-9}});
  gTranCtx.DELTA = 1e-9;
  gTranCtx.DELTAOLD[1] = 1e-9;
  SetIntegCoefs(1, INTEG_TRAPEZOIDAL);  // order 1: backward Euler, x' = (x0 - x1)/h
  // First point: the history takes the present charge, no charge current.
  SetJunction(0.5);
  for (DiodeState& s : dev_.state) s = DiodeState{0, 0, 0.5};
  DiodeLoad(&dev_.line.head, SOLVE_TRAN_POINT, LOAD_TRAN_INIT, 1, kT27);
  EXPECT_EQ(Slot(1).q, Slot(0).q);
  EXPECT_EQ(Slot(2).q, Slot(0).q);
  EXPECT_EQ(Slot(0).iq, 0.0);
  // Next point, 0.6 V: IQ = (Q(0.6) - Q(0.5))/h, GD gains CAP/h.
  AdvanceStateSlot();
  const double q1 = Slot(1).q;
  EvalAt(0.6);
  const double q = Slot(0).q, cap = dev_.cap, gdStatic = dev_.gd, idStatic = dev_.id;
  Slot(0).vd = 0.6;
  SetJunction(0.6);
  DiodeLoad(&dev_.line.head, SOLVE_TRAN_POINT, LOAD_FLOAT, 1, kT27);
  EXPECT_DOUBLE_EQ(Slot(0).iq, (q - q1) / 1e-9);
  EXPECT_DOUBLE_EQ(dev_.id, idStatic + (q - q1) / 1e-9);
  EXPECT_DOUBLE_EQ(dev_.gd, gdStatic + cap / 1e-9);
}

TEST_F(DiodeLoadTest, SmallSignalLoadWritesConductancesAndSusceptances) {
  dev_.line.area.value = 2;
  Params({{kDioRS, 4}, {kDioCJO, 1e-12}});
  EvalAt(0.6);
  const double gd = dev_.gd, cap = dev_.cap;
  ASSERT_GT(cap, 0);
  Fill(99);
  const double omega = 2 * M_PI * 1e6;
  DiodeAcLoad(&dev_.line.head, omega);
  struct Expect {
    int cell;
    double re, im;
  };
  const Expect expects[] = {{KK, gd, omega * cap},         {AiK, -gd, -omega * cap}, {KAi, -gd, -omega * cap},
                            {AiAi, 0.5 + gd, omega * cap}, {AA, 0.5, 0},             {AiA, -0.5, 0},
                            {AAi, -0.5, 0}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.cell);
    EXPECT_DOUBLE_EQ(cells_[e.cell][0], e.re);
    EXPECT_DOUBLE_EQ(cells_[e.cell][1], e.im);
  }
  // The right-hand side is not the small-signal load's.
  EXPECT_EQ(cells_[RK][0], 99);
  EXPECT_EQ(cells_[RAi][0], 99);
}

// A zero VJ aborts the run at the first charge computation.
class DiodeAbort : public CircuitRunTest {};
TEST_F(DiodeAbort, ZeroVJAbortsAtTheChargeComputation) {
  OpenRun("abort\nV1 1 0 1\n.END\n");
  const ModelRec* tmpl = DevParamTemplate('D');
  ASSERT_NE(tmpl, nullptr);
  std::vector<unsigned char> bytes(kDiodeModelBytes);
  auto* model = reinterpret_cast<ModelRec*>(bytes.data());
  std::memcpy(static_cast<void*>(model), tmpl, kDiodeModelBytes);
  model->cells[kDioVJ].value = 0;
  DiodeCheckModel(model);
  DiodeDevice dev;
  std::memset(static_cast<void*>(&dev), 0, sizeof dev);
  char name[] = "DBAD";
  double cells[9][2] = {};
  dev.line.head.name = name;
  dev.line.nodes[0] = 2;
  dev.line.nodes[1] = 3;
  dev.line.area.value = 1;
  dev.model = model;
  dev.anodeInt = 2;
  double** p[] = {&dev.cAA, &dev.cAAi, &dev.cKK, &dev.cKAi, &dev.cAiA, &dev.cAiK, &dev.cAiAi, &dev.rhsK, &dev.rhsAi};
  for (int i = 0; i < 9; ++i) *p[i] = cells[i];
  // The abort frees the solution with the run's other analysis blocks.
  ASSERT_EQ(PrevSolutionAlloc(3, 0), 1);
  EXPECT_FALSE(Try([&] { DiodeLoad(&dev.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, kT27); }));
  EXPECT_NE(listing_.find("PNJCHG:  divide by zero in DBAD"), std::string::npos) << listing_;
  EXPECT_EQ(PrevSolution, nullptr);
}

// The same through the sparse matrix's own cells: the diode's imaginary
// parts land in MatCell::im of a cell it shares an entry for and in the
// element's value of an entry where it is the first requester; writes of
// ground entries reach the scratch cell's real part only.
class DiodeMatrix : public CircuitRunTest {};
TEST_F(DiodeMatrix, SmallSignalLoadWritesTheComplexCellsOfTheMatrix) {
  OpenRun("matrix\nV1 1 0 1\n.END\n");
  std::vector<unsigned char> bytes(kDiodeModelBytes);
  auto* model = reinterpret_cast<ModelRec*>(bytes.data());
  std::memcpy(static_cast<void*>(model), DevParamTemplate('D'), kDiodeModelBytes);
  model->cells[kDioRS].value = 4;
  model->cells[kDioCJO].value = 1e-12f;
  DiodeCheckModel(model);
  // D1 from 2 to 3 with its internal anode 4; D2 from 3 to ground.
  DiodeDevice d1, d2;
  std::memset(static_cast<void*>(&d1), 0, sizeof d1);
  std::memset(static_cast<void*>(&d2), 0, sizeof d2);
  char n1[] = "D1", n2[] = "D2";
  d1.line.head.name = n1;
  d1.line.nodes[0] = 2;
  d1.line.nodes[1] = 3;
  d1.anodeInt = 4;
  d2.line.head.name = n2;
  d2.line.nodes[0] = 3;
  d2.line.nodes[1] = 1;
  d2.anodeInt = 5;
  for (DiodeDevice* d : {&d1, &d2}) {
    d->line.area.value = 1;
    d->model = model;
  }
  ASSERT_EQ(MatSetup(5), 1);
  ASSERT_EQ(DiodeReserveMatrix(&d1.line.head), 1);
  ASSERT_EQ(DiodeReserveMatrix(&d2.line.head), 1);
  double* other = nullptr;
  ASSERT_EQ(IndxCl(&other, 3, 3), 1);  // someone else asked for (3,3) first
  ASSERT_EQ(DiodeMatrixPointers(&d1.line.head), 1);
  ASSERT_EQ(DiodeMatrixPointers(&d2.line.head), 1);
  ASSERT_EQ(PrevSolutionAlloc(5, 0), 1);
  PrevSolution[4] = 0.65;  // junction of D1
  PrevSolution[3] = 0.05;
  PrevSolution[5] = 0.6;   // junction of D2
  DiodeLoad(&d1.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, kT27);
  DiodeLoad(&d2.line.head, SOLVE_BIAS, LOAD_SMALL_SIGNAL, 1, kT27);
  gMat.headers[0].value = 0.0;
  const double omega = 1e6;
  DiodeAcLoad(&d1.line.head, omega);
  DiodeAcLoad(&d2.line.head, omega);
  const double gd = d1.gd, xc = omega * d1.cap;
  ASSERT_GT(xc, 0);
  // (3,3) holds the other requester's cell0, then D2's (A,A) and D1's (K,K)
  // as extra cells.
  const MatCell* kk = nullptr;
  for (const MatCell* c = MatFindElement(3, 3)->extraCells; c != nullptr; c = c->next)
    if (&c->re == d1.cKK) kk = c;
  ASSERT_NE(kk, nullptr);
  EXPECT_DOUBLE_EQ(kk->re, gd);
  EXPECT_DOUBLE_EQ(kk->im, xc);
  MatElement* ii = MatFindElement(4, 4);
  EXPECT_DOUBLE_EQ(ii->cell0, 0.25 + gd);  // D1's (A',A'): the first requester
  EXPECT_DOUBLE_EQ(ii->value, xc);
  MatElement* ki = MatFindElement(3, 4);
  EXPECT_DOUBLE_EQ(ki->value, -xc);
  EXPECT_DOUBLE_EQ(MatFindElement(2, 4)->value, 0.0);
  EXPECT_DOUBLE_EQ(MatFindElement(2, 4)->cell0, -0.25);
  EXPECT_EQ(gMat.headers[0].value, 0.0) << "a ground entry's imaginary part went next to the scratch cell";
  PrevSolutionFree();
  MatFree();
}

// --- whole jobs --------------------------------------------------------------------------

class DiodeJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
  // The node voltages of the first node voltage table.
  std::map<std::string, double> Nodes() const {
    std::map<std::string, double> t;
    const size_t at = listing_.find(" NODE   VOLTAGE");
    if (at == std::string::npos) return t;
    const size_t end = listing_.find("VOLTAGE SOURCE CURRENTS", at);
    const std::string part = listing_.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (const std::vector<std::string>& m :
         kstv::testing::AllMatches(part, R"(\(\s*([^)\s]+)\)\s*(-?[0-9.]+(?:E[-+][0-9]+)?))"))
      t[m[1]] = std::stod(m[2]);
    return t;
  }
};

// Each circuit: a source through a resistor into a diode. The solved node
// voltage must satisfy the resistor-diode current balance written out from
// the device equations (residual relative to the current), and agree with
// ngspice's .op within 0.1 %.
TEST_F(DiodeJob, BiasPointsSatisfyTheDiodeEquationAndAgreeWithNgspice) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // read the same way by both simulators
    std::string temp;                // .TEMP value, empty for 27 C
    double supply, r;                // V1 and R1 into node 2
    double is, n, rs, area, bv, ibv;
    bool reversed;                   // anode at ground, cathode at node 2
    // ngspice writes a diode's area as a keyword ("area=2"); the line of
    // ours and the line of theirs, when they differ.
    std::pair<std::string, std::string> spelling = {};
  };
  const std::vector<Case> cases = {
      {"forward", {"V1 1 0 DC 5", "R1 1 2 1k", "D1 2 0 DF", ".MODEL DF D IS=1e-14 N=1.05"}, "",
       5, 1e3, 1e-14, 1.05, 0, 1, 0, 0, false},
      // 100 V into the junction: the first iterations are cut by the
      // junction rule.
      {"hard forward", {"V1 1 0 DC 100", "R1 1 2 100", "D1 2 0 DF", ".MODEL DF D IS=1e-14"}, "",
       100, 100, 1e-14, 1, 0, 1, 0, 0, false},
      // OFF holds the junction at 0 V for the first two iterations only.
      {"forward, off", {"V1 1 0 DC 5", "R1 1 2 1k", "D1 2 0 DF OFF", ".MODEL DF D IS=1e-14"}, "",
       5, 1e3, 1e-14, 1, 0, 1, 0, 0, false},
      {"reverse", {"V1 1 0 DC 5", "R1 1 2 1MEG", "D1 0 2 DR", ".MODEL DR D IS=1e-6"}, "",
       5, 1e6, 1e-6, 1, 0, 1, 0, 0, true},
      {"breakdown", {"V1 1 0 DC 10", "R1 1 2 1k", "D1 0 2 DZ", ".MODEL DZ D IS=1e-14 BV=5.6 IBV=1e-3"}, "",
       10, 1e3, 1e-14, 1, 0, 1, 5.6, 1e-3, true},
      {"series resistance and area",
       {"V1 1 0 DC 2", "R1 1 2 100", "D1 2 0 DRS 2", ".MODEL DRS D IS=1e-12 RS=10 N=1.2"}, "",
       2, 100, 1e-12, 1.2, 10, 2, 0, 0, false, {"D1 2 0 DRS 2", "D1 2 0 DRS area=2"}},
      {"forward at 77 C", {"V1 1 0 DC 5", "R1 1 2 1k", "D1 2 0 DF", ".MODEL DF D IS=1e-14"}, "77",
       5, 1e3, 1e-14, 1, 0, 1, 0, 0, false},
  };
  const bool ngspice = kstv::testing::NgspiceAvailable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ours = std::string(c.what) + "\n.OPTIONS NUMDGT=8\n";
    std::string theirs = std::string(c.what) + "\n";
    for (const std::string& l : c.lines) {
      ours += l + "\n";
      theirs += (l == c.spelling.first ? c.spelling.second : l) + "\n";
    }
    if (!c.temp.empty()) ours += ".TEMP " + c.temp + "\n", theirs += ".temp " + c.temp + "\n";
    ours += ".OP\n.END\n";
    theirs += ".control\nset numdgt=12\nop\nprint v(2)\n.endc\n.end\n";

    ASSERT_EQ(Analyze(ours), 0) << listing_;
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.count("2"), 1u) << listing_;
    const double v2 = nodes.at("2");

    // The balance: the resistor current leaves into the diode (anode to
    // cathode when forward, cathode to anode when reversed).
    const double tK = (c.temp.empty() ? 27.0 : std::stod(c.temp)) + kZeroCelsiusK;
    const double vt = kBoltzmannOverQ * tK;
    const double ratio = tK / kT27;
    const double isT = c.is * std::exp((ratio - 1) * 1.11 / (c.n * vt)) * std::pow(ratio, 3 / c.n);
    const double ir = (c.supply - v2) / c.r;
    const double idiode = c.reversed ? -ir : ir;
    const double vj = (c.reversed ? -v2 : v2) - idiode * c.rs / c.area;
    const double nvt = c.n * vt;
    double model = vj < -10 * nvt ? -isT * c.area : isT * c.area * (std::exp(vj / nvt) - 1);
    model += 1e-12 * vj;
    if (c.bv != 0 && vj <= -1e-30) {
      double ib = c.ibv * c.area * std::exp(-(vj + c.bv) / vt);
      const double x = vj / (10 * vt);
      if (x > -1) ib *= (2 * x + 3) * x * x;
      model -= ib;
    }
    // The solved voltage carries NUMDGT = 8 digits; the exponential
    // magnifies that rounding by I / (nvt) per volt.
    const double dv = 1e-7 * std::max(1.0, std::fabs(v2));
    const double allowed = 2e-3 * std::fabs(idiode) + std::fabs(idiode) / nvt * dv + 1e-15;
    EXPECT_NEAR(model, idiode, allowed) << "V(2) = " << v2 << "\n" << listing_;

    if (ngspice) {
      kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
      ASSERT_TRUE(run.started);
      const std::optional<double> want = kstv::testing::NgspiceValue(run.output, "v(2)");
      ASSERT_TRUE(want.has_value()) << run.output;
      EXPECT_NEAR(v2, *want, 1e-3 * std::fabs(*want)) << run.output;
    }
    if (!c.temp.empty()) {
      // The model moved to the circuit temperature is reported.
      EXPECT_NE(listing_.find(" **** DIODE MODEL PARAMETERS\n NAME          IS         VJ        CJO         RS"
                              "        IKF         BV\n"),
                std::string::npos)
          << listing_;
    }
    Finish();
  }
  KSTV_REQUIRE_TOOL(ngspice, "ngspice");
}

}  // namespace diode_test
}  // namespace
