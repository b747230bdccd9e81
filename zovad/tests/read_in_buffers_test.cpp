// The read-in buffer options bn and bs, with the viewer started in this
// process on a data file the simulator wrote: the data file named on the
// command line reads through buffers of the number and size asked for,
// and values out of range leave the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "plot/window/plot_window_list.h"
#include "simulator/datafile/datfile.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/viewer_in_process.h"

namespace {
namespace read_in_buffers_test {

namespace fs = std::filesystem;

class ReadInBuffersOptions : public simulatedfiles::SimulatedSuite<ReadInBuffersOptions> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    fs::copy_file(files_->host("work/temp_divider.dat"), dir_.host("work/temp_divider.dat"));
  }
  void TearDown() override {
    Stop();
    DatSetPageOptions(-1, -1);
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  // Starts the viewer with the options and the data file; the page size
  // and count its open data file got.
  void Start(std::vector<std::string> options, int* size, int* count) {
    options.insert(options.begin(), "zovad");
    options.push_back(dir_.win("work/temp_divider.dat"));
    ASSERT_TRUE(viewer_.Start(options));
    const DataFileEntry* entry = DataFileListHead();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->file, nullptr);
    *size = entry->file->pageSize;
    *count = entry->file->pageCount;
  }
  void Stop() {
    if (!viewer_.app()) return;
    viewer_.Stop();
    // The next tests number their plot windows from A again, before the
    // viewer starts.
    g_plotWindowCounters = PlotWindowCounters{};
  }

  viewerinprocess::InProcessViewer viewer_;
};

TEST_F(ReadInBuffersOptions, ReachTheDataFileNamedOnTheCommandLine) {
  // Buffer sizes by hand: 256 << 6 = 16384, 256 << 0 = 256. Without the
  // options a data file read for viewing has 4 buffers of 4096 bytes.
  const struct {
    std::vector<std::string> options;
    int size, count;
  } cases[] = {
      {{"-bn", "200", "-bs", "7"}, 4096, 4},
      {{"-bs", "6"}, 16384, 4},
      {{"/BN9", "/bs0"}, 256, 9},
      {{}, 4096, 4},
  };
  for (const auto& c : cases) {
    int size = 0, count = 0;
    Start(c.options, &size, &count);
    EXPECT_EQ(size, c.size) << testing::PrintToString(c.options);
    EXPECT_EQ(count, c.count) << testing::PrintToString(c.options);
    Stop();
  }
}

}  // namespace read_in_buffers_test
}  // namespace
