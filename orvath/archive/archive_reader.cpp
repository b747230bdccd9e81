// Reading a compressed archive: the header, then each entry's record and
// name, checked before anything is made of them; directories made one level
// at a time, files expanded beside their target and renamed into place once
// their CRC matched; attributes and last-write times restored.
#include <cstring>
#include <string>

#include "orvath/archive/archive_streams.h"
#include "orvath/archive/compressed_archive.h"
#include "orvath/archive/data_compression.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"

namespace {

// A name that stays below the destination: relative, no drive, every
// component a plain name (not empty, "." or ".."). Both separators count,
// as the system reads both.
bool SafeEntryName(const std::string& name) {
  if (name.empty() || name.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (component.empty() || component == "." || component == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ParentOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return path.substr(0, cut);
}

std::string FinalPath(const std::string& path) {
  HANDLE h = CreateFile(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  char buf[4 * MAX_PATH];
  const DWORD n = GetFinalPathNameByHandle(h, buf, sizeof buf, 0);
  CloseHandle(h);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// Sets the recorded last-write time when the target can be opened for
// writing; a read-only file keeps the time of its extraction.
void RestoreTime(const std::string& target, std::uint64_t ticks) {
  HANDLE h = CreateFile(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                        nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const FILETIME when{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SetFileTime(h, nullptr, nullptr, &when);
  CloseHandle(h);
}

}  // namespace

int CompressedArchive::readHeader() {
  unsigned char block[kArchiveHeaderSize];
  if (std::fread(block, 1, sizeof block, stream_) != sizeof block) return kArchiveBadHeader;
  header_ = DecodeHeader(block);  // the format number is not checked
  return header_.textMatches ? 0 : kArchiveBadHeader;
}

int CompressedArchive::readEntry(ArchiveEntryRecord& record, std::string& name) {
  unsigned char block[kEntryRecordSize];
  if (std::fread(block, 1, sizeof block, stream_) != sizeof block) return kArchiveBadEntry;
  record = DecodeRecord(block);
  if (record.nameLength == 0 || record.nameLength > kMaxEntryName) return kArchiveBadEntry;
  char text[kMaxEntryName];
  if (std::fread(text, 1, record.nameLength, stream_) != record.nameLength) return kArchiveBadEntry;
  // Exactly one NUL, at the end.
  if (std::memchr(text, 0, record.nameLength) != text + record.nameLength - 1) return kArchiveBadEntry;
  name.assign(text, record.nameLength - 1u);
  // A directory carries no data; anything else would be read as the next entry.
  if (record.isDirectory() && (record.compressedSize != 0 || record.uncompressedSize != 0)) return kArchiveBadEntry;
  return SafeEntryName(name) ? 0 : kArchiveBadEntry;
}

int CompressedArchive::extract(const char* archive, const char* destination) {
  const DWORD attributes = GetFileAttributes(destination);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return kArchiveCannotCreate;
  destinationFinal_ = FinalPath(destination);
  if (destinationFinal_.empty()) return kArchiveCannotCreate;
  stream_ = kfopen(archive, "rb");
  if (!stream_) return kArchiveSourceMissing;
  int result = readHeader();
  for (std::uint32_t i = 0; result == 0 && i < header_.count; ++i) result = extractEntry(destination);
  std::fclose(stream_);
  stream_ = nullptr;
  return result;
}

int CompressedArchive::list(const char* archive, std::vector<ArchiveListing>& entries) {
  entries.clear();
  stream_ = kfopen(archive, "rb");
  if (!stream_) return kArchiveSourceMissing;
  int result = readHeader();
  long long fileSize = -1;
  if (std::fseek(stream_, 0, SEEK_END) == 0) fileSize = std::ftell(stream_);
  std::fseek(stream_, static_cast<long>(kArchiveHeaderSize), SEEK_SET);
  for (std::uint32_t i = 0; result == 0 && i < header_.count; ++i) {
    ArchiveListing entry;
    result = readEntry(entry.record, entry.name);
    if (result != 0) break;
    const long long dataEnd = std::ftell(stream_) + static_cast<long long>(entry.record.compressedSize);
    if (dataEnd > fileSize || std::fseek(stream_, static_cast<long>(dataEnd), SEEK_SET) != 0)
      result = kArchiveExpandFailed;
    entries.push_back(entry);
  }
  std::fclose(stream_);
  stream_ = nullptr;
  return result;
}

// True when the path, its links resolved, lies below the destination.
bool CompressedArchive::resolvesInside(const std::string& path) const {
  const std::string resolved = FinalPath(path);
  std::string root = destinationFinal_;
  if (root.back() != '\\') root += '\\';
  return resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0;
}

int CompressedArchive::extractEntry(const std::string& destination) {
  ArchiveEntryRecord record;
  std::string name;
  const int read = readEntry(record, name);
  if (read != 0) return read;
  const std::string target = destination + "\\" + name;
  if (record.isDirectory()) {
    const DWORD existing = GetFileAttributes(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES ? !CreateDirectory(target.c_str(), nullptr)
                                            : !(existing & FILE_ATTRIBUTE_DIRECTORY))
      return kArchiveCannotCreate;
    if (!resolvesInside(target)) return kArchiveCannotCreate;
    // The read-only mark of a directory guards nothing on the systems that
    // write it, so it is not turned into a lock on the directory's contents.
    SetFileAttributes(target.c_str(), record.attributes & ~FILE_ATTRIBUTE_READONLY);
  } else {
    const std::string parent = name.find_first_of("/\\") == std::string::npos ? destination : ParentOf(target);
    if (parent != destination && !resolvesInside(parent)) return kArchiveCannotCreate;
    const int expanded = expandEntry(stream_, target, record);
    if (expanded != 0) return expanded;
    SetFileAttributes(target.c_str(), record.attributes);
  }
  RestoreTime(target, record.lastWriteTime);
  return 0;
}

int CompressedArchive::expandEntry(FILE* archive, const std::string& target, const ArchiveEntryRecord& record) {
  // An existing directory or read-only file is not replaced.
  const DWORD existing = GetFileAttributes(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    return kArchiveCannotCreate;
  char temporary[4 * MAX_PATH];
  if (!GetTempFileName(ParentOf(target).c_str(), "kcx", 0, temporary)) return kArchiveCannotCreate;
  FILE* out = kfopen(temporary, "wb+");
  if (!out) {
    kremove(temporary);
    return kArchiveCannotCreate;
  }
  DclStreamContext context;
  context.input = archive;
  context.output = out;
  context.direction = kExpanding;
  context.counter = record.compressedSize;
  int result = 0;
  if (record.compressedSize != 0 && (dcl::explode(readBlock, writeBlock, &context) != dcl::kDclOk ||
                                     context.counter != 0))
    result = kArchiveExpandFailed;
  else if (~context.crc != record.crc)
    result = kArchiveCrcMismatch;
  if (std::fflush(out) != 0 || std::ferror(out)) result = result ? result : kArchiveCannotCreate;
  if (std::fclose(out) != 0 && result == 0) result = kArchiveCannotCreate;
  if (result == 0 && (kreplacemode(temporary, target.c_str()) != 0 || krename(temporary, target.c_str()) != 0))
    result = kArchiveCannotCreate;
  if (result != 0) kremove(temporary);
  return result;
}
