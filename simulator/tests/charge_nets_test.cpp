// Charge storage nets: the level table, a net charged by one output through
// the threshold ladder (event times worked out from the RC law below), and
// a net that keeps its level when its driver lets go.

#include "simulator/digital/charge_nets.h"

#include "simulator/analyses/integration.h"
#include "simulator/tests/digital_post_bench.h"

namespace {
namespace charge_nets_test {

class ChargeNet : public DigPostBench {
 protected:
  DigChargeRecord* Charge(DigNode* n, double lower, double upper, double cap, std::uint8_t level) {
    auto* c = static_cast<DigChargeRecord*>(Block(sizeof(DigChargeRecord)));
    c->lower = static_cast<float>(lower);
    c->upper = static_cast<float>(upper);
    c->capacitance = static_cast<float>(cap);
    c->level = level;
    n->charge = c;
    return c;
  }
};

TEST_F(ChargeNet, LevelTableByBands) {
  struct Row {
    double lower, upper;
    int present, level;
  };
  const Row rows[] = {
      {0.0, 0.2, kDigLevel1, kDigLevel0},  {0.1, 0.5, kDigLevel0, kDigLevelR}, {0.1, 0.5, kDigLevel1, kDigLevelF},
      {0.1, 0.5, kDigLevelX, kDigLevelX},  {0.4, 0.9, kDigLevelR, kDigLevelR}, {0.4, 0.9, kDigLevelF, kDigLevelF},
      {0.7, 1.0, kDigLevel0, kDigLevel1},  {0.0, 1.0, kDigLevel1, kDigLevelF}, {0.5, 0.5, kDigLevel0, kDigLevelR},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DigChargeTableLevel(r.lower, r.upper, r.present), r.level) << r.lower << " " << r.upper;
}

// C = 1 pF charged from [0, 0] by an output at 1 with DRVH = 1 kOhm at
// DIGFREQ = 1e12: both bounds move at 1/(R C) = 1e9 per second, i.e. 0.001
// per tick. The first threshold 0.2805 is 280.5 ticks away, so the event
// falls floor(280.5 + 0.5 + 0.5) = 281 ticks later; the net reads R from
// the band at 0.33 on and 1 once both bounds pass 0.67.
TEST_F(ChargeNet, OutputChargesNetThroughTheLadder) {
  gOptions.digfreq = 1e12;
  gTran->finalTime = 1e-6;
  DigNode* n = Node();
  SetState(n, kDigStrong0);
  DigChargeRecord* c = Charge(n, 0, 0, 1e-12, kDigLevel0);
  DigDevice* d = Device(0, 1);
  Connect(&d->outPins[0], n, Drive(kDigTimeMax, 1000, 1000));
  d->outPins[0].drive = kDigStrong1;
  gDigRun->now = 1;
  c->lastUpdate = 1;

  ASSERT_EQ(DigResolveNet(n), 0);
  ASSERT_NE(c->pending, nullptr);
  EXPECT_EQ(c->pending->eventTime, 1 + 281);
  EXPECT_NEAR(c->slopeLower, 1e-3, 1e-9);
  EXPECT_EQ(c->level, kDigLevel1);
  EXPECT_EQ(DigLevel(n->state), kDigLevel0);

  ASSERT_EQ(RunUntil(400), 0);
  EXPECT_EQ(DigLevel(n->state), kDigLevelR);
  ASSERT_EQ(RunUntil(1e6), 0);
  EXPECT_EQ(DigLevel(n->state), kDigLevel1);
  EXPECT_LE(c->upper, 1.0f);
  EXPECT_LE(c->lower, 1.0f);
  EXPECT_GE(c->lower, 0.67f);
  EXPECT_EQ(DigNextEventTime(), kDigTimeMax);  // at the top nothing is left to cross
}

TEST_F(ChargeNet, NetKeepsItsLevelWhenTheDriverLetsGo) {
  DigNode* n = Node();
  SetState(n, kDigStrong1);
  DigChargeRecord* c = Charge(n, 1, 1, 1e-12, kDigLevel1);
  DigDevice* d = Device(0, 1);
  Connect(&d->outPins[0], n, Drive());
  d->outPins[0].drive = kDigUndriven;
  gDigRun->now = 5;
  ASSERT_EQ(DigResolveNet(n), 0);
  EXPECT_EQ(n->state, kDigStrong1);
  EXPECT_EQ(c->pending, nullptr);
  EXPECT_EQ(c->slopeLower, 0.0f);
  EXPECT_EQ(c->slopeUpper, 0.0f);
  EXPECT_EQ(DigNextEventTime(), kDigTimeMax);
}

}  // namespace charge_nets_test
}  // namespace
