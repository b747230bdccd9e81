// Saving designs, the save and close questions and closing a page window,
// over real design files of the program's registry, with the recording
// application shell standing in for the documents and the test driver
// answering the boxes and the file dialog. Saved files are read back by the
// design file reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/save_questions.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/close_page_window.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace design_saving_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

// Joins a real registry and real files to a scripted user: a test queues the answers first, then
// calls the save or close code, then compares the boxes, the prompt ids and the titles read back
// from disk. Answers are taken in the order they were queued.
class DesignSaving : public ::testing::Test {
 protected:
  DesignSaving() : window(kEditWindowSchematicPage, nullptr, nullptr, nullptr) {
    // Closing a design's last window goes through the command object.
    app.schematicCommands = &commands;
    // The list is installed globally, so this has to happen before a test opens a design or saves
    // one.
    SetSchematicList(&registry);
    // The logs outlive a single test. Many tests compare a whole log or its size, so entries left
    // by an earlier test would make them fail.
    StatusBarLog().clear();
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  ~DesignSaving() override {
    // An answer that a failed test left in the queue would otherwise be given to the first dialog
    // of the next test.
    td::ClearDialogScripts();
    // The destructor body runs before the members are destroyed, so the global pointers to window
    // and registry are dropped while both objects still exist.
    CEditWindow::MakeCurrent(nullptr);
    SetSchematicList(nullptr);
  }
  // A design file of the test folder with pages of one wire each, opened.
  CSchematic* Open(const char* name, int pages, CSchematic* parent = nullptr, const std::string& badBlock = "") {
    // Page i gets the numbers 2i-1 and 2i, so no two pages share one. Three pages use 1 and 2, 3
    // and 4, 5 and 6, and the file text is then given 7, the first free number.
    std::vector<std::string> blocks;
    for (int i = 1; i <= pages; ++i)
      blocks.push_back(WirePageBlock(i, {{static_cast<unsigned long>(2 * i - 1), static_cast<unsigned long>(2 * i)}}));
    // The unreadable block goes behind the good pages and has to carry its own page number: with
    // one good page it must say page 2.
    if (!badBlock.empty()) blocks.push_back(badBlock);
    dir.write(std::string("work/") + name, DesignFileText(blocks, static_cast<unsigned long>(2 * pages + 1)));
    CSchematic* design = nullptr;
    // The name X1 is passed just for a sub-design. A test that needs another name under its parent
    // has to call the registry itself.
    registry.Open(Path(name).c_str(), parent, parent ? "X1" : nullptr, nullptr, &design, 0);
    return design;
  }
  std::string Path(const char* name) { return dir.win(std::string("work/") + name); }
  // The page titles the design file reader finds in the file.
  std::vector<std::string> TitlesInFile(const std::string& path) {
    CDesignFile file(true);
    std::vector<std::string> titles;
    // A failed read gives a word that is no page title, so a comparison of titles fails with a
    // message that says why.
    if (file.Read(CPathName(path.c_str())) != 0) return {"unreadable"};
    int count = 0;
    const char** names = nullptr;
    file.Design().GetPageTitles(&count, &names);
    for (int i = 0; i < count; ++i) titles.push_back(names[i] ? names[i] : "");
    // The array belongs to the caller and is freed here; the strings in it are not. They were
    // copied above, while file still held the design.
    delete[] names;
    return titles;
  }
  // The fixture owns the context, and the returned pointer is good until the test ends. The page
  // must exist in the design already, so tests add their new pages before they call this.
  CPageEditContext* Context(CSchematic* design, int page) {
    auto* context = new CPageEditContext(&window);
    contexts.emplace_back(context);
    context->shownSchematic = design;
    context->secondSchematic = design;
    context->pageNumber = page;
    design->GetPage(page, &context->currentPage, 0);
    return context;
  }
  std::vector<std::string> Boxes() { return td::MessageBoxLog(); }
  // Searches each whole entry, which is the caption, a bar and the text, so a fragment may come
  // from either part.
  bool BoxShown(const std::string& fragment) {
    for (const std::string& box : Boxes())
      if (box.find(fragment) != std::string::npos) return true;
    return false;
  }

  // Members are destroyed from the last to the first: the contexts go before the window and the
  // registry they point into, and the folder goes after everything that has files in it.
  TestDir dir;
  CDrevnaApp app;
  CSchematicCommands commands{nullptr};
  CSchematicList registry;
  CEditWindow window;
  std::vector<std::unique_ptr<CPageEditContext>> contexts;
};

TEST_F(DesignSaving, ChangedPagesAndThenTheDesignFileAreWritten) {
  CSchematic* design = Open("d.sch", 2);
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->NewPage(3, "Third"), nullptr);
  // Adding a page is enough to make the design count as changed; no flag has to be set by hand.
  EXPECT_TRUE(app.DesignHasChanges(design));
  EXPECT_EQ(app.SaveDesign(&window, design, nullptr, 1), 0);
  // One changed page (the new one): its message, then the design file's.
  EXPECT_EQ(PromptIds(), (std::vector<int>{29033, 29029, 29031}));
  EXPECT_EQ(TitlesInFile(Path("d.sch")), (std::vector<std::string>{"P1", "P2", "Third"}));
  EXPECT_FALSE(app.DesignHasChanges(design));
  EXPECT_EQ(app.GetContents()->refreshedViews, (std::vector<CSchematic*>{design}));
}

