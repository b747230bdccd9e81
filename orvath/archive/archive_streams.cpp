// Block callbacks between C streams and the data compression library.
#include "orvath/archive/archive_streams.h"

#include <algorithm>

#include "orvath/archive/crc32_table.h"

// In both directions the CRC runs over the uncompressed bytes: those read here when compressing,
// those written by writeBlock when expanding. A return of 0 means no more input.
unsigned readBlock(char* buffer, unsigned* size, void* context) {
  auto* c = static_cast<DclStreamContext*>(context);
  std::size_t want = *size;
  if (c->direction == kExpanding) {
    // Stops at the entry's last byte: with 100 left, a request for 2048 reads 100.
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, c->counter));
    c->counter -= want;
  }
  const std::size_t got = want ? std::fread(buffer, 1, want, c->input) : 0;
  if (c->direction == kCompressing) c->crc = dcl::crc32(buffer, got, c->crc);
  return static_cast<unsigned>(got);
}

void writeBlock(char* buffer, unsigned* size, void* context) {
  auto* c = static_cast<DclStreamContext*>(context);
  std::fwrite(buffer, 1, *size, c->output);
  if (c->direction == kExpanding)
    c->crc = dcl::crc32(buffer, *size, c->crc);
  else
    c->counter += *size;
}
