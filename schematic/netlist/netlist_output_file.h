// One output file of a netlist writer and the first failure met on it, so
// that a writer can write on after a failure and decide at the end whether
// what it wrote may stay.
#pragma once

#include <memory>
#include <string>

#include "common/managedfile.h"

struct CNetlistOutputFile {
  // Opens path for writing ("wt"): 0, or 2808 (reported with the path)
  // when the file does not open.
  int Open();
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
  std::unique_ptr<CManagedFile> file;
  int error = 0;
};