TEST_F(DesignSaving, AnUnchangedDesignStillRewritesItsFile) {
  CSchematic* design = Open("d.sch", 2);
  // Here the path is given, so the pages land in copy.sch although none of them was changed. The
  // first and third prompts of a save with a window and a changed page are compared with these
  // two.
  EXPECT_EQ(app.SaveDesign(nullptr, design, Path("copy.sch").c_str(), 0), 0);
  // Without a window no page messages; the design file's still show.
  EXPECT_EQ(PromptIds(), (std::vector<int>{29029, 29031}));
  EXPECT_EQ(TitlesInFile(Path("copy.sch")), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(DesignSaving, AFailingPageWriteStopsBeforeTheDesignFile) {
  // Page 2's block cannot be read, so the page will not overwrite it.
  CSchematic* design = Open("d.sch", 1, nullptr, "*page 2 0 0 0 iB\n@conn\nw 3\nq nonsense\n");
  // The new page goes in at 1 and moves the others up: P1 becomes page 2 and the unreadable page 2
  // becomes page 3, which is why page 3 is fetched below.
  ASSERT_NE(design->NewPage(1, "First"), nullptr);
  CSchPage* bad = nullptr;
  design->GetPage(3, &bad, 0);
  ASSERT_NE(bad, nullptr);
  ASSERT_NE(bad->GetBlockReadError(), 0);
  // A save writes the changed pages, so the unreadable page has to be marked as changed before the
  // save will try it and fail.
  bad->SetFlags(bad->GetFlags() | PAGE_MODIFIED);
  const std::string before = ReadHostFile(dir.host("work/d.sch"));
  // The page's own read error comes back as the result of the save. Prompt 29033 appears twice,
  // for pages 1 and 3, and 29029 is missing because the design file was not begun.
  EXPECT_EQ(app.SaveDesign(&window, design, nullptr, 0), bad->GetBlockReadError());
  // The new page 1 was written and keeps its new state; the file is untouched.
  EXPECT_EQ(PromptIds(), (std::vector<int>{29033, 29033}));
  EXPECT_EQ(ReadHostFile(dir.host("work/d.sch")), before);
  EXPECT_TRUE(app.DesignHasChanges(design));
}

TEST_F(DesignSaving, AFailingDesignWriteLeavesThePagesUnsaved) {
  CSchematic* design = Open("d.sch", 1);
  CSchPage* page = design->NewPage(2, "Second");
  ASSERT_NE(page, nullptr);
  // Noted while the page is new and unsaved, to show below that the failed save puts back exactly
  // these flags.
  const std::uint32_t flags = page->GetFlags();
  // The folder does not exist, so the pages succeed and the design file fails. The prompts show
  // the same: 29029 appears, but not the 29031 that ends a good save.
  EXPECT_NE(app.SaveDesign(&window, design, Path("no/such/dir/d.sch").c_str(), 0), 0);
  // The page was written, then given its unsaved state back.
  EXPECT_EQ(PromptIds(), (std::vector<int>{29033, 29029}));
  EXPECT_EQ(page->GetFlags(), flags);
  EXPECT_TRUE(app.DesignHasChanges(design));
  // A later save still holds the page.
  EXPECT_EQ(app.SaveDesign(&window, design, nullptr, 0), 0);
  EXPECT_EQ(TitlesInFile(Path("d.sch")), (std::vector<std::string>{"P1", "Second"}));
}

TEST_F(DesignSaving, ANewNameGetsTheDesignExtensionAndAnOpenDesignsNameIsRefused) {
  // Opened just to occupy the name: the first dialog answer below picks this file and is refused
  // while the design is in the registry.
  Open("a.sch", 1);
  CSchematic* design = Open("b.sch", 1);
  td::CommonDialogAnswer taken;
  taken.files = {Path("a.sch")};
  td::CommonDialogAnswer fresh;
  fresh.files = {Path("fresh")};
  // The two answers serve one call. a.sch is refused with a box and the dialog comes again; the
  // second answer, fresh, has no extension and comes back as fresh.sch.
  td::QueueCommonDialogAnswer(taken);
  td::QueueCommonDialogAnswer(fresh);
  std::string name;
  ASSERT_TRUE(app.AskDesignFileName(design, &name));
  EXPECT_EQ(PathCompare(name.c_str(), Path("fresh.sch").c_str()), 0) << name;
  EXPECT_TRUE(BoxShown("A schematic of this name is currently being edited"));

  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  // An empty name counts like a null one: the design is saved under its own path and no dialog is
  // needed.
  EXPECT_EQ(app.SaveDesign(&window, design, "", 0), 0);  // the design's own name
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_FALSE(app.AskDesignFileName(design, &name));
}

TEST_F(DesignSaving, ANewDesignIsAskedForItsName) {
  CSchematic* design = nullptr;
  registry.CreateUntitled(&design);
  ASSERT_NE(design, nullptr);
  // The test does not rely on whether an untitled design starts with a page; either way it has at
  // least one to save.
  if (design->GetPageCount() == 0) design->NewPage(1, "Only");
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  // 2669 is the result when the user cancels. The design stays usable, and the second save below
  // asks for the name again and succeeds.
  EXPECT_EQ(app.SaveDesign(&window, design, nullptr, 0), 2669);
  td::CommonDialogAnswer fresh;
  fresh.files = {Path("new")};
  td::QueueCommonDialogAnswer(fresh);
  EXPECT_EQ(app.SaveDesign(&window, design, nullptr, 0), 0);
  EXPECT_EQ(TitlesInFile(Path("new.sch")).size(), 1u);
}

// ---- the close question ----

class CloseQuestion : public DesignSaving {
 protected:
  // Builds a root with one sub-design, each with an unsaved page 2. The pages are added before
  // Context is called, because Context fetches page 2 at once.
  void SetUp() override {
    root = Open("r.sch", 1);
    child = Open("c.sch", 1, root);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetParent(), root);
    child->NewPage(2, "ChildNew");
    root->NewPage(2, "RootNew");
    auto* contents = app.GetContents();
    contents->documents = {root, child};
    contents->changedContexts[root] = Context(root, 2);
    contents->changedContexts[child] = Context(child, 2);
  }
  // The texts of the questions asked, without their captions.
  std::vector<std::string> Questions() {
    std::vector<std::string> out;
    // Keeps what follows the first bar. An entry without a bar would be kept whole, since npos
    // plus 1 wraps to 0.
    for (const std::string& box : Boxes()) out.push_back(box.substr(box.find('|') + 1));
    return out;
  }
  CSchematic* root = nullptr;
  CSchematic* child = nullptr;
};

TEST_F(CloseQuestion, TheHierarchyIsAskedOnceThenEachChangedDesignChildFirst) {
  // One answer for each expected question: Yes to closing the hierarchy, No for the child, No for
  // the root. The result 1 means the close may go on.
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDNO);
  // No closes without saving.
  EXPECT_EQ(app.ConfirmCloseDesign(root), 1);
  const std::vector<std::string> asked = Questions();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "Warning: this whole hierarchy of schematics will be closed. Continue ?    ");
  // rfind with position 0 can match at the start alone, so this checks how the question begins.
  EXPECT_EQ(asked[1].rfind("Save all changes to ", 0), 0u);
  EXPECT_NE(asked[1].find("c.sch?    "), std::string::npos);
  EXPECT_NE(asked[2].find("r.sch?    "), std::string::npos);
  EXPECT_TRUE(app.DesignHasChanges(child));
  EXPECT_EQ(TitlesInFile(Path("c.sch")), (std::vector<std::string>{"P1"}));
}

