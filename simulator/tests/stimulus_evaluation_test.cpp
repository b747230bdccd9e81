// Stimulus devices at run time: STIM programs read by the real reader, run
// through the real event queue by a small processing loop of the test (it
// applies EV_OUTPUT2 changes to the output's drive and hands EV_STIMULUS
// events to the stimulus handler), and the scheduling rule of stimulus
// output changes on hand-set outputs.
//
// DIGFREQ is set to 1e9 after reading, so one tick is one nanosecond and
// the expected tick numbers equal the written times in ns. Traces list
// "tick:states" after every tick at which an output changed, states most
// significant output first.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/util/memory.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace stimulus_evaluation_test {

using Trace = std::vector<std::string>;

class StimEval : public EncodedCircuitRunTest {
 protected:
  void FreeRun() override {
    DigQueueFree();
    CauseSetFreeAll();
    EncodedCircuitRunTest::FreeRun();
  }

  // Reads the lines, then prepares the run as the digital set-up would for
  // the stimuli: time 0, an empty queue, every output driving X.
  void Read(const std::vector<std::string>& lines) {
    listing_.clear();
    OpenRun(CircuitText("stimuli", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    gOptions.digfreq = 1e9;
    *gDigRun = DigRunStatus{};
    gDigRun->bucketWidth = 4;
    gDigRun->phase = kDigPhaseTransient;
    ResetOutputs();
  }
  void ResetOutputs() {
    gDigRun->now = 0;
    gDigRun->stop = 0;
    DigQueueReset();
    for (DigDevice* d : Devices())
      for (int i = 0; i < d->outCount; ++i) {
        DigOutPin& o = d->outPins[i];
        o.drive = kDigStrongX;
        o.pending1 = o.pending2 = nullptr;
        o.lastChange = 0;
      }
  }
  std::vector<DigDevice*> Devices() {
    std::vector<DigDevice*> v;
    for (void* r = *DevListHead('u'); r; r = static_cast<DigDevice*>(r)->link) v.push_back(static_cast<DigDevice*>(r));
    return v;
  }
  DigDevice* Dev(const char* name) {
    for (DigDevice* d : Devices())
      if (std::string(DigDevName(d)) == name) return d;
    ADD_FAILURE() << "no device " << name << "\n" << listing_;
    return nullptr;
  }
  // StimInit of every STIM device; the first non-zero result.
  int InitAll() {
    for (DigDevice* d : Devices())
      if (d->type == kDigPrimSTIM)
        if (int r = StimInit(d)) return r;
    return 0;
  }
  void TermAll() {
    for (DigDevice* d : Devices())
      if (d->type == kDigPrimSTIM) StimTerm(d);
  }
  static std::string States(DigDevice* d) {
    std::string s;
    for (int i = 0; i < d->outCount; ++i) s += DigStateChar(d->outPins[i].drive);
    return s;
  }

  // Initialises, starts and processes the events up to `limit` ticks;
  // returns 0 or the first non-zero result.
  int Run(double limit) {
    if (int r = InitAll()) return r;
    if (int r = StimStartAll()) return r;
    for (;;) {
      if (DigNextEventTime() > limit) return 0;
      DigTimeSlot* slot = DigNextSlot();
      if (!slot) return 0;
      std::map<DigDevice*, bool> changed;
      while (slot->head) {
        DigEvent* head = slot->head;
        DigEvent* tail = slot->tail;
        slot->head = slot->tail = nullptr;
        for (DigEvent* e = head; e; e = e->next) {
          if (e->code == EV_OUTPUT2) {
            auto* pin = static_cast<DigOutPin*>(e->subject);
            if (e->backRef && *e->backRef == e) *e->backRef = nullptr;
            pin->drive = e->value;
            pin->lastChange = gDigRun->now;
            auto* old = static_cast<CauseSet*>(pin->driveMessage);
            CauseSetFree(&old);
            pin->driveMessage = e->data;
            e->data = nullptr;
            changed[static_cast<DigDevice*>(pin->owner)] = true;
          } else if (e->code == EV_STIMULUS) {
            if (int r = StimHandleEvent(e)) {
              DigFreeEventList(head, tail);
              return r;
            }
          }
        }
        DigFreeEventList(head, tail);
      }
      DigRetireSlot(slot);
      for (auto& [d, yes] : changed) {
        char tick[32];
        std::snprintf(tick, sizeof tick, "%.0f:", gDigRun->now);
        traces_[DigDevName(d)].push_back(tick + States(d));
      }
    }
  }

  std::map<std::string, Trace> traces_;
};

TEST_F(StimEval, TransitionsRelativeTimesAndSteps) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM TIMESTEP 10n",
        "+ 0ns 0",
        "+ 2c 1",     // 2 steps of 10ns
        "+ +1c 0",    // one step after
        "+ +5ns 1",
        "U2 STIM(4,4) $G_DPWR $G_DGND B C D E IO_STM",
        "+ 0ns 0",
        "+ 5ns A",
        "+ 7ns 3"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "20:1", "30:0", "35:1"}));
  EXPECT_EQ(traces_["U2"], (Trace{"0:0000", "5:1010", "7:0011"}));
  EXPECT_EQ(gDigRun->stop, 0);
}

