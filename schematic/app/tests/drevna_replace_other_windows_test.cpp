// Replace on all pages in the real application while other windows show
// the design's other pages: a page another window shows stays the loaded
// page that window draws, carries the replacement and is repainted; a page
// no window shows is loaded for the replacement alone and let go again,
// its replacement kept in the design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_replace_other_windows_test {

namespace td = kstv::testdriver;

// The three-page example with a resistor (symbol R1 of the example
// library) on every page: part 5 on page 1, part 13 on page 2, part 25 on
// page 3. The index gives each page block's place after the header and its
// length in bytes.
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

class DrevnaReplaceOtherWindows : public drevna_program::ThreePagesProgram {
 protected:
  void SetUp() override {
    dir_.write("work/resistors.sch", DesignText());
    ThreePagesProgram::SetUp();
  }
  std::vector<std::string> StartWords() const override { return {dir_.win("work/resistors.sch")}; }

  // The symbol names of the parts of page, in list order.
  static std::vector<std::string> PartNames(CSchPage* page) {
    std::vector<std::string> names;
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (auto* part = dynamic_cast<CSymbolInstance*>(o)) names.push_back(part->GetSymbolName());
    return names;
  }
};

// Window A on page 1 replaces R1 by RSMD (a resistor symbol of the same
// library) on all pages while window B shows page 2 and no window shows
// page 3. Every page holds one R1: all three become RSMD, 3 in all.
TEST_F(DrevnaReplaceOtherWindows, APageAnotherWindowShowsStaysLoadedAndIsRepainted) {
  CSchematic* design = Context()->shownSchematic;
  ASSERT_EQ(Context()->pageNumber, 1);
  CEditWindow* second = app_->OpenDesignInNewWindow(dir_.win("work/resistors.sch").c_str());
  ASSERT_NE(second, nullptr);
  CPageEditContext* shown = second->GetPageContext();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->shownSchematic, design) << "a second window on the same design";
  CEditWindow::MakeCurrent(second);
  app_->schematicCommands->GoToPage(shown, 2);
  td::RunUntilIdle();
  ASSERT_EQ(shown->pageNumber, 2);
  CSchPage* pageTwo = shown->currentPage;
  ASSERT_NE(pageTwo, nullptr);
  ASSERT_EQ(PartNames(pageTwo), std::vector<std::string>{"R1"});
  ASSERT_EQ(app_->CountViews(design, 2), 1) << "only B shows page 2";
  ASSERT_EQ(app_->CountViews(design, 3), 0);
  CSchPage* loaded = nullptr;
  design->FindLoadedPage(3, &loaded);
  ASSERT_EQ(loaded, nullptr) << "page 3 is not loaded before the replacement";

  // Everything painted first, so that a repaint Replace asks for shows.
  td::RunUntilIdle();
  HWND otherWindow = second->hwnd;
  ValidateRect(otherWindow, nullptr);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(otherWindow, &dirty, FALSE));

  CEditWindow::MakeCurrent(view_->GetEditWindow());
  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "R1");
    SetDlgItemText(h, 302, "RSMD");
    SendMessage(GetDlgItem(h, 103), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(app_->schematicCommands->OnReplace(Context()), 0);
  ASSERT_EQ(Context()->replaceRequest.scope, 2) << "the dialog took the all-pages scope";

  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))), "3 item(s) replaced");

  // B still draws the design's loaded page 2, now with RSMD.
  design->FindLoadedPage(2, &loaded);
  ASSERT_NE(loaded, nullptr) << "page 2, shown by B, was let go";
  EXPECT_EQ(loaded, pageTwo);
  EXPECT_EQ(shown->currentPage, pageTwo);
  EXPECT_EQ(PartNames(pageTwo), std::vector<std::string>{"RSMD"});
  EXPECT_TRUE(GetUpdateRect(otherWindow, &dirty, FALSE)) << "B was not repainted";
  EXPECT_EQ(PartNames(Context()->currentPage), std::vector<std::string>{"RSMD"});

  // Page 3, loaded for the replacement alone, was let go; the design kept
  // its replacement.
  design->FindLoadedPage(3, &loaded);
  EXPECT_EQ(loaded, nullptr) << "no window shows page 3";
  CSchPage* pageThree = nullptr;
  ASSERT_EQ(design->GetPage(3, &pageThree, 0), 0);
  ASSERT_NE(pageThree, nullptr);
  EXPECT_EQ(PartNames(pageThree), std::vector<std::string>{"RSMD"});
  design->UnloadPage(3);

  // B goes on drawing the same page after the repaint.
  td::RunUntilIdle();
  CEditWindow::MakeCurrent(second);
  EXPECT_EQ(shown->currentPage, pageTwo);
  EXPECT_EQ(PartNames(shown->currentPage), std::vector<std::string>{"RSMD"});
}


