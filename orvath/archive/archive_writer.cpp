// Writing a compressed archive: the directory walk (depth first, each
// directory before its contents), one record and name per entry, each file
// imploded into a scratch file first because its record, which precedes its
// data, holds the compressed size and CRC.
#include <cstring>
#include <string>

#include "orvath/archive/archive_streams.h"
#include "orvath/archive/compressed_archive.h"
#include "orvath/archive/data_compression.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"

namespace {

// Builds the archive in a temporary file and renames it over the target only after everything
// succeeded, so a failed run leaves an earlier archive in place. Control runs from create through
// addDirectory, which recurses, to addEntry, which compresses a file into the scratch file, writes
// record and name, then appends the scratch bytes. All steps share stream_, the open temporary,
// and header_, whose count grows with each entry and is written back last.
constexpr std::size_t kCopyBlock = 2048;
constexpr std::uint64_t kMaxCompressed = 0xFFFFFFFFu;  // the record's size field

// Folds only ASCII letters; other bytes must match exactly.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// When the buffer is too small the call returns the size it needs, so n is checked against the
// buffer as well as against 0; both failures give an empty string.
std::string FullPath(const char* path) {
  char buf[4 * MAX_PATH];
  const DWORD n = GetFullPathName(path, sizeof buf, buf, nullptr);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// Keeps the trailing separator, so a file in a drive's root gives "C:\" and not "C:", which would
// mean the current directory of that drive.
std::string DirectoryOf(const std::string& fullPath) {
  const std::size_t cut = fullPath.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : fullPath.substr(0, cut + 1);
}

std::string LastComponent(const std::string& fullPath) {
  const std::size_t cut = fullPath.find_last_of("\\/:");
  return cut == std::string::npos ? fullPath : fullPath.substr(cut + 1);
}

// A fresh, exclusively created file in the directory; "" when none can be made.
std::string MakeTemporary(const std::string& directory, const char* prefix) {
  char name[4 * MAX_PATH];
  return GetTempFileName(directory.c_str(), prefix, 0, name) ? std::string(name) : std::string();
}

// Where the scratch file goes when the caller names no directory: the
// system's temporary directory, or the archive's own directory when that
// cannot be determined.
std::string SystemTemporaryDirectory(const std::string& fullArchive) {
  char buf[246] = {};
  const DWORD n = GetTempPath(sizeof buf, buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : DirectoryOf(fullArchive);
}

bool WriteAll(FILE* f, const void* data, std::size_t size) { return std::fwrite(data, 1, size, f) == size; }

}  // namespace

// source may be a file or a directory; temporaryDirectory may be null. A source directory gets no
// entry of its own: its contents are named relative to it.
int CompressedArchive::create(const char* source, const char* archive, const char* temporaryDirectory) {
  const std::string fullSource = FullPath(source);
  const std::string fullArchive = FullPath(archive);
  if (fullSource.empty() || fullArchive.empty()) return kArchiveSourceMissing;
  if (SameNoCase(fullSource, fullArchive)) return kArchiveSameFile;
  // The source is checked before anything is written.
  const DWORD attributes = GetFileAttributes(fullSource.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return kArchiveSourceMissing;

  // Placed in the archive's own directory so that the final rename stays on one volume.
  const std::string temporary = MakeTemporary(DirectoryOf(fullArchive), "kca");
  if (temporary.empty()) return kArchiveCannotCreate;
  stream_ = kfopen(temporary.c_str(), "wb+");
  if (!stream_) {
    kremove(temporary.c_str());
    return kArchiveCannotCreate;
  }
  const std::string scratch =
      MakeTemporary(temporaryDirectory ? FullPath(temporaryDirectory) : SystemTemporaryDirectory(fullArchive), "kcs");
  // The walk passes over these paths, since the output and scratch files may lie inside the source
  // directory. scratch may be empty here; skipped ignores empty strings.
  skip_ = {fullArchive, temporary, scratch};
  // Resets the count, so entries of an earlier run on this object are not included.
  header_ = ArchiveHeader{};
  unsigned char block[kArchiveHeaderSize];
  // This first header, with count 0, reserves the 44 bytes; the real count is known only after the
  // walk.
  EncodeHeader(header_, block);
  int result = 0;
  // A scratch file that could not be made counts only when a file entry
  // needs it (compressFile).
  if (!WriteAll(stream_, block, sizeof block))
    result = kArchiveShortWrite;
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    result = addDirectory(fullSource, "", scratch);
  else
    result = addEntry(fullSource, "", scratch, nullptr);

  if (result == 0) {
    // The final count, written and flushed before the archive replaces any
    // earlier one.
    EncodeHeader(header_, block);
    if (std::fseek(stream_, 0, SEEK_SET) != 0 || !WriteAll(stream_, block, sizeof block) ||
        std::fflush(stream_) != 0)
      result = kArchiveShortWrite;
  }
  // Buffered bytes may reach the disk only at the close, so its failure counts too, but it does
  // not replace an earlier error code.
  if (std::fclose(stream_) != 0 && result == 0) result = kArchiveShortWrite;
  stream_ = nullptr;
  if (!scratch.empty()) kremove(scratch.c_str());
  if (result == 0 && (kreplacemode(temporary.c_str(), fullArchive.c_str()) != 0 ||
                      krename(temporary.c_str(), fullArchive.c_str()) != 0))
    result = kArchiveCannotCreate;
  if (result != 0) kremove(temporary.c_str());
  skip_.clear();
  return result;
}

bool CompressedArchive::skipped(const std::string& fullPath) const {
  for (const std::string& s : skip_)
    if (!s.empty() && SameNoCase(s, fullPath)) return true;
  return false;
}

// prefix is the path inside the archive, empty at the top and otherwise ending in "/": for
// directory "a" holding "b.txt", the nested call gets "a/" and the entry is named "a/b.txt".
int CompressedArchive::addDirectory(const std::string& directory, const std::string& prefix,
                                    const std::string& scratch) {
  WIN32_FIND_DATA entry;
  HANDLE h = FindFirstFile((directory + "\\*").c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return kArchiveSourceMissing;
  int result = 0;
  do {
    const std::string name = entry.cFileName;
    // In a do-while, continue still evaluates the condition, so the search moves on to the next
    // name.
    if (name == "." || name == "..") continue;
    const std::string full = directory + "\\" + name;
    if (skipped(full)) continue;
    // The directory's own entry goes in before its contents, because the reader creates one level
    // at a time and needs the parent to exist.
    result = addEntry(full, prefix, scratch, &entry);
    if (result == 0 && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      result = addDirectory(full, prefix + name + "/", scratch);
  } while (result == 0 && FindNextFile(h, &entry));
  // Read before FindClose, which may change the last error. It is used only when result is 0, that
  // is when FindNextFile ended the loop; an ending other than running out of files is an error.
  const DWORD ended = GetLastError();
  FindClose(h);
  if (result == 0 && ended != ERROR_NO_MORE_FILES && ended != ERROR_FILE_NOT_FOUND) result = kArchiveSourceMissing;
  return result;
}

int CompressedArchive::addEntry(const std::string& fullPath, const std::string& prefix, const std::string& scratch,
                                const WIN32_FIND_DATA* listing) {
  WIN32_FIND_DATA own;
  // Only the single-file source arrives without a listing; it is looked up here to get its size,
  // time and attributes.
  if (!listing) {
    HANDLE h = FindFirstFile(fullPath.c_str(), &own);
    if (h == INVALID_HANDLE_VALUE) return kArchiveSourceMissing;
    FindClose(h);
    listing = &own;
  }
  const std::string name = prefix + LastComponent(fullPath);
  // Names and sizes that the format cannot hold are refused, never cut.
  if (name.size() + 1 > kMaxEntryName || listing->nFileSizeHigh != 0) return kArchiveSourceMissing;

  ArchiveEntryRecord record;
  // Counts the NUL, so "a/b.txt" is stored as 8. The check above caps the value at 260, so the
  // cast loses nothing.
  record.nameLength = static_cast<std::uint16_t>(name.size() + 1);
  record.lastWriteTime = (static_cast<std::uint64_t>(listing->ftLastWriteTime.dwHighDateTime) << 32) |
                         listing->ftLastWriteTime.dwLowDateTime;
  record.attributes = listing->dwFileAttributes;
  const bool directory = record.isDirectory();
  // Directories must record size 0, since readEntry rejects a directory entry with any other size.
  record.uncompressedSize = directory ? 0 : listing->nFileSizeLow;
  if (!directory) {
    // Must run before EncodeRecord, as it fills in compressedSize and crc.
    const int compressed = compressFile(fullPath, scratch, record);
    if (compressed != 0) return compressed;
  }
  unsigned char block[kEntryRecordSize];
  EncodeRecord(record, block);
  if (!WriteAll(stream_, block, sizeof block) || !WriteAll(stream_, name.c_str(), name.size() + 1))
    return kArchiveShortWrite;
  const int copied = directory ? 0 : copyScratch(scratch, record.compressedSize);
  // Counted even if the copy failed; create writes the count back only when the result is 0.
  ++header_.count;
  return copied;
}

// Appends exactly size bytes to the archive: 5000 go as 2048, 2048 and 904. An early end of the
// scratch file or a failed write leaves left above 0, which becomes the error.
int CompressedArchive::copyScratch(const std::string& scratch, std::uint32_t size) {
  FILE* in = kfopen(scratch.c_str(), "rb");
  if (!in) return kArchiveScratchCopy;
  char block[kCopyBlock];
  std::uint32_t left = size;
  while (left > 0) {
    const std::size_t want = left < kCopyBlock ? left : kCopyBlock;
    const std::size_t got = std::fread(block, 1, want, in);
    if (got == 0 || !WriteAll(stream_, block, got)) break;
    left -= static_cast<std::uint32_t>(got);
  }
  std::fclose(in);
  return left == 0 ? 0 : kArchiveScratchCopy;
}

int CompressedArchive::compressFile(const std::string& source, const std::string& scratch,
                                    ArchiveEntryRecord& record) {
  FILE* in = kfopen(source.c_str(), "rb");
  if (!in) return kArchiveSourceMissing;
  // Opening with "wb+" empties the scratch file, so one file serves all entries in turn.
  FILE* out = scratch.empty() ? nullptr : kfopen(scratch.c_str(), "wb+");
  if (!out) {
    std::fclose(in);
    return kArchiveScratchCreate;
  }
  DclStreamContext context;
  context.input = in;
  context.output = out;
  context.direction = kCompressing;
  record.compressedSize = 0;
  int result = 0;
  // An empty file skips the compressor and keeps compressedSize and crc at 0. That matches the
  // reader, whose untouched register of all ones inverts to 0.
  if (record.uncompressedSize != 0 &&
      dcl::implode(readBlock, writeBlock, &context, dcl::kBinary, kArchiveDictionary) != dcl::kDclOk)
    result = kArchiveCompressFailed;
  // readBlock returns 0 on a read error just as at the end of the file, so the compressor can
  // finish normally on a partial source; only the stream's error flag tells them apart.
  if (result == 0 && std::ferror(in)) result = kArchiveSourceMissing;  // the source could not be read whole
  // The counter has 64 bits, so an oversized result is noticed here before the cast to 32 bits
  // could cut it.
  if (result == 0 && context.counter > kMaxCompressed) result = kArchiveCompressFailed;
  if (result == 0 && record.uncompressedSize != 0) {
    record.compressedSize = static_cast<std::uint32_t>(context.counter);
    // CRC-32 ends with an inversion; expandEntry inverts its register the same way before
    // comparing.
    record.crc = ~context.crc;
  }
  std::fclose(in);
  if (std::fclose(out) != 0 && result == 0) result = kArchiveScratchCopy;
  return result;
}
