// The link a document's design has to the message viewer: with the real hub
// (quenta) and its test peer (kstv-ipc-peer) registered as the viewer
// ("Noxlume"), a new and an opened board each announce their design under
// the schematic editor's help file; a program the hub does not know gives
// its designs no link and shows no box. The expected records are the
// viewer protocol's layout written out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/document/pcb_doc.h"
#include "board/model/pcb_design.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/framework/app.h"
#include "platform/framework/doctemplate.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace pcb_doc_link_test {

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

class DocumentLink : public hub_peer::HubPeerTest {
 protected:
  DocumentLink() : docTemplate_(129, RUNTIME_CLASS(PCBDoc), nullptr, nullptr) { docTemplate_.LoadTemplate(); }
  void Adopt(PCBDoc* doc) {
    doc->m_pDocTemplate = &docTemplate_;
    doc->m_bAutoDelete = FALSE;
  }
  CWinApp app_{"doclink"};
  CMultiDocTemplate docTemplate_;
};

TEST_F(DocumentLink, ANewAndAnOpenedBoardAnnounceTheirDesignToTheViewer) {
  StartHubAndRegister();
  const std::string log = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs(kMessageViewerName, log), 0u);

  PCBDoc fresh;
  Adopt(&fresh);
  fresh.SetTitle("unnamedTZA1");
  ASSERT_TRUE(fresh.OnNewDocument());
  dir_.write("work/my board.tza", "");
  PCBDoc opened;
  Adopt(&opened);
  ASSERT_TRUE(opened.OnOpenDocument(dir_.win("work/my board.tza").c_str()));

  std::vector<std::string> records;
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return (records = ReadRecords(log)).size() >= 2; }, 10000))
      << "the viewer heard " << records.size() << " records, not two";
  ASSERT_EQ(records.size(), 2u);
  PCBDoc* docs[] = {&fresh, &opened};
  for (std::size_t i = 0; i < 2; ++i) {
    PCBDesign* design = docs[i]->GetDesign();
    ASSERT_NE(design, nullptr);
    const CMessageViewerClient* link = design->GetMessageViewerClient();
    ASSERT_NE(link, nullptr) << design->GetPath();
    ASSERT_STRNE(link->GetAppName(), "") << "the test's instance name did not come from the hub";
    // The help file lives beside the program.
    const std::string help = link->GetHelpPath();
    ASSERT_GT(help.size(), 13u);
    EXPECT_EQ(help.substr(help.size() - 13), "\\drevnaer.hlp") << help;
    const std::string expected = std::string("CMD~=MW_SET_DESIGN\nAPP~=") + link->GetAppName() + "\nDES~=" +
                                 design->GetPath() + "\nHLP~=" + help + "\nTXT~=\nAR~=FALSE\n";
    EXPECT_EQ(records[i], expected);
  }
  EXPECT_EQ(opened.GetDesign()->GetPath(), dir_.win("work/my board.tza"));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(DocumentLink, AProgramTheHubDoesNotKnowGivesItsDesignsNoLink) {
  ASSERT_LE(IpcOwnId(), 0);
  PCBDoc fresh;
  Adopt(&fresh);
  fresh.SetTitle("unnamedTZA1");
  ASSERT_TRUE(fresh.OnNewDocument());
  ASSERT_NE(fresh.GetDesign(), nullptr);
  EXPECT_EQ(fresh.GetDesign()->GetMessageViewerClient(), nullptr);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

}  // namespace pcb_doc_link_test
}  // namespace
