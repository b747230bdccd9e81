// The fuzz entry of the two change-order status readers: the input is a run
// of board file lines. Each "bcostatus" line goes to the backward record and
// each "fcostatus" line to the forward record, as the environment reader
// hands them on; both records are then written and read back, and must come
// back with the same values. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in
// board/changeorders/tests/eco_status_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int EcoStatusFuzzOne(const std::uint8_t* data, std::size_t size);
