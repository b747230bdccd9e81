// Data files dropped on the viewer's main window, started in this process
// headless: a file the simulator wrote opens in a plot window as File Open
// opens it (and is recorded as that command), a file that is not there
// shows the usual "Unable to open" box and opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/framework/mdi_frame.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/dropfiles.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/commands/command_language.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/viewer_in_process.h"

namespace {
namespace dropped_files_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

class DroppedFiles : public simulatedfiles::SimulatedSuite<DroppedFiles> {
 public:
  // One transient run: the file opens without asking which analysis or
  // which runs to show.
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_10k.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    fs::copy_file(files_->host("work/sine_10k.dat"), dir_.host("work/sine_10k.dat"));
    // The viewer without a file, recording its commands.
    ASSERT_TRUE(viewer_.Start({"zovad"}));
    ASSERT_EQ(ActiveZovadView(), nullptr);
    ASSERT_EQ(StartCommandLog(dir_.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    if (viewer_.app()) {
      StopCommandLog();
      viewer_.Stop();
    }
    td::ClearDialogScripts();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  // The files dropped as the screen drops them: host names, over the middle
  // of the frame's client area, where the MDI client window lies (it does
  // not take files itself: the drop goes up to the frame). False when no
  // window took the drop.
  bool Drop(const std::vector<std::string>& files) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(viewer_.app()->m_pMainWnd);
    if (!frame || !frame->m_hWndMDIClient) return false;
    RECT client{};
    GetClientRect(frame->m_hWndMDIClient, &client);
    POINT at{client.right / 2, client.bottom / 2};
    ClientToScreen(frame->m_hWndMDIClient, &at);
    const bool taken = kstv::window::PostFileDrop(frame->m_hWndMDIClient, at, files);
    td::RunUntilIdle();
    return taken;
  }
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  viewerinprocess::InProcessViewer viewer_;
};

TEST_F(DroppedFiles, ADroppedDataFileOpensInAPlotWindowAsFileOpenOpensIt) {
  const std::string file = dir_.host("work/sine_10k.dat");
  ASSERT_TRUE(Drop({file})) << "the main window did not take the drop";
  ZAzizeVode* view = ActiveZovadView();
  ASSERT_NE(view, nullptr) << "no plot window opened on the dropped file";
  EXPECT_EQ(g_plotWindowList.Count(), 1);
  // The document holds the file as its full name: the host path read on
  // drive C:, which maps to "/" (the same name the test folder gives).
  EXPECT_EQ(std::string(view->Document()->GetPathName()), dir_.win("work/sine_10k.dat"));
  ASSERT_EQ(view->Document()->dataFiles.size(), 1u);
  // The circuit's one analysis is a .TRAN run: the window shows it.
  EXPECT_EQ(view->Document()->analysisLetter, 'T');
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  // The open went the application's road: it is recorded as File Open of
  // the name as dropped, accepted.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"File Open", file, "OK"}));
}

TEST_F(DroppedFiles, ADroppedFileThatIsNotThereShowsTheOpenFailureAndOpensNothing) {
  const std::string file = dir_.host("work/nothere.dat");
  ASSERT_TRUE(Drop({file})) << "the main window did not take the drop";
  // The data-file reader's own box, caption "Kestrava", naming the file as
  // it was given; nothing else.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Kestrava|Unable to open \"" + file + "\"");
  EXPECT_EQ(ActiveZovadView(), nullptr);
  EXPECT_EQ(g_plotWindowList.Count(), 0);
}

}  // namespace dropped_files_test
}  // namespace
