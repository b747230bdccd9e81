// The registry finds the open design whose parasitic-extraction settings
// name a board file: the two paths agree once both carry the extension
// ".sch", compared as the registry compares paths (letter case, '/' and
// '\' alike).
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {
namespace board_file_lookup_test {

TEST(BoardFileLookup, TheDesignNamingTheBoardIsFound) {
  kstv::testing::TestDir dir;
  for (const char* name : {"one.sch", "two.sch"})
    dir.write(std::string("work/") + name, DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  CSchematicList list;
  CSchematic* one = nullptr;
  CSchematic* two = nullptr;
  ASSERT_EQ(list.Open(dir.win("work/one.sch").c_str(), nullptr, nullptr, nullptr, &one, 0), 0);
  ASSERT_EQ(list.Open(dir.win("work/two.sch").c_str(), nullptr, nullptr, nullptr, &two, 0), 0);
  two->extractionSettings->pcbfile = dir.win("boards/board.pcb");
  const struct {
    std::string path;
    CSchematic* found;
  } cases[] = {
      {dir.win("boards/board.pcb"), two},
      {dir.win("boards/BOARD.PCB"), two},
      {dir.win("boards/board"), two},
      {dir.win("boards/board.sch"), two},
      {dir.win("boards/board.brd"), two},
      {dir.win("boards/other.pcb"), nullptr},
      {dir.win("work/board.pcb"), nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(list.FindByBoardFile(c.path.c_str()), c.found) << c.path;
  // A design without a board file is never found.
  two->extractionSettings->pcbfile.clear();
  EXPECT_EQ(list.FindByBoardFile(dir.win("boards/board.pcb").c_str()), nullptr);
  list.Release(&one, 1);
  list.Release(&two, 1);
}

}  // namespace board_file_lookup_test
}  // namespace
