// Processing of digital time slots on devices and nets built by the real
// circuit reader: zero-delay passes, late evaluations, the oscillation
// guard, analog step requests and the advance to an analog time. The
// primitives and the net resolution are stand-ins here (a resolution that
// copies the single driver's drive and wakes the inputs on the net), so
// that only the processing itself is under test.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/run_record.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/event_queue.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace event_processing_test {

int gResolves = 0;
std::vector<std::string> gTrace;  // "device:inputlevels" per evaluation

// Stand-in net resolution: the node takes its first driver's drive and
// every input on it is marked changed and its device queued.
int FakeResolve(DigNode* node) {
  ++gResolves;
  auto* pin = static_cast<DigOutPin*>(node->driver);
  const DigState s = pin != nullptr ? pin->drive : kDigUndriven;
  if (s == node->state) return 0;
  node->state = s;
  for (DigRing* r = node->link; r != node; r = r->link) {
    if (r->kind != kDigKindInput) continue;
    auto* in = static_cast<DigInPin*>(r);
    in->flags |= kDigInChanged;
    auto* d = static_cast<DigDevice*>(in->owner);
    if (in->flags & kDigInLateEval) {
      if (!(d->flags & kDigDevLatePending)) {
        d->flags |= kDigDevLatePending;
        DigEvent e{};
        e.code = EV_EVALUATE_LATE;
        e.subject = d;
        if (DigSchedule(0, &e) == nullptr) return 1;
      }
    } else {
      DigQueueEvaluation(d);
    }
  }
  return 0;
}

DigState Word(std::uint32_t level) { return level == 0 ? kDigStrong0 : level == 1 ? kDigStrong1 : kDigStrongX; }

std::uint32_t InLevel(const DigDevice* d, int i) { return DigLevel(d->inPins[i].node->state); }

int Post(DigOutPin* pin, DigState value, double delay) {
  DigEvent e{};
  e.code = EV_OUTPUT;
  e.subject = pin;
  e.value = value;
  e.backRef = &pin->pending1;
  DigEvent* q = DigSchedule(delay, &e);
  if (q == nullptr) return 1;
  pin->pending1 = q;
  return 0;
}

// Stand-in primitives with zero delay: BUF copies, INV inverts, AND of
// two inputs records what it saw.
int FakeBuf(DigDevice* d) {
  gTrace.push_back(std::string(DigDevName(d)) + ":" + std::to_string(InLevel(d, 0)));
  return Post(&d->outPins[0], Word(InLevel(d, 0)), 0);
}
int FakeInv(DigDevice* d) {
  const std::uint32_t l = InLevel(d, 0);
  return Post(&d->outPins[0], Word(l == 0 ? 1 : l == 1 ? 0 : 2), 0);
}
int FakeAnd(DigDevice* d) {
  gTrace.push_back(std::string(DigDevName(d)) + ":" + std::to_string(InLevel(d, 0)) + std::to_string(InLevel(d, 1)));
  return 0;
}

class DigEventRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    savedLinks_ = gDigLinks;
    savedRun_ = *gDigRun;
    std::memcpy(savedRoutines_, gDigPrimRoutines, sizeof savedRoutines_);
    gDigLinks.resolveNet = FakeResolve;
    gDigPrimRoutines[kDigPrimBUF] = {FakeBuf, nullptr, nullptr};
    gDigPrimRoutines[kDigPrimINV] = {FakeInv, nullptr, nullptr};
    gDigPrimRoutines[kDigPrimAND] = {FakeAnd, nullptr, nullptr};
    gDigPrimRoutines[kDigPrimNOR] = {nullptr, nullptr, nullptr};
    gResolves = 0;
    gTrace.clear();
  }
  void TearDown() override {
    DigQueueFree();
    DigClearEvaluations();
    gDigLinks = savedLinks_;
    *gDigRun = savedRun_;
    std::memcpy(gDigPrimRoutines, savedRoutines_, sizeof savedRoutines_);
    CircuitRunTest::TearDown();
  }
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    MustNotAbort([&] { ReadTitled("digital processing", text); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    listing_.clear();
    gOptions.digfreq = 1e9;
    gOptions.digmntymx = 2;
    // A run in the transient phase at time 0 with every net undriven.
    gDigRun->now = 0.0;
    gDigRun->stop = 0;
    gDigRun->bucketWidth = 4.0;
    gDigRun->phase = kDigPhaseTransient;
    DigQueueReset();
    for (long n = 1; n <= gDigRead.nodeCount; ++n) {
      DigNode* node = DigNodeAt(n);
      node->state = kDigUndriven;
      node->lastChange = kDigTimeNever;
    }
    for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
      for (int i = 0; i < d->outCount; ++i) {
        d->outPins[i].drive = kDigUndriven;
        d->outPins[i].lastChange = 0;
        d->outPins[i].transitions = 0;
      }
    }
  }
  DigDevice* Device(const char* name) {
    for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  DigNode* Node(const char* name) {
    const STEntry* e = STFindName(gSymtab.digital, name);
    return e != nullptr ? DigNodeAt(e->number) : nullptr;
  }

  DigEngineLinks savedLinks_{};
  DigRunStatus savedRun_{};
  DigPrimRoutineSet savedRoutines_[kDigPrimRows]{};
};