TEST_F(CloseQuestion, CancelKeepsEverythingAndYesSaves) {
  td::QueueMessageBoxAnswer(IDYES);
  // Cancel at the child's question ends the whole close. The root is not asked, so there are two
  // questions and not three.
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(app.ConfirmCloseDesign(root), 0);
  EXPECT_EQ(Questions().size(), 2u);

  // Clears the count of the first round, so that the single hierarchy question of the second round
  // can be checked by itself.
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);  // the hierarchy question
  EXPECT_EQ(app.ConfirmCloseDesign(root), 0);
  EXPECT_EQ(Questions().size(), 1u);

  td::QueueMessageBoxAnswer(IDYES);
  // Yes for the child and No for the root in one run: c.sch gains its new page, while r.sch keeps
  // the single page it had, and the close is still allowed.
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app.ConfirmCloseDesign(root), 1);
  EXPECT_EQ(TitlesInFile(Path("c.sch")), (std::vector<std::string>{"P1", "ChildNew"}));
  EXPECT_EQ(TitlesInFile(Path("r.sch")), (std::vector<std::string>{"P1"}));
}

TEST_F(CloseQuestion, SubDesignsAreSavedForANetlistAfterOneQuestion) {
  td::QueueMessageBoxAnswer(IDNO);
  // Declining gives 2624 and not the 2669 of a cancelled name. The child stays changed, so the
  // second call has something to ask about again.
  EXPECT_EQ(app.SaveSubDesigns(&window, root, 1, 0), 2624);
  EXPECT_TRUE(app.DesignHasChanges(child));
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(app.SaveSubDesigns(&window, root, 1, 0), 0);
  EXPECT_EQ(TitlesInFile(Path("c.sch")), (std::vector<std::string>{"P1", "ChildNew"}));
  // The design itself is saved by the netlist's save.
  EXPECT_EQ(TitlesInFile(Path("r.sch")), (std::vector<std::string>{"P1"}));
  EXPECT_EQ(app.SaveDesignForNetlist(&window, root, root, 0), 0);
  EXPECT_EQ(TitlesInFile(Path("r.sch")), (std::vector<std::string>{"P1", "RootNew"}));
}

