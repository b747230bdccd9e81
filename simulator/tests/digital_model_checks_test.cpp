// Digital model checks: the delay triples of the timing models, the UIO
// drive codes, the parameter tables of the digital types and the messages of
// the checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/circuit/teardown.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_model_checks_test {

class DigchkRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    DigModelTypesSetup();
  }
  void FreeRun() override {
    DioFree();
    DigchkReset();
    CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("digchk", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    listing_.clear();
    gOptions.digmntyscale = 0.4;
    gOptions.digtymxscale = 1.6;
    gOptions.digwcscale = 1;
    gOptions.digfreq = 1e10;
    gOptions.reltol = 1e-3;
    gOptions.nodigtimchk = 0;
    gOptions.digdrvf = 2;
    gOptions.digdrvz = 20000;
  }
  ModelRec* Checked(const char* name) {
    ModelRec* m = ModelFind('U', name);
    EXPECT_NE(m, nullptr) << name;
    if (m) MustNotAbort([m] { ModelCheck('U', m); });
    return m;
  }
  static float Value(ModelRec* m, const char* param) {
    const int i = ModelParamIndex(m->type, param);
    return i < 0 ? -99.0f : m->cells[m->type->params[i].cell].value;
  }
};

TEST_F(DigchkRun, ParameterTablesOfTheDigitalTypes) {
  struct Row {
    const char* type;
    int count;
    std::vector<const char*> present;
  };
  // 1 MNTYMXDLY + 3 per triple (+4 for UPLD); the UIO, DINPUT and DOUTPUT
  // counts follow their parameter lists (7 + 4 + 4 + 1 + 8 + 1 = 25;
  // 5 + 4 x 20 = 85; 7 + 3 x 20 + 1 = 68).
  const Row rows[] = {
      {"UGATE", 7, {"MNTYMXDLY", "TPLHMN", "TPHLMX"}},
      {"UTGATE", 19, {"TPZLTY", "TPHZMX"}},
      {"UEFF", 37, {"TPCLKQLHMN", "THCECLKMX"}},
      {"UGFF", 34, {"TPDQLHTY", "THDGMX"}},
      {"USUHD", 7, {"TSUMN", "THDMX"}},
      {"UWDTH", 7, {"TWHTY", "TWLMX"}},
      {"UDLY", 4, {"DLYTY"}},
      {"UADC", 10, {"TPCSMN", "TPDSMX"}},
      {"UDAC", 4, {"TSWTY"}},
      {"UPLD", 11, {"TPLHTY", "OFFSET", "OUTSCALE"}},
      {"URAM", 37, {"TPERDLZMN", "TWEWLMX"}},
      {"UROM", 19, {"TPEDHZTY"}},
      {"UBTG", 1, {"MNTYMXDLY"}},
      {"UIO", 25, {"INLD", "ATOD4", "dtoa1", "DIGPOWER", "TSWLH4", "TPWRT"}},
      {"DINPUT", 85, {"FILE", "S0NAME", "S19RHI", "CHI"}},
      {"DOUTPUT", 68, {"CHGONLY", "S19VLO", "SXNAME"}},
  };
  for (const Row& r : rows) {
    const ModelTypeDesc* t = ModelTypeFind(r.type);
    ASSERT_NE(t, nullptr) << r.type;
    EXPECT_EQ(t->paramCount, r.count) << r.type;
    for (const char* p : r.present) EXPECT_GE(ModelParamIndex(t, p), 0) << r.type << " " << p;
  }
}

