// The viewer program started with host paths on its command line: the data
// file the simulator wrote, named by its absolute host path ("/tmp/..."),
// opens, and the command file and the log given as host paths (attached
// to "/C", after "-l") are the ones used. The command file adds V(OUT) and ends; the
// window's LAST SESSION in the data file's .prb holds that trace (read by
// the Python parser of the display grammar), and the log holds the lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace startup_paths_test {

namespace fs = std::filesystem;

class StartupPaths : public simulatedfiles::SimulatedSuite<StartupPaths> {
 public:
  static void Simulate() { simulated_ = simulatedfiles::SimulateMixedExample(*files_); }
};

TEST_F(StartupPaths, ADataFileNamedByItsHostPathOpens) {
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"));
  dir_.write("work/add.cmd", "Trace Add\nV(OUT)\nOK\nFile Exit\n");
  const std::string data = dir_.host("work/mixed.dat");
  ASSERT_EQ(data[0], '/');
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/zovad", "/C" + dir_.host("work/add.cmd"),
                                       "-l", dir_.host("work/rec.log"), data},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out.find("Unknown option"), std::string::npos) << out;
  std::string check;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD,
                                       dir_.host("work/mixed.prb"), "LAST SESSION", "TRANSIENT_ANALYSIS", "NORMAL",
                                       "1:V(OUT)"},
                                      &check, true),
            0)
      << check << out;
  const std::string log = dir_.read("work/rec.log");
  EXPECT_NE(log.find("\nTrace Add\nV(OUT)\nOK\nFile Exit\n"), std::string::npos) << log;
}

}  // namespace startup_paths_test
}  // namespace
