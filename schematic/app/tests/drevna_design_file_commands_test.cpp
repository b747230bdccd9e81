// The design-file operations of the schematic command object in the running
// program: a schematic file opened into a window (a missing file or folder
// is shown with its path, nothing is opened), and the count of untitled
// designs that File > New raises while each new design keeps the number of
// its document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_design_file_commands_test {

namespace td = kstv::testdriver;

class DrevnaDesignFileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    bool started = false;
    app_ = drevna_program::StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  std::vector<CDrevnaDoc*> Documents() {
    std::vector<CDrevnaDoc*> documents;
    for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p;)
      documents.push_back(dynamic_cast<CDrevnaDoc*>(app_->schematicTemplate->GetNextDoc(p)));
    return documents;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaDesignFileCommands, AFileOrFolderThatIsNotThereIsShownWithItsPathAndNothingOpens) {
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CEditWindow* window = view->GetEditWindow();
  EXPECT_EQ(app_->schematicCommands->OpenSchematicFile(window, view->GetPageContext(), nullptr, window), -1);
  EXPECT_EQ(app_->schematicCommands->OpenSchematicFile(window, view->GetPageContext(), "", window), -1);
  // The texts of 2647 and 821 (each ending in a blank) with the path as
  // given; the window the open was for keeps its untitled design.
  struct Case {
    std::string path;
    std::string box;
  };
  const std::string missing = dir_.win("work/none.sch");
  const std::string noFolder = dir_.win("nofolder/a.sch");
  for (const Case& c : {Case{missing, "Unable to open schematic: " + missing},
                        Case{noFolder, "Directory in path does not exist: " + noFolder}}) {
    td::ClearMessageBoxLog();
    const std::size_t documents = Documents().size();
    ASSERT_NE(app_->OpenFileInSchematicWindow(c.path.c_str(), nullptr), nullptr) << c.path;
    td::RunUntilIdle();
    EXPECT_TRUE(drevna_program::MessageBoxShown(c.box)) << c.path;
    EXPECT_EQ(td::MessageBoxLog().size(), 1u) << c.path;
    ASSERT_EQ(Documents().size(), documents + 1) << c.path;
    CDrevnaDoc* opened = Documents().back();
    ASSERT_NE(opened->design, nullptr);
    EXPECT_FALSE(CDrevnaApp::DesignHasFileName(opened->design)) << c.path;
  }
  // A file that is there opens into the new window without a box.
  td::ClearMessageBoxLog();
  ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/demo.sch").c_str(), nullptr), nullptr);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  CDrevnaView* shown = app_->GetActiveSchematicView();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetPageContext()->shownSchematic, nullptr);
  EXPECT_EQ(CDrevnaApp::DesignFileName(shown->GetPageContext()->shownSchematic), dir_.win("work/demo.sch"));
}

TEST_F(DrevnaDesignFileCommands, FileNewCountsTheUntitledDesigns) {
  ASSERT_EQ(Documents().size(), 1u);
  const int before = UntitledDesignCount();
  app_->mainFrame->SendMessage(WM_COMMAND, 4097, 0);  // File > New
  td::RunUntilIdle();
  EXPECT_EQ(UntitledDesignCount(), before + 1);
  const std::vector<CDrevnaDoc*> documents = Documents();
  ASSERT_EQ(documents.size(), 2u);
  // The second window's context was made before the count went up.
  CDrevnaView* view = documents[1]->FirstSchematicView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetPageContext(), nullptr);
  EXPECT_EQ(view->GetPageContext()->untitledNumber, before);
  // The document string's new-file name "Schematic" with the numbers 1 and
  // 2 names the two untitled designs.
  ASSERT_NE(documents[0]->design, nullptr);
  ASSERT_NE(documents[1]->design, nullptr);
  EXPECT_EQ(app_->DefaultDesignName(documents[0]->design), "Schematic1");
  EXPECT_EQ(app_->DefaultDesignName(documents[1]->design), "Schematic2");
}

// File > New and File > Open each start by emptying the diagnostic
// reporter's message window, so the messages about an earlier design do not
// stand beside the new one.
TEST_F(DrevnaDesignFileCommands, NewAndOpenEmptyTheReportersMessageWindowFirst) {
  CRecordingViewer viewer;
  CMessageViewerClient* previous = SchDiagReporter().SetViewerClient(&viewer);
  app_->mainFrame->SendMessage(WM_COMMAND, 4097, 0);  // File > New
  td::RunUntilIdle();
  const std::vector<std::string> afterNew = viewer.words;
  viewer.words.clear();
  CDocument* opened = app_->OpenDocumentFile(dir_.win("work/demo.sch").c_str());
  td::RunUntilIdle();
  const std::vector<std::string> afterOpen = viewer.words;
  SchDiagReporter().SetViewerClient(previous);
  ASSERT_EQ(Documents().size(), 3u);
  ASSERT_NE(opened, nullptr);
  ASSERT_FALSE(afterNew.empty()) << "File > New did not empty the reporter's window";
  EXPECT_EQ(afterNew.front(), "MW_CLEAR");
  ASSERT_FALSE(afterOpen.empty()) << "File > Open did not empty the reporter's window";
  EXPECT_EQ(afterOpen.front(), "MW_CLEAR");
}

}  // namespace drevna_design_file_commands_test
}  // namespace
