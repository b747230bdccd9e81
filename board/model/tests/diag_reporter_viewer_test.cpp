// The board reporter's messages as the message viewer receives them:
// through the real hub (quenta) to its test peer (kstv-ipc-peer) registered
// as the viewer ("Noxlume"), which logs each record. The expected records
// are the viewer protocol's layout filled in by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/board_seams.h"
#include "schematic/libfiles/package_def.h"
#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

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

// A board with problems of kinds 2 and 4, placed in turn: every kind-2
// record comes first, then every kind-4 one, each kind's names in the
// order the components list them (sorted ignoring case); each record's
// action is the fix request for its kind and name. Quiet, no box; asked
// for no records, none is sent. The texts and help ids (27029 = 0x6995,
// 27031 = 0x6997) are the string table's, filled in by hand.
TEST_F(ReporterToViewer, FootprintProblemsGoKindByKind) {
  StartHubAndRegister();
  const std::string log = dir_.host("work/viewer.log");
  ASSERT_NE(StartPeerAs(kMessageViewerName, log), 0u);
  const std::string path = "/boards/amp.tza";
  CMessageViewerClient client(nullptr, nullptr, path.c_str());
  CMessageViewerClient* before = BoardDiagReporter().SetViewerClient(&client);
  BoardSeams seams;
  PCBDesign design(path.c_str());
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &seams.canvas;
  int counter = 0;
  // (package, footprint, refdes, flags): kinds 4, 2, 4, 2.
  const struct {
    const char* package;
    const char* footprint;
    const char* refdes;
    std::uint32_t flags;
  } placed[] = {{"RES", "AXIAL", "R1", PCB_COMP_DEFAULT_USED},
                {"IC", "SO8_X", "U1", PCB_COMP_SYNTHESIZED},
                {"CAP", "RAD", "C1", PCB_COMP_DEFAULT_USED},
                {"IC2", "dip9", "U2", PCB_COMP_SYNTHESIZED}};
  for (const auto& p : placed) {
    PCBFootprint* footprint = design.AdoptFootprint(std::make_unique<PCBFootprint>(p.footprint));
    CPackageDef* package = design.AdoptPackage(std::make_unique<CPackageDef>(p.package, nullptr, nullptr));
    auto* binding = new PCBFootprintBinding(package, footprint);
    design.GetComponentSources().bindings.push_back(binding);
    auto* component = new PCBComponent(0.0, 0.0, binding, p.refdes, design.GetLayerTable()->GetTop(), &ctx);
    *component->GetFlagWord() |= p.flags;
    design.AddReadItem(&counter, component);
  }
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_TRUE(design.ReportFootprintProblems(0, 1));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_TRUE(design.ReportFootprintProblems(1, 1));
  BoardDiagReporter().SetViewerClient(before);

  std::vector<std::string> records;
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return (records = DisplayRecords(log)).size() >= 4; }, 10000))
      << "the viewer heard " << records.size() << " messages, not four";
  const std::string head = std::string("CMD~=MW_DISPLAY\nAPP~=") + client.GetAppName() + "\nDES~=" + path +
                           "\nHLP~=" + client.GetHelpPath() + "\n";
  auto record = [&](const char* id, const std::string& text, int kind, const char* name) {
    return head + "SEV~=ERROR\nHID~=" + id + "\nTXT~=" + text + "\nEXT~=\"\"CMD~=~fixFP \"" + path + "\"  " +
           std::to_string(kind) + " \"" + name + "\"~OBJ~=" + path + "\nTGT~=Trazelon\nFLG~=1";
  };
  const std::vector<std::string> expected = {
      record("6995", "Cannot find specified footprint: dip9.", 2, "dip9"),
      record("6995", "Cannot find specified footprint: SO8_X.", 2, "SO8_X"),
      record("6997", "Footprint not found, will use default footprint from package 'CAP'.", 4, "CAP"),
      record("6997", "Footprint not found, will use default footprint from package 'RES'.", 4, "RES"),
  };
  EXPECT_EQ(records, expected);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  // Not quiet: the box that sends the user to the viewer.
  EXPECT_TRUE(design.ReportFootprintProblems(0, 0));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Double click on an error to resolve the problem."),
            std::string::npos);
  kstv::testdriver::ClearMessageBoxLog();
  PCBDesign empty;
  EXPECT_FALSE(empty.ReportFootprintProblems(1, 0));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

}  // namespace diag_reporter_viewer_test
}  // namespace
