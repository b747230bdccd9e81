// The fuzz entry of the library index and the localized library writers:
// the input is a library file. Its "symloc" index is read, every entry is
// written into a reduced symbol and package library, and every entry,
// taken as a model's place in the file, is widened and written into a
// reduced model library. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in orvath/tests/library_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a written library whose parts do not lie
// in it or do not begin with their head line, or a model range that left
// the file.
int LibraryFuzzOne(const std::uint8_t* data, std::size_t size);
