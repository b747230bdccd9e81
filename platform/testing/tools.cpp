/*
 * Looks up external programs and asks them for answers through RunCapture, whose non-zero result,
 * including -1 for a failed start, counts as a plain "no" or -1 here.
 */
#include "platform/testing/tools.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/testdir.h"

namespace kstv::testing {

std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string all = path && *path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With <=, a trailing colon still yields a last, empty entry: "/a:" gives "/a", then ".".
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string dir = end > start ? all.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    // Directories usually pass the X_OK check too, hence the test for a regular file.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

bool PythonHasModule(const std::string& module) {
  return access("/usr/bin/python3", X_OK) == 0 &&
         RunCapture({"/usr/bin/python3", "-c", "import " + module}, nullptr) == 0;
}

bool MissingToolsMaySkip() {
  const char* v = std::getenv("KSTV_TESTS_WITHOUT_TOOLS");
  return v && *v && std::strcmp(v, "0") != 0;
}

int PdfPageCount(const std::string& path) {
  std::string info;
  if (RunCapture({FindTool("pdfinfo"), path}, &info) != 0) return -1;
  std::istringstream lines(info);
  std::string line;
  // atoi starts after the six characters of "Pages:" and skips blanks, so "Pages:   12" gives 12.
  while (std::getline(lines, line))
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return -1;
}

}  // namespace kstv::testing
