// The fuzz entry of the design file's header reader: the input is a design
// file. When its header reads, the design is saved under a new name and read
// again: the saved header must read back with the same pages, and a save
// that answers success must leave blocks of the lengths its index gives.
// Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay
// the seed corpus in schematic/design/tests/design_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int DesignFuzzOne(const std::uint8_t* data, std::size_t size);
