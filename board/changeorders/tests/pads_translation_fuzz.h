// The fuzz entry of the translation of a "*PADS" netlist.
#pragma once

#include <cstddef>
#include <cstdint>

// Translates the bytes as a "*PADS" netlist: 0 when the translation
// answered 0 or one of its error codes, its output begins with the two
// header lines and ends with "*END", and a translation that answered 0
// wrote only the native records it knows.
int PadsTranslationFuzzOne(const std::uint8_t* data, std::size_t size);
