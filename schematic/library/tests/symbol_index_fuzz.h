// The fuzz entry of the symbol index file's reader: the input is an index
// file. When its index reads, every text is loaded, a new text is added and
// the file saved; the saved file must read back with the same names and
// texts. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests
// replay the seed corpus in schematic/library/tests/symbol_index_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a text of the index that cannot be loaded,
// a save that fails, or a saved file that reads back otherwise.
int SymbolIndexFuzzOne(const std::uint8_t* data, std::size_t size);
