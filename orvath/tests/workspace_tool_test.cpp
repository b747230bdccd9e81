// kstv-orvath ls on a small design directory: one line per item of the
// workspace (its files and the files they use elsewhere), with the
// engine's texts for type, category and locality.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace workspace_tool_test {

using kstv::testing::BinaryDir;
using kstv::testing::RunCapture;
using kstv::testing::TestDir;

std::string Tool() { return BinaryDir() + "/bin/kstv-orvath"; }

TEST(WorkspaceListTool, ListsTheItemsOfTheWorkspaceInOrder) {
  TestDir t;
  t.write("work/ws/amp.sch", "*version 9.1\n");
  t.write("work/ws/amp.cir", "R1 1 0 1k\n.end\n");
  t.write("work/ws/board.d03", "M48\n");
  t.write("work/ws/libs/parts.slb", "x");
  // The suite ini file of this test's own Windows directory: a LIBPATH
  // directory inside the workspace, and the workspace directory itself.
  t.write("windows/kstv.ini",
          "[KESTRAVA]\r\nLIBPATH=" + t.win("work/ws/libs") + ";" + t.win("work/ws") + "\r\n");

  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "ls", t.win("work/ws")}, &out), 0) << out;
  // Worked by hand from the engine's tables: ".cir" is the circuit kind
  // (category File Based Simulation), ".sch" with "*version" first the
  // schematic (category Tornvik), "d03" matches "D##", the drill file,
  // which has no category. All three lie in the workspace directory, which
  // wins over its also being a LIBPATH directory, so the list holds them
  // by path alone: amp.cir, amp.sch, board.d03. The library in the
  // subdirectory is not a file of the directory: no item.
  const std::string expected =
      "Kestrava Sorvan Circuit\tFile Based Simulation\tLocal to workspace\t" + t.win("work/ws/amp.cir") + "\n" +
      "Kestrava Tornvik Schematic\tTornvik\tLocal to workspace\t" + t.win("work/ws/amp.sch") + "\n" +
      "Kestrava Trazelon Drill File\tInvalid\tLocal to workspace\t" + t.win("work/ws/board.d03") + "\n";
  EXPECT_EQ(out, expected);
  // A relative name (the test runs in work/) lists the same full paths.
  ASSERT_EQ(RunCapture({Tool(), "ls", "ws"}, &out), 0) << out;
  EXPECT_EQ(out, expected);
}

TEST(WorkspaceListTool, FilesTheDesignsUseElsewhereAreListedWithTheirLocality) {
  TestDir t;
  // amp.sch attaches the symbol library "parts" (found on LIBPATH, a
  // directory inside the workspace) and names a model library in another
  // directory by its full path.
  t.write("work/ws/amp.sch", "*version 9.1 0\r\n@LIBRARIES\r\n\"parts\"  [.slb]\r\n@ANALYSIS\r\n.lib " +
                                 t.win("work/shared/models.lib") + "\r\n@attributes\r\n");
  t.write("work/ws/libs/parts.slb", "*version 9.1 0\n@index\n");
  t.write("work/shared/models.lib", "* models\n");
  t.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + t.win("work/ws/libs") + "\r\n");

  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "ls", t.win("work/ws")}, &out), 0) << out;
  // By hand from the tables: "LIB" is the model library kind (category
  // Model Libraries), "SLB" the symbol library (Symbol Libraries). The
  // list runs by locality (Local, Local_subdir, External, System), then
  // path: the schematic of the directory, the model library elsewhere,
  // the library in the LIBPATH directory, which counts as System although
  // it lies inside the workspace. Before the list, the scan of amp.sch
  // says what it found, in the file's order: the library, the model
  // library.
  const std::string expected =
      "FILE DEPENDENCY FOUND: " + t.win("work/ws/libs/parts.slb") + "\n" + "FILE DEPENDENCY FOUND: " +
      t.win("work/shared/models.lib") + "\n" + "Kestrava Tornvik Schematic\tTornvik\tLocal to workspace\t" + t.win("work/ws/amp.sch") + "\n" +
      "Kestrava Application Model-Library\tModel Libraries\tExternal to the workspace\t" +
      t.win("work/shared/models.lib") + "\n" +
      "Kestrava Tornvik Symbol Library\tSymbol Libraries\tIn a system library directory\t" +
      t.win("work/ws/libs/parts.slb") + "\n";
  EXPECT_EQ(out, expected);
}

TEST(WorkspaceListTool, MissingDirectoryIsReportedAndNotMade) {
  TestDir t;
  std::string out;
  EXPECT_EQ(RunCapture({Tool(), "ls", t.win("work/none")}, &out, true), 1);
  EXPECT_NE(out.find("is not a directory"), std::string::npos) << out;
  EXPECT_FALSE(t.exists("work/none"));
  EXPECT_EQ(RunCapture({Tool(), "ls"}, nullptr, true), 2);
}

}  // namespace workspace_tool_test
}  // namespace
