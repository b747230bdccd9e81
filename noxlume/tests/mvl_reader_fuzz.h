// The fuzz entry of the message list file reader: one input is the bytes of
// a .MVL file. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the
// tests replay the seed corpus in noxlume/tests/mvl_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as one "CMwmdiDoc" object record; what reads is written
// and read again. 0, or 1 when the reader broke a promise (a file it
// wrote does not read back, or reads back to other bytes).
int MvlReaderFuzzOne(const std::uint8_t* data, std::size_t size);
