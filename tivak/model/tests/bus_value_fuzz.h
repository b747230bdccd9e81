// The fuzz entry of the digital value's text readers.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte gives a width (1 to 255), the second a radix; the rest is
// a value text, and after its first NUL a format text. The text goes
// through parse, parseCompact and parseWithFormat: 0 when each kept the
// width, stored only the six states, answered only its own flags, and
// the binary and compact writings of each value read back the same.
int BusValueFuzzOne(const std::uint8_t* data, std::size_t size);
