// Digital read-in binding: the run status reset, the I/O model words bound
// to their records, the drive records of the pins, STIM devices bound to
// their .STIMULUS definitions and the default digital input model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/digital/read_in.h"
#include "simulator/digital/digital_data.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/digital_trace.h"

namespace {
namespace read_in_test {

class DigBindRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    DigModelTypesSetup();
  }
  void FreeRun() override {
    DioFree();
    DigchkReset();
    DigIfaceReset();
    CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("digbind", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    listing_.clear();
  }
  static DigDevice* Device(const char* name) {
    for (auto* d = static_cast<DigDevice*>(*DevListHead('u')); d; d = d->link)
      if (std::string(d->name) == name) return d;
    return nullptr;
  }
  static ModelRec* InputModel(const char* name) { return ModelFind('N', name); }
};

TEST_F(DigBindRun, RunStatusResetClearsTheBlock) {
  gDigRun->now = 55;
  gDigRun->stop = 3;
  gDigRun->bucketWidth = 17;
  gDigRun->delaySelect = 0;
  gDigRun->phase = 2;
  gDigRun->events = 9;
  gDigRun->evCharge = 4;
  gDigRun->cpuTime = 1.5;
  gDigRun->overdrive = 7;
  EXPECT_EQ(DigRunStatusReset(), 0);
  ASSERT_EQ(gDigRun, DigJobRunStatusBlock());
  EXPECT_EQ(gDigRun->now, 0.0);
  EXPECT_EQ(gDigRun->stop, 0);
  EXPECT_EQ(gDigRun->bucketWidth, 4.0);
  EXPECT_EQ(gDigRun->delaySelect, 2);
  EXPECT_EQ(gDigRun->phase, 0);
  EXPECT_EQ(gDigRun->events, 0);
  EXPECT_EQ(gDigRun->evCharge, 0);
  EXPECT_EQ(gDigRun->cpuTime, 0.0);
  EXPECT_EQ(gDigRun->overdrive, 0);
}

// Two gates on one I/O model share one drive record; a transfer gate's
// sides take their strength limits from the first words of its record.
TEST_F(DigBindRun, PinsShareTheDriveRecordOfTheirModel) {
  Read({"U1 BUF $G_DPWR $G_DGND A B D0 IO1", "U2 INV $G_DPWR $G_DGND B C D0 IO1",
        "U3 BUF $G_DPWR $G_DGND C D D0 IO2", "U4 NBTG $G_DPWR $G_DGND G S T DB IO2", ".MODEL D0 UGATE",
        ".MODEL DB UBTG", ".MODEL IO1 UIO DRVH=1 DRVL=200", ".MODEL IO2 UIO"});
  DigResolveIoModels();
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  DigDevice* u3 = Device("U3");
  DigDevice* u4 = Device("U4");
  ASSERT_TRUE(u1 && u2 && u3 && u4);
  EXPECT_EQ(u1->ioModel, ModelFind('U', "IO1"));
  EXPECT_EQ(u3->ioModel, ModelFind('U', "IO2"));
  EXPECT_EQ(u1->timingModel, ModelFind('U', "D0"));
  EXPECT_EQ(DigBindModels(), 0);
  DigDriveRecord* r1 = u1->outPins[0].driveRecord;
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(u2->outPins[0].driveRecord, r1);
  DigDriveRecord* r2 = u3->outPins[0].driveRecord;
  ASSERT_NE(r2, nullptr);
  EXPECT_NE(r2, r1);
  EXPECT_EQ(r1->model, ModelFind('U', "IO1"));
  ASSERT_EQ(u4->bidirCount, 2);
  EXPECT_EQ(u4->bidirPins[0].strengthLimits, r2->drive);
  EXPECT_EQ(u4->bidirPins[1].strengthLimits, r2->drive);
  // Before the model checks the words are undriven; the checks' drive
  // codes arrive with the refresh. DRVH 1 ohm: strength 63; DRVL 200 ohms:
  // 63 ln(100)/ln(10000) = 31.5 -> 32 (DIGDRVF 2, DIGDRVZ 20000).
  EXPECT_EQ(r1->drive[kDigDrive1], kDigUndriven);
  gOptions.digdrvf = 2;
  gOptions.digdrvz = 20000;
  gOptions.digfreq = 1e10;
  MustNotAbort([] { ModelCheck('U', ModelFind('U', "IO1")); });
  DigDriveRecordsRefresh();
  EXPECT_EQ(r1->drive[kDigDrive0], DigMakeState(kDigLevel0, 0, 32));
  EXPECT_EQ(r1->drive[kDigDrive1], DigMakeState(kDigLevel1, 63, 0));
  EXPECT_EQ(r1->drive[kDigDriveX], DigMakeState(kDigLevelX, 63, 32));
  EXPECT_EQ(r1->drive[kDigDriveR], DigMakeState(kDigLevelR, 63, 32));
  EXPECT_EQ(r1->drive[kDigDriveF], DigMakeState(kDigLevelF, 63, 32));
  // No interface devices: no dummy input model.
  EXPECT_EQ(InputModel("(Dummy Digital Input Model)"), nullptr);
}

// The whole read-in: the drive words are those of the checked models.
TEST_F(DigBindRun, CircuitChecksBindAndFillTheDriveRecords) {
  Read({"U1 BUF $G_DPWR $G_DGND A B D0 IO1", "U2 STIM(1,1) $G_DPWR $G_DGND A IO1 0 1", ".MODEL D0 UGATE",
        ".MODEL IO1 UIO DRVH=1 DRVL=1", "VP $G_DPWR 0 5", "VG $G_DGND 0 0", ".TRAN 1n 10n",
        "U3 STIM(1,0) $G_DPWR $G_DGND E IO1 STIMULUS CLK1", ".STIMULUS CLK1 STIM(1,1)", "+ 0 0", "+ 5ns 1"});
  gOptions.digdrvf = 2;
  gOptions.digdrvz = 20000;
  ASSERT_TRUE(TryCheck(0, 0, 0)) << listing_;
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  DigDriveRecord* r = u1->outPins[0].driveRecord;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->drive[kDigDrive0], kDigStrong0);
  EXPECT_EQ(r->drive[kDigDrive1], kDigStrong1);
  EXPECT_EQ(r->drive[kDigDriveX], kDigStrongX);
  EXPECT_EQ(Device("U2")->outPins[0].driveRecord, r);
  // The .STIMULUS body was read into the device that names it.
  ASSERT_NE(StimParamsOf(Device("U3"))->head, nullptr);
  EXPECT_NE(StimParamsOf(Device("U3"))->head->next, nullptr);
  EXPECT_FALSE(Has("ERROR")) << listing_;
}

