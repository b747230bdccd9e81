// Header and entry record of the compressed archive, field by field.
#include "orvath/archive/archive_format.h"

#include <cstring>

namespace {

// Converts the header and entry record between structs and byte arrays by shifting single bytes to
// and from fixed offsets, so the host's byte order and struct padding never reach the file. The
// value 0x1234 is stored as 34 12. Both encoders zero their block first, so bytes no field covers
// are written as 0.
void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Get32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void EncodeHeader(const ArchiveHeader& header, unsigned char (&out)[kArchiveHeaderSize]) {
  std::memset(out, 0, sizeof out);
  // The 27 text bytes leave the rest of the 36-byte field zero, which supplies the NUL that
  // DecodeHeader looks for.
  std::memcpy(out, kArchiveText, sizeof kArchiveText - 1);
  Put32(out + 36, header.format);
  Put32(out + 40, header.count);
}

ArchiveHeader DecodeHeader(const unsigned char (&in)[kArchiveHeaderSize]) {
  ArchiveHeader header;
  const void* nul = std::memchr(in, 0, kArchiveTextField);
  // The first NUL must sit at index 27, so a longer text that merely begins with the expected one
  // fails.
  header.textMatches = nul && static_cast<const unsigned char*>(nul) - in == sizeof kArchiveText - 1 &&
                       std::memcmp(in, kArchiveText, sizeof kArchiveText - 1) == 0;
  header.format = Get32(in + 36);
  header.count = Get32(in + 40);
  return header;
}

void EncodeRecord(const ArchiveEntryRecord& record, unsigned char (&out)[kEntryRecordSize]) {
  std::memset(out, 0, sizeof out);
  Put32(out + 0, record.unused);
  Put16(out + 4, record.nameLength);
  // The 64-bit time is split, low half at 8 and high half at 12; DecodeRecord joins them again.
  Put32(out + 8, static_cast<std::uint32_t>(record.lastWriteTime));
  Put32(out + 12, static_cast<std::uint32_t>(record.lastWriteTime >> 32));
  Put32(out + 16, record.attributes);
  Put32(out + 20, record.compressedSize);
  Put32(out + 24, record.uncompressedSize);
  Put32(out + 28, record.crc);
}

ArchiveEntryRecord DecodeRecord(const unsigned char (&in)[kEntryRecordSize]) {
  ArchiveEntryRecord record;
  record.unused = Get32(in + 0);
  record.nameLength = Get16(in + 4);
  record.lastWriteTime = (static_cast<std::uint64_t>(Get32(in + 12)) << 32) | Get32(in + 8);
  record.attributes = Get32(in + 16);
  record.compressedSize = Get32(in + 20);
  record.uncompressedSize = Get32(in + 24);
  record.crc = Get32(in + 28);
  return record;
}
