// The page commands of the schematic editor run through the main frame's
// menu commands in the real application: Create, Delete, Copy and Select
// Page, Next Page and Edit Page Info, with the test driver answering the
// dialogs and boxes. The saved design file is read back with the design
// file reader; the expected pages follow from the example design's three
// pages ("Power supply", "Logic", "Outputs").
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/copy_page_dialog.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_page_commands_test {

namespace td = kstv::testdriver;

constexpr int kNextPage = 4866;
constexpr int kSelectPage = 4867;
constexpr int kCreatePage = 4868;
constexpr int kDeletePage = 4869;
constexpr int kCopyPage = 4870;
constexpr int kEditPageInfo = 4871;

class DrevnaPageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
    bool started = false;
    app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(Context(), nullptr);
    ASSERT_EQ(Design()->GetPageCount(), 3);
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }

  CPageEditContext* Context() { return view_->GetPageContext(); }
  CSchematic* Design() { return Context()->shownSchematic; }
  void Command(int id) {
    app_->mainFrame->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
    td::RunUntilIdle();
  }
  std::vector<std::string> Titles() {
    int count = 0;
    const char** titles = nullptr;
    Design()->GetPageTitles(&count, &titles);
    std::vector<std::string> out(titles, titles + count);
    delete[] titles;
    return out;
  }
  // The page titles the design file reader finds in the saved file.
  std::vector<std::string> SavedTitles() {
    EXPECT_EQ(app_->schematicCommands->OnSave(Context()), 0);
    CDesignFile file(true);
    const int code = file.Read(CPathName(dir_.win("work/three_pages.sch").c_str()));
    // The example's symbol library is not in the test folder (1027): the
    // reader still reads the design.
    if (code != 0 && code != 1027) return {"unreadable " + std::to_string(code)};
    int count = 0;
    const char** titles = nullptr;
    file.Design().GetPageTitles(&count, &titles);
    std::vector<std::string> out(titles, titles + count);
    delete[] titles;
    return out;
  }
  static bool BoxShown(const std::string& fragment) { return drevna_program::MessageBoxShown(fragment); }
  // What page number of the design holds: its counts of parts, wires and
  // graphics (the example's pages 2 and 3: 0 0 1 and 0 1 2).
  std::vector<int> Contents(int number) {
    CSchPage* page = nullptr;
    if (Design()->GetPage(number, &page, 0) != 0 || !page) return {};
    return {page->GetPartList()->GetCount(), page->GetWireList()->GetCount(), page->GetGraphicList()->GetCount()};
  }
  // The program again on the example without its library line, so that
  // its part-free pages 2 and 3 load (and copy) without a missing-library
  // result; the page blocks' offsets count from the first page, so they
  // stay right.
  void RestartWithoutLibraryLine() {
    drevna_program::StopProgram(app_);
    std::string text = drevna_program::ExampleDesignText("three_pages.sch");
    const std::string libraries = "@libraries\n\"..\\libraries\\symbols\" [.slb]\n";
    const std::size_t at = text.find(libraries);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, libraries.size());
    dir_.write("work/three_pages.sch", text);
    bool started = false;
    app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
  }
  // The program again with the example's symbol library where the design
  // looks for it, so that page 1's parts load (and copy).
  void RestartWithLibrary() {
    std::ifstream library(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
    dir_.write("libraries/symbols.slb",
               std::string(std::istreambuf_iterator<char>(library), std::istreambuf_iterator<char>()));
    drevna_program::StopProgram(app_);
    bool started = false;
    app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
  }
  void GoTo(int number) {
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    app_->schematicCommands->GoToPage(Context(), number);
    td::RunUntilIdle();
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

// The texts of a dialog's controls, labels and headings included.
std::vector<std::string> ControlTexts(HWND dlg) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[128] = "";
    GetWindowText(child, text, sizeof text);
    if (*text) texts.push_back(text);
  }
  return texts;
}

