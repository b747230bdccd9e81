// A page window closed by its frame (the close box or the system menu's
// Close, both a WM_CLOSE to the child frame) in the real application while
// another window still shows the design: the window settles its own page
// with the page's save question. Yes writes the page into the design's
// page store, No leaves its changes unsaved (a page never stored goes from
// the design), Cancel keeps the window. The design used holds a resistor
// (symbol R1 of the example library) on each of its three pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_page_window_close_test {

namespace td = kstv::testdriver;

constexpr char kPageQuestion[] = "Save changes to current page?    ";

// Three pages of one R1 each (part 5 on page 1, 13 on page 2, 25 on page
// 3); the index gives each block's offset after the header and its length.
std::string DesignText() {
  const std::vector<std::string> pages{
      "*page 1 0 0 0 iA\n@parts\npart 5 R1 200 200 h\n",
      "*page 2 0 0 0 iB\n@parts\npart 13 R1 300 300 h\n",
      "*page 3 0 0 0 iC\n@parts\npart 25 R1 400 400 h\n",
  };
  std::string text =
      "*version 8.0 104938162\nu 30\n@libraries\n\"..\\libraries\\symbols\" [.slb]\n"
      "@attributes\na TITLE=Three pages\n@index\n";
  size_t offset = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    text += "pageloc " + std::to_string(i + 1) + " " + std::to_string(offset) + " " +
            std::to_string(pages[i].size()) + " Page\n";
    offset += pages[i].size();
  }
  text += "@status\n";
  for (const std::string& page : pages) text += page;
  return text;
}

class DrevnaPageWindowClose : public drevna_program::ThreePagesProgram {
 protected:
  void SetUp() override {
    dir_.write("work/resistors.sch", DesignText());
    ThreePagesProgram::SetUp();
    g_warnUndoRedoLoseUndo.m_value = 0;
    g_warnUndoRedo.m_value = 0;
  }
  std::vector<std::string> StartWords() const override { return {dir_.win("work/resistors.sch")}; }
  CSchematic* Design() { return Context()->shownSchematic; }

  // A second window on page number of the design (as Find opens one).
  CEditWindow* OpenPageWindow(int number) {
    CPageEditContext opened;
    opened.CopyState(*Context());
    opened.pageNumber = number;
    if (Design()->GetPage(number, &opened.currentPage, 0) != 0) return nullptr;
    CEditWindow* made = app_->OpenPageWindow(&opened, &Design()->GetPathName(), nullptr, nullptr);
    td::RunUntilIdle();
    return made;
  }
  // The part of the page that window shows deleted there.
  void DeleteEverything(CEditWindow* window) {
    CPageEditContext* shown = window->GetPageContext();
    ASSERT_NE(shown, nullptr);
    CEditWindow::MakeCurrent(window);
    app_->schematicCommands->OnSelectAll(shown);
    app_->schematicCommands->DeleteSelection(shown);
    td::RunUntilIdle();
    CEditWindow::MakeCurrent(view_->GetEditWindow());
  }
  // The window's frame sent message (with its parameter), the boxes it
  // showed recorded.
  std::vector<std::string> CloseByFrame(CEditWindow* window, UINT message, WPARAM parameter) {
    auto* view = dynamic_cast<CDrevnaView*>(window->GetView());
    td::ClearMessageBoxLog();
    if (view) view->GetParentFrame()->SendMessage(message, parameter, 0);
    td::RunUntilIdle();
    return td::MessageBoxLog();
  }
  static int PageQuestions(const std::vector<std::string>& boxes) {
    int count = 0;
    for (const std::string& box : boxes)
      if (box.find(kPageQuestion) != std::string::npos) ++count;
    return count;
  }
  static std::vector<std::string> PartNames(CSchPage* page) {
    std::vector<std::string> names;
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (auto* part = dynamic_cast<CSymbolInstance*>(o)) names.push_back(part->GetSymbolName());
    return names;
  }
};

