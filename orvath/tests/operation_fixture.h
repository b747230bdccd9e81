// What the tests of the copy, archive, move and restore operations share:
// the engine tool, the fixture's source directories and the tool's report
// lines.
#pragma once

#include <filesystem>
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

}  // namespace operation_fixture
