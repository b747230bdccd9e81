// A run-time share kept by timing some of the calls of a routine: reading
// the clock at every call of a routine that takes a few microseconds costs
// as much as the routine. While the timed calls are short against the
// clock's millisecond, each stands for a stride of calls around it (the
// stride doubling up to its bound); a call that takes longer brings the
// stride back to one, so slow calls are all timed.
#pragma once

#include <algorithm>

#include "simulator/program/run_record.h"

class SampledTimer {
 public:
  // Whether this call is timed; starts its clock when it is.
  bool Begin() {
    timed_ = --callsToTiming_ <= 0;
    stands_ = stride_;
    if (timed_) start_ = ElapsedSeconds(0);
    return timed_;
  }
  // The seconds this call stands for: the timed call's seconds times the
  // calls it stands for, or 0 for a call that was not timed.
  double End() {
    if (!timed_) return 0.0;
    const double seconds = ElapsedSeconds(start_);
    stride_ = seconds > kLongCallSeconds ? 1 : std::min(stride_ * 2, kMaxStride);
    callsToTiming_ = stride_;
    return seconds * stands_;
  }

 private:
  static constexpr int kMaxStride = 64;
  static constexpr double kLongCallSeconds = 0.002;
  int callsToTiming_ = 0;
  int stride_ = 1;
  int stands_ = 1;
  bool timed_ = false;
  double start_ = 0.0;
};