// The symbol names of the part lines ("part <id> <symbol> ...") of a
// design file's text, in file order.
std::vector<std::string> PartLinesSymbols(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = text.find("\npart ", at)) != std::string::npos) {
    const size_t id = at + 6;
    const size_t symbol = text.find(' ', id) + 1;
    names.push_back(text.substr(symbol, text.find(' ', symbol) - symbol));
    at = symbol;
  }
  return names;
}

// A page edited in a window of its own (as Find opens one on another
// page) and that window closed while the design's first window stays,
// its page's save question answered No: the page stays loaded with its
// changes unsaved. Replace on all pages from the first window finds
// nothing to replace on it: the page keeps its changes, and Save writes
// them.
TEST_F(DrevnaReplaceOtherWindows, AnUnshownChangedPageKeepsItsChangesThroughReplaceOnAllPages) {
  CSchematic* design = Context()->shownSchematic;
  CPageEditContext opened;
  opened.CopyState(*Context());
  opened.pageNumber = 2;
  ASSERT_EQ(design->GetPage(2, &opened.currentPage, 0), 0);
  CSchPage* pageTwo = opened.currentPage;
  ASSERT_NE(pageTwo, nullptr);
  CEditWindow* second = app_->OpenPageWindow(&opened, &design->GetPathName(), nullptr, nullptr);
  td::RunUntilIdle();
  ASSERT_NE(second, nullptr);
  CPageEditContext* shown = second->GetPageContext();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->shownSchematic, design);
  ASSERT_EQ(shown->pageNumber, 2);
  ASSERT_EQ(shown->currentPage, pageTwo);
  ASSERT_EQ(static_cast<CDocument*>(app_->FindDesignDocument(design)), view_->GetDocument()) << "one document, two windows";
  CEditWindow::MakeCurrent(second);
  g_warnUndoRedoLoseUndo.m_value = 0;
  g_warnUndoRedo.m_value = 0;
  // Page 2's one part deleted in the second window.
  app_->schematicCommands->OnSelectAll(shown);
  app_->schematicCommands->DeleteSelection(shown);
  td::RunUntilIdle();
  ASSERT_EQ(PartNames(pageTwo), std::vector<std::string>{});
  ASSERT_TRUE(pageTwo->IsModified());

  // The second window closed by its frame: the first still shows the
  // design, so only the page is asked about; No leaves page 2 loaded as
  // it is.
  auto* secondView = dynamic_cast<CDrevnaView*>(second->GetView());
  ASSERT_NE(secondView, nullptr);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  secondView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  ASSERT_NE(td::MessageBoxLog()[0].find("Save changes to current page?    "), std::string::npos)
      << td::MessageBoxLog()[0];
  td::ClearMessageBoxLog();
  ASSERT_EQ(app_->CountViews(design, 2), 0);
  CSchPage* loaded = nullptr;
  design->FindLoadedPage(2, &loaded);
  ASSERT_EQ(loaded, pageTwo) << "page 2 was let go with its window";
  ASSERT_TRUE(pageTwo->IsModified());

  CEditWindow::MakeCurrent(view_->GetEditWindow());
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "R1");
    SetDlgItemText(h, 302, "RSMD");
    SendMessage(GetDlgItem(h, 103), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(app_->schematicCommands->OnReplace(Context()), 0);
  ASSERT_EQ(Context()->replaceRequest.scope, 2);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  // Pages 1 and 3 hold one R1 each; page 2 none any more.
  EXPECT_EQ(std::string(static_cast<const char*>(app_->GetStatusBar()->GetPaneText(1))), "2 item(s) replaced");

  // Page 2 as the deletion left it, its change still to be saved.
  CSchPage* after = nullptr;
  ASSERT_EQ(design->GetPage(2, &after, 0), 0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(PartNames(after), std::vector<std::string>{});
  EXPECT_TRUE(app_->DesignHasChanges(design));

  // Saved: the file holds the two replaced parts of pages 1 and 3 and
  // nothing of page 2.
  EXPECT_EQ(app_->schematicCommands->OnSave(Context()), 0);
  EXPECT_EQ(PartLinesSymbols(dir_.read("work/resistors.sch")), (std::vector<std::string>{"RSMD", "RSMD"}));
}

}  // namespace drevna_replace_other_windows_test
}  // namespace
