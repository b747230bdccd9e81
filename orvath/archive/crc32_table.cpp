// CRC-32 of zip files by a 256-entry table built once from the polynomial.
#include "orvath/archive/crc32_table.h"

#include <array>

namespace dcl {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;  // bit-reflected 0x04C11DB7

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t r = byte;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ kPolynomial : r >> 1;
    table[byte] = r;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t crc32(const char* buffer, std::size_t size, std::uint32_t running) {
  const auto* p = reinterpret_cast<const unsigned char*>(buffer);
  for (std::size_t i = 0; i < size; ++i) running = kTable[(running ^ p[i]) & 0xFF] ^ (running >> 8);
  return running;
}

}  // namespace dcl
