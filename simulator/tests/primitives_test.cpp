// The primitive evaluation interface: pin names from the pin groups, the
// bookkeeping of the evaluation, initialisation and termination calls, the
// transition selector, the delay triples of the timing models and the
// input/output helpers every primitive uses.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace primitives_test {

class Prmtv : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    DigModelTypesSetup();
    DigPrimInstallRoutines();
    std::memcpy(saved_, gDigPrimRoutines, sizeof saved_);
  }
  void TearDown() override {
    std::memcpy(gDigPrimRoutines, saved_, sizeof saved_);
    EncodedCircuitRunTest::TearDown();
  }
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ReadTitled("primitives", text);
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  }
  DigDevice* Device(const char* name) {
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name << " not on the u list\n" << listing_;
    return nullptr;
  }
  static std::vector<std::string> PinNames(const DigDevice* d, int count) {
    std::vector<std::string> names;
    char buf[kDigPinNameMax];
    for (int i = 0; i < count; ++i) names.emplace_back(DigPinName(d, i, buf));
    return names;
  }

  DigPrimRoutineSet saved_[kDigPrimRows];
};

// Fake routines: count the calls and give a chosen result.
int gCalls = 0;
int gResult = 0;
std::vector<DigDevice*> gSeen;
int Fake(DigDevice* d) {
  ++gCalls;
  gSeen.push_back(d);
  return gResult;
}
void ResetFake(int result) {
  gCalls = 0;
  gResult = result;
  gSeen.clear();
}