TEST_F(DigBindRun, StimulusReferenceIsBound) {
  Read({"U1 STIM(2,0) $G_DPWR $G_DGND A B IO1 STIMULUS CLKS", ".STIMULUS CLKS STIM(2, 11)", "+ 0 00",
        "+ 5ns 11", ".MODEL IO1 UIO"});
  DigResolveIoModels();
  EXPECT_EQ(DigBindModels(), 0) << listing_;
  StimParams* p = StimParamsOf(Device("U1"));
  EXPECT_STREQ(p->format, "11");
  ASSERT_NE(p->head, nullptr);
  ASSERT_NE(p->head->next, nullptr);
}

// A missing definition fails the binding; the walk goes on to bind the
// devices behind it.
TEST_F(DigBindRun, MissingStimulusFailsTheBinding) {
  Read({"U2 BUF $G_DPWR $G_DGND A B D0 IO1", "U1 STIM(1,0) $G_DPWR $G_DGND A IO1 STIMULUS NONE",
        ".MODEL D0 UGATE", ".MODEL IO1 UIO"});
  DigResolveIoModels();
  EXPECT_EQ(DigBindModels(), 1);
  EXPECT_TRUE(Has("Can't find .STIMULUS \"NONE\" definition")) << listing_;
  EXPECT_NE(Device("U2")->outPins[0].driveRecord, nullptr);
}

