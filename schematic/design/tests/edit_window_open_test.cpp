// Opening designs and symbol libraries in an edit window, over the test
// registry of designs (hier_test) and the recording application shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/symedit/symbol.h"

namespace {
namespace edit_window_open_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

// The registry's file requests: refused for the paths of held.
class Registry : public CSchematicList {
 public:
  // The request is logged before it is answered, so a refused path shows up in the log as well.
  // Any path not in held gets 0, the answer that lets the caller go on.
  int RequestFile(const char* path) override {
    log.push_back(std::string("request ") + path);
    return held.count(path) ? 2610 : 0;
  }
  void ReleaseFile(const char* path) override { log.push_back(std::string("release ") + path); }
  // Paths are matched as exact strings, so a test must insert the spelling the window asks with,
  // the one dir.win() gives.
  std::set<std::string> held;
  std::vector<std::string> log;
};

// Stands in for the document and records what the window reports back to it: each result passed to
// ShowContext, in order, and how often a context was taken back.
class Document : public CEditDocument {
 public:
  void ShowContext(CPageEditContext*, int result) override { shown.push_back(result); }
  int ChoosePage(CPageEditContext*) override { return 1; }
  void TakeBackContext(CPageEditContext*) override { ++takenBack; }
  // The pointer leads into symbolName and holds only until that string is changed. With no name
  // set it is an empty string, not null.
  const char* GetSymbolName() const override { return symbolName.c_str(); }
  CSymbolLibrary* GetSymbolLibrary() const override { return nullptr; }
  std::vector<int> shown;
  int takenBack = 0;
  std::string symbolName;
};

class EditWindowOpen : public ::testing::Test {
 protected:
  // The window is built last, after the registry and the document declared above it, and is given
  // pointers to both here. Message boxes of earlier tests are cleared because several tests expect
  // exactly one.
  EditWindowOpen() : window(nullptr, kEditWindowSchematicPage, nullptr, nullptr) {
    hier_test::Reset();
    app.GetContents()->registry = &registry;
    window.GetContents()->document = &document;
    td::ClearMessageBoxLog();
  }
  ~EditWindowOpen() override {
    // Gives back the use the opened design still has. Release gets the address of the loop's copy,
    // so the context's own pointer is not changed by it. This has to come before Reset, while the
    // registry still knows the design.
    if (CPageEditContext* context = window.GetPageContext())
      for (CSchematic* design : {context->shownSchematic}) CSchematicList::Release(&design, 0);
    // The window member is destroyed after this body has run, so it must not stay the current
    // window.
    CEditWindow::MakeCurrent(nullptr);
    hier_test::Reset();
  }
  // A design file of the test folder the registry knows, with pages.
  std::string Design(const char* name, int pages = 2, int openError = 0) {
    // The file on disk holds only a version line. The page count and the open result come from the
    // definition, so a nonzero openError makes the open fail although the file exists.
    const std::string path = dir.win(std::string("work/") + name);
    dir.write(std::string("work/") + name, "*version 8.0 0\n");
    hier_test::FileDef def("D");
    def.pages = pages;
    def.openError = openError;
    hier_test::Define(path, def);
    return path;
  }
  // Each call asks the window for another context, so a test calls this once and keeps the
  // pointer.
  CPageEditContext* Context() {
    window.NewContext();
    return window.GetPageContext();
  }
  std::vector<std::string>& Calls() { return window.GetContents()->calls; }
  bool Called(const std::string& call) {
    for (const std::string& c : Calls())
      if (c == call) return true;
    return false;
  }

