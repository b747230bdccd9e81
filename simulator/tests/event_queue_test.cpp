// The timing wheel of the digital event queue: order within a tick, order
// across revolutions of the wheel, delay rules of the bias point and of
// unit-delay runs, cancelling in place and recycling of the records.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/event_queue.h"
#include "simulator/reader/analysis_statements.h"

namespace {
namespace event_queue_test {

class EventQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRun_ = *gDigRun;
    savedLinks_ = gDigLinks;
    savedMntymx_ = gOptions.digmntymx;
    gOptions.digmntymx = 2;
    gDigRun->now = 0.0;
    gDigRun->bucketWidth = 4.0;
    gDigRun->phase = kDigPhaseTransient;
    DigQueueReset();
  }
  void TearDown() override {
    DigQueueFree();
    *gDigRun = savedRun_;
    gDigLinks = savedLinks_;
    gOptions.digmntymx = savedMntymx_;
  }
  // An event whose subject tags it; EV_STIMULUS keeps every delay.
  static DigEvent* Put(double delay, long tag, std::int16_t code = EV_STIMULUS) {
    DigEvent e{};
    e.code = code;
    e.subject = reinterpret_cast<void*>(tag);
    return DigSchedule(delay, &e);
  }
  static long Tag(const DigEvent* e) { return reinterpret_cast<long>(e->subject); }
  static std::vector<long> Tags(DigEvent* head) {
    std::vector<long> out;
    for (DigEvent* e = head; e != nullptr; e = e->next) out.push_back(Tag(e));
    return out;
  }
  // Takes the next slot, returns its main-list tags and retires it.
  std::vector<long> Pop(double* time = nullptr) {
    DigTimeSlot* s = DigNextSlot();
    if (s == nullptr) return {};
    if (time != nullptr) *time = s->time;
    std::vector<long> tags = Tags(s->head);
    DigFreeEventList(s->head, s->tail);
    DigFreeEventList(s->endHead, s->endTail);
    s->head = s->tail = s->endHead = s->endTail = nullptr;
    DigRetireSlot(s);
    return tags;
  }

  DigRunStatus savedRun_{};
  DigEngineLinks savedLinks_{};
  int savedMntymx_ = 0;
};

TEST_F(EventQueue, SameTickKeepsScheduleOrderAndLateEventsRunLastFirst) {
  Put(10, 1);
  Put(10, 2);
  DigEvent late{};
  late.code = EV_EVALUATE_LATE;
  late.subject = reinterpret_cast<void*>(11);
  DigSchedule(10, &late);
  late.subject = reinterpret_cast<void*>(12);
  DigSchedule(10, &late);
  Put(10, 3);

  DigTimeSlot* s = DigNextSlot();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->time, 10.0);
  EXPECT_EQ(gDigRun->now, 10.0);
  EXPECT_EQ(Tags(s->head), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(Tags(s->endHead), (std::vector<long>{12, 11}));
  EXPECT_EQ(Tag(s->endTail), 11);
  EXPECT_EQ(Tag(s->tail), 3);
}

TEST_F(EventQueue, EventsOfLaterRevolutionsShareABucketButComeLater) {
  // Width 4, 500 buckets: one revolution is 2000 ticks. Ticks 5 and 2005
  // fall into bucket 1; the far one is scheduled first.
  Put(2005, 2);
  Put(5, 1);
  EXPECT_EQ(DigNextEventTime(), 5.0);
  double t = 0;
  EXPECT_EQ(Pop(&t), std::vector<long>{1});
  EXPECT_EQ(t, 5.0);
  EXPECT_EQ(DigNextEventTime(), 2005.0);
  EXPECT_EQ(Pop(&t), std::vector<long>{2});
  EXPECT_EQ(t, 2005.0);
  EXPECT_EQ(DigNextSlot(), nullptr);
}

