// The design save question in the real application on the untitled
// start-up schematic: Yes goes through File > Save, which for a design
// without a name is Save As, so that the window's document takes the new
// name and the file enters the recent-file list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/framework/recentfiles.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/save_questions.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_save_question_test {

namespace td = kstv::testdriver;

class DrevnaSaveQuestion : public drevna_program::ThreePagesProgram {
 protected:
  std::vector<std::string> StartWords() const override { return {}; }
};

TEST_F(DrevnaSaveQuestion, YesOnANewDesignGoesThroughSaveAs) {
  CPageEditContext* context = Context();
  ASSERT_FALSE(CDrevnaApp::DesignHasFileName(context->shownSchematic));
  CSchPage* page = context->currentPage;
  page->SetFlags(page->GetFlags() | PAGE_MODIFIED);
  const std::string path = dir_.win("work/new1.sch");
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  td::CommonDialogAnswer name;
  name.files = {path};
  td::QueueCommonDialogAnswer(name);
  EXPECT_EQ(AskSaveDesign(nullptr, context, 0), 0);
  EXPECT_TRUE(drevna_program::MessageBoxShown("Save new schematic?    "));
  EXPECT_TRUE(dir_.exists("work/new1.sch"));
  // The window's document now names the file, and the file is the first
  // of the recent files.
  CDrevnaDoc* doc = view_->GetDrevnaDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(PathCompare(doc->GetPathName(), path.c_str()), 0) << doc->GetPathName();
  CRecentFileList* recent = app_->GetRecentFileList();
  ASSERT_NE(recent, nullptr);
  ASSERT_GE(recent->GetCount(), 1);
  EXPECT_EQ(PathCompare((*recent)[0], path.c_str()), 0) << static_cast<const char*>((*recent)[0]);
}

}  // namespace drevna_save_question_test
}  // namespace
