// The fuzz entry of the stimulus editor's option parse over argument vectors.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as an argument vector (words split at line ends and NULs) parsed
// with the stimulus editor's table (i, c and l, one argument each). 0 when
// the parse held its promises: the words left are the words given in their
// order less the ones taken, none of them an option word after a successful
// parse; every given option has exactly one argument; a failure, and only a
// failure, brought messages, each one of the parse's four texts.
int TivakOptionParseFuzzOne(const std::uint8_t* data, std::size_t size);