TEST_F(DesignSaving, ADocumentTakesThePathOfADesignSavedUnderANewName) {
  CSchematic* design = Open("d.sch", 1);
  // The design is not among the documents yet, so this call adds one entry, the recent file. The
  // second call finds a document and adds two, its path and then the recent file, which makes
  // three in all.
  app.SetDesignDocumentPath(design);
  app.GetContents()->documents = {design};
  app.SetDesignDocumentPath(design);
  const std::string path = static_cast<const char*>(design->GetPathName());
  EXPECT_EQ(app.GetContents()->calls,
            (std::vector<std::string>{"recent " + path, "document " + path, "recent " + path}));
}

// ---- the page questions and closing a page window ----

TEST_F(DesignSaving, AnUnchangedPageAsksNothingAndAnswersYes) {
  CSchematic* design = Open("d.sch", 2);
  CPageEditContext* context = Context(design, 1);
  int answer = 0;
  // The return value tells of errors and answer holds the choice. An unchanged page sets Yes
  // without a box, so a caller goes on as if the page had been saved.
  EXPECT_EQ(AskSavePage(nullptr, context, 0, &answer), 0);
  EXPECT_EQ(answer, MSGBOX_YES);
  EXPECT_TRUE(Boxes().empty());
  // With two views on this page the call gives 2646 before it asks anything.
  app.GetContents()->pageViews[{design, 1}] = 2;
  EXPECT_EQ(AskSavePage(nullptr, context, 0, &answer), 2646);
  EXPECT_TRUE(Boxes().empty());
}

// The caller's text is the question's caption; a caller without one (text
// id 0, as closing one of a design's windows) asks under an empty caption.
TEST_F(DesignSaving, ThePageQuestionIsCaptionedWithTheCallersTextOrNothing) {
  CSchematic* design = Open("d.sch", 2);
  CPageEditContext* context = Context(design, 1);
  ASSERT_NE(context->currentPage, nullptr);
  context->currentPage->SetFlags(context->currentPage->GetFlags() | PAGE_MODIFIED);
  int answer = 0;
  td::QueueMessageBoxAnswer(IDCANCEL);
  // Cancel is not an error: the call still returns 0, and the caller has to look at answer to find
  // out.
  EXPECT_EQ(AskSavePage(nullptr, context, 0, &answer), 0);
  EXPECT_EQ(answer, MSGBOX_CANCEL);
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(AskSavePage(nullptr, context, 29057, &answer), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"|Save changes to current page?    ",
                                               "Load Page|Save changes to current page?    "}));
}

