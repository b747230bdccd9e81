// The fuzz entry of the display lines and text records: the input is a run
// of board file lines. Its layer sections, "@attribute" lines (with their
// "display" lines) and "*text" records are read into a new board; the
// layers and what was read are written, read again and written again
// twice: from the second round on the text must not change. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in board/model/tests/text_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int TextFuzzOne(const std::uint8_t* data, std::size_t size);
