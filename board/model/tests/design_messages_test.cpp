// What the design asks of the objects it holds: the message viewer's next
// message for the board editor, through the real hub (quenta) to the hub's
// test peer (kstv-ipc-peer) registered as the viewer ("Noxlume"), which logs
// each record it receives; and the size of the open footprint library. The
// expected record is the viewer protocol's layout filled in by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/pcb_design.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace design_messages_test {

// The texts of the command-30 records in the peer's log ("RECV <command>
// <capacity> <length> <text>", the text taken by its length: it holds line
// ends).
std::vector<std::string> ReadRecords(const std::string& log) {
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
    if (command == kIpcCmdAppText) out.push_back(bytes.substr(start, length));
    at = start + length;
  }
  return out;
}

std::vector<std::string> LocateRecords(const std::string& log) {
  std::vector<std::string> out;
  for (const std::string& r : ReadRecords(log))
    if (r.rfind("CMD~=MW_LOCATE\n", 0) == 0) out.push_back(r);
  return out;
}

using DesignMessages = hub_peer::HubPeerTest;

TEST_F(DesignMessages, TheNextMessageIsAskedOfTheViewerOnlyThroughTheDesignsClient) {
  StartHubAndRegister();
  const std::string log = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs(kMessageViewerName, log), 0u);

  PCBDesign design;
  EXPECT_EQ(design.GetMessageViewerClient(), nullptr);
  design.LocateNextMessage();  // no client: nothing goes out

  design.SetMessageViewerClient(std::make_unique<CMessageViewerClient>(nullptr, nullptr, "board.tza"));
  CMessageViewerClient* client = design.GetMessageViewerClient();
  ASSERT_NE(client, nullptr);
  ASSERT_STRNE(client->GetAppName(), "") << "the test's instance name did not come from the hub";
  design.LocateNextMessage();
  EXPECT_EQ(client->GetLastResult(), 1);

  std::vector<std::string> located;
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return !(located = LocateRecords(log)).empty(); }, 10000))
      << "the viewer heard no locate record";
  const std::string expected = std::string("CMD~=MW_LOCATE\nAPP~=") + client->GetAppName() +
                               "\nDES~=board.tza\nTXT~=NEXT\nTYPE~=ANY\nTGT~=Trazelon\n";
  ASSERT_EQ(located.size(), 1u) << "the design without a client sent one too";
  EXPECT_EQ(located[0], expected);
  // The design announced itself first, through the same client.
  const std::vector<std::string> all = ReadRecords(log);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].rfind("CMD~=MW_SET_DESIGN\n", 0), 0u) << all[0];
}

// A kept client whose viewer runs, so that the end of a design is told.
class RunningViewer : public KeepingViewerClient {
 public:
  bool IsViewerRunning() override { return true; }
};

// The command word and the design and text fields of a kept record.
std::string Fields(const std::string& record) {
  std::string out;
  for (const char* key : {"CMD~=", "DES~=", "TXT~=", "AR~="}) {
    const std::size_t at = record.find(key);
    if (at == std::string::npos) continue;
    const std::size_t end = record.find('\n', at);
    out += record.substr(at, end == std::string::npos ? std::string::npos : end - at) + " ";
  }
  return out;
}

TEST(DesignViewerNotices, SetRenameAndEndGoThroughTheDesignsClientOnly) {
  PCBDesign design;
  // Without a client each is nothing.
  design.SetViewerDesign("a.tza", nullptr, FALSE);
  design.RenameViewerDesign("b.tza", FALSE);
  design.EndViewerDesign();
  EXPECT_EQ(design.GetMessageViewerClient(), nullptr);

  auto owned = std::make_unique<RunningViewer>();
  RunningViewer* viewer = owned.get();
  viewer->records.clear();
  design.SetMessageViewerClient(std::move(owned));
  design.SetViewerDesign("one.tza", "note", TRUE);
  design.RenameViewerDesign("two.tza", FALSE);
  design.RenameViewerDesign(nullptr, FALSE);  // no new name: nothing told
  design.EndViewerDesign();
  std::vector<std::string> fields;
  for (const std::string& r : viewer->records) fields.push_back(Fields(r));
  // The rename tells the name it had as the text; the end names the design
  // (its text is the common record writer's).
  EXPECT_EQ(fields, (std::vector<std::string>{"CMD~=MW_SET_DESIGN DES~=one.tza TXT~=note AR~=TRUE ",
                                              "CMD~=MW_SET_DESIGN DES~=two.tza TXT~=one.tza AR~=FALSE ",
                                              "CMD~=MW_END_DESIGN DES~=two.tza TXT~=1 "}));
}

TEST(DesignLibrarySize, TheOpenFootprintLibrarysIndexIsCounted) {
  PCBDesign design;
  EXPECT_EQ(design.LibraryFootprintCount(), 0);  // no footprint library opened

  CLibraryFile library(new CFootprintIndex);
  design.SetOpenFootprintLibrary(&library);
  EXPECT_EQ(design.LibraryFootprintCount(), 0);
  for (int i = 0; i < 3; ++i) library.GetIndex()->Add(new CFootprintEntry);
  EXPECT_EQ(design.LibraryFootprintCount(), 3);

  CLibraryFile bare;
  delete bare.index;
  bare.index = nullptr;
  design.SetOpenFootprintLibrary(&bare);
  EXPECT_EQ(design.LibraryFootprintCount(), 0);  // a library file without an index
  design.SetOpenFootprintLibrary(nullptr);
  bare.index = new CFootprintIndex;  // the file's own end walks its index
}

}  // namespace design_messages_test
}  // namespace