bool Has(const std::vector<std::string>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(DrevnaPageCommands, CreatePageAppendsATitledPageAndShowsItAndTheFileKeepsIt) {
  std::string preset;
  td::QueueDialogScript([&preset](HWND dlg) {
    char text[32] = "";
    GetDlgItemText(dlg, 302, text, sizeof text);
    preset = text;
    SetDlgItemText(dlg, 301, "Notes");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCreatePage);
  EXPECT_EQ(preset, "4");  // the page count plus one
  EXPECT_EQ(Context()->pageNumber, 4);
  ASSERT_NE(Context()->currentPage, nullptr);
  EXPECT_STREQ(Context()->currentPage->GetTitle(), "Notes");
  EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs", "Notes"}));
}

// The number runs from 1 to the page count plus one: the highest is taken,
// one more (or 0) keeps the dialog open with a warning.
TEST_F(DrevnaPageCommands, CreatePageRefusesANumberPastTheNextPage) {
  std::vector<std::string> kept;
  td::QueueDialogScript([&kept](HWND dlg) {
    for (const char* number : {"5", "0"}) {
      SetDlgItemText(dlg, 302, number);
      SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
      char text[32] = "";
      GetDlgItemText(dlg, 302, text, sizeof text);
      kept.push_back(text);
    }
    SetDlgItemText(dlg, 301, "Last");
    SetDlgItemText(dlg, 302, "4");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCreatePage);
  EXPECT_EQ(kept, (std::vector<std::string>{"5", "0"}));
  EXPECT_TRUE(BoxShown("Illegal page number"));
  EXPECT_EQ(Context()->pageNumber, 4);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs", "Last"}));
}

TEST_F(DrevnaPageCommands, CreatePageAfterANewPageAnsweredNoDiscardsItAndTheNumberFollows) {
  // A first new page 4, never saved; then a page asked for at 5.
  td::QueueDialogScript([](HWND dlg) { SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  Command(kCreatePage);
  ASSERT_EQ(Design()->GetPageCount(), 4);
  ASSERT_NE(Context()->currentPage->GetFlags() & PAGE_NEW, 0u);
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "Fifth");
    SetDlgItemText(dlg, 302, "5");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueMessageBoxAnswer(IDNO);
  Command(kCreatePage);
  EXPECT_TRUE(BoxShown("Save changes to current page?"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs", "Fifth"}));
  EXPECT_EQ(Context()->pageNumber, 4);
}

TEST_F(DrevnaPageCommands, DeletePageAsksAndRenumbersTheLaterPagesShowingThePageBefore) {
  GoTo(2);
  ASSERT_EQ(Context()->pageNumber, 2);
  // Cancel keeps the page.
  td::QueueMessageBoxAnswer(IDCANCEL);
  Command(kDeletePage);
  EXPECT_TRUE(BoxShown("Delete Page|Delete current schematic page?"));
  EXPECT_EQ(Design()->GetPageCount(), 3);
  Command(kDeletePage);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Outputs"}));
  EXPECT_EQ(Context()->pageNumber, 1);
  ASSERT_NE(Context()->currentPage, nullptr);
  EXPECT_EQ(Context()->currentPage->GetPageNumber(), 1);
  EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"Power supply", "Outputs"}));
}

TEST_F(DrevnaPageCommands, DeletingEveryPageLeavesAnEmptyPageOne) {
  for (int i = 0; i < 3; ++i) Command(kDeletePage);
  EXPECT_EQ(Design()->GetPageCount(), 1);
  ASSERT_NE(Context()->currentPage, nullptr);
  EXPECT_EQ(Context()->pageNumber, 1);
  EXPECT_STREQ(Context()->currentPage->GetTitle(), "");
}

TEST_F(DrevnaPageCommands, DeleteRefusesAPageOtherWindowsShow) {
  ASSERT_NE(app_->OpenPageWindow(Context(), nullptr, nullptr, nullptr), nullptr);
  td::RunUntilIdle();
  CDrevnaView* second = app_->GetActiveSchematicView();
  ASSERT_NE(second, view_);
  Command(kDeletePage);
  EXPECT_TRUE(BoxShown("Unable to delete because there are multiple windows open for this page."));
  EXPECT_EQ(Design()->GetPageCount(), 3);
}

TEST_F(DrevnaPageCommands, NextPageOnTheLastPageAsksForThePage) {
  GoTo(3);
  ASSERT_EQ(Context()->pageNumber, 3);
  std::vector<std::string> lines;
  int chosenBefore = -1;
  td::QueueDialogScript([&](HWND dlg) {
    lines = dialog_test_support::ListLines(dlg, 401);
    chosenBefore = static_cast<int>(SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0));
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 0, 0);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  // (The menu's Next Page is off on the last page; the command itself is
  // asked for the page after it.)
  GoTo(4);
  EXPECT_EQ(lines, (std::vector<std::string>{" 1 Power supply", " 2 Logic", " 3 Outputs"}));
  EXPECT_EQ(chosenBefore, 2);  // the current page
  EXPECT_EQ(Context()->pageNumber, 1);
  // Cancel in Select Page stays.
  td::QueueDialogScript([](HWND dlg) { SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0); });
  Command(kSelectPage);
  EXPECT_EQ(Context()->pageNumber, 1);
}

TEST_F(DrevnaPageCommands, LeavingAChangedPageAsksAndNoDropsTheChangesCancelStays) {
  CSchPage* first = Context()->currentPage;
  ASSERT_NE(first, nullptr);
  first->SetFlags(first->GetFlags() | PAGE_MODIFIED);
  td::QueueMessageBoxAnswer(IDCANCEL);
  Command(kNextPage);
  EXPECT_TRUE(BoxShown("Save changes to current page?"));
  EXPECT_EQ(Context()->pageNumber, 1);
  EXPECT_EQ(Context()->currentPage, first);
  td::QueueMessageBoxAnswer(IDNO);
  Command(kNextPage);
  EXPECT_EQ(Context()->pageNumber, 2);
  // Page 1 was unloaded: its changes are gone and it is read again later.
  CSchPage* loaded = nullptr;
  EXPECT_EQ(Design()->FindLoadedPage(1, &loaded), 0);
  EXPECT_EQ(loaded, nullptr);
}

// The page question carries the command's name as its caption ("Load Page"
// for a page change, "New Page" for Create Page) and the bare question
// text with its four trailing blanks.
TEST_F(DrevnaPageCommands, ThePageQuestionsCaptionNamesTheCommand) {
  CSchPage* first = Context()->currentPage;
  ASSERT_NE(first, nullptr);
  first->SetFlags(first->GetFlags() | PAGE_MODIFIED);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  Command(kNextPage);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Load Page|Save changes to current page?    ");
  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND dlg) { SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  td::QueueMessageBoxAnswer(IDCANCEL);
  Command(kCreatePage);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "New Page|Save changes to current page?    ");
}

// Select Page choosing the shown new page, answered No: the page is
// discarded and an empty page 1 takes its place, shown like any page
// change: the window is repainted.
TEST_F(DrevnaPageCommands, ChoosingTheDiscardedPageShowsANewEmptyPageOneRepainted) {
  td::QueueDialogScript([](HWND dlg) { SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  Command(kCreatePage);
  ASSERT_EQ(Context()->pageNumber, 4);
  ASSERT_NE(Context()->currentPage->GetFlags() & PAGE_NEW, 0u);
  HWND window = view_->GetEditWindow()->hwnd;
  ValidateRect(window, nullptr);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(window, &dirty, FALSE));
  td::QueueDialogScript([](HWND dlg) {
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 3, 0);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueMessageBoxAnswer(IDNO);
  app_->schematicCommands->GoToPage(Context(), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "Power supply", "Logic", "Outputs"}));
  EXPECT_EQ(Context()->pageNumber, 1);
  EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE)) << "the new page was not repainted";
}

