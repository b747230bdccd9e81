// The schematic editor and the message viewer through the real hub
// (quenta, a child of the test): the editor, run in the test's process,
// makes its viewer client at start-up, which starts the built viewer
// (build/bin/noxlume, found beside the hub from NOXLUMECMD's default); an
// error the editor reports with a place (its GOTO command, target
// "Tornvik") is shown there; the viewer's find in design (MW_LOCATE for
// "Tornvik") sends the command back, and the editor centres the page's
// view on the place and shows "ERROR: " and the text in its status bar;
// and when the editor ends, its design's window closes (writing the
// design's message list file) and the viewer, its last program gone, ends
// by itself (a viewer still running is ended by the test).
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_message_viewer_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

class DrevnaMessageViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quenta", "noxlume"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n[Kestrava]\nTornvikCMD=drevna\n");
    drevna_program::WriteThreePagesExample(dir_);
    ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaMessageViewer, AnErrorFoundInTheViewerLeadsBackToItsPlace) {
  const DWORD viewer = IpcFindProgram(kMessageViewerName);
  ASSERT_NE(viewer, 0u) << "the editor's client did not start the viewer";
  ASSERT_NE(app_->GetViewerClient(), nullptr);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CSchematic* design = view->GetPageContext()->shownSchematic;
  ASSERT_NE(design, nullptr);
  CMessageViewerClient* client = design->diagRecord;
  ASSERT_NE(client, nullptr) << "the design has no client while the viewer runs";
  const std::string designPath = client->GetDesign();

  // The design check's error at a place on page 2 (page 1 is shown),
  // through the editor's reporter: the record carries GOTO "<design>"
  // X=1200 Y=900 PAGE=2.
  ASSERT_EQ(view->GetPageContext()->pageNumber, 1);
  ASSERT_EQ(SchDiagReporter().Report(0, "Pin U1.3 is not connected", nullptr, 2, 1200, 900, 0, 0, client, 0,
                                     nullptr),
            1);
  // The viewer's find in design for the target "Tornvik".
  const std::string locate =
      "CMD~=MW_LOCATE\nAPP~=" + std::string(client->GetAppName()) + "\nDES~=" + designPath + "\nHLP~=\nSEV~=INFO\nTGT~=Tornvik";
  char reply[64] = "";
  int size = sizeof reply - 1;
  IpcSend(kIpcCmdAppText, locate.c_str(), HwndFromId(viewer), reply, &size);
  // The command comes back: the editor shows page 2 of the design in the
  // active window, zoomed about the place.
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        CDrevnaView* shown = app_->GetActiveSchematicView();
        return shown && shown->GetPageContext()->pageNumber == 2 &&
               shown->GetPageContext()->shownSchematic == design;
      },
      20000))
      << "the editor was not sent to the place";
  // Then the message's line for the status bar.
  EXPECT_TRUE(td::WaitUntil(
      [&] { return app_->mainFrame->m_statusBar.prompt == "ERROR: Pin U1.3 is not connected"; }, 20000))
      << app_->mainFrame->m_statusBar.prompt;

}

// The editor's end: its window closed, the design's client (kept by the
// list of open designs once the window let the design go) tells the viewer
// the design ended before the program's own client does and the program
// leaves the hub; the viewer (autoclose 1, its default) closes the
// design's window, which saves its message in three_pages.MVL beside the
// design, and with
// no window left it ends.
TEST_F(DrevnaMessageViewer, TheViewerEndsWithTheEditor) {
  ASSERT_NE(IpcFindProgram(kMessageViewerName), 0u) << "the editor's client did not start the viewer";
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CSchematic* design = view->GetPageContext()->shownSchematic;
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->diagRecord, nullptr);
  std::string list = design->diagRecord->GetDesign();
  list = list.substr(0, list.rfind('.')) + ".MVL";
  ASSERT_EQ(list, dir_.win("work/three_pages.MVL"));
  ASSERT_FALSE(dir_.exists("work/three_pages.MVL"));
  // A message for the window to keep (an empty window leaves no file).
  ASSERT_EQ(SchDiagReporter().Report(0, "Pin U1.3 is not connected", nullptr, 2, 1200, 900, 0, 0,
                                     design->diagRecord, 0, nullptr),
            1);
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  EXPECT_TRUE(td::WaitUntil([&] { return dir_.exists("work/three_pages.MVL"); }, 20000))
      << "the design's window in the viewer did not close";
  EXPECT_TRUE(td::WaitUntil([] { return drevna_program::ViewerWindows().empty(); }, 20000))
      << "the viewer stayed after the editor ended";
}

}  // namespace drevna_message_viewer_test
}  // namespace
