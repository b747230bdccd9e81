// File > Open of the symbol library the symbol editor already holds brings
// its window forward: the open library with unsaved changes is neither
// asked about nor read again, and the file heads the recent-file list.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/pathname.h"
#include "platform/framework/recentfiles.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_context.h"

namespace {
namespace drevna_open_shown_library_test {

namespace td = kstv::testdriver;

TEST(DrevnaOpenShownLibrary, OpeningTheLibraryTheSymbolEditorHoldsBringsItForward) {
  kstv::testing::TestDir dir;
  drevna_program::PrepareDesktop(dir, "[Tornvik]\nWarnUndoRedoSymlib=0\n");
  dir.write("work/gate2.slb", drevna_program::ExampleDesignText("gate2.slb"));
  dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"demo.sch"}, &started);
  ASSERT_TRUE(started);
  const std::string path = dir.win("work/gate2.slb");
  CDocument* opened = app->OpenDocumentFile(path.c_str());
  td::RunUntilIdle();
  auto* doc = dynamic_cast<CSymDoc*>(opened);
  ASSERT_NE(doc, nullptr);
  CSymView* view = doc->GetSymbolView();
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_TRUE(context && context->symbolLibrary);
  CSymbolLibrary* library = context->symbolLibrary;
  // The schematic window comes forward again; the library has changes.
  app->OpenDocumentFile(dir.win("work/demo.sch").c_str());
  td::RunUntilIdle();
  // The library changed in the symbol editor (its changed state), which
  // a second reading would ask about first.
  const int changed = 2;
  library->state = changed;
  td::ClearMessageBoxLog();

  // The same file in another letter case and with '/' separators.
  std::string same = path;
  for (char& c : same) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(app->OpenDocumentFile(same.c_str()), opened);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(view->GetContext()->symbolLibrary, library) << "the library was read again";
  EXPECT_EQ(library->state, changed);
  EXPECT_EQ(app->GetSymbolView(1), view);
  EXPECT_EQ(app->FindEditWindowForFile(path.c_str(), 0), view->GetEditWindow());
  CRecentFileList* recent = app->GetRecentFileList();
  ASSERT_NE(recent, nullptr);
  ASSERT_GT(recent->GetCount(), 0);
  EXPECT_EQ(std::string((*recent)[0]), same);
  // Another library is not the held one.
  EXPECT_EQ(app->FindEditWindowForFile(dir.win("work/other.slb").c_str(), 0), nullptr);
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_open_shown_library_test
}  // namespace