TEST_F(EventQueue, LoneSlotBeyondOneRevolutionMovesTheWheel) {
  Put(123457, 7);  // floor(123457 / 4) = 30864 -> bucket 364
  EXPECT_EQ(DigNextEventTime(), 123457.0);
  DigTimeSlot* s = DigNextSlot();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->time, 123457.0);
  EXPECT_EQ(gDigQueue.currentBucket, 30864 % 500);
  EXPECT_EQ(gDigQueue.windowEnd, 30865.0 * 4);
  EXPECT_EQ(gDigRun->now, 123457.0);
  // Later scheduling counts from the new time.
  DigFreeEventList(s->head, s->tail);
  s->head = s->tail = nullptr;
  DigRetireSlot(s);
  Put(3, 8);
  EXPECT_EQ(DigNextEventTime(), 123460.0);
}

TEST_F(EventQueue, EmptyQueue) {
  gDigRun->now = 42.0;
  EXPECT_EQ(DigNextEventTime(), 1e15);  // an empty queue's time (event_queue.h)
  EXPECT_EQ(DigNextSlot(), nullptr);
  EXPECT_EQ(gDigRun->now, 42.0);
}

TEST_F(EventQueue, DelayRulesByCodeAndPhase) {
  struct Case {
    int phase;
    int mntymx;
    std::int16_t code;
    double delay;
    double expected;
  };
  const Case cases[] = {
      {kDigPhaseBias, 2, EV_OUTPUT, 30, 0},         // bias point: at once
      {kDigPhaseBias, 2, EV_EVALUATE, 30, 0},
      {kDigPhaseBias, 2, EV_EVALUATE_LATE, 30, 0},
      {kDigPhaseBias, 2, EV_ANALOG_OUTPUT, 30, 30},  // keeps its delay
      {kDigPhaseBias, 2, EV_OUTPUT2, 30, 30},
      {kDigPhaseTransient, 2, EV_OUTPUT, 30, 30},
      {kDigPhaseTransient, -1, EV_OUTPUT, 30, 1},     // unit delay
      {kDigPhaseTransient, -1, EV_EVALUATE, 0, 1},
      {kDigPhaseTransient, -1, EV_STIMULUS, 30, 30},
      {kDigPhaseBias, -1, EV_OUTPUT, 30, 0},          // the bias point wins
  };
  for (const Case& c : cases) {
    DigQueueReset();
    gDigRun->phase = c.phase;
    gOptions.digmntymx = c.mntymx;
    DigEvent* e = Put(c.delay, 1, c.code);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(DigNextEventTime(), c.expected) << "code " << c.code << " phase " << c.phase << " mntymx " << c.mntymx;
  }
}

// An output event given as fields is the event a record would have made:
// the same fields, the same delay rules, the same place in its slot.
TEST_F(EventQueue, AnOutputGivenAsFieldsIsQueuedAsItsRecordWouldBe) {
  struct Case {
    int phase;
    int mntymx;
    double delay;
    double expected;
  };
  const Case cases[] = {
      {kDigPhaseTransient, 2, 30, 30},
      {kDigPhaseTransient, -1, 30, 1},  // unit delay
      {kDigPhaseBias, 2, 30, 0},        // bias point: at once
  };
  for (const Case& c : cases) {
    DigQueueReset();
    gDigRun->phase = c.phase;
    gOptions.digmntymx = c.mntymx;
    gDigRun->now = 100.0;
    DigOutPin pin{};
    DigEvent* place = nullptr;
    int cause = 0;
    Put(c.expected, 1);  // a stimulus event of the same tick comes first
    DigEvent* e = DigScheduleOutput(c.delay, &pin, 0x1F9u, &cause, 130.0, 99.0, &place);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, EV_OUTPUT);
    EXPECT_EQ(e->subject, &pin);
    EXPECT_EQ(e->value, 0x1F9u);
    EXPECT_EQ(e->data, &cause);
    EXPECT_EQ(e->scheduled, 130.0);
    EXPECT_EQ(e->posted, 99.0);
    EXPECT_EQ(e->backRef, &place);
    EXPECT_EQ(place, nullptr);  // the caller sets its pending field
    EXPECT_EQ(e->next, nullptr);

    DigEvent templ{};
    templ.code = EV_OUTPUT;
    templ.subject = &pin;
    templ.value = 0x1F9u;
    templ.data = &cause;
    templ.scheduled = 130.0;
    templ.posted = 99.0;
    templ.backRef = &place;
    DigEvent* byRecord = DigSchedule(c.delay, &templ);
    ASSERT_NE(byRecord, nullptr);
    EXPECT_EQ(e->next, byRecord);

    DigTimeSlot* s = DigNextSlot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->time, 100.0 + c.expected) << "phase " << c.phase << " mntymx " << c.mntymx;
    EXPECT_EQ(Tags(s->head).size(), 3u);
    EXPECT_EQ(s->head->next, e);
    EXPECT_EQ(s->tail, byRecord);
    DigFreeEventList(s->head, s->tail);
    s->head = s->tail = nullptr;
    DigRetireSlot(s);
    EXPECT_EQ(DigNextSlot(), nullptr);  // the one slot held all three
  }
}

