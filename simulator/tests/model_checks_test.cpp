// Model checks after reading: switch, core, transmission-line and IGBT
// models, the transient defaults of independent sources, DIGFREQ and the
// model listing switch NOMOD.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/devices/device_kind.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace model_checks_test {

class ModchkRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
  }
  // The checks may leave blocks of their own; the count is not asked here.
  void FreeRun() override {
    CircuitFree();
    RunRecordsFree();
    RunTeardown();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("modchk", lines));
    if (!running_) return;
    ModelReaderReset();
    try {
      BeginCircuit(&start_, &mc_);
    } catch (const SimAbort& a) {
      FAIL() << "aborted " << a.code() << "\n" << listing_;
    }
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    ReverseReaderLists();
    listing_.clear();
  }
  // Runs pass 1 of the checks; true when it ended the run.
  bool Check() {
    try {
      CheckAllModels(1);
    } catch (const SimAbort&) {
      return true;
    }
    return false;
  }
  static float Value(ModelRec* m, const char* param) {
    int i = ModelParamIndex(m->type, param);
    return i < 0 ? -99.0f : m->cells[m->type->params[i].cell].value;
  }
  bool Reported(const std::string& text) const { return listing_.find(text) != std::string::npos; }
  SourceRec* Source(const char* name) {
    for (DeviceRec* d = GetHeads(name[0]); d; d = d->link)
      if (std::strcmp(d->name, name) == 0) return reinterpret_cast<SourceRec*>(d);
    ADD_FAILURE() << name;
    return nullptr;
  }
};

TEST_F(ModchkRun, SwitchChecksReportEachFaultAndKeepGoing) {
  Read({".MODEL S1 VSWITCH VON=1 VOFF=1", ".MODEL S2 VSWITCH RON=1 ROFF=1", ".MODEL S3 VSWITCH RON=0",
        ".MODEL S4 VSWITCH ROFF=1e13", ".MODEL W1 ISWITCH ION=1m IOFF=1m RON=5 ROFF=5"});
  gOptions.gmin = 1e-12;
  EXPECT_FALSE(Check());
  const char* expected[] = {
      "ERROR -- |VON - VOFF| too small for VSWITCH model S1",
      "ERROR -- RON = ROFF for VSWITCH model S2",
      "ERROR -- RON or ROFF less than or equal to zero for VSWITCH model S3",
      "ERROR -- RON or ROFF greater than 1/GMIN for VSWITCH model S4",
      "ERROR -- |ION - IOFF| too small for ISWITCH model W1",
      "ERROR -- RON = ROFF for ISWITCH model W1",
  };
  for (const char* e : expected) EXPECT_TRUE(Reported(e)) << e << "\n" << listing_;
  // S1 fails only the first test.
  std::size_t n = 0;
  for (std::size_t at = listing_.find("model S1"); at != std::string::npos; at = listing_.find("model S1", at + 1)) ++n;
  EXPECT_EQ(n, 1u) << listing_;
  EXPECT_TRUE(g_runFlags.errorSeen);
  // With errors in the run the derived values are left alone.
  EXPECT_EQ(ModelFind('S', "S4")->switchValues[1], 0.0);
}

