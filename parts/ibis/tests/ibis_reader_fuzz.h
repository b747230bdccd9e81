// The fuzz entry of the IBIS checker with the translator writing to memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the bytes as an IBIS file's text and checks it twice: 0 when both
// runs end with the same messages, counts and model text, every message
// counted once by its kind, and no message of a line past the file's last.
int IbisReaderFuzzOne(const std::uint8_t* data, std::size_t size);