// Delay triples completed by the check; the expected values follow the
// rules with DIGMNTYSCALE 0.4, DIGTYMXSCALE 1.6 and DIGWCSCALE 1.
TEST_F(DigchkRun, TimingTriplesAreCompleted) {
  Read({".MODEL G1 UGATE TPLHTY=10n",
        ".MODEL G2 UGATE TPLHMN=2n TPLHMX=6n",
        ".MODEL G3 UGATE TPHLMN=4n",
        ".MODEL G4 UGATE TPHLMX=16n",
        ".MODEL S1 USUHD TSUTY=5n",
        ".MODEL S2 USUHD THDMN=1n",
        ".MODEL D1 UDAC"});
  struct Case {
    const char* model;
    const char* base;
    double mn, ty, mx;
  };
  const Case cases[] = {
      {"G1", "TPLH", 4e-9, 10e-9, 16e-9},  // typical scaled down and up
      {"G2", "TPLH", 2e-9, 4e-9, 6e-9},    // typical is the mean
      {"G3", "TPHL", 4e-9, 10e-9, 16e-9},  // 4n / 0.4 = 10n
      {"G4", "TPHL", 4e-9, 10e-9, 16e-9},  // 16n / 1.6 = 10n
      {"G1", "TPHL", 0, 0, 0},             // nothing given: all 0
      {"S1", "TSU", 0, 5e-9, 5e-9},        // not a delay: min 0, max = typ
      {"S2", "THD", 1e-9, 1e-9, 1e-9},     // max = min, typ = mean
      {"D1", "TSW", 1e-8, 1e-8, 1e-8},     // UDAC defaults
  };
  for (const char* m : {"G1", "G2", "G3", "G4", "S1", "S2", "D1"}) Checked(m);
  for (const Case& c : cases) {
    ModelRec* m = ModelFind('U', c.model);
    const std::string b = c.base;
    EXPECT_NEAR(Value(m, (b + "MN").c_str()), c.mn, 1e-15) << c.model << " " << b;
    EXPECT_NEAR(Value(m, (b + "TY").c_str()), c.ty, 1e-15) << c.model << " " << b;
    EXPECT_NEAR(Value(m, (b + "MX").c_str()), c.mx, 1e-15) << c.model << " " << b;
  }
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

TEST_F(DigchkRun, WorstCaseScaleAndTimingChecksOff) {
  Read({".MODEL G1 UGATE TPLHTY=10n", ".MODEL S1 USUHD TSUTY=5n TSUMX=7n"});
  gOptions.digwcscale = 2;
  gOptions.nodigtimchk = 1;
  Checked("G1");
  Checked("S1");
  ModelRec* g = ModelFind('U', "G1");
  // min 4n and max 16n widened around 10n by 2: 10 - 12 and 10 + 12.
  EXPECT_NEAR(Value(g, "TPLHMN"), -2e-9, 1e-15);
  EXPECT_NEAR(Value(g, "TPLHMX"), 22e-9, 1e-15);
  ModelRec* s = ModelFind('U', "S1");
  EXPECT_EQ(Value(s, "TSUMN"), 0.0f);
  EXPECT_EQ(Value(s, "TSUTY"), 0.0f);
  EXPECT_EQ(Value(s, "TSUMX"), 0.0f);
}

TEST_F(DigchkRun, DelayFillTakesMinusOneAsNotGiven) {
  Read({});
  ModelCell t[3];
  t[0].value = -1.0f;
  t[1].value = 10e-9f;
  t[2].value = -1.0f;
  DigDelayFill(t);
  EXPECT_NEAR(t[0].value, 4e-9, 1e-15);
  EXPECT_NEAR(t[2].value, 16e-9, 1e-15);
}

// The texts of the timing checks, numbers by NumToText mode 2 with 4
// digits (NumToText is tested with its own module; its results are taken
// here as it gives them).
TEST_F(DigchkRun, TimingCheckMessages) {
  Read({".MODEL G1 UGATE TPLHMN=-1n TPLHTY=2n TPLHMX=3n TPHLTY=1",
        ".MODEL D1 UDAC TSWMN=1p TSWTY=1n TSWMX=1n"});
  gAnalyses.tran.finalTime = 1e-3;  // limit 1e-3 / (1e13 * 1e-3) = 1e-13
  gOptions.digfreq = 1e16;          // 1 s of delay is 1e16 cycles
  Checked("G1");
  const std::string warning = std::string("Model G1 parameter TPLHMN value ") + NumToText(-1e-9, 2, 4) +
                              " must be at least 0.0.\n           Changing value to 0.0.";
  EXPECT_TRUE(Has(warning)) << listing_;
  EXPECT_EQ(Value(ModelFind('U', "G1"), "TPLHMN"), 0.0f);
  const std::string large = std::string("Model G1 parameter TPHLTY value ") + NumToText(1, 2, 4) +
                            " is too large.\n         It must be less than " + NumToText(1e15, 2, 4) +
                            " digital cycles.";
  EXPECT_TRUE(Has(large)) << listing_;
  // The filled minimum (0.4 s) is checked as well.
  EXPECT_TRUE(Has("Model G1 parameter TPHLMN value")) << listing_;
  gOptions.digfreq = 1e10;
  gAnalyses.tran.finalTime = 1e-1;  // limit 1e-1 / 1e10 = 1e-11 > TSWMN 1p
  Checked("D1");
  EXPECT_TRUE(Has(std::string("Model D1 parameter TSWMN value ") + NumToText(1e-12, 2, 4) +
                  " must be greater than\n"))
      << listing_;
  EXPECT_TRUE(Has(std::string("<final transient time>/(1e13 * RELTOL), which is now ") + NumToText(1e-11, 2, 4) +
                  "\n"))
      << listing_;
  EXPECT_FALSE(Has("parameter TSWTY value")) << listing_;
  EXPECT_TRUE(g_runFlags.errorSeen);
}

// Drive codes: state in bits 0-2, high strength in 3-8, low in 9-14.
// Strength levels with DIGDRVF 2 and DIGDRVZ 20000: 63 at or below 2 ohms,
// 0 at or above 20000, 63 ln(20000/r)/ln(10000) rounded between: r = 200
// gives 63 x 2/4 = 31.5 -> 32.
TEST_F(DigchkRun, UioDriveCodes) {
  Read({".MODEL IO1 UIO DRVH=1 DRVL=200",
        ".MODEL IO2 UIO DRVH=1e6 DRVL=1e6",
        ".MODEL IO3 UIO DRVH=20000 DRVL=2"});
  struct Case {
    const char* model;
    int h, l;
  };
  for (const Case& c : {Case{"IO1", 63, 32}, Case{"IO2", 0, 0}, Case{"IO3", 0, 63}}) {
    ModelRec* m = Checked(c.model);
    const std::int32_t* d = UioDriveCodes(m);
    ASSERT_NE(d, nullptr) << c.model;
    EXPECT_EQ(d[kUioDrive1], c.h > 0 ? 8 * c.h + 1 : 2) << c.model;
    EXPECT_EQ(d[kUioDrive0], c.l > 0 ? 512 * c.l : 2) << c.model;
    EXPECT_EQ(d[kUioDriveX], 8 * (c.h + 64 * c.l) + 2) << c.model;
    const bool none = c.h == 0 && c.l == 0;
    EXPECT_EQ(d[kUioDriveRise], none ? 2 : 8 * (c.h + 64 * c.l) + 3) << c.model;
    EXPECT_EQ(d[kUioDriveFall], none ? 2 : 8 * (c.h + 64 * c.l) + 4) << c.model;
  }
  EXPECT_EQ(UioDriveCodes(ModelFind('U', "IO1"))[kUioDrive1], 8 * 63 + 1);
  // TPWRT unset: 1e15 / DIGFREQ.
  EXPECT_NEAR(ModelFind('U', "IO1")->cells[kUioTPWRT].value, 1e5, 1e-2);
  EXPECT_STREQ(UioText(ModelFind('U', "IO1"), kUioAtoD1 + 2), "AtoDdefault");
  EXPECT_STREQ(UioText(ModelFind('U', "IO1"), kUioDtoA1), "DtoAdefault");
  EXPECT_STREQ(UioText(ModelFind('U', "IO1"), kUioDIGPOWER), "DIGIFPWR");
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

// Worked by hand with the default DIGDRVF 2 and DIGDRVZ 20000: a drive
// resistance r has the level 63 ln(20000/r)/ln(10000), rounded; r = 200 is
// halfway (31.5, rounded up to 32).
TEST_F(DigchkRun, StrengthLevelBounds) {
  Read({});
  EXPECT_EQ(DigStrengthLevel(2), 63);
  EXPECT_EQ(DigStrengthLevel(1), 63);
  EXPECT_EQ(DigStrengthLevel(20000), 0);
  EXPECT_EQ(DigStrengthLevel(200), 32);
  EXPECT_EQ(DigStrengthLevel(2000), 16);  // 63 x 1/4 = 15.75
}

TEST_F(DigchkRun, ParamNameOfACellOutsideTheModelIsAnInternalError) {
  Read({".MODEL G1 UGATE"});
  ModelRec* m = ModelFind('U', "G1");
  EXPECT_STREQ(GetParamName(&m->cells[1], m, m->type), "TPLHMN");
  ModelCell stray;
  EXPECT_EQ(GetParamName(&stray, m, m->type), nullptr);
  EXPECT_TRUE(Has("GetParamName: Unable to get parameter name for G1")) << listing_;
}

// Devices against the type of the models they name.
TEST_F(DigchkRun, DevicesAndTheirModelTypes) {
  Read({"U1 BUF $G_DPWR $G_DGND A B T3 IO1", "U2 BUF $G_DPWR $G_DGND A C IO1 IO1",
        "U3 BUF $G_DPWR $G_DGND A D G0 G0", "U4 BUF $G_DPWR $G_DGND A E G0 IO1", ".MODEL T3 UTGATE",
        ".MODEL G0 UGATE", ".MODEL IO1 UIO"});
  for (const char* m : {"T3", "G0", "IO1"}) Checked(m);
  const char* expected[] = {
      "Device U1 must have a model of type UGATE\n",
      "but model T3 is type UTGATE.\n",
      "Device U2 uses the UIO type model IO1 as a timing model",
      "Device U3 uses timing model G0 as an IO model",
  };
  for (const char* e : expected) EXPECT_TRUE(Has(e)) << e << "\n" << listing_;
  EXPECT_FALSE(Has("Device U4")) << listing_;
  EXPECT_FALSE(Has("Device U3 must")) << listing_;
}

}  // namespace digital_model_checks_test
}  // namespace
