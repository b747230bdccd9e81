// The fuzz entry of the PWL statement reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as the body of a PWL statement without messages; when
// they are taken, evaluates the stimulus at a few times, scans its range,
// writes it, reads the writing back and writes again: 0 when the second
// writing equals the first and a refused body left the stimulus as it was.
int PwlReaderFuzzOne(const std::uint8_t* data, std::size_t size);
