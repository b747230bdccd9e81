// kstv-schtool lib-filter EXPRESSION [FILE]: prints the lines of FILE (or of
// standard input) that the description search expression matches, as the
// part browser would select descriptions. Exit code 0 when a line matched,
// 1 when none did, 2 for a usage or file error.
#include <cstdio>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/library/name_filter.h"

namespace {

bool ReadAll(const char* path, std::string* text) {
  int code = 0;
  CManagedFile file(CPathName(path), "rb", &code);
  if (code != 0 || file.m_state == MF_STATE_FAILED) return false;
  char buffer[4096];
  size_t got = 0;
  while (file.Read(buffer, 1, sizeof buffer, &got) == 0 && got > 0) text->append(buffer, got);
  return true;
}

}  // namespace

int RunLibFilter(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kstv-schtool lib-filter EXPRESSION [FILE]\n");
    return 2;
  }
  std::string text;
  if (argc == 3) {
    if (!ReadAll(argv[2], &text)) {
      std::fprintf(stderr, "lib-filter: cannot read %s\n", argv[2]);
      return 2;
    }
  } else {
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
  }
  CNameFilterSet filter;
  filter.filter.Parse(argv[1]);
  int matched = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (filter.Matches(0, line.c_str())) {
      std::printf("%s\n", line.c_str());
      ++matched;
    }
    at = end + 1;
  }
  return matched > 0 ? 0 : 1;
}