// Page 2 changed in a window of its own (the first window stays on page
// 1): Cancel keeps the window with the change, No (through the system
// menu's Close) closes it and leaves the change unsaved on the loaded
// page, Yes (in a window opened on it again) writes the page, so that
// page 2 read again from the page store has lost its part.
TEST_F(DrevnaPageWindowClose, TheFrameAsksAboutAChangedPageAndTakesTheAnswer) {
  CSchematic* design = Design();
  CEditWindow* second = OpenPageWindow(2);
  ASSERT_NE(second, nullptr);
  ASSERT_NO_FATAL_FAILURE(DeleteEverything(second));
  CSchPage* pageTwo = second->GetPageContext()->currentPage;
  ASSERT_NE(pageTwo, nullptr);
  ASSERT_TRUE(pageTwo->IsModified());

  td::QueueMessageBoxAnswer(IDCANCEL);
  std::vector<std::string> boxes = CloseByFrame(second, WM_CLOSE, 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(PageQuestions(boxes), 1);
  ASSERT_EQ(app_->CountViews(design, 2), 1) << "Cancel closed the window";
  EXPECT_TRUE(pageTwo->IsModified());

  td::QueueMessageBoxAnswer(IDNO);
  boxes = CloseByFrame(second, WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(PageQuestions(boxes), 1);
  EXPECT_EQ(app_->CountViews(design, 2), 0) << "No kept the window";
  EXPECT_EQ(app_->CountViews(design, 1), 1);
  CSchPage* loaded = nullptr;
  design->FindLoadedPage(2, &loaded);
  ASSERT_EQ(loaded, pageTwo);
  EXPECT_TRUE(pageTwo->IsModified()) << "No saved the page";
  EXPECT_EQ(design->GetPageCount(), 3);

  second = OpenPageWindow(2);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->GetPageContext()->currentPage, pageTwo);
  td::QueueMessageBoxAnswer(IDYES);
  boxes = CloseByFrame(second, WM_CLOSE, 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(PageQuestions(boxes), 1);
  EXPECT_EQ(app_->CountViews(design, 2), 0) << "Yes kept the window";
  EXPECT_EQ(app_->GetStatusBar()->prompt, "Page saved.");
  design->FindLoadedPage(2, &loaded);
  if (loaded) design->UnloadPage(2);
  CSchPage* reread = nullptr;
  ASSERT_EQ(design->GetPage(2, &reread, 0), 0);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(PartNames(reread), std::vector<std::string>{}) << "page 2 was not written";
  EXPECT_FALSE(reread->IsModified());
}

// A page added to the design and shown in a window of its own, closed by
// its frame and declined: the page goes from the design. A second window
// on the same page as the first asks nothing when it closes.
TEST_F(DrevnaPageWindowClose, NoOnANeverStoredPageTakesItOutAndASharedPageAsksNothing) {
  CSchematic* design = Design();
  ASSERT_NE(design->NewPage(4, "Added"), nullptr);
  ASSERT_EQ(design->GetPageCount(), 4);
  CEditWindow* added = OpenPageWindow(4);
  ASSERT_NE(added, nullptr);
  td::QueueMessageBoxAnswer(IDNO);
  std::vector<std::string> boxes = CloseByFrame(added, WM_CLOSE, 0);
  EXPECT_EQ(PageQuestions(boxes), 1);
  EXPECT_EQ(app_->CountViews(design, 4), 0);
  EXPECT_EQ(design->GetPageCount(), 3) << "the declined new page stayed";

  // Page 1 changed, then a second window on it: that one closes quietly,
  // the change kept for the first.
  ASSERT_NO_FATAL_FAILURE(DeleteEverything(view_->GetEditWindow()));
  ASSERT_TRUE(Context()->currentPage->IsModified());
  CEditWindow* same = OpenPageWindow(1);
  ASSERT_NE(same, nullptr);
  ASSERT_EQ(app_->CountViews(design, 1), 2);
  boxes = CloseByFrame(same, WM_CLOSE, 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(app_->CountViews(design, 1), 1);
  EXPECT_TRUE(Context()->currentPage->IsModified());
}

}  // namespace drevna_page_window_close_test
}  // namespace
