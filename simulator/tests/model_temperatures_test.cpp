// Model temperature settings: the keywords of a .MODEL line, AKO
// inheritance and the choice of a model's operating and nominal temperature.

#include <gtest/gtest.h>

#include <string>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace model_temperatures_test {

// Tests how a RES model's temperature keywords become a ModTempRec and how that record yields
// operating and nominal temperatures. The fixture tests run .MODEL text through reading, which
// fills the record, and through the circuit check, which merges AKO bases and sets each model to
// its nominal temperature. The ModTempRules tests skip the reader and put hand-made records
// straight into the temperature functions. The mode given to ModTempSetMode is global state, so a
// test that changes it must set it back to 0 before other tests run.
class ModTempRun : public EncodedCircuitRunTest {
 protected:
  // The mode is put back before the base class takes the run down, so it cannot leak into the next
  // test even when an assertion stops the body early.
  void TearDown() override {
    ModTempSetMode(0);
    EncodedCircuitRunTest::TearDown();
  }
  // Reads and checks the statements (a source and a resistor come along so
  // that the circuit has devices).
  void Load(const std::string& statements, bool expectErrors = false) {
    // The statements follow a voltage source and a resistor, and the reader's result must be 1
    // when errors are expected and 0 otherwise. ASSERT leaves Load only, not the calling test.
    ASSERT_EQ(ReadTitled("models", "V1 1 0 1\nR1 1 0 1k\n" + statements), expectErrors ? 1 : 0) << listing_;
    MustNotAbort([&] { CheckCircuit(expectErrors ? 1 : 0, 0, start_); });
  }
  // Looks under the letter R only, so it finds RES models and no other kind. A missing model is
  // recorded as a failure but null is still returned, and callers that dereference the result
  // would crash.
  static ModelRec* Model(const char* name) {
    ModelRec* m = ModelFind('R', name);
    EXPECT_NE(m, nullptr) << name;
    return m;
  }
};

TEST_F(ModTempRun, KeywordsAreReadBesideTheParameters) {
  Load(".MODEL RA RES R=2 T_MEASURED=40\n"
       ".MODEL RB RES tnom=35 TC1=0.5\n"
       ".MODEL RC RES T_Abs=50\n"
       ".MODEL RD RES T_REL_GLOBAL=10 T_MEASURED=20\n"
       ".MODEL RE RES T_REL_LOCAL=-5\n"
       ".MODEL RF RES R=1\n");
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  struct Case {
    const char* model;
    int given;
    float tMeasured, tAbs, tRelGlobal, tRelLocal;
  };
  // Settings that were not written must hold exactly this marker, which is why the float fields
  // below are compared for equality.
  const float ng = kModelNotGiven;
  // The given field is a set of bits: RD writes two keywords and must show both bits. RB's
  // lower-case tnom must land in the same field and bit as RA's T_MEASURED.
  const Case cases[] = {
      {"RA", kModTempMeasured, 40, ng, ng, ng},
      {"RB", kModTempMeasured, 35, ng, ng, ng},
      {"RC", kModTempAbs, ng, 50, ng, ng},
      {"RD", kModTempRelGlobal | kModTempMeasured, 20, ng, 10, ng},
      {"RE", kModTempRelLocal, ng, ng, ng, -5},
  };
  for (const Case& c : cases) {
    ModelRec* m = Model(c.model);
    ASSERT_NE(m->temp, nullptr) << c.model;
    EXPECT_EQ(m->temp->given, c.given) << c.model;
    EXPECT_EQ(m->temp->tMeasured, c.tMeasured) << c.model;
    EXPECT_EQ(m->temp->tAbs, c.tAbs) << c.model;
    EXPECT_EQ(m->temp->tRelGlobal, c.tRelGlobal) << c.model;
    EXPECT_EQ(m->temp->tRelLocal, c.tRelLocal) << c.model;
  }
  // A model without temperature keywords gets no record at all, so code that uses temp has to
  // allow for null.
  EXPECT_EQ(Model("RF")->temp, nullptr);
  // The ordinary parameters around the keywords are still read.
  EXPECT_EQ(Model("RA")->cells[0].value, 2.0f);
  EXPECT_EQ(Model("RB")->cells[1].value, 0.5f);
}

