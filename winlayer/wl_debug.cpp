#include "winlayer/wl_debug.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/files.h"

namespace {

// The debugger channel's buffer: longer texts are cut to fit it.
constexpr int kDebuggerBufferSize = 1024;

void WriteToDebugger(const char* format, va_list args) {
  char buf[kDebuggerBufferSize];
  std::vsnprintf(buf, sizeof buf, format, args);
  std::fputs(buf, stderr);
  std::fflush(stderr);
}

}  // namespace

void wlDebugPrint(const char* format, ...) {
  if (!format) return;
  const char* dest = std::getenv("DEBUGPRINT");
  va_list args;
  va_start(args, format);
  if (dest && strcasecmp(dest, "debugwindow") == 0) {
    WriteToDebugger(format, args);
    va_end(args);
    return;
  }
  FILE* stream = nullptr;
  if (dest && strcasecmp(dest, "stdout") == 0)
    stream = stdout;
  else if (dest && *dest)
    stream = kfopen(dest, "a");
  if (!stream) stream = kfopen("z80.dbg", "a");
  if (stream) {
    std::vfprintf(stream, format, args);
    std::fflush(stream);
    if (stream != stdout) std::fclose(stream);
  }
  va_end(args);
}
