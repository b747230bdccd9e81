// The fuzz entry of the search language: one input is one search command
// text, run over a few fixed traces (a gap, a flat top, falling x values,
// a single point) from several start points and x windows. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in zovad/tests/search_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs one text; 0, or 1 when the search broke one of its promises (a
// result other than 0, 1 or 2, more characters consumed than the text
// holds, a found index outside the trace, a found point without a value).
int SearchCommandFuzzOne(const std::uint8_t* data, std::size_t size);