const char* kModels = ".MODEL TM UGATE\n.MODEL IO UIO";

TEST_F(DigEventRun, ZeroDelayInverterLoopStopsAtTheFiftyFirstChange) {
  ReadLines({"U1 INV VP VG A A TM IO", kModels});
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  ASSERT_EQ(Post(&u1->outPins[0], kDigStrong0, 5), 0);

  EXPECT_EQ(DigAdvanceTo(nullptr, 6e-9), 1);
  EXPECT_EQ(gDigRun->stop, 1);
  // Changes 1..50 were applied (each resolved once); the 51st was refused.
  EXPECT_EQ(gResolves, 50);
  EXPECT_EQ(u1->outPins[0].transitions, 1);
  EXPECT_TRUE(Has("Zero Delay Oscillation on net A at time")) << listing_;
  EXPECT_TRUE(Has("caused by device U1")) << listing_;
  // The run's simulation message names the net and the limit of changes at
  // one tick (kDigMaxTransitions).
  EXPECT_TRUE(Has("DIGITAL Message ID#1 (FATAL):\n  NODE: A, exceeded 50 Transitions.\n")) << listing_;
  // Once stopped, every further advance returns at once.
  const int slots = gDigRun->slots;
  EXPECT_EQ(DigAdvanceTo(nullptr, 100e-9), 1);
  EXPECT_EQ(gDigRun->slots, slots);
}

TEST_F(DigEventRun, TransitionCountsPerOutput) {
  ReadLines({"U1 BUF VP VG I1 A TM IO", "U2 BUF VP VG I2 B TM IO", kModels});
  DigOutPin* a = &Device("U1")->outPins[0];
  DigOutPin* b = &Device("U2")->outPins[0];
  gDigRun->now = 7.0;
  struct Step {
    DigOutPin* pin;
    DigState value;
    int countA, countB;
  };
  // Each output counts its own changes; a value equal to the present drive
  // starts the count again at 1.
  const Step steps[] = {
      {a, kDigStrong1, 1, 0}, {a, kDigStrong0, 2, 0}, {b, kDigStrong1, 2, 1},
      {a, kDigStrong1, 3, 1}, {a, kDigStrong1, 1, 1}, {b, kDigStrong0, 1, 2},
  };
  for (const Step& s : steps) {
    DigEvent e{};
    e.code = EV_OUTPUT;
    e.subject = s.pin;
    e.value = s.value;
    EXPECT_EQ(DigApplyOutputChange(&e), 0);
    EXPECT_EQ(s.pin->drive, s.value);
    EXPECT_EQ(a->transitions, s.countA);
    EXPECT_EQ(b->transitions, s.countB);
  }
}

