// A new file written beside a target that takes the target's place only
// once it is complete: a save that fails part way (a full disk) leaves the
// file on disk as it was and nothing else behind. The viewer's form of the
// common replacement file (common/tempfile.h), for writers of text and of
// streams.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class CManagedFile;

class ReplacementFile {
 public:
  // Creates the new file in target's folder, named from prefix (see
  // MakeTempFileName); ok() tells whether that worked.
  ReplacementFile(const std::string& target, const char* prefix);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  const std::string& tempName() const { return tempName_; }
  // The new file's stream, for writers that print into one at once (null
  // when not ok).
  std::FILE* stream() const;
  void Write(const std::string& text);
  // Closes the new file and puts it in the target's place: false (the
  // target left as it was) when any write, the flush, the close or the
  // rename failed.
  bool Commit();
  // Removes the new file; the target stays as it was.
  void Discard();

 private:
  std::string target_;
  std::string tempName_;
  std::unique_ptr<CManagedFile> file_;
};

// The viewer's box for a file it could not write whole (a full disk, a file
// that cannot be made): "Error in writing to <path> file.  Aborted!".
void SayFileNotWrittenWhole(const char* path);
