// The layout editor and the text editor reached through the real hub
// (quenta, a child of the test): Run Layout Editor for the board editor's
// own format makes the missing netlist and tells a listener registered as
// the board editor (kstv-ipc-peer) to open the design; the logic-synthesis
// tool and the optimizer, found running as listeners, are told to open the
// design and its optimizer file (the optimizer after the simulation netlist
// is written); pushing into a logic description starts the text editor (a
// script that records its arguments) on the file at the line after the
// procedure's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/flow/back_annotation.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/dsl_file.h"
#include "schematic/objects/block_instance.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_tool_hub_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

// Whether the listener's log holds text within 20 s; the whole log in
// *whole.
bool LogHolds(const std::string& log, const std::string& text, std::string* whole) {
  const bool found = td::WaitUntil(
      [&] {
        std::string all;
        for (const std::string& line : kstv::testing::ReadLines(log)) all += line + "\n";
        return all.find(text) != std::string::npos;
      },
      20000);
  whole->clear();
  for (const std::string& line : kstv::testing::ReadLines(log)) *whole += line + "\n";
  return found;
}

class DrevnaToolHub : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("PARENT");
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n");
    drevna_program::WriteThreePagesExample(dir_);
    ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    savedFormat_ = g_layoutFormat.m_value;
    savedEditor_ = g_inkvaretCmd.m_value;
    savedWait_ = g_waitForApp.m_value;
  }
  void TearDown() override {
    g_layoutFormat.Set(savedFormat_.c_str());
    g_inkvaretCmd.Set(savedEditor_.c_str());
    g_waitForApp.m_value = savedWait_;
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  CPageEditContext* Context() { return view_->GetPageContext(); }
  // A listener registered under name, logging to log: whether it did
  // within 20 s.
  bool StartListener(const std::string& name, const std::string& log) {
    children_.Spawn({BinDir() + "kstv-ipc-peer", name, log});
    return !hub_peer::RegistrationLine(log, 20000).empty();
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
  std::string savedFormat_, savedEditor_;
  double savedWait_ = 0;
};

// The netlist is missing: it is made first (the design left unpackaged),
// then the board editor, found running, gets "File Open" with the root
// design's file.
TEST_F(DrevnaToolHub, BoardEditorOpensTheDesignAfterTheNetlistIsMade) {
  const std::string log = dir_.host("work/board.log");
  ASSERT_TRUE(StartListener("Trazelon", log));
  g_layoutFormat.Set("TRAZELON");
  dir_.write("work/three_pages.xrf", "");
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app_->schematicCommands->OnRunLayoutEditor(Context()), 0) << td::MessageBoxLog().size();
  EXPECT_TRUE(dir_.exists("work/three_pages.pcb"));
  std::string whole;
  EXPECT_TRUE(LogHolds(log, "File Open\n" + dir_.win("work/three_pages.sch") + "\nOK", &whole)) << whole;
}

// The logic-synthesis tool, found running, is told to open the root
// design's schematic file; nothing is asked of the user for a saved design.
TEST_F(DrevnaToolHub, LogicSynthesisOpensTheDesign) {
  const std::string log = dir_.host("work/synthesis.log");
  ASSERT_TRUE(StartListener("Kavro", log));
  EXPECT_EQ(app_->schematicCommands->OnRunKavro(Context()), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  std::string whole;
  EXPECT_TRUE(LogHolds(log, "File Open\n" + dir_.win("work/three_pages.sch") + "\nOK", &whole)) << whole;
}

// The optimizer: the simulation netlist is missing, so it is written (the
// simulator interface's file beside the design), then the optimizer, found
// running, is told to open the root design's ".opt" file.
TEST_F(DrevnaToolHub, OptimizerOpensTheOptimizerFileAfterTheNetlist) {
  const std::string log = dir_.host("work/optimizer.log");
  ASSERT_TRUE(StartListener("Devuzerev", log));
  ASSERT_FALSE(dir_.exists("work/three_pages.cir"));
  EXPECT_EQ(app_->schematicCommands->OnRunDevuzerev(Context()), 0);
  EXPECT_TRUE(dir_.exists("work/three_pages.cir"));
  std::string whole;
  EXPECT_TRUE(LogHolds(log, "File Open\n" + dir_.win("work/three_pages.opt") + "\nOK", &whole)) << whole;
}

// The skeleton's edit line plus one reaches the text editor as "/G<n>"
// after the file, as the reader of the file finds the line.
TEST_F(DrevnaToolHub, TextEditorOpensTheModelAtItsProcedure) {
  g_waitForApp.m_value = 0;
  dir_.write("work/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + dir_.host("work/editor.txt") + "\"\n");
  chmod(dir_.host("work/editor.sh").c_str(), 0755);
  g_inkvaretCmd.Set(dir_.win("work/editor.sh").c_str());
  dir_.write("work/alu.dsl", "\" an earlier procedure\nPROCEDURE other ( INPUT q );\nBEGIN\nEND other;\n");
  auto block = std::make_unique<CBlockInstance>();
  block->AddBlockPin(0, 10, "A", 'i');
  block->AddBlockPin(50, 10, "Y", 'o');
  Context()->selection.Add(block.get(), 0);
  const auto seen = block_dialog_answers::QueueSetUpBlockAnswer("alu.dsl");
  app_->schematicCommands->OnPush(Context());
  EXPECT_TRUE(seen->shown) << "no Set Up Block on the push";
  Context()->selection.Clear();
  ASSERT_TRUE(td::WaitUntil([&] { return dir_.exists("work/editor.txt") && !dir_.read("work/editor.txt").empty(); },
                            20000));
  // The procedure as the description-file reader finds it.
  CDslFile file(dir_.win("work/alu.dsl").c_str());
  ASSERT_NE(file.FindProcedure("alu"), nullptr);
  CPinSpecList ports;
  EXPECT_EQ(file.ReadProcedurePorts("alu", &ports), 0);
  EXPECT_EQ(ports.size(), 2u);
  // The skeleton's line that asks for the code, numbered from 1 as grep -n
  // numbers it; the editor goes to the line after it.
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host("work/alu.dsl"));
  int askLine = 0;
  for (std::size_t i = 0; i < lines.size() && !askLine; ++i)
    if (lines[i].find("add your DSL code below") != std::string::npos) askLine = static_cast<int>(i) + 1;
  ASSERT_GT(askLine, 6);  // below the earlier procedure and the new header
  const std::string arguments = dir_.read("work/editor.txt");
  EXPECT_EQ(arguments.rfind(dir_.win("work/alu.dsl") + "\n/G" + std::to_string(askLine + 1) + "\n", 0), 0u)
      << arguments;
}

