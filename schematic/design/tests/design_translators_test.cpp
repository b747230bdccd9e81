// A new design's translators come from the program's tool interface table,
// built from a suite ini file of the test's own; the expected pairs follow
// the rule for the rows' kinds, worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"

namespace {
namespace design_translators_test {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A new top-level design takes one translator per row of the program's tool
// interface table, in its order: the layout formats (kind 3) "PCB", kind 2
// (the signal-integrity tool) "SORVAN", the others their own name; a file's
// "@translators" records replace the values of their rows. A child takes
// none.
TEST(DesignTranslators, SeededFromTheProgramsToolInterfaceTable) {
  kstv::testing::TestDir dir;
  auto path = [&](const char* name) { return CPathName(dir.win(std::string("work/") + name).c_str()); };
  dir.write("windows/kstv.ini", "[INTERFACES]\nPADS=EXT:.asc\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  BuildToolTables();
  dir.write("work/d.sch", "*version 8.0 0\nu 5\n@attributes\n@translators\na XILINX=fpga\n@index\n"
                          "pageloc 1 0 16 One\n@status\n*page 1\nw 1 2 3\n");
  {
    CDesignFile design;
    ASSERT_EQ(design.Read(path("d.sch")), 0);
    ASSERT_EQ(design.Save(path("e.sch")), 0);
    CDesignFile child(false);
    EXPECT_EQ(child.Design().translators.GetCount(), 0);
  }
  SaveToolTables();
  const std::string saved = ReadHost(dir.host("work/e.sch"));
  const size_t from = saved.find("@translators\n");
  const size_t to = saved.find("@setup\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(saved.substr(from, to - from),
            "@translators\na PADS=PCB\na SORVAN=SORVAN\na XILINX=fpga\na SENDRIK=SORVAN\n");
}

}  // namespace design_translators_test
}  // namespace
