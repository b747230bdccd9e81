// The fuzz entry of the library index reader: the input is a library file.
// Its header and index are read; when they read cleanly every body is
// copied out, and the index lines written again must read back to the same
// entries. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests
// replay the seed corpus in schematic/library/tests/index_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a body copy that answered success with the
// wrong number of bytes, or index lines that do not read back to the
// entries they were written from.
int IndexFuzzOne(const std::uint8_t* data, std::size_t size);