// Pin names follow the pin groups: two counts give "name<row>-<col>" with
// the first count as the row length, one count "name<k>", none the bare
// name; rows without groups are IN<k>/OUT<k>; stimuli count their outputs
// down.
TEST_F(Prmtv, PinNamesFromGroups) {
  ReadLines({"U1 ANDA(2,3) VP VG A1 A2 A3 A4 A5 A6 Y1 Y2 Y3 TM IO",
             "U2 AND(4) VP VG A B C D Y TM IO",
             "U3 AO(2,3) VP VG B1 B2 B3 B4 B5 B6 Z TM IO",
             "U4 BUF VP VG A Y4 TM IO",
             "U5 BUF3A(3) VP VG I1 I2 I3 EN O1 O2 O3 TM IO",
             "U6 STIM(2,11) VP VG S1 S2 IO 0ns 01",
             "U7 DFF(2) VP VG PR CL CK D1 D2 Q1 Q2 QB1 QB2 TM IO",
             "U8 XOR3 VP VG X1 X2 XE XO TM IO",
             "U9 NBTG VP VG G S D TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> anda = {"IN1-1", "IN1-2", "IN2-1", "IN2-2", "IN3-1", "IN3-2", "OUT1", "OUT2", "OUT3"};
  EXPECT_EQ(PinNames(Device("U1"), 9), anda);
  EXPECT_EQ(PinNames(Device("U2"), 5), (std::vector<std::string>{"IN1", "IN2", "IN3", "IN4", "OUT1"}));
  EXPECT_EQ(PinNames(Device("U3"), 7),
            (std::vector<std::string>{"IN1-1", "IN1-2", "IN2-1", "IN2-2", "IN3-1", "IN3-2", "OUT1"}));
  EXPECT_EQ(PinNames(Device("U4"), 2), (std::vector<std::string>{"IN1", "OUT1"}));
  EXPECT_EQ(PinNames(Device("U5"), 7),
            (std::vector<std::string>{"IN1", "IN2", "IN3", "ENABLE", "OUT1", "OUT2", "OUT3"}));
  EXPECT_EQ(PinNames(Device("U6"), 2), (std::vector<std::string>{"OUT2", "OUT1"}));
  EXPECT_EQ(PinNames(Device("U7"), 9), (std::vector<std::string>{"PREBAR", "CLRBAR", "CLK", "D1", "D2", "Q1",
                                                                   "Q2", "QBAR1", "QBAR2"}));
  EXPECT_EQ(PinNames(Device("U8"), 4), (std::vector<std::string>{"IN1", "IN2", "ENABLE", "OUT"}));
  EXPECT_EQ(PinNames(Device("U9"), 3), (std::vector<std::string>{"GATE", "SRC/DRN1", "SRC/DRN2"}));
  // Past the last group (ANDA(2,3) has 9 pins) and before the first.
  char buf[kDigPinNameMax];
  EXPECT_STREQ(DigPinName(Device("U1"), 9, buf), "???");
  EXPECT_STREQ(DigPinName(Device("U1"), -1, buf), "???");
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
}

// Kind 0 names every pin "???" and reports the device.
TEST_F(Prmtv, UnknownKindPinName) {
  ReadLines({"U1 BUF VP VG A Y TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* d = Device("U1");
  ASSERT_NE(d, nullptr);
  d->type = kDigPrimUnknown;
  char buf[kDigPinNameMax];
  EXPECT_STREQ(DigPinName(d, 0, buf), "???");
  d->type = kDigPrimBUF;
  EXPECT_TRUE(Has("Unknown primtive type 0 device U1")) << listing_;
}

// An evaluation calls the kind's routine and hands its result back; after
// it the device is off the list and no input is marked as changed. A kind
// without a routine is reported and skipped.
TEST_F(Prmtv, EvaluateCallsRoutineAndClearsFlags) {
  ReadLines({"U1 AND(2) VP VG A B Y TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* d = Device("U1");
  ASSERT_NE(d, nullptr);
  for (int result : {0, 3}) {
    ResetFake(result);
    DigPrimRegister(kDigPrimAND, Fake, nullptr, nullptr);
    d->flags = kDigDevOnEvalList | 0x08;
    d->inPins[0].flags = kDigInChanged | kDigInEnable;
    d->inPins[1].flags = kDigInChanged;
    EXPECT_EQ(DigPrimEvaluate(d), result);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(d->flags, 0x08) << "only the list flag goes";
    EXPECT_EQ(d->inPins[0].flags, kDigInEnable);
    EXPECT_EQ(d->inPins[1].flags, 0);
  }
  DigPrimRegister(kDigPrimAND, nullptr, nullptr, nullptr);
  d->flags = kDigDevOnEvalList;
  d->inPins[0].flags = kDigInChanged;
  EXPECT_EQ(DigPrimEvaluate(d), 0);
  EXPECT_TRUE(Has("Invalid digital device type = 2")) << listing_;
  EXPECT_EQ(d->flags, 0);
  EXPECT_EQ(d->inPins[0].flags, 0);
}

// The start state of a run: outputs at the drive word for X (PULLUP 1,
// PULLDN 0), no change time, no pending events; work words 2; engine flags
// and the evaluation link cleared; then the kind's own initialisation,
// whose result is returned.
TEST_F(Prmtv, InitialiseSetsStartState) {
  ReadLines({"U1 PULLUP(3) VP VG P1 P2 P3 IO", "U2 PULLDN(1) VP VG Q1 IO",
             "U3 DFF(1) VP VG PR CL CK D Q QB TM IO", "U4 PBTG VP VG G S D TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDriveRecord rec{};
  rec.drive[kDigDrive0] = 0x5000;  // level 0, low strength 40
  rec.drive[kDigDrive1] = 0x141;   // level 1, high strength 40
  rec.drive[kDigDriveX] = 0x7FFA;
  rec.drive[kDigDriveR] = 0x7FFB;
  rec.drive[kDigDriveF] = 0x7FFC;
  DigEvent dummy{};
  std::vector<DigDevice*> devices = {Device("U1"), Device("U2"), Device("U3"), Device("U4")};
  for (DigDevice* d : devices) {
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < d->outCount; ++i) {
      DigOutPin& o = d->outPins[i];
      o.driveRecord = &rec;
      o.drive = 0;
      o.lastChange = 77;
      o.transitions = 9;
      o.pending1 = o.pending2 = &dummy;
    }
    d->flags = kDigDevEngineBits | 0x08;
    d->evalNext = d;
    for (int i = 0; i < d->inCount; ++i) d->inPins[i].flags = kDigInChanged;
  }
  DigDevice* dff = devices[2];
  DigDevice* btg = devices[3];
  for (int i = 0; i < dff->workCount; ++i) DigWorkWords(dff)[i] = 0;
  btg->bidirPins[0].switchState = kDigSwitchClosed;
  btg->bidirPins[1].switchState = kDigSwitchOpen;

  ResetFake(0);
  DigPrimRegister(kDigPrimDFF, nullptr, Fake, nullptr);
  DigPrimRegister(kDigPrimPBTG, nullptr, nullptr, nullptr);
  for (DigDevice* d : devices) EXPECT_EQ(DigPrimInitialise(d), 0) << DigDevName(d);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gSeen, std::vector<DigDevice*>{dff});

  const std::uint32_t expected[] = {0x141, 0x5000, 0x7FFA, 0x7FFA};
  for (size_t k = 0; k < devices.size(); ++k) {
    DigDevice* d = devices[k];
    for (int i = 0; i < d->outCount; ++i) {
      const DigOutPin& o = d->outPins[i];
      EXPECT_EQ(o.drive, expected[k]) << DigDevName(d) << " out " << i;
      EXPECT_EQ(o.lastChange, 0.0);
      EXPECT_EQ(o.transitions, 0);
      EXPECT_EQ(o.pending1, nullptr);
      EXPECT_EQ(o.pending2, nullptr);
    }
    EXPECT_EQ(d->flags, 0x08) << DigDevName(d);
    EXPECT_EQ(d->evalNext, nullptr);
    for (int i = 0; i < d->inCount; ++i) EXPECT_EQ(d->inPins[i].flags, 0);
  }
  EXPECT_EQ(devices[0]->outCount, 3);
  // DFF(1): 2N+1 = 3 work words, all 2.
  ASSERT_EQ(dff->workCount, 3);
  for (int i = 0; i < dff->workCount; ++i) EXPECT_EQ(DigWorkWords(dff)[i], 2);
  EXPECT_EQ(btg->bidirPins[0].switchState, kDigSwitchUnknown);
  EXPECT_EQ(btg->bidirPins[1].switchState, kDigSwitchUnknown);

  // A failing initialisation's result comes back.
  ResetFake(4);
  EXPECT_EQ(DigPrimInitialise(dff), 4);
  for (DigDevice* d : devices)
    for (int i = 0; i < d->outCount; ++i) d->outPins[i].driveRecord = nullptr;
}

// A failed termination is reported once per device and does not keep the
// other devices from being terminated; kinds without a termination routine
// are not called.
TEST_F(Prmtv, TerminationFailuresAreReportedPerDevice) {
  ReadLines({"U1 AO(2,2) VP VG A B C D Y TM IO", "U2 BUF VP VG A Z TM IO", "U3 AO(2,2) VP VG A B C D W TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  ResetFake(1);
  DigPrimRegister(kDigPrimAO, nullptr, nullptr, Fake);
  DigPrimRegister(kDigPrimBUF, nullptr, nullptr, nullptr);
  int failed = 0;
  for (const char* name : {"U1", "U2", "U3"})
    if (DigPrimTerminate(Device(name)) != 0) ++failed;
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(gCalls, 2);
  EXPECT_EQ(Count("Bad return code from termination function, device U1"), 1) << listing_;
  EXPECT_EQ(Count("Bad return code from termination function, device U3"), 1) << listing_;
  EXPECT_EQ(Count("Bad return code from termination function"), 2) << listing_;
  // A routine that succeeds reports nothing.
  ResetFake(0);
  EXPECT_EQ(DigPrimTerminate(Device("U1")), 0);
  EXPECT_EQ(Count("Bad return code from termination function"), 2);
}

// The transition selector: rising triple for changes to 1 and out of 0
// (except to 0), falling for changes to 0 and from 1 to X/R/F, the X
// triple between the unknown levels.
TEST(PrmtvSelector, TransitionTable) {
  const char* rows[5] = {"10000", "10111", "10222", "10222", "10222"};
  for (int c = 0; c < 5; ++c)
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(kDigTransitionSelect[c][n], rows[c][n] - '0') << c << "->" << n;
      EXPECT_EQ(DigTransitionTriple(c, n), rows[c][n] - '0');
    }
  EXPECT_EQ(DigTransitionTriple(7, 1), kDigTripleRise);  // unknown levels count as X
  EXPECT_EQ(DigTransitionTriple(1, 6), kDigTripleFall);
  EXPECT_EQ(DigTransitionTriple(2, 5), kDigTripleToX);
}

// Triples of the timing model: rise and fall in model order; a gate model's
// third triple is the smaller of rise and fall slot by slot; a three-state
// model's third is its own TPZL. The selection picks a slot, the worst case
// the minimum.
TEST_F(Prmtv, DelayTriples) {
  ReadLines({".MODEL TG UGATE TPLHMN=1n TPLHTY=2n TPLHMX=3n TPHLMN=4n TPHLTY=1.5n TPHLMX=2n",
             ".MODEL TT UTGATE TPLHTY=1n TPHLTY=2n TPZLMN=7n TPZLTY=8n TPZLMX=9n TPHZTY=6n",
             "U1 BUF VP VG A Y TG IO", "U2 BUF3 VP VG A E Z TT IO", "U3 PULLUP(1) VP VG P IO"});
  ASSERT_FALSE(HasFatalFailure());
  ModelRec* tg = ModelFind('U', "TG");
  ModelRec* tt = ModelFind('U', "TT");
  ASSERT_NE(tg, nullptr);
  ASSERT_NE(tt, nullptr);
  DigDevice* buf = Device("U1");
  DigDevice* buf3 = Device("U2");
  STEntry* ref1 = buf->timingModelRef;
  STEntry* ref2 = buf3->timingModelRef;
  buf->timingModel = tg;
  buf3->timingModel = tt;

  const ModelCell* rise = DigPrimTriple(buf, kDigTripleRise);
  const ModelCell* fall = DigPrimTriple(buf, kDigTripleFall);
  const ModelCell* toX = DigPrimTriple(buf, kDigTripleToX);
  ASSERT_NE(rise, nullptr);
  ASSERT_NE(fall, nullptr);
  ASSERT_NE(toX, nullptr);
  EXPECT_EQ(fall, rise + 3);
  const float r[3] = {1e-9f, 2e-9f, 3e-9f}, f[3] = {4e-9f, 1.5e-9f, 2e-9f}, x[3] = {1e-9f, 1.5e-9f, 2e-9f};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(rise[k].value, r[k]);
    EXPECT_FLOAT_EQ(fall[k].value, f[k]);
    EXPECT_FLOAT_EQ(toX[k].value, x[k]) << k;
  }
  EXPECT_EQ(DigPrimTriple(buf, 3), nullptr);
  // The derived triple follows the model's present values (the set-up
  // converts them to ticks in place).
  const float saved = fall[1].value;
  const_cast<ModelCell*>(fall)[1].value = 0.5e-9f;
  EXPECT_FLOAT_EQ(DigPrimTriple(buf, kDigTripleToX)[1].value, 0.5e-9f);
  const_cast<ModelCell*>(fall)[1].value = saved;
  // Released at the end of a run, made again on the next request.
  DigPrimReleaseShared();
  ASSERT_NE(DigPrimTriple(buf, kDigTripleToX), nullptr);
  EXPECT_FLOAT_EQ(DigPrimTriple(buf, kDigTripleToX)[1].value, 1.5e-9f);

  EXPECT_DOUBLE_EQ(DigPrimDelay(fall, 0), double(4e-9f));
  EXPECT_DOUBLE_EQ(DigPrimDelay(fall, 1), double(1.5e-9f));
  EXPECT_DOUBLE_EQ(DigPrimDelay(fall, 2), double(2e-9f));
  EXPECT_DOUBLE_EQ(DigPrimDelay(fall, 3), double(4e-9f));  // worst case: minimum
  EXPECT_EQ(DigPrimDelay(nullptr, 2), 0.0);

  // UTGATE: TPLH, TPHL, TPZL, TPZH, TPLZ, TPHZ.
  const ModelCell* tpzl = DigPrimTriple(buf3, 2);
  ASSERT_NE(tpzl, nullptr);
  EXPECT_FLOAT_EQ(tpzl[0].value, 7e-9f);
  EXPECT_FLOAT_EQ(tpzl[2].value, 9e-9f);
  ASSERT_NE(DigPrimTriple(buf3, 5), nullptr);
  EXPECT_FLOAT_EQ(DigPrimTriple(buf3, 5)[1].value, 6e-9f);
  EXPECT_EQ(DigPrimTriple(buf3, 6), nullptr);
  // A primitive without a timing model has no triples.
  EXPECT_EQ(DigPrimTriple(Device("U3"), 0), nullptr);

  buf->timingModelRef = ref1;
  buf3->timingModelRef = ref2;
}

// Inputs: the level before this tick's changes, and the message id that a
// changed input hands on; a still-pending message is an internal error.
TEST_F(Prmtv, InputHelpers) {
  ReadLines({"U1 AND(2) VP VG A B Y TM IO"});
  ASSERT_FALSE(HasFatalFailure());
  DigDevice* d = Device("U1");
  ASSERT_NE(d, nullptr);
  DigNode* a = d->inPins[0].node;
  a->state = DigWithMsgId(kDigStrong1, 5);
  a->lastChange = 40;
  a->levelAtTickStart = kDigLevel0;
  EXPECT_EQ(DigPrimInputLevel(&d->inPins[0]), kDigLevel1);
  EXPECT_EQ(DigPrimLevelBeforeTick(a, 40), kDigLevel0);
  EXPECT_EQ(DigPrimLevelBeforeTick(a, 41), kDigLevel1);

  d->inPins[0].flags = 0;
  EXPECT_EQ(DigPrimChangedInputMsgId(&d->inPins[0]), 0) << "unchanged inputs hand on nothing";
  d->inPins[0].flags = kDigInChanged;
  EXPECT_EQ(DigPrimChangedInputMsgId(&d->inPins[0]), 5);
  EXPECT_EQ(g_runFlags.errorSeen, 0);

  a->state |= kDigMsgPending;
  EXPECT_FALSE(Try([&] { DigPrimChangedInputMsgId(&d->inPins[0]); }));
  EXPECT_TRUE(Has("Msg ID Propagated, but not Posted!")) << listing_;
}

// The installed routines agree with the routine kinds the table declares,
// and the gates, transfer gates and stimuli are in place.
TEST(PrmtvInstall, RoutinesMatchTheTable) {
  DigPrimInstallRoutines();
  for (int k = 0; k < kDigPrimRows; ++k) {
    const DigPrimRoutineSet& r = gDigPrimRoutines[k];
    const std::uint8_t declared = kDigPrimTable[k].routines;
    if (r.eval) {
      EXPECT_TRUE(declared & kDigRoutineEval) << kDigPrimTable[k].name;
    }
    if (r.init) {
      EXPECT_TRUE(declared & kDigRoutineInit) << kDigPrimTable[k].name;
    }
    if (r.term) {
      EXPECT_TRUE(declared & kDigRoutineTerm) << kDigPrimTable[k].name;
    }
  }
  EXPECT_EQ(gDigPrimRoutines[kDigPrimUnknown].eval, nullptr);
  for (int k : {kDigPrimAND, kDigPrimNAND, kDigPrimBUF, kDigPrimINV, kDigPrimXOR, kDigPrimISX, kDigPrimANDA,
                kDigPrimBUF3, kDigPrimNOR3A, kDigPrimXORA, kDigPrimNBTG, kDigPrimPBTG})
    EXPECT_NE(gDigPrimRoutines[k].eval, nullptr) << kDigPrimTable[k].name;
  for (int k : {kDigPrimAO, kDigPrimAOI, kDigPrimOA, kDigPrimOAI}) {
    EXPECT_NE(gDigPrimRoutines[k].eval, nullptr) << kDigPrimTable[k].name;
    EXPECT_NE(gDigPrimRoutines[k].init, nullptr) << kDigPrimTable[k].name;
    EXPECT_NE(gDigPrimRoutines[k].term, nullptr) << kDigPrimTable[k].name;
  }
  EXPECT_NE(gDigPrimRoutines[kDigPrimSTIM].init, nullptr);
  EXPECT_NE(gDigPrimRoutines[kDigPrimSTIM].term, nullptr);
  // Rows that no routine ever serves.
  for (int k : {kDigPrimPULLUP, kDigPrimPULLDN, kDigPrimFSTIM, kDigPrimAtoD}) {
    EXPECT_EQ(gDigPrimRoutines[k].eval, nullptr) << kDigPrimTable[k].name;
    EXPECT_EQ(gDigPrimRoutines[k].init, nullptr) << kDigPrimTable[k].name;
  }
}

// A kind is found by its whole name without regard to case.
TEST(PrmtvInstall, LookupByWholeName) {
  EXPECT_EQ(DigPrimLookup("and"), kDigPrimAND);
  EXPECT_EQ(DigPrimLookup("AND3X"), 0);
  EXPECT_EQ(DigPrimLookup("AN"), 0);
  EXPECT_EQ(DigPrimLookup("nand3a"), kDigPrimNAND3A);
}

// Output words come from the drive record only.
TEST(PrmtvDrive, WordsFromDriveRecord) {
  DigDriveRecord rec{};
  for (int i = 0; i < 5; ++i) rec.drive[i] = 0x100u * (i + 1) + static_cast<std::uint32_t>(i);
  DigOutPin pin{};
  EXPECT_EQ(DigPrimDriveWord(&pin, kDigLevel1), kDigUndriven);
  pin.driveRecord = &rec;
  for (std::uint32_t level = 0; level < 5; ++level) EXPECT_EQ(DigPrimDriveWord(&pin, level), rec.drive[level]);
  EXPECT_EQ(DigPrimDriveWord(&pin, 6), rec.drive[kDigDriveX]);
}

}  // namespace primitives_test
}  // namespace
