// The window of a file is looked for among the open designs unless the
// file's extension is that of a symbol library, "slb" in any letter case
// (file names are compared without regard to case here): such a file is
// looked for in the symbol editor only. drevna runs headless on copies of
// examples/designs/gate2.sch, one of them under a name ending in ".SLB"
// opened as a design into a window of its own: its window is not taken
// for that file, while the window of gate2.sch is found by its name.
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

TEST(DrevnaLibraryFileLookup, AnSlbExtensionInCapitalsIsLookedForInTheSymbolEditorOnly) {
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n", {"designs/gate2.sch", "libraries/sim.slb"});
  dir.write("work/designs/GATE.SLB", dir.read("work/designs/gate2.sch"));
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* first = app->GetActiveSchematicView();
  ASSERT_NE(first, nullptr);
  const std::string odd = dir.win("work/designs/GATE.SLB");
  CEditWindow* oddWindow = app->OpenDesignInNewWindow(odd.c_str());
  td::RunUntilIdle();
  ASSERT_NE(oddWindow, nullptr);
  ASSERT_NE(oddWindow, first->GetEditWindow());

  EXPECT_EQ(app->FindEditWindowForFile(dir.win("work/designs/gate2.sch").c_str(), 0), first->GetEditWindow());
  EXPECT_EQ(app->FindEditWindowForFile(odd.c_str(), 0), nullptr)
      << "a file named as a library was looked for among the designs";
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_library_file_lookup_test
}  // namespace
