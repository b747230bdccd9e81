// The fuzz entry of texts other programs send the model editor.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text played through the program's command table
// into a window that only records the commands. 0 when the play held its
// promises: every command sent is one the table names, no more commands
// than the text has lines, no playing file left and the quiet rule undone.
int ReceivedTextFuzzOne(const std::uint8_t* data, std::size_t size);
