// The fuzz entry of the page block reader: the input is one page block,
// read into a page of a design that knows a two-pin part symbol and the
// placeholder "UNKNOWN" (the junction pass runs on what was read). A block
// read without error is written, and what it writes must read back without
// error and write the same text. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/sheets/tests/page_block_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int PageBlockFuzzOne(const std::uint8_t* data, std::size_t size);