TEST_F(ModchkRun, GoodSwitchGetsItsDerivedValues) {
  Read({".MODEL S1 VSWITCH RON=10 ROFF=1e5 VON=2 VOFF=0.5", ".MODEL W1 ISWITCH"});
  EXPECT_FALSE(Check());
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  ModelRec* s = ModelFind('S', "S1");
  EXPECT_DOUBLE_EQ(s->switchValues[0], 1.25);
  EXPECT_NEAR(s->switchValues[1], std::log(1e4), 1e-9);
  EXPECT_NEAR(s->switchValues[2], -std::log(1e6) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(s->switchValues[3], 1.5);
  ModelRec* w = ModelFind('W', "W1");  // defaults: ION 1m, IOFF 0
  EXPECT_NEAR(w->switchValues[0], 0.5e-3, 1e-10);  // from 32-bit cells
  EXPECT_NEAR(w->switchValues[3], 1e-3, 1e-10);
}

TEST_F(ModchkRun, CoreLevelOneIsAnError) {
  Read({".MODEL K2 CORE", ".MODEL K1 CORE LEVEL=1"});
  EXPECT_FALSE(Check());
  EXPECT_TRUE(Reported("ERROR -- Invalid model Level for CORE K1")) << listing_;
  EXPECT_FALSE(Reported("CORE K2")) << listing_;
}

TEST_F(ModchkRun, TlineDescriptions) {
  struct Case {
    const char* line;
    const char* message;  // null: accepted
  } cases[] = {
      {".MODEL T1 TRN Z0=50 TD=1n", nullptr},
      {".MODEL T1 TRN Z0=50 F=1meg NL=0.25", nullptr},
      {".MODEL T1 TRN R=0 L=1u G=0 C=1p LEN=1", nullptr},
      {".MODEL T1 TRN Z0={50} TD={1n}", nullptr},
      {".MODEL T1 TRN Z0=50 TD=1n F=1meg", "Conflicting Tline model parameters for T1"},
      {".MODEL T1 TRN Z0=50", "Incomplete Tline model parameters for T1"},
      {".MODEL T1 TRN L=1u C=1p G=0", "Incomplete Tline model parameters for T1"},
      {".MODEL T1 TRN Z0=50 TD=0", "Incomplete Tline model parameters for T1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read({c.line});
    const bool ended = Check();
    EXPECT_EQ(ended, c.message != nullptr) << listing_;
    if (c.message) {
      EXPECT_TRUE(Reported(c.message)) << listing_;
    }
    TearDown();
    running_ = false;
  }
}

TEST_F(ModchkRun, IgbtMinimumsWithoutReport) {
  Read({".MODEL Z1 NIGBT NB=0.5 MUN=-1 CGS=0 COXD=1e-9"});
  EXPECT_FALSE(Check());
  ModelRec* z = ModelFind('Z', "Z1");
  EXPECT_EQ(Value(z, "NB"), 1.0f);
  EXPECT_EQ(Value(z, "MUN"), 1e-4f);
  EXPECT_EQ(Value(z, "CGS"), 1e-15f);
  EXPECT_EQ(Value(z, "COXD"), 1e-9f);
  EXPECT_TRUE(ModelValueNotGiven(Value(z, "MUP")));  // left for the device model's default
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

TEST_F(ModchkRun, SourceDefaultsWithoutTran) {
  Read({"V1 1 0 PULSE(0 1)", "V2 2 0 PULSE(0 1 2n 0 0 5n)", "I1 1 0 SIN(0 1)", "R1 1 0 1", "R2 2 0 1"});
  EXPECT_FALSE(Check());
  EXPECT_EQ(gAnalyses.tran.finalTime, 1e-9);
  EXPECT_EQ(gAnalyses.tran.printStep, 1e-9);
  double* v = SourceTranValues(Source("V1"));  // V1 V2 TD TR TF PW PER
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 1e-9);
  EXPECT_EQ(v[4], 1e-9);
  EXPECT_EQ(v[5], 1e-9);
  EXPECT_DOUBLE_EQ(v[6], 3e-9);  // the larger of TSTOP and TR + TF + PW
  double* v2 = SourceTranValues(Source("V2"));
  EXPECT_EQ(v2[2], 2e-9);
  EXPECT_EQ(v2[3], 1e-9);  // written 0: missing
  EXPECT_EQ(v2[5], 5e-9);
  EXPECT_DOUBLE_EQ(v2[6], 7e-9);
  double* s = SourceTranValues(Source("I1"));  // VO VA FREQ TD DF PHASE
  EXPECT_DOUBLE_EQ(s[2], 1e9);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(s[5], 0);
}

TEST_F(ModchkRun, SourceDefaultsFromTran) {
  Read({"V1 1 0 EXP(0 1 1u)", "V2 2 0 SFFM(0 1)", "V3 3 0 PULSE(0 1 0 1n 1n 1m)", ".TRAN 10n 1u", "R1 1 0 1",
        "R2 2 0 1", "R3 3 0 1"});
  EXPECT_FALSE(Check());
  double* e = SourceTranValues(Source("V1"));  // V1 V2 TD1 TC1 TD2 TC2
  EXPECT_EQ(e[2], 1e-6);
  EXPECT_EQ(e[3], 10e-9);
  EXPECT_DOUBLE_EQ(e[4], 1e-6 + 10e-9);
  EXPECT_EQ(e[5], 10e-9);
  double* f = SourceTranValues(Source("V2"));  // VO VA FC MDI FS
  EXPECT_DOUBLE_EQ(f[2], 1e6);
  EXPECT_EQ(f[3], 0);
  EXPECT_DOUBLE_EQ(f[4], 1e6);
  double* p = SourceTranValues(Source("V3"));
  EXPECT_DOUBLE_EQ(p[6], 1e-3 + 2e-9);  // PW longer than TSTOP
}

TEST_F(ModchkRun, DigfreqBoundByFinalTime) {
  Read({".OPTIONS DIGFREQ=1e10", ".TRAN 1 1e6", "R1 1 0 1"});
  EXPECT_FALSE(Check());
  EXPECT_EQ(gOptions.digfreq, 1e9);
}

TEST_F(ModchkRun, NomodSuppressesTheListingButNotTheChecks) {
  Read({".OPTIONS NOMOD", ".MODEL K1 CORE LEVEL=1", ".MODEL R1 RES R=2"});
  EXPECT_FALSE(Check());
  EXPECT_FALSE(Reported("MODEL PARAMETERS")) << listing_;
  EXPECT_TRUE(Reported("Invalid model Level for CORE K1")) << listing_;
}

TEST_F(ModchkRun, ListingAfterTheChecks) {
  Read({".MODEL R1 RES R=2"});
  EXPECT_FALSE(Check());
  EXPECT_TRUE(Reported(" ****     Resistor MODEL PARAMETERS")) << listing_;
}

// Every letter with a model check answers 1, the others 0; the
// semiconductor kinds are checked by their own routines.
TEST_F(ModchkRun, LettersWithAModelCheck) {
  Read({".MODEL B1 GASFET", ".MODEL D1 D", ".MODEL J1 NJF", ".MODEL M1 NMOS", ".MODEL Q1 NPN", ".MODEL R1 RES"});
  const struct {
    int letter;  // as asked (either case)
    const char* model;
  } semiconductors[] = {{'B', "B1"}, {'d', "D1"}, {'J', "J1"}, {'M', "M1"}, {'Q', "Q1"}};
  for (const auto& s : semiconductors)
    EXPECT_EQ(ModelCheck(s.letter, ModelFind(std::toupper(s.letter), s.model)), 1) << char(s.letter);
  for (int c : {'N', 'O', 'U'}) EXPECT_EQ(ModelCheck(c, nullptr), 1) << char(c);
  EXPECT_EQ(ModelCheck('R', ModelFind('R', "R1")), 0);
  EXPECT_EQ(ModelCheck('C', nullptr), 0);
}

ModelRec* gChecked = nullptr;
int gSetups = 0;
// The diode's model check and its devices' set-up are reached through its
// row of the device table: pass 1 checks the model and sets the one diode
// up, the sweep re-check (pass 2) sets no devices up.
TEST_F(ModchkRun, TheDiodeRowChecksTheModelAndSetsTheDeviceUp) {
  Read({".MODEL D1 D", "DA 1 0 D1", "R1 1 0 1k"});
  DeviceKind* diode = DeviceKindOf('D');
  const DeviceKind saved = *diode;
  diode->checkModel = [](ModelRec* m) { gChecked = m; };
  diode->makeNodes = [](DeviceRec*) { ++gSetups; };
  EXPECT_FALSE(Check());
  EXPECT_EQ(gChecked, ModelFind('D', "D1"));
  EXPECT_EQ(gSetups, 1);
  gSetups = 0;
  CheckAllModels(2);  // the sweep re-check sets no devices up
  EXPECT_EQ(gSetups, 0);
  *diode = saved;
}

// The diode's own check reports a junction potential that is not positive.
TEST_F(ModchkRun, TheDiodeCheckReportsItsModelFaults) {
  Read({".MODEL DV D(VJ=0)"});
  Check();
  EXPECT_TRUE(Reported("VJ must be greater than zero for model DV")) << listing_;
}

// The circuit checks set the devices up after the first model check: a
// diode with series resistance gets one internal node behind the user nodes,
// one without none. The re-check of a sweep point (pass 2) makes no further
// nodes.
TEST_F(ModchkRun, PassOneGivesADiodeWithSeriesResistanceItsInternalNode) {
  Read({".MODEL DR D(RS=10)", ".MODEL DZ D", "D1 1 0 DR", "D2 1 0 DZ", "R1 1 0 1k"});
  gVarCounts = VariableCounts{};  // as at the start of a job
  ASSERT_TRUE(TryCheck(0, 0, 0)) << listing_;
  EXPECT_EQ(gVarCounts.nodeUnknowns, gVarCounts.userNodes + 1);
  CheckAllModels(2);
  EXPECT_EQ(gVarCounts.nodeUnknowns, gVarCounts.userNodes + 1);
}

}  // namespace model_checks_test
}  // namespace
