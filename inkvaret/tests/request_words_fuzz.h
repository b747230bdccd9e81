// The fuzz entry of the request-word reader: one input is the text of a
// command 30 request. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in inkvaret/tests/request_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the requests of one text, writes them as request words and reads
// them again; 0, or 1 when the reader broke a promise (a refused text left
// requests behind, a path holds a double quote, or the requests written
// from what it read do not read back the same).
int RequestWordsFuzzOne(const std::uint8_t* data, std::size_t size);