TEST_F(StimEval, OutputsDriveTheirDriveRecordWords) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 1",
        "+ 10ns Z",
        "+ 20ns 0"});
  // A weak drive record: the stimulus drives its words, not the canonical ones.
  DigDriveRecord rec{};
  rec.drive[kDigDrive0] = DigMakeState(kDigLevel0, 0, 40);
  rec.drive[kDigDrive1] = DigMakeState(kDigLevel1, 40, 0);
  rec.drive[kDigDriveX] = DigMakeState(kDigLevelX, 40, 40);
  DigOutPin& out = Dev("U1")->outPins[0];
  out.driveRecord = &rec;
  ASSERT_EQ(Run(5), 0);
  EXPECT_EQ(out.drive, rec.drive[kDigDrive1]);
  // Run on: Z becomes the undriven word, whatever the record says.
  for (double limit : {15.0, 25.0}) {
    while (DigNextEventTime() <= limit) {
      DigTimeSlot* slot = DigNextSlot();
      for (DigEvent* e = slot->head; e; e = e->next) {
        if (e->code == EV_OUTPUT2) {
          out.drive = e->value;
          out.pending1 = out.pending2 = nullptr;
        } else if (e->code == EV_STIMULUS) {
          ASSERT_EQ(StimHandleEvent(e), 0);
        }
      }
      DigFreeEventList(slot->head, slot->tail);
      slot->head = slot->tail = nullptr;
      DigRetireSlot(slot);
    }
    EXPECT_EQ(out.drive, limit == 15.0 ? kDigUndriven : rec.drive[kDigDrive0]) << limit;
  }
  out.driveRecord = nullptr;
}

// A GOTO with the count 2 runs its loop three times in all; the first
// transition after a taken jump happens at the time of the GOTO.
TEST_F(StimEval, GotoCountAndJumpTime) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ LABEL=L",
        "+ +5ns 1",
        "+ +5ns 0",
        "+ +5ns GOTO L 2 TIMES",
        "+ +5ns 1"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "5:1", "10:0", "15:1", "20:0", "25:1", "30:0", "40:1"}));
}

TEST_F(StimEval, RepeatCounts) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ REPEAT FOR 0 TIMES",  // the body once, the count never below 0
        "+ +10ns 1",
        "+ +10ns 0",
        "+ ENDREPEAT",
        "+ +10ns 1",
        "U2 STIM(1,1) $G_DPWR $G_DGND B IO_STM",
        "+ 0ns 0",
        "+ REPEAT FOR 2 TIMES",
        "+ +10ns 1",
        "+ +10ns 0",
        "+ ENDREPEAT",
        "+ +10ns 1"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "10:1", "20:0", "30:1"}));
  EXPECT_EQ(traces_["U2"], (Trace{"0:0", "10:1", "20:0", "30:1", "40:0", "50:1"}));
}

TEST_F(StimEval, LoopsForeverUntilTheRunEnds) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ REPEAT FOREVER",
        "+ +5ns 1",
        "+ +5ns 0",
        "+ ENDREPEAT",
        "U2 STIM(1,1) $G_DPWR $G_DGND B IO_STM",
        "+ 0ns 0",
        "+ LABEL=L",
        "+ +5ns 1",
        "+ +5ns 0",
        "+ +5ns GOTO L -1 TIMES"});
  ASSERT_EQ(Run(100), 0) << listing_;
  const Trace& a = traces_["U1"];
  ASSERT_EQ(a.size(), 21u);  // 0, 5, ..., 100
  EXPECT_EQ(a[1], "5:1");
  EXPECT_EQ(a.back(), "100:0");
  // After the first pass the jump lands at the GOTO's time: 1 at 15, 25, ...
  const Trace& b = traces_["U2"];
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ((Trace{b.begin(), b.begin() + 6}), (Trace{"0:0", "5:1", "10:0", "15:1", "20:0", "25:1"}));
  EXPECT_EQ(b.back(), "100:0");
  EXPECT_EQ(gDigRun->stop, 0);
}

