// The fuzz entry of the "translation" line reader: the input is a run of
// board file lines. Every line whose first word is "translation" is read
// into a placement, which is written, read and written again: the reader
// must stay within its buffer, and after one round the written line must
// come back unchanged (the first round may round values to "%g"). Built as
// a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in board/geometry/tests/translation_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int TranslationFuzzOne(const std::uint8_t* data, std::size_t size);
