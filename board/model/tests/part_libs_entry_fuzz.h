// The fuzz entry of the package library entry splitter ("PART LIBS").
#pragma once

#include <cstddef>
#include <cstdint>

// Splits each line of the bytes as a package library entry: 0 when every
// file named is its entry's name and package kind, with no quote in it;
// an entry without double quotes names what a plain reading of the rule
// gives; one with quotes that hold no separator names what it names
// without them; an odd number of quotes names nothing.
int PartLibsEntryFuzzOne(const std::uint8_t* data, std::size_t size);
