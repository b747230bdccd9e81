// The fuzz entry of the model library readers: the input is a model
// library. It is indexed, every entry's text is read back, its subcircuit
// headers are scanned and walked by pin groups, and a symbol is generated
// for its first entries. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in
// schematic/library/tests/model_library_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: an entry outside the file or out of order,
// an entry text that is not the file's slice, a group walk that does not
// end, or a generation that fails for a model the index holds.
int ModelLibraryFuzzOne(const std::uint8_t* data, std::size_t size);
