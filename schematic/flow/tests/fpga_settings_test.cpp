// The FPGA tool settings read from a suite ini file of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/flow/fpga_settings.h"

namespace {
namespace fpga_settings_test {

// Each test runs on its own fixture object; UseIni has to come before Load, because the settings
// are read from the ini file registered there.
struct FpgaSettingsTest : ::testing::Test {
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  kstv::testing::TestDir dir;
};

TEST_F(FpgaSettingsTest, CommandsAndFamiliesInFileOrder) {
  // Four keys of [XILINX] matter in two ways: cmdline and MRGCMDLINE give commands, XC4000 and
  // xc3000 families. XC9 stands in another section, so the count is 2. The quotes keep the
  // semicolon of "b;c.lib" inside one item.
  UseIni("[XILINX]\ncmdline=dm -x\nXC4000=a.lib;\"b;c.lib\"\nMRGCMDLINE=\nxc3000=x3.lib\n[Other]\nXC9=no\n");
  CFpgaSettings settings;
  settings.Load();
  EXPECT_EQ(settings.designManagerCommand, "dm -x");  // the key in lower case
  EXPECT_EQ(settings.mergeCommand, "xnfmerge ");      // empty: the default
  // The entry put in beforehand shows that names are appended, while the returned 2 counts only
  // the families.
  std::vector<std::string> names{"kept"};
  EXPECT_EQ(settings.GetFamilyNames(&names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "XC4000", "xc3000"}));
  std::vector<std::string> items;
  EXPECT_EQ(settings.GetFamilyItems("xc4000", &items), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"a.lib", "b;c.lib"}));
  EXPECT_EQ(settings.IsFamilyConfigured("XC3000"), 1);
  EXPECT_EQ(settings.IsFamilyConfigured("XC5200"), 0);
  EXPECT_EQ(settings.IsFamilyConfigured(nullptr), 0);
  // A failed lookup leaves the caller's list alone: the two XC4000 items are still there.
  EXPECT_EQ(settings.GetFamilyItems("XC5200", &items), kMsgFamilyNotConfigured);
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(FpgaSettingsTest, AMissingSectionGivesTheDefaultCommandsAndNoFamilies) {
  UseIni("[KESTRAVA]\nLIBPATH=x\n");
  CFpgaSettings settings;
  // Load must drop this family even though the ini has no section to replace it with.
  settings.families.emplace_back("old", "");
  settings.Load();
  EXPECT_EQ(settings.designManagerCommand, "dsgnmgr ");
  EXPECT_EQ(settings.mergeCommand, "xnfmerge ");
  std::vector<std::string> names;
  EXPECT_EQ(settings.GetFamilyNames(&names), 0);
  std::vector<std::string> items;
  EXPECT_EQ(settings.GetFamilyItems("old", &items), kMsgFamilyNotConfigured);
}

}  // namespace fpga_settings_test
}  // namespace