// The default digital input model joins a mixed circuit only when no
// DINPUT model is fed by the digital simulator.
TEST_F(DigBindRun, DummyInputModel) {
  struct Case {
    const char* model;
    bool made;
  };
  const Case cases[] = {
      {".MODEL DI DINPUT FILE=data.txt", true},
      {".MODEL DI DINPUT", false},                // FILE empty: the simulator feeds it
      {".MODEL DI DINPUT FILE=dso_dtoa", false},  // case ignored
  };
  for (const Case& c : cases) {
    Read({"R1 A 0 1k", "N1 A 0 B DI DGTLNET=D1 IO1", "U1 BUF $G_DPWR $G_DGND D1 X D0 IO1", ".MODEL D0 UGATE",
          c.model, ".MODEL IO1 UIO"});
    gOptions.digfreq = 1e9;
    DigResolveIoModels();
    EXPECT_EQ(DigBindModels(), 0) << listing_;
    ModelRec* m = InputModel("(Dummy Digital Input Model)");
    EXPECT_EQ(m != nullptr, c.made) << c.model;
    if (m) {
      EXPECT_STREQ(m->cells[kDinFILE].text, "DSO_DTOA");
      EXPECT_FLOAT_EQ(m->cells[kDinTIMESTEP].value, 1e-9f);
      const ModelCell* s0 = m->cells + kDinState0;
      const ModelCell* s1 = s0 + kDinPerState;
      EXPECT_STREQ(s0[0].text, "0");
      EXPECT_STREQ(s1[0].text, "1");
      for (const ModelCell* s : {s0, s1}) {
        EXPECT_FLOAT_EQ(s[1].value, 1e-8f);
        EXPECT_FLOAT_EQ(s[2].value, 100.0f);
        EXPECT_FLOAT_EQ(s[3].value, 100.0f);
      }
      // The rest keeps the table's defaults.
      EXPECT_FLOAT_EQ(m->cells[kDinFORMAT].value, 1.0f);
      EXPECT_EQ(m->cells[kDinState0 + 2 * kDinPerState].text, nullptr);
      EXPECT_TRUE(ModelIsRecord(m));
    }
    Finish();
  }
}

// A gate inside a subcircuit names its models with the instance path: a
// model of the subcircuit's own comes first, the top-level model of the
// name serves when there is none (before any library resolution).
TEST_F(DigBindRun, ModelsOfSubcircuitDevicesFallBackToTopLevel) {
  Read({".SUBCKT GATE A Y", "U1 INV $G_DPWR $G_DGND A Y D0 IO1", ".MODEL D0 UGATE (TPHLTY=5ns)", ".ENDS",
        "X1 IN OUT GATE", ".MODEL D0 UGATE", ".MODEL IO1 UIO"});
  MustNotAbort([] { ExpandSubcircuits(); });
  DigResolveIoModels();
  DigDevice* u1 = Device("X1.U1");
  ASSERT_NE(u1, nullptr) << listing_;
  EXPECT_EQ(u1->ioModel, ModelFind('U', "IO1"));
  ASSERT_NE(ModelFind('U', "X1.D0"), nullptr);
  EXPECT_EQ(u1->timingModel, ModelFind('U', "X1.D0"));
  EXPECT_EQ(DigBindModels(), 0);
  EXPECT_NE(u1->outPins[0].driveRecord, nullptr);
}

// Whole runs: the inverter inside the subcircuit drives its output with
// the top-level I/O model; its fall delay is the local model's when the
// subcircuit has one (5 ns), else the top-level one's (3 ns). DIGFREQ
// 1 GHz: ticks are nanoseconds.
class DigBindJob : public DigTraceTest {};

TEST_F(DigBindJob, SubcircuitGateUsesTopLevelModels) {
  const struct {
    const char* local;
    double fall;
  } cases[] = {{"", 13}, {".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=5ns)\n", 15}};
  for (const auto& c : cases) {
    const std::string text = std::string("scope\n.OPTIONS DIGFREQ=1G\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n") +
                             "U0 STIM(1,1) $G_DPWR $G_DGND IN IO_STD\n+ 0ns 0\n+ 10ns 1\n" +
                             ".SUBCKT INVS A Y\nU1 INV $G_DPWR $G_DGND A Y DLY IO_STD\n" + c.local + ".ENDS\n" +
                             "X1 IN OUT INVS\n.MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n.MODEL IO_STD UIO\n" +
                             ".TRAN 1n 20n\n.END\n";
    ASSERT_EQ(RunTraced(text), 0) << listing_;
    EXPECT_EQ(History("OUT", 1), std::to_string(static_cast<int>(c.fall)) + ":0") << c.local << History("OUT");
    // Driven high before the input rises (an undriven output would be Z).
    const double high = FirstChange("OUT", '1');
    EXPECT_TRUE(high >= 0 && high < 10) << History("OUT");
  }
}

}  // namespace read_in_test
}  // namespace
