// The fuzz entry of the package text reader: the input is a package body.
// It is read as a package of a stand-alone file; a body read without error
// whose blocks link to their gate types is written again, and what it writes
// must read back and write the same text. The report and the queries run on
// every package read, to catch what they would trip on. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in schematic/library/tests/package_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int PackageFuzzOne(const std::uint8_t* data, std::size_t size);
