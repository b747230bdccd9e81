// The fuzz entry of the number texts: one input is one text as a user types
// it, read by ParseReal and ParseValueWithSuffix, and a value read is
// written scaled and read back. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// zovad/tests/number_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a value that is not finite, a unit not of
// the list, a plain number that ParseValueWithSuffix reads otherwise, a
// scaled text that does not read back close to its value.
int NumberTextFuzzOne(const std::uint8_t* data, std::size_t size);
