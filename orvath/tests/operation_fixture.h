// What the tests of the copy, archive, move and restore operations share:
// the engine tool, the fixture's source directories and the tool's report
// lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace operation_fixture {

inline std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-orvath"; }
inline std::string Data() { return kstv::testing::SourceDir() + "/orvath/tests/data/operations"; }

// The fixture's source directories under work/src, with work/src/syslib as
// the LIBPATH directory of the suite ini file.
inline void Fixture(kstv::testing::TestDir& t) {
  std::filesystem::create_directories(t.host("work/src"));
  for (const char* d : {"design", "lib", "ext", "syslib", "e1", "e2"})
    std::filesystem::copy(Data() + "/" + d, t.host(std::string("work/src/") + d),
                          std::filesystem::copy_options::recursive);
  t.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + t.win("work/src/syslib") + "\r\n");
}

inline std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool HasLine(const std::string& out, const std::string& line) {
  for (const std::string& l : Lines(out))
    if (l == line) return true;
  return false;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Where a copy into work/out puts a file of the system directory
// work/src/syslib: sys_libs, the drive letter, the directory.
inline std::string SystemPlace(kstv::testing::TestDir& t) {
  const std::string src = t.win("work/src");
  return t.win("work/out") + "\\sys_libs\\" + src.substr(0, 1) + src.substr(2);
}

// The expected tree of the directory from, its placeholders filled in
// (@SRC@ the sources, @DST@ the copy, @SYS@ the place of the system
// directory's files, in texts and as a leading directory name), under
// work/expected; then diff -r against work/out: "" when they agree.
inline std::string DiffWithExpected(kstv::testing::TestDir& t, const std::string& from) {
  namespace fs = std::filesystem;
  const std::string place = SystemPlace(t);
  const std::string placeBelowOut = Replace(place.substr(t.win("work/out").size() + 1), "\\", "/");
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    if (!e.is_regular_file()) continue;
    std::string text = Replace(ReadFile(e.path()), "@SRC@", t.win("work/src"));
    text = Replace(text, "@DST@", t.win("work/out"));
    text = Replace(text, "@SYS@", place);
    std::string relative = fs::relative(e.path(), from).generic_string();
    if (relative.rfind("@SYS@/", 0) == 0) relative = placeBelowOut + relative.substr(5);
    t.write("work/expected/" + relative, text);
  }
  std::string out;
  const int status =
      kstv::testing::RunCapture({"/usr/bin/diff", "-r", t.host("work/expected"), t.host("work/out")}, &out, true);
  return status == 0 ? out : "diff status " + std::to_string(status) + "\n" + out;
}

// The action keywords of the printed reports, one per line.
// The report actions of a tool run; the engine's diagnostic lines about
// the files a scan found are no reports.
inline std::vector<std::string> Actions(const std::string& out) {
  std::vector<std::string> actions;
  for (const std::string& line : Lines(out))
    if (line.rfind("FILE DEPENDENCY FOUND: ", 0) != 0) actions.push_back(line.substr(0, line.find('\t')));
  return actions;
}

inline int Count(const std::vector<std::string>& actions, const std::string& a) {
  int n = 0;
  for (const std::string& x : actions) n += x == a ? 1 : 0;
  return n;
}

}  // namespace operation_fixture