TEST_F(DrevnaPageCommands, CopyPageOfPagesTwoAndThreeGoesAfterTheShownPageAndCopiesTheOldPageThree) {
  ASSERT_NO_FATAL_FAILURE(RestartWithoutLibraryLine());
  GoTo(2);
  ASSERT_EQ(Context()->pageNumber, 2);
  td::QueueDialogScript([](HWND dlg) {
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);  // the first page starts chosen
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 2);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  // Copies of page 2 and of the old page 3 after page 2.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Logic", "Outputs", "Outputs"}));
  EXPECT_EQ(Context()->pageNumber, 2);
  // The copy at 3 holds page 2's rectangle; the copy at 4 the old page 3's
  // two wire segments' wire and its two graphics.
  EXPECT_EQ(Contents(3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Contents(4), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Contents(5), (std::vector<int>{0, 1, 2}));
}

TEST_F(DrevnaPageCommands, AnotherWindowKeepsItsPageUnderItsNewNumberAfterADeleteAndACopy) {
  ASSERT_NO_FATAL_FAILURE(RestartWithoutLibraryLine());
  // A second window on page 3 ("Outputs"), this one on page 2.
  CSchPage* outputs = nullptr;
  ASSERT_EQ(Design()->GetPage(3, &outputs, 0), 0);
  CPageEditContext onThree;
  onThree.CopyState(*Context());
  onThree.pageNumber = 3;
  onThree.currentPage = outputs;
  CEditWindow* second = app_->OpenPageWindow(&onThree, &Design()->GetPathName(), nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  td::RunUntilIdle();
  CPageEditContext* other = second->GetPageContext();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->pageNumber, 3);
  GoTo(2);

  // A copy of the shown page 2 goes after it: "Outputs" becomes page 4,
  // and the other window follows.
  td::QueueDialogScript([](HWND dlg) {
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);  // the first page starts chosen
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  app_->schematicCommands->OnCopyPage(Context());
  td::RunUntilIdle();
  ASSERT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Logic", "Outputs"}));
  EXPECT_EQ(other->currentPage, outputs) << "the other window's page was not let go";
  EXPECT_EQ(other->pageNumber, 4);
  EXPECT_EQ(Context()->pageNumber, 2);

  // Deleting page 2 moves "Outputs" down to number 3.
  CEditWindow::MakeCurrent(view_->GetEditWindow());
  app_->schematicCommands->OnDeletePage(Context());
  td::RunUntilIdle();
  ASSERT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs"}));
  EXPECT_EQ(other->currentPage, outputs);
  EXPECT_EQ(other->pageNumber, 3);
  EXPECT_EQ(outputs->GetPageNumber(), 3);
}

TEST_F(DrevnaPageCommands, CopyPageTakesAPageOfAnotherDesignChosenInTheFileList) {
  std::string other = drevna_program::ExampleDesignText("three_pages.sch");
  const std::string title = "pageloc 2 140 52 Logic";
  ASSERT_NE(other.find(title), std::string::npos);
  other.replace(other.find(title), title.size(), "pageloc 2 140 52 Other");
  dir_.write("work/other.sch", other);
  GoTo(2);
  std::vector<std::string> files;
  td::QueueDialogScript([&files](HWND dlg) {
    files = dialog_test_support::ListLines(dlg, 402);
    int row = -1;
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i] == "other.sch") row = static_cast<int>(i);
    SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(402, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 402)));
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);  // the first page starts chosen
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  EXPECT_EQ(files, (std::vector<std::string>{"other.sch", "three_pages.sch"}));
  // Page 2 of the other design (renamed "Other" there) after the shown
  // page 2.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Other", "Outputs"}));
  EXPECT_EQ(Contents(3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Context()->pageNumber, 2);
}

