// The board reporter's messages as the message viewer receives them:
// through the real hub (quenta) to its test peer (kstv-ipc-peer) registered
// as the viewer ("Noxlume"), which logs each record. The expected records
// are the viewer protocol's layout filled in by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/model/pcb_diag_reporter.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/tests/support/hub_peer.h"

namespace {
namespace diag_reporter_viewer_test {

// The texts of the command-30 records in the peer's log ("RECV <command>
// <capacity> <length> <text>", the text taken by its length: it holds line
// ends) that display a message.
std::vector<std::string> DisplayRecords(const std::string& log) {
  std::vector<std::string> out;
  std::FILE* f = std::fopen(log.c_str(), "rb");
  if (f == nullptr) return out;
  std::string bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  for (std::size_t at = 0; (at = bytes.find("RECV ", at)) != std::string::npos;) {
    int command = 0, capacity = 0, used = 0;
    std::size_t length = 0;
    if (std::sscanf(bytes.c_str() + at, "RECV %d %d %zu %n", &command, &capacity, &length, &used) != 3) break;
    const std::size_t start = at + static_cast<std::size_t>(used);
    const std::string text = bytes.substr(start, length);
    if (command == kIpcCmdAppText && text.rfind("CMD~=MW_DISPLAY\n", 0) == 0) out.push_back(text);
    at = start + length;
  }
  return out;
}

using ReporterToViewer = hub_peer::HubPeerTest;

TEST_F(ReporterToViewer, LocatedUnlocatedInContextAndFootprintMessages) {
  StartHubAndRegister();
  const std::string log = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs(kMessageViewerName, log), 0u);

  const std::string design = "/boards/my board.tza";
  CMessageViewerClient client(nullptr, nullptr, design.c_str());
  ASSERT_STRNE(client.GetAppName(), "") << "the test's instance name did not come from the hub";
  PCBDiagReporter reporter;
  reporter.SetViewerClient(&client);

  // 10323 "@attribute : syntax error: " (attributes.kres), help id 0x2853.
  reporter.ReportAt(10323, 1, 2, "U3");
  reporter.ReportError(10323, "U4");
  reporter.SetContext("U1");
  reporter.SetSubContext(27508);
  reporter.ReportInContext(10323, "@line");
  reporter.ReportFootprintError(design.c_str(), 3, "TO220", nullptr);
  // A request over the viewer's 1024 characters: the box, no record.
  reporter.ReportFootprintError(std::string(1100, 'p').c_str(), 3, "TO220", nullptr);
  reporter.SetViewerClient(nullptr);

  std::vector<std::string> records;
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return (records = DisplayRecords(log)).size() >= 4; }, 10000))
      << "the viewer heard " << records.size() << " messages, not four";
  const std::string head = std::string("CMD~=MW_DISPLAY\nAPP~=") + client.GetAppName() + "\nDES~=" + design +
                           "\nHLP~=" + client.GetHelpPath() + "\n";
  const std::vector<std::string> expected = {
      head + "SEV~=ERROR\nHID~=2853\nTXT~=@attribute : syntax error:  U3\nEXT~=\"\"CMD~=~GOTO \"" + design +
          "\" X=1.000000 Y=2.000000 ~OBJ~=" + design + "\nTGT~=Trazelon\nFLG~=1",
      head + "SEV~=ERROR\nHID~=2853\nTXT~=@attribute : syntax error:  U4\nEXT~=\"\"CMD~=~~OBJ~=" + design +
          "\nTGT~=Trazelon\nFLG~=1",
      head + "SEV~=ERROR\nHID~=2853\nTXT~=@attribute : syntax error:  @line U1  {in File Open} \nEXT~=\"\"CMD~=~~OBJ~=" +
          design + "\nTGT~=Trazelon\nFLG~=1",
      head + "SEV~=ERROR\nHID~=6996\nTXT~=Footprint for package 'TO220' is not assigned.\nEXT~=\"\"CMD~=~fixFP \"" +
          design + "\"  3 \"TO220\"~OBJ~=" + design + "\nTGT~=Trazelon\nFLG~=1",
  };
  EXPECT_EQ(records, expected);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "A failure occured while encoding a footprint error IPC message."),
            std::string::npos);
}

}  // namespace diag_reporter_viewer_test
}  // namespace
