// The quantile of the histogram statistics against an independent
// implementation: NumPy's quantile with the "averaged inverted CDF" method
// (the value at ceil(n f), or the mean of the two values around n f when
// n f is whole) over random samples of several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/data/histogram.h"

namespace {
namespace axis_scaling_test {

const double kFractions[] = {0.0, 0.01, 0.1, 0.25, 0.3, 0.5, 0.6, 0.75, 0.9, 0.99, 1.0};

TEST(QuantileAgainstNumpy, RandomSamples) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
  kstv::testing::TestDir dir;
  std::mt19937 random(4711);
  std::normal_distribution<double> normal(3.0, 2.0);
  // Sizes that make n f whole for some fractions (4, 10, 20, 100) and
  // sizes that never do (7, 33).
  const int sizes[] = {1, 4, 7, 10, 20, 33, 100};
  std::ostringstream text;
  std::vector<std::vector<double>> samples;
  for (int n : sizes) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = normal(random);
    std::sort(v.begin(), v.end(), CompareDoubles);
    for (double x : v) {
      char b[40];
      std::snprintf(b, sizeof b, "%.17g ", x);
      text << b;
    }
    text << "\n";
    samples.push_back(v);
  }
  dir.write("work/samples.txt", text.str());
  std::string fractions;
  for (double f : kFractions) fractions += std::to_string(f) + ",";
  const std::string script =
      "import numpy\n"
      "fs=[" + fractions + "]\n"
      "for line in open('samples.txt'):\n"
      "    v=numpy.array([float(x) for x in line.split()])\n"
      "    print(' '.join(repr(float(numpy.quantile(v,f,method='averaged_inverted_cdf'))) for f in fs))\n";
  std::string out;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", "-c", script}, &out)) << out;
  std::istringstream lines(out);
  for (const std::vector<double>& v : samples) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream values(line);
    for (double f : kFractions) {
      double expected = 0;
      ASSERT_TRUE(values >> expected);
      EXPECT_NEAR(Quantile(static_cast<int>(v.size()), v.data(), f), expected, 1e-12)
          << "n " << v.size() << " f " << f;
    }
  }
}

}  // namespace axis_scaling_test
}  // namespace
