// The fuzz entry of the model editor's option parse over argument vectors.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as an argument vector (words split at line ends and NULs) parsed
// with the model editor's table. 0 when the parse held its promises: the
// words left are the words given in their order less the ones taken, none
// of them an option word after a successful parse; every given option of
// one argument has exactly one; a failure, and only a failure, brought
// messages, each one of the four texts.
int OptionParseFuzzOne(const std::uint8_t* data, std::size_t size);