TEST_F(DesignSaving, DecliningANeverSavedPageRemovesItAndTheLaterPagesMoveUp) {
  CSchematic* design = Open("d.sch", 3);
  // Page 2 is put between P1 and P2, so the old pages 2 and 3 become 3 and 4. Declining the save
  // has to undo this shift, which the title check at the end shows.
  ASSERT_NE(design->NewPage(2, "Added"), nullptr);
  ASSERT_EQ(design->GetPageCount(), 4);
  CPageEditContext* context = Context(design, 2);
  // With a second view counted, closing this window is not closing the design, so the design can
  // be examined afterwards.
  app.GetContents()->views[design] = 2;  // another window shows the design
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(ClosePageWindow(context), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Save changes to current page?    "), std::string::npos);
  EXPECT_EQ(design->GetPageCount(), 3);
  // The context showed the page that was removed, so its pointer has to be cleared with it.
  EXPECT_EQ(context->currentPage, nullptr);
  int count = 0;
  const char** titles = nullptr;
  design->GetPageTitles(&count, &titles);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(titles[0], "P1");
  EXPECT_STREQ(titles[1], "P2");
  EXPECT_STREQ(titles[2], "P3");
  delete[] titles;
}

TEST_F(DesignSaving, YesSavesThePageAndCancelKeepsIt) {
  CSchematic* design = Open("d.sch", 1);
  CSchPage* page = design->NewPage(2, "Added");
  CPageEditContext* context = Context(design, 2);
  app.GetContents()->views[design] = 2;
  td::QueueMessageBoxAnswer(IDCANCEL);
  int answer = 0;
  EXPECT_EQ(AskSavePage(nullptr, context, 0, &answer), 0);
  EXPECT_EQ(answer, MSGBOX_CANCEL);
  EXPECT_EQ(design->GetPageCount(), 2);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ClosePageWindow(context), 0);
  // A saved page loses both marks. With either one left it would count as unsaved again at the
  // next question.
  EXPECT_EQ(page->GetFlags() & (PAGE_NEW | PAGE_MODIFIED), 0u);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29033, 29035}));
}