// The program becoming active again looks for the board editor's change
// orders of the design its current window shows: the posted back
// annotation comes back through the hub and asks the first sync question
// (the design was never netlisted for the board editor); Cancel leaves the
// design as it was. Activation that moves between the program's own
// windows asks nothing.
TEST_F(DrevnaToolHub, TheProgramBecomingActiveLooksForTheLayoutsChangeOrders) {
  dir_.write("work/three_pages.bco", "*Kestrava backwardECO\n*refrename 1\nU1 U10\n");
  auto asked = [] {
    for (const std::string& box : td::MessageBoxLog())
      if (box.find("The schematic and layout may not be in sync.") != std::string::npos) return true;
    return false;
  };
  td::ClearMessageBoxLog();
  SetActiveWindow(app_->mainFrame->m_hWnd);
  td::RunUntilIdle();
  EXPECT_FALSE(asked()) << "the program was active already";

  SetActiveWindow(nullptr);
  td::RunUntilIdle();
  td::QueueMessageBoxAnswer(IDCANCEL);
  SetActiveWindow(app_->mainFrame->m_hWnd);
  // Sent round through the hub: counted busy until it comes back.
  EXPECT_EQ(BackAnnotationBusyCount(), 1);
  EXPECT_TRUE(td::WaitUntil(asked, 20000)) << "no back annotation question after the program became active";
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/three_pages.bco"), "*Kestrava backwardECO\n*refrename 1\nU1 U10\n");
  EXPECT_FALSE(dir_.exists("work/three_pages.blg")) << "nothing was applied";
  EXPECT_EQ(BackAnnotationBusyCount(), 0);

  // Nothing is sent round, and nothing said, while the layout has nothing
  // to give: no change orders beside the design, or a board editor row
  // that cannot name its files (opening a design warns of that one; every
  // activation does not).
  CToolInterface* row = GetToolInterfaceList() ? GetToolInterfaceList()->FindByName("TRAZELON") : nullptr;
  ASSERT_NE(row, nullptr);
  const struct {
    const char* what;
    std::function<void()> arrange;
  } quiet[] = {
      {"no change orders", [&] { std::remove(dir_.host("work/three_pages.bco").c_str()); }},
      {"a row without its extension",
       [&] {
         dir_.write("work/three_pages.bco", "*Kestrava backwardECO\n*refrename 1\nU1 U10\n");
         row->SetExt("");
       }},
  };
  for (const auto& c : quiet) {
    c.arrange();
    SetActiveWindow(nullptr);
    td::RunUntilIdle();
    td::ClearMessageBoxLog();
    SetActiveWindow(app_->mainFrame->m_hWnd);
    EXPECT_EQ(BackAnnotationBusyCount(), 0) << c.what << ": a back annotation was sent round";
    td::RunUntilIdle();
    EXPECT_TRUE(td::MessageBoxLog().empty()) << c.what << ": " << td::MessageBoxLog().front();
  }
  row->SetExt(".pcb");
}

}  // namespace drevna_tool_hub_test
}  // namespace
