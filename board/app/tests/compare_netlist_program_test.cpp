// Compare to Netlist by menu in trazelon with the real hub: the board made
// from examples/designs/layout.sch (its netlist through kstv-schtool, the
// board through kstv-boardtool), then the design changed (R1 renamed R7, a
// net OUT2 made of U1's unused output pin 6 and R3's pin 1, taken from IN)
// and netlisted again.
// The comparison dialog says forward changes are pending and shows the
// netlist's time as the C library's asctime does (checked with Python's
// time.asctime); Preview, Apply: the saved board has R7 and the net and
// its forward status the netlist's stamp, and the forward report beside it
// is dated by the suite's clock (fixed; checked with time.asctime).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "board/app/main_frame.h"
#include "board/app/pcb_app.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/netlist_compare_dialog.h"
#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace compare_netlist_program_test {

namespace td = kstv::testdriver;

std::string ItemText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Every occurrence of from in text replaced by to; the count replaced.
int ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  int count = 0;
  for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

class CompareNetlistProgram : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    HubPeerTest::SetUp();
    td::ClearDialogScripts();
    // The footprints of the design's packages, for the board tool and the
    // program alike, named plainly and found along LIBPATH.
    dir_.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + dir_.win("work/libraries") +
                                       "\n[TRAZELON FOOTPRINTS]\nLIB1=footprints_board.flb\n"
                                       "[PART LIBS]\nLIB1=layout [.slb, .plb]\n");
  }
  void TearDown() override {
    trazelon_program::StopProgram(app_);
    HubPeerTest::TearDown();
  }
  // The netlist of the design in work/designs, through kstv-schtool.
  void Netlist() {
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "kstv-schtool", "netlist",
                                         dir_.host("work/designs/layout.sch"), "trazelon",
                                         dir_.host("work/designs/layout.nlf")},
                                        &out),
              0)
        << out;
  }

  PCBApp* app_ = nullptr;
};