// A loop without any transition in it can never drive again: the program
// is taken as ended instead of spinning.
TEST_F(StimEval, EmptyEndlessLoopEndsTheProgram) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ +5ns 1",
        "+ REPEAT FOREVER",
        "+ ENDREPEAT",
        "+ +5ns 0"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "5:1"}));
  EXPECT_EQ(StimParamsOf(Dev("U1"))->pc, nullptr);
  EXPECT_EQ(DigNextEventTime(), kDigTimeMax);
}

// A counter: INCR inside a GOTO ... UNTIL loop, most significant output
// first; after the loop the next relative time counts from the GOTO.
TEST_F(StimEval, IncrUntilLoop) {
  Read({"U1 STIM(2,11) $G_DPWR $G_DGND A B IO_STM",
        "+ 0ns 00",
        "+ LABEL=L",
        "+ +10ns INCR BY 01",
        "+ +10ns GOTO L UNTIL GE 11",
        "+ +10ns 00"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:00", "10:01", "20:10", "30:11", "50:00"}));
}

TEST_F(StimEval, IncrDecrWrapAndXWarning) {
  Read({"U1 STIM(2,11) $G_DPWR $G_DGND A B IO_STM",
        "+ 0ns 11",
        "+ 10ns INCR BY 01",
        "U2 STIM(2,11) $G_DPWR $G_DGND C D IO_STM",
        "+ 0ns 00",
        "+ 10ns DECR BY 01",
        "U3 STIM(2,11) $G_DPWR $G_DGND E F IO_STM",
        "+ 0ns X0",
        "+ 10ns INCR BY 01",
        "+ 20ns 11"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:11", "10:00"}));
  EXPECT_EQ(traces_["U2"], (Trace{"0:00", "10:11"}));
  // The increment of an X value is skipped with a warning; the program goes on.
  EXPECT_EQ(traces_["U3"], (Trace{"0:X0", "20:11"}));
  EXPECT_EQ(Count("Digital stimulus U3 trying to incr/decr X/Z value.\n  Ignoring incr/decr"), 1) << listing_;
  EXPECT_EQ(gDigRun->stop, 0);
}

// After a REPEAT loop an absolute time behind the loop's end is a
// transition earlier than the present time: the run stops.
TEST_F(StimEval, TransitionBeforeThePresentStopsTheRun) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ REPEAT FOR 2 TIMES",
        "+ +10ns 1",
        "+ +10ns 0",
        "+ ENDREPEAT",
        "+ 25ns 1"});
  EXPECT_EQ(Run(1000), 1);
  EXPECT_EQ(gDigRun->stop, 1);
  // The tick of the stop (40, where the 0 was applied) is not completed.
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "10:1", "20:0", "30:1"}));
  EXPECT_EQ(Dev("U1")->outPins[0].drive, kDigStrong0);
  EXPECT_EQ(gDigRun->now, 40);
  EXPECT_TRUE(Has("Digital stimulus U1: transition at time")) << listing_;
  EXPECT_TRUE(Has("\nthan the current simulation time")) << listing_;
}

TEST_F(StimEval, ConversionOverflowStopsBeforeTheRun) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0ns 0",
        "+ 3e6 1"});  // 3e6 s = 3e15 ticks > 1e15
  EXPECT_EQ(InitAll(), 1);
  EXPECT_TRUE(Has("Device U1 - Overflow converting stimulus time")) << listing_;
}

// A step count whose TIMESTEP is an expression is known only at run time;
// an order fault it causes is found then.
TEST_F(StimEval, StepsWithExpressionTimestepCheckedAtRunStart) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM TIMESTEP {5n}",
        "+ 10ns 1",
        "+ 1c 0"});  // 1 x 5ns, before 10ns
  EXPECT_EQ(InitAll(), 1);
  EXPECT_TRUE(Has("U1 has transitions out of time-order, at")) << listing_;

  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM TIMESTEP {5n}",
        "+ 0ns 0",
        "+ 3c 1",
        "+ +2c 0"});
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], (Trace{"0:0", "15:1", "25:0"}));
}

