// The fuzz entry of the goal-function reader: one input is the text of the
// goal-function editor, read into an empty list and then, when it was
// accepted, evaluated on a hand-made ramp through every goal function it
// defined. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests
// replay the seed corpus in zovad/tests/goal_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads one text; 0, or 1 when the reader broke one of its promises (a
// result other than 0 or -1, a list whose count or links disagree with its
// records, an accepted record without code, an error without a report).
int GoalReaderFuzzOne(const std::uint8_t* data, std::size_t size);
