// The fuzz entry of the display-record reader: one input is the text of a
// [DISPLAYS] section. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in zovad/tests/display_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the records of one text, writes them and reads them again; 0, or
// 1 when the reader broke a promise (a record written from what it read
// does not read back as one record, or its text changes when written
// again).
int DisplayRecordFuzzOne(const std::uint8_t* data, std::size_t size);
