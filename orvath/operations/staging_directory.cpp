// StagingDirectory: an exclusive name among "KST<hex>.TMP" in the
// temporary directory.
#include "orvath/operations/staging_directory.h"

#include <string>

#include "orvath/files/directory_tree.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"

StagingDirectory::StagingDirectory() {
  char temporary[MAX_PATH + 1] = {};
  const DWORD n = GetTempPath(MAX_PATH, temporary);
  const std::string base = n > 0 && n < MAX_PATH ? temporary : ".";
  // The numbers start at a place of this process's own, so that operations
  // of different processes seldom try the same names.
  const unsigned start = (GetCurrentProcessId() * 2654435761u) >> 16;
  for (unsigned i = 0; i < 0x10000; ++i) {
    const unsigned number = ((start + i) & 0xFFFFu) ? ((start + i) & 0xFFFFu) : 1;
    char name[4096] = {};
    if (!GetTempFileName(base.c_str(), "KSTV", number, name)) return;
    // Making the directory is the test: it fails for any name that exists.
    if (CreateDirectory(name, nullptr)) {
      directory = pathstring(name);
      directory.tidyUp(0);
      directory.forceEndInSlash();
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

StagingDirectory::~StagingDirectory() { remove(); }

void StagingDirectory::remove() {
  if (directory.empty()) return;
  removeDirectoryTree(directory.getPathNoSlash(), nullptr);
  directory.clear();
}
