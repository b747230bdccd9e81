// The compressed archive file's fixed layouts: the 44-byte header and the
// 32-byte entry record, read and written field by field, little-endian; the
// result codes of the archive operations.
//
// File: header, then per entry its record, its name (with the NUL the
// record's length counts) and, for a file, its compressed bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of CompressedArchive's operations; 0 is success.
constexpr int kArchiveCannotCreate = -1;    // archive, destination, expanded file or directory
constexpr int kArchiveShortWrite = -2;      // header, record or name
constexpr int kArchiveScratchCopy = -3;     // scratch reopened or copied short
constexpr int kArchiveBadHeader = -4;
constexpr int kArchiveSourceMissing = -5;   // also sources that do not fit the format
constexpr int kArchiveScratchCreate = -6;
constexpr int kArchiveBadEntry = -7;        // short, damaged or unsafe record or name
constexpr int kArchiveCrcMismatch = -8;
constexpr int kArchiveExpandFailed = -9;
constexpr int kArchiveCompressFailed = -10;
constexpr int kArchiveSameFile = -11;

constexpr const char kArchiveText[] = "Kestrava Compressed Archive";
constexpr std::size_t kArchiveTextField = 36;
constexpr std::uint32_t kArchiveFormat = 10;
constexpr std::size_t kArchiveHeaderSize = 44;
constexpr std::size_t kEntryRecordSize = 32;
constexpr std::size_t kMaxEntryName = 260;  // bytes with the NUL
constexpr std::uint32_t kEntryDirectory = 0x10;
constexpr unsigned kArchiveDictionary = 4096;

struct ArchiveHeader {
  std::uint32_t format = kArchiveFormat;
  std::uint32_t count = 0;  // entries that follow
  bool textMatches = true;  // read: the text up to its first NUL is kArchiveText
};

struct ArchiveEntryRecord {
  std::uint32_t unused = 0;            // carries no meaning; readers ignore it
  std::uint16_t nameLength = 0;        // with the NUL
  std::uint64_t lastWriteTime = 0;     // FILETIME ticks, UTC
  std::uint32_t attributes = 0;        // FILE_ATTRIBUTE_* bits
  std::uint32_t compressedSize = 0;    // bytes of data after the name
  std::uint32_t uncompressedSize = 0;  // low 32 bits of the file size
  std::uint32_t crc = 0;               // CRC-32 of the uncompressed bytes
  bool isDirectory() const { return (attributes & kEntryDirectory) != 0; }
};

void EncodeHeader(const ArchiveHeader& header, unsigned char (&out)[kArchiveHeaderSize]);
ArchiveHeader DecodeHeader(const unsigned char (&in)[kArchiveHeaderSize]);
void EncodeRecord(const ArchiveEntryRecord& record, unsigned char (&out)[kEntryRecordSize]);
ArchiveEntryRecord DecodeRecord(const unsigned char (&in)[kEntryRecordSize]);
