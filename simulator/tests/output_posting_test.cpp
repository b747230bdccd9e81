// Output change posting: inertial pulse filtering and reported pulses, the
// pending-event rules, load delays, worst-case early/late changes and the
// transport behaviour of a delay line, run through the real event queue and
// processing on a hand-built net.

#include "simulator/digital/output_posting.h"

#include "simulator/digital/cause_sets.h"
#include "simulator/tests/digital_post_bench.h"

namespace {
namespace output_posting_test {

class PostChange : public DigPostBench {
 protected:
  // A buffer whose output drives `net` (strong 0 to begin with) and whose
  // input hangs on a node of its own.
  DigOutPin* Output(DigNode** net, DigDriveRecord* record) {
    DigDevice* d = Device(1, 1, 0, kDigPrimBUF);
    Connect(&d->inPins[0], Node());
    *net = Node();
    Connect(&d->outPins[0], *net, record);
    d->outPins[0].drive = record->drive[kDigDrive0];
    SetState(*net, record->drive[kDigDrive0], kDigTimeNever);
    return &d->outPins[0];
  }
};

TEST_F(PostChange, DecisionTableTranscription) {
  // Spot checks against the table rows (p, c, n).
  EXPECT_EQ(PostChgTableEntry(0, 0, 1), 0x0023);
  EXPECT_EQ(PostChgTableEntry(0, 5, 5), 0x000a);
  EXPECT_EQ(PostChgTableEntry(1, 1, 3), 0x2f00);
  EXPECT_EQ(PostChgTableEntry(1, 4, 4), 0x0091);
  EXPECT_EQ(PostChgTableEntry(2, 0, 0), 0x2500);
  EXPECT_EQ(PostChgTableEntry(4, 0, 4), 0x3200);
  EXPECT_EQ(PostChgTableEntry(4, 4, 4), 0x0012);
  EXPECT_EQ(PostChgTableEntry(5, 1, 3), 0x3200);
  EXPECT_EQ(PostChgTableEntry(6, 0, 1), 0x0023);
  EXPECT_EQ(PostChgTableEntry(6, 5, 5), 0x0011);
  EXPECT_EQ(PostChgTableEntry(7, 0, 0), 0);  // outside the table
}

// Typical delay 10 ticks, TPWRT 3 ticks: a 2-tick input pulse is swallowed,
// a 5-tick pulse becomes a glitch report and an R ambiguity in its place.
TEST_F(PostChange, NarrowPulseFilteredWiderPulseReported) {
  const Triple t(10, 10, 10);
  {
    DigNode* net = nullptr;
    DigOutPin* o = Output(&net, Drive(3));
    EXPECT_EQ(Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, t.get()), 0);
    ASSERT_NE(o->pending1, nullptr);
    EXPECT_EQ(o->pending1->scheduled, 10);
    gDigRun->now = 2;
    EXPECT_EQ(Post_Output_Change(o, kDigStrong0, nullptr, 1, 1, t.get()), 0);
    ASSERT_EQ(RunUntil(100), 0);
    EXPECT_EQ(DigLevel(net->state), kDigLevel0);
    EXPECT_EQ(net->lastChange, kDigTimeNever);  // never changed
    EXPECT_EQ(gSimMsgCounts.posted, 0);
  }
  gDigRun->now = 0;  // the wheel's window follows the time at its reset
  DigQueueReset();
  {
    DigNode* net = nullptr;
    DigOutPin* o = Output(&net, Drive(3));
    Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, t.get());
    gDigRun->now = 5;
    const int id = Post_Output_Change(o, kDigStrong0, nullptr, 1, 1, t.get());
    EXPECT_NE(id, 0);
    EXPECT_EQ(gSimMsgCounts.posted, 1);
    ASSERT_NE(o->pending1, nullptr);
    ASSERT_NE(o->pending2, nullptr);
    EXPECT_EQ(DigLevel(o->pending1->value), kDigLevelR);
    EXPECT_EQ(DigMsgId(o->pending1->value), id);
    EXPECT_EQ(o->pending2->scheduled, 15);
    ASSERT_EQ(RunUntil(10), 0);
    EXPECT_EQ(DigLevel(net->state), kDigLevelR);
    ASSERT_EQ(RunUntil(100), 0);
    EXPECT_EQ(DigLevel(net->state), kDigLevel0);
    EXPECT_EQ(net->lastChange, 15);
  }
}

