// The fuzz entry of the viewer's record reader: one input is the text of a
// record as the viewer receives it (up to its first zero byte). Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in noxlume/tests/record_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Parses the record and fills a displayed message from it. 0, or 1 when
// the reader broke a promise: a value longer than its key's room, an
// extended text holding a double quote, find-in-design data without its
// command, or a text that is empty.
int RecordParserFuzzOne(const std::uint8_t* data, std::size_t size);
