// The fuzz entry of the bias-point result file: any bytes read into a table
// without reading outside them; a file read whole holds every name once.
#pragma once

#include <cstddef>
#include <cstdint>

int BiasPointFuzzOne(const std::uint8_t* data, std::size_t size);
