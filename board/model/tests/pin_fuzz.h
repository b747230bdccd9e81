// The fuzz entry of the footprint pin line: the input is a run of board
// file lines. Each line that starts with "pin" is read as a pin of one
// footprint (into a design whose padstack names it registers), every pin
// read without a fault is written, the text is read and written again: from
// the second round on it must not change, and every line written must read
// without a fault. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang);
// the tests replay the seed corpus in board/model/tests/pin_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int PinFuzzOne(const std::uint8_t* data, std::size_t size);
