// The text output file of the command log.
#include "plot/commands/text_out_file.h"

// Passes formatted text on to a managed file and remembers the first non-zero code, so callers may
// ignore single results and still learn of a failure from Finish.
TextOutFile::TextOutFile(const char* path, const char* title)
    : file(CPathName(path ? path : "", nullptr), "wt"), openState(file.m_state) {
  if (openState == 0) firstWriteError = file.Printf("*%s\n", title ? title : "");
}

TextOutFile::~TextOutFile() = default;

int TextOutFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = VPrintf(format, args);
  va_end(args);
  return result;
}

int TextOutFile::VPrintf(const char* format, va_list args) {
  const int code = file.VPrintf(format, args);
  if (code != 0 && firstWriteError == 0) firstWriteError = code;
  return code;
}

int TextOutFile::Finish() {
  int code = firstWriteError;
  // Flush and close both run even after a failed write; the earliest error code wins.
  const int flushed = file.Flush();
  const int closed = file.Close();
  if (code == 0) code = flushed;
  if (code == 0) code = closed;
  return code;
}
