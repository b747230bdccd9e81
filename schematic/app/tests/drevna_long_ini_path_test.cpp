// A private ini file named with /i deep in a directory tree: the program
// started with it reads its settings from that file and writes the changed
// ones back into it at exit, with no warning, whatever the length of the
// path the file system takes. The expected values are the ones the test
// writes into the file and sets; the file is read back with Python's own
// ini reader.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace drevna_long_ini_path_test {

// The name below the test's root of an ini file whose Windows-form full
// path is exactly length characters: folders of at most 60 characters,
// then a file name that makes up the rest.
std::string DeepIniName(const kstv::testing::TestDir& dir, std::size_t length) {
  std::string rel = "deep";
  std::string file = "/private.ini";
  while (dir.win(rel + file).size() + 61 <= length) rel += "/" + std::string(60, 'd');
  std::size_t shortBy = length - dir.win(rel + file).size();
  // One character short has no room for a folder and its separator.
  if (shortBy == 1) {
    file = "/private1.ini";
    shortBy = 0;
  }
  if (shortBy > 0) rel += "/" + std::string(shortBy - 1, 'e');
  return rel + file;
}

TEST(DrevnaLongIniPath, SettingsAreReadFromAndWrittenBackToADeepPrivateIniFile) {
  for (std::size_t length : {std::size_t{150}, std::size_t{300}}) {
    SCOPED_TRACE(length);
    kstv::testing::TestDir dir;
    drevna_program::PrepareDesktop(dir, "[Tornvik]\nAutoPanSize=3\n");
    const std::string ini = DeepIniName(dir, length);
    ASSERT_EQ(dir.win(ini).size(), length);
    dir.write(ini, "[Tornvik]\r\nAutoPanSize=4\r\n");

    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win(ini)}, &started);
    ASSERT_TRUE(started);
    EXPECT_FALSE(drevna_program::MessageBoxShown("Ini file not found"));
    EXPECT_EQ(g_autoPanSize.m_value, 4);
    EXPECT_STREQ(app->GetIniFile(), dir.win(ini).c_str());

    g_autoPanSize.m_value = 2;
    g_autoPanSize.m_changed = 1;
    drevna_program::ReleaseDesktop(app);

    std::string out;
    ASSERT_EQ(drevna_program::ReadIniSections(dir, ini, {"Tornvik"}, &out), 0) << out;
    EXPECT_NE(out.find("('AutoPanSize', '2')"), std::string::npos) << out;
    // The suite ini file is left as it was.
    EXPECT_EQ(dir.read("windows/kstv.ini"), "[Tornvik]\nAutoPanSize=3\n");
  }
}

}  // namespace drevna_long_ini_path_test
}  // namespace
