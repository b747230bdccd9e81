// The fuzz entry of the logic description file class: any text scans into
// procedures with plain names on lines of the file, each procedure's header
// reads into named ports of the four directions, and a block made of those
// ports passes the check against them unless the header held names of no
// direction or a name twice.
#pragma once

#include <cstddef>
#include <cstdint>

int DslFileFuzzOne(const std::uint8_t* data, std::size_t size);
