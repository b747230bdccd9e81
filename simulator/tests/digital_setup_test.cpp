// Digital set-up: conversion of the timing models to ticks, the bucket
// width of the event queue, the delay selection of each device and the
// way back to seconds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/job_statistics.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/read_in.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_setup_test {

namespace {

class DigSetupRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    savedRun_ = *gDigRun;
    gDigSetup.delaysInTicks = false;
  }
  void TearDown() override {
    if (linksSaved_) gDigLinks = savedLinks_;
    if (gDigSetup.delaysInTicks) DigRestoreDelays();
    *gDigRun = savedRun_;
    CircuitRunTest::TearDown();
  }
  // The whole set-up runs with the engine's own modules linked in; the
  // links the other tests use come back at the end of the test.
  void InstallEngine() {
    savedLinks_ = gDigLinks;
    linksSaved_ = true;
    DigEngineInstall();
    gOptions.digfreq = 1e9;
  }
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    MustNotAbort([&] { ReadTitled("digital set-up", text); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    DigResolveIoModels();
    listing_.clear();
    gOptions.digfreq = 1e9;
    gOptions.digmntymx = 2;
  }
  static std::string Gate(const char* name, const char* rise, const char* fall, const char* extra = "") {
    return std::string(".MODEL ") + name + " UGATE TPLHMN=" + rise + " TPLHTY=" + rise + " TPLHMX=" + rise +
           " TPHLMN=" + fall + " TPHLTY=" + fall + " TPHLMX=" + fall + " " + extra;
  }
  DigDevice* Device(const char* name) {
    for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  static float Value(const char* model, const char* param) {
    ModelRec* m = ModelFind('U', model);
    const int i = ModelParamIndex(m->type, param);
    return m->cells[m->type->params[i].cell].value;
  }
  DigRunStatus savedRun_{};
  DigEngineLinks savedLinks_{};
  bool linksSaved_ = false;
};

// Only some advances read the clock, but every one of them hands the run's
// counters to the job statistics, and the time kept is never negative.
TEST_F(DigSetupRun, EveryAdvanceHandsOnTheCounters) {
  const JobFigures savedFigures = gJobFigures;
  DigCpuStart();
  const double cpuBefore = gDigRun->cpuTime;
  for (int i = 1; i <= 3000; ++i) {
    gDigRun->slots = i;
    gDigRun->events = 2 * i;
    gDigRun->evaluations = 3 * i;
    DigCpuAdvanceBegin();
    DigCpuAdvanceEnd();
    ASSERT_EQ(gJobFigures.digitalTimePoints, i);
    ASSERT_EQ(gJobFigures.digitalEvents, 2 * i);
    ASSERT_EQ(gJobFigures.digitalEvaluations, 3 * i);
  }
  DigCpuAccount(DigCpuNote(), true);
  EXPECT_GE(gDigRun->cpuTime, cpuBefore);
  gJobFigures = savedFigures;
}

// A run's first advance is timed whatever gap the last run was in: the
// gap before the next timed advance does not carry over from run to run.
TEST_F(DigSetupRun, ARunsFirstAdvanceIsTimed) {
  const JobFigures savedFigures = gJobFigures;
  for (int trial = 0; trial < 20; ++trial) {
    // Into a gap: a timed advance, then one more (untimed unless the gap
    // drawn is a single advance or the timed one was long).
    int tries = 0;
    while (!DigCpuAdvanceBegin() && ++tries < 100) DigCpuAdvanceEnd();
    DigCpuAdvanceEnd();
    DigCpuAdvanceBegin();
    DigCpuAdvanceEnd();
    DigCpuStart();
    EXPECT_TRUE(DigCpuAdvanceBegin()) << "trial " << trial;
    DigCpuAdvanceEnd();
  }
  DigCpuAccount(DigCpuNote(), true);
  gJobFigures = savedFigures;
}

TEST_F(DigSetupRun, BucketWidthIsAFifthOfTheAverageDelay) {
  struct Case {
    const char* rise;
    const char* fall;
    double width;
  };
  // At 1 GHz one tick is 1 ns. A gate model also counts its derived
  // delay to X (the smaller of rise and fall, slot by slot):
  // 20n/40n gives (3x20 + 3x40 + 3x20) / 9 = 26.67 ticks -> 5.33 -> 5.
  const Case cases[] = {
      {"30n", "30n", 6}, {"10n", "10n", 4}, {"0", "0", 4}, {"20n", "40n", 5}, {"100n", "100n", 20},
  };
  for (const Case& c : cases) {
    ReadLines({"U1 BUF VP VG A B TM IO", Gate("TM", c.rise, c.fall), ".MODEL IO UIO"});
    ASSERT_EQ(DigConvertDelays(), 0) << listing_;
    EXPECT_EQ(gDigRun->bucketWidth, c.width) << c.rise << " " << c.fall;
    DigRestoreDelays();
  }
}

TEST_F(DigSetupRun, DelaysGoToTicksAndBack) {
  ReadLines({"U1 BUF VP VG A B TM IO", Gate("TM", "12.4n", "7.6n"), ".MODEL IO UIO TPWRT=3n"});
  ASSERT_EQ(DigConvertDelays(), 0);
  EXPECT_TRUE(gDigSetup.delaysInTicks);
  EXPECT_EQ(Value("TM", "TPLHTY"), 12.0f);  // floor(12.4 + 0.5)
  EXPECT_EQ(Value("TM", "TPHLMX"), 8.0f);   // floor(7.6 + 0.5)
  EXPECT_EQ(Value("IO", "TPWRT"), 3.0f);
  // A second set-up before the termination is refused.
  EXPECT_EQ(DigConvertDelays(), 1);
  DigRestoreDelays();
  EXPECT_FALSE(gDigSetup.delaysInTicks);
  EXPECT_FLOAT_EQ(Value("TM", "TPLHTY"), 12e-9f);
  EXPECT_FLOAT_EQ(Value("IO", "TPWRT"), 3e-9f);
}

TEST_F(DigSetupRun, OverflowOfAModelDelayRefusesTheRun) {
  ReadLines({"U1 BUF VP VG A B TM IO", Gate("TM", "10n", "2e7"), ".MODEL IO UIO"});
  EXPECT_EQ(DigConvertDelays(), 1);
  EXPECT_TRUE(Has("Model TM - Overflow converting delay times to ticks")) << listing_;
  // Nothing stays half converted.
  EXPECT_FALSE(gDigSetup.delaysInTicks);
  EXPECT_FLOAT_EQ(Value("TM", "TPLHTY"), 10e-9f);
}

TEST_F(DigSetupRun, DelaySelectionOfTheRunAndOfEachDevice) {
  struct RunCase {
    int digmntymx;
    int selection;
  };
  const RunCase runs[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 1}, {5, 1}};
  for (const RunCase& r : runs) {
    ReadLines({"U1 BUF VP VG A B T0 IO", "U2 BUF VP VG A C T3 IO", "U3 BUF VP VG A D T3 IO MNTYMXDLY=1",
               "U4 BUF VP VG A E T0 IO MNTYMXDLY=9", Gate("T0", "1n", "1n"),
               Gate("T3", "1n", "1n", "MNTYMXDLY=3"), ".MODEL IO UIO"});
    gOptions.digmntymx = r.digmntymx;
    ASSERT_EQ(DigConvertDelays(), 0);
    EXPECT_EQ(gDigRun->delaySelect, r.selection) << r.digmntymx;
    EXPECT_EQ(Device("U1")->delaySelect, r.selection) << "device 0, model 0: the run's";
    EXPECT_EQ(Device("U2")->delaySelect, 2) << "device 0: the model's";
    EXPECT_EQ(Device("U3")->delaySelect, 0) << "the device's own";
    EXPECT_EQ(Device("U4")->delaySelect, r.selection) << "out of range, model 0: the run's";
    DigRestoreDelays();
  }
}

}  // namespace