TEST_F(DesignSaving, TheLastWindowOfARootWithSubDesignsAsksBeforeClosingTheDesign) {
  CSchematic* root = Open("r.sch", 1);
  Open("c.sch", 1, root);
  CPageEditContext* context = Context(root, 1);
  app.GetContents()->views[root] = 1;
  // No changes were made, so the box answered here is the hierarchy question and not a save
  // question. ClosePageWindow returns 0 for No as well; the recorded calls tell the two outcomes
  // apart.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(ClosePageWindow(context), 0);
  EXPECT_TRUE(app.GetContents()->calls.empty());
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ClosePageWindow(context), 0);
  EXPECT_EQ(app.GetContents()->calls, (std::vector<std::string>{"close"}));
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(DesignSaving, ASaveQuestionForANewDesignOffersSavingItNew) {
  CSchematic* design = nullptr;
  registry.CreateUntitled(&design);
  ASSERT_NE(design, nullptr);
  if (design->GetPageCount() == 0) design->NewPage(1, "Only");
  CPageEditContext* context = Context(design, 1);
  // Two different queues are used: the box takes the Yes, then the file dialog that follows takes
  // the name.
  td::QueueMessageBoxAnswer(IDYES);
  td::CommonDialogAnswer fresh;
  fresh.files = {Path("named")};
  td::QueueCommonDialogAnswer(fresh);
  EXPECT_EQ(AskSaveDesign(nullptr, context, 0), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Save new schematic?    "), std::string::npos);
  EXPECT_EQ(TitlesInFile(Path("named.sch")).size(), 1u);
  // Nothing left to save: nothing asked.
  td::ClearMessageBoxLog();
  EXPECT_EQ(AskSaveDesign(nullptr, context, 0), 0);
  EXPECT_TRUE(Boxes().empty());
}

// The registry of the test: refuses the files it holds (2610), as the
// application manager does for files of other programs.
class HoldingRegistry : public CSchematicList {
 public:
  // Paths are compared with PathCompare, so a different spelling of a held file's name is still
  // refused. A file that is not held gives 0, which lets the name through.
  int RequestFile(const char* path) override {
    for (const std::string& held : files)
      if (PathCompare(held.c_str(), path) == 0) return 2610;
    return 0;
  }
  std::vector<std::string> files;
};

TEST_F(DesignSaving, AFileHeldElsewhereOrALongNameForAnImplementationIsAskedAgain) {
  HoldingRegistry holding;
  SetSchematicList(&holding);
  CSchematic* design = nullptr;
  holding.CreateUntitled(&design);
  ASSERT_NE(design, nullptr);
  // The long name warning concerns designs with an implementation, so one is set before the name
  // is asked for.
  design->SetImpl("XC3020");
  holding.files = {Path("held.sch")};
  td::CommonDialogAnswer held, longName, fine;
  held.files = {Path("held.sch")};
  longName.files = {Path("a_long_design_name.sch")};
  fine.files = {Path("short.sch")};
  // Trace of the single call: the long name is warned about and cancelled, the held file is
  // accepted at its warning but refused with 2610, and short.sch is accepted and free. Each
  // refusal brings the dialog up again.
  for (const auto& answer : {longName, held, fine}) td::QueueCommonDialogAnswer(answer);
  // The test folder's path is long itself: each name is warned about; the
  // first warning is cancelled, the others taken.
  td::QueueMessageBoxAnswer(IDCANCEL);
  td::QueueMessageBoxAnswer(IDOK);
  td::QueueMessageBoxAnswer(IDOK);
  std::string name;
  ASSERT_TRUE(holding.Contains(design));
  EXPECT_TRUE(app.AskDesignFileName(design, &name));
  EXPECT_EQ(PathCompare(name.c_str(), Path("short.sch").c_str()), 0) << name;
  EXPECT_TRUE(BoxShown("The file is being used by another application"));
  EXPECT_TRUE(BoxShown("You are using a long filename."));
  // holding ends with this function, before the fixture's destructor runs, so the global list must
  // stop pointing to it here.
  SetSchematicList(&registry);
}

TEST_F(DesignSaving, ANewDesignIsSavedBeforeANetlistAndTheSettingAsksFirst) {
  CSchematic* design = nullptr;
  registry.CreateUntitled(&design);
  ASSERT_NE(design, nullptr);
  if (design->GetPageCount() == 0) design->NewPage(1, "Only");
  td::CommonDialogAnswer fresh;
  fresh.files = {Path("net")};
  td::QueueCommonDialogAnswer(fresh);
  EXPECT_EQ(app.SaveDesignForNetlist(&window, design, design, 0), 0);
  EXPECT_TRUE(BoxShown("New schematics must be saved prior to netlisting"));
  EXPECT_EQ(TitlesInFile(Path("net.sch")).size(), 1u);

  design->NewPage(2, "More");
  // The setting is global and would reach later tests, so its value is kept here and put back at
  // the end.
  const int asked = g_askSaveBeforeNetlist.m_value;
  g_askSaveBeforeNetlist.m_value = 1;
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app.SaveDesignForNetlist(&window, design, design, 0), 2669);
  EXPECT_TRUE(BoxShown("All changes will be saved.  Continue?"));
  // The declined save wrote nothing: the file still has its one page, although the design now has
  // two.
  EXPECT_EQ(TitlesInFile(Path("net.sch")).size(), 1u);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(app.SaveDesignForNetlist(&window, design, design, 0), 0);
  EXPECT_EQ(TitlesInFile(Path("net.sch")).size(), 2u);
  g_askSaveBeforeNetlist.m_value = asked;
}

TEST_F(DesignSaving, InstanceEditingSavesFirstAndNeedsTheOnlyView) {
  CSchematic* design = Open("d.sch", 1);
  CPageEditContext* context = Context(design, 1);
  // Two views of the design stop the command. It returns 0 here, as it does on success, so
  // instanceView is what shows whether instance editing began.
  app.GetContents()->views[design] = 2;
  EXPECT_EQ(EditInstanceCommand(nullptr, context), 0);
  EXPECT_TRUE(BoxShown("Close other windows showing other  instances of this subschematc."));
  EXPECT_EQ(design->instanceView, 0);

  app.GetContents()->views[design] = 1;
  design->NewPage(2, "Added");
  // Declining the save also leaves instance editing off: it starts after the unsaved page is in
  // the file.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(EditInstanceCommand(nullptr, context), 0);
  EXPECT_EQ(design->instanceView, 0);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(EditInstanceCommand(nullptr, context), 0);
  EXPECT_EQ(TitlesInFile(Path("d.sch")), (std::vector<std::string>{"P1", "Added"}));
  EXPECT_NE(design->instanceView, 0);
}

TEST_F(DesignSaving, TheTwoWaySaveQuestionHasNoCancel) {
  CSchematic* design = Open("d.sch", 1);
  design->NewPage(2, "Added");
  CPageEditContext* context = Context(design, 1);
  td::QueueMessageBoxAnswer(IDNO);
  // With 1 as the last argument, No gives 0. With 0 as the last argument, Cancel below gives 1,
  // which tells the caller to stop. Neither answer saves anything.
  EXPECT_EQ(AskSaveDesign(nullptr, context, 1), 0);
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(AskSaveDesign(nullptr, context, 0), 1);
  EXPECT_TRUE(app.DesignHasChanges(design));
}

