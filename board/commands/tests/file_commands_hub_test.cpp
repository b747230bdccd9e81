// The open command on the real application manager (quenta): the design
// manager, a peer program registered as "Ploveth", is told of the board
// file opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/commands/file_commands.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

namespace file_commands_hub_test {

namespace td = kstv::testdriver;

class Window : public PCBToolHost {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
};

class OpenOnTheHub : public hub_peer::HubPeerTest {};

TEST_F(OpenOnTheHub, TheDesignManagerHearsOfTheBoardOpened) {
  StartHubAndRegister();
  const std::string log = dir_.host("work/ploveth.log");
  ASSERT_NE(StartPeerAs("Ploveth", log), 0u);
  dir_.write("work/b.tza", "LINE/0,0,1,1\n");
  PCBDesign design(dir_.win("work/b.tza").c_str());
  Window window;
  PCBWindowCanvas canvas(&design, &window);
  PCBOpenBoardCommand open(&canvas, dir_.win("work/b.tza").c_str());
  open.RunState();
  const std::string want = "DSNMGR_WKS_FILE_OPEN " + dir_.win("work/b.tza");
  std::vector<std::string> got;
  td::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& line : kstv::testing::ReadLines(log)) {
          const std::size_t at = line.find("DSNMGR_");
          if (line.rfind("RECV ", 0) == 0 && at != std::string::npos) got.push_back(line.substr(at));
        }
        return !got.empty();
      },
      20000);
  EXPECT_EQ(got, std::vector<std::string>{want});
}

}  // namespace file_commands_hub_test
