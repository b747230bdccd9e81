/*
 * Builds archive pieces in memory as strings, so that a caller can concatenate a header and
 * entries into a whole archive, well formed or deliberately damaged. FileEntry compresses its
 * content through Implode, computes the CRC of the uncompressed bytes and hands both sizes to
 * RawEntry, which encodes the record and appends the name. Nothing checks that the count given to
 * Header agrees with the entries that follow.
 */
#include "orvath/tests/archive_test_support.h"

#include <algorithm>
#include <cstring>

#include "orvath/archive/archive_format.h"
#include "orvath/archive/crc32_table.h"
#include "orvath/archive/data_compression.h"

namespace archivetest {
namespace {

// The state shared by the two callbacks during one implode call. The input is borrowed and must
// outlive the call; next is the offset of the first byte not yet handed out.
struct Buffers {
  const std::string* in;
  std::size_t next;
  std::string out;
};

// Hands out at most *size bytes and returns how many. With 5000 bytes of input and requests of
// 4096, the results are 4096, 904 and then 0 at the end.
unsigned Read(char* buffer, unsigned* size, void* context) {
  auto* b = static_cast<Buffers*>(context);
  const std::size_t n = std::min<std::size_t>(*size, b->in->size() - b->next);
  std::memcpy(buffer, b->in->data() + b->next, n);
  b->next += n;
  return static_cast<unsigned>(n);
}

void Write(char* buffer, unsigned* size, void* context) { static_cast<Buffers*>(context)->out.append(buffer, *size); }

}  // namespace

std::string Implode(const std::string& bytes) {
  Buffers b{&bytes, 0, {}};
  dcl::implode(Read, Write, &b, dcl::kBinary, 4096);
  return b.out;
}

std::string Header(std::uint32_t count, std::uint32_t format) {
  ArchiveHeader header;
  header.count = count;
  header.format = format;
  unsigned char block[kArchiveHeaderSize];
  EncodeHeader(header, block);
  return std::string(reinterpret_cast<char*>(block), sizeof block);
}

// nameLength is stored as given, even when it disagrees with the size of nameBytes, which allows
// malformed records.
std::string RawEntry(std::uint16_t nameLength, const std::string& nameBytes, std::uint32_t attributes,
                     std::uint32_t compressedSize, std::uint32_t uncompressedSize, std::uint32_t crc) {
  ArchiveEntryRecord record;
  record.nameLength = nameLength;
  record.attributes = attributes;
  record.compressedSize = compressedSize;
  record.uncompressedSize = uncompressedSize;
  record.crc = crc;
  record.lastWriteTime = 0x01BF8311157D7750ull;  // 2000-02-29
  unsigned char block[kEntryRecordSize];
  EncodeRecord(record, block);
  return std::string(reinterpret_cast<char*>(block), sizeof block) + nameBytes;
}

std::string FileEntry(const std::string& name, const std::string& content, std::uint32_t crcDelta) {
  // Empty content gets no stream at all, so both sizes and the CRC are 0 before crcDelta is added.
  const std::string stream = content.empty() ? std::string() : Implode(content);
  const std::uint32_t crc = content.empty() ? 0 : ~dcl::crc32(content.data(), content.size(), 0xFFFFFFFFu);
  // The stored length counts the terminating null: "a.txt" is recorded as 6.
  return RawEntry(static_cast<std::uint16_t>(name.size() + 1), name + '\0', 0x20,
                  static_cast<std::uint32_t>(stream.size()), static_cast<std::uint32_t>(content.size()),
                  crc + crcDelta) +
         stream;
}

std::string DirectoryEntry(const std::string& name) {
  return RawEntry(static_cast<std::uint16_t>(name.size() + 1), name + '\0', 0x10, 0, 0, 0);
}

}  // namespace archivetest
