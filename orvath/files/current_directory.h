// CurrentDirectoryScope: makes a directory the process's current directory
// for the life of the object and restores the one before. Scans resolve a
// design file's relative names this way, against the file's directory.
#pragma once

#include <string>

#include "platform/kernel/namespace.h"

class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const char* directory) {
    char buffer[4096];
    const DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
    if (n > 0 && n < sizeof buffer) saved = buffer;
    if (directory && *directory) SetCurrentDirectory(directory);
  }
  ~CurrentDirectoryScope() {
    if (!saved.empty()) SetCurrentDirectory(saved.c_str());
  }
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::string saved;
};
