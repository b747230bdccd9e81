// The fuzz entry of the board clipboard's paste.
#pragma once

#include <cstddef>
#include <cstdint>

// Puts the bytes (up to the first zero byte) on the clipboard as text and
// pastes them into a new board: 0 when the paste came back with an answer
// of its own (-1, 27026 with nothing read, 0 or a reader's code), the
// items it read could be let go and the scratch design had its own layer
// table back.
int PasteFuzzOne(const std::uint8_t* data, std::size_t size);