TEST_F(ModTempRun, KeywordErrorsAbandonTheStatement) {
  struct Case {
    const char* params;
    const char* message;
  };
  const Case cases[] = {
      {"T_ABS=1 T_ABS=2 TC1=7", "A value has already been set for T_Abs"},
      {"TNOM=1 T_MEASURED=2 TC1=7", "A value has already been set for T_Measured"},
      {"T_REL_GLOBAL=1 T_ABS=2 TC1=7", "T_Abs may not be specified if T_Rel_Global has already been specified"},
      {"T_REL_LOCAL=1 T_ABS=2 TC1=7", "T_Abs may not be specified if T_Rel_Local has already been specified"},
      {"T_ABS=1 T_REL_GLOBAL=2 TC1=7", "T_Rel_Global may not be specified if T_Abs has already been specified"},
      {"T_REL_LOCAL=1 T_REL_GLOBAL=2 TC1=7",
       "T_Rel_Global may not be specified if T_Rel_Local has already been specified"},
      {"T_ABS=1 T_REL_LOCAL=2 TC1=7", "T_Rel_Local may not be specified if T_Abs has already been specified"},
      {"T_REL_GLOBAL=1 T_REL_LOCAL=2 TC1=7",
       "T_Rel_Local may not be specified if T_Rel_Global has already been specified"},
      {"R=3 T_ABS", "Missing value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // Cleared for each case, so a message left by the previous one cannot satisfy the search
    // below.
    listing_.clear();
    ASSERT_EQ(ReadTitled("bad", std::string(".MODEL RX RES ") + c.params), 1);
    EXPECT_NE(listing_.find(std::string("ERROR -- ") + c.message), std::string::npos) << listing_;
    // Nothing after the fault was read (TC1 keeps its default).
    ModelRec* m = ModelFind('R', "RX");
    ASSERT_NE(m, nullptr);
    // TC1=7 stands behind the fault in the keyword-conflict cases, so a 7 here would mean that
    // reading went on past the error.
    EXPECT_EQ(m->cells[1].value, 0.0f);
    // Each case opens a run of its own and defines RX again, so the run is ended before the next
    // one starts.
    Finish();
  }
}

TEST_F(ModTempRun, AkoModelsInheritTheSettings) {
  Load(".PARAM TB=50\n"
       ".MODEL BASE RES T_ABS={TB}\n"
       ".MODEL KID AKO:BASE RES T_REL_LOCAL=-5\n"
       ".MODEL COPY AKO:BASE RES R=3\n"
       ".MODEL PLAIN AKO:KID RES\n"
       ".MODEL OWN AKO:BASE RES T_MEASURED=30\n");
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  const double circuit = 27 + kZeroCelsiusK;
  EXPECT_NEAR(ModTempKelvin(Model("BASE"), circuit), 50 + kZeroCelsiusK, 1e-9);
  EXPECT_NEAR(ModTempKelvin(Model("KID"), circuit), 45 + kZeroCelsiusK, 1e-9);  // base's T_ABS plus its own offset
  EXPECT_NEAR(ModTempKelvin(Model("COPY"), circuit), 50 + kZeroCelsiusK, 1e-9);
  EXPECT_NEAR(ModTempKelvin(Model("PLAIN"), circuit), 45 + kZeroCelsiusK, 1e-9);  // through two levels
  // T_MEASURED moves only the nominal temperature, so OWN still operates at the inherited 50 while
  // its nominal becomes 30.
  EXPECT_NEAR(ModTempKelvin(Model("OWN"), circuit), 50 + kZeroCelsiusK, 1e-9);
  EXPECT_DOUBLE_EQ(ModTempGetTnom_C(Model("OWN"), 27), 30);
  // Neither KID nor its base gives T_MEASURED, so the fallback passed in, 27, comes back.
  EXPECT_DOUBLE_EQ(ModTempGetTnom_C(Model("KID"), 27), 27);
  // The copies share the expression: a new parameter value moves them all.
  ASSERT_NE(Model("COPY")->temp, Model("BASE")->temp);
  EXPECT_EQ(Model("COPY")->temp->tAbsExpr, Model("BASE")->temp->tAbsExpr);
}

// These conflicts come to light in the circuit check and not while reading: ReadTitled must return
// 0, and the message and errorSeen follow from CheckCircuit. T_ABS in the base against
// T_REL_GLOBAL in the kid also counts as a conflict, although the keywords differ.
TEST_F(ModTempRun, AkoConflictsAreReported) {
  struct Case {
    const char* base;
    const char* kid;
    const char* message;
  };
  const Case cases[] = {
      {"T_MEASURED=30", "T_MEASURED=40", "Both model KID and its AKO: model (BASE) have a value for T_Measured"},
      {"T_REL_LOCAL=1", "T_REL_LOCAL=2", "Both model KID and its AKO: model (BASE) have a value for T_Rel_Local"},
      {"T_ABS=1", "T_REL_GLOBAL=2",
       "Both model KID and its AKO: model (BASE) have a value for T_Abs or T_Rel_Global"},
      {"T_REL_GLOBAL=1", "T_REL_GLOBAL=2",
       "Both model KID and its AKO: model (BASE) have a value for T_Abs or T_Rel_Global"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kid);
    listing_.clear();
    ASSERT_EQ(ReadTitled("ako", std::string("V1 1 0 1\nR1 1 0 1k\n.MODEL BASE RES ") + c.base +
                                    "\n.MODEL KID AKO:BASE RES " + c.kid),
              0);
    MustNotAbort([&] { CheckCircuit(0, 0, start_); });
    EXPECT_NE(listing_.find(std::string("ERROR -- ") + c.message), std::string::npos) << listing_;
    EXPECT_EQ(g_runFlags.errorSeen, 1);
    Finish();
  }
}

TEST_F(ModTempRun, ModelsStartAtTheirNominalTemperature) {
  Load(".MODEL RA RES T_MEASURED=50\n.MODEL RB RES T_ABS=80\n");
  // After the checks a model's values stand at its nominal temperature.
  EXPECT_DOUBLE_EQ(ModTempPresentKelvin(Model("RA"), 0), 50 + kZeroCelsiusK);
  // T_ABS=80 sets where RB operates, not where its values start: with no T_MEASURED it starts at
  // the default nominal of 27.
  EXPECT_DOUBLE_EQ(ModTempPresentKelvin(Model("RB"), 0), 27 + kZeroCelsiusK);
  // Both differ from what was last reported (nothing yet).
  EXPECT_EQ(ModTempChanged(Model("RA")), 1);
  EXPECT_EQ(ModTempChanged(Model("RB")), 1);
  // The model listing shows the two temperatures.
  EXPECT_NE(listing_.find("T_Measured"), std::string::npos);
}

// The operating temperature rules on hand-made records.
struct Built {
  // Zeroed, aligned storage stands in for a model, and temp is the one field set in it. That
  // pointer leads to the rec in this same object, so a Built must not be copied or moved: the copy
  // would still point at the first object's record.
  alignas(ModelRec) unsigned char bytes[sizeof(ModelRec)] = {};
  ModTempRec rec{};
  ModelRec* model() { return reinterpret_cast<ModelRec*>(bytes); }
  explicit Built(int given, float tm, float ta, float trg, float trl) {
    rec.given = static_cast<std::uint16_t>(given);
    rec.tMeasured = tm;
    rec.tAbs = ta;
    rec.tRelGlobal = trg;
    rec.tRelLocal = trl;
    // Marks that no nominal temperature has been reported yet, so the first ModTempChanged answers
    // 1.
    rec.reportedTnomC = NOT_GIVEN;
    model()->temp = &rec;
  }
};

TEST(ModTempRules, OperatingAndNominalTemperature) {
  const float ng = kModelNotGiven;
  OptionsReset();
  // Read after the reset, so the rows that expect TNOM follow the option's default instead of a
  // fixed number.
  const double tnom = gOptions.tnom;
  struct Case {
    int given;
    float tm, ta, trg, trl;
    int mode;
    double circuitC;
    double operatingC;
    double nominalC;  // ModTempGetTnom_C(model, 33)
  };
  // For example, a global offset of 10 follows the circuit, 27 to 37 and 77 to 87, while T_ABS=50
  // with a local offset of -5 gives 45 whatever the circuit temperature is.
  const Case cases[] = {
      {0, ng, ng, ng, ng, 0, 60, 60, 33},
      {kModTempAbs, ng, 50, ng, ng, 0, 60, 50, 33},
      {kModTempRelGlobal, ng, ng, 10, ng, 0, 27, 37, 33},
      {kModTempRelGlobal, ng, ng, 10, ng, 0, 77, 87, 33},
      {kModTempAbs | kModTempRelLocal, ng, 50, ng, -5, 0, 27, 45, 33},
      {kModTempRelLocal, ng, ng, ng, -5, 0, 27, 27, 33},  // an offset without a base runs at TEMP
      {kModTempMeasured | kModTempAbs, 40, 50, ng, ng, 0, 27, 50, 40},
      {kModTempMeasured | kModTempAbs, 40, 50, ng, ng, 1, 27, 40, 40},  // mode 1: at nominal
      {kModTempAbs, ng, 50, ng, ng, 1, 27, tnom, 33},
      {kModTempMeasured, 40, ng, ng, ng, 3, 27, 27, tnom},  // mode 3: TNOM, T_MEASURED ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "given " << c.given << " mode " << c.mode << " at " << c.circuitC);
    Built b(c.given, c.tm, c.ta, c.trg, c.trl);
    ModTempSetMode(c.mode);
    // ModTempKelvin takes and returns kelvin while the table is in Celsius, so the zero offset is
    // added on both sides.
    EXPECT_NEAR(ModTempKelvin(b.model(), c.circuitC + kZeroCelsiusK), c.operatingC + kZeroCelsiusK, 1e-9);
    // 33 is a fallback unlike the other temperatures in the table, so a result of 33 shows that
    // the model supplied no nominal value of its own.
    EXPECT_NEAR(ModTempGetTnom_C(b.model(), 33), c.nominalC, 1e-6);
    // These tests have no fixture to restore the mode, so each pass does it here.
    ModTempSetMode(0);
  }
  // Without a record: the circuit temperature and the given TNOM.
  alignas(ModelRec) unsigned char none[sizeof(ModelRec)] = {};
  auto* m = reinterpret_cast<ModelRec*>(none);
  EXPECT_DOUBLE_EQ(ModTempKelvin(m, 400), 400);
  EXPECT_DOUBLE_EQ(ModTempKelvin(nullptr, 400), 400);
  EXPECT_DOUBLE_EQ(ModTempGetTnom_C(m, 33), 33);
  EXPECT_DOUBLE_EQ(ModTempPresentKelvin(m, 123), 123);
  ModTempSetPresent(m, 500);  // nothing to store
  // With no record there is nothing to compare, so the model never counts as changed.
  EXPECT_EQ(ModTempChanged(m), 0);
}

TEST(ModTempRules, PresentTemperatureAndMode2) {
  Built b(kModTempMeasured, 40, kModelNotGiven, kModelNotGiven, kModelNotGiven);
  ModTempSetPresent(b.model(), 350);
  EXPECT_DOUBLE_EQ(ModTempPresentKelvin(b.model(), 0), 350);
  // The present temperature is set in kelvin but stored in Celsius, so 350 K is kept as about
  // 76.85.
  EXPECT_NEAR(b.rec.presentC, 350 - kZeroCelsiusK, 1e-12);
  // Mode 2: the present temperature is taken to be the nominal one, and kept.
  ModTempSetMode(2);
  // In mode 2 this read also writes: the nominal 40 replaces the stored 76.85, which is why the
  // same call after the return to mode 0 still gives 40.
  EXPECT_NEAR(ModTempPresentKelvin(b.model(), 0), 40 + kZeroCelsiusK, 1e-9);
  ModTempSetMode(0);
  EXPECT_NEAR(ModTempPresentKelvin(b.model(), 0), 40 + kZeroCelsiusK, 1e-9);
  // Marking reported: the present temperature and T_MEASURED are what the
  // next comparison starts from.
  gAnalyses.temperature = 40;
  EXPECT_EQ(ModTempChanged(b.model()), 1);
  ModTempMarkReported(b.model());
  EXPECT_EQ(ModTempChanged(b.model()), 0);
  b.rec.tMeasured = 41;
  // Only T_MEASURED has moved, from 40 to 41, with the present temperature untouched, and that
  // alone must count as a change.
  EXPECT_EQ(ModTempChanged(b.model()), 1);
}

}  // namespace model_temperatures_test
}  // namespace
