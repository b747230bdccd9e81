// The FPGA tool settings read from a suite ini file of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include <filesystem>

#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "platform/testing/fuzz_corpus.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/tests/xnf_pins_fuzz.h"
#include "schematic/objects/snapshots.h"

namespace {
namespace fpga_settings_test {

struct FpgaSettingsTest : ::testing::Test {
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  kstv::testing::TestDir dir;
};

TEST_F(FpgaSettingsTest, CommandsAndFamiliesInFileOrder) {
  UseIni("[XILINX]\ncmdline=dm -x\nXC4000=a.lib;\"b;c.lib\"\nMRGCMDLINE=\nxc3000=x3.lib\n[Other]\nXC9=no\n");
  CFpgaSettings settings;
  settings.Load();
  EXPECT_EQ(settings.designManagerCommand, "dm -x");  // the key in lower case
  EXPECT_EQ(settings.mergeCommand, "xnfmerge ");      // empty: the default
  std::vector<std::string> names{"kept"};
  EXPECT_EQ(settings.GetFamilyNames(&names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "XC4000", "xc3000"}));
  std::vector<std::string> items;
  EXPECT_EQ(settings.GetFamilyItems("xc4000", &items), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"a.lib", "b;c.lib"}));
  EXPECT_EQ(settings.IsFamilyConfigured("XC3000"), 1);
  EXPECT_EQ(settings.IsFamilyConfigured("XC5200"), 0);
  EXPECT_EQ(settings.IsFamilyConfigured(nullptr), 0);
  EXPECT_EQ(settings.GetFamilyItems("XC5200", &items), kMsgFamilyNotConfigured);
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(FpgaSettingsTest, AMissingSectionGivesTheDefaultCommandsAndNoFamilies) {
  UseIni("[KESTRAVA]\nLIBPATH=x\n");
  CFpgaSettings settings;
  settings.families.emplace_back("old", "");
  settings.Load();
  EXPECT_EQ(settings.designManagerCommand, "dsgnmgr ");
  EXPECT_EQ(settings.mergeCommand, "xnfmerge ");
  std::vector<std::string> names;
  EXPECT_EQ(settings.GetFamilyNames(&names), 0);
  std::vector<std::string> items;
  EXPECT_EQ(settings.GetFamilyItems("old", &items), kMsgFamilyNotConfigured);
}

// ---- the external pins of an XNF netlist ----

// "name type" per pin, in the file's order; "<none>" for no list.
std::string PinsOf(const std::string& path) {
  CPtrDList* pins = ReadXnfExternalPins(path.c_str());
  if (pins == nullptr) return "<none>";
  std::string out;
  CPtrDListIter it(*pins);
  for (auto* pin = static_cast<CPinSpec*>(it.First()); pin != nullptr; pin = static_cast<CPinSpec*>(it.Next())) out += std::string(pin->GetName()) + " " + static_cast<char>(pin->GetType()) + ";";
  DeletePinSpecs(pins);
  delete pins;
  return out;
}

TEST_F(FpgaSettingsTest, ExternalPinsOfAnXnfNetlist) {
  struct Case {
    const char* text;
    const char* pins;
  };
  const Case cases[] = {
      // A bus with angle brackets and a dash; its single bits go.
      {"LCANET, 4\nEXT, d<0-3>, I\nEXT, D1, I\nEXT,D7,I\next\tclk,o\nEXT, D3, B\n",
       "D[0:3] i;D7 i;CLK o;"},
      // The range high to low covers the same bits.
      {"EXT, A<3-0>, O\nEXT, A0, O\nEXT, A2, o\nEXT, A2, o\n", "A[3:0] o;A2 o;"},
      // Another direction is skipped; a line of two words too.
      {"EXT, T1, T\nEXT, T2\nSYM, X, Y, Z\nEXT, OK, b\r\n", "OK b;"},
      {"EXT, T1, T\n", "<none>"},
      // A range as wide as a file likes costs no more than its pins; only
      // indexes written as plain decimals are bits of the bus.
      {"EXT, R<0-2000000000>, I\nEXT, R5, I\nEXT, R2000000001, I\nEXT, R05, I\nEXT, r7, O\n",
       "R[0:2000000000] i;R2000000001 i;R05 i;"},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    dir.write("work/chip.xnf", c.text);
    EXPECT_EQ(PinsOf(dir.win("work/chip.xnf")), c.pins) << c.text;
  }
  EXPECT_EQ(PinsOf(dir.win("work/missing.xnf")), "<none>");
}

// ---- the newest copy of a file ----

TEST_F(FpgaSettingsTest, TheNewestCopyInTheTreeIsFound) {
  dir.write("work/out/chip.bit", "top");
  dir.write("work/out/sub/chip.bit", "newest");
  dir.write("work/out/sub/deep/CHIP.BIT", "oldest");
  dir.write("work/out/other/chip.bit", "same as top");
  PathSetFileTime(dir.win("work/out/chip.bit").c_str(), 1, 1000000000);
  PathSetFileTime(dir.win("work/out/sub/chip.bit").c_str(), 1, 1000000500);
  PathSetFileTime(dir.win("work/out/sub/deep/CHIP.BIT").c_str(), 1, 999999000);
  PathSetFileTime(dir.win("work/out/other/chip.bit").c_str(), 1, 1000000000);
  // A link back up the tree is not followed.
  std::filesystem::create_directory_symlink(dir.host("work/out"), dir.host("work/out/sub/loop"));
  std::string path;
  EXPECT_EQ(FindNewestFile("chip.bit", dir.win("work/out").c_str(), &path), 1);
  EXPECT_EQ(path, dir.win("work/out/sub/chip.bit"));
  // Equal times: the first found, the directory's own copy.
  PathSetFileTime(dir.win("work/out/sub/chip.bit").c_str(), 1, 999999000);
  EXPECT_EQ(FindNewestFile("chip.bit", (dir.win("work/out") + "\\").c_str(), &path), 1);
  EXPECT_EQ(path, dir.win("work/out/chip.bit"));
  EXPECT_EQ(FindNewestFile("none.bit", dir.win("work/out").c_str(), &path), 0);
  EXPECT_EQ(FindNewestFile("chip.bit", dir.win("work/nowhere").c_str(), &path), 0);
}

TEST(XnfPinsFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/design/tests/xnf_pins_corpus", 4, XnfPinsFuzzOne);
}

}  // namespace fpga_settings_test
}  // namespace
