// A run-time share kept by timing some of the calls of a routine: reading
// the clock at every call of a routine that takes a few microseconds costs
// as much as the routine. Each timed call stands for itself and the untimed
// calls since the timed one before it; the gap to the next timed call is
// drawn by the timer's rule, and a call that takes longer than the rule's
// long call has the next call timed again, so slow calls are all timed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "simulator/program/run_record.h"

// Rule: a clock `static double Now()` in seconds, `static constexpr double
// kLongCallSeconds`, and `int NextGap(int gap)` giving the gap after a short
// timed call from the gap that call closed.
template <class Rule>
class SampledTimerWith {
 public:
  // Whether this call is timed; starts its clock when it is.
  bool Begin() {
    timed_ = --callsToTiming_ <= 0;
    if (timed_) start_ = Rule::Now();
    return timed_;
  }
  // The seconds this call stands for: the timed call's seconds times the
  // calls it stands for, or 0 for a call that was not timed.
  double End() {
    if (!timed_) return 0.0;
    end_ = Rule::Now();
    const double seconds = end_ > start_ ? end_ - start_ : 0.0;
    const double spent = seconds * gap_;
    gap_ = seconds > Rule::kLongCallSeconds ? 1 : rule_.NextGap(gap_);
    callsToTiming_ = gap_;
    return spent;
  }
  // Whether the call ended last was timed, and the clock's reading at its end.
  bool Timed() const { return timed_; }
  double EndReading() const { return end_; }

 private:
  Rule rule_;
  int callsToTiming_ = 0;  // calls up to the next timed one
  int gap_ = 1;            // the calls the next timed one stands for
  bool timed_ = false;
  double start_ = 0.0;
  double end_ = 0.0;
};

// The millisecond clock of the statistics, the gap doubling up to 64 calls
// while the timed calls stay under 2 ms.
struct DoublingGaps {
  static constexpr double kLongCallSeconds = 0.002;
  static double Now() { return ElapsedSeconds(0); }
  int NextGap(int gap) const { return std::min(gap * 2, 64); }
};
using SampledTimer = SampledTimerWith<DoublingGaps>;

// The monotonic clock, gaps of 1 to 15 calls (8 on average) drawn from a
// fixed sequence, long calls from 0.1 ms: for calls so short and so regular
// that the millisecond clock would see nothing of them and a doubling gap
// could fall in step with the work.
struct RandomGaps {
  static constexpr double kLongCallSeconds = 1e-4;
  static double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  std::uint32_t draw = 2463534242u;
  int NextGap(int) {
    draw ^= draw << 13;
    draw ^= draw >> 17;
    draw ^= draw << 5;
    return 1 + static_cast<int>(draw % 15);
  }
};
