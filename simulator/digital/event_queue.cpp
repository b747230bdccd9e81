// Digital event queue: the timing wheel of a digital run.
#include "simulator/digital/event_queue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/reader/analysis_statements.h"

DigQueueState gDigQueue{};

namespace {

constexpr double kNoEvent = 1e15;

double Width() {
  // The set-up never leaves a width below 4; guard anyway so that a queue
  // used before any set-up cannot divide by zero.
  const double w = gDigRun->bucketWidth;
  return w >= 1.0 ? w : 4.0;
}

// floor(t / w) mod 500. Times are whole ticks from 0 to about 1e15 and w is
// at least 1, so the quotient fits a 64-bit integer, whose truncation is the
// floor and whose remainder equals the truncated floating remainder.
int BucketOf(double t) {
  constexpr double kIntegerRange = 4.0e18;
  const double q = t / Width();
  if (!(q >= 0.0)) return 0;  // times are never negative; keep the index valid anyway
  if (q >= kIntegerRange) return static_cast<int>(std::fmod(q, static_cast<double>(kDigWheelBuckets)));
  return static_cast<int>(static_cast<std::int64_t>(q) % kDigWheelBuckets);
}

// A block starts with the link to the previous block; the records follow,
// aligned for doubles and pointers.
struct BlockHead {
  void* previous;
  double align;
};

DigEvent* TakeEvent() {
  if (gDigQueue.freeEvents == nullptr) {
    void* block = std::malloc(sizeof(BlockHead) + sizeof(DigEvent) * kDigEventBlock);
    if (block == nullptr) return nullptr;
    static_cast<BlockHead*>(block)->previous = gDigQueue.eventBlocks;
    gDigQueue.eventBlocks = block;
    DigEvent* records = reinterpret_cast<DigEvent*>(static_cast<BlockHead*>(block) + 1);
    for (int i = kDigEventBlock - 1; i >= 1; --i) {
      records[i].next = gDigQueue.freeEvents;
      gDigQueue.freeEvents = &records[i];
    }
    return &records[0];
  }
  DigEvent* e = gDigQueue.freeEvents;
  gDigQueue.freeEvents = e->next;
  return e;
}

DigTimeSlot* TakeSlot() {
  if (gDigQueue.freeSlots == nullptr) {
    void* block = std::malloc(sizeof(BlockHead) + sizeof(DigTimeSlot) * kDigSlotBlock);
    if (block == nullptr) return nullptr;
    static_cast<BlockHead*>(block)->previous = gDigQueue.slotBlocks;
    gDigQueue.slotBlocks = block;
    DigTimeSlot* records = reinterpret_cast<DigTimeSlot*>(static_cast<BlockHead*>(block) + 1);
    for (int i = kDigSlotBlock - 1; i >= 1; --i) {
      records[i].next = gDigQueue.freeSlots;
      gDigQueue.freeSlots = &records[i];
    }
    return &records[0];
  }
  DigTimeSlot* s = gDigQueue.freeSlots;
  gDigQueue.freeSlots = s->next;
  return s;
}

void FreeBlocks(void*& list) {
  void* block = list;
  while (block != nullptr) {
    void* previous = static_cast<BlockHead*>(block)->previous;
    std::free(block);
    block = previous;
  }
  list = nullptr;
}

bool IsOutputCode(int code) { return code == EV_OUTPUT || code == EV_OUTPUT2 || code == EV_ANALOG_OUTPUT; }

// The search shared by DigNextEventTime and DigNextSlot: the earliest slot,
// with the bucket and window end where it was found within the turn
// (bucket -1 when it came from the minimum over the whole turn).
DigTimeSlot* SearchEarliest(int* foundBucket, double* foundWindowEnd) {
  const double w = Width();
  double windowEnd = gDigQueue.windowEnd;
  int bucket = gDigQueue.currentBucket;
  if (bucket < 0 || bucket >= kDigWheelBuckets) bucket = 0;
  DigTimeSlot* best = nullptr;
  for (int i = 0; i < kDigWheelBuckets; ++i) {
    DigTimeSlot* first = gDigQueue.buckets[bucket];
    if (first != nullptr) {
      if (first->time < windowEnd) {
        *foundBucket = bucket;
        *foundWindowEnd = windowEnd;
        return first;
      }
      if (best == nullptr || first->time < best->time) best = first;
    }
    windowEnd += w;
    bucket = bucket + 1 == kDigWheelBuckets ? 0 : bucket + 1;
  }
  *foundBucket = -1;
  *foundWindowEnd = 0.0;
  return best;
}

// The search, answered from the last one while no slot came or went.
DigTimeSlot* FindEarliest(int* foundBucket, double* foundWindowEnd) {
  if (gDigQueue.earliest == nullptr) {
    gDigQueue.earliest = SearchEarliest(&gDigQueue.earliestBucket, &gDigQueue.earliestWindowEnd);
    if (gDigQueue.earliest == nullptr) return nullptr;
  }
  *foundBucket = gDigQueue.earliestBucket;
  *foundWindowEnd = gDigQueue.earliestWindowEnd;
  return gDigQueue.earliest;
}

void ForgetEarliest() { gDigQueue.earliest = nullptr; }

}  // namespace

