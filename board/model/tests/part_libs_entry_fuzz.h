// The fuzz entry of the package library entry splitter ("PART LIBS").
#pragma once

#include <cstddef>
#include <cstdint>

// Splits each line of the bytes (at most a setting's length) as a package
// library entry: 0 when every split answered 1 exactly with a file name,
// that name was no longer than its entry, an entry without a comma gave
// none, and a second split gave the same.
int PartLibsEntryFuzzOne(const std::uint8_t* data, std::size_t size);
