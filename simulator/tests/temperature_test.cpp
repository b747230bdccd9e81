// Moving the circuit to a temperature: resistors, capacitors and inductors
// with temperature coefficients, semiconductor models through their slot,
// and the "TEMPERATURE-ADJUSTED VALUES" report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/analyses/temperature.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/device_routines.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace temperature_test {

namespace {


class TempRun : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    LinWorkRegisterLengths();
    TmpModReset();
  }
  void Load(const std::string& statements) {
    ASSERT_EQ(ReadTitled("temperatures", statements), 0) << listing_;
    MustNotAbort([&] { CheckCircuit(0, 0, start_); });
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    listing_.clear();
  }
  void Move(double oldC, double newC, int mode = 1) {
    MustNotAbort([&] { SetCircuitTemp(oldC, newC, mode); });
  }
  static DeviceRec* Device(const char* name) {
    for (DeviceRec* d = GetHeads(name[0]); d; d = d->link)
      if (std::strcmp(d->name, name) == 0) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  static double R(const char* name) { return ResistorValue(reinterpret_cast<ResistorWork*>(Device(name))); }
};

TEST_F(TempRun, ResistorsUnderTwoTemperatures) {
  Load("V1 1 0 1\n"
       "R1 1 2 1k TC=0.01\n"
       "R2 2 0 1k\n"
       "R3 2 0 RM 1k\n"
       "R4 2 0 RE 1k\n"
       ".MODEL RM RES R=2 TC1=0.02\n"
       ".MODEL RE RES TCE=1\n"
       ".TEMP 27 77\n");
  // The first temperature is the nominal one: nothing moves, nothing written.
  Move(gOptions.tnom, 27);
  EXPECT_EQ(listing_, "");
  EXPECT_DOUBLE_EQ(R("R1"), 1000);
  Move(27, 77);
  // The values the loads use: 1k (1 + 0.01 * 50); 1k (1 + 0.02 * 50);
  // 1k * 1.01^50 (TCE, computed with Python); R2 without coefficients stays.
  // A model's coefficients are single precision (0.02f is 0.0199999996).
  EXPECT_NEAR(R("R1"), 1500, 1e-9);
  EXPECT_DOUBLE_EQ(R("R2"), 1000);
  EXPECT_NEAR(R("R3"), 1000 * (1 + double(0.02f) * 50), 1e-9);
  EXPECT_NEAR(R("R4"), 1644.6318218438828, 1e-9);
  // Title: the section title in 32 characters, then the temperature in
  // "%8s" of the 3-decimal plain form.
  EXPECT_NE(listing_.find("TEMPERATURE-ADJUSTED VALUES      TEMPERATURE =   77.000 DEG C"), std::string::npos)
      << listing_;
  // Rows: " %-8s " and "%11s" of the 3-digit E form of model R times value
  // (R3: 2 x 2000).
  const std::string rows =
      "\n\n\n **** RESISTORS\n"
      " NAME        VALUE\n"
      " R1         1.500E+03\n"
      " R3         4.000E+03\n"
      " R4         1.645E+03\n";
  ASSERT_GE(listing_.size(), rows.size());
  EXPECT_EQ(listing_.substr(listing_.size() - rows.size()), rows) << listing_;
  EXPECT_LT(listing_.find("TEMPERATURE-ADJUSTED VALUES"), listing_.find(rows));
  // Back to 27: the move is incremental and lands on the values as read.
  listing_.clear();
  Move(77, 27);
  EXPECT_NEAR(R("R1"), 1000, 1e-9);
  EXPECT_NEAR(R("R3"), 1000, 1e-9);
  EXPECT_NEAR(R("R4"), 1000, 1e-9);
  EXPECT_NE(listing_.find(" R1         1.000E+03\n"), std::string::npos) << listing_;
}

