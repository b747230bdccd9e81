// Places in a digital trace's event list: locating, stepping, value texts.
#include "plot/model/digital_cursor_steps.h"

#include "plot/texts/digital_value_text.h"

#include <algorithm>
#include <cstdio>

#include "plot/model/coordinates.h"
#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/texts/digital_value_text.h"

namespace {

// A place that moves event by event over the chained blocks.
struct Walk {
  const DigitalTrace* trace = nullptr;
  const DigitalEventBlock* block = nullptr;
  int index = 0;
  std::int32_t number = 0;

  const DigitalEvent& Event() const { return block->entries[index]; }
  double Time() const { return Event().time; }
  bool IsLast() const { return number + 1 >= trace->eventCount; }
  double NextTime() const {
    return index + 1 < kDigitalEventsPerBlock ? block->entries[index + 1].time : block->next->entries[0].time;
  }
  bool Next() {
    if (IsLast()) return false;
    ++number;
    if (++index == kDigitalEventsPerBlock) {
      block = block->next;
      index = 0;
    }
    return true;
  }
  bool Prev() {
    if (number == 0) return false;
    --number;
    if (--index < 0) {
      block = block->prev;
      index = kDigitalEventsPerBlock - 1;
    }
    return true;
  }
  void Store(std::int32_t place[4], int outside) const {
    place[kPlaceOutside] = outside;
    place[kPlaceBlock] = number / kDigitalEventsPerBlock;
    place[kPlaceIndex] = index;
    place[kPlaceEvent] = number;
  }
};

bool HasEvents(const DigitalTrace& t) { return t.eventCount > 0 && t.firstBlock; }

// The walk at event number n (held to the trace's events).
Walk WalkAt(const DigitalTrace& t, std::int32_t n) {
  Walk w;
  w.trace = &t;
  w.number = std::clamp(n, 0, t.eventCount - 1);
  w.block = t.firstBlock;
  for (std::int32_t k = w.number / kDigitalEventsPerBlock; k > 0; --k) w.block = w.block->next;
  w.index = w.number % kDigitalEventsPerBlock;
  return w;
}

int Locate(double x, Walk& w) {
  if (x >= w.Time()) {
    while (!w.IsLast()) {
      const double next = w.NextTime();
      if (next > x) break;
      // The closing event marks the end of the data: at the same x as the
      // event before it, that event holds the value.
      if (w.number + 2 == w.trace->eventCount && next == x && w.Time() == x) break;
      w.Next();
    }
    return w.IsLast() && x > w.Time() ? 1 : 0;
  }
  while (w.Time() > x && w.Prev()) {
  }
  return w.Time() > x ? 1 : 0;
}

bool IsBus(const DigitalTrace& t) { return t.kind != 0; }

int BusKindOf(const DigitalTrace& t, const DigitalEvent& e) {
  return DigitalBusKind(DigitalBus{std::max(t.width, 1), e.nonBinary, e.xOrZ, e.level});
}

bool IsX(const Walk& w) { return BusKindOf(*w.trace, w.Event()) == kStateX; }

// One step to the next time with an event: the last event at that time,
// short of a closing event at the same time.
bool StepForward(Walk& w) {
  Walk v = w;
  const double from = v.Time();
  do {
    if (!v.Next()) return false;
  } while (v.Time() == from);
  while (v.number + 2 < v.trace->eventCount && v.NextTime() == v.Time()) v.Next();
  w = v;
  return true;
}

// One step to the last event of the previous time.
bool StepBack(Walk& w) {
  Walk v = w;
  const double from = v.Time();
  do {
    if (!v.Prev()) return false;
  } while (v.Time() == from);
  w = v;
  return true;
}

}  // namespace

void DigitalPlaceFirst(std::int32_t place[4]) { place[0] = place[1] = place[2] = place[3] = 0; }

