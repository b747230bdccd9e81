// The fuzz entry of the trace language: one input is one trace text,
// turned into traces over a fixed hand-made document (three transient
// sections, names shared by some sections only) and evaluated. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in zovad/tests/expression_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Parses, checks and evaluates one text; 0, or 1 when the trace code broke
// one of its promises (a count that does not go with the answer, a code
// list that is not ended, a column or constant outside its table, a stack
// deeper than the evaluator's, values that cannot be computed).
int TraceExpressionFuzzOne(const std::uint8_t* data, std::size_t size);
