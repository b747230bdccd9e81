// Files of the File menu's tests: names as the program shows them
// ("C:\tmp\..."), read and compared on the host, and a library of three
// diodes made by kstv-parttool.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace partsfiletest {

// The host's name of a file the program names "C:\...".
inline std::string Host(const std::string& win) {
  std::string h = win.compare(0, 2, "C:") == 0 ? win.substr(2) : win;
  for (char& c : h)
    if (c == '\\') c = '/';
  return h;
}

inline std::string Read(const std::string& path) {
  std::ifstream in(Host(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void Write(const std::string& path, const std::string& text) {
  std::ofstream(Host(path), std::ios::binary) << text;
}

inline bool Exists(const std::string& path) { return std::ifstream(Host(path)).good(); }

// Byte for byte, by cmp.
inline bool SameFiles(const std::string& a, const std::string& b) {
  return std::system(("cmp -s '" + Host(a) + "' '" + Host(b) + "'").c_str()) == 0;
}

// Diodes D1, D2 and D3 saved into dir's file name by the part tool: the
// library's name as the program shows it.
inline std::string ThreeParts(kstv::testing::TestDir& dir, const std::string& name) {
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-parttool";
  dir.write(name, "");
  for (const char* part : {"D1", "D2", "D3"}) {
    const std::string mod = dir.host(std::string(part) + ".mod");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({tool, "new", "diode", part, mod}, &out, true), 0) << out;
    EXPECT_EQ(kstv::testing::RunCapture({tool, "save", mod, dir.host(name)}, &out, true), 0) << out;
  }
  return dir.win(name);
}

}  // namespace partsfiletest
