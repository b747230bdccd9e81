// File > Import over a native design shown in the command's window and in a
// second window: the import is not refused, the design's other window is
// given up with it, and the translated design opens in the command's own
// window, the only one that shows it afterwards, read from the file the
// translator wrote. The translator's stand-in
// (schematic/tests/translator_stub.cpp) sits beside the program under the
// library's name, as in the import tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/import_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_import_two_windows_test {

namespace td = kstv::testdriver;

std::string FileBytes(const std::string& hostPath) {
  std::string out;
  if (FILE* f = std::fopen(hostPath.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

class DrevnaImportTwoWindows : public drevna_program::ThreePagesProgram {
 protected:
  DrevnaImportTwoWindows() { dir_.write("work/foreign.sch", drevna_program::ExampleDesignText("three_pages.sch")); }
  std::vector<std::string> StartWords() const override { return {"foreign.sch"}; }
  void SetUp() override {
    ThreePagesProgram::SetUp();
    if (HasFatalFailure()) return;
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    dir_.write("bin/drevna", "");
    KernelSetModuleFileName(dir_.host("bin/drevna").c_str());
    dir_.write(std::string("bin/") + kTranslatorLibraryName, FileBytes(KSTV_TRANSLATOR_STUB));
    setenv("KSTV_STUB_TRANSLATOR_EVENTS", dir_.host("work/events.txt").c_str(), 1);
    dir_.write("work/foreign", "foreign schematic data\n");
    // The translation is gate2 (one page), where the native design has
    // three: the design shown afterwards tells which was read.
    dir_.write("work/translated.sch", drevna_program::ExampleDesignText("gate2.sch"));
    dir_.write("libraries/sim.slb", FileBytes(kstv::testing::SourceDir() + "/examples/libraries/sim.slb"));
    setenv("KSTV_STUB_TRANSLATOR_FILE", dir_.win("work/foreign").c_str(), 1);
    setenv("KSTV_STUB_TRANSLATOR_HOST", dir_.host("work/foreign").c_str(), 1);
    setenv("KSTV_STUB_TRANSLATOR_DESIGN", dir_.host("work/translated.sch").c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"KSTV_STUB_TRANSLATOR_EVENTS", "KSTV_STUB_TRANSLATOR_FILE", "KSTV_STUB_TRANSLATOR_HOST",
                             "KSTV_STUB_TRANSLATOR_DESIGN"})
      unsetenv(name);
    KernelSetModuleFileName(nullptr);
    ThreePagesProgram::TearDown();
  }
};

TEST_F(DrevnaImportTwoWindows, TheOtherWindowGoesAndTheDesignOpensInTheCommandsWindow) {
  CSchematic* native = Context()->shownSchematic;
  ASSERT_NE(native, nullptr);
  CEditWindow* own = view_->GetEditWindow();
  CEditWindow* second = app_->OpenPageWindow(Context(), nullptr, nullptr, nullptr);
  td::RunUntilIdle();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(app_->CountViews(native), 2);
  CEditWindow::MakeCurrent(own);

  EXPECT_EQ(app_->schematicCommands->OnImport(Context()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/events.txt"), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  EXPECT_EQ(app_->IsOpenEditWindow(own), own);
  EXPECT_EQ(view_->GetEditWindow(), own);
  CSchematic* shown = Context()->shownSchematic;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(PathCompare(shown->GetPathName().GetFullPath(), dir_.win("work/foreign.sch").c_str()), 0);
  EXPECT_EQ(shown->GetPageCount(), 1);
  // The command's window alone shows the design read afresh; the second
  // window went with the design it showed.
  EXPECT_EQ(app_->CountViews(shown), 1);
  EXPECT_EQ(app_->IsOpenEditWindow(second), nullptr);
}

// File > Import chosen from the menu runs inside the view's command
// bracket; the design read afresh into the command's window gives the
// window a new context and frees the one the command started with, so the
// bracket's end must take the window's context of now. Before, the end
// read the freed context (a segmentation fault when freed memory is
// overwritten: GLIBC_TUNABLES=glibc.malloc.tcache_count=0
// MALLOC_PERTURB_=165). The expected events and page count are those of
// the test above: the stub's calls, and gate2's one page.
TEST_F(DrevnaImportTwoWindows, ImportFromTheMenuEndsOnTheWindowsNewContext) {
  app_->ActivateEditWindow(view_->GetEditWindow());
  td::RunUntilIdle();
  CPageEditContext* before = Context();
  ASSERT_NE(before, nullptr);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_IMPORT, 0);
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/events.txt"), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  CPageEditContext* after = Context();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before) << "the window was not given a new context: nothing here was freed";
  ASSERT_NE(after->shownSchematic, nullptr);
  EXPECT_EQ(after->shownSchematic->GetPageCount(), 1);
  EXPECT_EQ(app_->CountViews(after->shownSchematic), 1);
}

}  // namespace drevna_import_two_windows_test
}  // namespace