// The lists are labelled; a double click on a page, or on a file whose
// pages the click before listed (the first chosen), copies as OK does. The
// copy goes after the shown page 2. The example's first page holds parts
// whose symbols the test folder lacks: its copy is tried and refused.
TEST_F(DrevnaPageCommands, CopyPageIsLabelledAndADoubleClickOnAPageOrAFileCopies) {
  dir_.write("work/other.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  struct Case {
    int list;
    std::vector<std::string> titles;
    bool refused;
  };
  const Case cases[] = {{403, {"Power supply", "Logic", "Logic", "Outputs"}, false},
                        {402, {"Power supply", "Logic", "Logic", "Outputs"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    GoTo(2);
    td::ClearMessageBoxLog();
    std::vector<std::string> texts;
    td::QueueDialogScript([&](HWND dlg) {
      texts = ControlTexts(dlg);
      const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
      for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == "other.sch") SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      dialog_test_support::Notify(dlg, 402, LBN_SELCHANGE);
      if (c.list == 403) {
        SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);
        SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
        dialog_test_support::Notify(dlg, 403, LBN_SELCHANGE);
      }
      dialog_test_support::Notify(dlg, c.list, LBN_DBLCLK);
    });
    app_->schematicCommands->OnCopyPage(Context());
    td::RunUntilIdle();
    EXPECT_TRUE(Has(texts, "&Schematic Name:"));
    EXPECT_TRUE(Has(texts, "&Directory"));
    EXPECT_TRUE(Has(texts, "Schematic &File"));
    EXPECT_TRUE(Has(texts, "&Page"));
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(BoxShown("Unable to find symbol for unknown symbols"), c.refused);
  }
}

