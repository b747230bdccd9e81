// The block callbacks through which the archive feeds the compressor and
// the expander: they move bytes between C streams, keep the running CRC-32
// and count compressed bytes.
#pragma once

#include <cstdint>
#include <cstdio>

struct DclStreamContext {
  FILE* input = nullptr;
  FILE* output = nullptr;
  int direction = 0;         // 0 compressing, 1 expanding
  std::uint32_t crc = 0xFFFFFFFFu;  // running register, preset to all ones
  // Compressing: compressed bytes written so far. Expanding: compressed
  // bytes of the entry still to be read.
  std::uint64_t counter = 0;
};

constexpr int kCompressing = 0;
constexpr int kExpanding = 1;

unsigned readBlock(char* buffer, unsigned* size, void* context);
void writeBlock(char* buffer, unsigned* size, void* context);
