// The fuzz entry of the stimulus library reader.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes are a library file: it is read, saved under another name and
// read again. 0 when the save succeeded, kept the bytes before the first
// statement's line whole, and the second reading found the same stimuli and
// parameters (names and kinds) as the first.
int LibraryReaderFuzzOne(const std::uint8_t* data, std::size_t size);
