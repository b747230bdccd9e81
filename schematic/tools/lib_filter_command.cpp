// lib-filter <expression> [<text file>]: prints the lines of the file (or of
// standard input) that the description search expression selects, as the
// part browser selects descriptions. No line selected is no failure.
#include <cstdio>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/library/name_filter.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr int kErrCannotOpen = 1033;  // "Cannot open file: "

bool ReadAll(const std::string& path, std::string* text) {
  int code = 0;
  CManagedFile file(CPathName(path.c_str()), "rb", &code);
  if (code != 0 || file.m_state == MF_STATE_FAILED) return false;
  char buffer[4096];
  size_t got = 0;
  while (file.Read(buffer, 1, sizeof buffer, &got) == 0 && got > 0) text->append(buffer, got);
  return true;
}

}  // namespace

int RunLibFilter(const SchToolArgs& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("usage: kstv-schtool lib-filter <expression> [<text file>]\n", stderr);
    return 1;
  }
  std::string text;
  if (args.size() == 2) {
    if (!ReadAll(args[1], &text)) return SchToolFail(kErrCannotOpen, args[1]);
  } else {
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
  }
  CNameFilterSet filter;
  filter.filter.Parse(args[0].c_str());
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (filter.Matches(0, line.c_str())) std::printf("%s\n", line.c_str());
    at = end + 1;
  }
  return 0;
}
