// The fuzz entry of the symbol text reader in embedded mode (a block's symbol
// inside a design file): the input is a symbol text from its "*symbol" line.
// A symbol read without error is written again, and what it writes must
// read back and write the same text. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/library/tests/symbol_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int SymbolFuzzOne(const std::uint8_t* data, std::size_t size);
