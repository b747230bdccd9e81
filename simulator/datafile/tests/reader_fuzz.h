// The fuzz entry of the data-file reader: the input is taken as a whole
// waveform data file (any revision, either byte order) and read through the
// request entry point as the viewer reads it: every section's header,
// subsections, names, columns, sweep values, digital events and messages.
// Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay
// the seed corpus in simulator/datafile/tests/fuzz_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads one input as a data file; answers 0.
int DataReaderFuzzOne(const std::uint8_t* data, std::size_t size);
