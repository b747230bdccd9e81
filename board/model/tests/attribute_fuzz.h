// The fuzz entry of the attribute line reader: the input is a run of board
// file lines. Every "@attribute" line is read (with the display lines after
// it); the attributes a writer keeps are written and read again, and must
// come back with the same key, name and value. Built as a libFuzzer program
// with KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// board/model/tests/attribute_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int AttributeFuzzOne(const std::uint8_t* data, std::size_t size);