// A double click on a directory lists that directory's designs and its
// subdirectories; the name field keeps naming the design whose pages stay
// listed (a file selection that names no file is never put there). A
// selection change in the directory list changes nothing.
TEST_F(DrevnaPageCommands, CopyPageOpensADoubleClickedDirectoryAndKeepsTheListedDesign) {
  dir_.write("work/sub/inner.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  dir_.write("work/sub/notes.txt", "not a design\n");
  GoTo(2);
  td::ClearMessageBoxLog();
  std::string nameBefore, nameAfterSelection, nameAfter;
  std::vector<std::string> pagesBefore, pagesAfter, filesAfterSelection, filesAfter;
  td::QueueDialogScript([&](HWND dlg) {
    nameBefore = dialog_test_support::Text(dlg, 301);
    pagesBefore = dialog_test_support::ListLines(dlg, 403);
    const std::vector<std::string> directories = dialog_test_support::ListLines(dlg, 401);
    for (std::size_t i = 0; i < directories.size(); ++i)
      if (directories[i] == "[sub]") SendDlgItemMessage(dlg, 401, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    dialog_test_support::Notify(dlg, 401, LBN_SELCHANGE);
    nameAfterSelection = dialog_test_support::Text(dlg, 301);
    filesAfterSelection = dialog_test_support::ListLines(dlg, 402);
    dialog_test_support::Notify(dlg, 401, LBN_DBLCLK);
    nameAfter = dialog_test_support::Text(dlg, 301);
    pagesAfter = dialog_test_support::ListLines(dlg, 403);
    filesAfter = dialog_test_support::ListLines(dlg, 402);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  app_->schematicCommands->OnCopyPage(Context());
  td::RunUntilIdle();
  EXPECT_EQ(nameBefore, dir_.win("work/three_pages.sch"));
  EXPECT_EQ(filesAfterSelection, (std::vector<std::string>{"three_pages.sch"}));
  EXPECT_EQ(nameAfterSelection, nameBefore);
  EXPECT_EQ(filesAfter, (std::vector<std::string>{"inner.sch"}));
  EXPECT_EQ(nameAfter, nameBefore);
  EXPECT_EQ(pagesAfter, pagesBefore);
  EXPECT_EQ(pagesAfter.size(), 3u);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs"}));
}

TEST_F(DrevnaPageCommands, CopyingFromADesignAnotherWindowShowsLeavesThatWindowsPageLoaded) {
  dir_.write("work/other.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  // A window on page 3 of the other design: the number the copy goes to.
  CEditWindow* window = app_->OpenDesignInNewWindow(dir_.win("work/other.sch").c_str());
  ASSERT_NE(window, nullptr);
  CPageEditContext* shown = window->GetPageContext();
  ASSERT_NE(shown, nullptr);
  CEditWindow::MakeCurrent(window);
  app_->schematicCommands->GoToPage(shown, 3);
  td::RunUntilIdle();
  ASSERT_EQ(shown->pageNumber, 3);
  CSchPage* page = shown->currentPage;
  ASSERT_NE(page, nullptr);
  GoTo(2);
  td::QueueDialogScript([](HWND dlg) {
    const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i] == "other.sch") SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(402, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 402)));
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);  // the first page starts chosen
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  app_->schematicCommands->OnCopyPage(Context());
  td::RunUntilIdle();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Logic", "Outputs"}));
  // The other design's page 3 stays loaded under its window.
  CSchPage* loaded = nullptr;
  shown->shownSchematic->FindLoadedPage(3, &loaded);
  EXPECT_EQ(loaded, page);
  EXPECT_EQ(shown->currentPage, page);
  EXPECT_STREQ(page->GetTitle(), "Outputs");
}

TEST_F(DrevnaPageCommands, LoadResultsThatLeaveTheirDetailsInTheMessageWindowShowNoBox) {
  CEditWindow::MakeCurrent(view_->GetEditWindow());
  // The loader reports to the design's own message window: that one comes
  // forward (a recording client stands for it).
  CSchematic* design = Design();
  CMessageViewerClient* own = design->diagRecord;
  CRecordingViewer viewer;
  design->diagRecord = &viewer;
  struct Case {
    int result;
    bool box;
    bool forward;
  };
  // 2821: the temporary page file could not be opened (nothing said);
  // 1027, 2801, 2839, 2850: the loader reported the details, the message
  // window comes forward; 2809 and any other code are shown, and after
  // 2809 the message window comes forward as well.
  const Case cases[] = {{0, false, false},    {2821, false, false}, {1027, false, true},
                        {2801, false, true},  {2839, false, true},  {2850, false, true},
                        {2809, true, true},   {2820, true, false}};
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    viewer.words.clear();
    EXPECT_EQ(app_->schematicCommands->ShowPageAfterChange(Context(), c.result, 1, 1), c.result);
    EXPECT_EQ(!td::MessageBoxLog().empty(), c.box) << c.result;
    EXPECT_EQ(viewer.words, c.forward ? std::vector<std::string>{"MW_ON_TOP"} : std::vector<std::string>{})
        << c.result;
    EXPECT_EQ(Context()->pageNumber, 1);
  }
  design->diagRecord = own;
}

TEST_F(DrevnaPageCommands, ThePageDialogsAreLabelledAndADoubleClickChoosesAPage) {
  std::vector<std::string> create, info, select;
  td::QueueDialogScript([&](HWND dlg) {
    create = ControlTexts(dlg);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  Command(kCreatePage);
  EXPECT_TRUE(Has(create, "Page &Title:"));
  EXPECT_TRUE(Has(create, "Page &Number:"));

  int focus = 0;
  td::QueueDialogScript([&](HWND dlg) {
    info = ControlTexts(dlg);
    focus = GetDlgCtrlID(GetFocus());
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  Command(kEditPageInfo);
  EXPECT_TRUE(Has(info, "&Page Title:"));
  EXPECT_EQ(focus, 301);

  // A double click on the second line goes to page 2 without OK.
  td::QueueDialogScript([&](HWND dlg) {
    select = ControlTexts(dlg);
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, 1, 0);
    dialog_test_support::Notify(dlg, 401, LBN_DBLCLK);
  });
  Command(kSelectPage);
  EXPECT_TRUE(Has(select, "Page"));
  EXPECT_TRUE(Has(select, "Title"));
  EXPECT_EQ(Context()->pageNumber, 2);
}

// A page title holds 80 characters: Page Info and Create Page keep the
// first 80 of a longer one.
TEST_F(DrevnaPageCommands, APageTitleKeepsItsFirstEightyCharacters) {
  const std::string typed(90, 'T');
  GoTo(2);
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, typed.c_str());
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kEditPageInfo);
  ASSERT_NE(Context()->currentPage, nullptr);
  EXPECT_EQ(std::string(Context()->currentPage->GetTitle()), typed.substr(0, 80));
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, typed.c_str());
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  td::QueueMessageBoxAnswer(IDYES);
  Command(kCreatePage);
  ASSERT_EQ(Design()->GetPageCount(), 4);
  EXPECT_EQ(Titles().back(), typed.substr(0, 80));
}

TEST_F(DrevnaPageCommands, EditPageInfoSetsTheTitleAndTheSimulationOnlyFlag) {
  // Page 2 has no part, so it can be written without the example's library.
  GoTo(2);
  td::QueueDialogScript([](HWND dlg) {
    SetDlgItemText(dlg, 301, "Supply");
    SendDlgItemMessage(dlg, 201, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kEditPageInfo);
  CSchPage* page = Context()->currentPage;
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->GetTitle(), "Supply");
  EXPECT_NE(page->IsSimulationOnly(), 0);
  EXPECT_NE(page->IsModified(), 0);
  EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"Power supply", "Supply", "Outputs"}));
}

