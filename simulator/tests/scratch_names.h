// The run's scratch file names as run_files.h documents them, for the tests
// that look for the files: the stem ("WSORVANM", ...), '_', the number of
// the process in hex, '_', the serial, ".TMP".
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace scratch_names {

inline std::string ScratchName(const char* stem, int serial, long process = getpid()) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_%lX_%d.TMP", stem, static_cast<unsigned long>(process), serial);
  return name;
}

// The names in a host folder that begin like a scratch file.
inline std::vector<std::string> ScratchFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("WSORVAN", 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace scratch_names
