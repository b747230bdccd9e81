// The fuzz entry of the text (CSDF) import: one input is one text data
// file, converted into a scratch binary file. Built as a libFuzzer program
// with KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// simulator/datafile/tests/csdf_corpus (the example circuits' text files
// and small hand-made ones).
#pragma once

#include <cstddef>
#include <cstdint>

// Converts one input; 0, or 1 when the import broke one of its promises
// (an answer that does not go with its status, the text file left open).
int CsdfImportFuzzOne(const std::uint8_t* data, std::size_t size);
