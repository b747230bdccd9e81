// The fuzz entry of the board program's command-line parser.
#pragma once

#include <cstddef>
#include <cstdint>

// Parses the lines of the bytes as the words of one command line (a word
// starting with '-' or '/' a flag): 0 when the ini file named is the path
// of the last -i (joined to it, else the next word with its sign taken
// off), none for a lone -i ending the line, and the file to open, if
// any, is one of the words.
int CommandLineFuzzOne(const std::uint8_t* data, std::size_t size);
