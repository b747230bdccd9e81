// kstv-parttool end to end on a magnetic core: points of a loop integrated
// by scipy (parts/kinds/tests/core_loop_reference.py) entered in a part
// file, extracted by the tool, and the saved values and drawn loop checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace parttool_core_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-parttool"; }

// The value behind "+ name=" of a stored text; -1 when absent.
double ModelValue(const std::string& text, const std::string& name) {
  const size_t at = text.find("\n+ " + name + "=");
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + 4 + name.size(), nullptr);
}

TEST(PartToolCore, ExtractionRecoversTheValuesOfAnIntegratedLoop) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("scipy")) << "python3-scipy is not installed";
  kstv::testing::TestDir dir;
  std::string out;
  // The loop of MS 1e6 A/m, A 25 A/m, C .25, K 40 A/m over +-2 Oe.
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3",
                                          kstv::testing::SourceDir() + "/parts/kinds/tests/core_loop_reference.py",
                                          "1e6", "25", "0.25", "40", "2"},
                                         &out, true))
      << out.substr(0, 2000);
  std::vector<std::pair<double, double>> loop;
  std::istringstream lines(out);
  double h = 0, b = 0;
  while (lines >> h >> b) loop.push_back({h, b});
  ASSERT_EQ(501u, loop.size());

  ASSERT_EQ(0, kstv::testing::RunCapture({Tool(), "new", "core", "ferrite", dir.host("new.mod")}, &out)) << out;
  std::string text = dir.read("new.mod");
  // Both branches, 9 points a line as the editor writes them; the initial
  // permeability MS/A C/(C + 1) + 1 = 8001.
  std::string spec;
  int onLine = 0;
  for (size_t j = 110; j < 500; j += 20) {
    if (onLine == 0) spec += "*HC:";
    char point[80];
    std::snprintf(point, sizeof point, " (%.9g,%.9g)", loop[j].first, loop[j].second);
    spec += point;
    if (++onLine == 9) {
      spec += "\n";
      onLine = 0;
    }
  }
  spec += " \xE6i=8001\n";
  const std::string empty = "*HC: \xE6i=1.0000E3\n";
  const size_t at = text.find(empty);
  ASSERT_NE(std::string::npos, at) << text;
  text.replace(at, empty.size(), spec);
  dir.write("data.mod", text);

  ASSERT_EQ(0, kstv::testing::RunCapture({Tool(), "extract", dir.host("data.mod"), dir.host("fit.mod")}, &out))
      << out;
  EXPECT_NE(std::string::npos, out.find("Extraction completed in 1 iteration(s)")) << out;
  const std::string fitted = dir.read("fit.mod");
  EXPECT_NEAR(1e6, ModelValue(fitted, "MS"), 1e4) << fitted;
  EXPECT_NEAR(25, ModelValue(fitted, "A"), 0.25) << fitted;
  EXPECT_NEAR(0.25, ModelValue(fitted, "C"), 0.0025) << fitted;
  EXPECT_NEAR(40, ModelValue(fitted, "K"), 0.4) << fitted;

  // The drawn loop of the fitted part: 501 points from the origin to +2 Oe,
  // its peak within 1 % of the integrated loop's.
  ASSERT_EQ(0, kstv::testing::RunCapture({Tool(), "trace", dir.host("fit.mod"), "Hysteresis Curve"}, &out)) << out;
  std::istringstream rows(out);
  std::string header;
  std::getline(rows, header);
  std::vector<std::pair<double, double>> drawn;
  while (rows >> h >> b) drawn.push_back({h, b});
  ASSERT_EQ(501u, drawn.size()) << out.substr(0, 500);
  EXPECT_EQ(0, drawn.front().first);
  EXPECT_EQ(2, drawn.back().first);
  EXPECT_NEAR(loop.back().second, drawn.back().second, 0.01 * loop.back().second);
}

}  // namespace parttool_core_test
}  // namespace
