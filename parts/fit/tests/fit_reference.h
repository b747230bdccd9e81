// Runs numeric_reference.py (Python with SciPy) on lines of cases and
// answers its output lines, so the tests compare with an independent tool.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

// Writes the cases to a file in a test directory and passes its path to the script. If the script
// exits with an error, the result is a single line carrying its output.
inline std::vector<std::string> ReferenceLines(const std::vector<std::string>& cases) {
  kstv::testing::TestDir dir;
  std::string text;
  for (const std::string& line : cases) text += line + "\n";
  dir.write("work/cases.txt", text);
  std::string out;
  const std::string script = kstv::testing::SourceDir() + "/parts/fit/tests/numeric_reference.py";
  const int code = kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/cases.txt")}, &out, true);
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  if (code != 0) lines.assign(1, "python failed: " + out);
  return lines;
}

// Reads the leading numbers of each output line. The failure line starts with a word, so a failed
// run gives an empty vector, which callers detect by checking the size.
inline std::vector<double> ReferenceNumbers(const std::vector<std::string>& cases) {
  std::vector<double> values;
  for (const std::string& line : ReferenceLines(cases)) {
    std::istringstream stream(line);
    for (double v; stream >> v;) values.push_back(v);
  }
  return values;
}