TEST_F(PostChange, ChangeBackBeforeDueLeavesOutputUntouched) {
  const Triple t(10, 10, 10);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, t.get());
  gDigRun->now = 3;
  Post_Output_Change(o, kDigStrong0, nullptr, 1, 1, t.get());
  ASSERT_EQ(RunUntil(100), 0);
  EXPECT_EQ(DigLevel(o->drive), kDigLevel0);
  EXPECT_EQ(net->lastChange, kDigTimeNever);
  EXPECT_EQ(o->pending1, nullptr);
  EXPECT_EQ(o->pending2, nullptr);
}

TEST_F(PostChange, SecondRequestForPendingValueKeepsEarlierEvent) {
  const Triple t(10, 10, 10);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, t.get());
  DigEvent* first = o->pending1;
  gDigRun->now = 1;
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, t.get());
  EXPECT_EQ(o->pending1, first);
  EXPECT_EQ(o->pending2, nullptr);
  EXPECT_EQ(first->scheduled, 10);
  ASSERT_EQ(RunUntil(100), 0);
  EXPECT_EQ(net->lastChange, 10);
}

TEST_F(PostChange, LoadDelayOnlyWithPositiveModelDelay) {
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  o->loadDelayLH = 5;
  o->loadDelayHL = 7;
  const Triple zero(0, 0, 0), ten(10, 10, 10);
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, zero.get());
  ASSERT_NE(o->pending1, nullptr);
  EXPECT_EQ(o->pending1->scheduled, 0);
  ASSERT_EQ(RunUntil(0), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel1);
  Post_Output_Change(o, kDigStrong0, nullptr, 1, 1, ten.get());
  EXPECT_EQ(o->pending1->scheduled, 17);  // falling: 10 + 7
  ASSERT_EQ(RunUntil(100), 0);
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 1, ten.get());
  EXPECT_EQ(o->pending1->scheduled, gDigRun->now + 15);  // rising: 10 + 5
}

// DIGMNTYMX = 4 (worst case), minimum 2 and maximum 8: a 0 -> 1 change is R
// at now + 2 carrying a new cause of length 6, and 1 at now + 8.
TEST_F(PostChange, WorstCaseEarlyRisingThenFinalLevel) {
  const Triple t(2, 5, 8);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 3, t.get());
  ASSERT_NE(o->pending1, nullptr);
  ASSERT_NE(o->pending2, nullptr);
  EXPECT_EQ(DigLevel(o->pending1->value), kDigLevelR);
  EXPECT_EQ(o->pending1->scheduled, 2);
  auto* cause = static_cast<CauseSet*>(o->pending1->data);
  ASSERT_NE(cause, nullptr);
  ASSERT_EQ(cause->total, 1);
  EXPECT_EQ(cause->entries[0]->duration, 6);
  EXPECT_EQ(DigLevel(o->pending2->value), kDigLevel1);
  EXPECT_EQ(o->pending2->scheduled, 8);
  ASSERT_EQ(RunUntil(2), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevelR);
  ASSERT_EQ(RunUntil(8), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel1);
}