TEST_F(DigEventRun, LateEvaluationSeesEveryZeroDelayConsequence) {
  // U9 (AND) reads A and the end of the chain A -> B -> C; its inputs are
  // marked for late evaluation, so it must see C already following A.
  ReadLines({"U1 BUF VP VG I A TM IO", "U2 BUF VP VG A B TM IO", "U3 BUF VP VG B C TM IO",
             "U9 AND(2) VP VG A C Y TM IO", kModels});
  DigDevice* u9 = Device("U9");
  u9->inPins[0].flags |= kDigInLateEval;
  u9->inPins[1].flags |= kDigInLateEval;
  ASSERT_EQ(Post(&Device("U1")->outPins[0], kDigStrong1, 3), 0);
  EXPECT_EQ(DigAdvanceTo(nullptr, 3e-9), 0);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"U2:1", "U3:1", "U9:11"}));
  EXPECT_EQ(u9->flags & kDigDevLatePending, 0);
  EXPECT_EQ(DigLevel(Node("C")->state), 1u);
}

TEST_F(DigEventRun, AdvanceStopsAtTheTickOfTheRequestedTime) {
  ReadLines({"U1 BUF VP VG I A TM IO", kModels});
  DigOutPin* pin = &Device("U1")->outPins[0];
  ASSERT_EQ(Post(pin, kDigStrong1, 10), 0);
  DigEvent e{};
  e.code = EV_OUTPUT;
  e.subject = pin;
  e.value = kDigStrong0;
  ASSERT_NE(DigSchedule(11, &e), nullptr);
  // 10.7 ns at 1 GHz: tick 10 only (floor, not rounding).
  EXPECT_EQ(DigAdvanceTo(nullptr, 10.7e-9), 0);
  EXPECT_EQ(pin->drive, kDigStrong1);
  EXPECT_EQ(DigNextEventTime(), 11.0);
  EXPECT_EQ(DigAdvanceTo(nullptr, 11e-9), 0);
  EXPECT_EQ(pin->drive, kDigStrong0);
}

int gPauses = 0;
void CountPause() { ++gPauses; }
void NoPump() {}

// The window is polled at every slot: a pause asked for between two slots
// of a long run is taken at the next one, once, and the run goes on after it.
TEST_F(DigEventRun, APauseAskedForBetweenSlotsIsTakenAtTheNextSlot) {
  ReadLines({"U1 BUF VP VG I A TM IO", kModels});
  ASSERT_NE(g_job, nullptr);
  DigOutPin* pin = &Device("U1")->outPins[0];
  const PollShellSeams saved = gPollShell;
  gPollShell.runPauseLoop = CountPause;
  gPollShell.pumpWindowMessages = NoPump;
  gPauses = 0;
  PollStateReset();
  for (int t = 1; t <= 40; ++t) {
    DigEvent e{};
    e.code = EV_OUTPUT;
    e.subject = pin;
    e.value = t % 2 != 0 ? kDigStrong1 : kDigStrong0;
    ASSERT_NE(DigSchedule(t, &e), nullptr);
  }
  EXPECT_EQ(DigAdvanceTo(nullptr, 2e-9), 0);  // two slots
  g_job->runControl = kRunPause;
  EXPECT_EQ(DigAdvanceTo(nullptr, 3e-9), 0);  // the next one
  const int pausesAtTheNextSlot = gPauses;
  const int controlAtTheNextSlot = g_job->runControl;
  EXPECT_EQ(DigAdvanceTo(nullptr, 40e-9), 0);
  gPollShell = saved;
  PollStateReset();
  EXPECT_EQ(pausesAtTheNextSlot, 1);
  EXPECT_EQ(controlAtTheNextSlot, kRunGoing);
  EXPECT_EQ(gPauses, 1);
  EXPECT_EQ(pin->drive, kDigStrong0);  // the fortieth change
}