// The dialog opened over the active design lists that design by adding a
// use to the one loaded copy: after the handed-out use is given back the
// view's own use still holds it.
TEST_F(DrevnaPageCommands, CopyPageDialogOnTheActiveDesignsOwnFileAddsAUseAndOpensNoSecondCopy) {
  const std::string path = dir_.win("work/three_pages.sch");
  ASSERT_EQ(GetSchematicList()->CountByName(path.c_str(), nullptr), 1);
  std::vector<std::string> pages;
  int copies = 0;
  bool okEnabled = false;
  td::QueueDialogScript([&](HWND dlg) {
    // The own file chosen again in the file list: still no second copy.
    const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i] == "three_pages.sch") SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(402, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 402)));
    pages = dialog_test_support::ListLines(dlg, 403);
    copies = GetSchematicList()->CountByName(path.c_str(), nullptr);
    okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0;
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  CSchematic* chosen = nullptr;
  int count = 0;
  std::vector<int> flags;
  {
    CCopyPageDlg dialog(Design());
    ASSERT_EQ(dialog.Run(nullptr), IDOK);
    dialog.GetResult(&chosen, &count, &flags);
  }
  // Lines are the page number in two columns and the title.
  EXPECT_EQ(pages, (std::vector<std::string>{" 1 Power supply", " 2 Logic", " 3 Outputs"}));
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(chosen, Design());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0})) << "the first page starts chosen";
  // Two uses: the view's and the handed-out one.
  ASSERT_EQ(GetSchematicList()->Release(&chosen, 0), 0);
  EXPECT_EQ(chosen, Design()) << "the view's use was taken too";
  EXPECT_TRUE(GetSchematicList()->Contains(Design()));
}