TEST_F(TempRun, ModelTemperaturesApplyToResistors) {
  // TC1 = 1/64 is exact in single precision. RABS runs at 77 whatever the
  // circuit temperature; RMEAS was measured at 77.
  Load(".MODEL RABS RES TC1=0.015625 T_ABS=77\n"
       ".MODEL RMEAS RES TC1=0.015625 T_MEASURED=77\n"
       "V1 1 0 1\n"
       "RA 1 0 RABS 1k\n"
       "RM 1 0 RMEAS 1k\n");
  Move(27, 27);
  EXPECT_EQ(listing_, "");                   // the nominal temperature: no report
  EXPECT_DOUBLE_EQ(R("RA"), 1781.25);        // 1k (1 + 50/64)
  EXPECT_DOUBLE_EQ(R("RM"), 218.75);         // 1k (1 - 50/64)
  Move(27, 77);
  EXPECT_DOUBLE_EQ(R("RA"), 1781.25);        // already at 77: not moved, not listed
  EXPECT_DOUBLE_EQ(R("RM"), 1000);
  const std::string rows =
      "\n\n\n **** RESISTORS\n NAME        VALUE\n"
      " RM       (T_Current 77 T_Measured 77)\n            1.000E+03\n";
  ASSERT_GE(listing_.size(), rows.size());
  EXPECT_EQ(listing_.substr(listing_.size() - rows.size()), rows) << listing_;
}

TEST_F(TempRun, ThermalVoltageAndTemperatureVariables) {
  Load("V1 1 0 1\nR1 1 0 1k\n");
  Move(27, 77, 0);
  // kT/q at 350.15 K with k/q = 1.3806226e-23 J/K / 1.6021918e-19 C =
  // 8.617086918058125e-05 V/K (the constants the engine uses, divided in Python).
  EXPECT_NEAR(gTran->VT, 350.15 * 8.617086918058125e-05, 1e-15);
  ASSERT_NE(gParams.vt, nullptr);
  EXPECT_DOUBLE_EQ(gParams.vt->value, gTran->VT);
  EXPECT_DOUBLE_EQ(gParams.temp->value, 77);
  EXPECT_DOUBLE_EQ(gAnalyses.temperature, 77);
  EXPECT_EQ(gTran->circuitTempC, 77.0f);
  // Mode 0 writes no report even though the temperature changed.
  EXPECT_EQ(listing_, "");
}

TEST_F(TempRun, ExpressionsReadTheNominalTemperatureAfterReading) {
  // TEMP and VT hold TNOM before any parameter is evaluated, so a value
  // written with TEMP is the value at the nominal temperature.
  Load(".OPTIONS TNOM=50\n.PARAM RT={1k + 10*TEMP}\nV1 1 0 1\nR1 1 0 {RT}\n");
  EXPECT_DOUBLE_EQ(gParams.temp->value, 50);
  EXPECT_EQ(gTran->circuitTempC, 50.0f);
  EXPECT_NEAR(gParams.vt->value, 323.15 * kBoltzmannOverQ, 1e-15);
  EXPECT_DOUBLE_EQ(R("R1"), 1500);
}

TEST_F(TempRun, LongNamesCapacitorsAndInductors) {
  // 59 degrees is exactly 32 above the nominal 27 in doubles, and -1/32 is
  // exact in single precision, so the inductor's factor is exactly 0.
  Load("V1 1 0 1\n"
       "RLONGNAME1 1 0 1k TC=0.01\n"
       "C1 1 0 CM 1u\n"
       "L1 1 2 LM 1u\n"
       "R9 2 0 1\n"
       ".MODEL CM CAP C=3 TC1=0.01\n"
       ".MODEL LM IND TC1=-0.03125\n");
  Move(27, 59, 2);
  // A name column longer than 10 characters ends its line; 1k (1 + 0.32).
  EXPECT_NE(listing_.find(" RLONGNAME1 \n            1.320E+03\n"), std::string::npos) << listing_;
  // C: 1u (1 + 0.01f * 32), reported times the model's C (3).
  EXPECT_NEAR(CapacitorValue(reinterpret_cast<CapacitorWork*>(Device("C1"))), 1e-6 * (1 + double(0.01f) * 32),
              1e-20);
  EXPECT_NE(listing_.find("\n\n\n **** CAPACITORS\n NAME        VALUE\n C1         3.960E-06\n"), std::string::npos)
      << listing_;
  // L: held at 1e-20 and reported as scaling to zero instead of a value.
  EXPECT_DOUBLE_EQ(InductorValue(reinterpret_cast<InductorWork*>(Device("L1"))), 1e-20);
  EXPECT_NE(listing_.find("\n\n\n **** INDUCTORS\n NAME        VALUE\n L1       "), std::string::npos) << listing_;
  EXPECT_NE(listing_.find("This device scales to 0.0 at this temperature"), std::string::npos) << listing_;
  EXPECT_EQ(g_runFlags.stop, 1);
  // Mode 2 has no page title.
  EXPECT_EQ(listing_.find("TEMPERATURE-ADJUSTED VALUES"), std::string::npos);
}

