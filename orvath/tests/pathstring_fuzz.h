// The fuzz entry of pathstring: one input is a path and, after the first
// byte 0x01, a second path (base, directory or extension of the edits).
// Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay
// the seed corpus in orvath/tests/pathstring_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs one input through tidying, every accessor and every edit; 0, or 1
// when a promise broke (tidying twice changes the text, a part lies outside
// the path, the parts do not add up to the path).
int PathstringFuzzOne(const std::uint8_t* data, std::size_t size);
