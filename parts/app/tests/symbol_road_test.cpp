// A part made and saved in the real model editor gets its symbol where the
// schematic editor finds it: the hub (quenta), the program `parts` and a
// peer program (kstv-ipc-peer) registered as the schematic editor
// ("Tornvik") on a desktop of the test's own. The texts the test sends run
// in the model editor as a command file would; what the peer received,
// the symbol library and the settings file are read back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace symbol_road_test {

namespace td = kstv::testdriver;

class SymbolRoad : public hub_peer::HubPeerTest {
 protected:
  // The texts of command 30 the peer holds once it holds n of them.
  std::vector<std::string> PeerTexts(std::size_t n) {
    std::vector<std::string> got;
    td::WaitUntil(
        [&] {
          got = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
          return got.size() >= n;
        },
        60000);
    return got;
  }
  std::string Run(const std::vector<std::string>& command) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(command, &out, true), 0) << out;
    return out;
  }
};

// Two parts made with New and saved with Save: the first save makes
// m.slb beside m.lib, lists it in PART LIBS and tells the schematic editor
// the list changed; the second finds it listed and tells it the library
// changed. Each announcement is followed by the close request for the
// file. Expected texts are the messages' formats filled in by hand; the
// symbol is drawn by the schematic editor's own tool and measured with
// Python's zlib alone (pngruns.py).
TEST_F(SymbolRoad, NewPartsSavedGetTheirSymbolsListedAndAnnounced) {
  StartHubAndRegister();
  const DWORD peer = StartPeer();
  ASSERT_NE(peer, 0u);
  // Another library listed already stays first.
  dir_.write("work/kstv.ini", "[PART LIBS]\nLIB1=\"C:\\other\\lib\" [.slb]\n");
  children_.Spawn({hub_peer::BinDir() + "parts", "-I", dir_.host("work/kstv.ini"), dir_.host("work/m.lib")});
  DWORD editor = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = IpcFindProgram("Varad")) != 0; }, 60000))
      << "the model editor did not register as \"Varad\"";

  IpcNotify(kIpcCmdAppText, "Part New_Part\nQ2N2222 NPN\nOK\nPart Save_Part\n", HwndFromId(editor));
  std::vector<std::string> told = PeerTexts(2);
  ASSERT_EQ(told.size(), 2u) << "the schematic editor was not told about the symbol library";
  ASSERT_EQ(told[1].rfind("CloseFile \"", 0), 0u) << told[1];
  const std::string slb = told[1].substr(11, told[1].size() - 12);
  std::string host;
  ASSERT_TRUE(HostPathFromName(slb.c_str(), host)) << slb;
  EXPECT_EQ(host, dir_.host("work/m.slb"));
  EXPECT_EQ(told, (std::vector<std::string>{"LibraryListChanged", "CloseFile \"" + slb + "\""}));

  // The file: the version line, the index naming the symbol, then the
  // bipolar transistor's symbol with its model and its three pins.
  const std::string text = dir_.read("work/m.slb");
  EXPECT_EQ(text.rfind("*version 8.0 0\n@index\nsymloc Q2N2222 ", 0), 0u) << text;
  EXPECT_NE(text.find("*symbol Q2N2222\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MODEL=Q2N2222\n"), std::string::npos) << text;
  for (const char* pin : {" c n ", " b n ", " e n "}) EXPECT_NE(text.find(pin), std::string::npos) << pin;
  // The schematic side's tool reads it and draws ink: the longest runs of
  // drawn pixels, horizontal and vertical, are lines of the body.
  Run({hub_peer::BinDir() + "kstv-schtool", "symbol-png", dir_.host("work/m.slb"), "Q2N2222", dir_.host("work/q.png")});
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::istringstream runs(
      Run({python, kstv::testing::SourceDir() + "/schematic/symedit/tests/pngruns.py", dir_.host("work/q.png")}));
  int w = 0, h = 0, hx = 0, hy = 0, hlen = 0, vx = 0, vy = 0, vlen = 0;
  std::string hk, vk;
  runs >> w >> h >> hk >> hx >> hy >> hlen >> vk >> vx >> vy >> vlen;
  ASSERT_EQ(hk + vk, "hv");
  EXPECT_GE(hlen, 5) << "no horizontal line drawn";
  EXPECT_GE(vlen, 10) << "no vertical line drawn";  // the base bar is 16 units long

  // The entry appended after the other library's, in the format
  // "\"<path without extension>\" [.slb]".
  const std::string stem = slb.substr(0, slb.size() - 4);
  const std::string ini = dir_.read("work/kstv.ini");
  EXPECT_NE(ini.find("LIB1=\"C:\\other\\lib\" [.slb]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LIB2=\"" + stem + "\" [.slb]"), std::string::npos) << ini;

  // A second part saved: the library is listed, so it is not appended
  // again and the schematic editor hears that it changed.
  IpcNotify(kIpcCmdAppText, "Part New_Part\nQ2N3906 PNP\nOK\nPart Save_Part\n", HwndFromId(editor));
  told = PeerTexts(4);
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[2], "LibraryChange \"" + slb + "\"");
  EXPECT_EQ(told[3], "CloseFile \"" + slb + "\"");
  EXPECT_NE(dir_.read("work/m.slb").find("*symbol Q2N3906\n"), std::string::npos);
  EXPECT_EQ(dir_.read("work/kstv.ini").find("LIB3="), std::string::npos);
}

}  // namespace symbol_road_test
}  // namespace
