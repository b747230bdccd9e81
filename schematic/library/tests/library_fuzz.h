// The fuzz entry of the library file reader: the input is a library file.
// It is read as a package library, and every body is loaded as a package;
// read as a symbol library, it is written under a new name, and the written
// file must read back with the same entries and bodies. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in schematic/library/tests/library_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a write answered as done whose file does not
// read back to the same entries and bodies.
int LibraryFuzzOne(const std::uint8_t* data, std::size_t size);
