// CRC-32 of zip files: reflected polynomial 0xEDB88320, table form, one byte
// per step. The caller presets the register to all ones and complements the
// final value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dcl {

// The running register updated with the buffer's bytes.
std::uint32_t crc32(const char* buffer, std::size_t size, std::uint32_t running);

}  // namespace dcl