// OK with every page deselected warns and keeps the dialog, which Cancel
// then ends without a copy.
TEST_F(DrevnaPageCommands, CopyPageWithNoPageChosenSaysIllegalPageNumberAndKeepsTheDialog) {
  bool stillOpen = false;
  td::QueueDialogScript([&stillOpen](HWND dlg) {
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(403, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 403)));
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  EXPECT_TRUE(BoxShown("Illegal page number"));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs"}));
}

// Pages 1 and 2 of another design (its titles changed there; its symbol
// library beside both designs, so that page 1's parts load and copy) go
// after the shown page
// 1; the saved file read back has them.
TEST_F(DrevnaPageCommands, CopyPageCopiesPagesOneAndTwoOfAnotherDesignAndTheSavedFileHasThem) {
  ASSERT_NO_FATAL_FAILURE(RestartWithLibrary());
  std::string other = drevna_program::ExampleDesignText("three_pages.sch");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{" Power supply", " First"},
                                 std::pair<std::string, std::string>{" 52 Logic", " 52 Second"}}) {
    const std::size_t at = other.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    other.replace(at, from.size(), to);
  }
  dir_.write("work/other.sch", other);
  std::vector<std::string> pages;
  td::QueueDialogScript([&pages](HWND dlg) {
    const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i] == "other.sch") SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(402, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 402)));
    pages = dialog_test_support::ListLines(dlg, 403);
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  EXPECT_EQ(pages, (std::vector<std::string>{" 1 First", " 2 Second", " 3 Outputs"}));
  const std::vector<std::string> expected{"Power supply", "First", "Second", "Logic", "Outputs"};
  EXPECT_EQ(Titles(), expected);
  EXPECT_EQ(SavedTitles(), expected);
}

// A name that is no usable design leaves the page list empty and OK
// disabled: a missing file and one that is no design with the warning, a
// pattern without one.
TEST_F(DrevnaPageCommands, CopyPageOnARefusedOrUnloadableNameShowsItsMessageWithThePageListEmpty) {
  dir_.write("work/broken.sch", "this is not a design file\r\n");
  struct Case {
    std::string name;
    bool warned;
  };
  const Case cases[] = {{dir_.win("work/missing.sch"), true},
                        {dir_.win("work/broken.sch"), true},
                        {"*.sch", false}};
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    std::size_t lines = 99;
    bool okEnabled = true;
    td::QueueDialogScript([&](HWND dlg) {
      SetDlgItemText(dlg, 301, c.name.c_str());
      SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);  // lists the typed name
      lines = dialog_test_support::ListLines(dlg, 403).size();
      okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0;
      SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
    });
    Command(kCopyPage);
    EXPECT_EQ(lines, 0u) << c.name;
    EXPECT_FALSE(okEnabled) << c.name;
    EXPECT_EQ(BoxShown("Unable to open schematic: " + c.name), c.warned) << c.name;
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs"})) << c.name;
  }
  EXPECT_EQ(GetSchematicList()->CountByName(dir_.win("work/broken.sch").c_str(), nullptr), 0);
  // Opening a design of a missing name would make that file: the dialog
  // only lists existing ones.
  EXPECT_FALSE(dir_.exists("work/missing.sch"));
  EXPECT_EQ(dir_.read("work/broken.sch"), "this is not a design file\r\n");
}

