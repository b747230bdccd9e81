// The model editor's keys on the suite registry: the program section, the
// suite keys another program wrote, and number keys that keep their
// defaults for texts that are no numbers or out of range.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "winlayer/wl_settings.h"

namespace {
namespace wl_settings_test {

TEST(WlSettings, TheSuiteKeysAnotherProgramWroteAreSeenAtTheNextLoad) {
  kstv::testing::TestDir dir;
  // As another program of the suite leaves the file.
  dir.write("windows/kstv.ini",
            "[KESTRAVA]\nLIBPATH=\"C:\\lib;D:\\more\"\nRESOURCEPATH=C:\\res\nINKVARETCMD=\"edit %s\"\n"
            "BACKUP=C:\\bak\nKSTVID=\"id-7\"\n");
  ASSERT_TRUE(wlLoadSettings("kstv.ini", nullptr, nullptr));
  EXPECT_STREQ(CSettingRegistry::Get().m_prefix, "Varad");
  EXPECT_STREQ(g_libPath.m_value, "C:\\lib;D:\\more");
  EXPECT_STREQ(g_resourcePath.m_value, "C:\\res");
  EXPECT_STREQ(g_inkvaretCmd.m_value, "edit %s");
  EXPECT_STREQ(g_backup.m_value, "C:\\bak");
  EXPECT_STREQ(g_kstvId.m_value, "id-7");

}

TEST(WlSettings, NumberKeysKeepTheirDefaultsForBadTexts) {
  kstv::testing::TestDir dir;
  // A key of section "Varad BORDER" (relative to the program's section),
  // range -32000..32000, default 20; each row is the file's text.
  struct Row {
    const char* text;
    int value;
  };
  const Row rows[] = {
      {"57", 57},          {"-40", -40},         {" 12 ", 12},       {"32000", 32000},
      {"abc", 20},         {"", 20},             {"12x", 20},        {"1.5", 20},
      {"32001", 20},       {"-32001", 20},       {"99999999999999", 20},
  };
  for (const Row& r : rows) {
    wlIntSetting left("left", 20, -32000, 32000, "BORDER", 1);
    dir.write("windows/kstv.ini", std::string("[Varad BORDER]\nleft=") + r.text + "\n");
    ASSERT_TRUE(wlLoadSettings("kstv.ini", nullptr, nullptr));
    EXPECT_EQ(left.m_value, r.value) << '"' << r.text << '"';
  }
}

}  // namespace wl_settings_test
}  // namespace
