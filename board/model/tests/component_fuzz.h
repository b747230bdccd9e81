// The fuzz entry of the component's "*component" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "*component" records over a design with one package and
// two footprints, writes the components that were kept, reads the writing
// back into a fresh design and writes again: 0 when every kept component is
// bound, has one pin per footprint pin, and the second writing equals the
// first.
int ComponentFuzzOne(const std::uint8_t* data, std::size_t size);