// Worst case, output falling with a 0 pending, then a request for R: the
// table (p = 0 pending, c = F, n = R) gives action 2 with hazard class 1:
// the pending 0 goes, R is posted early with a cumulative-ambiguity report.
TEST_F(PostChange, WorstCaseHazardClassOneIsReported) {
  const Triple t(2, 5, 8);
  DigNode* net = nullptr;
  DigDriveRecord* r = Drive();
  DigOutPin* o = Output(&net, r);
  o->drive = r->drive[kDigDriveF];
  Post_Output_Change(o, r->drive[kDigDrive0], nullptr, 1, 3, t.get());
  ASSERT_NE(o->pending1, nullptr);
  EXPECT_EQ(o->pending1->scheduled, 8);
  gDigRun->now = 1;
  Post_Output_Change(o, r->drive[kDigDriveR], nullptr, 1, 3, t.get());
  ASSERT_NE(o->pending1, nullptr);
  EXPECT_EQ(o->pending2, nullptr);
  const DigState v = o->pending1->value;
  EXPECT_EQ(DigLevel(v), kDigLevelR);
  EXPECT_EQ(o->pending1->scheduled, 3);
  EXPECT_EQ(DigHazardClass(v), 1);
  EXPECT_NE(DigMsgId(v), 0);
  EXPECT_TRUE(v & kDigMsgPending);
}

// Equal minimum and maximum under the worst case take the normal path.
TEST_F(PostChange, WorstCaseWithoutSpreadIsNormal) {
  const Triple t(4, 4, 4);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  Post_Output_Change(o, kDigStrong1, nullptr, 1, 3, t.get());
  ASSERT_NE(o->pending1, nullptr);
  EXPECT_EQ(o->pending2, nullptr);
  EXPECT_EQ(DigLevel(o->pending1->value), kDigLevel1);
  EXPECT_EQ(o->pending1->scheduled, 4);
}

TEST_F(PostChange, TransportDelayPassesShortPulses) {
  const Triple t(10, 10, 10);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive(3));
  Post_Output_Change(o, kDigStrong1, nullptr, 0, 1, t.get());
  gDigRun->now = 2;
  Post_Output_Change(o, kDigStrong0, nullptr, 0, 1, t.get());
  ASSERT_NE(o->pending2, nullptr);
  ASSERT_EQ(RunUntil(10), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel1);
  ASSERT_EQ(RunUntil(12), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel0);
  EXPECT_EQ(net->lastChange, 12);
}

// A third transport change while two are pending: the first lets go of the
// output but still falls due; the output keeps the two later ones.
TEST_F(PostChange, TransportReleasesOldestPendingEvent) {
  const Triple t(10, 10, 10);
  DigNode* net = nullptr;
  DigOutPin* o = Output(&net, Drive());
  Post_Output_Change(o, kDigStrong1, nullptr, 0, 1, t.get());
  DigEvent* first = o->pending1;
  gDigRun->now = 2;
  Post_Output_Change(o, kDigStrong0, nullptr, 0, 1, t.get());
  gDigRun->now = 4;
  Post_Output_Change(o, kDigStrong1, nullptr, 0, 1, t.get());
  ASSERT_NE(o->pending1, nullptr);
  ASSERT_NE(o->pending2, nullptr);
  EXPECT_NE(o->pending1, first);
  EXPECT_EQ(first->backRef, nullptr);
  EXPECT_EQ(o->pending1->scheduled, 12);
  EXPECT_EQ(o->pending2->scheduled, 14);
  ASSERT_EQ(RunUntil(10), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel1);
  ASSERT_EQ(RunUntil(12), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel0);
  ASSERT_EQ(RunUntil(14), 0);
  EXPECT_EQ(DigLevel(net->state), kDigLevel1);
}

TEST_F(PostChange, OutputOnSupplyNodeIgnoresRequests) {
  const Triple t(10, 10, 10);
  DigDevice* d = Device(0, 1);
  DigNode* hi = Node(kDigNodeGlobal);
  Connect(&d->outPins[0], hi, Drive());
  CauseSet* data = CauseSetNew();
  EXPECT_EQ(Post_Output_Change(&d->outPins[0], kDigStrong0, data, 1, 1, t.get()), 0);
  EXPECT_EQ(d->outPins[0].pending1, nullptr);
  EXPECT_EQ(DigNextEventTime(), kDigTimeMax);
}

}  // namespace output_posting_test
}  // namespace
