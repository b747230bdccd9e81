// The test host on a virtual X display: the Checkpoint Operations dialog of
// a design with three checkpoints, dumped with xwd, enlarged three times
// into a plain PPM image and read by tesseract, shows the rows in number
// order and the count on its status line.
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "orvath/ravemund/tests/ravemund_fixture.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"

namespace {
namespace screen_test {

// The dump's pixels, each three times as wide and high, as a binary PPM.
bool EnlargedPpm(const std::string& dump, std::string* ppm) {
  int width = 0, height = 0;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return false;
  *ppm = "P6\n" + std::to_string(width * 3) + " " + std::to_string(height * 3) + "\n255\n";
  for (int y = 0; y < height * 3; ++y)
    for (int x = 0; x < width * 3; ++x) {
      unsigned rgb = 0;
      kstv::testing::XwdPixel(dump, x / 3, y / 3, &rgb);
      *ppm += static_cast<char>((rgb >> 16) & 0xFF);
      *ppm += static_cast<char>((rgb >> 8) & 0xFF);
      *ppm += static_cast<char>(rgb & 0xFF);
    }
  return true;
}

TEST(CheckpointHostOnScreen, ThreeRowsInNumberOrderAndTheirCount) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd"),
                    tesseract = kstv::testing::FindTool("tesseract");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  KSTV_REQUIRE_TOOL(!tesseract.empty(), "tesseract (tesseract-ocr)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  // tesseract's worker threads spin while they wait: on a machine busy with
  // other tests a reading would take minutes.
  setenv("OMP_THREAD_LIMIT", "1", 1);
  dir.write("work/W/amp.sch", "*version 9.1\n");
  const char* rows[][2] = {{"120", "LAST ROW"}, {"007", "FIRST ROW"}, {"045", "SECOND ROW"}};
  for (const auto& row : rows) {
    dir.write(std::string("work/W/amp/chkpoint.") + row[0] + "/amp.sch", "*version 9.1\n");
    dir.write(std::string("work/W/amp/chkpoint.") + row[0] + "/amp.dsc",
              std::string("Checkpoint-Attributes: CreationTime: 0 0\n") + row[1] + "\n");
  }
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");  // the host picks the screen itself
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(programs.Spawn({kstv::testing::BinaryDir() + "/bin/kstv-ckpthost", dir.win("work/W/amp.sch")}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);

  // Dump the dialog once it is on the screen and has painted (bounded; a
  // loaded machine takes a while to show it); read it at most three times.
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string dump;
  while (std::chrono::steady_clock::now() < until &&
         kstv::testing::RunCapture({xwd, "-name", "Checkpoint Operations", "-silent", "-display", x.name()}, &dump) != 0) {
    dump.clear();
    usleep(200 * 1000);
  }
  for (int tries = 0; tries < 3 && text.find("Found") == std::string::npos; ++tries) {
    sleep(1);
    std::string ppm;
    dump.clear();
    if (kstv::testing::RunCapture({xwd, "-name", "Checkpoint Operations", "-silent", "-display", x.name()}, &dump) !=
            0 ||
        !EnlargedPpm(dump, &ppm))
      continue;
    dir.write("dialog.ppm", ppm);
    text.clear();
    kstv::testing::RunCapture({tesseract, dir.host("dialog.ppm"), "stdout"}, &text);
  }
  // Descriptions in capitals, which the reader takes most surely.
  const size_t apple = text.find("FIRST"), mango = text.find("SECOND"), zebra = text.find("LAST");
  EXPECT_NE(apple, std::string::npos) << text;
  EXPECT_NE(zebra, std::string::npos) << text;
  EXPECT_LT(apple, mango) << text;
  EXPECT_LT(mango, zebra) << text;
  EXPECT_NE(text.find("3 CheckPoints Found."), std::string::npos) << text;
}

}  // namespace screen_test
}  // namespace
