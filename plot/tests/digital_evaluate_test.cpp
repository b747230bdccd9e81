// Digital trace evaluation: entries written at changes and at the end of
// the data, blocks of 64, growth while the data file grows, copies, and the
// failures (signals that cannot be loaded, no storage for a block).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/tests/test_host.h"

namespace {
namespace digital_evaluate_test {

using plottest::TestPlotHost;
using Events = std::vector<std::pair<double, int>>;

class DigitalEvaluation : public ::testing::Test {
 protected:
  void TearDown() override {
    for (DigitalTrace*& t : traces) DigitalTraceDelete(&t);
    DigitalExtendRelease();
    PlotFailAllocationAfter(-1);
  }
  // The one trace the definition makes.
  DigitalTrace* Define(const char* text) {
    int count = 0;
    const std::size_t before = traces.size();
    EXPECT_EQ(DefineDigitalTraces(text, &count, &traces), 1) << text;
    EXPECT_EQ(count, 1) << text;
    return traces.size() > before ? traces.back() : nullptr;
  }
  // (time, state) of every entry of a single-bit trace, (time, level) of a
  // bus.
  static Events Entries(const DigitalTrace& t) {
    Events out;
    for (std::int32_t i = 0; i < t.eventCount; ++i) {
      const DigitalEvent& e = DigitalTraceEntry(t, i);
      out.push_back({e.time, t.kind == 0 ? e.state : static_cast<int>(e.level)});
    }
    return out;
  }
  TestPlotHost host;
  std::vector<DigitalTrace*> traces;
};

TEST_F(DigitalEvaluation, AConstantHasEntriesAtZeroAndAtTheEndOfTheRange) {
  host.rangeEnd = 5e-6;
  host.signals.push_back({"A", 0, {{0.0, 1}}});
  DigitalTrace* t = Define("'1");
  ASSERT_TRUE(t);
  EXPECT_EQ(Entries(*t), (Events{{0.0, 1}, {5e-6, 1}}));
  EXPECT_EQ(t->width, 1);
  EXPECT_EQ(host.loads, 0);  // a constant asks for no data
  DigitalTrace* bus = Define("X'FF + D'1");
  EXPECT_EQ(Entries(*bus), (Events{{0.0, 256}, {5e-6, 256}}));
  // Growth only moves the end.
  host.rangeEnd = 8e-6;
  ASSERT_EQ(DigitalExtendPrepare(), 1);
  EXPECT_EQ(DigitalTraceExtend(t), 0);
  EXPECT_EQ(Entries(*t), (Events{{0.0, 1}, {8e-6, 1}}));
}

// A and B change together at 10: A ^ B stays 0, so only the first and the
// end entries are written; A & B makes one entry at 10.
TEST_F(DigitalEvaluation, SimultaneousChangesMakeOneEntry) {
  host.signals.push_back({"A", 0, {{0.0, 0}, {10.0, 1}, {20.0, 1}}});
  host.signals.push_back({"B", 0, {{0.0, 0}, {10.0, 1}, {20.0, 1}}});
  EXPECT_EQ(Entries(*Define("A ^ B")), (Events{{0.0, 0}, {20.0, 0}}));
  EXPECT_EQ(Entries(*Define("A & B")), (Events{{0.0, 0}, {10.0, 1}, {20.0, 1}}));
  // A bus whose value repeats over several source events keeps one entry.
  host.signals.push_back({"C", 0, {{0.0, 0}, {5.0, 0}, {7.0, 0}, {20.0, 1}}});
  EXPECT_EQ(Entries(*Define("{A C} & X'2")), (Events{{0.0, 0}, {10.0, 2}, {20.0, 2}}));
}

TEST_F(DigitalEvaluation, SixtyFiveTransitionsFillTwoBlocks) {
  Events toggles;
  for (int i = 0; i < 65; ++i) toggles.push_back({static_cast<double>(i), i % 2});
  host.signals.push_back({"A", 0, toggles});
  DigitalTrace* t = Define("A");
  ASSERT_EQ(t->eventCount, 65);
  ASSERT_TRUE(t->firstBlock && t->firstBlock->next);
  EXPECT_EQ(t->firstBlock->next->next, nullptr);
  EXPECT_EQ(t->firstBlock->next->prev, t->firstBlock);
  EXPECT_EQ(t->firstBlock->next->entries[0].time, 64.0);
  EXPECT_EQ(t->positionBlock, t->firstBlock);
  EXPECT_EQ(Entries(*t), toggles);

  // A copy of 100 events: both blocks in order, placed at its first event.
  Events hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back({static_cast<double>(i), (i / 3) % 2 ? 1 : 4});
  host.signals.push_back({"B", 0, hundred});
  DigitalTrace* source = Define("A ^ B");
  source->position[3] = 40;
  DigitalTrace* copy = DigitalTraceCopy(source);
  ASSERT_TRUE(copy);
  traces.push_back(copy);
  EXPECT_EQ(Entries(*copy), Entries(*source));
  EXPECT_NE(copy->firstBlock, source->firstBlock);
  EXPECT_EQ(copy->position[3], 0);
  EXPECT_EQ(copy->positionBlock, copy->firstBlock);
}

// The simulator saves the data file while it runs: each signal's old rows
// end with a mark repeating its state at the end time. After the new rows,
// the extended traces equal the traces of the whole file evaluated afresh.
TEST_F(DigitalEvaluation, GrowthGivesWhatAFreshEvaluationOfTheWholeFileGives) {
  const Events clockOld = {{0, 0}, {5, 1}, {10, 0}, {15, 1}, {20, 1}};
  const Events clockNew = {{25, 0}, {30, 1}, {35, 0}, {40, 0}};
  const Events dataOld = {{0, 0}, {12, 1}, {20, 1}};
  const Events dataNew = {{33, 0}, {38, 5}, {40, 5}};
  const Events enableOld = {{0, 1}, {18, 0}};
  const Events enableNew = {{22, 1}, {40, 1}};
  host.signals.push_back({"CLK", 0, clockOld});
  host.signals.push_back({"D", 0, dataOld});
  host.signals.push_back({"EN", 0, enableOld});
  const char* definitions[] = {"CLK & EN | ~D", "{CLK D EN};;b", "{CLK D} + {EN EN}", "D ^ EN"};
  std::vector<DigitalTrace*> grown;
  for (const char* d : definitions) grown.push_back(Define(d));

  ASSERT_EQ(DigitalExtendPrepare(), 1);
  // The marks of CLK and D went; EN's last event was a change and stays.
  EXPECT_EQ(host.signals[0].events.size(), clockOld.size() - 1);
  EXPECT_EQ(host.signals[1].events.size(), dataOld.size() - 1);
  EXPECT_EQ(host.signals[2].events.size(), enableOld.size());
  for (auto [signal, more] : {std::pair{0, &clockNew}, std::pair{1, &dataNew}, std::pair{2, &enableNew}})
    for (const auto& e : *more) host.signals[static_cast<std::size_t>(signal)].events.push_back(e);
  for (DigitalTrace* t : grown) EXPECT_EQ(DigitalTraceExtend(t), 0);

  // The whole file: the old rows (their marks included) and the new ones.
  auto whole = [](Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  host.signals[0].events = whole(clockOld, clockNew);
  host.signals[1].events = whole(dataOld, dataNew);
  host.signals[2].events = whole(enableOld, enableNew);
  for (std::size_t i = 0; i < grown.size(); ++i) {
    DigitalTrace* fresh = Define(definitions[i]);
    EXPECT_EQ(Entries(*grown[i]), Entries(*fresh)) << definitions[i];
    EXPECT_EQ(grown[i]->width, fresh->width) << definitions[i];
    EXPECT_EQ(grown[i]->eventCount, grown[i]->extendFrom);
  }
}

// A save between two rows of one time: A's change at 10 came before it, B's
// after it. A ^ B flips to 1 at 10 on A's row alone, but over the whole
// file both change at 10 and it stays 0 (worked by hand: 1 ^ 1 = 0), so the
// grown trace must not keep the entry made from the first row.
TEST_F(DigitalEvaluation, GrowthAfterASaveWithinOneTimeEvaluatesThatTimeWhole) {
  host.signals.push_back({"A", 0, {{0.0, 0}, {10.0, 1}}});
  host.signals.push_back({"B", 0, {{0.0, 0}}});
  DigitalTrace* t = Define("A ^ B");
  ASSERT_EQ(Entries(*t), (Events{{0.0, 0}, {10.0, 1}}));
  ASSERT_EQ(DigitalExtendPrepare(), 1);
  host.signals[1].events.push_back({10.0, 1});
  host.signals[0].events.push_back({20.0, 1});
  host.signals[1].events.push_back({20.0, 1});
  EXPECT_EQ(DigitalTraceExtend(t), 0);
  EXPECT_EQ(Entries(*t), Entries(*Define("A ^ B")));
  EXPECT_EQ(Entries(*t), (Events{{0.0, 0}, {20.0, 0}}));
}

// The end mark dropped at growth can be the only entry of the last block;
// a position located in that block starts again at the first event rather
// than pointing at a freed block.
TEST_F(DigitalEvaluation, AnEndMarkDroppedWithItsBlockTakesThePositionAlong) {
  Events toggles;
  for (int i = 0; i < 64; ++i) toggles.push_back({static_cast<double>(i), i % 2});
  toggles.push_back({64.0, 1});  // the end mark repeats the state at 63
  host.signals.push_back({"C", 0, toggles});
  DigitalTrace* t = Define("C");
  ASSERT_EQ(t->eventCount, 65);
  ASSERT_TRUE(t->firstBlock->next);
  t->positionBlock = t->firstBlock->next;
  t->position[2] = 0;
  t->position[3] = 64;
  ASSERT_EQ(DigitalExtendPrepare(), 1);
  host.signals[0].events.push_back({70.0, 0});
  EXPECT_EQ(DigitalTraceExtend(t), 0);
  EXPECT_EQ(t->eventCount, 65);
  EXPECT_EQ(DigitalTraceEntry(*t, 64).time, 70.0);
  EXPECT_EQ(t->positionBlock, t->firstBlock);
  EXPECT_EQ(t->position[3], 0);
}

TEST_F(DigitalEvaluation, SignalsThatCannotBeLoadedLeaveTheTraceWithoutEvents) {
  host.signals.push_back({"A", 0, {{0.0, 1}, {3.0, 0}}, true});
  DigitalTrace* t = Define("A");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->eventCount, 0);
  EXPECT_EQ(t->firstBlock, nullptr);
  EXPECT_EQ(DigitalTraceEvaluate(t), 1);
}

TEST_F(DigitalEvaluation, NoStorageForABlockFreesTheEventsWithTheMessage) {
  Events toggles;
  for (int i = 0; i < 200; ++i) toggles.push_back({static_cast<double>(i), i % 2});
  host.signals.push_back({"A", 0, toggles});
  DigitalTrace* t = Define("A");
  ASSERT_EQ(t->eventCount, 200);
  // The second block of the new evaluation fails.
  PlotFailAllocationAfter(1);
  EXPECT_EQ(DigitalTraceEvaluate(t), 1);
  EXPECT_EQ(t->eventCount, 0);
  EXPECT_EQ(t->firstBlock, nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], std::string("Kestrava|") + kDigitalBlockNoMemory);
  // A copy that runs out of storage half-way leaves nothing.
  PlotFailAllocationAfter(-1);
  ASSERT_EQ(DigitalTraceEvaluate(t), 0);
  PlotFailAllocationAfter(4);
  EXPECT_EQ(DigitalTraceCopy(t), nullptr);
}

}  // namespace digital_evaluate_test
}  // namespace