namespace {

// Links a taken event, whose fields are all set but `next`, into the slot
// of its time. Null when no slot could be had; the event is given back.
[[gnu::always_inline]] inline DigEvent* Place(double delay, DigEvent* e) {
  const int code = e->code;
  if (code == EV_OUTPUT || code == EV_EVALUATE || code == EV_EVALUATE_LATE) {
    if (gDigRun->phase == 1) {
      delay = 0.0;
    } else if (gOptions.digmntymx == -1) {
      delay = 1.0;  // unit-delay simulation
    }
  }
  const double t = gDigRun->now + delay;
  const bool late = code == EV_EVALUATE_LATE;

  DigTimeSlot* slot = nullptr;
  DigTimeSlot** link = nullptr;  // where a new slot goes
  if (gDigQueue.slotCache != nullptr && gDigQueue.slotCache->time == t) {
    slot = gDigQueue.slotCache;
  } else {
    link = &gDigQueue.buckets[BucketOf(t)];
    while (*link != nullptr && (*link)->time < t) link = &(*link)->next;
    if (*link != nullptr && (*link)->time == t) slot = *link;
  }

  if (slot != nullptr) {
    gDigQueue.slotCache = slot;
    if (late) {
      e->next = slot->endHead;
      slot->endHead = e;
      if (slot->endTail == nullptr) slot->endTail = e;
    } else {
      e->next = nullptr;
      if (slot->tail != nullptr) slot->tail->next = e;
      else slot->head = e;
      slot->tail = e;
    }
    return e;
  }

  slot = TakeSlot();
  if (slot == nullptr) {
    // Give the event back; nothing was linked yet.
    e->next = gDigQueue.freeEvents;
    gDigQueue.freeEvents = e;
    return nullptr;
  }
  slot->time = t;
  slot->next = *link;
  *link = slot;
  ForgetEarliest();
  e->next = nullptr;
  slot->head = slot->tail = nullptr;
  slot->endHead = slot->endTail = nullptr;
  if (late) slot->endHead = slot->endTail = e;
  else slot->head = slot->tail = e;
  gDigQueue.slotCache = slot;
  return e;
}

}  // namespace

DigEvent* DigSchedule(double delay, const DigEvent* templ) {
  DigEvent* e = TakeEvent();
  if (e == nullptr) return nullptr;
  *e = *templ;
  return Place(delay, e);
}

DigEvent* DigScheduleOutput(double delay, DigOutPin* pin, std::uint32_t value, void* data, double scheduled,
                            double posted, DigEvent** backRef) {
  DigEvent* e = TakeEvent();
  if (e == nullptr) return nullptr;
  // Field by field: the event is written where it lives, with no record
  // built on the caller's stack first.
  e->backRef = backRef;
  e->code = EV_OUTPUT;
  e->subject = pin;
  e->value = value;
  e->data = data;
  e->scheduled = scheduled;
  e->posted = posted;
  return Place(delay, e);
}

