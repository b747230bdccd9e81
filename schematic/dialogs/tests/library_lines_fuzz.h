// The fuzz entry of the library list lines and library paths the editor
// configuration reads from the ini file, the design and the user: lines
// taken apart, paths split and checked against the file system (every
// question answered by default). No crash, nothing read outside the text.
#pragma once

#include <cstddef>
#include <cstdint>

int LibraryLinesFuzzOne(const std::uint8_t* data, std::size_t size);
