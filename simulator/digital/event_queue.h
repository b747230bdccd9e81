// Digital event queue.
//
// Every future digital event of a run sits in the timing wheel: the events
// of one tick share one time slot, and the slots hang in 500 buckets chosen
// by floor(time / bucket width) mod 500. A bucket keeps its slots sorted by
// time, so it may hold slots of several revolutions, the earliest first.
// Event and slot records are recycled through free lists and released in
// blocks at the end of a run; they are never freed one by one.
#pragma once

#include <cstdint>

struct DigEvent;
struct DigTimeSlot;
struct DigOutPin;

inline constexpr int kDigWheelBuckets = 500;
inline constexpr int kDigEventBlock = 100;   // events per allocated block
inline constexpr int kDigSlotBlock = 50;     // slots per allocated block

// Queue state of the job (one instance).
struct DigQueueState {
  DigTimeSlot* buckets[kDigWheelBuckets];  // `DigTimingWheel`
  int currentBucket;          // bucket of the current time
  double windowEnd;           // end of the current bucket's window (ticks)
  DigTimeSlot* slotCache;     // slot of the last scheduling; null after processing/reset
  DigEvent* freeEvents;       // linked through `next`
  DigTimeSlot* freeSlots;     // linked through `next`
  void* eventBlocks;          // each block starts with a link to the previous block
  void* slotBlocks;
  // The last search for the earliest slot, kept until a slot is added or
  // retired: the run asks for the next time and then takes that slot.
  DigTimeSlot* earliest;      // null: search again
  int earliestBucket;         // -1: found by the minimum over the whole turn
  double earliestWindowEnd;
};
extern DigQueueState gDigQueue;

// Queues a copy of `templ` `delay` ticks after the current time (the delay
// of EV_OUTPUT, EV_EVALUATE and EV_EVALUATE_LATE is 0 during the bias
// point and 1 in unit-delay runs). Null when memory ran out.
DigEvent* DigSchedule(double delay, const DigEvent* templ);
// The same for an EV_OUTPUT event of `pin` carrying `value` and `data`,
// given as fields.
DigEvent* DigScheduleOutput(double delay, DigOutPin* pin, std::uint32_t value, void* data, double scheduled,
                            double posted, DigEvent** backRef);
// Cancels an event in place: clears its back-referenced place, frees what
// an output event carries and turns it into EV_CANCELLED.
void DigCancelEvent(DigEvent* event);
// Time (ticks) of the earliest pending slot; 1e15 when the queue is empty.
double DigNextEventTime();
// The earliest slot, which becomes current (the run's time moves to it);
// null when the queue is empty.
DigTimeSlot* DigNextSlot();
// Removes the current (first of the current bucket) slot after both its
// lists were emptied, and recycles it.
void DigRetireSlot(DigTimeSlot* slot);
// Hands a processed event list (head..tail) back to the free list whole.
void DigFreeEventList(DigEvent* head, DigEvent* tail);
// Empties the queue for a new run (at every digital set-up).
void DigQueueReset();
// Cancels everything still queued and releases all blocks.
void DigQueueFree();