namespace {

// The whole set-up with the engine's own modules: a pull-up drives a net
// whose inverter settles at time 0; the termination gives the delays back.
TEST_F(DigSetupRun, SetupSettlesTimeZeroWithThePullUpDrive) {
  ReadLines({"U1 PULLUP(1) VP VG A IO", "U2 INV VP VG A B TM IO", "U3 INV VP VG B C TM IO",
             Gate("TM", "30n", "30n"), ".MODEL IO UIO", "V1 VP 0 5", "V2 VG 0 0", ".TRAN 1n 100n"});
  listing_.clear();
  ASSERT_TRUE(TryCheck(0, 0, 0)) << listing_;
  ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
  InstallEngine();
  MustNotAbort([] { EXPECT_EQ(DigSetup(), 0); });
  DigOutPin& pull = Device("U1")->outPins[0];
  ASSERT_NE(pull.driveRecord, nullptr);
  EXPECT_EQ(pull.drive, pull.driveRecord->drive[kDigDrive1]);
  const auto level = [](const char* name) {
    const STEntry* e = STFindName(gSymtab.digital, name);
    return e != nullptr ? DigLevel(DigNodeAt(e->number)->state) : 99u;
  };
  EXPECT_EQ(level("A"), 1u) << std::hex << pull.drive << " " << DigNodeAt(STFindName(gSymtab.digital, "A")->number)->state << "\n" << listing_;
  EXPECT_EQ(level("B"), 0u);  // delays are 0 in the bias point
  EXPECT_EQ(level("C"), 1u);
  EXPECT_EQ(gDigRun->phase, kDigPhaseTransient);
  EXPECT_EQ(gDigRun->bucketWidth, 6.0);
  // Only the end event is left: floor(100n x 1.01 x 1e9 + 0.5) + 1 = 102.
  EXPECT_EQ(DigNextEventTime(), 102.0);
  DigTerminate();
  EXPECT_FALSE(gDigSetup.delaysInTicks);
  EXPECT_EQ(DigNextEventTime(), 1e15);
  EXPECT_FLOAT_EQ(Value("TM", "TPLHTY"), 30e-9f);
}

// Devices fed only from the supply nodes: the set-up's resolution of every
// net, the supply nodes included, wakes them, so a BUF from $D_HI drives 1
// and one from $D_LO drives 0 from time 0; two buffers of equal strength
// fighting on one net give X (worked by hand from the resolution rules).
TEST_F(DigSetupRun, DevicesFedOnlyBySupplyNodesEvaluateAtTimeZero) {
  ReadLines({"UB1 BUF $G_DPWR $G_DGND $D_HI HI D0 IO_W", "UB2 BUF $G_DPWR $G_DGND $D_LO LO D0 IO_W",
             "UB3 BUF $G_DPWR $G_DGND $D_HI FIGHT D0 IO_W", "UB4 BUF $G_DPWR $G_DGND $D_LO FIGHT D0 IO_W",
             "UB5 INV $G_DPWR $G_DGND $D_LO NOTLO D0 IO_W", ".MODEL D0 UGATE", ".MODEL IO_W UIO",
             "VP $G_DPWR 0 5", "VG $G_DGND 0 0",
             ".TRAN 1n 100n"});
  listing_.clear();
  ASSERT_TRUE(TryCheck(0, 0, 0)) << listing_;
  ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
  InstallEngine();
  MustNotAbort([] { EXPECT_EQ(DigSetup(), 0); });
  const auto level = [](const char* name) {
    const STEntry* e = STFindName(gSymtab.digital, name);
    return e != nullptr ? DigLevel(DigNodeAt(e->number)->state) : 99u;
  };
  EXPECT_EQ(level("HI"), 1u) << listing_;
  EXPECT_EQ(level("LO"), 0u) << listing_;
  EXPECT_EQ(level("NOTLO"), 1u) << listing_;
  EXPECT_EQ(level("FIGHT"), 2u) << listing_;
  // The supply nodes keep their fixed states.
  EXPECT_EQ(level("$D_HI"), 1u);
  EXPECT_EQ(level("$D_LO"), 0u);
  DigTerminate();
}

}  // namespace