TEST_F(CompareNetlistProgram, ForwardChangesOfTheDesignReachTheBoardByMenu) {
  for (const char* program : {"kstv-schtool", "kstv-boardtool"})
    ASSERT_TRUE(std::filesystem::exists(hub_peer::BinDir() + program)) << "not built: " << program;
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3 (python3)");
  std::filesystem::create_directories(dir_.host("work/designs"));
  std::filesystem::create_directories(dir_.host("work/libraries"));
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  for (const char* name : {"designs/layout.sch", "designs/layout.xrf", "libraries/layout.slb", "libraries/layout.plb",
                           "libraries/footprints_board.flb"})
    std::filesystem::copy_file(examples + name, dir_.host(std::string("work/") + name));
  Netlist();
  // The netlist names its package library relative to its own folder; the
  // board tool runs from this test's working folder and finds it there.
  ASSERT_NE(dir_.read("work/designs/layout.nlf").find("*localLib \"..\\libraries\\layout.plb\""), std::string::npos);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "kstv-boardtool", "netlist",
                                       dir_.host("work/designs/layout.nlf"), dir_.host("work/designs/layout.tza")},
                                      &out),
            0)
      << out;
  const std::string loaded = dir_.read("work/designs/layout.tza");
  ASSERT_EQ(loaded.find("OUT2"), std::string::npos);
  // U1 is the library's DIP14 (all 14 pins, its output pin 6 on no net),
  // not one made up in the board from the five pins the nets name.
  ASSERT_EQ(loaded.find("*footprint DIP14"), std::string::npos) << out << loaded;
  // The parts carry their packages from the netlist's library (a part
  // named by its footprint would be deleted and added again by the
  // comparison).
  ASSERT_NE(loaded.find("*component 7400 DIP14 U1 "), std::string::npos) << loaded;

  StartHub();
  bool started = false;
  app_ = trazelon_program::StartProgram({dir_.win("work/designs/layout.tza")}, &started);
  ASSERT_TRUE(started);
  ASSERT_NE(GetActiveBoardDoc(), nullptr);

  // The design changes: R1 is R7; U1B's output, pin 6 (marked as not
  // connected before, free on the board), and R3's pin 1 (on IN before)
  // form the net OUT2.
  std::string design = dir_.read("work/designs/layout.sch");
  ASSERT_EQ(ReplaceAll(design, "REFDES=R1\n", "REFDES=R7\n"), 1);
  ASSERT_EQ(ReplaceAll(design, "PKGREF=R1\n", "PKGREF=R7\n"), 1);
  ASSERT_EQ(ReplaceAll(design, "40 336 hln 100 LABEL=IN", "40 336 hln 100 LABEL=OUT2"), 2);
  ASSERT_EQ(ReplaceAll(design, "240 206 hln 100 LABEL=$D_NC", "240 206 hln 100 LABEL=OUT2"), 2);
  dir_.write("work/designs/layout.sch", design);
  Netlist();
  const std::string netlist = dir_.read("work/designs/layout.nlf");
  ASSERT_NE(netlist.find("*net OUT2\n+ U1.6\n+ R3.1\n"), std::string::npos) << netlist;
  ASSERT_NE(netlist.find(" R7\n"), std::string::npos) << netlist;
  std::string created;
  ASSERT_EQ(kstv::testing::RunCapture({python, "-c",
                                       "import os,sys,time; "
                                       "sys.stdout.write(time.asctime(time.localtime(os.path.getmtime(sys.argv[1]))))",
                                       dir_.host("work/designs/layout.nlf")},
                                      &created),
            0);

  td::CommonDialogAnswer chosen;
  chosen.files = {dir_.win("work/designs/layout.nlf")};
  td::QueueCommonDialogAnswer(chosen);
  std::string verdict, netlistTime, netlistPath;
  td::QueueDialogScript([&](HWND dialog) {
    verdict = ItemText(dialog, CompareNetlistDialog::kMessageId);
    netlistTime = ItemText(dialog, CompareNetlistDialog::kNetlistTimeId);
    netlistPath = ItemText(dialog, CompareNetlistDialog::kNetlistPathId);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  int reviews = 0;
  td::QueueDialogScript([&](HWND dialog) {
    ++reviews;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  HWND frame = app_->MainFrame()->m_hWnd;
  // The pass is dated by the suite's clock, fixed here.
  constexpr std::int64_t kApplied = 1800000000;
  KernelSetFakeTime(kApplied);
  SendMessage(frame, WM_COMMAND, 32925, 0);
  td::RunUntilIdle();
  KernelClearFakeTime();
  EXPECT_EQ(verdict, "Forward ECO's should be applied to the layout database.");
  EXPECT_EQ(netlistTime, created);
  EXPECT_EQ(reviews, 1);

  SendMessage(frame, WM_COMMAND, 57603, 0);
  td::RunUntilIdle();
  const std::string board = dir_.read("work/designs/layout.tza");
  EXPECT_NE(board.find(" R7 "), std::string::npos);
  EXPECT_EQ(board.find(" R1 "), std::string::npos);
  // The net joins the pin that was free to R3's.
  const std::string::size_type net = board.find("*net OUT2");
  ASSERT_NE(net, std::string::npos) << board;
  const std::string record = board.substr(net, board.find("\n*", net + 1) - net);
  EXPECT_NE(record.find("U1.6"), std::string::npos) << record;
  EXPECT_NE(record.find("R3.1"), std::string::npos) << record;
  const std::string report = dir_.read("work/designs/layout.flg");
  EXPECT_EQ(report.rfind("*Kestrava Forward ECO Report", 0), 0u) << report;
  // The report's date as Python's time.asctime gives the fixed clock.
  std::string dated;
  ASSERT_EQ(kstv::testing::RunCapture({python, "-c",
                                       "import sys,time; sys.stdout.write(time.asctime(time.localtime(1800000000)))"},
                                      &dated),
            0);
  EXPECT_NE(report.find("\nForward ECO's incorporated: " + dated + "\n"), std::string::npos) << report;
  // The board's forward status: applied at the fixed clock, at the
  // netlist's own stamp.
  std::smatch stamp;
  ASSERT_TRUE(std::regex_search(netlist, stamp, std::regex("\\*timestamp: netlist (\\d+)"))) << netlist;
  std::smatch status;
  ASSERT_TRUE(std::regex_search(board, status, std::regex("fcostatus d [^;]*;(\\d+) p [^;]*;(\\d+) e 0\n")))
      << board;
  EXPECT_EQ(status[1].str(), std::to_string(kApplied));
  EXPECT_EQ(status[2].str(), stamp[1].str());
  EXPECT_NE(stamp[1].str(), "0");
}

}  // namespace compare_netlist_program_test
}  // namespace
