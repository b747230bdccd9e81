// The fuzz entry of the change-order file reader: the input as a backward
// file, read and reduced, every record described. With KSTV_LIBFUZZER it is
// libFuzzer's entry: build/bin/schematic_eco_fuzz schematic/changeorders/tests/eco_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

int EcoFileFuzzOne(const std::uint8_t* data, std::size_t size);