// The termination puts the program back as read, so a second run repeats
// the first one exactly.
TEST_F(StimEval, SecondRunRepeatsTheFirst) {
  Read({"U1 STIM(2,11) $G_DPWR $G_DGND A B IO_STM TIMESTEP 2n",
        "+ 0ns 00",
        "+ LABEL=L",
        "+ +2c INCR BY 01",
        "+ 10ns GOTO L 1 TIMES",
        "+ REPEAT FOR 2 TIMES",
        "+ +5ns DECR BY 01",
        "+ ENDREPEAT",
        "U2 STIM(1,1) $G_DPWR $G_DGND C IO_STM",
        "+ 5ns INCR BY 1"});
  StimParams* p = StimParamsOf(Dev("U1"));
  std::vector<int> flags;
  for (StimCmd* c = p->head; c; c = c->next) flags.push_back(c->timeFlags & kStimFlagRelative);
  ASSERT_EQ(Run(1000), 0) << listing_;
  const Trace first = traces_["U1"];
  EXPECT_FLOAT_EQ(p->timestep, 2.0f);  // ticks during the run
  TermAll();
  EXPECT_FLOAT_EQ(p->timestep, 2e-9f);
  std::vector<int> after;
  for (StimCmd* c = p->head; c; c = c->next) after.push_back(c->timeFlags & kStimFlagRelative);
  EXPECT_EQ(after, flags);

  traces_.clear();
  ResetOutputs();
  ASSERT_EQ(Run(1000), 0) << listing_;
  EXPECT_EQ(traces_["U1"], first);
  // The current values start from 0 again, not from the first run's end.
  EXPECT_EQ(traces_["U2"], (Trace{"5:1"}));
  // 00 at 0; INCR at 4 (2 steps); GOTO at 10 jumps: INCR at 10; GOTO at 16
  // falls through; two DECRs 5ns apart.
  EXPECT_EQ(first, (Trace{"0:00", "4:01", "10:10", "21:01", "26:00"}));
  TermAll();
}

// The scheduling rule on one output with load delays 3 (rising) and 2
// (falling).
TEST_F(StimEval, PostValueLoadDelaysAndPendingChanges) {
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM", "+ 0ns 0"});
  DigOutPin& o = Dev("U1")->outPins[0];
  o.loadDelayLH = 3;
  o.loadDelayHL = 2;

  // Two changes in time order keep both pending, each with its delay.
  ASSERT_EQ(StimPostValue(&o, kDigStrong1, 10), 0);
  ASSERT_NE(o.pending1, nullptr);
  EXPECT_EQ(o.pending1->scheduled, 13);
  EXPECT_EQ(o.pending1->code, EV_OUTPUT2);
  EXPECT_EQ(o.pending1->backRef, &o.pending1);
  ASSERT_EQ(StimPostValue(&o, kDigStrong0, 20), 0);
  ASSERT_NE(o.pending2, nullptr);
  EXPECT_EQ(o.pending2->scheduled, 22);
  // A third cancels both; X against the present drive X (the smaller delay)
  // posts nothing.
  DigEvent* e1 = o.pending1;
  DigEvent* e2 = o.pending2;
  ASSERT_EQ(StimPostValue(&o, kDigStrongX, 30), 0);
  EXPECT_EQ(e1->code, EV_CANCELLED);
  EXPECT_EQ(e2->code, EV_CANCELLED);
  EXPECT_EQ(o.pending1, nullptr);
  EXPECT_EQ(o.pending2, nullptr);

  // R carries a cause set with one cause; from 0 it takes the rising delay.
  o.drive = kDigStrong0;
  ASSERT_EQ(StimPostValue(&o, DigMakeState(kDigLevelR, 63, 63), 40), 0);
  ASSERT_NE(o.pending1, nullptr);
  EXPECT_EQ(o.pending1->scheduled, 43);
  auto* set = static_cast<CauseSet*>(o.pending1->data);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->total, 1);
  DigCancelEvent(o.pending1);

  // Out of order: the later-posted, earlier change cancels the later one;
  // then it equals the present drive and nothing is posted.
  ASSERT_EQ(StimPostValue(&o, kDigStrong1, 50), 0);
  DigEvent* later = o.pending1;
  ASSERT_EQ(StimPostValue(&o, kDigStrong0, 20), 0);
  EXPECT_EQ(later->code, EV_CANCELLED);
  EXPECT_EQ(o.pending1, nullptr);
  EXPECT_EQ(o.pending2, nullptr);

  // A single pending change in the second slot moves to the first; at time
  // 0 no load delay is added.
  ASSERT_EQ(StimPostValue(&o, kDigStrong1, 60), 0);
  o.pending2 = o.pending1;
  o.pending1 = nullptr;
  o.pending2->backRef = &o.pending2;
  ASSERT_EQ(StimPostValue(&o, kDigStrong0, 70), 0);
  ASSERT_NE(o.pending1, nullptr);
  EXPECT_EQ(o.pending1->scheduled, 63);
  EXPECT_EQ(o.pending1->backRef, &o.pending1);
  ASSERT_NE(o.pending2, nullptr);
  EXPECT_EQ(o.pending2->scheduled, 72);
  DigCancelEvent(o.pending1);
  DigCancelEvent(o.pending2);
  o.drive = kDigStrongX;
  ASSERT_EQ(StimPostValue(&o, kDigStrong1, 0), 0);
  EXPECT_EQ(o.pending1->scheduled, 0);
}

}  // namespace stimulus_evaluation_test
}  // namespace
