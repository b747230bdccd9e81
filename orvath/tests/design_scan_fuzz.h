// The fuzz entry of the design file scanner and of the readers of
// model-usage listings and checkpoint attribute files. The first byte of
// an input picks what the rest is: 'S' a schematic, 'L' a symbol library,
// 'C' a circuit file, 'D' a do-file, 'M' a model-usage listing, 'A' a
// checkpoint attribute file. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in
// orvath/tests/design_scan_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a fix-up lost or added a line, left a
// locator placeholder behind, or a description came back too long.
int DesignScanFuzzOne(const std::uint8_t* data, std::size_t size);
