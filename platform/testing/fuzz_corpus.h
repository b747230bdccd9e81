// Replays the seed corpus of a fuzz entry in an ordinary test run: every
// file of the corpus folder goes through the entry, which must run to its
// end and answer 0. The fuzzers themselves need a libFuzzer build; the
// replay keeps their corpus exercised by every `make test`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kstv::testing {

// The entry point of one fuzz target: the input bytes, 0 when it ran through.
using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

// Runs every regular file of the folder (relative to the source tree) through
// entry, as GoogleTest expectations naming the file; fails when the folder
// holds fewer than minInputs files (a lost corpus must not pass unnoticed).
void ReplayFuzzCorpus(const char* corpusDir, std::size_t minInputs, FuzzEntry entry);

// Each line of a fuzz input as a value of an ini key can be: cut at its
// first NUL, without its line end (a "\r" before the "\n" dropped too).
std::vector<std::string> FuzzInputValues(const std::uint8_t* data, std::size_t size);

}  // namespace kstv::testing