TEST_F(TempRun, SettingTheSameTemperatureMovesNothing) {
  Load("V1 1 0 1\nR1 1 0 1k TC=0.01\n");
  Move(40, 40);
  EXPECT_DOUBLE_EQ(R("R1"), 1000);
  Move(27, 27, 2);
  EXPECT_DOUBLE_EQ(R("R1"), 1000);
  EXPECT_EQ(listing_.find("RESISTORS"), std::string::npos) << listing_;
}

// The report of one model's lines: the section header once per letter (a
// device's private model gets its own header), and the sweep headers.
TEST_F(TempRun, ModelReportHeadersAndSweepHeaders) {
  Load("V1 1 0 1\nR1 1 0 1k\n.MODEL RA RES T_ABS=60\n.MODEL RB RES\n");
  ModelRec* ra = ModelFind('R', "RA");
  ModelRec* rb = ModelFind('R', "RB");
  ASSERT_TRUE(ra && rb);
  int pending = 1;
  TmpModReport("X", 2);
  TmpModEndReport();
  ModelParamReport(rb, "DIODE", 1, &pending, 0);
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(listing_, " **** DEVICE PARAMETERS\n NAME           X\n RB         2.000E+00\n");
  EXPECT_TRUE(TmpModValuesLine().empty());
  // Nothing to report, or no file: nothing written.
  listing_.clear();
  ModelParamReport(rb, "DIODE", 1, &pending, 1);
  TmpModReport("X", 2);
  TmpModEndReport();
  ModelParamReport(rb, "DIODE", 0, &pending, 1);
  EXPECT_EQ(listing_, "");
  // A changed model writes the pending sweep headers first (once each); an
  // unchanged one is skipped while they are pending.
  ModTempSetSweepValue(1.5);
  ModTempSetReportFlags(6);
  EXPECT_EQ(ModTempSweepHeader(rb, 1), 1);
  EXPECT_EQ(listing_, "");
  EXPECT_EQ(ModTempSweepHeader(ra, 1), 0);
  EXPECT_EQ(listing_,
            "\n\n\nModel-Specific Temperatures During Sweep  Param value = 1.5"
            "\n\n\nModel-Specific Temperatures After Sweep  Param value = 1.5");
  EXPECT_EQ(ModTempReportFlags(), 0);
  EXPECT_EQ(ModTempSweepHeader(rb, 1), 0);
}

// A stand-in diode temperature update through the slot: it records its
// arguments and reports two values.
struct SlotCall {
  std::string model;
  double from, to, tnom;
};
std::vector<SlotCall> gCalls;
void RecordingTempUpdate(ModelRec* m, double from, double to, double tnom) {
  gCalls.push_back({m->symbol ? m->symbol->name : "", from, to, tnom});
  TmpModReport("IS", 1e-14);
  TmpModReport("BV", NOT_GIVEN);
  TmpModEndReport();
}
const float kNG = kModelNotGiven;
const ModelParamDesc kMiniDiode[] = {
    {"*IS", 0, 1e-14f, 0}, {"BV", 1, kNG, 0}, {nullptr, -1, 0.0f, 0}, {nullptr, -1, 0.0f, 0}};