  TestDir dir;
  CDrevnaApp app;
  Registry registry;
  Document document;
  // Must stay below the registry and the document: members are destroyed in reverse order, so the
  // window goes while the objects it points at still exist.
  CEditWindow window;
};

TEST_F(EditWindowOpen, APathWithoutExtensionOpensTheDesignFile) {
  const std::string path = Design("d.sch");
  CPageEditContext* context = Context();
  const std::string stem = path.substr(0, path.size() - 4);
  EXPECT_EQ(window.OpenDesign(context, stem.c_str(), nullptr, nullptr, 0, 0), 0);
  ASSERT_NE(context->shownSchematic, nullptr);
  EXPECT_EQ(context->secondSchematic, context->shownSchematic);
  // Two context pointers name the design, but it counts as one use, which the single release in
  // the fixture's destructor balances.
  EXPECT_EQ(hier_test::Uses(path), 1);
  // Both autosave copies were offered, the first page loaded and shown.
  EXPECT_TRUE(Called("autosave " + path + " .scv"));
  EXPECT_TRUE(Called("autosave " + path + " .xrv"));
  EXPECT_EQ(context->pageNumber, 1);
  EXPECT_NE(context->currentPage, nullptr);
  EXPECT_EQ(window.GetContents()->statusTexts, (std::vector<int>{29032, 29034}));  // loading, loaded
  EXPECT_EQ(document.shown, (std::vector<int>{0}));
}

TEST_F(EditWindowOpen, APageNumberPastTheLastPageShowsPageOne) {
  const std::string path = Design("d.sch", 2);
  CPageEditContext* context = Context();
  context->pageNumber = 7;
  EXPECT_EQ(window.OpenDesign(context, path.c_str(), nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(context->pageNumber, 1);
  EXPECT_EQ(context->currentPage->GetPageNumber(), 1);
}

TEST_F(EditWindowOpen, CancellingTheAutosaveOfferLeavesTheWindowAsItWas) {
  const std::string path = Design("d.sch");
  // A true answer cancels the offer. Only .scv, the first of the two offers, is cancelled, so the
  // .xrv offer must not be made at all.
  window.GetContents()->autosaveAnswer = [](const char*, const char* ext) { return std::string(ext) == ".scv"; };
  CPageEditContext* context = Context();
  EXPECT_EQ(window.OpenDesign(context, path.c_str(), nullptr, nullptr, 0, 0), 2649);
  EXPECT_EQ(document.takenBack, 1);
  EXPECT_EQ(hier_test::OpenCount(), 0);
  EXPECT_FALSE(Called("autosave " + path + " .xrv"));
  EXPECT_EQ(context->shownSchematic, nullptr);
}

TEST_F(EditWindowOpen, AFailedOpenShowsAnUntitledDesign) {
  const std::string path = Design("d.sch", 2, 2803);
  CPageEditContext* context = Context();
  EXPECT_EQ(window.OpenDesign(context, path.c_str(), nullptr, nullptr, 0, 0), 2803);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(path), std::string::npos) << td::MessageBoxLog()[0];
  // The error is returned, yet the window is not left empty: it holds a design with an empty path
  // and a page to show.
  ASSERT_NE(context->shownSchematic, nullptr);
  EXPECT_TRUE(context->shownSchematic->GetPathName().IsEmpty());
  EXPECT_NE(context->currentPage, nullptr);
}

TEST_F(EditWindowOpen, AnOpenDesignIsNotOfferedItsAutosaveAgain) {
  const std::string path = Design("d.sch");
  CSchematic* held = hier_test::OpenTop(path);
  CPageEditContext* context = Context();
  EXPECT_EQ(window.OpenDesign(context, path.c_str(), nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(context->shownSchematic, held);
  // One use is the test's own from OpenTop, the other the window's. The test gives back its own at
  // the end and leaves the second to the fixture's destructor.
  EXPECT_EQ(hier_test::Uses(path), 2);
  EXPECT_FALSE(Called("autosave " + path + " .scv"));
  CSchematicList::Release(&held, 0);
}

TEST_F(EditWindowOpen, ANewDesignFileLoadsNoPageButTheViewAttachesOne) {
  // Unlike Design(), this defines the design without writing a file, which is what makes it new.
  // OpenDesign still answers 0 but leaves the page unset until AttachDesign.
  const std::string path = dir.win("work/new.sch");
  hier_test::FileDef def("N");
  def.pages = 1;
  hier_test::Define(path, def);
  CPageEditContext* context = Context();
  EXPECT_EQ(window.OpenDesign(context, path.c_str(), nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(context->currentPage, nullptr);
  EXPECT_EQ(window.AttachDesign(context, nullptr), 0);
  EXPECT_NE(context->currentPage, nullptr);
}

TEST_F(EditWindowOpen, OpeningAViewOfADesign) {
  const std::string path = Design("d.sch");
  CEditWindow other(nullptr, kEditWindowSchematicPage, nullptr, nullptr);
  CEditWindow::MakeCurrent(&other);
  // No context is passed and the test makes none itself, so the one read below is the window's own
  // doing.
  EXPECT_EQ(window.OpenSchematicView(nullptr, path.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(CEditWindow::GetCurrent(), &window);
  EXPECT_EQ(other.GetContents()->calls, (std::vector<std::string>{"deactivate", "activate"}));
  ASSERT_NE(window.GetPageContext()->currentPage, nullptr);
  EXPECT_TRUE(Called("redraw"));
}

// ---- symbol libraries ----

class SymbolLibraryOpen : public EditWindowOpen {
 protected:
  SymbolLibraryOpen() {
    symbolWindow.GetContents()->document = &document;
    app.GetContents()->librarySearchPath = dir.win("work");
  }
  // The base destructor also clears the current window, but symbolWindow is already destroyed by
  // the time it runs, so it has to be cleared here first.
  ~SymbolLibraryOpen() override { CEditWindow::MakeCurrent(nullptr); }
  CSymbolEditContext* Open(const char* name, int* result) {
    *result = symbolWindow.OpenSymbolLibrary(&document, dir.win(std::string("work/") + name).c_str(), nullptr, nullptr);
    return symbolWindow.GetSymbolContext();
  }
  CEditWindow symbolWindow{nullptr, kEditWindowSymbol, nullptr, nullptr};
};

TEST_F(SymbolLibraryOpen, ALibraryHeldByAnotherProgramIsNotRead) {
  std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", dir.host("work/lib.slb"));
  const std::string path = dir.win("work/lib.slb");
  registry.held.insert(path);
  int result = -1;
  CSymbolEditContext* context = Open("lib.slb", &result);
  EXPECT_EQ(result, 2610);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The file is being used by another application " + path), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(context->library, nullptr);
  EXPECT_EQ(context->symbol, nullptr);
  // The whole list is compared, order included: the refused path is released all the same,
  // followed by the .plb of the same name, for which no request was logged.
  EXPECT_EQ(registry.log, (std::vector<std::string>{"request " + path, "release " + path,
                                                    "release " + dir.win("work/lib.plb")}));
}

TEST_F(SymbolLibraryOpen, AMissingLibraryStartsAnewWithAnEmptySymbol) {
  // The name has no extension, and the new library's path below ends in .slb. A missing file is
  // reported in a message box but still counts as success.
  int result = -1;
  CSymbolEditContext* context = Open("fresh", &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot find file: starting anew"), std::string::npos);
  ASSERT_NE(context->library, nullptr);
  EXPECT_STREQ(static_cast<const char*>(context->library->GetPath()), dir.win("work/fresh.slb").c_str());
  ASSERT_NE(context->symbol, nullptr);
  EXPECT_EQ(context->symbol->GetWidth(), 40);
  EXPECT_EQ(context->symbol->GetHeight(), 20);
  EXPECT_NE(context->packages, nullptr);
}

TEST_F(SymbolLibraryOpen, AnUnreadableLibraryIsReplacedByAnUntitledOne) {
  dir.write("work/bad.slb", "not a library\n");
  int result = -1;
  CSymbolEditContext* context = Open("bad.slb", &result);
  EXPECT_NE(result, 0);
  ASSERT_NE(context->library, nullptr);
  // The replacement has no file: saving it cannot overwrite the original.
  EXPECT_TRUE(context->library->GetPath().IsEmpty());
  EXPECT_NE(context->library->Save(), 0);
  EXPECT_EQ(dir.read("work/bad.slb"), "not a library\n");
  EXPECT_NE(context->symbol, nullptr);
  // Only the last box is checked, so other messages may come before it.
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Read-in error, creating new library"), std::string::npos);
}

TEST_F(SymbolLibraryOpen, TheDocumentsSymbolIsShownFromTheLibrary) {
  std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", dir.host("work/lib.slb"));
  document.symbolName = "RES";
  int result = -1;
  CSymbolEditContext* context = Open("lib", &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(context->symbol, nullptr);
  // The symbol still belongs to the library, so the context must not count itself as its owner.
  EXPECT_FALSE(context->ownsSymbol);
  EXPECT_STREQ(context->symbol->GetName(), "R1");
  EXPECT_EQ(symbolWindow.GetContents()->calls.back(), "redraw");
}

TEST_F(SymbolLibraryOpen, CancellingTheLibraryAutosaveOfferReadsNothing) {
  std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", dir.host("work/lib.slb"));
  // A nonzero answer cancels the offer. The file was requested by then, so its release has to
  // close the log even though nothing was read.
  symbolWindow.GetContents()->libraryAutosaveAnswer = [](const char*, const char*) { return 1; };
  int result = -1;
  CSymbolEditContext* context = Open("lib.slb", &result);
  EXPECT_EQ(result, 2812);
  EXPECT_EQ(context->library, nullptr);
  EXPECT_EQ(registry.log.back(), "release " + dir.win("work/lib.slb"));
}

}  // namespace edit_window_open_test
}  // namespace
