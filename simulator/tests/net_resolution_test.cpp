// Net resolution: strength rules with the overdrive margin, transfer gates
// and their strength caps, forbidden R/F transitions, the fan-out rule and
// the drive-conflict report of unrelated rising and falling drivers.

#include "simulator/digital/net_resolution.h"

#include "simulator/tests/digital_post_bench.h"

namespace {
namespace net_resolution_test {

class NetResolution : public DigPostBench {
 protected:
  // A net with `count` output drivers of one-output devices.
  DigNode* Net(int count, DigOutPin** outs) {
    DigNode* n = Node();
    DigDriveRecord* r = Drive();
    for (int i = 0; i < count; ++i) {
      DigDevice* d = Device(0, 1);
      Connect(&d->outPins[0], n, r);
      outs[i] = &d->outPins[0];
    }
    return n;
  }
};

struct StrengthCase {
  DigState a, b;
  int margin;
  std::uint32_t level;
  int high, low;
};

TEST_F(NetResolution, StrengthRulesWithOverdriveMargin) {
  const StrengthCase cases[] = {
      // 40 towards 0 against 20 towards 1: margin 10 lets the 0 win.
      {DigMakeState(kDigLevel0, 0, 40), DigMakeState(kDigLevel1, 20, 0), 10, kDigLevel0, 0, 40},
      // ... margin 25 does not: X with both strengths kept.
      {DigMakeState(kDigLevel0, 0, 40), DigMakeState(kDigLevel1, 20, 0), 25, kDigLevelX, 20, 40},
      // Two strong drivers fight: X, 63/63.
      {kDigStrong0, kDigStrong1, 10, kDigLevelX, 63, 63},
      // A three-state output at Z beside a weak pull-up: the pull-up's 1.
      {kDigUndriven, DigMakeState(kDigLevel1, 12, 0), 10, kDigLevel1, 12, 0},
  };
  for (const StrengthCase& c : cases) {
    DigOutPin* o[2];
    DigNode* n = Net(2, o);
    o[0]->drive = c.a;
    o[1]->drive = c.b;
    gDigRun->overdrive = static_cast<std::uint8_t>(c.margin);
    ASSERT_EQ(DigResolveNet(n), 0);
    EXPECT_EQ(DigLevel(n->state), c.level) << c.margin;
    EXPECT_EQ(DigHighStrength(n->state), c.high) << c.margin;
    EXPECT_EQ(DigLowStrength(n->state), c.low) << c.margin;
  }
}

TEST_F(NetResolution, NoDriverIsZAndSingleDriverPassesThrough) {
  DigNode* empty = Node();
  SetState(empty, kDigStrong1);
  ASSERT_EQ(DigResolveNet(empty), 0);
  EXPECT_TRUE(DigIsZ(empty->state));

  DigOutPin* o[1];
  DigNode* n = Net(1, o);
  EXPECT_TRUE(n->flags & kDigNodeSingleDriver);
  o[0]->drive = DigMakeState(kDigLevel1, 17, 0);
  ASSERT_EQ(DigResolveNet(n), 0);
  EXPECT_EQ(n->state, DigMakeState(kDigLevel1, 17, 0));
}

// A net whose only driver is a transfer gate is Z while the gate is open;
// closing it passes the other net's 1 capped by the switch's strength.
TEST_F(NetResolution, TransferGatePassesLevelWithStrengthCap) {
  DigNode* gate = Node();
  DigNode* a = Node();
  DigNode* b = Node();
  DigDevice* drv = Device(0, 1);
  Connect(&drv->outPins[0], a, Drive());
  drv->outPins[0].drive = kDigStrong1;
  DigDevice* tg = Device(1, 0, 2, kDigPrimNBTG);
  Connect(&tg->inPins[0], gate);
  DigDriveRecord* sw = Drive(kDigTimeMax, 100, 100, 30, 30);
  Connect(&tg->bidirPins[0], a, sw);
  Connect(&tg->bidirPins[1], b, sw);

  SetState(gate, kDigStrong0);
  tg->bidirPins[0].switchState = tg->bidirPins[1].switchState = kDigSwitchClosed;  // forces a change
  ASSERT_EQ(DigTransferGateEval(tg), 0);
  EXPECT_EQ(tg->bidirPins[0].switchState, kDigSwitchOpen);
  EXPECT_EQ(DigLevel(a->state), kDigLevel1);
  EXPECT_EQ(DigHighStrength(a->state), 63);
  EXPECT_TRUE(DigIsZ(b->state));

  gDigRun->now = 10;
  SetState(gate, kDigStrong1, 10);
  ASSERT_EQ(DigTransferGateEval(tg), 0);
  EXPECT_EQ(tg->bidirPins[1].switchState, kDigSwitchClosed);
  EXPECT_EQ(b->state, DigMakeState(kDigLevel1, 30, 0));
  EXPECT_EQ(a->state, kDigStrong1);

  // A PBTG reads the gate the other way round.
  tg->type = kDigPrimPBTG;
  gDigRun->now = 20;
  ASSERT_EQ(DigTransferGateEval(tg), 0);
  EXPECT_EQ(tg->bidirPins[0].switchState, kDigSwitchOpen);
  EXPECT_TRUE(DigIsZ(b->state));
}

TEST_F(NetResolution, RisingFromOneBecomesX) {
  DigNode* plain = Node();
  DigNode* stim = Node(kDigNodeStimulus);
  for (DigNode* n : {plain, stim}) SetState(n, kDigStrong1);
  gDigRun->now = 5;
  ASSERT_EQ(DigSetNodeState(plain, kDigLevelR, 63, 63, nullptr, 0, 0), 0);
  EXPECT_EQ(DigLevel(plain->state), kDigLevelX);
  EXPECT_EQ(DigMsgId(plain->state), 0);  // no message without the node's flag
  ASSERT_EQ(DigSetNodeState(stim, kDigLevelR, 63, 63, nullptr, 0, 0), 0);
  EXPECT_EQ(DigLevel(stim->state), kDigLevelX);
  EXPECT_NE(DigMsgId(stim->state), 0);
  EXPECT_EQ(gSimMsgCounts.posted, 1);
}

TEST_F(NetResolution, HistoryOfTwoChangesInOneTick) {
  DigNode* n = Node();
  SetState(n, kDigStrong0, 2);
  gDigRun->now = 7;
  ASSERT_EQ(DigSetNodeState(n, kDigLevelR, 63, 63, nullptr, 0, 0), 0);
  ASSERT_EQ(DigSetNodeState(n, kDigLevel1, 63, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(DigLevel(n->state), kDigLevel1);
  EXPECT_EQ(n->levelAtTickStart, kDigLevel0);  // before the first change of the tick
  EXPECT_EQ(n->previousLevel, kDigLevelR);
  EXPECT_EQ(n->lastWidth, 5.0f);  // 0 lasted from 2 to 7
  EXPECT_EQ(n->lastChange, 7);
}

// A change of strength only (same level, not Z) wakes no device; a level
// change flags the input and queues its device; a late-evaluated input
// schedules one EV_EVALUATE_LATE for its device however often it changes.
TEST_F(NetResolution, FanOutOnlyOnRealChanges) {
  DigNode* n = Node();
  SetState(n, kDigStrong1);
  DigDevice* d = Device(1, 0);
  Connect(&d->inPins[0], n);
  DigDevice* late = Device(1, 0);
  Connect(&late->inPins[0], n);
  late->inPins[0].flags = kDigInLateEval;
  gDigRun->now = 4;

  ASSERT_EQ(DigSetNodeState(n, kDigLevel1, 40, 0, nullptr, 0, 0), 0);
  EXPECT_FALSE(d->flags & kDigDevOnEvalList);
  EXPECT_FALSE(d->inPins[0].flags & kDigInChanged);
  EXPECT_EQ(DigNextEventTime(), kDigTimeMax);

  ASSERT_EQ(DigSetNodeState(n, kDigLevel0, 0, 63, nullptr, 0, 0), 0);
  EXPECT_TRUE(d->flags & kDigDevOnEvalList);
  EXPECT_TRUE(d->inPins[0].flags & kDigInChanged);
  EXPECT_TRUE(late->flags & kDigDevLatePending);
  EXPECT_FALSE(late->flags & kDigDevOnEvalList);
  EXPECT_EQ(DigNextEventTime(), 4);
  ASSERT_EQ(DigSetNodeState(n, kDigLevel1, 63, 0, nullptr, 0, 0), 0);
  DigTimeSlot* s = DigNextSlot();
  ASSERT_NE(s, nullptr);
  int lateEvents = 0;
  for (DigEvent* e = s->endHead; e; e = e->next) lateEvents += e->code == EV_EVALUATE_LATE;
  EXPECT_EQ(lateEvents, 1);
}

// A rising and a falling driver with no common cause: the strength rule's
// level stays and a drive-conflict report is posted once, its id on the net.
TEST_F(NetResolution, UnrelatedRisingAndFallingDriversAreReported) {
  DigOutPin* o[2];
  DigNode* n = Net(2, o);
  SetState(n, kDigStrong0);
  gDigRun->now = 9;
  o[0]->drive = DigMakeState(kDigLevelR, 63, 10);
  o[0]->lastChange = 8;
  o[1]->drive = DigMakeState(kDigLevelF, 10, 30);
  o[1]->lastChange = 9;
  ASSERT_EQ(DigResolveNet(n), 0);
  EXPECT_EQ(DigLevel(n->state), kDigLevelR);
  EXPECT_EQ(DigHighStrength(n->state), 63);
  EXPECT_EQ(DigLowStrength(n->state), 30);
  EXPECT_NE(DigMsgId(n->state), 0);
  EXPECT_EQ(gSimMsgCounts.posted, 1);
}

}  // namespace net_resolution_test
}  // namespace