class SlotTempRun : public TempRun {
 protected:
  void SetUp() override {
    TempRun::SetUp();
    saved_ = *DeviceKindOf('D');
    DeviceKindOf('D')->params = kMiniDiode;
    PrepareModelTypes();
    DeviceKindOf('D')->tempUpdate = RecordingTempUpdate;
    gCalls.clear();
  }
  void TearDown() override {
    TempRun::TearDown();
    *DeviceKindOf('D') = saved_;
    ModelTypeSetParams('D', 0, nullptr, 0);
  }
  DeviceKind saved_{};
};

TEST_F(SlotTempRun, ModelsMoveThroughTheirSlotAndReport) {
  Load("V1 1 0 1\nD1 1 0 DA\nD2 1 0 DB\n.MODEL DA D T_REL_GLOBAL=10\n.MODEL DB D\n");
  // At the nominal temperature only DA moves (to TEMP + 10), silently.
  Move(27, 27);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].model, "DA");
  EXPECT_NEAR(gCalls[0].from, 27 + kZeroCelsiusK, 1e-9);
  EXPECT_NEAR(gCalls[0].to, 37 + kZeroCelsiusK, 1e-9);
  EXPECT_NEAR(gCalls[0].tnom, 27 + kZeroCelsiusK, 1e-9);
  EXPECT_EQ(listing_, "");
  gCalls.clear();
  Move(27, 77);
  ASSERT_EQ(gCalls.size(), 2u);
  for (const SlotCall& c : gCalls) {
    const double offset = c.model == "DA" ? 10 : 0;
    EXPECT_NEAR(c.from, 27 + offset + kZeroCelsiusK, 1e-9) << c.model;
    EXPECT_NEAR(c.to, 77 + offset + kZeroCelsiusK, 1e-9) << c.model;
  }
  // One header for the letter with the names line, then per model its name
  // column (DA with its temperatures, so on a line of its own) and values.
  const std::string header = "\n\n\n **** DIODE MODEL PARAMETERS\n NAME          IS         BV\n";
  EXPECT_EQ(Count(" **** DIODE MODEL PARAMETERS"), 1) << listing_;
  EXPECT_NE(listing_.find(header), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(" DA       (T_Current 87 T_Measured 27)\n            1.000E-14           \n"),
            std::string::npos)
      << listing_;
  EXPECT_NE(listing_.find(" DB         1.000E-14           \n"), std::string::npos) << listing_;
  // Moving back to where the models stand does nothing.
  gCalls.clear();
  listing_.clear();
  Move(77, 77, 2);
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace

// A whole job: the sequencing moves the circuit to each .TEMP value, the
// report is written, and the bias point uses the adjusted resistor.
class TempJob : public EncodedCircuitRunTest {};

TEST_F(TempJob, TemperatureListMovesTheResistorOfTheBiasPoint) {
  OpenRun("temperature job\n"
          "V1 1 0 10\n"
          "R1 1 2 1k TC=0.01\n"
          "R2 2 0 1k\n"
          ".TEMP 27 77\n"
          ".END\n");
  int result = -1;
  ASSERT_TRUE(Try([&] { result = RunOneCircuit(); })) << listing_;
  EXPECT_EQ(result, 0) << listing_;
  // One report, at 77 degrees, between the two bias points.
  EXPECT_EQ(Count("TEMPERATURE-ADJUSTED VALUES"), 1) << listing_;
  const std::size_t report = listing_.find("\n\n\n **** RESISTORS\n NAME        VALUE\n R1         1.500E+03\n");
  ASSERT_NE(report, std::string::npos) << listing_;
  // V(2) = 10 V x 1k / (R1 + 1k): 5 V at 27 degrees, 4 V at 77 (R1 = 1.5k).
  const std::size_t first = listing_.find("(    2)    5.0000");
  const std::size_t second = listing_.find("(    2)    4.0000");
  EXPECT_NE(first, std::string::npos) << listing_;
  EXPECT_NE(second, std::string::npos) << listing_;
  EXPECT_LT(first, report);
  EXPECT_LT(report, second);
}

}  // namespace temperature_test
}  // namespace
