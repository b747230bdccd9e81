// The texts the framework shows: save questions, file and archive causes,
// data exchange complaints.
#include "platform/framework/messages.h"

#include <cassert>

namespace kstv::framework {

namespace {
struct TextRow {
  Text id;
  const char* text;
};
constexpr TextRow kTexts[] = {
    {Text::SaveChanges, "Save changes to %s?"},
    {Text::UntitledName, "Untitled"},
    {Text::FileNotFound, "%s was not found."},
    {Text::FileBadPath, "%s: part of the path does not exist."},
    {Text::FileTooManyOpen, "%s cannot be opened: too many files are open."},
    {Text::FileAccessDenied, "%s: access is denied."},
    {Text::FileInvalid, "%s: the file handle is not valid."},
    {Text::FileDirectoryFull, "%s: the directory is full."},
    {Text::FileBadSeek, "%s: the position cannot be set."},
    {Text::FileHardIO, "%s: a hardware input/output error occurred."},
    {Text::FileSharing, "%s is in use by another program."},
    {Text::FileDiskFull, "%s: the disk is full."},
    {Text::FileEndOfFile, "%s ended unexpectedly."},
    {Text::FileGeneric, "%s: an error occurred while the file was accessed."},
    {Text::ArchiveBadFormat, "%s: the file is not in the expected format."},
    {Text::ArchiveGeneric, "%s: an error occurred while the file was read or written."},
    {Text::OutOfMemory, "Out of memory."},
    {Text::OpenFailed, "%s could not be opened."},
    {Text::SaveFailed, "%s could not be saved."},
    {Text::NeedInteger, "Enter a whole number."},
    {Text::NeedIntegerRange, "Enter a whole number from %d to %d."},
    {Text::NeedNumber, "Enter a number."},
    {Text::NeedNumberRange, "Enter a number from %g to %g."},
    {Text::TextTooLong, "Enter no more than %d characters."},
    {Text::AllFilesFilter, "All Files (*.*)"},
};
}  // namespace

const char* FrameworkText(Text t) {
  for (const TextRow& r : kTexts)
    if (r.id == t) return r.text;
  assert(!"every framework text has a row");
  return "";
}

}  // namespace kstv::framework
