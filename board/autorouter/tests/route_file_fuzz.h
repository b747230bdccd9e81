// The fuzz entry of the route file reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a route file into a small board of two nets (GND and
// SIG) at a resolution of 1000: 0 when the read answers 0 with no error or
// one of its two messages, raises the edit level by exactly one, and leaves
// every net's copper at finite coordinates and widths.
int RouteFileFuzzOne(const std::uint8_t* data, std::size_t size);
