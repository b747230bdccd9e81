// Places in a digital trace's event list for the measurement cursors:
// finding the event in force at an x value, stepping from transition to
// transition, and the value text of a place. A place is four words:
// outside flag (1 when x lies before the first event or after the last),
// block number, index in the block (0..63) and event number. The trace
// keeps its own place (DigitalTrace::position); a cursor keeps a copy
// (CursorRecord::eventIterator) that moves without disturbing the trace's.
#pragma once

#include <cstddef>
#include <cstdint>

class PlotAxis;
struct DigitalTrace;

enum DigitalPlaceWord { kPlaceOutside = 0, kPlaceBlock = 1, kPlaceIndex = 2, kPlaceEvent = 3 };

// Moves the trace's own place to the event in force at x and answers its
// outside flag. At an x shared by several events the place is the last of
// them, except that the trace's closing event is not entered when the event
// before it lies at the same x (the end-of-data mark repeats the value).
int DigitalTraceLocate(double x, DigitalTrace* trace);
// The same for a copy of a place; the trace's own place stays.
int DigitalPlaceLocate(double x, const DigitalTrace& trace, std::int32_t place[4]);
// The place at the trace's first event (outside flag 0).
void DigitalPlaceFirst(std::int32_t place[4]);

// Steps count times from the event at place to the next (direction +1,
// towards larger x) or previous (-1) transition whose device x on axis
// stays within the axis's device ends. cursorX is where the cursor stands:
// a cursor past its event (backwards) or before the first event (forwards)
// takes that event as its first step. Events at one time count as one;
// a bus skips its runs of X values as a user expects (forwards from an X
// value on to the next value, backwards over X values to the last value
// before them). 1 with *x, *deviceX (on axis) and place (outside flag 0)
// set; 0 with nothing changed when no step was taken.
int DigitalTraceStep(const DigitalTrace& trace, const PlotAxis& axis, int direction, int count, double cursorX,
                     std::int32_t place[4], double* x, std::int32_t* deviceX);

// The value text of the event at place: "" when the place is outside;
// a bus's value ("Z", "X", or the number in the trace's radix); a single
// bit's state letter (of the state & 7). room at least 34.
void DigitalPlaceText(const DigitalTrace& trace, const std::int32_t place[4], char* buffer, std::size_t room);
// The state of a single-bit trace (or the bus kind: 0 a number, 2 X, 5 Z)
// at place; the place must hold an event.
std::int32_t DigitalPlaceState(const DigitalTrace& trace, const std::int32_t place[4]);
