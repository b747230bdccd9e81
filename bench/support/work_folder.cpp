// Scratch folder and program locations of the benchmarks that run the
// suite's programs as children.
#include "bench/support/work_folder.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

fs::path EnterBenchWorkFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp replaces the X's inside pattern itself, so the path is taken from it only afterwards.
  if (!mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  setenv("KSTV_WINDIR", folder.c_str(), 1);
  setenv("KSTV_DESKTOP", (folder / "desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  fs::current_path(folder);
  return folder;
}

void RemoveBenchWorkFolder(const fs::path& folder) {
  // With an error code neither call throws on a file system error, which matters when this runs in
  // an exit handler. The folder is left first so that the process does not stand in a removed one.
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(folder, ec);
}

fs::path SorvanadBesideBench() {
  // From /w/build/bench/x the two parents give /w/build, and so /w/build/bin/sorvanad.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "sorvanad";
}

std::vector<std::filesystem::path> PdfFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".pdf") found.push_back(e.path());
  return found;
}
