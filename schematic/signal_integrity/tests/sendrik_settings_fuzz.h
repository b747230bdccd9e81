// The fuzz entry of the "@sendrik" section reader: the bytes are the lines
// after the section line. Whatever was read is written, read back without
// a bad line and written again to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

int SendrikSettingsFuzzOne(const std::uint8_t* data, std::size_t size);