TEST_F(DesignSaving, ALongFileNameIsShortenedToFitTheQuestion) {
  const std::string deep = "a_rather_long_folder/another_long_folder/yet_another_long_folder/";
  std::filesystem::create_directories(dir.host("work/" + deep));
  CSchematic* design = Open((deep + "deep.sch").c_str(), 1);
  ASSERT_NE(design, nullptr);
  // Makes sure the case is a real one: the path alone is over the limit of 98, so the question
  // cannot hold it in full. From work on it has 78 characters; the test folder supplies the rest.
  ASSERT_GT(std::string(design->GetPathName()).size(), 98u);
  design->NewPage(2, "Added");
  CPageEditContext* context = Context(design, 1);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(AskSaveDesign(nullptr, context, 0), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string question = Boxes()[0].substr(Boxes()[0].find('|') + 1);
  // The limit covers the whole question. Its opening words take 20 characters and the question
  // mark with four spaces takes 5, which leaves 73 for the shortened path.
  EXPECT_LE(question.size(), 98u) << question;
  EXPECT_EQ(question.rfind("Save all changes to ", 0), 0u) << question;
  EXPECT_NE(question.find("..."), std::string::npos) << question;
  EXPECT_NE(question.find("deep.sch?    "), std::string::npos) << question;
}

// The registry of the test: notes the files given back to the application
// manager.
class ReleasingRegistry : public CSchematicList {
 public:
  void ReleaseFile(const char* path) override { released.push_back(path); }
  std::vector<std::string> released;
};

// Save As under another name makes the new file's folder current and gives
// the old file back; a name that differs only in case is the same file and
// nothing is given back.
TEST_F(DesignSaving, SaveAsGivesBackTheOldFileUnlessOnlyTheCaseDiffers) {
  char before[1024] = {};
  // The current directory belongs to the whole process and Save As changes it, so it is noted here
  // and set back at the end for the tests that follow.
  GetCurrentDirectory(sizeof before, before);
  ReleasingRegistry releasing;
  SetSchematicList(&releasing);
  // Written by hand because the fixture's Open uses the fixture's registry, and this design has to
  // be in releasing for its files to be noted.
  dir.write("work/a.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  std::filesystem::create_directories(dir.host("work/other"));
  CSchematic* design = nullptr;
  ASSERT_EQ(releasing.Open(Path("a.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  ASSERT_NE(design, nullptr);
  CPageEditContext* context = Context(design, 1);
  CSchematicCommands commands(nullptr);

  td::CommonDialogAnswer renamed;
  renamed.files = {Path("other/b.sch")};
  td::QueueCommonDialogAnswer(renamed);
  EXPECT_EQ(commands.OnSaveAs(context), 0);
  // One file was given back, and it is the old a.sch and not the new b.sch.
  ASSERT_EQ(releasing.released.size(), 1u);
  EXPECT_EQ(PathCompare(releasing.released[0].c_str(), Path("a.sch").c_str()), 0) << releasing.released[0];
  char current[1024] = {};
  GetCurrentDirectory(sizeof current, current);
  EXPECT_EQ(PathCompare(current, Path("other").c_str()), 0) << current;

  td::CommonDialogAnswer recased;
  recased.files = {Path("other/B.SCH")};
  td::QueueCommonDialogAnswer(recased);
  EXPECT_EQ(commands.OnSaveAs(context), 0);
  // The count is still the 1 of the first Save As, so B.SCH after b.sch added nothing.
  EXPECT_EQ(releasing.released.size(), 1u) << "a name differing in case only gave a file back";
  SetSchematicList(&registry);
  SetCurrentDirectory(before);
}

// A middle level of a hierarchy (root r, its sub-design a, a's sub-design
// b): closing a asks no hierarchy question (a is no root) but does ask
// about its changed sub-design b first, then about a itself.
TEST_F(DesignSaving, AMiddleLevelAsksAboutItsChangedSubDesignsThenItself) {
  CSchematic* root = Open("r.sch", 1);
  CSchematic* middle = Open("a.sch", 1, root);
  ASSERT_NE(middle, nullptr);
  CSchematic* bottom = nullptr;
  dir.write("work/b.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  // Opened directly and not through Open, because this sub-design goes under its parent as X2.
  registry.Open(Path("b.sch").c_str(), middle, "X2", nullptr, &bottom, 0);
  ASSERT_NE(bottom, nullptr);
  ASSERT_EQ(bottom->GetParent(), middle);
  middle->NewPage(2, "MiddleNew");
  bottom->NewPage(2, "BottomNew");
  auto* contents = app.GetContents();
  contents->documents = {root, middle, bottom};
  contents->changedContexts[middle] = Context(middle, 2);
  contents->changedContexts[bottom] = Context(bottom, 2);
  // Two answers for two questions. The unchanged root is listed as a document as well, but closing
  // the middle level does not ask about it.
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app.ConfirmCloseDesign(middle), 1);
  std::vector<std::string> asked;
  for (const std::string& box : Boxes()) asked.push_back(box.substr(box.find('|') + 1));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].rfind("Save all changes to ", 0), 0u) << asked[0];
  EXPECT_NE(asked[0].find("b.sch?    "), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("a.sch?    "), std::string::npos) << asked[1];
}

// A sub-design without a file name is asked for one before a netlist;
// Cancel ends the save with 2669, shown as "Operation canceled by user".
TEST_F(DesignSaving, ACancelledNameOfASubDesignIsShownBeforeANetlist) {
  CSchematic* root = Open("r.sch", 1);
  CSchematic* child = Open("c.sch", 1, root);
  ASSERT_NE(child, nullptr);
  child->NewPage(2, "ChildNew");
  // Takes the file name away from a design that is open under its parent, which gives a changed
  // sub-design without a name.
  child->file->m_path = CPathName();
  ASSERT_FALSE(CDrevnaApp::DesignHasFileName(child));
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  // The first number is 0 here, so no question comes before the file dialog, and the single box
  // logged is the message about the cancelling.
  EXPECT_EQ(app.SaveSubDesigns(&window, root, 0, 0), 2669);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Operation canceled by user"), std::string::npos) << Boxes()[0];

  // The same through the netlist's save. A new current design is saved
  // first: its own cancelled name is only returned (the user just closed
  // the file dialog), after the information that it must be saved.
  td::ClearMessageBoxLog();
  td::QueueCommonDialogAnswer(cancel);
  // root has a file name, so the call gets as far as its nameless sub-design and meets the same
  // cancel.
  EXPECT_EQ(app.SaveDesignForNetlist(&window, root, root, 0), 2669);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Operation canceled by user"), std::string::npos) << Boxes()[0];
  CSchematic* untitled = nullptr;
  registry.CreateUntitled(&untitled);
  ASSERT_NE(untitled, nullptr);
  if (untitled->GetPageCount() == 0) untitled->NewPage(1, "Only");
  td::ClearMessageBoxLog();
  td::QueueCommonDialogAnswer(cancel);
  // The untitled design is itself the current one. The one box logged is the information shown
  // before the dialog; the cancel adds no box of its own.
  EXPECT_EQ(app.SaveDesignForNetlist(&window, untitled, untitled, 0), 2669);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("New schematics must be saved prior to netlisting"), std::string::npos);
}

// Yes to the close question saves; when that save fails, the document is
// kept (closing it would lose the changes the save could not write).
TEST_F(DesignSaving, ASaveThatFailsAtTheCloseQuestionKeepsTheDesign) {
  // Page 2's block cannot be read, so the page will not overwrite it.
  CSchematic* design = Open("d.sch", 1, nullptr, "*page 2 0 0 0 iB\n@conn\nw 3\nq nonsense\n");
  CSchPage* bad = nullptr;
  // No page was put in before it, so the unreadable page keeps the number 2 that its block gives.
  design->GetPage(2, &bad, 0);
  ASSERT_NE(bad, nullptr);
  ASSERT_NE(bad->GetBlockReadError(), 0);
  bad->SetFlags(bad->GetFlags() | PAGE_MODIFIED);
  auto* contents = app.GetContents();
  contents->documents = {design};
  contents->changedContexts[design] = Context(design, 2);
  const std::string before = ReadHostFile(dir.host("work/d.sch"));
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  // The answer was Yes, but 0 comes back as it does for Cancel: the caller learns that the design
  // must stay open, not why.
  EXPECT_EQ(app.ConfirmCloseDesign(design), 0);
  EXPECT_TRUE(BoxShown("Save all changes to "));
  EXPECT_EQ(ReadHostFile(dir.host("work/d.sch")), before);
  EXPECT_TRUE(app.DesignHasChanges(design));
}

}  // namespace design_saving_test
}  // namespace