int DigitalTraceLocate(double x, DigitalTrace* trace) {
  if (!HasEvents(*trace)) {
    DigitalPlaceFirst(trace->position);
    trace->position[kPlaceOutside] = 1;
    trace->positionBlock = trace->firstBlock;
    return 1;
  }
  Walk w;
  const std::int32_t n = trace->position[kPlaceEvent];
  if (trace->positionBlock && n >= 0 && n < trace->eventCount && trace->position[kPlaceIndex] == n % kDigitalEventsPerBlock) {
    w.trace = trace;
    w.block = trace->positionBlock;
    w.index = trace->position[kPlaceIndex];
    w.number = n;
  } else {
    w = WalkAt(*trace, n);
  }
  const int outside = Locate(x, w);
  w.Store(trace->position, outside);
  trace->positionBlock = const_cast<DigitalEventBlock*>(w.block);
  return outside;
}

int DigitalPlaceLocate(double x, const DigitalTrace& trace, std::int32_t place[4]) {
  if (!HasEvents(trace)) {
    DigitalPlaceFirst(place);
    place[kPlaceOutside] = 1;
    return 1;
  }
  Walk w = WalkAt(trace, place[kPlaceEvent]);
  const int outside = Locate(x, w);
  w.Store(place, outside);
  return outside;
}

int DigitalTraceStep(const DigitalTrace& trace, const PlotAxis& axis, int direction, int count, double cursorX,
                     std::int32_t place[4], double* x, std::int32_t* deviceX) {
  if (!HasEvents(trace) || count <= 0) return 0;
  const bool forward = direction > 0;
  // The end of the axis the move heads for: its device end when moving
  // towards larger x on a rising axis or towards smaller x on a falling one.
  const bool towardsEnd = forward == (axis.worldEnd > axis.worldStart);
  const double limitWorld = forward ? std::max(axis.worldStart, axis.worldEnd) : std::min(axis.worldStart, axis.worldEnd);
  auto beyondLimit = [&](std::int32_t dx) { return towardsEnd ? dx > axis.deviceEnd : dx < axis.deviceStart; };

  Walk w = WalkAt(trace, place[kPlaceEvent]);
  // A bus steps back from the last value before a run of X values.
  if (!forward && IsBus(trace))
    while (IsX(w) && w.Prev()) {
    }
  bool taken = false;
  // A cursor that stands past its event (backwards), or before the first
  // event (forwards), reaches that event first.
  if ((!forward && cursorX > w.Time()) || (forward && cursorX < w.Time())) {
    if (forward ? w.Time() > limitWorld : w.Time() < limitWorld) return 0;
    taken = true;
    --count;
  }
  Walk reached = w;
  for (; count > 0; --count) {
    Walk v = reached;
    bool moved;
    if (!IsBus(trace)) {
      moved = forward ? StepForward(v) : StepBack(v);
    } else if (forward) {
      const bool fromX = IsX(v);
      moved = StepForward(v);
      if (moved && fromX)
        while (IsX(v) && StepForward(v)) {
        }
    } else {
      moved = StepBack(v);
      if (moved)
        while (IsX(v) && StepBack(v)) {
        }
    }
    if (!moved || beyondLimit(AxisWorldToDeviceInt(axis, v.Time(), 0))) break;
    reached = v;
    taken = true;
  }
  if (!taken) return 0;
  *x = reached.Time();
  *deviceX = AxisWorldToDeviceInt(axis, *x, 0);
  reached.Store(place, 0);
  return 1;
}

std::int32_t DigitalPlaceState(const DigitalTrace& trace, const std::int32_t place[4]) {
  const Walk w = WalkAt(trace, place[kPlaceEvent]);
  return IsBus(trace) ? BusKindOf(trace, w.Event()) : w.Event().state;
}

void DigitalPlaceText(const DigitalTrace& trace, const std::int32_t place[4], char* buffer, std::size_t room) {
  buffer[0] = '\0';
  if (!HasEvents(trace) || place[kPlaceOutside]) return;
  const Walk w = WalkAt(trace, place[kPlaceEvent]);
  char text[kDigitalValueTextRoom];
  if (IsBus(trace)) DigitalBusValueText(static_cast<int>(trace.kind), trace.width, w.Event(), text);
  else DigitalStateLetter(w.Event().state, text);
  std::snprintf(buffer, room, "%s", text);
}
