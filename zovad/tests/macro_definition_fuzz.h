// The fuzz entry of the macro-definition parser: one input is the text of
// a [MACROS] section, each line defined as the file reader does, then each
// macro called and expanded. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// zovad/tests/macro_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Defines and expands; 0, or 1 when a promise was broken (a code outside
// the table, a made macro without a proper name, a refusal without its
// message, a list out of name order, an expansion code outside the table).
int MacroDefinitionFuzzOne(const std::uint8_t* data, std::size_t size);
