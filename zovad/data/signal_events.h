// The events of one digital signal of a loaded section, kept in the plot
// engine's blocks of 64 (linked through their next links, newest last), and
// the second list of the extended values some changes carry.
#pragma once

#include <cstdint>

#include "plot/model/digital_trace.h"

// The state stored for a change whose delivered state value is 0 (Z).
constexpr std::int32_t kSignalStateZ = 5;
// Set in a stored state when the change carries an extended value.
constexpr std::int32_t kSignalExtendedBit = 8;

class SignalEvents {
 public:
  SignalEvents() = default;
  SignalEvents(SignalEvents&& other) noexcept;
  SignalEvents& operator=(SignalEvents&& other) noexcept;
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;
  ~SignalEvents();

  // Appends one change: the stored state is its strength (0-7), or Z when
  // the delivered state value is 0; a non-zero extended value is appended
  // to the second list and flags the state. False when memory runs out.
  bool AppendChange(double time, int stateValue, int strength, int extended);

  std::int32_t count = 0;
  DigitalEventBlock* first = nullptr;
  DigitalEventBlock* last = nullptr;  // the block being filled
  // Extended values: time, and the value in the entry's state.
  std::int32_t extendedCount = 0;
  DigitalEventBlock* extendedFirst = nullptr;
  DigitalEventBlock* extendedLast = nullptr;

  // Drops the last entry (its block when it becomes empty).
  void DropLast();

  // The entry at index (< count).
  const DigitalEvent& At(std::int32_t index) const;
  const DigitalEvent& ExtendedAt(std::int32_t index) const;

 private:
  void Free();
};
