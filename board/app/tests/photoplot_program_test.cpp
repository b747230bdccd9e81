// File, Photoplot, Plot through the board program's menu, headless, on a
// copy of examples/boards/cam-demo.tza: the job dialog answered with its
// first photoplot job ("Films"), OK to the question of the missing D
// codes. The boxes say what the command did, the aperture log begins with
// the program's name and an empty line, both films are written beside the
// board and gerbv reads from them the flashes and draws worked out by hand
// in board/output/tests/support/cam_demo_expected.py (compared by
// check_cam_outputs.py); the layers show as before. With the real hub,
// View Messages sends the message viewer (the hub's test peer registered
// as "Noxlume") the record that brings it to the top for the board.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/pcb_design.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/links/tests/links_hub.h"

using namespace trazelon_program;

namespace {
namespace photoplot_program_test {

namespace td = kstv::testdriver;

constexpr UINT kPlot = 32897;
constexpr UINT kViewMessages = 32868;

class PhotoplotProgram : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseDesktop(app); }
  kstv::testing::TestDir dir;
  PCBApp* app = nullptr;
};

TEST_F(PhotoplotProgram, PlotOfFilmsThroughTheMenuWritesTheLogAndFilmsGerbvReadsAsWorkedOut) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("gerbv").empty(), "gerbv (gerbv)");
  setenv("KSTV_DISPLAY", "headless", 1);
  PrepareDesktop(dir);
  dir.write("work/cam-demo.tza", ExampleBoardText("cam-demo.tza"));
  bool started = false;
  app = StartProgram({dir.win("work/cam-demo.tza")}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCore()->GetDesign();
  ASSERT_NE(design, nullptr);
  const std::vector<std::uint32_t> before = LayerStateWords(design);

  std::string caption;
  td::QueueDialogScript([&](HWND hwnd) {
    caption = DialogCaption(hwnd);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  td::QueueMessageBoxAnswer(1);
  // Without a hub the program said so as it started.
  td::ClearMessageBoxLog();
  ASSERT_TRUE(td::PickMenuItem(app->MainFrame()->m_hWnd, "&File/P&hotoplot/&Plot..."));
  td::RunUntilIdle();
  EXPECT_EQ(caption, "Photoplot");
  EXPECT_EQ(LayerStateWords(design), before);

  const std::vector<std::string>& boxes = td::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("There are apertures which do not have DCodes defined."), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("|Apertures automatically generated"), std::string::npos) << boxes[1];
  const std::string log = dir.read("work/cam-demo.glg");
  EXPECT_EQ(log.rfind("Kestrava Trazelon written on ", 0), 0u) << log;
  EXPECT_NE(log.find("\n\nDCODE  USAGE    SHAPE"), std::string::npos) << log;
  // One row per aperture the job's layers need: the fourteen worked out by
  // hand for "Films" in board/commands/tests/photoplot_commands_test.cpp.
  std::istringstream rows(log.substr(log.find("\n\nDCODE") + 2));
  std::string row;
  std::getline(rows, row);
  int defined = 0;
  while (std::getline(rows, row) && !row.empty()) defined += row.rfind("D", 0) == 0 ? 1 : 0;
  EXPECT_EQ(defined, 14) << log;
  EXPECT_NE(log.find("\nJob Title:  Films\n"), std::string::npos) << log;
  ReleaseDesktop(app);
  app = nullptr;

  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/board/output/tests/support/check_cam_outputs.py",
                                       "films", "cam-demo", dir.host("work/cam-demo.g01"),
                                       dir.host("work/cam-demo.g02")},
                                      &out, true, 300000),
            0)
      << out;
}

class ViewMessagesProgram : public hub_peer::HubPeerTest {
 protected:
  void TearDown() override {
    ReleaseDesktop(app_);
    HubPeerTest::TearDown();
  }
  PCBApp* app_ = nullptr;
};

TEST_F(ViewMessagesProgram, ViewMessagesBringsTheViewerToTheTopForTheBoard) {
  setenv("KSTV_DISPLAY", "headless", 1);
  StartHub();
  const std::string viewerLog = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs(kMessageViewerName, viewerLog), 0u);
  dir_.write("windows/kstv.ini", "");
  dir_.write("work/cam-demo.tza", ExampleBoardText("cam-demo.tza"));
  bool started = false;
  app_ = StartProgram({dir_.win("work/cam-demo.tza")}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  CMessageViewerClient* client = view->GetCore()->GetDesign()->GetMessageViewerClient();
  ASSERT_NE(client, nullptr);
  const std::string expected = std::string("CMD~=MW_ON_TOP\nAPP~=") + client->GetAppName() + "\nDES~=";
  ASSERT_TRUE(td::PickMenuItem(app_->MainFrame()->m_hWnd, "&File/&View Messages\tF10"));
  td::RunUntilIdle();
  std::vector<std::string> onTop;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        onTop.clear();
        for (const links_hub::Received& got : links_hub::ReadReceived(viewerLog))
          if (got.command == kIpcCmdAppText && got.text.rfind("CMD~=MW_ON_TOP\n", 0) == 0) onTop.push_back(got.text);
        return !onTop.empty();
      },
      10000))
      << "the viewer heard no MW_ON_TOP";
  ASSERT_EQ(onTop.size(), 1u);
  // The record's layout: the command, the program's instance and the
  // design the board window shows, each on its line.
  EXPECT_EQ(onTop[0].rfind(expected, 0), 0u) << onTop[0];
  const std::string design = onTop[0].substr(expected.size());
  EXPECT_NE(design.find("cam-demo"), std::string::npos) << onTop[0];
  EXPECT_EQ(design.back(), '\n');
}

}  // namespace photoplot_program_test
}  // namespace