TEST_F(DigEventRun, AnalogStepDefersTheRestOfItsTick) {
  ReadLines({"U1 AND(2) VP VG P Q Y TM IO", kModels});
  DigDevice* u1 = Device("U1");
  DigEvent* place = nullptr;
  DigEvent step{};
  step.code = EV_ANALOG_STEP;
  step.subject = u1;
  step.timeLimit = 3.0f;
  step.reevaluate = 1;
  step.backRef = &place;
  place = DigSchedule(10, &step);
  ASSERT_NE(place, nullptr);
  DigInterfaceFile file{1, 3, 0, 0.0, 0.0};

  EXPECT_EQ(DigAdvanceTo(&file, 20e-9), 0);
  EXPECT_TRUE(gTrace.empty());        // the evaluation waits for the next advance
  EXPECT_EQ(file.runState, 2);
  EXPECT_EQ(file.stepLimit, 3.0);
  EXPECT_DOUBLE_EQ(file.nextEventTime, 10e-9);
  EXPECT_NE(place, nullptr);          // now the re-evaluation event
  EXPECT_EQ(place->code, EV_EVALUATE);

  // A file that has changes for the analog side is left alone.
  EXPECT_EQ(DigAdvanceTo(&file, 20e-9), 0);
  EXPECT_TRUE(gTrace.empty());
  file.runState = 0;
  EXPECT_EQ(DigAdvanceTo(&file, 10e-9), 0);
  EXPECT_EQ(gTrace, std::vector<std::string>{"U1:22"});
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(file.runState, 0);
  EXPECT_EQ(file.nextEventTime, 1e15 / 1e9);  // an empty queue's 1e15 ticks at DIGFREQ = 1 GHz
}

TEST_F(DigEventRun, BadEventCodeAndDeviceWithoutEvaluation) {
  ReadLines({"U1 BUF VP VG I A TM IO", "U2 NOR(2) VP VG I A Y TM IO", kModels});
  // A kind without evaluation routine is reported and skipped.
  DigQueueEvaluation(Device("U2"));
  DigQueueEvaluation(Device("U1"));
  EXPECT_EQ(DigEvaluateQueued(), 0);
  EXPECT_TRUE(Has("Invalid digital device type = " + std::to_string(kDigPrimNOR))) << listing_;
  EXPECT_EQ(gTrace, std::vector<std::string>{"U1:2"});
  EXPECT_EQ(Device("U2")->flags & kDigDevOnEvalList, 0);

  DigEvent e{};
  e.code = 8;
  DigEvent* bad = DigSchedule(5, &e);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(DigAdvanceTo(nullptr, 5e-9), 1);
  EXPECT_TRUE(Has("Bad event code: 8, at time 5")) << listing_;
  EXPECT_EQ(bad->code, EV_CANCELLED);
}

TEST_F(DigEventRun, EvaluationListHoldsADeviceOnce) {
  ReadLines({"U1 BUF VP VG I A TM IO", "U2 BUF VP VG A B TM IO", kModels});
  DigDevice* u1 = Device("U1");
  DigDevice* u2 = Device("U2");
  DigQueueEvaluation(u2);
  DigQueueEvaluation(u1);
  DigQueueEvaluation(u2);
  EXPECT_EQ(gDigEvalList.head, u2);
  EXPECT_EQ(gDigEvalList.tail, u1);
  EXPECT_EQ(u2->evalNext, u1);
  DigClearEvaluations();
  EXPECT_EQ(gDigEvalList.head, nullptr);
  EXPECT_EQ(u1->flags & kDigDevOnEvalList, 0);
  EXPECT_EQ(u2->flags & kDigDevOnEvalList, 0);
}

TEST_F(DigEventRun, BiasPointSettlesTimeZeroOnly) {
  ReadLines({"U1 BUF VP VG I A TM IO", "U2 BUF VP VG A B TM IO", kModels});
  gDigRun->phase = kDigPhaseBias;
  // An output change at time 0 (its delay forced to 0 in the bias point)
  // and a stimulus-like event that keeps its delay.
  ASSERT_EQ(Post(&Device("U1")->outPins[0], kDigStrong1, 25), 0);
  DigEvent s{};
  s.code = EV_OUTPUT2;
  s.subject = &Device("U1")->outPins[0];
  s.value = kDigStrong0;
  ASSERT_NE(DigSchedule(40, &s), nullptr);
  int changed = -1;
  EXPECT_EQ(DigBiasPoint(1, &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(gDigRun->phase, kDigPhaseTransient);
  EXPECT_EQ(DigLevel(Node("B")->state), 1u);
  EXPECT_EQ(DigNextEventTime(), 40.0);
}

}  // namespace event_processing_test
}  // namespace