int gReleasedId = 0;
void* gFreedData = nullptr;
void RecordRelease(int id) { gReleasedId = id; }
void RecordFree(void** data) {
  gFreedData = *data;
  *data = nullptr;
}

TEST_F(EventQueue, CancelInPlace) {
  gDigLinks.msgRelease = RecordRelease;
  gDigLinks.freeMessageData = RecordFree;
  gReleasedId = 0;
  gFreedData = nullptr;

  int payload = 0;
  DigEvent* place = nullptr;
  DigEvent templ{};
  templ.code = EV_OUTPUT;
  templ.backRef = &place;
  templ.value = DigWithMsgId(kDigStrong1, 17);
  templ.data = &payload;
  place = DigSchedule(5, &templ);
  Put(5, 2);
  ASSERT_NE(place, nullptr);
  DigEvent* e = place;
  DigCancelEvent(e);
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(e->code, EV_CANCELLED);
  EXPECT_EQ(gReleasedId, 17);
  EXPECT_EQ(gFreedData, &payload);
  EXPECT_EQ(e->data, nullptr);

  // The cancelled event stays in its slot, first, as before.
  DigTimeSlot* s = DigNextSlot();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->head, e);
  EXPECT_EQ(Tag(s->head->next), 2);

  // A non-output event carries nothing to release.
  gReleasedId = 0;
  DigEvent* other = Put(9, 3, EV_EVALUATE);
  other->value = DigWithMsgId(0, 5);
  DigCancelEvent(other);
  EXPECT_EQ(gReleasedId, 0);
  EXPECT_EQ(other->code, EV_CANCELLED);
}

TEST_F(EventQueue, ManyEventsComeOutInTimeOrderAcrossBlocks) {
  // More events and slots than one block holds, spread over several
  // revolutions; the queue must give them back sorted by time and, within
  // a tick, in scheduling order.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> tick(0, 9000);
  std::vector<std::pair<double, long>> expected;
  for (long i = 0; i < 700; ++i) {
    const double t = tick(rng);
    ASSERT_NE(Put(t, i), nullptr);
    expected.emplace_back(t, i);
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<double, long>> got;
  double last = -1;
  for (;;) {
    const double next = DigNextEventTime();
    double t = 0;
    std::vector<long> tags = Pop(&t);
    if (tags.empty()) break;
    EXPECT_EQ(next, t);
    EXPECT_GT(t, last);
    last = t;
    for (long tag : tags) got.emplace_back(t, tag);
  }
  EXPECT_EQ(got, expected);
  // Recycled records serve again without new blocks being needed.
  void* blocks = gDigQueue.eventBlocks;
  for (long i = 0; i < 600; ++i) ASSERT_NE(Put(i % 37, i), nullptr);
  EXPECT_EQ(gDigQueue.eventBlocks, blocks);
}

TEST_F(EventQueue, FreeCancelsWhatIsQueued) {
  DigEvent* place = nullptr;
  DigEvent templ{};
  templ.code = EV_OUTPUT;
  templ.backRef = &place;
  place = DigSchedule(100, &templ);
  ASSERT_NE(place, nullptr);
  DigQueueFree();
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(gDigQueue.eventBlocks, nullptr);
  EXPECT_EQ(gDigQueue.slotBlocks, nullptr);
  EXPECT_EQ(DigNextEventTime(), 1e15);  // an empty queue's time (event_queue.h)
}

}  // namespace event_queue_test
}  // namespace