void DigCancelEvent(DigEvent* event) {
  if (event == nullptr) return;
  // Clear the referring place only while it still names this event: a
  // newer event may already have taken that place.
  if (event->backRef != nullptr && *event->backRef == event) *event->backRef = nullptr;
  if (IsOutputCode(event->code)) {
    DigReleaseEventMessage(event);
  }
  event->code = EV_CANCELLED;
}

double DigNextEventTime() {
  int bucket = 0;
  double windowEnd = 0.0;
  DigTimeSlot* s = FindEarliest(&bucket, &windowEnd);
  return s != nullptr ? s->time : kNoEvent;
}

DigTimeSlot* DigNextSlot() {
  int bucket = 0;
  double windowEnd = 0.0;
  DigTimeSlot* s = FindEarliest(&bucket, &windowEnd);
  if (s == nullptr || s->time >= kNoEvent) return nullptr;
  if (bucket >= 0) {
    gDigQueue.currentBucket = bucket;
    gDigQueue.windowEnd = windowEnd;
  } else {
    const double w = Width();
    gDigQueue.currentBucket = BucketOf(s->time);
    gDigQueue.windowEnd = (std::floor(s->time / w) + 1.0) * w;
  }
  gDigRun->now = s->time;
  ForgetEarliest();
  return s;
}

void DigRetireSlot(DigTimeSlot* slot) {
  if (slot == nullptr) return;
  DigTimeSlot** link = &gDigQueue.buckets[gDigQueue.currentBucket];
  // The slot being retired is the first of the current bucket; look further
  // only if a caller retires another one, so that the list stays whole.
  while (*link != nullptr && *link != slot) link = &(*link)->next;
  if (*link == slot) *link = slot->next;
  slot->next = gDigQueue.freeSlots;
  gDigQueue.freeSlots = slot;
  gDigQueue.slotCache = nullptr;
  ForgetEarliest();
}

void DigFreeEventList(DigEvent* head, DigEvent* tail) {
  if (head == nullptr || tail == nullptr) return;
  tail->next = gDigQueue.freeEvents;
  gDigQueue.freeEvents = head;
}

void DigQueueFree() {
  for (int b = 0; b < kDigWheelBuckets; ++b) {
    DigTimeSlot* slot = gDigQueue.buckets[b];
    while (slot != nullptr) {
      DigTimeSlot* nextSlot = slot->next;
      for (DigEvent* e = slot->head; e != nullptr;) {
        DigEvent* n = e->next;
        DigCancelEvent(e);
        if (n == e) break;  // a list that links to itself ends here
        e = n;
      }
      slot->next = gDigQueue.freeSlots;
      gDigQueue.freeSlots = slot;
      slot = nextSlot;
    }
    gDigQueue.buckets[b] = nullptr;
  }
  FreeBlocks(gDigQueue.eventBlocks);
  FreeBlocks(gDigQueue.slotBlocks);
  gDigQueue.freeEvents = nullptr;
  gDigQueue.freeSlots = nullptr;
  gDigQueue.slotCache = nullptr;
  ForgetEarliest();
}

void DigQueueReset() {
  // Forget what a run that ended without termination left behind: its
  // events may refer to records that no longer exist, so they are dropped
  // with their blocks, not cancelled.
  std::memset(gDigQueue.buckets, 0, sizeof gDigQueue.buckets);
  FreeBlocks(gDigQueue.eventBlocks);
  FreeBlocks(gDigQueue.slotBlocks);
  gDigQueue.freeEvents = nullptr;
  gDigQueue.freeSlots = nullptr;
  const double w = Width();
  const double now = gDigRun->now;
  gDigQueue.currentBucket = BucketOf(now);
  gDigQueue.windowEnd = (std::floor(now / w) + 1.0) * w;
  gDigQueue.slotCache = nullptr;
  ForgetEarliest();
}
