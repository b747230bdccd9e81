// The viewer's small printf-style text file: its one use is the command log
// recorded while the user works (a ".cmd" file). The first line is the
// title as a comment ("*" + title).
#pragma once

#include <cstdarg>

#include "common/managedfile.h"

class TextOutFile {
 public:
  // Opens path for writing (emptied) and, when that worked, writes the
  // title line. openState is 0 when the file is open, else non-zero.
  TextOutFile(const char* path, const char* title);
  virtual ~TextOutFile();
  TextOutFile(const TextOutFile&) = delete;
  TextOutFile& operator=(const TextOutFile&) = delete;

  // 0, or the managed file's error code.
  int Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  virtual int VPrintf(const char* format, va_list args);
  // Writes out what is buffered and closes the file: 0 when every write,
  // the flush and the close succeeded, else the first error code.
  int Finish();

  CManagedFile file;
  int openState;
  int firstWriteError = 0;  // the first code a write answered (the callers go on)
};
