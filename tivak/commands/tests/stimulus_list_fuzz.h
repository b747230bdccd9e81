// The fuzz entry of the stimulus list reader: any text read pair by pair
// over a small library.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 when every pair was taken off the list as the reader promises, else 1.
int StimulusListFuzzOne(const std::uint8_t* data, std::size_t size);
