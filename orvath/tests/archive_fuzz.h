// The fuzz entry of the archive reader: the input is an archive file,
// extracted into a fresh destination that holds a link ("up") to a
// directory outside it. The entry fails when anything appears or changes
// outside the destination. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in orvath/tests/fuzz_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Extracts one input; 0 when nothing landed outside the destination.
int ArchiveReaderFuzzOne(const std::uint8_t* data, std::size_t size);
