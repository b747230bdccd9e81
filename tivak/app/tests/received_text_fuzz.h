// The fuzz entry of texts other programs send the stimulus editor.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text played through the program's command table
// onto a menu whose every command only records itself. 0 when the play held
// its promises: every command run is one the table names, no more commands
// than the text has lines, none ran as part of a command file, and no
// command source is left playing.
int ReceivedTextFuzzOne(const std::uint8_t* data, std::size_t size);
