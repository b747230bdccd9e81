// The fuzz entry of the lines a dialog replays from a command file.
#pragma once

#include <cstddef>
#include <cstdint>

// Splits the bytes into lines at each newline and takes each into a dialog's
// room: 0 when every line longer than the room is refused whole with the
// room left empty and nothing written past it, every other line is either a
// data line trimmed of blanks and control characters at both ends or an
// answer word whose code and trimmed word agree with the answer table.
int DialogLinesFuzzOne(const std::uint8_t* data, std::size_t size);
