// The fuzz entry of the model text operations: the input is a model
// library. Every ".model" and ".subckt" statement is loaded as the model
// text editor loads it, joined back into the text a save writes, written
// in place into a copy of the library and loaded again from there. Built
// as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the
// seed corpus in schematic/library/tests/model_text_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: a loaded text past the editor's room, a
// range that does not hold its statement, or a saved definition that loads
// to other parameters than the joined text holds. Inputs with a line longer
// than the reader's line buffer are only loaded (their lines come back in
// pieces, which may cut a parameter).
int ModelTextFuzzOne(const std::uint8_t* data, std::size_t size);
