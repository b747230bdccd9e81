// One output file of a netlist writer and the first failure met on it, so
// that a writer can write on after a failure and decide at the end whether
// what it wrote may stay. A file opened as a replacement is written to a
// temporary beside its path, which takes the path's place only once all of
// it reached the disk: a failed write leaves the old file as it was.
#pragma once

#include <memory>
#include <string>

#include "common/managedfile.h"

struct CNetlistOutputFile {
  // Opens path for writing ("wt"): 0, or 2808 (reported with the path)
  // when the file does not open.
  int Open();
  // Opens a fresh temporary in path's folder for writing ("wt"): 0, or
  // 2808 (reported with the path) when none opens or path is a folder.
  int OpenReplacement();
  // Closes the replacement and, when all of it reached the disk, puts it
  // in path's place: 0, or the failure (kept; a write failure reported as
  // ReportWriteFailure does, a failed rename as 2808 with the path).
  int Commit();
  // Closes the file; a replacement's temporary is deleted and path stays
  // as it was.
  void Discard();
  // Keeps the first write failure.
  void Note(int code) {
    if (code && !error) error = code;
  }
  // Flushes the stream; a stream in error counts as a full disk. Answers
  // the first failure.
  int Flush();
  // Reports a write failure with the code's text and the path (an open
  // failure was reported when it happened).
  void ReportWriteFailure() const;
  CManagedFile* operator->() { return file.get(); }
  CManagedFile* get() { return file.get(); }

  std::string path;
  bool replacement = false;  // file is a temporary that replaces path
  std::unique_ptr<CManagedFile> file;
  int error = 0;
};
