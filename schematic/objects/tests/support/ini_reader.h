// A section of an ini file as Python's configparser reads it (keys keep
// their case, no interpolation): key -> value. Header-only, so that only
// the tests that read ini files need the test tools.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/testing/tools.h"

inline std::map<std::string, std::string> ReadIniSection(const std::string& path, const std::string& section) {
  const char* script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "for k, v in c[sys.argv[2]].items():\n"
      "    print(k + '\\t' + v)\n";
  std::string out;
  EXPECT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, path, section}, &out, true)) << out;
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return values;
}
