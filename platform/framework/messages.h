// Every text the framework shows the user, in one table; printf-style
// fields where a text takes a name.
#pragma once

namespace kstv::framework {

enum class Text {
  SaveChanges,         // %s: the document's name
  UntitledName,
  FileNotFound,        // %s: the file name, for each file cause below
  FileBadPath,
  FileTooManyOpen,
  FileAccessDenied,
  FileInvalid,
  FileDirectoryFull,
  FileBadSeek,
  FileHardIO,
  FileSharing,
  FileDiskFull,
  FileEndOfFile,
  FileGeneric,
  ArchiveBadFormat,    // %s: the file name
  ArchiveGeneric,
  OutOfMemory,
  OpenFailed,          // %s: the file name (no cause known)
  SaveFailed,          // %s
  NeedInteger,
  NeedIntegerRange,    // %d %d
  NeedNumber,
  NeedNumberRange,     // %g %g
  TextTooLong,         // %d
  AllFilesFilter,
};

// The text for t (never null).
const char* FrameworkText(Text t);

}  // namespace kstv::framework
