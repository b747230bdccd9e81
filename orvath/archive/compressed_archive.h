// The compressed archive: a design directory tree, or one file, packed into
// one archive file of imploded entries (archive_format.h), and unpacked into
// a directory again. Paths are Windows-form texts (or host paths).
//
// Writing goes to an exclusive temporary beside the archive, renamed over it
// only when complete, so a failed create leaves any earlier archive as it
// was. Reading refuses entry names that would land outside the destination
// (absolute, drive, "." or ".." components, or a link in the destination
// that leads out) and expands each file beside its target before renaming
// it into place, so a damaged entry leaves no half-written file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orvath/archive/archive_format.h"

struct WIN32_FIND_DATA;

// One entry as a listing shows it.
struct ArchiveListing {
  std::string name;
  ArchiveEntryRecord record;
};

class CompressedArchive {
 public:
  // Writes the archive from the source directory (its whole tree) or file.
  // temporaryDirectory names where the scratch file goes; null puts it in
  // the system temporary directory. 0 or a negative code (archive_format.h).
  int create(const char* source, const char* archive, const char* temporaryDirectory);
  // Recreates the archive's entries below the existing destination
  // directory. 0 or a negative code; the entries before a failing one stay.
  int extract(const char* archive, const char* destination);
  // Reads the entries' records and names without extracting them. 0 or the
  // code extract would give for the header or a record (-4, -5, -7), -9 for
  // data that run past the end of the file.
  int list(const char* archive, std::vector<ArchiveListing>& entries);

  // Entries written by the running create, or the count a read header holds.
  std::uint32_t entryCount() const { return header_.count; }

 private:
  int addDirectory(const std::string& directory, const std::string& prefix, const std::string& scratch);
  int addEntry(const std::string& fullPath, const std::string& prefix, const std::string& scratch,
               const WIN32_FIND_DATA* listing);
  int compressFile(const std::string& source, const std::string& scratch, ArchiveEntryRecord& record);
  int copyScratch(const std::string& scratch, std::uint32_t size);
  bool skipped(const std::string& fullPath) const;

  int readHeader();
  int readEntry(ArchiveEntryRecord& record, std::string& name);
  int extractEntry(const std::string& destination);
  int expandEntry(FILE* archive, const std::string& target, const ArchiveEntryRecord& record);
  bool resolvesInside(const std::string& path) const;

  FILE* stream_ = nullptr;  // open only during one create, extract or list
  ArchiveHeader header_;
  std::vector<std::string> skip_;  // the archive and its temporaries (full paths)
  std::string destinationFinal_;   // the destination with its links resolved
};
