// kstv-boardtool render end to end: the example board drawn into a PNG
// that an independent decoder (a small Python reader of the format) reads
// back, a pad's colour found at the pixel the mapping puts it, and the
// requests that draw nothing leave the target file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_render_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string Example() { return kstv::testing::SourceDir() + "/examples/boards/two-layer.tza"; }

int Render(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv{Tool(), "render"};
  argv.insert(argv.end(), args.begin(), args.end());
  return kstv::testing::RunCapture(argv, out, true);
}

TEST(BoardtoolRender, APadLandsWhereTheFittedMappingPutsIt) {
  const std::string python = kstv::testing::FindTool("python3");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  kstv::testing::TestDir dir;
  setenv("KSTV_DISPLAY", "headless", 1);
  std::string out;
  ASSERT_EQ(Render({Example(), "400", "300", dir.host("board.png")}, &out), 0) << out;
  // The board's extent is its outline, 0 .. 2 inches square; the fit (90
  // percent) makes the height limit: 2 / 0.9 inches over the 300 rows, the
  // width 400/300 of it, both about (1, 1). Pixels per inch: 399 and 299
  // (right - left, bottom - top) over the world window.
  const double high = 2.0 / 0.9;
  const double wide = high * 400.0 / 300.0;
  const double xmin = 1.0 - wide / 2.0;
  const double ymin = 1.0 - high / 2.0;
  // R1's pin 2, a square pad 0.04 x 0.05 on the top (red) layer at
  // (0.54, 0.5); R2's pin 1 at (1.46, 0.5).
  auto px = [&](double x) { return static_cast<int>(std::trunc((x - xmin) * 399.0 / wide + 0.5)); };
  auto py = [&](double y) { return 299 - static_cast<int>(std::trunc((y - ymin) * 299.0 / high + 0.5)); };
  std::vector<std::string> argv{python, kstv::testing::SourceDir() + "/orvath/tests/png_pixels.py",
                                dir.host("board.png")};
  for (double x : {0.54, 1.46})
    for (int dx : {-1, 0, 1})
      for (int dy : {-1, 0, 1}) {
        argv.push_back(std::to_string(px(x) + dx));
        argv.push_back(std::to_string(py(0.5) + dy));
      }
  ASSERT_EQ(kstv::testing::RunCapture(argv, &out, true), 0) << out;
  std::istringstream read(out);
  int width = 0;
  int height = 0;
  read >> width >> height;
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  // Each pixel as AARRGGBB: opaque top-layer red.
  for (int i = 0; i < 18; ++i) {
    std::string argb;
    read >> argb;
    EXPECT_EQ(argb, "FFFF0000") << i;
  }
}

TEST(BoardtoolRender, RequestsThatDrawNothingLeaveTheTarget) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DISPLAY", "headless", 1);
  dir.write("out/kept.png", "old picture");
  dir.write("out/broken.tza", "*net\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const std::string target = dir.host("out/kept.png");
  for (const Case& k : {Case{{Example(), "0", "10", target}, 1}, Case{{Example(), "10", "16385", target}, 1},
                        Case{{Example(), "10x", "10", target}, 1}, Case{{Example(), "10", target}, 1},
                        Case{{dir.host("missing.tza"), "10", "10", target}, 2},
                        Case{{dir.host("out/broken.tza"), "10", "10", target}, 2},
                        Case{{Example(), "10", "10", dir.host("no/such/dir/x.png")}, 2}}) {
    std::string out;
    EXPECT_EQ(Render(k.args, &out), k.code) << out;
    EXPECT_EQ(dir.read("out/kept.png"), "old picture");
  }
  // Nothing half-written is left beside it.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("out"))) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"broken.tza", "kept.png"}));
}

}  // namespace boardtool_render_test
