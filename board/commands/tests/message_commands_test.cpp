// Edit PADS Mapping File: "pads.ymp" is looked for in the first directory
// of LIBPATH and the current directory is put back afterwards. No text
// editor is named, so a found file answers with the editor warning and a
// missing one with nothing at all (the editor's own start is tested with
// the environment).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/commands/message_commands.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/settings.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace message_commands_test {
namespace {

namespace td = kstv::testdriver;

std::string Cwd() {
  char now[1024] = "";
  GetCurrentDirectory(sizeof now, now);
  return now;
}

class EditPadsMap : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEditor = g_inkvaretCmd.m_value;
    savedLibPath = g_libPath.m_value;
    savedCwd = Cwd();
    g_inkvaretCmd.Set("");
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    g_inkvaretCmd.Set(savedEditor.c_str());
    g_libPath.Set(savedLibPath.c_str());
    SetCurrentDirectory(savedCwd.c_str());
    td::ClearMessageBoxLog();
  }
  kstv::testing::TestDir dir;
  std::string savedEditor, savedLibPath, savedCwd;
};

TEST_F(EditPadsMap, TheFileOfTheFirstLibraryDirectoryIsOpenedAndTheCurrentDirectoryKept) {
  dir.write("first/pads.ymp", "A B\n");
  dir.write("second/pads.ymp", "A B\n");
  dir.write("empty/keep", "");
  dir.write("work/pads.ymp", "A B\n");
  const struct {
    const char* what;
    std::string libPath;
    bool found;
  } cases[] = {
      {"the first of two holds it", dir.win("first") + ";" + dir.win("empty"), true},
      {"only the second holds it", dir.win("empty") + ";" + dir.win("second"), false},
      // Without LIBPATH the name is taken in the current directory.
      {"no LIBPATH", "", true},
  };
  PCBDesign design;
  PCBWindowCanvas canvas(&design, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    g_libPath.Set(c.libPath.c_str());
    ASSERT_TRUE(SetCurrentDirectory(dir.win("work").c_str()));
    const std::string before = Cwd();
    PCBEditPadsMapCommand command(&canvas);
    EXPECT_EQ(Cwd(), before);
    const std::vector<std::string> said = td::MessageBoxLog();
    if (!c.found) {
      EXPECT_TRUE(said.empty()) << said.front();
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Can't open file because no text editor is specified."), std::string::npos) << said[0];
  }
}

}  // namespace
}  // namespace message_commands_test
