// The fuzz entry of the stored-text reader of every kind the kind factory
// builds.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the bytes (up to a first NUL) as the text of a part of each
// registered kind and polarity in turn: reads it into a fresh part, writes
// it, reads that writing into a second fresh part, writes, and reads and
// writes once more. 0 when every read got to its end and the second and
// third writings are the same text (the first may differ from the bytes:
// numbers keep 4 digits).
int KindModelFuzzOne(const std::uint8_t* data, std::size_t size);
