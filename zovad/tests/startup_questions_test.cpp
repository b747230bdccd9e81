// The questions a new plot window asks as it starts over a data file the
// simulator wrote with three simulation messages (circuits/ff_setup_three.cir)
// and that has no .prb file of its own, with a zovad.mac beside it: first
// whether to show the messages (the window's set-up), then whether to make
// the .prb file (the definitions read afterwards).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/viewer_in_process.h"

namespace {
namespace startup_questions_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

class StartUpQuestions : public simulatedfiles::SimulatedSuite<StartUpQuestions> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/ff_setup_three.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    viewer_.Stop();
    td::ClearMessageBoxLog();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  viewerinprocess::InProcessViewer viewer_;
};

TEST_F(StartUpQuestions, TheMessagesQuestionComesBeforeTheLocalPrbOffer) {
  fs::copy_file(files_->host("work/ff_setup_three.dat"), dir_.host("work/run.dat"));
  dir_.write("work/zovad.mac", "Twice(a) = a*2\n");
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(viewer_.Start({"zovad", dir_.win("work/run.dat")}));
  ASSERT_NE(ActiveZovadView(), nullptr);
  std::vector<std::string> titles;
  for (const std::string& box : td::MessageBoxLog()) titles.push_back(box.substr(0, box.find('|')));
  EXPECT_EQ(titles, (std::vector<std::string>{"Simulation Messages", "Zovad - Local .PRB file does not exist"}));
  EXPECT_FALSE(fs::exists(dir_.host("work/run.prb"))) << "answered No, yet made";
}

}  // namespace startup_questions_test
}  // namespace