// A copy that fails (the other design's page 1 needs symbols that are not
// found) says so and leaves the design's pages as they were, the view back
// on its page: no empty page takes the place of the one left.
TEST_F(DrevnaPageCommands, AFailedCopyLeavesThePagesAsTheyWereAndTheViewOnItsPage) {
  ASSERT_NO_FATAL_FAILURE(RestartWithoutLibraryLine());
  dir_.write("work/other.sch", dir_.read("work/three_pages.sch"));
  td::ClearMessageBoxLog();
  td::QueueDialogScript([](HWND dlg) {
    const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i] == "other.sch") SendDlgItemMessage(dlg, 402, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(402, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 402)));
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);  // page 1, chosen from the start
  });
  Command(kCopyPage);
  EXPECT_TRUE(BoxShown("Unable to find symbol"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Logic", "Outputs"}));
  EXPECT_EQ(Context()->pageNumber, 1);
  ASSERT_NE(Context()->currentPage, nullptr);
  EXPECT_STREQ(Context()->currentPage->GetTitle(), "Power supply");
}

// OK with a name typed that is not the design listed lists the typed
// design's pages and stays, so that no page of the design listed before is
// copied under the typed name; a second OK copies from the typed design.
TEST_F(DrevnaPageCommands, OkWithATypedNameListsThatDesignsPagesAndTheNextOkCopiesFromIt) {
  std::string other = drevna_program::ExampleDesignText("three_pages.sch");
  const std::size_t at = other.find(" 52 Logic");
  ASSERT_NE(at, std::string::npos);
  other.replace(at, 9, " 52 Second");
  dir_.write("work/other.sch", other);
  std::vector<std::string> pages;
  bool stillOpen = false;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, dir_.win("work/other.sch").c_str());
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    pages = dialog_test_support::ListLines(dlg, 403);
    SendDlgItemMessage(dlg, 403, LB_SETSEL, FALSE, -1);
    SendDlgItemMessage(dlg, 403, LB_SETSEL, TRUE, 1);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(403, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 403)));
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(pages, (std::vector<std::string>{" 1 Power supply", " 2 Second", " 3 Outputs"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Power supply", "Second", "Logic", "Outputs"}));
}

// Typing a name picks the first design file that begins with it (letter
// case ignored), or none.
TEST_F(DrevnaPageCommands, TypingInTheCopyPageNameFieldPicksTheFirstFileBeginningWithIt) {
  dir_.write("work/other.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  const std::pair<std::string, std::string> cases[] = {{"oth", "other.sch"}, {"THREE", "three_pages.sch"}, {"zz", ""}};
  std::vector<std::string> picked;
  td::QueueDialogScript([&](HWND dlg) {
    const std::vector<std::string> files = dialog_test_support::ListLines(dlg, 402);
    for (const auto& c : cases) {
      SetDlgItemText(dlg, 301, c.first.c_str());
      const LRESULT row = SendDlgItemMessage(dlg, 402, LB_GETCURSEL, 0, 0);
      picked.push_back(row >= 0 && row < static_cast<LRESULT>(files.size()) ? files[static_cast<std::size_t>(row)] : "");
    }
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  Command(kCopyPage);
  ASSERT_EQ(picked.size(), 3u);
  for (std::size_t i = 0; i < picked.size(); ++i) EXPECT_EQ(picked[i], cases[i].second) << cases[i].first;
}

}  // namespace drevna_page_commands_test
}  // namespace
