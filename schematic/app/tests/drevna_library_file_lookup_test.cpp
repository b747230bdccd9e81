// The window of a file is looked for among the open designs unless the
// file's extension is "slb" as a symbol library's is written: only then is
// the file looked for in the symbol editor alone. A design kept under
// another spelling of that extension (here ".SLB") is still found by its
// file, so the commands that look for a design's window by its file (Find,
// cross-probing, back-annotation) reach its window. drevna runs headless
// on copies of examples/designs/gate2.sch, one of them under a name ending
// in ".SLB" opened as a design into a window of its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_library_file_lookup_test {

namespace td = kstv::testdriver;

TEST(DrevnaLibraryFileLookup, ADesignWhoseFileEndsInSlbInCapitalsIsFoundAmongTheDesigns) {
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n", {"designs/gate2.sch", "libraries/sim.slb"});
  dir.write("work/designs/GATE.SLB", dir.read("work/designs/gate2.sch"));
  dir.write("work/designs/gate.slb", dir.read("work/designs/gate2.sch"));
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* first = app->GetActiveSchematicView();
  ASSERT_NE(first, nullptr);
  const std::string capitals = dir.win("work/designs/GATE.SLB");
  CEditWindow* capitalsWindow = app->OpenDesignInNewWindow(capitals.c_str());
  td::RunUntilIdle();
  ASSERT_NE(capitalsWindow, nullptr);
  ASSERT_NE(capitalsWindow, first->GetEditWindow());
  const std::string lower = dir.win("work/designs/gate.slb");
  CEditWindow* lowerWindow = app->OpenDesignInNewWindow(lower.c_str());
  td::RunUntilIdle();
  ASSERT_NE(lowerWindow, nullptr);
  ASSERT_NE(lowerWindow, capitalsWindow);

  EXPECT_EQ(app->FindEditWindowForFile(dir.win("work/designs/gate2.sch").c_str(), 0), first->GetEditWindow());
  EXPECT_EQ(app->FindEditWindowForFile(capitals.c_str(), 0), capitalsWindow)
      << "the design under a name in capitals was looked for in the symbol editor";
  EXPECT_EQ(app->FindEditWindowForFile(capitals.c_str(), 1), capitalsWindow);
  // The extension as a library's is written: the symbol editor only,
  // which holds no library here.
  EXPECT_EQ(app->FindEditWindowForFile(lower.c_str(), 0), nullptr)
      << "a file named as a library was looked for among the designs";
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_library_file_lookup_test
}  // namespace
