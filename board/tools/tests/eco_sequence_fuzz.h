// The fuzz entry of the forward pass: the input, three bytes a record, is
// a sequence of change records (a deletion, an addition or a rename of a
// part, a new net, a pin added to or taken from a net, an attribute
// change, an unknown keyword, a group header, a "*synchronized" mark) over
// the small board of support/eco_test_board.h, applied in one pass. The
// pass ends, and each record but group headers and synchronized marks
// ends on exactly one of the automatic and invalid lists, once. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in board/tools/tests/eco_sequence_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int EcoSequenceFuzzOne(const std::uint8_t* data, std::size_t size);
