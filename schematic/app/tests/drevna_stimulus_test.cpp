// Analysis > Edit Stimuli in the real application on the three-page
// example, through its menu row, with the real hub (quenta, a child of the
// test) and a listener registered as the stimulus editor (kstv-ipc-peer):
// the design's stimulus library is made beside it and the editor is told
// to open it ("File Open\n<library>\nOK", the script format written out by
// hand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_stimulus_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

TEST(DrevnaStimulus, EditStimuliOpensTheDesignsStimulusLibraryInTheStimulusEditor) {
  kstv::testing::TestDir dir;
  kstv::testing::ChildProcesses children;
  unsetenv("PARENT");
  drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
  drevna_program::WriteThreePagesExample(dir);
  ASSERT_GT(children.Spawn({BinDir() + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "three_pages.sch"}, &started);
  ASSERT_TRUE(started);
  ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CEditWindow::MakeCurrent(view->GetEditWindow());
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  // The input ports of the example are left out of the stimulus requests.
  CSchematic* root = context->shownSchematic->Top();
  root->setupFlags &= ~SETUP_AUTOGEN_STIM_EXT_IF_PORTS;

  const std::string log = dir.host("work/tivak.log");
  children.Spawn({BinDir() + "kstv-ipc-peer", "Tivak", log});
  ASSERT_TRUE(td::WaitUntil([&] { return IpcFindProgram("Tivak") != 0; }, 20000)) << "no stimulus editor listener";

  const CommandRow* row = FindCommandRow(33017);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(CommandEnabled(*row, *view));
  view->RunCommand(*row);

  const std::string library = dir.win("work/three_pages.stl");
  std::vector<links_hub::Received> got;
  td::WaitUntil(
      [&] {
        got.clear();
        for (const links_hub::Received& r : links_hub::ReadReceived(log))
          if (r.command == kIpcCmdAppText) got.push_back(r);
        return !got.empty();
      },
      20000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "File Open\n" + library + "\nOK");
  ASSERT_TRUE(dir.exists("work/three_pages.stl"));
  EXPECT_EQ(dir.read("work/three_pages.stl").rfind("* \"three_pages.stl\" written on ", 0), 0u);
  EXPECT_NE(root->analyses->library.lists[CLibrarySetup::kStimuli].find("three_pages.stl"), std::string::npos);

  td::ClearDialogScripts();
  drevna_program::StopProgram(app);
  drevna_program::EndViewerOfDesktop();
  children.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace drevna_stimulus_test
}  // namespace
