// The fuzz entry of the transmission-line file: the input is a ".tln" text.
// It is read in the calling order of a netlisting step, prepared, written
// and summed up; the merging must keep the total length of the lines it
// replaces, and the sections must be written whole. Built as a libFuzzer
// program with KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/signal_integrity/tests/tline_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int TlineFuzzOne(const std::uint8_t* data, std::size_t size);