namespace {

// Load delays from the net's capacitance, and the charge record of a net
// that a three-state output may let go and whose loads hold its level.
TEST_F(DigSetupRun, LoadDelaysAndChargeNets) {
  ReadLines({"U1 BUF3 VP VG A E N T3 IO", "U2 BUF VP VG N Y TM IO", "U3 BUF VP VG N Z TM IO",
             "U4 BUF VP VG A W TM WEAK", Gate("TM", "1n", "1n"), ".MODEL T3 UTGATE",
             ".MODEL IO UIO INLD=1n INR=1e12 DRVZ=1e12", ".MODEL WEAK UIO DRVH=1e9"});
  gOptions.digdrvf = 2;
  gOptions.digdrvz = 20000;
  DigLoadDelays();
  const auto node = [](const char* name) { return DigNodeAt(STFindName(gSymtab.digital, name)->number); };
  // N: C = 2 x 1n (two inputs), G = 2/1e12 + 1/1e12, C/G far above TSTOREMN.
  ASSERT_NE(node("N")->charge, nullptr);
  EXPECT_FLOAT_EQ(node("N")->charge->capacitance, 2e-9f);
  EXPECT_EQ(node("N")->charge->level, kDigLevelX);
  EXPECT_EQ(node("N")->charge->upper, 1.0f);
  EXPECT_EQ(node("Y")->charge, nullptr);  // nothing loads it
  EXPECT_EQ(node("W")->charge, nullptr);  // may let go, but holds no charge (C = 0)
  DigOutPin& out = Device("U1")->outPins[0];
  EXPECT_TRUE(out.flags & kDigOutCanRelease);
  // 50 ohms x ln 2 x 2 nF = 69.3 ns -> 69 ticks at 1 GHz, both ways.
  EXPECT_EQ(out.loadDelayLH, 69.0f);
  EXPECT_EQ(out.loadDelayHL, 69.0f);
  // An output whose high drive has no strength gets no rising load delay.
  DigOutPin& weak = Device("U4")->outPins[0];
  weak.loadDelayLH = 5.0f;
  EXPECT_EQ(weak.loadDelayLH, 5.0f);
  DigLoadDelays();
  EXPECT_EQ(weak.loadDelayLH, 0.0f);
  EXPECT_FALSE(Device("U2")->outPins[0].flags & kDigOutCanRelease);
}

}  // namespace

}  // namespace digital_setup_test
}  // namespace
