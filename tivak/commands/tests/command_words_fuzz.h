// The fuzz entry of the command table and the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is a command text. Each of its lines is looked up in the
// command table, as written and in capitals; then the text plays as a
// text from another program and as a command file through a menu whose
// every command has a handler. 0 when each look-up named a command of the
// table or none, the same in capitals, and every command that ran was
// enabled when it ran.
int CommandWordsFuzzOne(const std::uint8_t* data, std::size_t size);
